// The container's keyboard: key-down with the arrow and Tab search, key-up, characters with the clipboard
// keys, accelerators and type-ahead.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containerlayout.h"
#include "kit/containers/containermessages.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <cstdlib>

namespace {

// The high bit of GetKeyState means the key was down when the current message was made.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool HasOwnWindow(OvexObject* object) { return IsWindow(object->hwndGetObject()); }

// A text frame, or any class with the kClassIdTakesKeys bit, takes keys itself, but only when it
// has no window of its own. A windowed object gets its keys from Windows directly.
bool TakesKeysItself(OvexObject* object)
{
    const int classId = static_cast<int>(object->nGetClassID());
    return (classId == CID_TEXTFRAME || (classId & containermsg::kClassIdTakesKeys) != 0) && !HasOwnWindow(object);
}

// These keys go to OnArrowKey before any other key handling.
bool IsArrowOrTab(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_TAB;
}

// The rectangle the arrow search compares: the title area of class id 0, else the image area.
RECT SearchRect(OvexObject* object)
{
    return object->nGetClassID() == 0 ? *object->rcGetTitleArea() : *object->rcGetImageArea();
}

} // namespace

OvexObject* OvexContainer::pGetFirst3DChild()
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (child->nGetClassID() == CID_3DCONTAINER)
            return child;
    }
    return nullptr;
}

// Never returns null: the focused object comes first, then the first child, then the container
// itself.
OvexObject* OvexContainer::pGetKeyTarget()
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    if (OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr)
        return focused;
    if (OvexObject* first = pGetFirstChild())
        return first;
    return this;
}

// The current object and the manager's focused object are set together, so the two do not drift
// apart.
void OvexContainer::MakeCurrentAndFocused(OvexObject* object)
{
    pSetCurrentObject(object);
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->SetFocusedObject(object, 1);
}

// Shift with multiple selection extends the selection from the first selected object. Otherwise a
// single selection follows, unless keyboard extended selection is on, in which case only the focus
// moves.
void OvexContainer::SelectionFollows(OvexObject* target)
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    if (KeyHeld(VK_SHIFT) && bGetMultipleSelection() == 1)
        ExtendSelection(pGetFirstObjectSelected(), target, 1);
    else if (containers == nullptr || containers->nGetKeyboardExtendedSelectionMode() == 0)
        SelectSingleObject(target, 0, 0);
    PaintRequestedChildren(0, nullptr, nullptr);
}

void OvexContainer::DeleteSelectedChildren()
{
    // Children are only marked during the walk, and all are erased afterwards. This keeps the
    // sibling list unchanged while it is being walked.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_SELECTED) != 0)
            child->SetStateFlagOn(OBJECT_STATE_MARKED);
    }
    EraseMarkedChildren(this, 0);
    ArrangeChildren(1, 0, 0, 0);
    Paint(9, nullptr, nullptr);
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
    // The focused object may have been among those erased. It is selected again only if the
    // registry still lists it as live.
    if (focused != nullptr && OvexObjectRegistry::IsLive(focused)) {
        SelectSingleObject(focused, 0, 0);
        focused->RequestPaint(OBJECT_REQUEST_FOCUS_GAINED, 0, nullptr, nullptr);
    }
}

