// An object's attribute paths and edit operations: file and image names in the session's and the parent's
// directories, the recommended icon, URL resolution, title changes, target names, the working directory and
// printing.

#include "kit/started_kit.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/paths.h"
#include "platform/win32/shell.h"
#include "platform/win32/sounds.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A folder that records what a title change asks of it.
class RecordingFolder : public OvexContainer {
public:
    // Records clash questions, writes and fills as strings, so a test can compare the whole
    // sequence a title change triggers; HandleTitleClash answers with clashAnswer.
    RecordingFolder(OvexContainer* parent, OvexSessionMgr* mgr, std::vector<std::string>& log)
        : OvexContainer(CID_CONTAINER, parent, nullptr, mgr), log(log)
    {
    }
    int HandleTitleClash(OvexContainer*, char* title, int operation) override
    {
        // The logged renaming flag shows the preference's value at the moment the clash is asked.
        log.push_back("clash " + std::string(title) + " " + std::to_string(operation) + " renaming " +
                      std::to_string(pGetOvexPreferenceMgr()->cRenaming));
        return clashAnswer;
    }
    int StreamOut(OvexStream*) override
    {
        log.push_back("written");
        return 0;
    }
    int Fill(OvexStream*) override
    {
        log.push_back("filled");
        return 0;
    }
    int clashAnswer = 0;
    // Refers to the fixture's log, which must outlive the folder.
    std::vector<std::string>& log;
};

class ObjectAttributes : public StartedKit {
protected:
    // The parent folder is built under the session container only after StartedKit has set up mgr;
    // a fatal failure there ends setup before mgr is used.
    void SetUp() override
    {
        win32::ClearShellRequests();
        StartedKit::SetUp();
        if (HasFatalFailure())
            return;
        resources = mgr->pGetOvexResourceMgr();
        parent = new RecordingFolder(mgr->pGetSessionContainer(), mgr, log);
    }
    void TearDown() override
    {
        StartedKit::TearDown();
        win32::ClearShellRequests();
    }

    OvexObject* Child(int classId = CID_OBJECT)
    {
        return new OvexObject(classId, parent, nullptr, mgr);
    }

    static std::string File(OvexObject* object)
    {
        // The buffer starts as junk, so a getter that wrote nothing would fail the comparison.
        char text[OBJECT_PATH_SIZE] = "junk";
        return object->GetFile(text, sizeof text);
    }
    static std::string ImageFile(OvexObject* object)
    {
        char text[OBJECT_PATH_SIZE] = "junk";
        return object->GetImageFile(text, sizeof text);
    }
    static std::string Title(OvexObject* object)
    {
        char text[OBJECT_TITLE_SIZE] = {};
        return object->GetTitle(text, sizeof text);
    }

    OvexResourceMgr* resources = nullptr;
    RecordingFolder* parent = nullptr;
    std::vector<std::string> log;
};

TEST_F(ObjectAttributes, FilesLiveInTheClassDirectoryOrTheParentsWorkingDirectory)
{
    // Paths are set both with and without a trailing backslash; the expected results show that the
    // join adds one only where it is missing.
    resources->SetPath(KitPath::System, "C:\\SYS\\");
    resources->SetPath(KitPath::App, "C:\\APP");
    resources->SetPath(KitPath::Data, "C:\\DATA\\");
    // "C:\" plus 130 characters plus "\" makes 134 characters, and the 13-character name brings
    // the join to 147.
    const std::string longDirectory = "C:\\" + std::string(130, 'D') + "\\";
    const struct {
        int classId;
        int paths;
        std::string parentDirectory;
        const char* stored;
        std::string expected;
    } cases[] = {
        {CID_OBJECT, 0x2, "C:\\WORLDS", "D:\\OLD\\A.WRL", "C:\\WORLDS\\A.WRL"},
        {CID_OBJECT, 0x2, "C:\\WORLDS\\", "SUB\\A.WRL", "C:\\WORLDS\\SUB\\A.WRL"},
        {CID_OBJECT, 0x2, "", "A.WRL", "A.WRL"},
        {CID_OBJECT, 0x0, "C:\\WORLDS", "A.WRL", "A.WRL"},
        {CID_OBJECT, 0x2, "C:\\WORLDS", "A.B", "A.B"},
        {CID_OBJECT, 0x1, "", "A.WRL", "C:\\DATA\\A.WRL"},
        {CID_CONTAINER, 0x1, "", "A.FLR", "C:\\SYS\\A.FLR"},
        {CID_FILECONTAINER, 0x1, "", "D:\\X\\A.FLR", "C:\\SYS\\A.FLR"},
        {CID_FILEPROGRAM, 0x1, "", "RUN.EXE", "C:\\APP\\RUN.EXE"},
        {CID_FILEPROGRAM, 0x3, "C:\\WORLDS", "RUN.EXE", "C:\\APP\\RUN.EXE"},
        // A join that does not fit any path buffer gives nothing rather than another file.
        {CID_OBJECT, 0x2, longDirectory, "ALONGNAME.WRL", ""},
    };
    // With 0x2, an absolute name loses its directory and a relative one keeps it: D:\OLD\A.WRL
    // becomes C:\WORLDS\A.WRL, but SUB\A.WRL becomes C:\WORLDS\SUB\A.WRL. With 0x1 the class picks
    // the directory, and a file program's app directory wins even with 0x3.
    for (const auto& c : cases) {
        parent->SetWorkingDirectory(c.parentDirectory.c_str());
        OvexObject* object = Child(c.classId);
        object->nSetUseDefaultPaths(c.paths);
        object->SetFile(c.stored);
        EXPECT_EQ(File(object), c.expected) << c.stored << " " << c.paths;
        char text[OBJECT_PATH_SIZE] = "junk";
        // The clipboard text must equal the resolved file in every case.
        EXPECT_EQ(std::string(object->GetCFTextData(text, sizeof text)), c.expected);
        delete object;
    }
    OvexObject* object = Child();
    // An object with no file gives an empty string, overwriting the junk.
    EXPECT_EQ(File(object), "");
}

