#include "kit/core/ovexclass.h"

#include "kit/core/ovexobject.h"

OvexClass::OvexClass(OvexObject* source)
{
    if (source == nullptr)
        return;
    classID = source->nGetClassID();
    classIDEx = source->ulGetClassIDEx();
}

void OvexClass::AbsorbAttributes(OvexObject* source, int)
{
    if (source == nullptr)
        return;
    classID = source->nGetClassID();
    classIDEx = source->ulGetClassIDEx();
}

int OvexClass::nSetClassID(int classId)
{
    classID = classId;
    return classID;
}

int OvexClass::nGetClassID() { return classID; }

unsigned long OvexClass::ulSetClassIDEx(unsigned long classIdEx)
{
    classIDEx = classIdEx;
    return classIDEx;
}

unsigned long OvexClass::ulGetClassIDEx() { return classIDEx; }
