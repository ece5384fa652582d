// Copy, move and erase of marked children: between directory listings the files go along and nothing is
// ever lost; answers of the children, drives that do not answer and subtrees end or skip cleanly.
#include "kit/file_drag_session.h"
#include "support/file_size_limit.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace file_drag;
using folder_bytes::File;
using folder_session::Titles;

class CopyMove : public FileDragSession {};

TEST_F(CopyMove, CopyAndMoveBetweenListingsKeepTheBytes)
{
    struct Case {
        const char* what;
        int operation;
        bool sourceStays;
    };
    // A copy must leave the source file and entry in place; a move must take both away.
    const Case cases[] = {{"copy", DRAG_OPERATION_COPY, true}, {"move", DRAG_OPERATION_MOVE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses its own pair of directories, so the move case cannot see what the copy
        // case left behind.
        const std::string a = std::string("a-") + c.what, b = std::string("b-") + c.what;
        OvexContainer* from = Listing(a);
        OvexContainer* to = Listing(b);
        // The explicit length 17 keeps the bytes after each embedded NUL, so the check compares
        // every byte, not just "bytes".
        OvexObject* entry = Entry(from, a, "data.bin", std::string("bytes\0of\0the file", 17));
        Mark(entry);
        EXPECT_EQ(from->CopyMoveMarkedChildren(to, nullptr, c.operation, -1, -1, 0, nullptr), 0);
        EXPECT_EQ(ReadFile(Native(b + "/data.bin")), std::string("bytes\0of\0the file", 17));
        EXPECT_EQ(Names(Native(a)).count("data.bin"), c.sourceStays ? 1u : 0u);
        EXPECT_EQ(CountChildren(from), c.sourceStays ? 1 : 0);
        ASSERT_EQ(CountChildren(to), 1);
        // The new entry must name the file in the target directory; the path is compared without
        // regard to case.
        EXPECT_TRUE(kittext::EqualsNoCase(file_objects::FileOf(to->pGetFirstChild()), Path(b) + "\\data.bin"));
        EXPECT_EQ(CountMarked(from), 0);
    }
}

TEST_F(CopyMove, ANameClashKeepsTheOldFileAndTheCopyTakesAUniqueName)
{
    OvexContainer* from = Listing("a");
    OvexContainer* to = Listing("b");
    // The target already holds a file of the same name with different bytes; the copy must neither
    // overwrite it nor be dropped.
    WriteFile(Native("b/note.txt"), "old");
    Mark(Entry(from, "a", "note.txt", "new"));
    EXPECT_EQ(from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr), 0);
    EXPECT_EQ(ReadFile(Native("b/note.txt")), "old");
    ASSERT_EQ(CountChildren(to), 1);
    const std::string copied = file_objects::FileOf(to->pGetFirstChild());
    EXPECT_FALSE(kittext::EqualsNoCase(copied, Path("b") + "\\note.txt"));
    EXPECT_EQ(ReadFile(win32::NativePath(copied)), "new");
    // The new entry's title is expected to be the lower-cased name and extension of the file it
    // was given.
    EXPECT_EQ(TitleOf(to->pGetFirstChild()),
              kittext::LowerCase(file_objects::NameAndExtension(copied)));
    EXPECT_EQ(Names(Native("b")).size(), 2u);
    char desired[OBJECT_PATH_SIZE] = {};
    mgr->pGetOvexResourceMgr()->GetDesiredFile(desired, sizeof desired);
    EXPECT_STREQ(desired, "");  // taken by the new entry
}

