#pragma once
// Waiting for what this thread's windows are told: the thread's message queue is emptied and its messages
// handed to their windows, then the condition is looked at, every 5 ms until it holds or until a limit that
// only keeps a test that went wrong from hanging.

#include "platform/win32/windows.h"

#include <chrono>
#include <functional>
#include <thread>

// Pumps messages up to `limit` for `done`; whether it came.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(180'000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
