// The session's small managers: preferences and extension settings from an INI file, fonts, message boxes
// and file errors, the directory finder, event sounds, the foreign-window table and the file wrappers.

#include "kit/core/handlearray.h"
#include "support/file_bytes.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexfilemgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexlibraryinstancemgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexrequestmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

// The fixture wires a session to a resource manager that reads a per-test INI file, and to a
// container manager. It also resets the fake Win32 windows, message boxes, sounds and shell
// requests, so each test sees only its own records.
class Managers : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageBoxes();
        win32::ClearPlayedSounds();
        win32::ClearShellRequests();
        InitializeHandleArray();
        // The INI file sits in a fresh temporary folder, so a test that writes nothing there reads
        // every preference at its default.
        ini = config.path + "/tazel.ini";
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        resources->SetIniFile(ini.c_str());
        session.pSetOvexResourceMgr(resources.get());
        session.pSetOvexContainerMgr(&containerMgr);
    }
    void TearDown() override
    {
        // Managers are detached from the session before the resource manager is destroyed, so the
        // session holds no pointer to a freed object; the handle table goes after that.
        session.pSetOvexPreferenceMgr(nullptr);
        session.pSetOvexContainerMgr(nullptr);
        session.pSetOvexResourceMgr(nullptr);
        resources.reset();
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageBoxes();
    }

    TempFolder config{true};
    std::string ini;
    OvexSessionMgr session;
    std::unique_ptr<OvexResourceMgr> resources;
    // This member is declared after session, so it is built with a session that already exists.
    OvexContainerMgr containerMgr{&session};
};

TEST_F(Managers, PreferencesComeFromTheIniFileWithTheirDefaults)
{
    WriteFile(ini, "[OvexKit]\nDefaultPrinter=Laser 5\nCommandRecallBuffer=42\nConfirmRename=1\nUseSounds=1\n"
                   "DragWithTitle=0\n");
    OvexPreferenceMgr preferences(&session);
    EXPECT_STREQ(preferences.szDefaultPrinter, "Laser 5");
    EXPECT_EQ(preferences.nCommandRecallBuffer, 42);
    EXPECT_EQ(preferences.cConfirmRename, 1);
    EXPECT_EQ(preferences.cUseSounds, 1);
    EXPECT_EQ(preferences.cDragWithTitle, 0);
    // ConfirmClose is not in the file and reads as 0.
    EXPECT_EQ(preferences.cConfirmClose, 0);

    // With the file removed, every value falls back to its default, for example printer "none" and
    // a recall buffer of 20.
    std::remove(ini.c_str());
    OvexPreferenceMgr defaults(&session);
    EXPECT_STREQ(defaults.szDefaultPrinter, "none");
    EXPECT_EQ(defaults.nCommandRecallBuffer, 20);
    EXPECT_EQ(defaults.cDragWithTitle, 1);

    // The printer name is read with room for 143 characters.
    WriteFile(ini, "[OvexKit]\nDefaultPrinter=" + std::string(300, 'p') + "\n");
    OvexPreferenceMgr longName(&session);
    EXPECT_EQ(std::string(longName.szDefaultPrinter), std::string(143, 'p'));
}

