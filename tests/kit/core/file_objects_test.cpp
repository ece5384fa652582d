// File and folder objects: renaming the folder file after a title change, new folders from templates, the
// drive, valid targets, dropped sounds, opening in the host or in the kit, and expanding in tree views.
#include "kit/file_drag_session.h"

#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"

namespace {

using namespace file_drag;
using folder_bytes::ContainerRecord;
using folder_bytes::File;
using folder_bytes::ObjectRecord;

// Adds to the drag session two helpers that make folder entries backed by real files in the test
// folder; the tests below mix them with the base session's factory, drag manager and object
// manager.
class FileObjects : public FileDragSession {
protected:
    // Writes the bytes under the name first, then has the factory make a file container under the
    // parent and points it at that file, so the entry always has a file on disk behind it.
    OvexFileContainer* Folder(OvexContainer* parent, const std::string& name, const std::string& bytes)
    {
        WriteFile(Native(name), bytes);
        // NewObject returns a plain object pointer, so the cast shows that the folder id really
        // gave a file container.
        auto* folder = dynamic_cast<OvexFileContainer*>(factory->NewObject(CID_FILECONTAINER, "", parent, nullptr));
        EXPECT_NE(folder, nullptr);
        folder->SetFile(Path(name).c_str());
        return folder;
    }
    // A folder file of the given object titles.
    std::string FolderFile(const std::string& name, const std::vector<std::string>& titles)
    {
        File file;
        file.Header(6, ContainerRecord(6, static_cast<int>(titles.size())), name);
        for (const std::string& title : titles)
            file.Object(6, ObjectRecord(CID_OBJECT), title);
        return Save(name, file);
    }
};

TEST_F(FileObjects, TheFactoryMakesFolderEntriesForTheirThreeIdsAndPlainObjectsForFiles)
{
    OvexContainer* parent = NewContainer();
    // Each of the three folder ids must give a file container.
    for (int id : {259, 260, 261})
        EXPECT_NE(dynamic_cast<OvexFileContainer*>(factory->NewObject(id, "", parent, nullptr)), nullptr) << id;
    // These ids must not come back as file objects from the factory.
    for (int id : {256, 257, 258, 264, 266})
        EXPECT_EQ(dynamic_cast<OvexFile*>(factory->NewObject(id, "", parent, nullptr)), nullptr) << id;
}

TEST_F(FileObjects, ARenameAfterATitleChangeUsesOnlyFileNameCharactersAndNeverLosesTheFile)
{
    struct Case {
        const char* title;
        const char* expected;  // the new name, or "" when the file keeps its name
    };
    // The cases show how a title becomes a name: path and wildcard characters are dropped, eight
    // characters are kept, and the extension is .FLR unless the title has its own. That extension
    // is cut to three characters, as in "Report.text" to "Report.tex", and only the first dot is
    // kept, as in "x.y.z" to "x.yz".
    const Case cases[] = {
        {"NewFolder", ""},           // its first eight characters are the file name already
        {"Holiday", "Holiday.FLR"},
        {"a/b\\c:d*e", "abcde.FLR"},
        {"///", ""},                 // nothing usable
        {"Report.text", "Report.tex"},
        {"x.y.z", "x.yz"},
    };
    OvexContainer* parent = NewContainer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh entry each round over a freshly written NEWFOLDE.FLR, so each case starts from
        // the same file.
        OvexFileContainer* entry = Folder(parent, "NEWFOLDE.FLR", "folder bytes");
        entry->SetTitle(c.title);
        // ChangeFile reports 0 whether or not it renamed, so the result is judged only from the
        // name and the folder listing.
        EXPECT_EQ(entry->ChangeFile(nullptr), 0);
        const std::string now(file_objects::NameAndExtension(file_objects::FileOf(entry)));
        if (c.expected[0] == '\0') {
            EXPECT_EQ(now, "NEWFOLDE.FLR");
            EXPECT_EQ(Names(folder.path).count("NEWFOLDE.FLR"), 1u);
        } else {
            // Compared without regard to case, because only the letters of the name are fixed by
            // the case table.
            EXPECT_TRUE(kittext::EqualsNoCase(now, c.expected)) << now;
            // The contents must move with the name and the old name must be gone, so the file is
            // renamed, never copied and lost.
            EXPECT_EQ(ReadFile(win32::NativePath(file_objects::FileOf(entry))), "folder bytes");
            EXPECT_EQ(Names(folder.path).count("NEWFOLDE.FLR"), 0u);
            // Removing the renamed file keeps the folder listing to NEWFOLDE.FLR for the next
            // case.
            std::filesystem::remove(win32::NativePath(file_objects::FileOf(entry)));
        }
        delete entry;
    }
}