TEST_F(CopyMove, OntoItsOwnDirectoryACopyIsUniqueAndAMoveChangesNothing)
{
    OvexContainer* listing = Listing("a");
    OvexContainer* again = Listing("a");  // another window on the same directory
    OvexObject* entry = Entry(listing, "a", "one.txt", "1");
    Mark(entry);
    // Moving into another listing of the same directory returns CHILD_OP_SKIP. The one file stays,
    // and the entry stays in the source, not in the second listing.
    EXPECT_EQ(listing->CopyMoveMarkedChildren(again, nullptr, DRAG_OPERATION_MOVE, -1, -1, 0, nullptr), CHILD_OP_SKIP);
    EXPECT_EQ(Names(Native("a")), (std::set<std::string>{"one.txt"}));
    EXPECT_EQ(CountChildren(listing), 1);
    EXPECT_EQ(CountChildren(again), 0);
    // The move above cleared the mark, so the entry is marked again before the copy, which makes a
    // second file and leaves the first one's content as it was.
    Mark(entry);
    EXPECT_EQ(listing->CopyMoveMarkedChildren(again, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr), 0);
    EXPECT_EQ(Names(Native("a")).size(), 2u);
    EXPECT_EQ(ReadFile(Native("a/one.txt")), "1");
    EXPECT_EQ(CountMarked(listing), 0);
}

TEST_F(CopyMove, ACopyFailingPartWayLeavesTheTargetFolderAsItWas)
{
    OvexContainer* from = Listing("a");
    OvexContainer* to = Listing("b");
    WriteFile(Native("b/keep.txt"), "keep");
    Mark(Entry(from, "a", "big.bin", std::string(256 * 1024, 'z')));
    // Every prompt the failure raises gets a scripted cancel; three are queued in case there is
    // more than one.
    win32::ScriptMessageBoxAnswers({IDCANCEL, IDCANCEL, IDCANCEL});
    int answer = 0;
    {
        // The size limit holds only inside this block, so the checks below read the files without
        // it.
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.held());
        answer = from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr);
    }
    EXPECT_NE(answer, 0);
    EXPECT_EQ(Names(Native("b")), (std::set<std::string>{"keep.txt"}));
    // EXPECT_TRUE on == is used so that a failure does not print two 256 KiB strings.
    EXPECT_TRUE(ReadFile(Native("a/big.bin")) == std::string(256 * 1024, 'z'));
    EXPECT_EQ(CountChildren(to), 0);
    EXPECT_EQ(CountChildren(from), 1);
    EXPECT_EQ(CountMarked(from), 0);
}

// Children that answer for themselves: 3 cancels the rest, 5 skips the child, 101 means the child did
// the work. No mark is left in any case.
class Answering : public OvexObject {
public:
    // Each one is put after the parent's current last child, so one made before an Entry comes
    // first in the copy order.
    Answering(OvexContainer* parent, OvexSessionMgr* mgr, int answer)
        : OvexObject(CID_FILEDATA, parent, parent->pGetLastChild(), mgr), answer(answer)
    {
    }
    int Copy(OvexContainer*) override { return answer; }
    int answer;
};

TEST_F(CopyMove, TheChildrensAnswersEndSkipOrReplaceTheCopyAndLeaveNoMark)
{
    struct Case {
        int answer;
        int result;
        int copiesMade;
    };
    // A cancel from the first child ends the copy before plain.txt, so nothing is copied. A skip
    // or CHILD_OP_DONE_COPY gives 0, and only plain.txt is copied by the container. The source
    // keeps both children each time.
    const Case cases[] = {{CHILD_OP_CANCEL, CHILD_OP_CANCEL, 0}, {CHILD_OP_SKIP, 0, 1}, {CHILD_OP_DONE_COPY, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        OvexContainer* from = Listing("s" + std::to_string(c.answer));
        OvexContainer* to = Listing("d" + std::to_string(c.answer));
        Mark(new Answering(from, mgr, c.answer));
        Mark(Entry(from, "s" + std::to_string(c.answer), "plain.txt", "p"));
        EXPECT_EQ(from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr), c.result);
        EXPECT_EQ(CountChildren(to), c.copiesMade);
        EXPECT_EQ(CountChildren(from), 2);
        EXPECT_EQ(CountMarked(from), 0);
    }
}