TEST_F(Managers, PresetFontsAreMadeOnceAndTheSystemFontSetsTheLayoutMetrics)
{
    OvexFontMgr fonts(&session);
    // Preset 4 takes its face and height from the preset, not from the arguments: the first call
    // passes no face and a height of 0 yet gets Arial at -12. The second call, with other
    // arguments, returns the same handle.
    HFONT arial = fonts.MakeOvexFont(nullptr, 4, 0, 0, 0, 0, 0);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(fonts.MakeOvexFont("Times New Roman", 4, -30, 700, 1, 1, 0), arial);
    LOGFONT made{};
    GetObject(arial, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, -12);
    EXPECT_STREQ(made.lfFaceName, "Arial");
    EXPECT_GT(fonts.nGetLineHeight(4), 2);

    // Preset 0 is made here, and layout metrics 4 and 5 follow from it: 13 average character
    // widths and 2 line heights.
    ASSERT_NE(fonts.MakeOvexFont(nullptr, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(resources->nGetLayoutMetric(4), 13 * fonts.nGetAveCharWidth(0));
    EXPECT_EQ(resources->nGetLayoutMetric(5), 2 * fonts.nGetLineHeight(0));

    // Font indexes come from folder files.
    for (int index : {-1, 50, 127})
        EXPECT_EQ(fonts.MakeOvexFont(nullptr, index, -10, 400, 0, 0, 0), nullptr) << index;
    EXPECT_EQ(fonts.nGetLineHeight(200), 0);
}

TEST_F(Managers, AddedFontsTakeFiveSlots)
{
    OvexFontMgr fonts(&session);
    HFONT first = CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 34, "Arial");
    // The first added font takes slot 45, and adding the same handle again returns that slot
    // rather than a new one.
    EXPECT_EQ(fonts.AddFont(first), 45);
    EXPECT_EQ(fonts.AddFont(first), 45);
    for (int slot = 46; slot < 50; ++slot)
        EXPECT_EQ(fonts.AddFont(CreateFont(-10 - slot, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 34, "Arial")), slot);
    HFONT sixth = CreateFont(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 34, "Arial");
    // Once slots 45 to 49 are filled, a sixth distinct font is refused with 0 and is not cached,
    // so the test deletes it itself.
    EXPECT_EQ(fonts.AddFont(sixth), 0);
    EXPECT_EQ(fonts.AddFont(nullptr), 0);
    EXPECT_EQ(fonts.IsFontInCache(first), 1);
    EXPECT_EQ(fonts.IsFontInCache(sixth), 0);
    DeleteObject(sixth);
}

TEST_F(Managers, ErrorMessagesAreSubstitutedAndBounded)
{
    OvexExceptionMgr exceptions(&session);
    // The expected text shows how each parameter is rendered: the drive loses its trailing
    // backslash, and the third parameter is cut to its file name.
    RegisterStringResource(GetMRIModule(), 3001, "Cannot open %1 on drive %2: %3 (%%)");
    win32::ScriptMessageBoxAnswers({IDIGNORE});
    // The scripted answer is what ShowErrorMsg returns, and the box uses abort/retry/ignore with
    // an error icon.
    EXPECT_EQ(exceptions.ShowErrorMsg(3001, 0, "C:\\x", "d:\\", "C:\\worlds\\castle.wrl", 0), IDIGNORE);
    std::vector<win32::MessageBoxRecord> boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open C:\\x on drive d: castle.wrl (C:\\x)");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_ABORTRETRYIGNORE);
    // Message id 0 returns 0 without a box; the next take finds only the box from the long
    // parameter.
    EXPECT_EQ(exceptions.ShowErrorMsg(0, 0, "x", nullptr, nullptr, 0), 0);

    // A parameter of any length makes a box of bounded size.
    const std::string huge(100000, 'a');
    // A 100000-character parameter must still give text of at most 2048 characters.
    exceptions.ShowErrorMsg(3001, 0, huge.c_str(), nullptr, nullptr, 0);
    boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0].text.size(), 2048u);
    ClearStringResources(GetMRIModule());
}