TEST_F(FileObjects, ANewFolderFromATemplateIsAWholeNumberedCopyOrNothing)
{
    OvexContainer* target = NewContainer();
    target->SetFile(Path("TARGET.FLR").c_str());
    // Both the title "Folder" in the target and FOLDER.FLR on disk are taken beforehand, so the
    // new folder must get number 1 in both its title and its file name.
    auto* existing = new OvexObject(CID_OBJECT, target, nullptr, mgr);
    existing->SetTitle("Folder");
    WriteFile(Native("FOLDER.FLR"), "taken");
    OvexFileContainer* templateFolder = Folder(NewContainer(), "TEMPLATE.FLR", "template bytes");
    templateFolder->SetStyleFlagOn(OBJECT_STYLE_TEMPLATE);

    OvexObject* made = templateFolder->CreateFromTemplate(target, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pGetParentContainer(), target);
    EXPECT_EQ(TitleOf(made), "Folder:1");
    EXPECT_TRUE(kittext::EqualsNoCase(file_objects::NameAndExtension(file_objects::FileOf(made)), "FOLDER1.FLR"));
    EXPECT_EQ(ReadFile(Native("FOLDER1.FLR")), "template bytes");
    // The copy is an ordinary folder, without the template style.
    EXPECT_EQ(made->nGetStyle() & OBJECT_STYLE_TEMPLATE, 0);

    // With the template's file gone the copy must fail completely: no new file in the folder and
    // no new child in the target.
    std::filesystem::remove(Native("TEMPLATE.FLR"));
    const std::set<std::string> before = Names(folder.path);
    const int children = CountChildren(target);
    EXPECT_EQ(templateFolder->CreateFromTemplate(target, nullptr), nullptr);
    EXPECT_EQ(Names(folder.path), before);
    EXPECT_EQ(CountChildren(target), children);
}

TEST_F(FileObjects, TheDriveAndTheValidTargets)
{
    OvexContainer* parent = NewContainer();
    auto* file = new OvexFile(CID_FILE, parent, nullptr, mgr);
    // The drive is counted from A as 0 without regard to case, so "C:" gives 2 and "a:" gives 0. A
    // path with no drive letter, whether empty or a network path, gives -1.
    const std::pair<const char*, int> drives[] = {{"C:\\DATA\\A.TXT", 2}, {"a:\\", 0}, {"", -1}, {"\\\\server\\x", -1}};
    for (const auto& [path, drive] : drives) {
        file->SetFile(path);
        EXPECT_EQ(file->GetDrive(), drive) << path;
    }
    // A directory is no target for a move into itself, and nothing goes into a dragged directory.
    OvexContainer* target = NewContainer();
    // The target's folder file lies inside the directory C:\DATA\SUB, so moving that directory
    // into it is refused while copying is allowed.
    target->SetFile("C:\\DATA\\SUB\\LIST.FLR");
    file->SetFile("C:\\DATA\\SUB");
    EXPECT_EQ(file->AmIAValidTarget(target, DRAG_OPERATION_MOVE), 0);
    EXPECT_EQ(file->AmIAValidTarget(target, DRAG_OPERATION_COPY), 1);
    // A marked directory in the target counts as dragged, so a file under C:\DATA cannot be
    // dropped there.
    auto* dragged = new OvexObject(CID_FILEDIRECTORY, target, nullptr, mgr);
    dragged->SetFile("C:\\DATA");
    dragged->SetStateFlagOn(OBJECT_STATE_MARKED);
    file->SetFile("C:\\DATA\\SUB\\DEEP");
    EXPECT_EQ(file->AmIAValidTarget(target, DRAG_OPERATION_COPY), 0);
    // C:\DATABASE begins with the same letters as C:\DATA but does not lie under it, so the test
    // is by whole path parts, not by a plain string prefix.
    file->SetFile("C:\\DATABASE");
    EXPECT_EQ(file->AmIAValidTarget(target, DRAG_OPERATION_COPY), 1);
}