// Key-down goes through stages in order: a redirect to the first 3D child, then a key-taking
// target, then arrows and Tab, then the named keys. Any other key is passed on to the target.
LRESULT OvexContainer::OnKeyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (bGetShowPathTree() == containermsg::kShowPathTreeTo3DView) {
        if (OvexObject* view = pGetFirst3DChild())
            return view->MessageProc(view->hwndGetPaintWindow(), msg, wParam, lParam);
    }
    OvexObject* target = pGetKeyTarget();
    if (TakesKeysItself(target)) {
        target->MessageProc(target->hwndGetPaintWindow(), msg, wParam, lParam);
        return 0;
    }
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    const int viewType = nGetViewType();
    const bool listOrTree = viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_TREE;
    // containerToo set to false leaves out the container itself as a target. Windowed targets are
    // always left out, since they get their keys directly.
    auto passOn = [&](bool containerToo) {
        if ((containerToo || target != this) && !HasOwnWindow(target))
            target->MessageProc(hwnd, msg, wParam, lParam);
    };

    if (IsArrowOrTab(wParam))
        return OnArrowKey(hwnd, wParam);

    switch (wParam) {
    case VK_ESCAPE:
        RenderTip("");
        // A menu is not closed while the left button is held.
        if (!KeyHeld(VK_LBUTTON)
            && (viewType == VIEW_TYPE_MENU || (containers != nullptr && containers->pGetMenuContainer() == this))) {
            // A cascading menu closes; nothing of it is touched afterwards.
            delete this;
        }
        return 0;
    case VK_SPACE:
        // When the target is a container, Space does nothing here.
        if (ContainerFromObject(target) != nullptr)
            return 0;
        if (bGetMultipleSelection() == 1 && containers != nullptr
            && containers->nGetKeyboardExtendedSelectionMode() == 1 && listOrTree) {
            MakeCurrentAndFocused(target);
            SelectAnObject(target);
            pSetLastObjectSelected(target);
            // The index is nGetChildIndex minus one. Whichever bound is replaced has its group
            // order reset to 0, unless it is also the other bound. For example, with the highest
            // at index 2, Space on index 0 resets it and makes the target the highest, with order
            // 0.
            const int index = nGetChildIndex(target) - 1;
            OvexObject* highest = pGetHighestObjectSelected();
            OvexObject* lowest = pGetLowestObjectSelected();
            if (highest == nullptr || index < nGetChildIndex(highest) - 1) {
                if (highest != nullptr && highest != lowest)
                    highest->nSetGroupOrder(0);
                pSetHighestObjectSelected(target);
            }
            if (lowest == nullptr || index > nGetChildIndex(lowest) - 1) {
                if (lowest != nullptr && lowest != highest)
                    lowest->nSetGroupOrder(0);
                pSetLowestObjectSelected(target);
            }
            target->nSetGroupOrder(index);
            PaintRequestedChildren(0, nullptr, nullptr);
        } else {
            passOn(true);
        }
        return 0;
    case VK_PRIOR: {
        OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
        if (focused != nullptr) {
            // The focused object counts as on the first row when it opens the viewport in row
            // mode. In pixel mode it counts when its top is within one cell of the scroll
            // position. Then a page-up is sent.
            const bool firstRow = IsRowMode() ? focused == pGetFirstObjectInViewPort()
                                              : nGetCellHeight() >= focused->rcGetImageArea()->top - nGetVscrollPos();
            if (firstRow)
                SendMessage(hwnd, WM_VSCROLL, SB_PAGEUP, 0);
        }
        if (listOrTree) {
            OvexObject* next = nullptr;
            if (IsRowMode()) {
                next = pGetFirstObjectInViewPort();
            } else {
                for (OvexObject* child = pGetFirstChild(); child != nullptr && next == nullptr;
                     child = child->pGetNextSibling()) {
                    // The first child whose top is no more than a third of a cell above the scroll
                    // position is chosen. For example, scroll 200 and cell 30 give a threshold of
                    // 190.
                    if (child->rcGetImageArea()->top >= nGetVscrollPos() - nGetCellHeight() / 3)
                        next = child;
                }
            }
            if (next != nullptr) {
                MakeCurrentAndFocused(next);
                SelectionFollows(next);
            }
        }
        return 0;
    }
    case VK_NEXT: {
        OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
        if (focused != nullptr && focused == pGetLastObjectInViewPort())
            SendMessage(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
        if (listOrTree) {
            if (OvexObject* next = pGetLastObjectInViewPort()) {
                MakeCurrentAndFocused(next);
                SelectionFollows(next);
            }
        }
        return 0;
    }
    case VK_END:
        if (OvexObject* last = pGetLastChild()) {
            MakeCurrentAndFocused(last);
            SelectionFollows(last);
        }
        // SendMessage runs the scroll synchronously, so the view has moved before the method
        // returns.
        SendMessage(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
        return 0;
    case VK_HOME:
        if (OvexObject* first = pGetFirstChild()) {
            MakeCurrentAndFocused(first);
            SelectionFollows(first);
        }
        SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0);
        // Home also resets the horizontal scroll.
        SendMessage(hwnd, WM_HSCROLL, SB_TOP, 0);
        return 0;
    case VK_DELETE:
        DeleteSelectedChildren();
        return 0;
    case VK_F8:
        if (KeyHeld(VK_SHIFT) && bGetMultipleSelection() == 1 && listOrTree && containers != nullptr)
            containers->ToggleKeyboardExtendedSelectionMode();
        else
            passOn(true);
        return 0;
    default:
        passOn(false);
        return 0;
    }
}

