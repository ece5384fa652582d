/*
 * Keeps a kit object's class id and extended class id, taken from a number or copied from another
 * object. Every change of the class id goes through StoreClassID, which reports to the
 * message-handler registry only when the old or new id is CID_MESSAGEHANDLER. On destruction, a
 * handler is removed from that registry.
 */
#include "kit/core/ovexclass.h"

#include "kit/core/classids.h"
#include "kit/core/ovexmarkedobjects.h"
#include "kit/core/ovexobject.h"

OvexClass::OvexClass(int classId) { StoreClassID(classId); }

OvexClass::OvexClass(OvexObject* source)
{
    if (source == nullptr)
        return;
    StoreClassID(source->nGetClassID());
    classIDEx = source->ulGetClassIDEx();
}

OvexClass::~OvexClass()
{
    // Only objects still holding the handler id at destruction are forgotten; one that changed
    // away was already reported through StoreClassID.
    if (classID == CID_MESSAGEHANDLER)
        OvexHandlerRegistry::Forget(this);
}

// Only a message handler's id, given or taken away, concerns the registry.
void OvexClass::StoreClassID(int classId)
{
    // The old id is read before it is overwritten, so a handler turning into something else is
    // reported too, with its new non-handler id.
    const bool wasHandler = classID == CID_MESSAGEHANDLER;
    classID = classId;
    if (wasHandler || classID == CID_MESSAGEHANDLER)
        OvexHandlerRegistry::NoteClassID(this, classID);
}

void OvexClass::AbsorbAttributes(OvexObject* source, int)
{
    if (source == nullptr)
        return;
    StoreClassID(source->nGetClassID());
    classIDEx = source->ulGetClassIDEx();
}

int OvexClass::nSetClassID(int classId)
{
    StoreClassID(classId);
    return classID;
}

int OvexClass::nGetClassID() { return classID; }

unsigned long OvexClass::ulSetClassIDEx(unsigned long classIdEx)
{
    classIDEx = classIdEx;
    return classIDEx;
}

unsigned long OvexClass::ulGetClassIDEx() { return classIDEx; }
