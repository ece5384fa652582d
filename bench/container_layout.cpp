// Container layout and painting: arranging 2000 children of an icon view, and a full repaint of an
// 800 x 600 container window. Targets (RelWithDebInfo): the arrangement under 100 ms, the repaint under
// 20 ms.
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <benchmark/benchmark.h>

namespace {

// A started kit with one windowed icon view of `count` titled children in a host window.
struct IconView {
    explicit IconView(int count)
    {
        win32::ResetWindows();
        mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BenchHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "BenchHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                              nullptr, nullptr, nullptr);
        view = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        view->nSetViewType(VIEW_TYPE_ICONS);
        view->nSetWindowType(WINDOW_TYPE_CHILD);
        view->nSetShowIcons(2);
        const RECT area{0, 0, 800, 600};
        view->rcSetImageArea(&area);
        view->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
        for (int i = 0; i < count; ++i) {
            auto* child = new OvexObject(CID_OBJECT, view, nullptr, mgr);
            child->SetTitle(("Child " + std::to_string(i + 1)).c_str());
            child->AssignImage();
        }
    }
    ~IconView()
    {
        UninitOvexKit(mgr);
        win32::ResetWindows();
    }
    OvexSessionMgr* mgr = nullptr;
    HWND host = nullptr;
    OvexContainer* view = nullptr;
};

void ArrangeTwoThousandIcons(benchmark::State& state)
{
    IconView icons(2000);
    for (auto _ : state)
        icons.view->ArrangeChildren(1, 0, 0, 0);
    state.counters["children"] = 2000;
}
BENCHMARK(ArrangeTwoThousandIcons)->Unit(benchmark::kMillisecond);

void RepaintAWindowFullOfIcons(benchmark::State& state)
{
    IconView icons(200);
    icons.view->ArrangeChildren(1, 0, 0, 0);
    HWND hwnd = icons.view->hwndGetObject();
    UpdateWindow(hwnd);
    for (auto _ : state) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    }
}
BENCHMARK(RepaintAWindowFullOfIcons)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