TEST_F(CopyMove, ADriveThatDoesNotAnswerChangesNothingAndLeavesNoMark)
{
    OvexContainer* from = Listing("a");
    // Only the target's file names drive Q:, so the copy stops when the drive does not answer, and
    // the one scripted cancel ends the prompt.
    OvexContainer* to = NewContainer();
    to->SetFile("Q:\\FOLDERS\\TARGET.FLR");
    Mark(Entry(from, "a", "x.txt", "x"));
    Mark(Entry(from, "a", "y.txt", "y"));
    win32::SetDriveAbsent('Q', true);
    win32::ScriptMessageBoxAnswers({IDCANCEL});
    const int copied = from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr);
    // Only the first child is marked again before the source itself is pointed at Q: and erasing
    // is tried.
    Mark(from->pGetFirstChild());
    from->SetFile("Q:\\FOLDERS\\SOURCE.FLR");
    win32::ScriptMessageBoxAnswers({IDCANCEL});
    const int erased = from->EraseMarkedChildren(nullptr, 0);
    // The drive is made present again before the checks; neither result may have changed a child
    // or a file.
    win32::SetDriveAbsent('Q', false);
    EXPECT_EQ(copied, CHILD_OP_CANCEL);
    EXPECT_EQ(erased, CHILD_OP_CANCEL);
    EXPECT_EQ(CountChildren(to), 0);
    EXPECT_EQ(CountChildren(from), 2);
    EXPECT_EQ(CountMarked(from), 0);
    EXPECT_EQ(Names(Native("a")), (std::set<std::string>{"x.txt", "y.txt"}));
}

TEST_F(CopyMove, AContainerIsNeverCopiedOrMovedIntoItsOwnSubtree)
{
    OvexContainer* source = NewContainer();
    auto* child = new OvexContainer(CID_CONTAINER, source, nullptr, mgr);
    auto* grandchild = new OvexContainer(CID_CONTAINER, child, nullptr, mgr);
    Mark(child);
    // Moving the child into its own grandchild returns CHILD_OP_SKIP, and the child keeps its
    // parent.
    EXPECT_EQ(source->CopyMoveMarkedChildren(grandchild, nullptr, DRAG_OPERATION_MOVE, -1, -1, 0, nullptr), CHILD_OP_SKIP);
    EXPECT_EQ(child->pGetParentContainer(), source);
    EXPECT_EQ(CountChildren(grandchild), 0);
    EXPECT_EQ(CountMarked(source), 0);
}

