#pragma once
// A frame container that keeps a copy of each record the view reports to it with the WM_COMMAND `kCommand`.

#include "kit/containers/ovexcontainer.h"
#include "platform/win32/windows.h"

#include <vector>

template <typename Record, auto kCommand>
class RecordingFrame : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_COMMAND && LOWORD(wParam) == kCommand && lParam != 0)
            records.push_back(*reinterpret_cast<const Record*>(lParam));
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    std::vector<Record> records;
};
