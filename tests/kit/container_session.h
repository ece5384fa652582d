#pragma once
// A started kit for the container tests: every manager, the kit's window classes, the default layout
// metrics (font 0 replaces the icon-title metrics at start-up, so they are set back), a plain host window
// class, and helpers that make containers and children.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A child that records where it was placed and how it was asked to render.
class PlacedChild : public OvexObject {
public:
    PlacedChild(OvexContainer* parent, OvexSessionMgr* mgr, unsigned int classId = CID_OBJECT)
        : OvexObject(classId, parent, nullptr, mgr)
    {
    }
    void Position(int x, int y) override
    {
        placed.emplace_back(x, y);
        OvexObject::Position(x, y);
    }
    void Render(unsigned int mode, HDC hdc, RECT* rect) override
    {
        renders.push_back(mode);
        OvexObject::Render(mode, hdc, rect);
    }
    int PrepDrag(HWND, unsigned short, POINT*) override
    {
        ++drags;
        return 0;
    }
    std::vector<std::pair<int, int>> placed;
    std::vector<unsigned int> renders;
    int drags = 0;
};

// A rectangle's edges, for comparisons that print.
inline std::vector<long> Edges(const RECT& r) { return {static_cast<long>(r.left), static_cast<long>(r.top),
                                                        static_cast<long>(r.right), static_cast<long>(r.bottom)}; }

class ContainerSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        if (OvexSessionMgr* custom = NewSessionMgr()) {
            InitializeHandleArray();
            custom->SetupSession(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
            custom->LoadOvexkitResources();
            mgr = custom;
        } else {
            mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        }
        ASSERT_NE(mgr, nullptr);
        resources = mgr->pGetOvexResourceMgr();
        const int metrics[] = {40, 40, 20, 20, 130, 50};
        for (int index = 0; index < 6; ++index)
            resources->nSetLayoutMetric(index, metrics[index]);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ContainerHost";
        RegisterClass(&wc);
    }
    void TearDown() override
    {
        UninitOvexKit(mgr);
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // A session manager of the test's own class, started like the kit's; null for the kit's own.
    virtual OvexSessionMgr* NewSessionMgr() { return nullptr; }

    // A container under `parent` (the session container when null) laid out in `area` and not yet windowed.
    OvexContainer* NewContainer(int viewType, RECT area, OvexContainer* parent = nullptr)
    {
        auto* container = new OvexContainer(CID_CONTAINER, parent != nullptr ? parent : mgr->pGetSessionContainer(),
                                            nullptr, mgr);
        container->nSetViewType(viewType);
        container->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
        container->rcSetImageArea(&area);
        return container;
    }
    PlacedChild* AddChild(OvexContainer* parent, const char* title = nullptr)
    {
        auto* child = new PlacedChild(parent, mgr);
        if (title != nullptr)
            child->SetTitle(title);
        return child;
    }
    std::vector<PlacedChild*> AddChildren(OvexContainer* parent, int count)
    {
        std::vector<PlacedChild*> children;
        for (int i = 0; i < count; ++i)
            children.push_back(AddChild(parent, ("Child " + std::to_string(i + 1)).c_str()));
        return children;
    }
    // A visible top-level window whose client area is `width` x `height`.
    HWND Host(int width, int height)
    {
        return CreateWindowEx(0, "ContainerHost", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              nullptr, nullptr);
    }
    static std::vector<OvexObject*> ChildrenOf(OvexContainer* container)
    {
        std::vector<OvexObject*> children;
        for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            children.push_back(child);
        return children;
    }

    TempFolder config{true};
    OvexSessionMgr* mgr = nullptr;
    OvexResourceMgr* resources = nullptr;
};
