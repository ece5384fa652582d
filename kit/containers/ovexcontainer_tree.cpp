// Walks over a container's child tree: lookups, the two broadcasts, responders, mnemonics, greying and the
// string search.

#include "kit/core/objecttexts.h"
#include "kit/containers/ovexcontainer.h"

#include "kit/core/kittext.h"
#include "kit/core/classids.h"
#include "kit/core/ovexmarkedobjects.h"
#include "platform/win32/windows.h"
#include "platform/win32/stopsignals.h"

#include <string>

using kittext::EqualsNoCase;

namespace {

// Longest text FindStringInChild searches for.
constexpr std::size_t kFindTextMax = 255;
// Offset of a mnemonic click from the title's corner.
constexpr int kAcceleratorInset = 2;

using objecttexts::TitleOf;

using objecttexts::FileOf;

// Reads the parameters through a stack buffer of OBJECT_TITLE_SIZE bytes; URLOf below does the
// same for the URL.
std::string ParamsOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE];
    return object->GetParams(text, sizeof text);
}

std::string URLOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE];
    return object->GetURL(text, sizeof text);
}

// A null file name never matches; otherwise the object's file name is compared without regard to
// case.
bool FileEquals(OvexObject* object, const char* file) { return file != nullptr && EqualsNoCase(FileOf(object), file); }

} // namespace

bool OvexContainer::MatchesCriteria(OvexObject* object, int type, const void* key)
{
    // `key` is read according to the search type. Address and responder searches treat it as an
    // object address. Title, file and URL searches treat it as a C string, compared without case
    // and never matching when null. Class searches read the class id from the pointer value
    // itself. Unknown types never match.
    switch (type) {
    case SEARCH_BY_ADDRESS:
        return object == key;
    case SEARCH_BY_RESPONDER:
        return object->pGetResponderObject() == key;
    case SEARCH_BY_TITLE:
        return key != nullptr && EqualsNoCase(TitleOf(object), static_cast<const char*>(key));
    case SEARCH_BY_FILE:
        return FileEquals(object, static_cast<const char*>(key));
    case SEARCH_BY_URL:
        return key != nullptr && EqualsNoCase(URLOf(object), static_cast<const char*>(key));
    case SEARCH_BY_CLASS_ID:
        return object->nGetClassID() == static_cast<int>(reinterpret_cast<std::intptr_t>(key));
    default:
        return false;
    }
}

OvexObject* OvexContainer::ChildObjectFromSearchCriteria(int type, const void* key)
{
    // This container is tested first. Each child container's subtree, starting with the container
    // itself, is searched before its later siblings, so matches come in depth-first order.
    if (MatchesCriteria(this, type, key))
        return this;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexObject* found = container->ChildObjectFromSearchCriteria(type, key))
                return found;
        }
        if (MatchesCriteria(child, type, key))
            return child;
    }
    return nullptr;
}

OvexObject* OvexContainer::ChildObjectFromControlID(unsigned int id)
{
    // This container itself is not tested. A child container's descendants are searched before the
    // container, so if a container and its own child share `id`, the inner child is returned.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexObject* found = container->ChildObjectFromControlID(id))
                return found;
        }
        if (child->nGetControlID() == id)
            return child;
    }
    return nullptr;
}

HWND OvexContainer::hwndFromControlID(unsigned int id)
{
    OvexObject* object = ChildObjectFromControlID(id);
    // No matching object, or one without a window, gives null.
    return object != nullptr ? object->hwndGetObject() : nullptr;
}

OvexObject* OvexContainer::ChildObjectFromHwnd(HWND hwnd)
{
    // The order matches the control-id search: descendants of a child container come before the
    // container itself, and this container is not tested.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexObject* found = container->ChildObjectFromHwnd(hwnd))
                return found;
        }
        if (child->hwndGetObject() == hwnd)
            return child;
    }
    return nullptr;
}

