// The pool of object timers: 30 slots, a timer's id is its slot, and a request for a window and period
// that already runs shares that timer.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

namespace {

// Keeps a fixed pool of OBJECT_TIMER_SLOTS window timers in parallel arrays indexed by slot: id,
// use count, period and window. A slot's Windows timer id is its own index, so an id handed out is
// also its array index. CreateObjectTimer shares a live timer that has the same window and period
// by counting its users. KillObjectTimer stops the Windows timer only when the last user leaves.
// Free slots hold FREE_TIMER in the id array.
constexpr int FREE_TIMER = -1;

} // namespace

int OvexResourceMgr::FindTimerSlot(unsigned id) const
{
    // An id is live only when it is in range and its slot still records itself; a freed slot holds
    // -1, so it never matches.
    if (id >= static_cast<unsigned>(OBJECT_TIMER_SLOTS))
        return -1;
    const int slot = static_cast<int>(id);
    return nTimerIds[static_cast<std::size_t>(slot)] == slot ? slot : -1;
}

void OvexResourceMgr::ClearTimerSlot(int slot)
{
    const auto i = static_cast<std::size_t>(slot);
    nTimerIds[i] = FREE_TIMER;
    nTimerUseCounts[i] = 0;
    uTimerPeriods[i] = 0;
    hwndTimerWindows[i] = nullptr;
}

int OvexResourceMgr::CreateObjectTimer(OvexContainer* container, unsigned period)
{
    return container != nullptr ? CreateObjectTimer(container->hwndGetPaintWindow(), period) : -1;
}

// Any free slot serves: the pool is full only when every slot is taken.
int OvexResourceMgr::CreateObjectTimer(HWND window, unsigned period)
{
    int freeSlot = -1;
    // The whole pool is scanned even after a free slot is seen, so a matching timer in slot 3 is
    // shared even though slot 0 is free.
    for (int slot = 0; slot < OBJECT_TIMER_SLOTS; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (nTimerIds[i] == FREE_TIMER) {
            if (freeSlot < 0)
                freeSlot = slot;
        } else if (hwndTimerWindows[i] == window && uTimerPeriods[i] == period) {
            ++nTimerUseCounts[i];
            return slot;
        }
    }
    if (freeSlot < 0)
        return -1;
    const auto i = static_cast<std::size_t>(freeSlot);
    SetTimer(window, static_cast<UINT_PTR>(freeSlot), period, nullptr);
    nTimerIds[i] = freeSlot;
    nTimerUseCounts[i] = 1;
    uTimerPeriods[i] = period;
    hwndTimerWindows[i] = window;
    return freeSlot;
}

void OvexResourceMgr::KillObjectTimer(unsigned id)
{
    const int slot = FindTimerSlot(id);
    if (slot < 0)
        return;
    const auto i = static_cast<std::size_t>(slot);
    // A shared timer only loses one user here, and the Windows timer keeps running.
    if (nTimerUseCounts[i] > 1) {
        --nTimerUseCounts[i];
        return;
    }
    if (IsWindow(hwndTimerWindows[i]))
        KillTimer(hwndTimerWindows[i], static_cast<UINT_PTR>(slot));
    ClearTimerSlot(slot);
}

int OvexResourceMgr::ChangeObjectTimerDuration(unsigned id, unsigned period)
{
    const int slot = FindTimerSlot(id);
    if (slot < 0)
        return -1;
    // The window is read before KillObjectTimer, which may clear the slot. The id returned can
    // differ from the one passed, for example when another user still holds the old timer.
    const HWND window = hwndTimerWindows[static_cast<std::size_t>(slot)];
    KillObjectTimer(id);
    return CreateObjectTimer(window, period);
}

HWND OvexResourceMgr::hwndGetTimerWindow(unsigned id) const
{
    const int slot = FindTimerSlot(id);
    return slot >= 0 ? hwndTimerWindows[static_cast<std::size_t>(slot)] : nullptr;
}

int OvexResourceMgr::nGetTimerUseCount(unsigned id) const
{
    const int slot = FindTimerSlot(id);
    return slot >= 0 ? nTimerUseCounts[static_cast<std::size_t>(slot)] : 0;
}
