// Folder files: headers and object records of every version, the strings and their slots, what a loaded
// container and its objects take from the records, nesting inline and by file, the record writer, damaged
// files, and the search-spec fills.

#include "kit/folder_bytes.h"
#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovextoolbar.h"
#include "kit/containers/ovexwindowscontrol.h"
#include "kit/folder_session.h"
#include "kit/containers/folderrecords.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "support/mutation.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/paths.h"
#include "platform/win32/timers.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using folder_bytes::ContainerRecord;
using folder_bytes::File;
using folder_bytes::ObjectRecord;
using folder_bytes::Record;

namespace {

using namespace folder_session;
// Folder files of the tests' own live in the test's folder, which stands in for the system path.
class FolderFiles : public FolderSession {
protected:
    void SetUp() override
    {
        // With the test folder as the system path, files saved by bare name are the ones the kit
        // finds when a header or object names them.
        FolderSession::SetUp();
        UseTestFolderAsSystemPath();
    }
};

// A two-object file of `version` with a control id, restricted operations and a persistent-data block.
File TwoObjects(int version)
{
    File file;
    // The header gives title "Two" and container control id 4321; each object record carries a
    // control id in its word at offset 4 (70, then 71) and 0x41 as restricted operations.
    file.Header(version, ContainerRecord(version, 2), "Two", 4321);
    file.Object(version, ObjectRecord(256).Word(4, 70), "first", "", 0x41);
    if (version >= 6) {
        // From version 6 on, the second object is written by hand: the record, its restricted-op
        // word 0x41, its strings, a word of 1 and a zeroed block of PERSISTANT_DATA_SIZE bytes.
        file.Add(ObjectRecord(256).Word(4, 71));
        file.Word(0x41).ObjectStrings("second").Word(1).Zeros(PERSISTANT_DATA_SIZE);
    } else {
        file.Object(version, ObjectRecord(256).Word(4, 71), "second", "", 0x41);
    }
    return file;
}

TEST_F(FolderFiles, TheOptionalWordsOfEachVersionAreReadWhereTheyStand)
{
    struct Case {
        int version;
        unsigned controlId;
        int restrictedOp;
    };
    // Each later version reads more of the optional words: version 3 reads neither, version 4 adds
    // the restricted operations, and versions 5 and 6 add the container's control id of 4321.
    const Case cases[] = {{3, 0, 0}, {4, 0, 0x41}, {5, 4321, 0x41}, {6, 4321, 0x41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = Save("v.flr", TwoObjects(c.version));
        OvexContainer* container = NewContainer();
        EXPECT_EQ(Open(container, path), 0);
        EXPECT_EQ(container->nGetVersion(), c.version);
        EXPECT_EQ(container->nGetControlID(), c.controlId);
        EXPECT_EQ(TitleOf(container), "Two");
        ASSERT_EQ(Titles(container), (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(container->pGetFirstChild()->nGetControlID(), 70u);
        // The last child is checked because in version 6 it is the one written with the
        // persistent-data block.
        EXPECT_EQ(container->pGetLastChild()->nGetRestrictedOp(), c.restrictedOp);
        EXPECT_TRUE(Errors().empty());
        delete container;
    }
}

// The old records of versions 1 and 2, with the fields at their own offsets.
File OldFile(int version)
{
    // The header and object records use the sizes of versions 1 and 2, and each field is written
    // at its old offset; the values the test below expects after loading are the ones written
    // here.
    Record header(CONTAINER_RECORD16_SIZE);
    header.Byte(0, version).Text(1, "Old folder").Text(437, "*.TXT").Byte(597, 2).Byte(600, 3).Byte(601, 2);
    header.Byte(602, 1).Word(613, 2).Rect(1347, 5, 6, 400, 300).Word(1361, 0x4).Word(1364, 40).Byte(1385, 7);
    header.Byte(1387, 0).Byte(1388, 3);
    File file;
    file.Add(header);
    for (int i = 0; i < 2; ++i) {
        Record object(OBJECT_RECORD16_SIZE);
        // Each object gets control id 80 + i, a responder parameter of 123456, an image area from
        // 20,30 to 52,62, file "C:\OLD\FILE.TXT", params "params" and resource id 5000.
        object.Word(2, 256).Word(4, 80 + i).Dword(10, 123456).Rect(18, 1, 2, 3, 4).Text(26, "link");
        object.Text(292, i == 0 ? "old one" : "old two").Text(437, "C:\\OLD\\FILE.TXT").Text(582, "params");
        object.Word(1896, 9).Rect(1898, 20, 30, 52, 62).Word(1924, 0).Word(1926, 5000).Byte(1934, 2);
        file.Add(object);
    }
    return file;
}

TEST_F(FolderFiles, VersionOneAndTwoFilesLoadTheirObjectsFromTheOldRecords)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        OvexContainer* container = NewContainer();
        EXPECT_EQ(Open(container, Save("old.flr", OldFile(version))), 0);
        EXPECT_EQ(TitleOf(container), "Old folder");
        EXPECT_EQ(container->nGetViewType(), 3);
        EXPECT_EQ(container->nGetContainerClassFlags(), 4);
        EXPECT_EQ(container->nGetCellHeight(), 40);
        EXPECT_EQ(container->nGetBackgroundColor(), 7);
        EXPECT_EQ(container->nGetLeftMargin(), 3);
        EXPECT_EQ(container->rcGetImageArea()->right, 400);
        ASSERT_EQ(Titles(container), (std::vector<std::string>{"old one", "old two"}));
        OvexObject* first = container->pGetFirstChild();
        EXPECT_EQ(first->nGetControlID(), 80u);
        EXPECT_EQ(first->lGetResponderParam1(), 123456);
        EXPECT_EQ(FileOf(first), "C:\\OLD\\FILE.TXT");
        EXPECT_EQ(ParamsOf(first), "params");
        EXPECT_EQ(first->nGetIconIndex(), 9);
        EXPECT_EQ(first->nGetResourceID(), 5000u);
        EXPECT_EQ(first->rcGetImageArea()->left, 20);
        // The filling container has no desired areas: the object's follow its own areas.
        EXPECT_EQ(first->rcGetDesiredImageArea()->right, 52);
        // The object reads back with default-path mode 5, not the byte 2 written at offset 1934.
        EXPECT_EQ(first->nGetUseDefaultPaths(), 5);
        EXPECT_TRUE(Errors().empty());
        delete container;
    }
}

TEST_F(FolderFiles, AHeaderLoadsWithItsFixedDefaults)
{
    struct Case {
        int viewType;
        int focusable;
        int bottom;
        int multipleSelection;
        int expectedFocusable;
        bool cascaded;
    };
    // Each case gives the view type, the focusable byte written, the area's bottom, the
    // multiple-selection flag and the expected focusable value: a zero written for view type 2
    // reads back as 1, while 3 for view type 14 stays 3. A bottom of 1 asks for the cascaded area.
    const Case cases[] = {
        {2, 0, 200, 1, 1, false}, {11, 1, 200, 0, 1, false}, {14, 3, 200, 0, 3, false}, {2, 1, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewType);
        Record header = ContainerRecord(6, 0, c.viewType);
        header.Byte(21, c.focusable).Rect(54, 0, 0, 300, c.bottom);
        File file;
        file.Add(header).Word(0);
        file.ContainerStrings("Defaults", "*.WRL");
        OvexContainer* container = NewContainer();
        const int before = mgr->pGetSessionContainer()->nGetTotalObjects();
        EXPECT_EQ(Open(container, Save("d.flr", file)), 0);
        char filter[32] = {};
        // The filter always reads "*.*", though the header's strings hold "*.WRL".
        EXPECT_STREQ(container->GetFilter(filter, sizeof filter), "*.*");
        EXPECT_EQ(container->bGetMultipleSelection(), c.multipleSelection);
        EXPECT_EQ(container->bGetFocusable(), c.expectedFocusable);
        // Read from a full path: images in the data path, the file where it is.
        EXPECT_EQ(container->nGetUseDefaultPaths(), 4);
        char directory[OBJECT_PATH_SIZE] = {};
        EXPECT_EQ(std::string(container->GetWorkingDirectory(directory, sizeof directory)), Path(""));
        if (c.cascaded) {
            // The recommended area moved by ten pixels per open container.
            const RECT* area = container->rcGetImageArea();
            // The count of the session's open containers is taken before Open; with three already
            // open, the area starts at 30,30.
            EXPECT_EQ(area->left, 10 * before);
            EXPECT_EQ(area->top, 10 * before);
        } else {
            EXPECT_EQ(container->rcGetImageArea()->bottom, c.bottom);
        }
        delete container;
    }
}

TEST_F(FolderFiles, LoadedObjectsTakeTheirRecordsWithTheFixedAdjustments)
{
    File file;
    file.Header(6, ContainerRecord(6, 2), "Objects");
    Record plain = ObjectRecord(256);
    // Four state bits are written, but a plain object keeps only OBJECT_STATE_DISABLED; its style
    // 0x1 gains PLACED and FOLDER_ENTRY on load.
    plain.Word(10, OBJECT_STATE_OPEN | OBJECT_STATE_SELECTED | OBJECT_STATE_HIDDEN | OBJECT_STATE_DISABLED);
    plain.Word(12, 0x1).Word(20, 0).Word(8, 60051).Byte(79, -3).Rect(60, 1, 2, 3, 4);
    file.Object(6, plain, "plain");
    Record hidden = ObjectRecord(32);
    hidden.Word(10, OBJECT_STATE_HIDDEN);
    // A hidden container-class object whose file cannot be found is still loaded and keeps its
    // hidden bit.
    file.Object(6, hidden, "hidden folder", "C:\\NOWHERE\\MISSING.FLR");
    OvexContainer* container = NewContainer();
    EXPECT_EQ(Open(container, Save("o.flr", file)), 0);
    ASSERT_EQ(Titles(container).size(), 2u);
    OvexObject* first = container->pGetFirstChild();
    EXPECT_EQ(first->nGetState(), OBJECT_STATE_DISABLED);
    EXPECT_EQ(first->nGetStyle(), 0x1 | OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY);
    EXPECT_EQ(first->nGetUseDefaultPaths(), 5);
    EXPECT_EQ(first->nGetResponderMessage(), 60051u);
    // The byte at offset 79, written as -3, is read back as a signed open method.
    EXPECT_EQ(first->nGetOpenMethod(), -3);
    // The container's own desired areas are empty: the object's follow its areas.
    EXPECT_EQ(first->rcGetDesiredTitleArea()->right, 3);
    // The desired title area follows the record's rectangle at offset 60, {1,2,3,4}, so its right
    // edge is 3; the desired image area's right edge reads back as 42.
    EXPECT_EQ(first->rcGetDesiredImageArea()->right, 42);
    // Only a container keeps the hidden bit.
    EXPECT_EQ(container->pGetLastChild()->nGetState() & OBJECT_STATE_HIDDEN, OBJECT_STATE_HIDDEN);
    delete container;
}

TEST_F(FolderFiles, StringsFillTheirSlotsAndPathsTooLongAreDroppedNotCut)
{
    const std::string longTitle(300, 't');
    const std::string longPath = "C:\\" + std::string(200, 'p') + ".FLR";
    File file;
    file.Header(6, ContainerRecord(6, 1), std::string(200, 'h'));
    Record object = ObjectRecord(256);
    file.Add(object).Word(0);
    // The object's strings in order: a 300-character title, a path longer than the path slot, 1023
    // characters of params, then an empty string, the same long path again and two empty strings.
    file.ObjectString(longTitle).ObjectString(longPath).ObjectString(std::string(1023, 'q'));
    file.ObjectString("").ObjectString(longPath).ObjectString("").ObjectString("");
    file.Word(0);
    OvexContainer* container = NewContainer();
    EXPECT_EQ(Open(container, Save("s.flr", file)), 0);
    // The container's 200-character title is cut to 145 characters, while the object's
    // 300-character title is kept whole.
    EXPECT_EQ(TitleOf(container), std::string(145, 'h'));
    ASSERT_NE(container->pGetFirstChild(), nullptr);
    OvexObject* child = container->pGetFirstChild();
    EXPECT_EQ(TitleOf(child), longTitle);
    // The long path does not fit its slot, so the file is dropped entirely rather than cut; the
    // image file, given the same path, reads back empty as well.
    EXPECT_EQ(FileOf(child), "");
    EXPECT_EQ(ParamsOf(child), std::string(1023, 'q'));
    char image[OBJECT_PATH_SIZE] = {};
    EXPECT_STREQ(child->GetImageFile(image, sizeof image), "");
    delete container;
}

TEST_F(FolderFiles, StringsOf254And255CharactersRoundTripThroughTheRecordWriter)
{
    // For 254, 255 and 1023 characters, the title is capped at 999 so the 1023 case writes a
    // 999-character title, while the params take the full length.
    for (std::size_t length : {254u, 255u, 1023u}) {
        SCOPED_TRACE(length);
        OvexContainer* source = NewContainer();
        auto* object = new OvexObject(256, source, nullptr, mgr);
        object->SetTitle(std::string(length < 999 ? length : 999, 'T').c_str());
        object->SetParams(std::string(length, 'P').c_str());
        object->SetFile("C:\\DIR\\NAME.TXT");
        object->nSetUseDefaultPaths(OBJECT_PATHS_FILE_IN_DEFAULT);
        object->nSetRestrictedOp(0x42);

        OvexStreamMemory stream;
        File header;
        header.Header(6, ContainerRecord(6, 1), "Written");
        stream.StreamOut(header.bytes.data(), header.bytes.size());
        // The writer's output is measured from here, after the container header, so offsets into
        // the object are counted from start.
        const long start = stream.Tell();
        ASSERT_EQ(object->StreamOut(&stream), 0);
        // The record, the restricted-op word, then the title's length byte.
        std::vector<unsigned char> bytes(stream.lGetStreamSize());
        stream.Seek(0, 0);
        stream.StreamIn(bytes.data(), bytes.size());
        // The title's length byte saturates: 254 is written as 254, but both 255 and 999 are
        // written as 255.
        EXPECT_EQ(bytes[start + OBJECT_RECORD_SIZE + 2], length < 255 ? length : 255);

        stream.Seek(0, 0);
        OvexContainer* reader = NewContainer();
        ASSERT_EQ(reader->StreamIn(&stream), 0);
        reader->Fill(&stream);
        ASSERT_NE(reader->pGetFirstChild(), nullptr);
        OvexObject* copy = reader->pGetFirstChild();
        EXPECT_EQ(TitleOf(copy), TitleOf(object));
        EXPECT_EQ(ParamsOf(copy), std::string(length, 'P'));
        // With OBJECT_PATHS_FILE_IN_DEFAULT set, only the file's name "NAME.TXT" is written and
        // read back, without its directory.
        EXPECT_EQ(FileOf(copy), "NAME.TXT");
        EXPECT_EQ(copy->nGetRestrictedOp(), 0x42);
        // The reader must consume exactly the bytes written, or the stream would be out of step
        // for the next record.
        EXPECT_EQ(stream.Tell(), stream.lGetStreamSize());
        delete reader;
        delete source;
    }
}

TEST_F(FolderFiles, TheRecordWriterRefusesATextItCannotWriteAndShiftsAChildContainersArea)
{
    OvexContainer* parent = NewContainer();
    auto* object = new OvexObject(256, parent, nullptr, mgr);
    object->SetParams(std::string(1024, 'x').c_str());
    OvexStreamMemory stream;
    // Params of 1024 characters, one more than the 1023 that round-trip above, make the writer
    // return -1 and leave the stream empty.
    EXPECT_EQ(object->StreamOut(&stream), -1);
    EXPECT_EQ(stream.lGetStreamSize(), 0);

    auto* child = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    const RECT area{10, 20, 110, 120};
    child->rcSetImageArea(&area);
    parent->nSetHscrollPos(5);
    parent->nSetVscrollPos(7);
    ASSERT_EQ(child->StreamOut(&stream), 0);
    EXPECT_EQ(stream.lGetStreamSize(), 0) << "a container writes no record of its own";
    // The object record of a child container is written with its image area shifted by the
    // parent's scroll positions: left 10 + 5 = 15 and top 20 + 7 = 27, stored little-endian at
    // bytes 52 and 54.
    ASSERT_EQ(child->OvexObject::StreamOut(&stream), 0);
    std::vector<unsigned char> bytes(stream.lGetStreamSize());
    stream.Seek(0, 0);
    stream.StreamIn(bytes.data(), bytes.size());
    EXPECT_EQ(bytes[52] | (bytes[53] << 8), 15);
    EXPECT_EQ(bytes[54] | (bytes[55] << 8), 27);
    // The shift goes only into the written bytes; the child's own area stays at 10.
    EXPECT_EQ(child->rcGetImageArea()->left, 10);
    // Nothing to write to: nothing written.
    auto* loose = new OvexObject(256, nullptr, nullptr, mgr);
    // A null stream returns 0 and writes nothing.
    EXPECT_EQ(loose->StreamOut(nullptr), 0);
    delete loose;
    delete parent;
}

TEST_F(FolderFiles, ChildContainersReadInlineOrFromTheirOwnFiles)
{
    // other.flr: a container of its own with one object.
    File other;
    other.Header(6, ContainerRecord(6, 1), "Other");
    other.Object(6, ObjectRecord(256), "in other");
    const std::string otherPath = Save("other.flr", other);

    File file;
    file.Header(6, ContainerRecord(6, 4), "Top");
    file.Object(6, ObjectRecord(256), "a");
    // A child of the same class: header and objects inline.
    file.Object(6, ObjectRecord(32), "same");
    // An inline header follows the same-class object directly in the stream, and its one object
    // follows that header.
    file.Header(6, ContainerRecord(6, 1), "Same");
    file.Object(6, ObjectRecord(256), "in same");
    // A child of another class (a 3D view, a plain container without the 3D layer): its header inline,
    // its objects from its own file (none here).
    file.Object(6, ObjectRecord(CID_3DCONTAINER), "another");
    file.Header(6, ContainerRecord(6, 3), "Another");
    // A child with its own file.
    file.Object(6, ObjectRecord(32), "by file", otherPath);
    OvexContainer* top = NewContainer();
    EXPECT_EQ(Open(top, Save("tree.flr", file)), 0);
    // The tree shows all three ways: Same reads inline, Another keeps only its inline header, and
    // Other is read from other.flr.
    EXPECT_EQ(Tree(top), "Top(a,Same(in same),Another,Other(in other))");
    EXPECT_TRUE(Errors().empty());
    delete top;
}

TEST_F(FolderFiles, AFileReadFromAFullPathGivesItsOwnObjectsNotThoseOfTheSystemPathsNamesake)
{
    File inSystemPath;
    inSystemPath.Header(6, ContainerRecord(6, 1), "Namesake");
    inSystemPath.Object(6, ObjectRecord(256), "system path's object");
    Save("same.flr", inSystemPath);
    File elsewhere;
    elsewhere.Header(6, ContainerRecord(6, 2), "Elsewhere");
    elsewhere.Object(6, ObjectRecord(256), "first");
    elsewhere.Object(6, ObjectRecord(256), "second");
    std::filesystem::create_directory(folder.path + "/elsewhere");
    const std::string path = Save("elsewhere/same.flr", elsewhere);

    OvexContainer* container = NewContainer();
    // The full path is opened as given, not looked up by name in the system path, so both objects
    // from elsewhere load and GetFile reports that path.
    EXPECT_EQ(Open(container, path), 0);
    EXPECT_EQ(Tree(container), "Elsewhere(first,second)");
    char file[OBJECT_PATH_SIZE] = {};
    EXPECT_EQ(std::string(container->GetFile(file, sizeof file)), path);
    EXPECT_TRUE(Errors().empty());
    delete container;
}

TEST_F(FolderFiles, AContainerRecordOfANonContainerIsReadAsideAndTheStreamStaysInStep)
{
    // Class 0x60 is no class the factory knows: a plain object carries it.
    File file;
    file.Header(6, ContainerRecord(6, 2), "Top");
    file.Object(6, ObjectRecord(0x60), "impostor");
    // The header that follows the unknown-class object is read and set aside, so the next object
    // record, "after", is read from where it begins.
    file.Header(6, ContainerRecord(6, 0), "Aside");
    file.Object(6, ObjectRecord(256), "after");
    OvexContainer* top = NewContainer();
    EXPECT_EQ(Open(top, Save("aside.flr", file)), 0);
    EXPECT_EQ(Titles(top), (std::vector<std::string>{"impostor", "after"}));
    EXPECT_EQ(ContainerFromObject(top->pGetFirstChild()), nullptr);
    delete top;
}

// Each damaged file gives -1 or fewer objects, one error naming the file, and no crash.
TEST_F(FolderFiles, DamagedFilesGiveOneErrorNamingTheFileAndKeepWhatWasRead)
{
    File good;
    good.Header(6, ContainerRecord(6, 3), "Good");
    good.Object(6, ObjectRecord(256), "one");
    good.Object(6, ObjectRecord(32), "inline");
    good.Header(6, ContainerRecord(6, 1), "Inner");
    good.Object(6, ObjectRecord(256), "deep");
    good.Object(6, ObjectRecord(256), "three");
    const std::size_t size = good.bytes.size();
    // Every prefix of a good file, from zero bytes up to one short of its size, is opened in turn;
    // each must produce exactly one error that names cut.flr.
    for (std::size_t cut = 0; cut < size; ++cut) {
        SCOPED_TRACE(cut);
        File damaged = good;
        damaged.bytes.resize(cut);
        const std::string path = Save("cut.flr", damaged);
        OvexContainer* container = NewContainer();
        const int result = Open(container, path);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(kittext::ContainsNoCase(errors[0].text, "cut.flr")) << errors[0].text;
        if (result == 0) {
            // Any load that returns 0 holds fewer than four of the good file's titles, counting
            // the top level plus "deep" inside the inline container.
            EXPECT_LT(Titles(container).size() + (Tree(container).find("deep") != std::string::npos ? 1 : 0), 4u);
        }
        delete container;
    }
}

TEST_F(FolderFiles, UnknownVersionsAndCompressedTwinsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    File version0;
    version0.Header(6, ContainerRecord(0, 0), "Zero");
    File version7;
    version7.Header(6, ContainerRecord(7, 0), "Seven");
    const Case cases[] = {
        {"zero.flr", version0.bytes},
        {"seven.flr", version7.bytes},
        // A compressed twin stands in for a missing file: nothing decompresses it.
        {"twin.fl_", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'R', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        file.bytes = c.bytes;
        file.Save(folder.path + "/" + c.name);
        std::string name = c.name;
        // A name ending in '_' is opened with 'r' in its place, so twin.fl_ is reached through
        // twin.flr, a file that does not exist; zero.flr and seven.flr keep their names.
        name.back() = name.back() == '_' ? 'r' : name.back();
        OvexContainer* container = NewContainer();
        EXPECT_EQ(container->LoadHeader(Path(name).c_str()), -1);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        // Only the name's first four characters are checked, since the name opened for the twin
        // differs from the one saved.
        EXPECT_TRUE(kittext::ContainsNoCase(errors[0].text, std::string(c.name).substr(0, 4))) << errors[0].text;
        delete container;
    }
}

TEST_F(FolderFiles, ReadsThatWouldNotEndStopAtTheirBounds)
{
    // A count of 32767 in a file with two records: the two are kept.
    File counted;
    // The header claims 32767 objects but only two follow: both are kept, and reading past the end
    // gives one error.
    counted.Header(6, ContainerRecord(6, 32767), "Counted");
    counted.Object(6, ObjectRecord(256), "one");
    counted.Object(6, ObjectRecord(256), "two");
    OvexContainer* container = NewContainer();
    EXPECT_EQ(Open(container, Save("counted.flr", counted)), 0);
    EXPECT_EQ(Titles(container), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Errors().size(), 1u);
    delete container;

    // More records than one read makes: the first 16384 are kept.
    File many;
    many.Header(6, ContainerRecord(6, 20000), "Many");
    for (int i = 0; i < 20000; ++i)
        many.Object(6, ObjectRecord(256), "");
    container = NewContainer();
    EXPECT_EQ(Open(container, Save("many.flr", many)), 0);
    // Of 20000 records, one read keeps 16384 and reports one error.
    EXPECT_EQ(container->nGetTotalObjects(), 16384);
    EXPECT_EQ(Errors().size(), 1u);
    delete container;

    // A file whose child names the file itself.
    const std::string self = Path("self.flr");
    File selfish;
    selfish.Header(6, ContainerRecord(6, 1), "Self");
    // The child's path is the file's own path in lower case; the link is still recognised as the
    // file itself, so the child stays empty and one error names self.flr.
    selfish.Object(6, ObjectRecord(32), "me again", kittext::LowerCase(self));
    selfish.Save(folder.path + "/self.flr");
    container = NewContainer();
    EXPECT_EQ(Open(container, self), 0);
    ASSERT_NE(container->pGetFirstChild(), nullptr);
    EXPECT_EQ(ContainerFromObject(container->pGetFirstChild())->pGetFirstChild(), nullptr);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(kittext::ContainsNoCase(errors[0].text, "self.flr")) << errors[0].text;
    delete container;

    // Two files that name each other.
    File a;
    a.Header(6, ContainerRecord(6, 1), "A");
    a.Object(6, ObjectRecord(32), "to b", Path("b.flr"));
    File b;
    b.Header(6, ContainerRecord(6, 1), "B");
    b.Object(6, ObjectRecord(32), "to a", Path("a.flr"));
    Save("b.flr", b);
    container = NewContainer();
    EXPECT_EQ(Open(container, Save("a.flr", a)), 0);
    // a.flr opens b.flr, whose child names a.flr again; that inner child is read with no objects,
    // giving A(B(to a)) and one error.
    EXPECT_EQ(Tree(container), "A(B(to a))");
    EXPECT_EQ(Errors().size(), 1u);
    delete container;

    // Seventeen levels of inline containers: sixteen are read.
    File deep;
    deep.Header(6, ContainerRecord(6, 1), "L0");
    for (int level = 1; level <= 17; ++level) {
        deep.Object(6, ObjectRecord(32), "c" + std::to_string(level));
        deep.Header(6, ContainerRecord(6, level < 17 ? 1 : 0), "L" + std::to_string(level));
    }
    container = NewContainer();
    EXPECT_EQ(Open(container, Save("deep.flr", deep)), 0);
    EXPECT_EQ(Errors().size(), 1u);
    int depth = 0;
    // The loop counts each level that has a first child: L0 through L15 count, and L16 is read
    // without its child c17, giving 16.
    for (OvexContainer* level = container; level != nullptr && level->pGetFirstChild() != nullptr; ++depth)
        level = ContainerFromObject(level->pGetFirstChild());
    EXPECT_EQ(depth, 16);
    delete container;
}

TEST_F(FolderFiles, ReLoadHeaderTakesTheTitleAndCountOfAnotherFile)
{
    const std::string path = Save("two.flr", TwoObjects(6));
    OvexContainer* container = NewContainer();
    const int before = mgr->pGetSessionContainer()->nGetTotalObjects();
    // ReLoadHeader takes the other file's title, its count of 2 persistent objects and a sort type
    // of 1, but creates no children and adds nothing to the session container.
    EXPECT_EQ(container->ReLoadHeader(path.c_str()), 0);
    EXPECT_EQ(TitleOf(container), "Two");
    EXPECT_EQ(container->nGetTotalPersistantObjects(), 2);
    EXPECT_EQ(container->nGetSortType(), 1);
    EXPECT_EQ(container->pGetFirstChild(), nullptr);
    EXPECT_EQ(mgr->pGetSessionContainer()->nGetTotalObjects(), before);
    delete container;
}

// The shipped frames and damaged copies of them: whatever the damage, the read ends without a crash.
TEST_F(FolderFiles, DamagedCopiesOfTheShippedFramesNeverCrashTheReader)
{
    for (const char* name : {"embed.flr", "plugin.flr", "3dframe.flr", "2dframe.flr"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TAZEL_BIN_DIR) + "/data/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each shipped frame is mutated 300 times; every mutant must open without a crash and
        // produce at most one error.
        mutation::Mutator mutate(20);
        for (int i = 0; i < 300; ++i) {
            File damaged;
            damaged.bytes = mutate(good);
            OvexContainer* container = NewContainer();
            Open(container, Save("mutant.flr", damaged));
            EXPECT_LE(Errors().size(), 1u);
            delete container;
        }
    }
}

// Listings: the files of a directory, at once or in steps.
class Listings : public FolderFiles {
protected:
    void SetUp() override
    {
        FolderFiles::SetUp();
        // Fifty files, file0.txt to file49.txt, each holding its own number.
        for (int i = 0; i < 50; ++i)
            std::ofstream(folder.path + "/file" + std::to_string(i) + ".txt") << i;
    }
};

// A clock that moves on by a millisecond whenever it is read.
class TickingClock final : public win32::Clock {
public:
    // Each read advances the clock by one millisecond from 1000, so time-sliced work sees time
    // pass without any real waiting.
    std::uint64_t NowMs() const override { return ++now; }
    bool AdvancesByItself() const override { return false; }

private:
    mutable std::uint64_t now = 1000;
};

TEST_F(Listings, ADirectoryListingMakesAChildPerFile)
{
    OvexContainer* container = NewContainer();
    // Search type 1 with a drive path lists all 50 files in a single call and leaves no find
    // object behind.
    EXPECT_EQ(container->FillWithSearchSpec(1, (Path("") + "*.TXT").c_str(), 0), 0);
    EXPECT_EQ(container->nGetTotalObjects(), 50);
    EXPECT_EQ(container->pGetFind(), nullptr);
    const std::string first = FileOf(container->pGetFirstChild());
    // Each listed file's path begins with the folder's path in lower case.
    EXPECT_EQ(first.rfind(kittext::LowerCase(Path("")), 0), 0u) << first;
    // Nothing matches: the search does not start.
    EXPECT_EQ(container->FillWithSearchSpec(1, (Path("") + "*.NONE").c_str(), 0), -1);
    // Not a drive path: no listing.
    EXPECT_EQ(container->FillWithSearchSpec(2, "*.TXT", 0), 0);
    EXPECT_EQ(container->nGetTotalObjects(), 50);
    delete container;
}

TEST_F(Listings, AnIncrementalListingGoesOnInSteps)
{
    auto previous = win32::SetClock(std::make_shared<TickingClock>());
    OvexContainer* container = NewContainer();
    container->SetStyleFlagOn(OBJECT_STYLE_INCREMENTAL_FILL);
    container->SetWorkingDirectory(kittext::LowerCase(Path("")).c_str());
    EXPECT_EQ(container->FillWithSearchSpec(1, (Path("") + "*.TXT").c_str(), 0), 0);
    const int first = container->nGetTotalObjects();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 50);
    ASSERT_NE(container->pGetFind(), nullptr);
    // The first step lists some but not all of the 50 files, and leaves a find object with a timer
    // so the listing can resume.
    EXPECT_NE(container->pGetFind()->nGetTimerID(), -1);
    // Scrolling down lists only what the rows below the view need: here one more, in a font the session
    // has measured.
    int font = 0;
    // The first font index with a positive line height is used, so the container can tell how many
    // rows lie below the view.
    while (font < 50 && mgr->pGetOvexFontMgr()->nGetLineHeight(font) <= 0)
        ++font;
    ASSERT_LT(font, 50);
    container->nSetFont(font);
    container->FillIncrementally(1);
    EXPECT_EQ(container->nGetTotalObjects(), first + 1);
    // Further steps of type 2 go on until the find object is released, at which point all 50 files
    // are listed.
    while (container->pGetFind() != nullptr)
        container->FillIncrementally(2);
    EXPECT_EQ(container->nGetTotalObjects(), 50);
    delete container;
    win32::SetClock(previous);
}

TEST_F(FolderFiles, DrivesSortChoicesOpenFoldersAndUnknownTypes)
{
    OvexContainer* container = NewContainer();
    // Only drives that exist are listed: C: alone here, none while it is absent.
    EXPECT_EQ(container->FillWithSearchSpec(9, "", 0), 0);
    // Search type 9 lists the drives; the one title is " C", a space before the letter, and its
    // file is "C:\".
    EXPECT_EQ(Titles(container), std::vector<std::string>{" C"});
    ASSERT_NE(container->pGetFirstChild(), nullptr);
    OvexObject* drive = container->pGetFirstChild();
    EXPECT_EQ(drive->nGetClassID(), CID_FILEDIRECTORY);
    const std::string title = TitleOf(drive);
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(FileOf(drive), title.substr(1) + ":\\");
    // The drive entry has the three restricted-operation bits of 0xB set.
    EXPECT_EQ(drive->nGetRestrictedOp() & 0xB, 0xB);
    container->DeleteChildren();
    win32::SetDriveAbsent('C', true);
    EXPECT_EQ(container->FillWithSearchSpec(9, "", 0), 0);
    win32::SetDriveAbsent('C', false);
    EXPECT_EQ(container->pGetFirstChild(), nullptr);

    // Search type 16 lists the six sort choices, with control ids up to 5 on the last one, "Type".
    EXPECT_EQ(container->FillWithSearchSpec(16, "", 0), 0);
    EXPECT_EQ(Titles(container),
              (std::vector<std::string>{"None", "Title", "File name", "Date", "Size", "Type"}));
    EXPECT_EQ(container->pGetLastChild()->nGetControlID(), 5u);
    container->DeleteChildren();

    container->SetTitle("Me");
    // Search type 14 gives one file container, already open.
    EXPECT_EQ(container->FillWithSearchSpec(14, "", 0), 0);
    ASSERT_NE(container->pGetFirstChild(), nullptr);
    EXPECT_EQ(container->pGetFirstChild()->nGetClassID(), CID_FILECONTAINER);
    EXPECT_EQ(container->pGetFirstChild()->nGetState() & OBJECT_STATE_OPEN, OBJECT_STATE_OPEN);
    container->DeleteChildren();

    // Types 0, 3 and 27, and -1, are not search types for a fill and return -14.
    for (int type : {0, 3, 27, -1})
        EXPECT_EQ(container->FillWithSearchSpec(type, "C:\\", 0), -14) << type;
    delete container;
}

TEST_F(FolderFiles, AFillReadsTheSearchSpecsOfTheHeader)
{
    File file;
    Record header = ContainerRecord(6, 0);
    // Byte 25 holds 16, the sort-choice search seen above, so opening the file fills the container
    // with those six entries.
    header.Byte(25, 16).Word(36, 1);
    file.Add(header).Word(0);
    file.ContainerStrings("Sorting", "", {"ignored"});
    OvexContainer* container = NewContainer();
    EXPECT_EQ(Open(container, Save("spec.flr", file)), 0);
    EXPECT_EQ(container->nGetTotalObjects(), 6);
    delete container;
}

} // namespace

namespace {

// The world frame's bars, before its view, both hidden until the view shows them: the chat bar with its
// edit field, then the navigation bar with the four mode buttons of one group (Walk checked) and the chat
// button. The chat bar is found
// first by its id, though the chat button inside the navigation bar carries the same.
void ExpectTheBarsOfTheWorldFrame(OvexContainer* frame)
{
    OvexToolBar* chat = ToolBarFromObject(frame->pGetFirstChild());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->nGetControlID(), 61121u);
    EXPECT_NE(chat->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_EQ(frame->ChildObjectFromControlID(61121), chat);
    // The edit field is found inside the chat bar by its control id 61092, and its window class
    // name must be "edit".
    auto* field = dynamic_cast<OvexWindowsControl*>(chat->ChildObjectFromControlID(61092));
    ASSERT_NE(field, nullptr);
    char name[OBJECT_PATH_SIZE];
    EXPECT_STREQ(field->GetControlClassName(name, sizeof name), "edit");

    OvexToolBar* navigation = ToolBarFromObject(chat->pGetNextSibling());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->nGetControlID(), 61120u);
    EXPECT_EQ(navigation->nGetPositionMethod(), POSITION_METHOD_BOTTOM);
    EXPECT_NE(navigation->nGetState() & OBJECT_STATE_HIDDEN, 0) << "the 3D view shows it as its option says";
    // Control ids 61000 to 61003 are the four mode buttons; all share group 1, only 61000 is
    // checked, and each has a first and a third image name.
    for (unsigned int id = 61000; id <= 61003; ++id) {
        OvexRadioButton* mode = RadioButtonFromObject(navigation->ChildObjectFromControlID(id));
        ASSERT_NE(mode, nullptr) << id;
        EXPECT_EQ(mode->nGetGroupID(), 1);
        EXPECT_EQ((mode->nGetState() & OBJECT_STATE_CHECKED) != 0, id == 61000) << id;
        char image[OBJECT_PATH_SIZE];
        EXPECT_STRNE(mode->GetImageName1(image, sizeof image), "") << id;
        EXPECT_STRNE(mode->GetImageName3(image, sizeof image), "") << id;
    }
    // Inside the navigation bar, id 61121 belongs to a check box, while the frame-level search at
    // 1227 finds the chat bar first.
    EXPECT_NE(dynamic_cast<OvexCheckBox*>(navigation->ChildObjectFromControlID(61121)), nullptr);
}

TEST_F(FolderFiles, TheShippedFramesHoldWhatThePlugInNeeds)
{
    // The frames ship in the data directory, the system path of a session (put back here).
    const std::string system = mgr->pGetOvexResourceMgr()->szGetPath(KitPath::Data);
    // The session's data directory becomes its system path, so each frame opens from where it
    // ships.
    ASSERT_TRUE(mgr->pGetOvexResourceMgr()->SetPath(KitPath::System, system.c_str()));
    for (const char* name : {"embed.flr", "plugin.flr", "3dframe.flr", "2dframe.flr"}) {
        SCOPED_TRACE(name);
        // The instance frames are embed.flr and plugin.flr, told apart from the others by their
        // first letter.
        const bool instance = name[0] == 'e' || name[0] == 'p';
        OvexContainer* frame = NewContainer();
        ASSERT_EQ(Open(frame, std::string(system) + name), 0);
        EXPECT_EQ(frame->nGetViewType(), VIEW_TYPE_DOCKING_FRAME);
        EXPECT_EQ(frame->nGetContainerClassFlags(), instance ? CONTAINER_CLASS_FRAME : 0);
        EXPECT_EQ(frame->bGetReplaceOnOpening(), 0);
        // Every frame has background 15, font 1, is focusable and has a 100x100 area at 0,0.
        EXPECT_EQ(frame->nGetBackgroundColor(), 15);
        EXPECT_EQ(frame->nGetFont(), 1);
        EXPECT_EQ(frame->bGetFocusable(), 1);
        const RECT* area = frame->rcGetImageArea();
        EXPECT_EQ((std::vector<long>{area->left, area->top, area->right, area->bottom}),
                  (std::vector<long>{0, 0, 100, 100}));
        OvexContainer* view = frame->pGetViewContainer();
        if (instance) {
            EXPECT_EQ(frame->nGetTotalObjects(), 0);
            EXPECT_EQ(view, nullptr);
        } else {
            const bool world = name[0] == '3';
            // 3dframe.flr holds the two bars and its view, three objects; 2dframe.flr holds only
            // its view.
            ASSERT_EQ(frame->nGetTotalObjects(), world ? 3 : 1);
            ASSERT_NE(view, nullptr);
            if (world)
                ExpectTheBarsOfTheWorldFrame(frame);
            else
                EXPECT_EQ(static_cast<OvexObject*>(view), frame->pGetFirstChild());
            // The view in both content frames is an empty plain container: a view-class icon view
            // with no file and no responder.
            EXPECT_EQ(view->nGetClassID(), CID_CONTAINER);
            EXPECT_EQ(view->nGetPositionMethod(), POSITION_METHOD_DEFAULT);
            EXPECT_EQ(FileOf(view), "");
            EXPECT_EQ(view->nGetContainerClassFlags(), CONTAINER_CLASS_VIEW);
            EXPECT_EQ(view->nGetViewType(), VIEW_TYPE_ICONS);
            EXPECT_EQ(view->nGetShowIcons(), 2);
            EXPECT_EQ(view->nGetShowText(), 1);
            EXPECT_EQ(view->nGetTotalObjects(), 0);
            EXPECT_EQ(view->nGetResponderControlID(), 0u);
        }
        // No frame brings a communications handler of its own.
        EXPECT_EQ(frame->ChildObjectFromSearchCriteria(SEARCH_BY_CLASS_ID, reinterpret_cast<void*>(CID_MESSAGEHANDLER)),
                  nullptr);
        EXPECT_TRUE(Errors().empty());
        delete frame;
    }
}

// A child container whose fill deletes the container being filled: the reader stops at once.
class SelfDestroying : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    int Fill(OvexStream*) override
    {
        // The fill deletes the container that is reading this child, so the reader must stop
        // before touching its next record.
        if (OvexContainer* parent = pGetParentContainer())
            delete parent;
        return 0;
    }
};

