// The resource manager: the object timer pool on a manual clock, unique names and titles, numbers with
// commas, folder-file names and "file:" URLs.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// WM_TIMER counts are keyed by window and timer id. The map is a function-local static so the
// plain window procedure can reach it, and SetUp clears it before each test.
std::map<std::pair<HWND, WPARAM>, int>& Ticks()
{
    static std::map<std::pair<HWND, WPARAM>, int> ticks;
    return ticks;
}

// This is the procedure of the "Ticking" class. It counts each timer message and passes every
// message on to DefWindowProc.
LRESULT TickingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER)
        ++Ticks()[{hwnd, wParam}];
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ResourceMgr : public ::testing::Test {
protected:
    // The handle array is built and the manual clock installed before the resource manager exists,
    // so timers made in a test advance only through StepClock. The clock that was in place is kept
    // for TearDown.
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        Ticks().clear();
        InitializeHandleArray();
        clock = std::make_shared<win32::ManualClock>();
        previousClock = win32::SetClock(clock);
        WNDCLASS wc{};
        wc.lpfnWndProc = TickingProc;
        wc.lpszClassName = "Ticking";
        RegisterClass(&wc);
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        session.pSetOvexResourceMgr(resources.get());
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse. The manager goes first, while the manual clock and the
        // handle array it may use still exist, then the previous clock is put back.
        resources.reset();
        win32::SetClock(previousClock);
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    HWND NewWindow()
    {
        return CreateWindowEx(0, "Ticking", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }

    TempFolder config{true};
    std::shared_ptr<win32::ManualClock> clock;
    std::shared_ptr<win32::Clock> previousClock;
    OvexSessionMgr session;
    std::unique_ptr<OvexResourceMgr> resources;
};

TEST_F(ResourceMgr, TimerIdsAreSlotsAndSameRequestsShareOneTimer)
{
    HWND a = NewWindow();
    HWND b = NewWindow();
    // Timer ids are slot numbers. A request for the same window and period as a live timer returns
    // that timer's id and adds a user. So a's second 20 ms request gets 0 again, slot 0 ends with
    // two users, and a 1000 ms request takes a new slot.
    EXPECT_EQ(resources->CreateObjectTimer(a, 20), 0);
    EXPECT_EQ(resources->CreateObjectTimer(b, 20), 1);
    EXPECT_EQ(resources->CreateObjectTimer(a, 20), 0);
    EXPECT_EQ(resources->CreateObjectTimer(a, 1000), 2);
    EXPECT_EQ(resources->nGetTimerUseCount(0), 2);

    // With a 20 ms period, 100 ms of manual time gives 100 / 20 = 5 ticks each: a on timer 0 and b
    // on timer 1.
    win32::StepClock(100);
    EXPECT_EQ(Ticks()[std::make_pair(a, WPARAM{0})], 5);
    EXPECT_EQ(Ticks()[std::make_pair(b, WPARAM{1})], 5);

    // The shared timer runs on until its last user lets it go.
    resources->KillObjectTimer(0);
    // One of slot 0's two users has let go, so it still fires and a reaches 10. After the second
    // release its count stays at 10 and the slot reports no window.
    win32::StepClock(100);
    EXPECT_EQ(Ticks()[std::make_pair(a, WPARAM{0})], 10);
    resources->KillObjectTimer(0);
    win32::StepClock(100);
    EXPECT_EQ(Ticks()[std::make_pair(a, WPARAM{0})], 10);
    EXPECT_EQ(resources->hwndGetTimerWindow(0), nullptr);
    // An unknown id changes nothing.
    resources->KillObjectTimer(0);
    resources->KillObjectTimer(99);
    EXPECT_EQ(resources->nGetTimerUseCount(1), 1);
}

TEST_F(ResourceMgr, TimerPoolHandsOutAnyFreeSlotUntilFull)
{
    HWND w = NewWindow();
    // Each request uses a different period (100, 101, ...), so none shares a timer and slot i is
    // taken by the i-th request.
    for (int i = 0; i < OBJECT_TIMER_SLOTS; ++i)
        ASSERT_EQ(resources->CreateObjectTimer(w, 100 + static_cast<unsigned>(i)), i);
    EXPECT_EQ(resources->CreateObjectTimer(w, 5), -1);
    // Slot 29 is still taken, but slot 3 is free again and is handed out.
    resources->KillObjectTimer(3);
    EXPECT_EQ(resources->CreateObjectTimer(w, 5), 3);

    // A new period moves the timer; an unknown id gives -1.
    resources->KillObjectTimer(7);
    // Slot 3 now holds the 5 ms timer made above, and a new period keeps its id. Slot 7 was just
    // released and no longer names a timer.
    EXPECT_EQ(resources->ChangeObjectTimerDuration(3, 50), 3);
    EXPECT_EQ(resources->ChangeObjectTimerDuration(7, 50), -1);
    // A timer of a window that is gone is still let go.
    DestroyWindow(w);
    resources->KillObjectTimer(29);
    EXPECT_EQ(resources->hwndGetTimerWindow(29), nullptr);
}

TEST_F(ResourceMgr, TitlesByIdComeFromTheResourceManagersModule)
{
    // Building a resource manager with a module makes that module the one GetMRIModule reports.
    // SetTitle with a numeric id then loads the string from it, so id 4242 is registered there
    // first.
    const HINSTANCE module = HandleFromId<HINSTANCE>(0x7A11);
    RegisterStringResource(module, 4242, "from the module");
    OvexResourceMgr own(module, &session);
    EXPECT_EQ(GetMRIModule(), module);
    OvexObject object(CID_OBJECT, nullptr, nullptr, &session);
    object.SetTitle(4242);
    char title[OBJECT_TITLE_SIZE];
    EXPECT_STREQ(object.GetTitle(title, sizeof title), "from the module");
    // Both are reset by hand because the fixture's TearDown clears neither the registered strings
    // nor the module setting.
    ClearStringResources(module);
    SetMRIModule(nullptr);
}

TEST_F(ResourceMgr, FileUrlsAndLocalFiles)
{
    struct Case {
        const char* url;
        const char* file;
    };
    // The "c|" form keeps its lower-case drive letter, while a path with no drive gets "C:". A
    // "localhost" host is dropped and four slashes give a UNC name. Any other scheme, or an empty
    // URL, gives an empty result.
    const Case toFile[] = {
        {"file:///c|/worlds/a.wrl", "c:\\worlds\\a.wrl"},
        {"FILE://localhost/c|/worlds/a.wrl", "c:\\worlds\\a.wrl"},
        {"file:///worlds/a.wrl", "C:\\worlds\\a.wrl"},
        {"file:////server/share/a.wrl", "\\\\server\\share\\a.wrl"},
        {"file://", "C:\\"},
        {"file:///c", "C:\\c"},
        {"http://host/a.wrl", ""},
        {"", ""},
        // A URL's escapes are decoded; its fragment is no part of a file that is on disk, and a name that names
        // nothing on disk is kept whole. Another machine's file is none here.
        {"file:///c|/my%20worlds/t%C3%ABx%23%251.wrl", "c:\\my worlds\\t\xC3\xABx#%1.wrl"},
        {"file:///tmp/100%.wrl#Far", "C:\\tmp\\100%.wrl#Far"},
        {"file:///tmp#Far", "C:\\tmp"},
        {"file://server/share/a.wrl", ""},
    };
    char out[RESOURCE_PATH_SIZE];
    for (const Case& c : toFile) {
        resources->ConvertURLtoLocalFile(c.url, out, sizeof out);
        EXPECT_STREQ(out, c.file) << c.url;
    }
    const Case toUrl[] = {
        {"file://localhost/c|/worlds/a.wrl", "c:\\worlds\\a.wrl"},
        {"file:////server/share/a.wrl", "\\\\server\\share\\a.wrl"},
        {"worlds\\a.wrl", "worlds\\a.wrl"},
        {"c:", "c:"},
    };
    for (const Case& c : toUrl) {
        resources->ConvertLocalFiletoURL(c.file, out, sizeof out);
        EXPECT_STREQ(out, c.url) << c.file;
    }

    // A result that does not fit leaves an empty text; the input is never touched.
    const std::string input = "c:\\worlds\\a.wrl";
    char small[12];
    resources->ConvertLocalFiletoURL(input.c_str(), small, sizeof small);
    EXPECT_STREQ(small, "");
    resources->ConvertURLtoLocalFile("file:///c|/a/very/long/path.wrl", small, sizeof small);
    EXPECT_STREQ(small, "");
    // A null URL is handled like an empty one: the output is still set to an empty string.
    resources->ConvertURLtoLocalFile(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST_F(ResourceMgr, UniqueNamesSkipExistingFilesAndLeaveTheStemAlone)
{
    TempFolder folder;
    const std::string dir = win32::WindowsPath(folder.path);
    // The space in the stem becomes an underscore in the made name. The later check shows the
    // caller's stem array is not rewritten.
    char stem[] = "my world";
    char out[RESOURCE_PATH_SIZE] = {};
    ASSERT_TRUE(resources->MakeUniqueName(dir.c_str(), stem, ".flr", out, sizeof out));
    EXPECT_EQ(std::string(out), dir + "\\my_world.flr");
    EXPECT_STREQ(stem, "my world");

    std::ofstream(folder.path + "/my_world.flr") << "x";
    // Once my_world.flr exists, the next name replaces the stem's last letter with a digit:
    // "my_world" becomes "my_worl1" and keeps eight characters. The folder's trailing backslash is
    // not doubled.
    ASSERT_TRUE(resources->MakeUniqueName((dir + "\\").c_str(), stem, ".flr", out, sizeof out));
    EXPECT_EQ(std::string(out), dir + "\\my_worl1.flr");

    // A name that does not fit the caller's buffer is refused and the buffer left as it was.
    char small[8] = "keep";
    EXPECT_FALSE(resources->MakeUniqueName(dir.c_str(), stem, ".flr", small, sizeof small));
    EXPECT_STREQ(small, "keep");
}

TEST_F(ResourceMgr, UniqueTitlesCountPastTheChildrensTitles)
{
    OvexContainer container(CID_CONTAINER, nullptr, nullptr, &session);
    // The children hold "New Object", a lower-case "new object:1" and "World.wrl". The cases below
    // show that titles match without regard to case and that the count goes past the highest ":n"
    // taken.
    for (const char* title : {"New Object", "new object:1", "World.wrl"})
        (new OvexObject(CID_OBJECT, &container, nullptr, &session))->SetTitle(title);
    struct Case {
        const char* asked;
        const char* given;
    };
    const Case cases[] = {
        {"New Object", "New Object:2"}, {"World.wrl", "World:1.wrl"}, {"World:7", "World:7"}, {"Fresh", "Fresh"},
        {"New Object:5", "New Object:5"},
    };
    char out[OBJECT_TITLE_SIZE];
    for (const Case& c : cases) {
        ASSERT_TRUE(resources->MakeUniqueTitle(&container, c.asked, out, sizeof out)) << c.asked;
        EXPECT_STREQ(out, c.given) << c.asked;
    }
    (new OvexObject(CID_OBJECT, &container, nullptr, &session))->SetTitle("World:7");
    ASSERT_TRUE(resources->MakeUniqueTitle(&container, "World:7", out, sizeof out));
    EXPECT_STREQ(out, "World:1");
}

TEST_F(ResourceMgr, NumbersWithCommas)
{
    struct Case {
        long n;
        const char* text;
    };
    // Digits are grouped in threes from the right, with commas between groups, and a minus sign
    // stays in front of the first group.
    const Case cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                          {123456, "123,456"}, {1234567, "1,234,567"}, {1234567890, "1234,567,890"},
                          {-1234, "-1,234"}};
    char out[32];
    for (const Case& c : cases) {
        resources->MakeNumericStringWithCommas(c.n, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.n;
    }
    char small[4];
    // "1,234,567" does not fit in 4 bytes, so the output keeps the first three characters plus the
    // terminator: "1,2".
    resources->MakeNumericStringWithCommas(1234567, small, sizeof small);
    EXPECT_STREQ(small, "1,2");
}

TEST_F(ResourceMgr, FolderFilesOpenUpperCasedAndFallBackToTheirCompressedTwin)
{
    TempFolder folder;
    // Only the upper-cased compressed twin exists. Opening "plugin.flr" reaches it, as the size of
    // 10, the length of "compressed", shows, and the caller's name string is left unchanged.
    std::ofstream(folder.path + "/PLUGIN.FL_") << "compressed";
    const std::string dir = win32::WindowsPath(folder.path);
    const std::string name = dir + "\\plugin.flr";
    OvexStream* stream = resources->OpenFolderFile(name.c_str(), 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->lGetStreamSize(), 10);
    EXPECT_EQ(name, dir + "\\plugin.flr");
    EXPECT_EQ(resources->CloseFolderFile(stream), nullptr);

    // A missing file with no twin, and a null name, both give null.
    EXPECT_EQ(resources->OpenFolderFile((dir + "\\world.wrl").c_str(), 0, 0), nullptr);
    EXPECT_EQ(resources->OpenFolderFile(nullptr, 0, 0), nullptr);
}

TEST_F(ResourceMgr, BrushSlotsAndDesiredNames)
{
    // Slots 0 to 15 hold brushes from the start and slot 16 onward is empty, as is any index past
    // the table.
    EXPECT_NE(resources->hbrGetBrush(0), nullptr);
    EXPECT_NE(resources->hbrGetBrush(15), nullptr);
    EXPECT_EQ(resources->hbrGetBrush(16), nullptr);
    EXPECT_EQ(resources->hbrGetBrush(50), nullptr);
    // CreateABrush fills the free slots from 16 upward in order. After the last slot the next call
    // gives 0, and deleting slot 20 lets the next brush take 20 again.
    for (int i = 16; i < RESOURCE_BRUSH_SLOTS; ++i)
        ASSERT_EQ(resources->CreateABrush(RGB(1, 2, 3)), i);
    EXPECT_EQ(resources->CreateABrush(RGB(1, 2, 3)), 0);
    resources->DeleteABrush(20);
    EXPECT_EQ(resources->CreateABrush(RGB(4, 5, 6)), 20);
    resources->DeleteABrush(-1);

    char out[RESOURCE_PATH_SIZE];
    resources->GetDesiredTitle(out, sizeof out);
    EXPECT_STREQ(out, "");
    // Only the last desired title is kept: "World" replaces "Hello". An empty desired file reads
    // back as empty.
    resources->SetDesiredTitle("Hello");
    resources->SetDesiredTitle("World");
    resources->GetDesiredTitle(out, sizeof out);
    EXPECT_STREQ(out, "World");
    resources->SetDesiredFile("");
    resources->GetDesiredFile(out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST_F(ResourceMgr, InternationalSettingsComeFromWinIni)
{
    EXPECT_STREQ(resources->szGetShortDate(), "M/d/yy");
    // HandleWinINIChange("intl") rereads the [intl] section, so the two values written just above
    // become the short date and the date separator.
    WriteProfileString("intl", "sShortDate", "dd.MM.yyyy");
    WriteProfileString("intl", "sDate", ".");
    resources->HandleWinINIChange("intl");
    EXPECT_STREQ(resources->szGetShortDate(), "dd.MM.yyy");
    EXPECT_EQ(resources->cGetDateSeparator(), '.');
    // A colour change remakes the system-colour brushes.
    resources->HandleWinINIChange(nullptr);
    EXPECT_NE(resources->hbrGetSysBrush(KitSysBrush::Highlight), nullptr);
}

} // namespace
