#pragma once
// The factory's part for the kit's own control classes: buttons (16, 8209-8211), the tool bar (34), the
// divider (8196) and the wrapped Windows control (8197, given the type name as its Windows class name).

class OvexObject;
class OvexContainer;
class OvexSessionMgr;

// True for the class ids NewKitControl makes.
bool IsKitControlClassID(int classId);
// The control of `classId` linked into `parent` after `after`; null for any other class id (and when
// memory runs out).
OvexObject* NewKitControl(int classId, const char* typeName, OvexContainer* parent, OvexObject* after,
                          OvexSessionMgr* mgr);
