#pragma once
// Creators that libraries linking against the kit register when they load, so that the kit's factory and
// session start-up can make their objects and managers without the kit linking against them. Registering
// null removes a creator. Each library registers from a static initialiser and removes its creators when
// it unloads.

#include <string_view>

class OvexObject;
class OvexContainer;
class OvexSessionMgr;
class OvexExtensionMgr;
class OvexOLEMgr;

// Makes the object of a class id (or, for 3D nodes, of an extended class id), linked into `parent` after
// `after`; every constructor of a kit object takes these four.
using OvexObjectCreator = OvexObject* (*)(int classId, OvexContainer* parent, OvexObject* after,
                                          OvexSessionMgr* mgr);
using OvexExtensionMgrCreator = OvexExtensionMgr* (*)(OvexSessionMgr* mgr);
using OvexOLEMgrCreator = OvexOLEMgr* (*)(OvexSessionMgr* mgr);
// Sets the 3D shape search path; returns its argument.
using OvexShapePathSetter = const char* (*)(const char* path);

namespace ovexkit {

// The class of a class id (e.g. CID_3DOBJECT, CID_3DCONTAINER).
void RegisterClassCreator(int classId, OvexObjectCreator creator);
OvexObjectCreator FindClassCreator(int classId);
// The 3D node class of an extended class id of CID_3DNODE (CIDEX_CAMERA, ...).
void RegisterNodeCreator(unsigned long classIdEx, OvexObjectCreator creator);
OvexObjectCreator FindNodeCreator(unsigned long classIdEx);
// The handler class of a handler-type name ("OVEXCHAT", ...); names compare without regard to case.
void RegisterHandlerCreator(std::string_view handlerType, OvexObjectCreator creator);
OvexObjectCreator FindHandlerCreator(std::string_view handlerType);

// The 3D extension manager (3D layer) and the OLE manager (OLE library).
void RegisterExtensionMgrCreator(OvexExtensionMgrCreator creator);
OvexExtensionMgrCreator FindExtensionMgrCreator();
void RegisterOLEMgrCreator(OvexOLEMgrCreator creator);
OvexOLEMgrCreator FindOLEMgrCreator();
void RegisterShapePathSetter(OvexShapePathSetter setter);
OvexShapePathSetter FindShapePathSetter();

} // namespace ovexkit
