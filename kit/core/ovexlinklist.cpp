/*
 * Keeps each object's place in a doubly linked sibling list under its parent container; the parent
 * holds the head, the tail and a count of its children. Construction links the object and
 * destruction unlinks it, while MoveAfter unlinks it and links it again at a new spot. Link
 * changes that reach neighbours go through their virtual setters, and every link or parent change
 * is noted with the handler registry.
 */
#include "kit/core/ovexlinklist.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexmarkedobjects.h"

namespace {

// An OvexContainer is an OvexLinkList, so this upcast reaches the parent's child-list links.
OvexLinkList* AsLinkList(OvexContainer* container) { return container; }

} // namespace

OvexLinkList::OvexLinkList(OvexContainer* parent, OvexLinkList* after)
    : parentContainer(parent), previousSibling(after)
{
    // Here the virtual setters of this object and its neighbours dispatch according to how far
    // each is constructed, so this object's own overrides in derived classes do not run yet.
    AddToLinkedList(0);
}

OvexLinkList::OvexLinkList(OvexLinkList*, OvexContainer* parent, OvexLinkList* after)
    : OvexLinkList(parent, after)
{
}

OvexLinkList::~OvexLinkList() { RemoveFromLinkedList(); }

void OvexLinkList::MoveAfter(OvexLinkList* after)
{
    // A move with no parent, or after the object itself, does nothing.
    if (parentContainer == nullptr || after == this)
        return;
    if (after != nullptr && after->parentContainer != parentContainer)
        return;
    // RemoveFromLinkedList clears the parent, so the parent is saved first and restored before
    // linking again.
    OvexContainer* parent = parentContainer;
    RemoveFromLinkedList();
    parentContainer = parent;
    previousSibling = after;
    nextSibling = nullptr;
    AddToLinkedList(0);
}

OvexContainer* OvexLinkList::pSetParentContainer(OvexContainer* parent)
{
    // Only the pointer changes: the object is neither linked nor unlinked, and the parent's count
    // is untouched.
    OvexHandlerRegistry::NoteTreeChange();
    parentContainer = parent;
    return parentContainer;
}

OvexContainer* OvexLinkList::pGetParentContainer() { return parentContainer; }

OvexLinkList* OvexLinkList::pSetFirstChild(OvexLinkList* child)
{
    firstChild = child;
    return firstChild;
}

OvexLinkList* OvexLinkList::pSetLastChild(OvexLinkList* child)
{
    lastChild = child;
    return lastChild;
}

OvexLinkList* OvexLinkList::pSetPreviousSibling(OvexLinkList* sibling)
{
    previousSibling = sibling;
    return previousSibling;
}

OvexLinkList* OvexLinkList::pSetNextSibling(OvexLinkList* sibling)
{
    nextSibling = sibling;
    return nextSibling;
}

bool OvexLinkList::IsSelfOrDescendant(const OvexLinkList* candidate) const
{
    // Walks up from the candidate through its parents; a candidate under this object reaches it,
    // and any other ends at a null parent. Example: for A over B over C, A.IsSelfOrDescendant(C)
    // visits C, B and A, and returns true.
    for (const OvexLinkList* node = candidate; node != nullptr; node = AsLinkList(node->parentContainer)) {
        if (node == this)
            return true;
    }
    return false;
}

bool OvexLinkList::IsLinked() const
{
    if (parentContainer == nullptr)
        return false;
    // The head check covers the first child, whose previous sibling is null; any other object
    // counts as linked when its previous sibling points back to it.
    if (AsLinkList(parentContainer)->pGetFirstChild() == this)
        return true;
    return previousSibling != nullptr && previousSibling->nextSibling == this;
}

void OvexLinkList::AddToLinkedList(int atHead)
{
    if (parentContainer == nullptr)
        return;
    OvexHandlerRegistry::NoteTreeChange();
    OvexLinkList* parent = AsLinkList(parentContainer);
    // An object in its own subtree would make the tree a cycle: it stays unlinked and without a parent.
    if (IsSelfOrDescendant(parent)) {
        parentContainer = nullptr;
        previousSibling = nullptr;
        nextSibling = nullptr;
        return;
    }
    // An object that is already linked keeps its place and the count is left alone, so a second
    // call does not count it twice.
    if (IsLinked())
        return;
    // A previous sibling that is not a child of this parent cannot place the object: the hint is dropped.
    if (previousSibling == this || (previousSibling != nullptr && previousSibling->parentContainer != parentContainer))
        previousSibling = nullptr;

    // The count rises before the position is chosen; only RemoveFromLinkedList lowers it.
    parentContainer->nSetTotalObjects(parentContainer->nGetTotalObjects() + 1);

    // In an empty list the object becomes both head and tail, and any position hint is dropped.
    if (parent->pGetFirstChild() == nullptr) {
        previousSibling = nullptr;
        nextSibling = nullptr;
        parent->pSetFirstChild(this);
        parent->pSetLastChild(this);
        return;
    }
    // Example: with atHead 0 and no hint the object goes after the tail; with atHead 1 and no hint
    // it reaches the head branch below.
    if (atHead != 1 && previousSibling == nullptr)
        previousSibling = parent->pGetLastChild();

    if (previousSibling == nullptr) {
        OvexLinkList* oldFirst = parent->pGetFirstChild();
        nextSibling = oldFirst;
        oldFirst->pSetPreviousSibling(this);
        parent->pSetFirstChild(this);
    } else if (previousSibling->nextSibling == nullptr) {
        previousSibling->pSetNextSibling(this);
    } else {
        OvexLinkList* following = previousSibling->nextSibling;
        nextSibling = following;
        following->pSetPreviousSibling(this);
        previousSibling->pSetNextSibling(this);
    }

    // The old tail has a next sibling only when the object was put at the end, and then it becomes
    // the new tail.
    if (parent->pGetLastChild()->nextSibling != nullptr)
        parent->pSetLastChild(this);
}

void OvexLinkList::RemoveFromLinkedList()
{
    OvexHandlerRegistry::NoteTreeChange();
    // An object that is not in its parent's list only has its own links cleared; the parent's
    // count and the neighbours are untouched.
    if (!IsLinked()) {
        parentContainer = nullptr;
        previousSibling = nullptr;
        nextSibling = nullptr;
        return;
    }
    if (previousSibling != nullptr)
        previousSibling->pSetNextSibling(nextSibling);
    if (nextSibling != nullptr)
        nextSibling->pSetPreviousSibling(previousSibling);

    OvexLinkList* parent = AsLinkList(parentContainer);
    if (parent->pGetFirstChild() == this)
        parent->pSetFirstChild(nextSibling);
    if (parent->pGetLastChild() == this)
        parent->pSetLastChild(previousSibling);
    parentContainer->nSetTotalObjects(parentContainer->nGetTotalObjects() - 1);
    // The parent's current object is cleared, so it does not keep pointing at an object that has
    // left its list.
    if (parentContainer->pGetCurrentObject() == this)
        parentContainer->pSetCurrentObject(nullptr);

    parentContainer = nullptr;
    previousSibling = nullptr;
    nextSibling = nullptr;
}
