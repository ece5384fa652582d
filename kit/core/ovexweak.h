#pragma once
// A reference to a kit object that may die while it is kept: the object's address and the serial the
// registry gave it. `Get` answers the object only while that very object lives; once it has died it
// answers null, even when a new object has been placed at the same address.

#include "kit/core/ovexobjectregistry.h"

#include <cstdint>

template <class T>
class OvexWeak {
public:
    OvexWeak() = default;
    // Implicit, so that a field that was a plain pointer takes pointers as before.
    OvexWeak(T* object) : pointer(object), serial(OvexObjectRegistry::nGetSerial(Address(object))) {}

    // The object while it lives, else null.
    T* Get() const { return OvexObjectRegistry::IsLive(Address(pointer), serial) ? pointer : nullptr; }
    bool IsLive() const { return Get() != nullptr; }
    // The address it was made with, dead or alive: to compare, never to use.
    const T* pGetAddress() const { return pointer; }
    // Whether this refers to `object`, that very object (false once it has died).
    bool Is(const T* object) const { return object != nullptr && Get() == object; }
    void Reset() { *this = OvexWeak(); }

private:
    // Objects register under the address of their OvexObject part, which every kit class has as its first
    // base: the object's own address.
    static const void* Address(const T* object) { return object; }

    T* pointer = nullptr;
    std::uint64_t serial = 0;
};
