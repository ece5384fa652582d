#pragma once
// What the window procedure, the object's message procedure and its command sender ask of the session's
// managers, in one place. Each answers safely when the session has no such manager.

#include "platform/win32/windows.h"

class OvexObject;
class OvexContainer;
class OvexSessionMgr;

namespace winproc {

// The session's drag state (0 idle, 1 dragging).
int DragState(OvexSessionMgr* session);
// The drag-and-drop manager's message procedure; 0 without a manager.
LRESULT DragMessageProc(OvexSessionMgr* session, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// No drag may start from the object under the last press any more.
void ClearPendingDragObject(OvexSessionMgr* session);
// The live kit object registered for a foreign window (the library-instance table), or null.
OvexObject* ForeignWindowObject(HWND hwnd);
// The host's application window, when the session knows one.
HWND ApplicationWindow(OvexSessionMgr* session);
// The module whose resources the session serves (menus of derived classes come from there).
HINSTANCE ResourceModule(OvexSessionMgr* session);
// The root container of an open pop-up menu, or null.
OvexContainer* MenuRoot(OvexSessionMgr* session);
void ClearMenuRoot(OvexSessionMgr* session);
// `parent` selects `child` alone.
void SelectAlone(OvexContainer* parent, OvexObject* child);

} // namespace winproc