TEST_F(Managers, HandleErrorShowsTheFileAndReturnsTheAnswer)
{
    // HandleError reads the clash action from this manager, so it is attached here and detached
    // before it goes out of scope.
    OvexPreferenceMgr preferences(&session);
    session.pSetOvexPreferenceMgr(&preferences);
    OvexExceptionMgr exceptions(&session);

    win32::ScriptMessageBoxAnswers({IDRETRY});
    // Error 2 shows the full path by default, with no placeholder left in the text.
    EXPECT_EQ(exceptions.HandleError(2, "castle.wrl", "C:\\worlds\\castle.wrl"), IDRETRY);
    std::vector<win32::MessageBoxRecord> boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("C:\\worlds\\castle.wrl"), std::string::npos);
    EXPECT_EQ(boxes[0].text.find('%'), std::string::npos);

    // A caller that asks for the file itself gets its name.
    exceptions.nSetFileErrorState(FILE_ERROR_STATE_NAME_FILE);
    win32::ScriptMessageBoxAnswers({IDABORT});
    EXPECT_EQ(exceptions.HandleError(2, "castle.wrl", "C:\\worlds\\castle.wrl"), IDABORT);
    boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("castle.wrl"), std::string::npos);
    EXPECT_EQ(boxes[0].text.find("worlds"), std::string::npos);

    // Error -9 returns cancel without a box. Error -5 shows an OK/Cancel box and also returns
    // cancel.
    EXPECT_EQ(exceptions.HandleError(-9, "a", "b"), HANDLE_ERROR_CANCEL);
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());
    EXPECT_EQ(exceptions.HandleError(-5, "a", "b"), HANDLE_ERROR_CANCEL);
    boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OKCANCEL);

    // File clashes follow the preference.
    preferences.cFileClashAction = FILE_CLASH_SKIP;
    // With the clash action set to skip, error 17 returns the skip result.
    EXPECT_EQ(exceptions.HandleError(17, "a", "b"), HANDLE_ERROR_SKIP_CLASH);
    const std::string taken = config.path + "/taken.flr";
    WriteFile(taken, "x");
    // For -10 on a file that exists, the answer is a unique name. The preference is switched to
    // FILE_CLASH_UNIQUE_NAME, and the resource manager holds a desired file that is neither empty
    // nor the taken path.
    EXPECT_EQ(exceptions.HandleError(-10, "taken.flr", taken.c_str()), HANDLE_ERROR_UNIQUE_NAME);
    EXPECT_EQ(preferences.cFileClashAction, FILE_CLASH_UNIQUE_NAME);
    char desired[OBJECT_PATH_SIZE] = {};
    resources->GetDesiredFile(desired, sizeof desired);
    EXPECT_NE(std::string(desired), "");
    EXPECT_NE(std::string(desired), taken);
    session.pSetOvexPreferenceMgr(nullptr);
}

TEST_F(Managers, DrivesThatDoNotAnswerAreReported)
{
    OvexExceptionMgr exceptions(&session);
    EXPECT_EQ(exceptions.IsDriveHappy(2, 0), 0);  // C: is the root
    // Drives out of range return the second argument, 2, without asking.
    for (int drive : {-4, 26, 1000})
        EXPECT_EQ(exceptions.IsDriveHappy(drive, 2), 2) << drive;
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());

    // C: made absent never answers: asked for three times at most, whether the boxes answer OK (as they do with nobody
    // there) or retry, then the answer is cancel; a cancel ends the asking at once.
    struct Case {
        std::vector<int> answers;
        std::size_t asked;
    };
    const Case cases[] = {{{}, 3}, {{IDRETRY, IDRETRY, IDRETRY, IDRETRY, IDRETRY}, 3}, {{IDOK, IDCANCEL}, 2}};
    win32::SetDriveAbsent('C', true);
    for (const Case& c : cases) {
        win32::ScriptMessageBoxAnswers(c.answers);
        // Every case returns 2, whatever the answers; only the number of boxes shown differs.
        EXPECT_EQ(exceptions.IsDriveHappy(2, 2), 2);
        EXPECT_EQ(win32::TakeMessageBoxes().size(), c.asked);
        win32::ResetMessageBoxes();
    }
    // With 0 as the second argument, the absent drive is reported as 2 and no box is shown.
    EXPECT_EQ(exceptions.IsDriveHappy(2, 0), 2);
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());
    // The drive is restored so that later tests see C: present.
    win32::SetDriveAbsent('C', false);
}

