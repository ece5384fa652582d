/*
 * Runs one FindFirstFile search at a time and keeps the current match in findData, where the
 * getters read it. The handle is closed when a new search starts, when the search ends and when
 * the object goes. An object timer is registered on the owning container and killed again by the
 * destructor.
 */
#include "kit/core/ovexfind.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

OvexWin32Find::OvexWin32Find(OvexContainer* container, int firstValue, int secondValue, int timeBudget,
                             OvexSessionMgr* mgr)
    : OvexFind(mgr), nFirstValue(firstValue), nSecondValue(secondValue), nTimeBudget(timeBudget)
{
    if (container == nullptr)
        return;
    // Without a resource manager the id stays -1, so the destructor kills nothing.
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        nTimerID = resources->CreateObjectTimer(container, FIND_TIMER_PERIOD);
}

OvexWin32Find::~OvexWin32Find()
{
    CloseSearch();
    if (nTimerID == -1)
        return;
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        resources->KillObjectTimer(static_cast<unsigned>(nTimerID));
}

int OvexWin32Find::nFindFirst(const char* spec, int)
{
    // Closes the earlier search so its handle does not leak when nFindFirst is called again.
    CloseSearch();
    findData = WIN32_FIND_DATA{};
    hFind = FindFirstFile(spec, &findData);
    return hFind == INVALID_HANDLE_VALUE ? 1 : 0;
}

int OvexWin32Find::nFindNext()
{
    if (hFind == INVALID_HANDLE_VALUE)
        return static_cast<int>(ERROR_NO_MORE_FILES);
    if (FindNextFile(hFind, &findData))
        return 0;
    // The code is read before CloseSearch, because the FindClose call could replace the last
    // error. At the end of the list it is ERROR_NO_MORE_FILES.
    const DWORD reason = GetLastError();
    CloseSearch();
    return static_cast<int>(reason);
}

// The long name: the file layer finds files by their real names, and a made-up 8.3 alias names nothing
// there.
char* OvexWin32Find::GetFoundName(char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, kittext::View(findData.cFileName));
    return out;
}

void OvexWin32Find::CloseSearch()
{
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    hFind = INVALID_HANDLE_VALUE;
}