TEST_F(CopyMove, TwoChildrenMovedToAnIconViewArePlacedFromTheDropPointAndWrap)
{
    struct Case {
        int clientWidth;
        POINT second;
    };
    // Cells are 130 by 100 and the drop is at (10, 10). With a 400-wide client the second cell
    // starts on the same row at 10 + 130 = 140. With 260 the test expects it on the next row at y
    // 10 + 100 = 110, back at x 10.
    const Case cases[] = {{400, {140, 10}}, {260, {10, 10 + 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        OvexContainer* from = NewContainer();
        OvexContainer* to = NewContainer();
        to->nSetViewType(VIEW_TYPE_ICONS);
        to->nSetWindowType(WINDOW_TYPE_CHILD);
        to->nSetCellWidth(130);
        to->nSetCellHeight(100);
        const RECT area{0, 0, c.clientWidth, 300};
        to->rcSetImageArea(&area);
        auto* one = new OvexObject(CID_OBJECT, from, nullptr, mgr);
        auto* two = new OvexObject(CID_OBJECT, from, one, mgr);
        one->SetTitle("one");
        two->SetTitle("two");
        Mark(one);
        Mark(two);
        EXPECT_EQ(from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_MOVE, 10, 10, 0, nullptr), 0);
        EXPECT_EQ(CountChildren(from), 0);
        ASSERT_EQ(CountChildren(to), 2);
        EXPECT_EQ(to->pGetFirstChild()->rcGetImageArea()->left, 10);
        EXPECT_EQ(to->pGetFirstChild()->rcGetImageArea()->top, 10);
        EXPECT_EQ(to->pGetLastChild()->rcGetImageArea()->left, c.second.x);
        EXPECT_EQ(to->pGetLastChild()->rcGetImageArea()->top, c.second.y);
    }
}

TEST_F(CopyMove, CopiesIntoAPlainContainerArePlacedAndAFolderEntryKeepsItsFile)
{
    OvexContainer* from = NewContainer();
    OvexContainer* to = NewContainer();
    auto* plain = new OvexObject(CID_OBJECT, from, nullptr, mgr);
    OvexObject* folder = factory->NewObject(CID_FILECONTAINER, "", from, plain);
    Mark(plain);
    Mark(folder);
    EXPECT_EQ(from->CopyMoveMarkedChildren(to, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr), 0);
    ASSERT_EQ(CountChildren(to), 2);
    // Both copies must be placed. Of the two, only the first child of the target carries the
    // folder-entry style, and the last is checked to be a file container.
    EXPECT_EQ(to->pGetFirstChild()->nGetStyle() & (OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY),
              OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY);
    EXPECT_EQ(to->pGetLastChild()->nGetStyle() & (OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY), OBJECT_STYLE_PLACED);
    EXPECT_NE(dynamic_cast<OvexFileContainer*>(to->pGetLastChild()), nullptr);
}

TEST_F(CopyMove, ErasingKeepsFilesThatAreNotFolderFilesOrThatSomethingElseNames)
{
    OvexContainer* listing = Listing("a");
    OvexObject* data = Entry(listing, "a", "data.txt", "d");
    OvexObject* lone = Entry(listing, "a", "LONE.FLR", "folder", CID_FILECONTAINER);
    OvexObject* shared = Entry(listing, "a", "SHARED.FLR", "folder", CID_FILECONTAINER);
    OvexContainer* elsewhere = NewContainer();
    // The clone gives SHARED.FLR a second object that names it, so erasing the marked entry must
    // leave that file on disk while LONE.FLR is deleted and data.txt kept.
    shared->Clone(elsewhere, nullptr);
    Mark(data);
    Mark(lone);
    Mark(shared);
    EXPECT_EQ(listing->EraseMarkedChildren(nullptr, 0), 0);
    EXPECT_EQ(CountChildren(listing), 0);
    EXPECT_EQ(Names(Native("a")), (std::set<std::string>{"data.txt", "SHARED.FLR"}));
}

TEST_F(CopyMove, ReadOnlyFolderFilesAreNeitherDeletedNorReplacedEvenForRoot)
{
    OvexContainer* listing = Listing("a");
    OvexObject* folder = Entry(listing, "a", "RO.FLR", "folder", CID_FILECONTAINER);
    ::chmod(Native("a/RO.FLR").c_str(), 0444);
    Mark(folder);
    // Four cancels are queued for whatever prompts the refused erase raises. The result must be
    // nonzero, and the entry and its bytes must stay.
    win32::ScriptMessageBoxAnswers({IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL});
    const int answer = listing->EraseMarkedChildren(nullptr, 0);
    EXPECT_NE(answer, 0);
    EXPECT_EQ(CountChildren(listing), 1);
    EXPECT_EQ(ReadFile(Native("a/RO.FLR")), "folder");
    EXPECT_EQ(CountMarked(listing), 0);

    OvexContainer* from = Listing("b");
    Mark(Entry(from, "b", "RO.FLR", "other"));
    // Copying another RO.FLR into the same directory still returns 0, but the read-only file keeps
    // its "folder" bytes.
    EXPECT_EQ(from->CopyMoveMarkedChildren(listing, nullptr, DRAG_OPERATION_COPY, -1, -1, 0, nullptr), 0);
    EXPECT_EQ(ReadFile(Native("a/RO.FLR")), "folder");
    ::chmod(Native("a/RO.FLR").c_str(), 0644);
}

TEST_F(CopyMove, ADirectoryEntryInAPlainContainerIsNotErased)
{
    OvexContainer* plain = NewContainer();
    OvexObject* directory = factory->NewObject(CID_FILEDIRECTORY, "", plain, nullptr);
    std::filesystem::create_directories(Native("dir"));
    // The entry in a plain container names a real directory; erasing it returns 0, keeps the entry
    // and leaves the directory on disk.
    directory->SetFile(Path("dir").c_str());
    Mark(directory);
    EXPECT_EQ(plain->EraseMarkedChildren(nullptr, 0), 0);
    EXPECT_EQ(CountChildren(plain), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Native("dir")));
}

