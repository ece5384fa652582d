#pragma once
// QvListNode: a node of a tree of records, linked to its parent, its siblings and its first and last child.
// The links change only through the setters, so that both ends of every link stay consistent.

class QvListNode {
public:
    // Appends the node as the parent's last child when a parent is given.
    explicit QvListNode(QvListNode* parent = nullptr);
    // Unlinks the node from its parent and siblings; its children are not deleted.
    virtual ~QvListNode();
    QvListNode(const QvListNode&) = delete;
    QvListNode& operator=(const QvListNode&) = delete;

    virtual QvListNode* pGetParent() const;
    // Re-links the node after `previous` (a child of the same parent), or as the last child when none.
    virtual void MoveAfter(QvListNode* previous);
    virtual void pSetFirstChild(QvListNode* child);
    virtual void pSetParent(QvListNode* newParent);
    virtual void pSetNextSibling(QvListNode* sibling);
    virtual void pSetPreviousSibling(QvListNode* sibling);
    virtual void pSetLastChild(QvListNode* child);

    QvListNode* pGetNextSibling() const { return next; }
    QvListNode* pGetPreviousSibling() const { return previous; }
    QvListNode* pGetFirstChild() const { return firstChild; }
    QvListNode* pGetLastChild() const { return lastChild; }
    // How many children the node has, without walking them.
    long ChildCount() const { return childCount; }

protected:
    // Takes the node out of its parent's child list, keeping the parent link.
    void Unlink();
    void AppendTo(QvListNode* newParent);

private:
    QvListNode* parent = nullptr;
    QvListNode* next = nullptr;
    QvListNode* previous = nullptr;
    QvListNode* firstChild = nullptr;
    QvListNode* lastChild = nullptr;
    long childCount = 0;
};
