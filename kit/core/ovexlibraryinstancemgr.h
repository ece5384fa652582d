#pragma once
// One process-wide table that maps foreign windows to the kit objects that wrap them: five pairs, never
// removed.

#include "platform/win32/wintypes.h"

#include <cstdint>

inline constexpr int LIBRARY_INSTANCE_ENTRIES = 10;

class OvexLibraryInstanceMgr {
public:
    OvexLibraryInstanceMgr() = default;
    OvexLibraryInstanceMgr(const OvexLibraryInstanceMgr&) = delete;
    OvexLibraryInstanceMgr& operator=(const OvexLibraryInstanceMgr&) = delete;

    // Stores the pair in the first free position and returns the window; nothing is stored when all five
    // positions are taken.
    HWND SetObjectWindowPair(std::uintptr_t object, HWND window);
    // The object stored with `window`; 0 for a null window or one that is not stored.
    std::uintptr_t ObjectFromWindow(HWND window) const;

private:
    // Pairs sit in the even entries of both arrays.
    std::uintptr_t ulWindow[LIBRARY_INSTANCE_ENTRIES] = {};
    std::uintptr_t ulObject[LIBRARY_INSTANCE_ENTRIES] = {};
};

// The library's one table.
OvexLibraryInstanceMgr& GetLibraryInstanceMgr();
