/*
 * Chains entries per bucket in a table of chain heads. enter, find and remove all reach a key's
 * chain through bucketOf, and enter calls grow once the entries outnumber twice the buckets, so
 * chains stay short on average.
 */
#include "vrml/qvdict.h"

QvDict::QvDict(int bucketCount) : tableSize(bucketCount > 0 ? bucketCount : 1)
{
    // The trailing () zeroes every head, so each bucket starts as an empty chain.
    buckets = new Entry*[static_cast<std::size_t>(tableSize)]();
}

QvDict::~QvDict()
{
    clear();
    delete[] buckets;
}

bool QvDict::enter(std::uintptr_t key, void* value)
{
    Entry** link = &bucketOf(key);
    for (; *link; link = &(*link)->next) {
        if ((*link)->key == key) {
            (*link)->value = value;
            // A duplicate key keeps its place and the entry count; only its value changes.
            return false;
        }
    }
    *link = new Entry{key, value, nullptr};
    // With the default 251 buckets, the 503rd new key grows the table to 1005 buckets.
    if (++entries > 2 * tableSize)
        grow();
    return true;
}

bool QvDict::find(std::uintptr_t key, void*& value) const
{
    for (const Entry* e = bucketOf(key); e; e = e->next) {
        if (e->key == key) {
            value = e->value;
            return true;
        }
    }
    value = nullptr;
    return false;
}

bool QvDict::remove(std::uintptr_t key)
{
    for (Entry** link = &bucketOf(key); *link; link = &(*link)->next) {
        if ((*link)->key == key) {
            Entry* gone = *link;
            *link = gone->next;
            delete gone;
            --entries;
            return true;
        }
    }
    return false;
}

void QvDict::clear()
{
    for (int i = 0; i < tableSize; ++i) {
        while (Entry* e = buckets[i]) {
            buckets[i] = e->next;
            delete e;
        }
    }
    entries = 0;
}

void QvDict::grow()
{
    int oldSize = tableSize;
    Entry** old = buckets;
    // tableSize is set before rehashing, so bucketOf below already picks from the new table; 1005
    // buckets grow next to 4021.
    tableSize = oldSize * 4 + 1;
    buckets = new Entry*[static_cast<std::size_t>(tableSize)]();
    for (int i = 0; i < oldSize; ++i) {
        // Each chain keeps its order: entries are moved to the ends of their new chains.
        while (Entry* e = old[i]) {
            old[i] = e->next;
            e->next = nullptr;
            Entry** link = &bucketOf(e->key);
            while (*link)
                link = &(*link)->next;
            *link = e;
        }
    }
    delete[] old;
}

void QvDict::applyToAll(void (*fn)(std::uintptr_t key, void* value)) const
{
    for (int i = 0; i < tableSize; ++i) {
        for (const Entry* e = buckets[i]; e; e = e->next)
            fn(e->key, e->value);
    }
}
