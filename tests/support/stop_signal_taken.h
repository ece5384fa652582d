#pragma once
// A stop signal caught, taken from the queue (so that giving the signals back keeps nothing) and not yet given
// back, for as long as the object lives: what a long call sees while a program is asked to stop.

#include "platform/win32/stopsignals.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <csignal>

class StopSignalTaken {
public:
    StopSignalTaken()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "StopSignalTaken";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "StopSignalTaken", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(win32::CatchStopSignals(window, WM_USER + 1));
        std::raise(SIGTERM);
        MSG msg;
        EXPECT_TRUE(PeekMessage(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    }
    ~StopSignalTaken()
    {
        win32::ReleaseStopSignals();
        DestroyWindow(window);
    }
    StopSignalTaken(const StopSignalTaken&) = delete;
    StopSignalTaken& operator=(const StopSignalTaken&) = delete;

private:
    HWND window = nullptr;
};
