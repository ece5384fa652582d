#include "kit/containers/containermanagers.h"

// Until the session's managers are part of the kit, every request is answered as by a session without
// them.

namespace container_managers {

HWND MDIClientWindow(OvexObject*) { return nullptr; }
void ForgetHostWindow(OvexObject*, HWND) {}
int CreateBrush(OvexObject*, COLORREF) { return 0; }
void DeleteBrush(OvexObject*, int) {}
HBRUSH Brush(OvexObject*, int) { return nullptr; }
OvexObject* NewObject(OvexObject*, int, OvexContainer*, OvexObject*) { return nullptr; }
std::string UniqueTitle(OvexContainer*, const char*) { return {}; }
std::string UniqueFolderFileName(OvexObject*) { return {}; }
void DeleteTitleEditorIn(OvexContainer*) {}
void ClearPendingDragObject(OvexObject*) {}
void ResynchOthers(OvexContainer*) {}
bool ReadFoundEntry(OvexFind*, FoundEntry&) { return false; }
void DeleteFind(OvexFind*) {}

} // namespace container_managers
