// The browser object: its accessors with and without a kit, the host command, its session exports, and the
// caller's texts that OpenYurOvexContainer only reads.

#include "plugin/browser/ovextazel.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class BrowserObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }
    void TearDown() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }
};

TEST_F(BrowserObject, AnswersNothingWithoutAKit)
{
    OvexTazel browser;
    EXPECT_EQ(OvexTazel::pGetInstance(), &browser);
    EXPECT_EQ(browser.pGetOvexSessionMgr(), nullptr);
    EXPECT_EQ(browser.lpszGetIniFile(), nullptr);
    char name[] = "other.ini";
    EXPECT_EQ(browser.SetIniFile(name), 0);
    EXPECT_EQ(browser.nGetBrowserType(), 0);
    EXPECT_EQ(browser.nSetBrowserType(1), 0);
    EXPECT_EQ(browser.nGetCommType(), 0);
    EXPECT_EQ(browser.hwndGetApplication(), nullptr);
    EXPECT_EQ(browser.hwndGetActiveFrameWindow(), nullptr);
    EXPECT_EQ(browser.pGetActiveFrameContainer(), nullptr);
    EXPECT_EQ(browser.OpenYurOvexContainer("a.wrl", "a.wrl", nullptr, 0, 1, 1), nullptr);
    EXPECT_EQ(browser.AddInlineObject("u", "n", nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0), nullptr);
}

TEST_F(BrowserObject, StartsAndStopsTheKitAndKeepsItsSettings)
{
    {
        OvexTazel browser;
        ASSERT_EQ(browser.Init(nullptr, nullptr, nullptr, nullptr, "tazel.ini", nullptr, 0), 1);
        ASSERT_NE(browser.pGetOvexSessionMgr(), nullptr);
        EXPECT_EQ(browser.nSetBrowserType(1), 1);
        EXPECT_EQ(browser.nGetBrowserType(), 1);
        EXPECT_EQ(browser.nSetCommType(4), 4);
        EXPECT_EQ(browser.nGetCommType(), 4);
        ASSERT_NE(browser.lpszGetIniFile(), nullptr);
        EXPECT_NE(std::strstr(browser.lpszGetIniFile(), "tazel.ini"), nullptr);

        // The host command without a URL opens nothing; other messages go to the kit's window procedure.
        EXPECT_EQ(browser.MessageProc(nullptr, WM_COMMAND, CMD_HOST_OPEN_URL_COMMAND, 0), 0);
        EXPECT_EQ(browser.MessageProc(nullptr, WM_COMMAND, 12345, 0), 0);

        // The callback window is kept before any world, and handed to the handler once there is one.
        HWND callback = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4242));
        EXPECT_EQ(OvexTazelGetSession(nullptr, callback), reinterpret_cast<std::uintptr_t>(&browser));
        EXPECT_EQ(browser.hwndGetCallback(), callback);
        OvexSessionMgr* mgr = browser.pGetOvexSessionMgr();
        auto* handler = dynamic_cast<OvexNetscapeCommunicationsHandler*>(mgr->pGetOvexInstantiationMgr()->NewObject(
            CID_MESSAGEHANDLER, HANDLER_NETSCAPE_COMMUNICATIONS, mgr->pGetSessionContainer(), nullptr));
        ASSERT_NE(handler, nullptr);
        handler->SetTitle(HANDLER_NETSCAPE_COMMUNICATIONS);
        browser.hwndSetCallback(nullptr);
        EXPECT_EQ(handler->hwndCallback, nullptr);
        browser.hwndSetCallback(callback);
        EXPECT_EQ(handler->hwndCallback, callback);

        // The caller's path is read, never written back.
        char path[] = "file:///c|/w/a.wrl";
        browser.OpenYurOvexContainer(path, path, nullptr, 0, 1, 1);
        EXPECT_STREQ(path, "file:///c|/w/a.wrl");

        // The diagnostic aid writes the browser object's address in decimal to its file, here in a
        // temporary folder of the test's own.
        TempFolder temporary;
        const char* oldTmp = std::getenv("TMPDIR");
        const std::string keptTmp = oldTmp ? oldTmp : "";
        setenv("TMPDIR", temporary.path.c_str(), 1);
        EXPECT_EQ(BrowserDiagnosticFile(), temporary.path + "/tazel-browser.txt");
        EXPECT_EQ(pTZChangeBackgroundColor(), 0);
        std::ifstream written(BrowserDiagnosticFile());
        std::string address;
        std::getline(written, address);
        EXPECT_EQ(address, std::to_string(reinterpret_cast<std::uintptr_t>(&browser)));
        // A folder that cannot be written to: the answer is EOF.
        setenv("TMPDIR", (temporary.path + "/missing").c_str(), 1);
        EXPECT_EQ(pTZChangeBackgroundColor(), EOF);
        if (oldTmp)
            setenv("TMPDIR", keptTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    EXPECT_EQ(OvexTazel::pGetInstance(), nullptr);
    EXPECT_EQ(OvexTazelGetSession(nullptr, nullptr), 0u);
}

} // namespace
