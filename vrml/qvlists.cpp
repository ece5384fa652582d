/*
 * QvPtrList keeps untyped pointers in a heap array that grows through expand and never shrinks.
 * QvNodeList adds reference counting: append takes a reference on each node, and truncate releases
 * it. Its destructor releases every node by truncating to zero.
 */
#include "vrml/qvlists.h"

#include "vrml/qvnode.h"

#include <algorithm>
#include <cstring>

// ---- QvPtrList ----

QvPtrList::~QvPtrList()
{
    delete[] items;
}

void QvPtrList::append(void* item)
{
    if (capacity < count + 1)
        expand(count + 1);
    items[count++] = item;
}

int QvPtrList::find(const void* item) const
{
    for (int i = 0; i < count; ++i) {
        if (items[i] == item)
            return i;
    }
    return -1;
}

void QvPtrList::remove(int index)
{
    if (index < 0 || index >= count)
        return;
    std::copy(items + index + 1, items + count, items + index);
    --count;
}

void QvPtrList::expand(int n)
{
    // Growth starts at 4 and doubles: with capacity 0 and n = 5, it goes 4, then 8.
    int grown = capacity == 0 ? 4 : capacity;
    while (grown < n)
        grown *= 2;
    // Enough room already, so nothing is reallocated.
    if (grown == capacity)
        return;
    void** bigger = new void*[static_cast<std::size_t>(grown)];
    std::copy(items, items + count, bigger);
    delete[] items;
    items = bigger;
    capacity = grown;
}

void QvPtrList::truncate(int start)
{
    // A start at or past the count does nothing, and the capacity is kept.
    if (start >= 0 && start < count)
        count = start;
}

// ---- QvNodeList ----

QvNodeList::~QvNodeList()
{
    truncate(0);
}

void QvNodeList::append(QvNode* node)
{
    QvPtrList::append(node);
    node->ref();
}

void QvNodeList::truncate(int start)
{
    // Release from the end, one at a time, so that a node destroyed here never sees a half-emptied list.
    while (getLength() > std::max(start, 0)) {
        auto* node = (*this)[getLength() - 1];
        // The node is dropped from the list before unref, so its destruction sees the shorter
        // list.
        QvPtrList::truncate(getLength() - 1);
        node->unref();
    }
}
