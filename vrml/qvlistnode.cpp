// The links of a record tree.

#include "vrml/qvlistnode.h"

QvListNode::QvListNode(QvListNode* parent)
{
    if (parent)
        AppendTo(parent);
}

QvListNode::~QvListNode()
{
    // Unlink keeps the parent link, so the parent's first, last and count are corrected before
    // this node goes.
    Unlink();
    // Children outlive their parent as roots of their own.
    for (QvListNode* child = firstChild; child;) {
        QvListNode* following = child->next;
        child->parent = nullptr;
        child->next = child->previous = nullptr;
        child = following;
    }
}

QvListNode* QvListNode::pGetParent() const { return parent; }

void QvListNode::Unlink()
{
    // Only a node actually in the parent's list is counted down: it has a sibling or is the first
    // child. So unlinking twice lowers the count once.
    if (parent && (previous || next || parent->firstChild == this))
        --parent->childCount;
    if (parent) {
        if (parent->firstChild == this)
            parent->pSetFirstChild(next);
        if (parent->lastChild == this)
            parent->pSetLastChild(previous);
    }
    if (previous)
        previous->pSetNextSibling(next);
    if (next)
        next->pSetPreviousSibling(previous);
    next = previous = nullptr;
}

// Called only on an unlinked node, so childCount rises once per link; a null parent leaves the
// node a root.
void QvListNode::AppendTo(QvListNode* newParent)
{
    parent = newParent;
    if (!newParent)
        return;
    ++newParent->childCount;
    previous = newParent->lastChild;
    next = nullptr;
    if (previous)
        previous->pSetNextSibling(this);
    else
        newParent->pSetFirstChild(this);
    newParent->pSetLastChild(this);
}

void QvListNode::MoveAfter(QvListNode* after)
{
    // A node cannot follow itself or a node under another parent; either case leaves it in place.
    if (after == this || (after && after->parent != parent))
        return;
    Unlink();
    if (!after || !parent) {
        AppendTo(parent);
        return;
    }
    // Restores the count that Unlink just lowered, since the node stays under the same parent.
    ++parent->childCount;
    previous = after;
    next = after->next;
    after->pSetNextSibling(this);
    if (next)
        next->pSetPreviousSibling(this);
    else
        parent->pSetLastChild(this);
}

void QvListNode::pSetFirstChild(QvListNode* child) { firstChild = child; }

void QvListNode::pSetParent(QvListNode* newParent)
{
    // Re-setting the same parent keeps the node's place among its siblings, instead of moving it
    // to the end.
    if (newParent == parent)
        return;
    Unlink();
    AppendTo(newParent);
}

void QvListNode::pSetNextSibling(QvListNode* sibling) { next = sibling; }
void QvListNode::pSetPreviousSibling(QvListNode* sibling) { previous = sibling; }
void QvListNode::pSetLastChild(QvListNode* child) { lastChild = child; }
