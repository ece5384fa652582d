#pragma once
// The objects alive in this process. A number that stands for an object and could be stale or forged (a
// rendering-kit clump's user word, an object pointer carried in a posted message) is resolved here and
// never cast and used blindly. Every object registers in its constructor and leaves as its destructor
// begins.
//
// Each object is given a serial number when it registers; serials are never reused. An address alone
// cannot tell a dead object from a new one the allocator placed at the same address, so whoever keeps a
// pointer across a call that can run anything keeps an `OvexWeak` (address and serial) and asks by both.

#include <cstdint>
#include <vector>

class OvexObject;

class OvexObjectRegistry {
public:
    static void Add(OvexObject* object);
    static void Remove(OvexObject* object);
    // Whether some object lives at this address now. Right only for a pointer just taken from a live
    // structure; one kept across a call that can run anything asks by its serial as well.
    static bool IsLive(const void* object);
    // Whether the object that was given `serial` lives at this address still.
    static bool IsLive(const void* object, std::uint64_t serial);
    // The serial of the object living at this address, or 0 (never a serial) when none lives there.
    static std::uint64_t nGetSerial(const void* object);
    // The live object whose address is `word`, or null.
    static OvexObject* Resolve(std::uintptr_t word);
    static OvexObject* Resolve(const void* pointer) { return Resolve(reinterpret_cast<std::uintptr_t>(pointer)); }
    static int nGetLiveCount();
    // Every live object, in no particular order.
    static std::vector<OvexObject*> Snapshot();
};
