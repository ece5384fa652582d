#pragma once
// The objects alive in this process. A number that stands for an object and could be stale or forged (a
// rendering-kit clump's user word, an object pointer carried in a posted message) is resolved here and
// never cast and used blindly. Every object registers in its constructor and leaves as its destructor
// begins.

#include <cstdint>
#include <vector>

class OvexObject;

class OvexObjectRegistry {
public:
    static void Add(OvexObject* object);
    static void Remove(OvexObject* object);
    static bool IsLive(const void* object);
    // The live object whose address is `word`, or null.
    static OvexObject* Resolve(std::uintptr_t word);
    static OvexObject* Resolve(const void* pointer) { return Resolve(reinterpret_cast<std::uintptr_t>(pointer)); }
    static int nGetLiveCount();
    // Every live object, in no particular order.
    static std::vector<OvexObject*> Snapshot();
};