OvexObject* OvexContainer::ChildObjectFromTitle(const char* title)
{
    if (title == nullptr)
        return nullptr;
    // Unlike the other lookups, here this container comes first and each child is tested before
    // its subtree; comparisons ignore case.
    if (EqualsNoCase(TitleOf(this), title))
        return this;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (EqualsNoCase(TitleOf(child), title))
            return child;
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexObject* found = container->ChildObjectFromTitle(title))
                return found;
        }
    }
    return nullptr;
}

OvexObject* OvexContainer::ChildObjectFromMRIIndex(int index)
{
    // Only direct children are searched.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (child->nGetTitleMRIIndex() == index)
            return child;
    }
    return nullptr;
}

int OvexContainer::nGetChildIndex(OvexObject* child)
{
    // Places are 1-based, so the third child gives 3. A result of 0 means `child` is not a direct
    // child, and null also gives 0.
    int place = 1;
    for (OvexObject* walk = pGetFirstChild(); walk != nullptr; walk = walk->pGetNextSibling(), ++place) {
        if (walk == child)
            return place;
    }
    return 0;
}

OvexContainer* OvexContainer::pGetViewContainer()
{
    // Direct children that replace on opening, or that carry the view class flag, win over
    // anything deeper. Only when none does are the child containers searched in turn, each with
    // the same two passes.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        if (container != nullptr
            && (container->bGetReplaceOnOpening() == 1
                || (container->nGetContainerClassFlags() & CONTAINER_CLASS_VIEW) != 0))
            return container;
    }
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexContainer* found = container->pGetViewContainer())
                return found;
        }
    }
    return nullptr;
}

OvexContainer* OvexContainer::pGetFrameContainer()
{
    // The search starts from the parent, so this container is never its own frame. It climbs until
    // it reaches a frame-class ancestor or the top.
    OvexContainer* parent = ContainerFromObject(pGetParentContainer());
    if (parent == nullptr)
        return nullptr;
    if ((parent->nGetContainerClassFlags() & CONTAINER_CLASS_FRAME) != 0)
        return parent;
    return parent->pGetFrameContainer();
}

OvexContainer* OvexContainer::ContainerFromOpenedObject(OvexObject* object)
{
    if (object == nullptr)
        return nullptr;
    // The object this container was opened from is matched by address, and this container is
    // tested before its subtrees.
    if (pGetObjectOpenedFrom() == object)
        return this;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexContainer* found = container->ContainerFromOpenedObject(object))
                return found;
        }
    }
    return nullptr;
}

OvexContainer* OvexContainer::ContainerFromOpenedFile(const char* file)
{
    // Uses the same order as ContainerFromOpenedObject, matching file names without case; a null
    // file never matches.
    if (file == nullptr)
        return nullptr;
    if (FileEquals(this, file))
        return this;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexContainer* found = container->ContainerFromOpenedFile(file))
                return found;
        }
    }
    return nullptr;
}

OvexContainer* OvexContainer::VisibleContainerFromOpenedFile(const char* file)
{
    if (file == nullptr)
        return nullptr;
    // Only containers with a window type count, but the search still passes through containers
    // that have none.
    if (nGetWindowType() != WINDOW_TYPE_NONE && FileEquals(this, file))
        return this;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (OvexContainer* found = container->VisibleContainerFromOpenedFile(file))
                return found;
        }
    }
    return nullptr;
}

int OvexContainer::IsObjectAlreadyOpenOnTheScreen(OvexObject* object, int unused, int bringToFront)
{
    if (object == nullptr)
        return 0;
    const std::string file = FileOf(object);
    // Two objects without a file name name no common file.
    if (file.empty())
        return 0;
    // A match must be another container that is not busy, has a window handle and a window type,
    // and has a file that matches without case. `unused` is only passed down.
    if (object != this && (nGetState() & OBJECT_STATE_BUSY) == 0 && hwndGetObject() != nullptr
        && nGetWindowType() != WINDOW_TYPE_NONE && EqualsNoCase(FileOf(this), file)) {
        // Only a value of exactly 1 brings the window forward; 1 is returned either way.
        if (bringToFront == 1)
            BringWindowToFront();
        return 1;
    }
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            if (container->IsObjectAlreadyOpenOnTheScreen(object, unused, bringToFront) == 1)
                return 1;
        }
    }
    return 0;
}

