#pragma once
// A fresh window layer for every test: a manual clock, no windows but the system's, empty queue and
// records; and a window class whose procedure logs each message and lets a test answer or act on it.

#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace win32test {

struct Logged {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// What a test does with a message: an answer ends the handling, nothing passes it to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Logged>& Log()
{
    static std::vector<Logged> log;
    return log;
}

inline std::map<HWND, Handler>& Handlers()
{
    static std::map<HWND, Handler> handlers;
    return handlers;
}

inline Handler& ClassHandler()
{
    static Handler handler;
    return handler;
}

inline LRESULT LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hwnd, msg, wParam, lParam});
    if (auto it = Handlers().find(hwnd); it != Handlers().end() && it->second)
        if (auto answer = it->second(hwnd, msg, wParam, lParam))
            return *answer;
    if (ClassHandler())
        if (auto answer = ClassHandler()(hwnd, msg, wParam, lParam))
            return *answer;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline constexpr const char* kClass = "TestWindow";

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        win32::ResetInput();
        win32::ResetMenus();
        win32::ResetMessageBoxes();
        win32::ResetCursorAndBeeps();
        Log().clear();
        Handlers().clear();
        ClassHandler() = nullptr;
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = LoggingProc;
        wc.cbWndExtra = 12;
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    void TearDown() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        win32::ResetMenus();
        Handlers().clear();
        ClassHandler() = nullptr;
    }

    static HWND TopLevel(int x = 100, int y = 100, int w = 300, int h = 200, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateWindowEx(0, kClass, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }

    static HWND Child(HWND parent, int id, int x = 10, int y = 10, int w = 50, int h = 40,
        DWORD style = WS_CHILD | WS_VISIBLE)
    {
        return CreateWindowEx(0, kClass, "child", style, x, y, w, h, parent,
            HandleFromId<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }

    // The messages of one kind that reached a window, in order.
    static std::vector<Logged> Messages(HWND hwnd, UINT msg)
    {
        std::vector<Logged> out;
        for (const auto& l : Log())
            if (l.hwnd == hwnd && l.msg == msg)
                out.push_back(l);
        return out;
    }

    static int Count(HWND hwnd, UINT msg) { return static_cast<int>(Messages(hwnd, msg).size()); }

    win32::ScopedManualClock clock;
};

} // namespace win32test
