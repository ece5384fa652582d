/*
 * Keeps the process-wide window-to-object pairs in two parallel arrays, filled front to back and
 * searched linearly.
 */
#include "kit/core/ovexlibraryinstancemgr.h"

namespace {

std::uintptr_t WindowWord(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

} // namespace

HWND OvexLibraryInstanceMgr::SetObjectWindowPair(std::uintptr_t object, HWND window)
{
    // Stepping by 2 uses only the even entries, which gives five slots. A slot counts as free
    // while its window word is 0, so a null window stored here leaves the slot free.
    for (int entry = 0; entry < LIBRARY_INSTANCE_ENTRIES; entry += 2) {
        if (ulWindow[entry] == 0) {
            ulWindow[entry] = WindowWord(window);
            ulObject[entry] = object;
            return window;
        }
    }
    return window;
}

std::uintptr_t OvexLibraryInstanceMgr::ObjectFromWindow(HWND window) const
{
    if (window == nullptr)
        return 0;
    // The first match is returned, so a window stored twice answers with its earlier object.
    for (int entry = 0; entry < LIBRARY_INSTANCE_ENTRIES; entry += 2) {
        if (ulWindow[entry] == WindowWord(window))
            return ulObject[entry];
    }
    return 0;
}

OvexLibraryInstanceMgr& GetLibraryInstanceMgr()
{
    static OvexLibraryInstanceMgr table;
    return table;
}