// Row views and tab views turn Left and Right into Up and Down. In a menu view, Right selects the
// focused object, or else the first child, with flag 1, and Left on the menu root deletes it.
// Otherwise a target is searched for, selected and focused, and at most one line is scrolled to
// show it.
LRESULT OvexContainer::OnArrowKey(HWND hwnd, WPARAM key)
{
    const int viewType = nGetViewType();
    const bool rowView = IsRowViewType(viewType);
    if (rowView || viewType == VIEW_TYPE_TABS) {
        if (key == VK_LEFT)
            key = VK_UP;
        else if (key == VK_RIGHT)
            key = VK_DOWN;
    }
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
    if (viewType == VIEW_TYPE_MENU) {
        if (key == VK_RIGHT) {
            OvexObject* target = focused != nullptr ? focused : pGetFirstChild();
            if (target != nullptr)
                SelectSingleObject(target, 1, 0);
            return 0;
        }
        if (key == VK_LEFT && resources != nullptr && resources->pGetMenuRoot() == this) {
            // The menu goes; nothing of it is touched afterwards.
            delete this;
            return 0;
        }
    }
    OvexObject* from = focused != nullptr ? focused : pGetFirstChild();
    if (from == nullptr)
        return 0;

    const bool shift = KeyHeld(VK_SHIFT);
    OvexObject* to = nullptr;
    if (rowView) {
        // In row views the target is simply the previous or next sibling.
        to = key == VK_UP ? from->pGetPreviousSibling() : key == VK_DOWN ? from->pGetNextSibling() : nullptr;
    } else {
        const containerlayout::Metrics m = containerlayout::MetricsOf(this);
        const RECT f = SearchRect(from);
        RECT best{};
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            const int classId = static_cast<int>(child->nGetClassID());
            // Containers, menu separators, message handlers, classes with bit 0x40 and busy
            // children are never candidates.
            if (child == from || ContainerFromObject(child) != nullptr || classId == containermsg::kClassIdMenuSeparator
                || classId == CID_MESSAGEHANDLER || (classId & 0x40) != 0
                || (child->nGetState() & OBJECT_STATE_BUSY) != 0)
                continue;
            const RECT c = SearchRect(child);
            bool qualifies = false;
            bool better = false;
            switch (key) {
            case VK_TAB:
                // Tab moves to a child in the next group id, or the previous one with Shift. The
                // first such child in list order is taken.
                qualifies = child->nGetGroupID() == from->nGetGroupID() + (shift ? -1 : 1);
                break;
            case VK_DOWN:
                // A candidate must lie in the direction of travel and within the large icon size
                // plus 20 of the start on the other axis. For example, from top 100, candidates at
                // tops 160 then 130 end with 130.
                qualifies = c.top >= f.top && std::abs(c.left - f.left) < m.largeIconWidth + 20;
                better = c.top <= best.top;
                break;
            case VK_UP:
                qualifies = c.top <= f.top && std::abs(c.left - f.left) < m.largeIconWidth + 20;
                better = c.top >= best.top;
                break;
            case VK_LEFT:
                qualifies = c.left <= f.left && std::abs(c.top - f.top) < m.largeIconHeight + 20;
                better = c.left >= best.left;
                break;
            default:
                qualifies = c.left >= f.left && std::abs(c.top - f.top) < m.largeIconHeight + 20;
                better = c.left <= best.left;
                break;
            }
            if (!qualifies)
                continue;
            if (to == nullptr) {
                to = child;
                best = c;
                if (key == VK_TAB)
                    break;
            } else if (better) {
                // The nearest so far is kept as the measure, so the nearest child wins whatever the list order.
                to = child;
                best = c;
            }
        }
    }
    if (to == nullptr)
        to = from;

    const bool forward = key == VK_DOWN || (key == VK_RIGHT && rowView);
    const bool backward = key == VK_UP || (key == VK_LEFT && rowView);
    // In row mode the band starts at 0, otherwise at the vertical scroll position. It spans the
    // client height.
    const int bandTop = IsRowMode() ? 0 : nGetVscrollPos();
    const int bandBottom = bandTop + nGetClientHeight();
    auto reachesBelow = [&](OvexObject* object) {
        return object->rcGetImageArea()->bottom > bandBottom || object->rcGetTitleArea()->bottom > bandBottom;
    };
    // Selecting can delete the target. The weak reference lets the method stop before it touches a
    // deleted object.
    const OvexWeak<OvexObject> toRef(to);
    if (shift && bGetMultipleSelection() == 1) {
        ExtendSelection(pGetFirstObjectSelected(), to, 1);
    } else {
        int scroll = 1;
        // The scroll argument is 0 when the focused object already reaches past the band in the
        // direction of travel.
        if (focused != nullptr && forward && reachesBelow(focused))
            scroll = 0;
        if (focused != nullptr && backward
            && (focused->rcGetImageArea()->top < bandTop || focused->rcGetTitleArea()->top < bandTop))
            scroll = 0;
        // With a responder or a connected container, and outside the details view, the selection
        // passes flag 1.
        if ((pGetResponderObject() != nullptr || pGetConnectedContainer() != nullptr)
            && nGetShowText() != SHOW_TEXT_DETAILS)
            SelectSingleObject(to, 1, scroll);
        else if (containers == nullptr || containers->nGetKeyboardExtendedSelectionMode() == 0)
            SelectSingleObject(to, 0, scroll);
    }
    if (!toRef.IsLive())
        return 0;
    MakeCurrentAndFocused(to);

    constexpr int kNotLaidOut = 0x7FFF;
    const RECT image = *to->rcGetImageArea();
    // Objects whose image corner still holds kNotLaidOut are not scrolled to.
    if (image.left != kNotLaidOut && image.top != kNotLaidOut) {
        if (forward && reachesBelow(to))
            SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
        else if (backward && image.top < bandTop)
            SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0);
        else if (!rowView && key == VK_RIGHT && image.right > nGetHscrollPos() + nGetClientWidth())
            SendMessage(hwnd, WM_HSCROLL, SB_LINEDOWN, 0);
        else if (!rowView && key == VK_LEFT && image.left < nGetHscrollPos())
            SendMessage(hwnd, WM_HSCROLL, SB_LINEUP, 0);
    }
    PaintRequestedChildren(0, nullptr, nullptr);
    return 0;
}

