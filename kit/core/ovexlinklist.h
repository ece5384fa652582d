#pragma once
// The tree part of every kit object: its place in its parent container's child list and the head and tail
// of its own child list. All changes to a neighbour's links go through the neighbour's virtual setters so
// that a derived class can observe them. Every change of a parent is noted with the registry of message
// handlers (kit/core/ovexmarkedobjects.h).

class OvexContainer;

class OvexLinkList {
public:
    // Links the object into `parent`'s child list after `after` (at the end when `after` is null).
    OvexLinkList(OvexContainer* parent, OvexLinkList* after);
    // The copy form links the same way and takes nothing from `source`.
    OvexLinkList(OvexLinkList* source, OvexContainer* parent, OvexLinkList* after);
    OvexLinkList(const OvexLinkList&) = delete;
    OvexLinkList& operator=(const OvexLinkList&) = delete;

    // Unlinks the object.
    virtual ~OvexLinkList();
    // Moves the object after `after` within its parent's list (at the end when `after` is null); its own
    // children stay with it. Refused (nothing moves) for `after` equal to the object or not a sibling.
    virtual void MoveAfter(OvexLinkList* after);
    virtual OvexContainer* pSetParentContainer(OvexContainer* parent);
    virtual OvexContainer* pGetParentContainer();
    virtual OvexLinkList* pSetFirstChild(OvexLinkList* child);
    virtual OvexLinkList* pSetLastChild(OvexLinkList* child);
    virtual OvexLinkList* pSetPreviousSibling(OvexLinkList* sibling);
    virtual OvexLinkList* pSetNextSibling(OvexLinkList* sibling);

    OvexLinkList* pGetFirstChild() const { return firstChild; }
    OvexLinkList* pGetLastChild() const { return lastChild; }
    OvexLinkList* pGetPreviousSibling() const { return previousSibling; }
    OvexLinkList* pGetNextSibling() const { return nextSibling; }

    // Links the object into its parent's child list after its previous sibling; with no previous sibling
    // at the end, or at the head when `atHead` is 1. An object that is already linked, a parent that is the
    // object itself or one of its descendants, and a previous sibling that is the object or a child of
    // another parent are refused (nothing is linked, or the position hint is dropped).
    void AddToLinkedList(int atHead);
    // Takes the object out of its parent's child list; it keeps its own children.
    void RemoveFromLinkedList();
    // True when `candidate` is this object or lies in its subtree.
    bool IsSelfOrDescendant(const OvexLinkList* candidate) const;

private:
    bool IsLinked() const;

    OvexContainer* parentContainer = nullptr;
    OvexLinkList* firstChild = nullptr;
    OvexLinkList* lastChild = nullptr;
    OvexLinkList* previousSibling = nullptr;
    OvexLinkList* nextSibling = nullptr;
};