TEST_F(Managers, TheFinderListsADirectory)
{
    TempFolder folder;
    for (const char* name : {"castle.wrl", "a long file name.flr", "readme.txt"})
        WriteFile(folder.path + "/" + name, "12345");
    // The constructor's 500 and 300 come back as the second value and the time budget, and no
    // timer is running (id -1).
    OvexWin32Find find(nullptr, 0, 500, 300, &session);
    EXPECT_EQ(find.nGetTimerID(), -1);
    EXPECT_EQ(find.nGetTimeBudget(), 300);
    EXPECT_EQ(find.nGetSecondValue(), 500);

    // nFindFirst returns 0 on a match. The loop reads each entry, skips . and .., and checks that
    // every file is 5 bytes.
    ASSERT_EQ(find.nFindFirst((folder.path + "/*.*").c_str(), 6), 0);
    std::set<std::string> found;
    do {
        char name[OBJECT_PATH_SIZE];
        find.GetFoundName(name, sizeof name);
        if (std::string(name) != "." && std::string(name) != "..") {
            found.insert(name);
            EXPECT_EQ(find.lGetFoundSize(), 5);
        }
    } while (find.nFindNext() == 0);
    EXPECT_EQ(found, (std::set<std::string>{"castle.wrl", "a long file name.flr", "readme.txt"}));
    // After the last entry nFindNext keeps failing, and a pattern that matches nothing makes
    // nFindFirst return 1.
    EXPECT_NE(find.nFindNext(), 0);
    EXPECT_EQ(find.nFindFirst((folder.path + "/*.none").c_str(), 6), 1);
}

TEST_F(Managers, EventSoundsComeFromWinIniAndUnsetOnesStaySilent)
{
    WriteFile(config.path + "/tazel/win.ini", "");
    std::filesystem::create_directories(config.path + "/tazel");
    WriteFile(config.path + "/tazel/win.ini",
              "[sounds]\nOvexkitObjectDrop=drop.wav\nOvexkitOpenApp=c:\\sounds\\open.wav\n");
    // Relative sound names are joined to this data path; absolute ones are kept as written.
    resources->SetPath(KitPath::Data, "C:\\TAZEL\\DATA\\");
    WriteFile(ini, "[OvexKit]\nUseSounds=1\n");
    OvexPreferenceMgr preferences(&session);
    session.pSetOvexPreferenceMgr(&preferences);

    OvexMultiMediaMgr sounds(&session);
    // SetDefaultSounds loads the names from win.ini and plays the open-application sound at once,
    // with flags 1.
    sounds.SetDefaultSounds();
    char file[OBJECT_PATH_SIZE];
    sounds.GetSoundFile(file, sizeof file, SOUND_OBJECT_DROP);
    EXPECT_STREQ(file, "C:\\TAZEL\\DATA\\drop.wav");
    sounds.GetSoundFile(file, sizeof file, SOUND_OPEN_APP);
    EXPECT_STREQ(file, "c:\\sounds\\open.wav");
    ASSERT_EQ(win32::PlayedSounds().size(), 1u);  // the open-application sound, at once
    EXPECT_EQ(win32::PlayedSounds()[0].name, "c:\\sounds\\open.wav");
    EXPECT_EQ(win32::PlayedSounds()[0].flags, 1u);

    win32::ClearPlayedSounds();
    // Only the drop sound is recorded: delete-object has no name in win.ini and stays silent, and
    // the .mid file returns 1 with nothing recorded.
    sounds.PlaySoundFile(SOUND_OBJECT_DROP, 1);
    sounds.PlaySoundFile(SOUND_DELETE_OBJECT, 1);
    EXPECT_EQ(sounds.PlaySoundFile("tune.mid", 1), 1);
    ASSERT_EQ(win32::PlayedSounds().size(), 1u);
    EXPECT_EQ(win32::PlayedSounds()[0].name, "C:\\TAZEL\\DATA\\drop.wav");

    // Sound number 7 has no file, so 0 is returned and the buffer is emptied; SetSoundFile with 0
    // also returns 0.
    EXPECT_EQ(sounds.GetSoundFile(file, sizeof file, 7), 0);
    EXPECT_STREQ(file, "");
    EXPECT_EQ(sounds.SetSoundFile("x.wav", 0), 0);
    session.pSetOvexPreferenceMgr(nullptr);
}