TEST_F(FileObjects, ADroppedSoundFileBecomesTheSoundOfThePlainObjectUnderIt)
{
    OvexContainer* target = NewContainer();
    auto* plain = new OvexObject(CID_OBJECT, target, nullptr, mgr);
    auto* inner = new OvexContainer(CID_CONTAINER, target, nullptr, mgr);
    OvexContainer* holder = NewContainer();
    auto* sound = new OvexFile(CID_FILE, holder, nullptr, mgr);
    sound->SetFile("C:\\SOUNDS\\DING.WAV");
    drag->pSetTargetContainer(target);
    // The drop goes to the drag manager's current target, not to the target container.
    drag->pSetCurrentTarget(inner);
    EXPECT_EQ(sound->DropThisObject(nullptr, 0, nullptr), 0);  // containers take no sounds
    drag->pSetCurrentTarget(plain);
    EXPECT_EQ(sound->DropThisObject(nullptr, 0, nullptr), 1);
    char file[OBJECT_PATH_SIZE] = {};
    EXPECT_STREQ(plain->GetSoundFile(file, sizeof file), "C:\\SOUNDS\\DING.WAV");
    // A file that is not a .WAV is not taken as a sound.
    sound->SetFile("C:\\DATA\\NOTE.TXT");
    EXPECT_EQ(sound->DropThisObject(nullptr, 0, nullptr), 0);
    // Clears the shared drag state so it does not carry into other tests.
    drag->DragReset();
}

// Keeps the text the fake host was handed with CMD_HOSTOPENURL, so the test can read it after
// Open.
std::string gHostOpened;

// Window procedure of the fake host: it keeps the command's lParam as a string and passes every
// other message to the default procedure.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == CMD_HOSTOPENURL) {
        gHostOpened = reinterpret_cast<const char*>(lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(FileObjects, InsideAHostOpeningAFolderHandsItsFileToTheHostWindow)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "HostFrame";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, "HostFrame", "host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // Makes the fake window the application the kit belongs to, which is what makes the opening go
    // to the host. It is reset at the end of the test.
    mgr->pGetOvexResourceMgr()->hwndSetApplication(host);
    OvexContainer* parent = NewContainer();
    parent->bSetReplaceOnOpening(1);
    const std::string path = FolderFile("PAGE.FLR", {"one"});
    // Rewrites the bytes FolderFile just saved, so the file stays the same while the entry is
    // made.
    OvexFileContainer* folder = Folder(parent, "PAGE.FLR", ReadFile(Native("PAGE.FLR")));
    const int containers = mgr->pGetOvexContainerMgr()->nGetContainerCount();
    gHostOpened.clear();
    folder->Open(OPEN_METHOD_ORDINARY, 0, 0, 0, nullptr);
    // The path must have reached the host by the time Open returns. The folder is still marked
    // open, yet the kit makes no container of its own.
    EXPECT_TRUE(kittext::EqualsNoCase(gHostOpened, path));
    EXPECT_NE(folder->nGetState() & OBJECT_STATE_OPEN, 0);
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->nGetContainerCount(), containers);
    mgr->pGetOvexResourceMgr()->hwndSetApplication(nullptr);
    DestroyWindow(host);
}