// The class id is registered to MakeSelfDestroying below for this test only, and unregistered at
// its end.
constexpr int kSelfDestroyingClass = 0x7020;

OvexObject* MakeSelfDestroying(int classId, const char*, OvexContainer* parent, OvexObject* after,
                               OvexSessionMgr* mgr)
{
    return new SelfDestroying(static_cast<unsigned int>(classId), parent, after, mgr);
}

TEST_F(FolderFiles, AReaderWhoseContainerDiedDuringAChildsFillStops)
{
    ovexkit::RegisterClassCreator(kSelfDestroyingClass, MakeSelfDestroying);
    File other;
    other.Header(6, ContainerRecord(6, 0), "Other");
    Save("other.flr", other);
    File file;
    file.Header(6, ContainerRecord(6, 3), "Doomed");
    file.Object(6, ObjectRecord(256), "before");
    // The second object has the self-destroying class and names other.flr, so its fill runs in the
    // middle of reading doomed.flr; the third object is never reached.
    file.Object(6, ObjectRecord(kSelfDestroyingClass), "destroyer", Path("other.flr"));
    file.Object(6, ObjectRecord(256), "never");
    OvexContainer* doomed = NewContainer();
    doomed->LoadHeader(Save("doomed.flr", file).c_str());
    const int live = OvexObjectRegistry::nGetLiveCount();
    // The fill returns -1, doomed is no longer live, and the registry counts fewer live objects
    // than before the fill.
    EXPECT_EQ(doomed->Fill(nullptr), -1);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(doomed));
    EXPECT_LT(OvexObjectRegistry::nGetLiveCount(), live);
    ovexkit::RegisterClassCreator(kSelfDestroyingClass, nullptr);
}

} // namespace