// Key-up also redirects to the first 3D child. A focused edit field gets every key-up except F1
// and Tab. For other targets, arrow key-ups are swallowed, and the rest go only to a windowless
// target other than the container.
LRESULT OvexContainer::OnKeyUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (bGetShowPathTree() == containermsg::kShowPathTreeTo3DView) {
        if (OvexObject* view = pGetFirst3DChild())
            return view->MessageProc(view->hwndGetPaintWindow(), msg, wParam, lParam);
    }
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexObject* target = containers != nullptr ? containers->GetFocusedObject() : nullptr;
    if (target == nullptr)
        target = this;
    if (wParam == VK_F1 || wParam == VK_TAB || target->nGetClassID() != CID_EDITFIELD) {
        if (IsArrowOrTab(wParam) && wParam != VK_TAB)
            return 0;
        if (target != this && !HasOwnWindow(target))
            target->MessageProc(hwnd, msg, wParam, lParam);
        return 0;
    }
    target->MessageProc(hwnd, msg, wParam, lParam);
    return 0;
}

std::string OvexContainer::TypeAheadText(OvexObject* child)
{
    char text[OBJECT_TITLE_SIZE] = {};
    OvexContainer* header = pGetConnectedContainer();
    if (nGetViewType() == VIEW_TYPE_DETAILS && nGetShowText() == SHOW_TEXT_DETAILS && header != nullptr) {
        // Field 1 is used unless a header column names a field specifier. The first column that
        // does decides it.
        unsigned char field = 1;
        for (OvexObject* column = header->pGetFirstChild(); column != nullptr; column = column->pGetNextSibling()) {
            if (column->cGetFieldSpecifier() != OBJECT_FIELD_SPECIFIER_NONE) {
                field = column->cGetFieldSpecifier();
                break;
            }
        }
        child->GetFieldText(field, text, sizeof text);
        return text;
    }
    child->GetTitle(text, sizeof text);
    return text;
}

