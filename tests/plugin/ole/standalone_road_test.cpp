// The whole road of a world fetched outside the plug-in: a stand-alone host starts the browser object with
// its application and MDI client windows and an INI file asking for the host's network object, registers
// that object, and hands the browser the open-URL command with a world on a loopback server. The clock is
// ticked by hand until the view has read the world; its surface, saved as a picture, must agree with the
// world's screenshot as the plug-in road's check of the same world finds it.

#include "support/corpus.h"
#include "browserhost/loopback_server.h"
#include "support/png_region.h"
#include "support/temp_folder.h"
#include "vrml/picture_compare.h"

#include "plugin/browser/ovextazel.h"
#include "plugin/ole/ovexolenetscapehandler.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/postedtexts.h"
#include "browserhost/networkobject.h"
#include "platform/win32/mdi.h"
#include "platform/win32/messages.h"
#include "platform/win32/surface.h"
#include "platform/win32/timers.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace {


LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Hands every queued message to its window.
void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class StandaloneRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        clock = std::make_unique<win32::ScopedManualClock>();
        // The kit's own INI file with the communications of a stand-alone host.
        ini = folder.path + "/standalone.ini";
        std::ofstream(ini) << "[OvexKit]\nBrowserType=1\nCommType=1\nMaxCachedContainers=5\n\n[Tazel]\n\n"
                              "[MultiUser]\nNickName=\n";
        WNDCLASS cls{};
        cls.lpfnWndProc = HostWindowProc;
        cls.lpszClassName = "StandaloneRoadHost";
        RegisterClass(&cls);
        application = CreateWindowEx(0, "StandaloneRoadHost", "Tazel", WS_POPUP | WS_VISIBLE, 0, 0, 800,
            450, nullptr, nullptr, nullptr, nullptr);
        CLIENTCREATESTRUCT client{};
        mdiClient = CreateWindowEx(0, "MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 450,
            application, nullptr, nullptr, &client);
        ASSERT_NE(application, nullptr);
        ASSERT_NE(mdiClient, nullptr);
        network = std::make_unique<browserhost::NetworkObjectRegistration>();
        browser = std::make_unique<OvexTazel>();
        ASSERT_EQ(browser->Init(nullptr, application, mdiClient, nullptr, ini.c_str(), nullptr, 0), 1);
        ASSERT_EQ(browser->nGetCommType(), 1);
    }
    void TearDown() override
    {
        browser.reset();
        network.reset();
        clock.reset();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // Ticks the clock a poll period at a time, with a moment of real time for the server and the queue
    // pumped, until `done`. A wait for what does happen ends with it, its only limit a safety net of minutes
    // of real time; `maxTicks` bounds a look at what must not happen.
    bool TickUntil(const std::function<bool()>& done, int maxTicks = std::numeric_limits<int>::max())
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (int tick = 0; tick < maxTicks && std::chrono::steady_clock::now() < end; ++tick) {
            Pump();
            if (done())
                return true;
            win32::StepClock(OLE_POLL_PERIOD_MS);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Pump();
        return done();
    }

    // The view's part of its window's surface, painted, saved as `name` in the test's folder and read back.
    pngregion::Image Picture(OvexContainer* view, const std::string& name)
    {
        HWND hwnd = view->hwndGetObject();
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
        POINT origin{};
        RECT client{};
        if (!surface || !win32::ClientOriginInSurface(hwnd, &origin) || !GetClientRect(hwnd, &client))
            return {};
        win32::Surface shot(std::max(1, static_cast<int>(client.right)), std::max(1, static_cast<int>(client.bottom)));
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (surface->Contains(origin.x + x, origin.y + y))
                    shot.SetPixel(x, y, surface->Pixel(origin.x + x, origin.y + y));
        const std::string path = folder.path + "/" + name;
        EXPECT_TRUE(shot.SavePng(path));
        return pngregion::Load(path);
    }

    TempFolder folder;
    std::string ini;
    std::unique_ptr<win32::ScopedManualClock> clock;
    HWND application = nullptr;
    HWND mdiClient = nullptr;
    std::unique_ptr<browserhost::NetworkObjectRegistration> network;
    std::unique_ptr<OvexTazel> browser;
};

std::string UrlOf(OvexObject* object)
{
    char url[OBJECT_TITLE_SIZE] = {};
    object->GetURL(url, sizeof url);
    return url;
}

TEST_F(StandaloneRoad, AWorldOverHttpShowsAsItsScreenshot)
{
    SKIP_WITHOUT_CORPUS();
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string world = "vrml_engine_doc_simple_examples/leaking.wrl";
    const auto reference = pngregion::Load(kCorpus + "/" + world + "_screenshot.png");
    ASSERT_FALSE(reference.pixels.empty());
    const auto expected = picture::Summarise({reference.width, reference.height, reference.pixels});

    const std::string url = server.Url(world);
    // The command as the kit's link objects post it: the URL as a posted text.
    const LPARAM text = ovexkit::NewPostedText(browser->pGetOvexSessionMgr(), url);
    const auto opened = browser->MessageProc(application, WM_COMMAND, CMD_HOST_OPEN_URL_COMMAND, text);
    // The command answers the opened view's window; the view is the active frame's view container.
    ASSERT_NE(opened, 0);
    OvexContainer* frame = browser->pGetActiveFrameContainer();
    ASSERT_NE(frame, nullptr);
    OvexContainer* view = frame->pGetViewContainer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(opened), view->hwndGetObject());
    // A remote world is no file of the view's: the view keeps only its URL, which it fetches.
    char file[OBJECT_PATH_SIZE] = "unchanged";
    EXPECT_STREQ(view->GetFile(file, sizeof file), "");
    // The frame's history holds the opened page as its current entry.
    ASSERT_NE(frame->pGetHistoryContainer(), nullptr);
    OvexObject* entry = frame->pGetHistoryContainer()->pGetLastChild();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(UrlOf(entry), url);
    EXPECT_TRUE(entry->nGetState() & OBJECT_STATE_SELECTED);

    // Read: the world's 3D objects are the view's children.
    const auto read = [&] {
        for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling())
            if (static_cast<OvexObject*>(child)->nGetClassID() == CID_3DOBJECT)
                return true;
        return false;
    };
    EXPECT_FALSE(read()) << "read before the server was asked";
    ASSERT_TRUE(TickUntil(read)) << "the view never read " << url;
    EXPECT_EQ(UrlOf(view), url);
    TickUntil([] { return false; }, 5);
    const auto shot = Picture(view, "standalone.png");
    ASSERT_FALSE(shot.pixels.empty());
    const picture::Verdict verdict =
        picture::Compare(picture::Summarise({shot.width, shot.height, shot.pixels}), expected);
    SCOPED_TRACE(verdict.details);
    EXPECT_TRUE(verdict.background);
    EXPECT_TRUE(verdict.box);
    EXPECT_TRUE(verdict.cells);
}

} // namespace