TEST_F(Managers, ExtensionSettingsAndTheRunningHelper)
{
    // A window of HELPER_WINDOW_CLASS exists before LoadResources, so the manager finds it and
    // makes no shell request.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = HELPER_WINDOW_CLASS;
    RegisterClass(&wc);
    HWND helper = CreateWindow(HELPER_WINDOW_CLASS, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(helper, nullptr);
    WriteFile(ini, "[OvexKit]\nBrowserType=5\nCommType=3\nMaxCachedContainers=9\n");
    {
        OvexExtensionMgr extensions(&session);
        // Before LoadResources the types are 2 and 1. Afterwards they come from the INI, and
        // MaxCachedContainers is passed on to the container manager.
        EXPECT_EQ(extensions.nGetBrowserType(), 2);
        EXPECT_EQ(extensions.nGetCommType(), 1);
        extensions.LoadResources();
        EXPECT_EQ(extensions.nGetBrowserType(), 5);
        EXPECT_EQ(extensions.nGetCommType(), 3);
        EXPECT_EQ(containerMgr.nGetMaxCachedContainers(), 9);
        EXPECT_EQ(extensions.hwndGetHelper(), helper);
        EXPECT_TRUE(win32::ShellRequests().empty());
    }
    // Destroying the manager at the end of the block posts WM_CLOSE to the helper window it found.
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, helper, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(Managers, TheHelperProgramStartsOnlyFromTheKitFolderWithoutAShell)
{
    // With no helper window, CommType 3 makes LoadResources start the program through WinExec, by
    // a full path ending in HELPER_PROGRAM_NAME; no helper window is known afterwards.
    WriteFile(ini, "[OvexKit]\nCommType=3\n");
    OvexExtensionMgr extensions(&session);
    extensions.LoadResources();
    ASSERT_EQ(win32::ShellRequests().size(), 1u);
    const win32::ShellRequest& request = win32::ShellRequests()[0];
    EXPECT_EQ(request.operation, "WinExec");
    const std::string& program = request.file;
    EXPECT_GE(program.size(), std::string(HELPER_PROGRAM_NAME).size());
    EXPECT_EQ(program.substr(program.size() - 11), HELPER_PROGRAM_NAME);
    EXPECT_NE(program.find('\\'), std::string::npos);  // a full path, not a name looked up anywhere
    EXPECT_EQ(extensions.hwndGetHelper(), nullptr);
}

TEST(LibraryInstanceMgr, FivePairsFitAndASixthIsNotStored)
{
    // The table keeps five object-window pairs. The sixth call returns its window but does not
    // keep the pair, so looking it up gives 0, as a null window does.
    OvexLibraryInstanceMgr table;
    for (std::uintptr_t i = 1; i <= 5; ++i)
        table.SetObjectWindowPair(i * 100, HandleFromId<HWND>(i));
    EXPECT_EQ(table.SetObjectWindowPair(600, HandleFromId<HWND>(6)), HandleFromId<HWND>(6));
    EXPECT_EQ(table.ObjectFromWindow(HandleFromId<HWND>(3)), 300u);
    EXPECT_EQ(table.ObjectFromWindow(HandleFromId<HWND>(6)), 0u);
    EXPECT_EQ(table.ObjectFromWindow(nullptr), 0u);
}

TEST(FileMgr, KitOpenFlagsBecomeFileLayerFlags)
{
    OvexFileMgr files(nullptr);
    // Each pair is a kit flag word and the file-layer word it must become; the call returns 1 and
    // rewrites the value in place.
    for (auto [in, out] : {std::pair{0x8100u, 0x1000u}, {0x0102u, 0x1002u}, {0x8001u, 0x0001u}, {0x0u, 0x0u}}) {
        unsigned flags = in;
        EXPECT_EQ(files.TransformOvexOFAttributesToWIN32OFAttributes(&flags), 1);
        EXPECT_EQ(flags, out) << std::hex << in;
    }
}

TEST(RequestMgr, TextBlocksAreBoundedAndTerminated)
{
    OvexRequestMgr requests(nullptr);
    // Empty text gives no block. A 1000-character text is cut to REQUEST_TEXT_BLOCK_SIZE - 1
    // characters plus a terminator, in a block of exactly that size.
    EXPECT_EQ(requests.hGetTextBlock(""), nullptr);
    const std::string longText(1000, 'u');
    HGLOBAL block = requests.hGetTextBlock(longText.c_str());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), REQUEST_TEXT_BLOCK_SIZE);
    const auto* text = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::string(text), std::string(REQUEST_TEXT_BLOCK_SIZE - 1, 'u'));
    GlobalUnlock(block);
    // The caller owns the returned block and frees it.
    GlobalFree(block);
}

} // namespace