LRESULT OvexContainer::OnChar(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const char character = static_cast<char>(wParam & 0xFF);
    // The clipboard keys arrive as control characters and are taken before the printable ones.
    constexpr char kCtrlC = 3;
    constexpr char kCtrlV = 22;
    constexpr char kCtrlX = 24;
    if (character == kCtrlC || character == kCtrlX || character == kCtrlV) {
        const int command = character == kCtrlC ? CMD_COPY : character == kCtrlX ? CMD_CUT : CMD_PASTE;
        return MessageProc(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    // Any other control character gets only default processing.
    if (static_cast<unsigned char>(character) < 32)
        return DefaultProcessing(hwnd, WM_CHAR, wParam, lParam);

    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
    if (focused != nullptr && TakesKeysItself(focused)) {
        focused->MessageProc(hwnd, WM_CHAR, wParam, lParam);
        return 0;
    }
    // Accelerators are tried only with Alt held or in a menu view.
    if ((lParam & containermsg::kAltHeldBit) != 0 || nGetViewType() == VIEW_TYPE_MENU) {
        POINT point{};
        // A menu entry taken by its mnemonic may close the menu: nothing of it is touched afterwards.
        if (CheckForAccelerators(character, &point) == 1)
            return 0;
    }
    // Type-ahead needs a selection and at least two objects.
    if (GetSelection() == nullptr || nGetTotalObjects() <= 1)
        return 0;

    // Only lowercase is folded up. So 'b' matches both "Blue" and "bird", while 'B' matches only
    // "Blue".
    const char folded = character >= 'a' && character <= 'z' ? static_cast<char>(character - 32) : character;
    // The search starts after a focused child of this container and wraps around from the first
    // child. The focused child itself is checked last, so repeated presses cycle through the
    // matches.
    OvexObject* start = focused != nullptr && focused->pGetParentContainer() == this ? focused->pGetNextSibling()
                                                                                      : pGetFirstChild();
    OvexObject* found = nullptr;
    auto matches = [&](OvexObject* child) {
        const std::string text = TypeAheadText(child);
        return !text.empty() && (text[0] == character || text[0] == folded);
    };
    for (OvexObject* child = start; child != nullptr && found == nullptr; child = child->pGetNextSibling()) {
        if (matches(child))
            found = child;
    }
    // When start is null, this pass covers the whole list.
    for (OvexObject* child = pGetFirstChild(); child != nullptr && child != start && found == nullptr;
         child = child->pGetNextSibling()) {
        if (matches(child))
            found = child;
    }
    if (found == nullptr)
        return 0;
    const OvexWeak<OvexObject> foundRef(found);
    SelectSingleObject(found, 1, 1);
    if (!foundRef.IsLive())
        return 0;
    MakeCurrentAndFocused(found);
    PaintRequestedChildren(0, nullptr, nullptr);
    return 0;
}