TEST_F(FileObjects, OpeningAFolderTwiceBringsNothingNewAndASoundOpensNothing)
{
    UseTestFolderAsSystemPath();
    OvexContainer* parent = NewContainer();
    FolderFile("TWICE.FLR", {"one", "two"});
    OvexFileContainer* folder = Folder(parent, "TWICE.FLR", ReadFile(Native("TWICE.FLR")));
    OvexContainer* first = folder->OpenInContainer(OPEN_METHOD_OVERLAPPED, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(folder_session::Titles(first), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(first->pGetObjectOpenedFrom(), folder);
    EXPECT_EQ(folder->pGetContainerOpenedTo(), first);
    ASSERT_NE(first->hwndGetObject(), nullptr);
    // While the first container is open, a second opening gives nothing new.
    EXPECT_EQ(folder->OpenInContainer(OPEN_METHOD_OVERLAPPED, 0, 0, 0, nullptr, nullptr), nullptr);
    // Deleting the opened container must clear the folder's link to it.
    delete first;
    EXPECT_EQ(folder->pGetContainerOpenedTo(), nullptr);

    auto* sound = new OvexFile(CID_FILE, parent, nullptr, mgr);
    sound->SetFile(Path("ding.wav").c_str());
    const int containers = mgr->pGetOvexContainerMgr()->nGetContainerCount();
    // A sound file opens no container, and the container count shows that none was made and then
    // dropped.
    EXPECT_EQ(sound->OpenInContainer(OPEN_METHOD_OVERLAPPED, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->nGetContainerCount(), containers);
}

TEST_F(FileObjects, ReplacingTheParentDeletesItOnlyAfterTheOpeningMessageHasReturned)
{
    OvexContainer* frame = NewContainer();
    auto* parent = new OvexContainer(CID_CONTAINER, frame, nullptr, mgr);
    parent->bSetReplaceOnOpening(1);
    FolderFile("NEXT.FLR", {"a"});
    OvexFileContainer* folder = Folder(parent, "NEXT.FLR", ReadFile(Native("NEXT.FLR")));
    OvexContainer* opened = folder->OpenInContainer(OPEN_METHOD_ORDINARY, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(opened, nullptr);
    // The opened folder takes the parent's place in the frame.
    EXPECT_EQ(opened->pGetParentContainer(), frame);
    EXPECT_TRUE(OvexObjectRegistry::IsLive(parent));  // the message that opened it is still being handled
    EXPECT_NE(parent->nGetState() & OBJECT_STATE_BUSY, 0);
    // The parent is deleted through the message queue once the opening message has returned, so
    // the test waits and pumps messages before checking.
    Sleep(50);
    win32::PumpWaitingMessages();
    EXPECT_FALSE(OvexObjectRegistry::IsLive(parent));
    EXPECT_TRUE(OvexObjectRegistry::IsLive(opened));
}

TEST_F(FileObjects, ExpandingAndCollapsingAFolderInATreeLeavesTheTreeAsItWas)
{
    UseTestFolderAsSystemPath();
    OvexContainer* tree = NewContainer();
    tree->nSetViewType(VIEW_TYPE_TREE);
    FolderFile("INNER.FLR", {"first", "second"});
    OvexFileContainer* entry = Folder(tree, "INNER.FLR", ReadFile(Native("INNER.FLR")));
    entry->SetTitle("inner");
    auto* after = new OvexObject(CID_OBJECT, tree, entry, mgr);
    after->SetTitle("after");
    EXPECT_EQ(entry->IsExpandable(), 1);
    // Counted before expanding, so the collapse can be shown to free every row the expansion made.
    const int live = OvexObjectRegistry::nGetLiveCount();
    const std::vector<std::string> before = folder_session::Titles(tree);

    entry->ExpandCollapse(0);
    EXPECT_NE(entry->nGetState() & OBJECT_STATE_EXPANDED, 0);
    EXPECT_EQ(folder_session::Titles(tree), (std::vector<std::string>{"inner", "first", "second", "after"}));
    // The rows of an expansion sit one tree level below the entry.
    EXPECT_EQ(entry->pGetNextSibling()->nGetTreeLevel(), 1);
    entry->ExpandCollapse(0);
    EXPECT_EQ(entry->nGetState() & OBJECT_STATE_EXPANDED, 0);
    EXPECT_EQ(folder_session::Titles(tree), before);
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), live);

    // An expanded entry that goes takes its expansion with it, except while its parent is torn down
    // (the parent deletes every child itself then).
    entry->ExpandCollapse(0);
    delete entry;
    EXPECT_EQ(folder_session::Titles(tree), (std::vector<std::string>{"after"}));
    // Only the entry itself is missing from the count; the rows it had added are gone as well.
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), live - 1);

    OvexFileContainer* again = Folder(tree, "INNER.FLR", ReadFile(Native("INNER.FLR")));
    again->ExpandCollapse(0);
    // With the teardown flag set, deleting the expanded entry leaves its two rows and "after" to
    // the tree, which deletes them itself.
    tree->SetStateFlagOn(OBJECT_STATE_SESSION_TEARDOWN);
    delete again;
    EXPECT_EQ(CountChildren(tree), 3);
    tree->SetStateFlagOff(OBJECT_STATE_SESSION_TEARDOWN);
}

} // namespace

namespace {

TEST_F(FileObjects, ErasingTheLastEntriesOfAnExpandedFolderCollapsesItsEntryForGood)
{
    UseTestFolderAsSystemPath();
    OvexContainer* tree = NewContainer();
    tree->nSetViewType(VIEW_TYPE_TREE);
    FolderFile("SUB.FLR", {"only", "last"});
    OvexFileContainer* entry = Folder(tree, "SUB.FLR", ReadFile(Native("SUB.FLR")));
    entry->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
    entry->ExpandCollapse(0);
    ASSERT_EQ(CountChildren(tree), 3);
    // The container behind the rows, reached through the first row's tree object, so the test can
    // check that it goes with the last row.
    OvexContainer* folderOfEntries = entry->pGetNextSibling()->pGetTreeObject()->pGetParentContainer();
    Mark(entry->pGetNextSibling());
    Mark(entry->pGetNextSibling()->pGetNextSibling());
    // Erasing both rows leaves only the entry and collapses it for good. The folder's file on disk
    // stays, since only the expanded rows were erased.
    EXPECT_EQ(tree->EraseMarkedChildren(nullptr, 0), 0);
    EXPECT_EQ(CountChildren(tree), 1);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(folderOfEntries));
    EXPECT_EQ(entry->nGetState() & OBJECT_STATE_EXPANDED, 0);
    EXPECT_EQ(entry->nGetStyle() & OBJECT_STYLE_EXPANDABLE, 0);
    EXPECT_EQ(ReadFile(Native("SUB.FLR")).empty(), false);
}

} // namespace

