#pragma once
// Growable pointer arrays: QvPtrList, and QvNodeList / QvChildList, which hold a reference on each node.

class QvNode;

class QvPtrList {
public:
    QvPtrList() = default;
    ~QvPtrList();
    QvPtrList(const QvPtrList&) = delete;
    QvPtrList& operator=(const QvPtrList&) = delete;

    void append(void* item);
    // Index of the first occurrence, or -1.
    int find(const void* item) const;
    // Removes the item at `index`; later items move down. An index out of range does nothing.
    void remove(int index);
    // Makes room for at least `n` items: 4 at first, then doubling.
    void expand(int n);
    // Keeps the first `start` items.
    void truncate(int start);

    int getLength() const { return count; }
    int getCapacity() const { return capacity; }
    void* operator[](int index) const { return items[index]; }
    void* get(int index) const { return index >= 0 && index < count ? items[index] : nullptr; }

private:
    void** items = nullptr;
    int count = 0;
    int capacity = 0;
};

class QvNodeList : public QvPtrList {
public:
    QvNodeList() = default;
    ~QvNodeList();

    // Appends the node and takes a reference on it.
    void append(QvNode* node);
    // Releases the references on the nodes from `start` to the end and drops them.
    void truncate(int start);
    QvNode* operator[](int index) const { return static_cast<QvNode*>(QvPtrList::operator[](index)); }
};

// The children of a group; destroying it releases every child.
class QvChildList : public QvNodeList {
};
