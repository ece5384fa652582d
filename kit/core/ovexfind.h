#pragma once
// The directory search that fills a container with the files of a directory: OvexFind is the interface
// (every operation answers 0), OvexWin32Find searches with the file layer and, when it belongs to a
// container, keeps a 1000 ms object timer on it for incremental filling.

#include "kit/core/ovexsession.h"
#include "platform/win32/files.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

class OvexContainer;

inline constexpr int FIND_TIMER_PERIOD = 1000;

class OvexFind : public OvexSession {
public:
    explicit OvexFind(OvexSessionMgr* mgr) : OvexSession(mgr) {}
    ~OvexFind() override = default;

    // 0 when the search started, 1 when nothing matches `spec`.
    virtual int nFindFirst(const char* spec, int attributes) { (void)spec; (void)attributes; return 0; }
    virtual int nReserved() { return 0; }
    // 0 while there is another match; at the end the search is closed and the reason returned.
    virtual int nFindNext() { return 0; }
    // Copies the current match's name into `out` (capacity bytes, always terminated).
    virtual char* GetFoundName(char* out, std::size_t capacity)
    {
        if (out != nullptr && capacity > 0)
            out[0] = '\0';
        return out;
    }
    virtual unsigned long ulGetFoundAttributes() { return 0; }
    virtual unsigned uGetFoundDate() { return 0; }
    virtual unsigned uGetFoundTime() { return 0; }
    virtual long lGetFoundSize() { return 0; }
    virtual int nGetTimerID() { return 0; }
    virtual int nSetTimerID(int id) { (void)id; return 0; }
    virtual int nGetTimeBudget() { return 0; }
    virtual int nSetTimeBudget(int milliseconds) { (void)milliseconds; return 0; }
    virtual int nGetFirstValue() { return 0; }
    virtual int nSetFirstValue(int value) { (void)value; return 0; }
    virtual int nGetSecondValue() { return 0; }
    virtual int nSetSecondValue(int value) { (void)value; return 0; }
};

class OvexWin32Find : public OvexFind {
public:
    // With a container, a 1000 ms object timer on it; else timer id -1.
    OvexWin32Find(OvexContainer* container, int firstValue, int secondValue, int timeBudget, OvexSessionMgr* mgr);
    // Closes a running search and kills the timer.
    ~OvexWin32Find() override;

    int nFindFirst(const char* spec, int attributes) override;
    int nFindNext() override;
    char* GetFoundName(char* out, std::size_t capacity) override;
    unsigned long ulGetFoundAttributes() override { return findData.dwFileAttributes; }
    long lGetFoundSize() override { return static_cast<long>(findData.nFileSizeLow); }
    int nGetTimerID() override { return nTimerID; }
    int nSetTimerID(int id) override { return nTimerID = id; }
    int nGetTimeBudget() override { return nTimeBudget; }
    int nSetTimeBudget(int milliseconds) override { return nTimeBudget = milliseconds; }
    int nGetFirstValue() override { return nFirstValue; }
    int nSetFirstValue(int value) override { return nFirstValue = value; }
    int nGetSecondValue() override { return nSecondValue; }
    int nSetSecondValue(int value) override { return nSecondValue = value; }

private:
    void CloseSearch();

    HANDLE hFind = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA findData{};
    int nTimerID = -1;
    int nFirstValue = 0;
    int nSecondValue = 0;
    int nTimeBudget = 0;
};
