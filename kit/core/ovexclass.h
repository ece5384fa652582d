#pragma once
// The class-id part of every kit object: a class id (CID_* of kit/core/classids.h) and an extended class id
// that tells the 3D nodes apart. Every class id is set here, and each is noted with the registry of message
// handlers (kit/core/ovexmarkedobjects.h).

class OvexObject;

class OvexClass {
public:
    explicit OvexClass(int classId);
    // Takes both ids from the source object.
    explicit OvexClass(OvexObject* source);
    OvexClass(const OvexClass&) = delete;
    OvexClass& operator=(const OvexClass&) = delete;

    virtual ~OvexClass();
    // Copies both ids from the source object's class part.
    virtual void AbsorbAttributes(OvexObject* source, int withClassIds);
    virtual int nSetClassID(int classId);
    virtual int nGetClassID();
    virtual unsigned long ulSetClassIDEx(unsigned long classIdEx);
    virtual unsigned long ulGetClassIDEx();

private:
    void StoreClassID(int classId);

    int classID = 0;
    unsigned long classIDEx = 0;
};
