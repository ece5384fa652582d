#pragma once
// Waiting for something another process or thread does: the condition is looked at again every 50 ms until it
// holds, or until a limit that only keeps a test that went wrong from hanging.

#include <chrono>
#include <functional>
#include <thread>

// Waits up to `limit` for `done`; whether it came.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}
