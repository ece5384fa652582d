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
// `after`; every constructor of a kit object takes these four. The type name the object was asked for comes
// along (a wrapped Windows control takes it as its Windows class name); it may be null.
using OvexObjectCreator = OvexObject* (*)(int classId, const char* typeName, OvexContainer* parent,
                                          OvexObject* after, OvexSessionMgr* mgr);
using OvexExtensionMgrCreator = OvexExtensionMgr* (*)(OvexSessionMgr* mgr);
// The OLE manager's class is the OLE library's, so the kit also deletes it through that library.
using OvexOLEMgrCreator = OvexOLEMgr* (*)(OvexSessionMgr* mgr);
using OvexOLEMgrDeleter = void (*)(OvexOLEMgr* mgr);
// Sets the 3D shape search path; returns its argument.
using OvexShapePathSetter = const char* (*)(const char* path);
// Moves a 3D view to its first viewpoint whose title is a prefix (without regard to case) of `fragment`
// and renders; 1 when it moved, 0 when `view` is no 3D view or has no such viewpoint.
using OvexViewPointJump = int (*)(OvexContainer* view, const char* fragment);

namespace ovexkit {

// The class of a class id (e.g. CID_3DOBJECT, CID_3DCONTAINER).
void RegisterClassCreator(int classId, OvexObjectCreator creator);
OvexObjectCreator FindClassCreator(int classId);
// The 3D node class of an extended class id of CID_3DNODE (CIDEX_CAMERA, ...).
void RegisterNodeCreator(unsigned long classIdEx, OvexObjectCreator creator);
OvexObjectCreator FindNodeCreator(unsigned long classIdEx);
// The handler class of a handler-type name ("OVEXCHAT", ...); names compare without regard to case. The
// empty name registers the plain handler made for every other name.
void RegisterHandlerCreator(std::string_view handlerType, OvexObjectCreator creator);
OvexObjectCreator FindHandlerCreator(std::string_view handlerType);

// The 3D extension manager (3D layer) and the OLE manager (OLE library).
// The 3D layer's manager derives from the kit's OvexExtensionMgr and is deleted through its virtual destructor.
void RegisterExtensionMgrCreator(OvexExtensionMgrCreator creator);
OvexExtensionMgrCreator FindExtensionMgrCreator();
void RegisterOLEMgrCreator(OvexOLEMgrCreator creator, OvexOLEMgrDeleter deleter);
OvexOLEMgrCreator FindOLEMgrCreator();
OvexOLEMgrDeleter FindOLEMgrDeleter();
void RegisterShapePathSetter(OvexShapePathSetter setter);
OvexShapePathSetter FindShapePathSetter();
// The 3D library's viewpoint jump, used by the communications handlers for links within the shown world.
void RegisterViewPointJump(OvexViewPointJump jump);
OvexViewPointJump FindViewPointJump();

} // namespace ovexkit