TEST_F(ObjectAttributes, ImageFilesLiveInTheDataPathOrTheParentsWorkingDirectory)
{
    resources->SetPath(KitPath::Data, "C:\\DATA\\");
    parent->SetWorkingDirectory("C:\\WORLDS");
    const struct {
        int paths;
        const char* stored;
        const char* expected;
    } cases[] = {
        {0x4, "ICONS\\A.ICO", "C:\\DATA\\A.ICO"}, {0x8, "A.ICO", "C:\\WORLDS\\A.ICO"},
        {0xC, "A.ICO", "C:\\DATA\\A.ICO"},        {0x4, "OVEXFOLDER", "OVEXFOLDER"},
        {0x4, "D:\\ICONS\\A.ICO", "D:\\ICONS\\A.ICO"}, {0x0, "A.ICO", "A.ICO"},
        {0x4, "", ""},
    };
    // 0x4 and 0xC use the data path and drop ICONS\, while 0x8 uses the parent's directory.
    // OVEXFOLDER and a name with a drive are kept as stored.
    for (const auto& c : cases) {
        OvexObject* object = Child();
        object->nSetUseDefaultPaths(c.paths);
        object->SetImageFile(c.stored);
        EXPECT_EQ(ImageFile(object), c.expected) << c.stored << " " << c.paths;
        delete object;
    }
}

TEST_F(ObjectAttributes, TheRecommendedImageFollowsTheParentsIconSize)
{
    const struct {
        int showIcons;
        int windowType;
        int classId;
        int style;
        const char* imageFile;
        const char* expected;
    } cases[] = {
        {1, 5, 265, 0, "", "OVEXMPARENT"},
        {1, 5, 2049, 0, "OWN.ICO", "OVEXMPROGRAM"},
        {1, 5, CID_ATTRIBUTE, 0, "OWN.ICO", "OWN.ICO"},
        {1, 5, CID_OBJECT, 0, "OWN.ICO", "OVEXMDATA"},
        {2, 5, CID_OBJECT, 0, "", "OVEXDATA"},
        {3, 5, CID_OBJECT, OBJECT_STYLE_TEMPLATE, "", "OVEXDATATEMPLATE"},
        {2, 5, CID_OBJECT, 0, "OWN.ICO", "OWN.ICO"},
        {4, 5, CID_OBJECT, 0, "", ""},
        // No icons, or no window: the caller's text stays.
        {0, 5, CID_OBJECT, 0, "OWN.ICO", "caller"},
        {2, 0, CID_OBJECT, 0, "OWN.ICO", "caller"},
    };
    // Show-icons 1 picks OVEXM names even over an object's own file, except for an attribute.
    // Show-icons 2 and 3 use the object's own file if one is set, else OVEXDATA, or the template
    // name for a template. Show-icons 4 gives empty.
    for (const auto& c : cases) {
        parent->nSetShowIcons(c.showIcons);
        parent->nSetWindowType(c.windowType);
        OvexObject* object = Child(c.classId);
        object->nSetStyle(c.style);
        object->SetImageFile(c.imageFile);
        char text[OBJECT_PATH_SIZE] = "caller";
        EXPECT_STREQ(object->GetRecommendedImageFile(text, sizeof text), c.expected) << c.showIcons << " " << c.classId;
        delete object;
    }
    // Without a parent the object shows its own image file (the buffer is always written).
    OvexObject loose(CID_OBJECT, nullptr, nullptr, mgr);
    char text[OBJECT_PATH_SIZE] = "caller";
    EXPECT_STREQ(loose.GetRecommendedImageFile(text, sizeof text), "");
    loose.SetImageFile("OVEXFOLDER");
    EXPECT_STREQ(loose.GetRecommendedImageFile(text, sizeof text), "OVEXFOLDER");
}

