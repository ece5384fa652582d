#pragma once
// The session's class factory: every kit object that is not a manager is made here, from a class id, from
// a type name or, for message handlers, from a handler-type name. Classes of libraries that link against the
// kit (the 3D layer, the OLE library) reach the factory through creators those libraries register when they
// load (kit/core/ovexcreators.h); without them the factory makes plain objects.

#include "kit/core/ovexsession.h"

#include <string_view>

class OvexObject;
class OvexContainer;

class OvexInstantiationMgr : public OvexSession {
public:
    explicit OvexInstantiationMgr(OvexSessionMgr* mgr);
    ~OvexInstantiationMgr() override = default;

    // The object of `classId` (0: the id of `typeName`), linked into `parent` after `after`. Unknown ids
    // give a plain object carrying that id. Null when the object cannot be made.
    virtual OvexObject* NewObject(int classId, const char* typeName, OvexContainer* parent, OvexObject* after);
    // NewObject for every class id but CID_3DNODE; for that one the 3D node of `classIdEx` (by type name
    // when no node class answers the extended id), which then carries `classIdEx`.
    virtual OvexObject* NewObjectEx(int classId, const char* typeName, OvexContainer* parent, OvexObject* after,
                                    unsigned long classIdEx);
    // The message handler of `handlerType` (case does not matter); class id CID_MESSAGEHANDLER.
    virtual OvexObject* NewMessageHandler(const char* handlerType, OvexContainer* parent, OvexObject* after);
};

// The class id a type name stands for (case does not matter); CID_OBJECT for any other name, and for null.
int ClassIDFromTypeName(std::string_view typeName);