OvexObject* OvexContainer::ObjectFromContainer(OvexContainer* target)
{
    if (target == nullptr)
        return nullptr;
    std::string file = FileOf(target);
    // A bare drive ("c:") stands for its root directory.
    if (file.size() == 2)
        file += '\\';
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // Only children of the plain container class are descended into. Other container classes
        // are compared like any other child, and only file-directory objects can match.
        if (child->nGetClassID() == CID_CONTAINER) {
            if (OvexContainer* container = ContainerFromObject(child)) {
                if (OvexObject* found = container->ObjectFromContainer(target))
                    return found;
            }
            continue;
        }
        if (child->nGetClassID() == CID_FILEDIRECTORY && EqualsNoCase(FileOf(child), file))
            return child;
    }
    return nullptr;
}

LRESULT OvexContainer::BroadcastToChildren(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            container->BroadcastToChildren(hwnd, msg, wParam, lParam);
            continue;
        }
        return child->MessageProc(hwnd, msg, wParam, lParam);
    }
    return 1;
}

// Only handlers take part, so a subtree without one is passed over unwalked: the view's timer broadcasts
// every tick, and a world holds thousands of containers without a handler among them.
LRESULT OvexContainer::BroadcastToChildMessageHandlers(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A 0 from any handler stops the broadcast and travels up through every level. A result of 1
    // means every handler reached ran without stopping it.
    if (!OvexHandlerRegistry::MayHoldHandler(this))
        return 1;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // A child the registry rules out is not walked even if it is a container. Such a child is
        // then handled only if it is itself a message handler.
        OvexContainer* container = OvexHandlerRegistry::MayHoldHandler(child) ? ContainerFromObject(child) : nullptr;
        if (container != nullptr) {
            if (container->BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam) == 0)
                return 0;
        } else if (child->nGetClassID() == CID_MESSAGEHANDLER) {
            if (child->MessageProc(hwnd, msg, wParam, lParam) == 0)
                return 0;
        }
    }
    return 1;
}

// Always returns 1, the value that lets a broadcast through the handlers go on.
LRESULT OvexContainer::DefChildMessageHandlersProc(HWND, UINT, WPARAM, LPARAM) { return 1; }

int OvexContainer::GrayChildState(unsigned int controlId, int gray)
{
    // The control is looked up through the whole subtree. The result is 0 when no object has that
    // id, and 1 after the disabled bit is set or cleared and the object repainted.
    OvexObject* object = ChildObjectFromControlID(controlId);
    if (object == nullptr)
        return 0;
    if (gray != 0)
        object->SetStateFlagOn(OBJECT_STATE_DISABLED);
    else
        object->SetStateFlagOff(OBJECT_STATE_DISABLED);
    object->Paint(1, nullptr, nullptr);
    return 1;
}