TEST_F(ObjectAttributes, AssignedIconsComeFromTheCacheAndGoBackWithTheObject)
{
    // Show-icons 2 lets AssignImage take icons from the cache. Names match regardless of case, so
    // OVEXFOLDER and ovexfolder share one icon with an access count of 2.
    parent->nSetShowIcons(2);
    OvexXImageCache* cache = resources->pGetImageCache();
    OvexObject* first = Child();
    first->SetImageFile("OVEXFOLDER");
    first->AssignImage();
    OvexObject* second = Child();
    second->SetImageFile("ovexfolder");
    second->AssignImage();
    ASSERT_NE(first->hGetImage(), nullptr);
    EXPECT_EQ(second->hGetImage(), first->hGetImage());
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->pGetFirstIcon()->nGetAccessCount(), 2);
    delete first;
    EXPECT_EQ(cache->pGetFirstIcon()->nGetAccessCount(), 1);
    // A new image gives the old one back first.
    second->SetImageFile("OVEXWORLD");
    second->AssignImage();
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->pGetFirstIcon()->szGetName(), "OVEXWORLD");
    EXPECT_EQ(cache->pGetFirstIcon()->pGetNext(), nullptr);
    delete second;
    EXPECT_EQ(cache->pGetFirstIcon(), nullptr);
}

