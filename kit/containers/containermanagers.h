#pragma once
// What the container operations ask of the session's managers (brushes, host windows, unique names, the
// factory, the title editor, the pending drag, resynchronisation, the directory search), gathered in one
// place. Each call answers null, 0 or "" when the session has no such manager, so that a container works
// in a session that is only partly assembled.

#include "platform/win32/wintypes.h"

#include <string>

class OvexObject;
class OvexContainer;
class OvexFind;

namespace container_managers {

// The resource manager's MDI client window.
HWND MDIClientWindow(OvexObject* asker);
// Clears the resource manager's application or MDI client window when it is `hwnd`.
void ForgetHostWindow(OvexObject* asker, HWND hwnd);
// Clears the resource manager's menu root when it is `container`.
void ForgetMenuRoot(OvexContainer* container);

// Brush table of the resource manager: a new brush (its index, 0 when the table is full), deletion, and the
// brush of an index.
int CreateBrush(OvexObject* asker, COLORREF color);
void DeleteBrush(OvexObject* asker, int index);
HBRUSH Brush(OvexObject* asker, int index);

// The factory: a new object of `classId` linked into `parent` after `after`; null when it cannot be made.
OvexObject* NewObject(OvexObject* asker, int classId, OvexContainer* parent, OvexObject* after);
// A title that no child of `container` has, made from `title`; "" when none is free.
std::string UniqueTitle(OvexContainer* container, const char* title);
// A new folder-file name ("FOLDER", ".FLR") in the system path; "" when none is free.
std::string UniqueFolderFileName(OvexObject* asker);

// Deletes the open in-place title editor when its parent is `container`.
void DeleteTitleEditorIn(OvexContainer* container);
// Clears the drag-and-drop manager's pending drag object.
void ClearPendingDragObject(OvexObject* asker);
// Has the other containers that show `container`'s folder file read it again.
void ResynchOthers(OvexContainer* container);

// The current match of a directory search.
struct FoundEntry {
    std::string name;
    unsigned long attributes = 0;
    unsigned int date = 0;
    unsigned int time = 0;
    long size = 0;
};
bool ReadFoundEntry(OvexFind* find, FoundEntry& entry);
void DeleteFind(OvexFind* find);

} // namespace container_managers