namespace {

TEST_F(FileObjects, ATabPageDraggedOffItsStripBecomesAWindowAndGoesOnceTheDragHasLetGo)
{
    UseTestFolderAsSystemPath();
    OvexContainer* tabs = NewContainer();
    tabs->nSetViewType(VIEW_TYPE_TABS);
    FolderFile("PAGE1.FLR", {"a"});
    FolderFile("PAGE2.FLR", {"b"});
    OvexFileContainer* first = Folder(tabs, "PAGE1.FLR", ReadFile(Native("PAGE1.FLR")));
    OvexFileContainer* second = Folder(tabs, "PAGE2.FLR", ReadFile(Native("PAGE2.FLR")));
    first->nSetControlID(77);
    auto* shown = new OvexContainer(CID_CONTAINER, tabs, nullptr, mgr);
    first->pSetContainerOpenedTo(shown);
    // A page that is shown as a tab cannot be dragged by its own entry.
    EXPECT_EQ(first->PrepDrag(nullptr, MK_LBUTTON, nullptr), -1);  // pages are dragged by their tabs

    drag->pSetDraggedObject(first);
    drag->pSetTargetContainer(tabs);
    // Dropping back onto its own strip is refused with -1.
    EXPECT_EQ(first->DropThisObject(nullptr, 0, nullptr), -1);  // back onto its own strip
    OvexContainer* elsewhere = NewContainer();
    drag->pSetTargetContainer(elsewhere);
    const RECT outline{20, 20, 220, 220};
    *drag->rcGetOutline() = outline;
    // Counted before the drop, so exactly one new window in the session can be checked.
    const int sessionChildren = CountChildren(mgr->pGetSessionContainer());
    EXPECT_EQ(first->DropThisObject(nullptr, 0, nullptr), 1);
    EXPECT_EQ(CountChildren(mgr->pGetSessionContainer()), sessionChildren + 1);
    // The new window is the session container's last child; it keeps the page's control id 77 and
    // replaces the container that was showing the page.
    auto* window = ContainerFromObject(mgr->pGetSessionContainer()->pGetLastChild());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->nGetWindowType(), WINDOW_TYPE_MDI_CHILD);
    EXPECT_EQ(window->nGetControlID(), 77u);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(shown));
    EXPECT_TRUE(OvexObjectRegistry::IsLive(first));  // the drag manager still names it
    // With the first page gone from the strip, the other page becomes the selected one.
    EXPECT_NE(second->nGetState() & OBJECT_STATE_SELECTED, 0);
    // The page is deleted only after the drag manager lets go of it and the queued messages are
    // pumped; the strip keeps just the second page.
    drag->DragReset();
    Sleep(50);
    win32::PumpWaitingMessages();
    EXPECT_FALSE(OvexObjectRegistry::IsLive(first));
    EXPECT_EQ(CountChildren(tabs), 1);
}

// The path and URL helpers the kit, the 3D layer, the VRML reader and the OLE handler share.
TEST(PathHelpers, DirectoriesExtensionsAndRemoteUrls)
{
    struct Case {
        std::string_view path, directory, upperExtension;
    };
    // The directory runs up to and including the last backslash, slash or drive colon. The
    // extension is taken only from the last part and made upper case, so "/tmp/a.b/world" has none
    // even though one of its directories has a dot.
    for (const Case& c : {Case{"C:\\DIR\\FILE.flr", "C:\\DIR\\", ".FLR"}, Case{"C:FILE.Wrl", "C:", ".WRL"},
             Case{"/tmp/a.b/world", "/tmp/a.b/", ""}, Case{"NAME", "", ""}, Case{"", "", ""}}) {
        EXPECT_EQ(file_objects::DirectoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(file_objects::UpperExtension(c.path), c.upperExtension) << c.path;
    }
    for (std::string_view url : {"http://host/a.wrl", "FTP://HOST/A.WRL", "C:\\x\\http:y"})
        EXPECT_TRUE(kittext::IsRemoteUrl(url)) << url;
    for (std::string_view url : {"file:///tmp/a.wrl", "C:\\WORLDS\\A.WRL", "Http://host/", "https://host/"})
        EXPECT_FALSE(kittext::IsRemoteUrl(url)) << url;
}

} // namespace