TEST_F(ObjectAttributes, ReferencesResolveAgainstTheirBase)
{
    const std::string tooLong(300, 'x');
    const struct {
        const char* base;
        std::string relative;
        const char* expected;
    } cases[] = {
        {"http://host/worlds/a.wrl", "b.wrl", "http://host/worlds/b.wrl"},
        {"http://host/worlds/a.wrl", "ftp://other/c.wrl", "ftp://other/c.wrl"},
        {"http://host/worlds/a.wrl", "D:\\LOCAL\\C.WRL", "D:\\LOCAL\\C.WRL"},
        {"C:\\W\\B.WRL", "c.wrl", "C:\\W\\c.wrl"},
        // An http base with "file" inside a name is still an http base.
        {"http://host/profiles/a.wrl", "b.wrl", "http://host/profiles/b.wrl"},
        {"HTTP://host/a.wrl", "", "HTTP://host/"},
        {"file://localhost/C|/w/a.wrl", "b.wrl", "file://localhost/C|/w/b.wrl"},
        {"FILE://localhost/C|/w/a.wrl", "b.wrl", "file://localhost/C|/w/b.wrl"},
        {"nobase", "b.wrl", "b.wrl"},
        // No rule applies: the reference itself.
        {"nobase", "", ""},
        {"", "", ""},
        {"http://host/a.wrl", tooLong, ""},
    };
    OvexObject* object = Child();
    for (const auto& c : cases) {
        char out[OBJECT_PATH_SIZE] = "junk";
        object->ResolveURL(c.base, c.relative.c_str(), out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.base << " + " << c.relative;
    }
    char out[8] = "junk";
    // Null base and reference still write an empty string into the output.
    object->ResolveURL(nullptr, nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST_F(ObjectAttributes, TitleChangesAskAboutClashesWriteTheFolderAndResynchronise)
{
    parent->SetFile("C:\\FOLDERS\\A.FLR");
    auto* twin = new RecordingFolder(mgr->pGetSessionContainer(), mgr, log);
    twin->SetFile("C:\\FOLDERS\\a.flr");
    OvexObject* object = Child();
    object->SetTitle("Report");

    // Only the case differs: nothing is asked and nothing written.
    EXPECT_EQ(object->ChangeTitle("REPORT"), 0);
    EXPECT_EQ(object->ChangeTitle("Report"), 0);
    EXPECT_TRUE(log.empty());

    // A clash answer of 3 or 5 cancels.
    for (int answer : {3, 5}) {
        parent->clashAnswer = answer;
        log.clear();
        EXPECT_EQ(object->ChangeTitle("Summary"), 0);
        EXPECT_EQ(log, std::vector<std::string>{"clash Summary 6 renaming 1"});
        EXPECT_EQ(Title(object), "Report");
        EXPECT_EQ(mgr->pGetOvexPreferenceMgr()->cRenaming, 0);
    }

    parent->clashAnswer = 0;
    log.clear();
    object->nSetRequest(0);
    // A successful change logs the clash, then the write, then the fill, and sets the request's
    // low byte to 5.
    EXPECT_EQ(object->ChangeTitle("Summary"), 1);
    EXPECT_EQ(Title(object), "Summary");
    EXPECT_EQ(log, (std::vector<std::string>{"clash Summary 6 renaming 1", "written", "filled"}));
    EXPECT_EQ(object->nGetRequest() & 0xFF, 5);

    // The resource manager's desired title wins over the asked one.
    resources->SetDesiredTitle("Summary:1");
    EXPECT_EQ(object->ChangeTitle("summary "), 1);
    EXPECT_EQ(Title(object), "Summary:1");

    // A folder that never writes to disk is not written.
    resources->SetDesiredTitle("");
    // With never-write set, only the clash is logged: no write and no fill.
    parent->bSetNeverWriteToDisk(1);
    log.clear();
    EXPECT_EQ(object->ChangeTitle("Final"), 1);
    EXPECT_EQ(log, std::vector<std::string>{"clash Final 6 renaming 1"});

    OvexObject loose(CID_OBJECT, nullptr, nullptr, mgr);
    // An object without a parent refuses a title change with 0.
    EXPECT_EQ(loose.ChangeTitle("Anything"), 0);
}

TEST_F(ObjectAttributes, TargetNamesAreUpperCasedAndNeverCut)
{
    OvexObject* object = Child();
    object->SetFile("D:\\SOURCE\\world.wrl");
    char directory[OBJECT_PATH_SIZE] = "c:\\target";
    char target[OBJECT_PATH_SIZE] = "junk";
    // The source's file name is joined to the directory and the result is upper-cased; the
    // directory argument is upper-cased in place too.
    EXPECT_EQ(object->CreateTargetFileFromSource(target, sizeof target, directory), 0);
    EXPECT_STREQ(target, "C:\\TARGET\\WORLD.WRL");
    EXPECT_STREQ(directory, "C:\\TARGET");
    char small[12] = "junk";
    // C:\TARGET\WORLD.WRL needs 20 bytes, more than the 12 available, so the result is empty
    // rather than cut.
    object->CreateTargetFileFromSource(small, sizeof small, directory);
    EXPECT_STREQ(small, "");
}

TEST_F(ObjectAttributes, AWorkingDirectoryThatCannotBeReachedIsReportedWithItsNameAsText)
{
    OvexObject* object = Child();
    // With no working directory set, switching succeeds with 0.
    EXPECT_EQ(object->SwitchToWorkingDirectory(), 0);
    // The box must show the format sequences literally, upper-cased and without the trailing
    // backslash.
    object->SetWorkingDirectory("C:\\NO\\SUCH\\%s%n\\");
    EXPECT_NE(object->SwitchToWorkingDirectory(), 0);
    const auto boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The folder or path C:\\NO\\SUCH\\%S%N cannot be reached.");

    // A folder that exists becomes the current directory, whatever the case of its name.
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    object->SetWorkingDirectory((win32::WindowsPath(folder.path) + "\\").c_str());
    EXPECT_EQ(object->SwitchToWorkingDirectory(), 0);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path));
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());
    // The current directory is restored so later tests are not affected.
    std::filesystem::current_path(before);
}

TEST_F(ObjectAttributes, TheSoundFilePlaysWithTheGivenFlagsAndFlag0x100AsksForSilence)
{
    win32::ClearPlayedSounds();
    OvexObject* object = Child();
    object->SetSoundFile("C:\\SOUNDS\\DING.WAV");
    // The flags given are passed through to the recorded sound.
    object->PlaySoundA(1);
    ASSERT_EQ(win32::PlayedSounds().size(), 1u);
    EXPECT_EQ(win32::PlayedSounds()[0].name, "C:\\SOUNDS\\DING.WAV");
    EXPECT_EQ(win32::PlayedSounds()[0].flags, 1u);
    // Silence is the empty name, which plays nothing.
    object->PlaySoundA(0x101);
    EXPECT_EQ(win32::PlayedSounds().size(), 1u);
    win32::ClearPlayedSounds();
}

TEST_F(ObjectAttributes, PrintingAsksTheShellFromTheWorkingDirectory)
{
    OvexObject* object = Child();
    object->SetFile("C:\\DOCS\\NOTE.TXT");
    object->SetWorkingDirectory("C:\\DOCS");
    // Printing makes one PRINT shell request for the file, run from the object's working
    // directory.
    object->Print();
    const auto& requests = win32::ShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "PRINT");
    EXPECT_EQ(requests[0].file, "C:\\DOCS\\NOTE.TXT");
    EXPECT_EQ(requests[0].directory, "C:\\DOCS");
}

} // namespace