OvexObject* OvexContainer::FindStringInChild(const char* text, unsigned int, int direction, int matchCase,
                                             unsigned int field)
{
    // Null text, text longer than 255 characters, an empty container, or a field other than the
    // three below all give null.
    if (text == nullptr || std::string_view(text).size() > kFindTextMax || pGetFirstChild() == nullptr)
        return nullptr;
    if (field != FIND_FIELD_TITLE && field != FIND_FIELD_FILE && field != FIND_FIELD_PARAMS)
        return nullptr;
    // The search starts after the current object when it is a child of this container, and after
    // the first child otherwise.
    OvexObject* start = pGetCurrentObject();
    if (start == nullptr || start->pGetParentContainer() != this)
        start = pGetFirstChild();

    // Direction 1 moves forward and any other value moves backward, each wrapping round at the
    // ends.
    auto step = [&](OvexObject* at) {
        if (direction == 1) {
            OvexObject* next = at->pGetNextSibling();
            return next != nullptr ? next : pGetFirstChild();
        }
        OvexObject* previous = at->pGetPreviousSibling();
        return previous != nullptr ? previous : pGetLastChild();
    };
    auto fieldOf = [&](OvexObject* object) {
        if (field == FIND_FIELD_TITLE)
            return TitleOf(object);
        if (field == FIND_FIELD_FILE)
            return FileOf(object);
        return ParamsOf(object);
    };
    // The starting child itself is never tested, so with only one child nothing is found. With
    // children A, B and C and the search starting at B going forward, C and A are tried and the
    // walk stops at B.
    for (OvexObject* child = step(start); child != start; child = step(child)) {
        const std::string value = fieldOf(child);
        // With matchCase on, an exact substring is needed; otherwise the text may appear anywhere,
        // without regard to case.
        const bool found = matchCase != 0 ? value.find(text) != std::string::npos : kittext::ContainsNoCase(value, text);
        if (found)
            return child;
    }
    return nullptr;
}

void OvexContainer::ConnectResponderObjects()
{
    OvexContainer* session = pGetSessionContainer();
    std::size_t step = 0;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // The stop or deadline test runs once per child. When it fires, the loop ends and children
        // not yet reached keep their earlier responders.
        if (win32::StopOrDeadlineCameAtStep(step++))
            break;
        const unsigned int responderId = child->nGetResponderControlID();
        // A child with responder id 0 keeps whatever responder it already had.
        if (responderId == 0)
            continue;
        // The responder is looked up across the whole session container, and with no session or no
        // match the child's responder becomes null. A container child is also connected to its
        // responder when that responder is a container, and to null when it is not.
        OvexObject* responder = session != nullptr ? session->ChildObjectFromControlID(responderId) : nullptr;
        child->pSetResponderObject(responder);
        if (OvexContainer* container = ContainerFromObject(child))
            container->pSetConnectedContainer(ContainerFromObject(responder));
    }
}

int OvexContainer::CheckForAccelerators(char key, POINT* out)
{
    OvexObject* hit = nullptr;
    for (OvexObject* child = pGetFirstChild(); child != nullptr && hit == nullptr; child = child->pGetNextSibling()) {
        const std::string title = TitleOf(child);
        // Only the first '&' of each title counts, and the letter after it is compared in upper
        // case.
        const std::size_t amp = title.find('&');
        if (amp != std::string::npos && amp + 1 < title.size()
            && kittext::ToUpper(title[amp + 1]) == kittext::ToUpper(key))
            hit = child;
    }
    // Direct children of this container are tried before any nested container; a nested match
    // clicks in the nested container's own window.
    if (hit == nullptr) {
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* container = ContainerFromObject(child);
            if (container != nullptr && container->CheckForAccelerators(key, out) == 1)
                return 1;
        }
        return 0;
    }
    const RECT* title = hit->rcGetTitleArea();
    // The click point is the title's corner moved in by 2 pixels, then shifted by the scroll
    // positions into client coordinates. A title at (40, 300) scrolled down by 200 gives (42,
    // 102).
    POINT click{title->left + kAcceleratorInset - nGetHscrollPos(), title->top + kAcceleratorInset - nGetVscrollPos()};
    if (out != nullptr)
        *out = click;
    // `out` is filled even when this container has no window. The down and up messages are each
    // handled before SendMessage returns, in that order, and then 1 is returned.
    if (HWND hwnd = hwndGetObject()) {
        const LPARAM where = MAKELPARAM(static_cast<WORD>(click.x), static_cast<WORD>(click.y));
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, where);
        SendMessage(hwnd, WM_LBUTTONUP, 0, where);
    }
    return 1;
}

OvexObject* OvexContainer::AnnotateContainer(POINT*, const char*) { return nullptr; }
