#pragma once
// A hash dictionary from pointer-wide keys (the unique text address of a QvName) to pointers.

#include <cstdint>

class QvDict {
public:
    explicit QvDict(int buckets = 251);
    ~QvDict();
    QvDict(const QvDict&) = delete;
    QvDict& operator=(const QvDict&) = delete;

    // Gives the key a value; true when the key is new, false when an existing value was replaced.
    bool enter(std::uintptr_t key, void* value);
    // True and the value when the key is present; false and null otherwise.
    bool find(std::uintptr_t key, void*& value) const;
    // Drops the key; true when it was present.
    bool remove(std::uintptr_t key);
    // Drops every entry; the values are not touched.
    void clear();
    // Calls `fn` with every key and value.
    void applyToAll(void (*fn)(std::uintptr_t key, void* value)) const;

private:
    struct Entry {
        std::uintptr_t key = 0;
        void* value = nullptr;
        Entry* next = nullptr;
    };

    Entry*& bucketOf(std::uintptr_t key) const { return buckets[key % static_cast<std::uintptr_t>(tableSize)]; }
    // Spreads the entries over more buckets once the chains grow long, so that lookups stay short however
    // many DEF names a world has.
    void grow();

    int tableSize = 251;
    Entry** buckets = nullptr;
    int entries = 0;
};