TEST_F(CopyMove, ObjectsDroppedOnAFolderEntryAreNeverLost)
{
    // A folder file's container writes nothing: objects moved onto its entry would vanish with the container
    // the drop reads it into. The move is refused and the source keeps them; a copy says it kept nothing.
    File box;
    // A folder file holding only a container header is saved once and shared by both cases.
    box.Header(6, folder_bytes::ContainerRecord(6, 0), "Box");
    const std::string boxPath = Save("box.flr", box);
    struct Case {
        const char* what;
        int operation;
        const char* said;
    };
    const Case cases[] = {{"move", DRAG_OPERATION_MOVE, "Nothing was moved"},
                          {"copy", DRAG_OPERATION_COPY, "Nothing was copied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OvexContainer* from = NewContainer();
        OvexContainer* shelf = NewContainer();
        auto* first = new OvexObject(CID_OBJECT, from, nullptr, mgr);
        first->SetTitle("first");
        auto* second = new OvexObject(CID_OBJECT, from, first, mgr);
        second->SetTitle("second");
        OvexObject* entry = factory->NewObject(CID_FILECONTAINER, "", shelf, nullptr);
        entry->SetFile(boxPath.c_str());
        Mark(first);
        Mark(second);
        // The drag is set up as if the two marked objects were being dragged from the source, with
        // the case's operation, before they are dropped on the entry.
        drag->pSetSourceContainer(from);
        drag->pSetDraggedObject(first);
        drag->nSetOperation(c.operation);
        // The registry's size before the drop is the baseline, so any object the drop makes and
        // does not delete shows up as an increase.
        const std::size_t objects = OvexObjectRegistry::Snapshot().size();
        entry->Drop(nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(Titles(from), (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(CountMarked(from), 0);
        EXPECT_EQ(OvexObjectRegistry::Snapshot().size(), objects) << "no object was made and left behind";
        // Exactly one error box must be shown, and its text must carry the case's message.
        const auto boxes = Errors();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
        // The drag state is reset and both containers are deleted so that the next case starts
        // from an idle drag.
        drag->DragReset();
        delete shelf;
        delete from;
    }
}

TEST_F(CopyMove, CutAndPasteOfAFolderEntryKeepsItsFolderFile)
{
    OvexContainer* first = NewContainer();
    OvexContainer* second = NewContainer();
    WriteFile(Native("CUT.FLR"), "folder bytes");
    OvexObject* folder = factory->NewObject(CID_FILECONTAINER, "", first, nullptr);
    folder->SetFile(Path("CUT.FLR").c_str());
    // The entry is put on the clipboard before it is erased, so that erasing it stands in for a
    // cut.
    drag->CopyToClipboard(folder);
    Mark(folder);
    EXPECT_EQ(first->EraseMarkedChildren(nullptr, 0), 0);
    EXPECT_EQ(CountChildren(first), 0);
    // Erasing the entry must not delete the folder file it names, because the clipboard still
    // refers to it.
    EXPECT_EQ(ReadFile(Native("CUT.FLR")), "folder bytes");
    drag->PasteFromClipboard(second);
    ASSERT_EQ(CountChildren(second), 1);
    // The pasted entry must name the same folder file, compared without regard to case, and its
    // bytes are unchanged.
    EXPECT_TRUE(kittext::EqualsNoCase(file_objects::FileOf(second->pGetFirstChild()), Path("CUT.FLR")));
    EXPECT_EQ(ReadFile(Native("CUT.FLR")), "folder bytes");
    // After the paste no drag is in progress and no source container is held.
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(drag->pGetSourceContainer(), nullptr);
}

} // namespace
