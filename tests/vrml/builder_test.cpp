// The scene builder through its exports: worlds read into a recording view, compared by the calls they make.

#include "support/corpus.h"
#include "support/gzip_bytes.h"
#include "recording_view.h"
#include "support/temp_folder.h"
#include "vrml/ovxvrml.h"
#include "vrml/qverror.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvurl.h"
#include "vrml/qvurlrecord.h"
#include "vrml_reading.h"
#include "world3d/view/ovex3dreader.h"

#include "world3d/view/ovexprivatefolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using recording::Log;

namespace {

// Tests the VRML scene builder through its exported entry points. Each test feeds a world into
// nReadVrmlFromMemory or nReadVrmlFile: either a memory stream with the standard header put in
// front, or a file. A recording view writes every call the builder makes on it and on its objects
// as one text line. Assertions search that log with Matching, Logged and ByObject, or walk the
// global request queue through Requests. The fixture rebuilds the queue before each test, so
// request counts belong to the test that reads them. Win32 windows and a manual clock drive the
// tests of closing and redraw cadence.
std::vector<std::string> Matching(std::string_view part)
{
    std::vector<std::string> lines;
    for (const std::string& line : Log())
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// True when any logged line contains part as a substring, so one part can match several calls;
// tests that need a count use Matching(...).size() instead.
bool Logged(std::string_view part) { return !Matching(part).empty(); }

// The calls on each object, by object name.
std::map<std::string, std::vector<std::string>> ByObject()
{
    std::map<std::string, std::vector<std::string>> calls;
    for (const std::string& line : Log()) {
        // Splits at the first dot only, so view1.own.Translate(1 2 3 c0 l0) is filed under view1
        // with own.Translate(...) as its call; lines without a dot are dropped.
        const std::size_t dot = line.find('.');
        if (dot != std::string::npos)
            calls[line.substr(0, dot)].push_back(line.substr(dot + 1));
    }
    return calls;
}

// Walks the global request queue child by child and casts each node to QvUrlRecord, in queue
// order.
std::vector<QvUrlRecord*> Requests()
{
    std::vector<QvUrlRecord*> requests;
    // After UnInitVRML the queue is null (the export test checks this), and then the result is
    // empty rather than a crash.
    if (QvRequestQueue)
        for (QvListNode* n = QvRequestQueue->pGetFirstChild(); n; n = n->pGetNextSibling())
            requests.push_back(static_cast<QvUrlRecord*>(n));
    return requests;
}

// Fixture giving each test a fresh request queue and a view from its own recording session.
class SceneBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deletes any queue left by an earlier test before InitVRML, which the export test shows
        // makes a new one, so Requests() sees only this test's reads.
        QvDeleteRequestQueue();
        InitVRML("");
    }
    void TearDown() override { QvDeleteRequestQueue(); }

    // Puts vrmltest::HEADER in front of body so that cases can be written as bare nodes, and reads
    // into into, or into the fixture's view when into is null.
    void Read(std::string_view body, recording::View* into = nullptr)
    {
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + std::string(body));
        nReadVrmlFromMemory(into ? into : view.get(), stream.get());
    }

    // Declared before view: members are built in declaration order, so NewView runs on a session
    // that already exists, and view is destroyed before the session.
    recording::Session session;
    std::unique_ptr<recording::View> view = session.NewView();
};

} // namespace

TEST_F(SceneBuilder, RegistersItsExportsWithTheViewLibrary)
{
    const Ovex3dReaderEntryPoints& entries = Ovex3DGetReaderEntryPoints();
    EXPECT_EQ(entries.InitVRML, &InitVRML);
    EXPECT_EQ(entries.UnInitVRML, &UnInitVRML);
    EXPECT_EQ(entries.nReadVrmlFile, &nReadVrmlFile);
    EXPECT_EQ(entries.nReadVrmlFromMemory, &nReadVrmlFromMemory);
    // Tearing down drops the queue and InitVRML brings it back; the test ends initialized, so
    // TearDown finds the same state as after SetUp.
    UnInitVRML();
    EXPECT_EQ(QvRequestQueue, nullptr);
    InitVRML("");
    EXPECT_NE(QvRequestQueue, nullptr);
}

TEST_F(SceneBuilder, AWorldWithoutCameraEndsAtOneFramedEntryViewAlsoAfterASecondRead)
{
    Read("Cube {}");
    // A second read must not frame again. The preset before the first shape and the view gone to
    // after framing log the same text, which gives two matches for one read.
    EXPECT_EQ(Matching(".ComputeDefaultViewPoint()").size(), 1u);
    EXPECT_EQ(Matching("view.GoToViewPoint(Entry View proj=2 pos=0 0 2 at=0 0 -3 near=0.05 far=20000 angle=0.785,0)").size(), 2u);
    EXPECT_EQ(view->ViewPointTitles(), std::vector<std::string>{"Entry View"});
    // Reading again into the same view still lists one Entry View, so viewpoint titles are not
    // added once per read.
    Read("Sphere {}");
    EXPECT_EQ(view->ViewPointTitles(), std::vector<std::string>{"Entry View"});
    // The preset comes before the first shape, the framed one after the build.
    Log().clear();
    Read("Cube {}");
    const std::vector<std::string> order = {Log().begin(), Log().end()};
    // Index of the first line containing part, or -1 when no line does.
    auto at = [&](std::string_view part) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i].find(part) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("GoToViewPoint"), at("SetShapeCube"));
    EXPECT_LT(at("SetShapeCube"), at("ComputeDefaultViewPoint"));
    EXPECT_LT(at("InitializeContainer"), at("ComputeDefaultViewPoint"));
}

TEST_F(SceneBuilder, CamerasOutsideAndInsideACamerasSwitch)
{
    struct Case {
        const char* world;
        std::vector<std::string> titles;
        const char* goesTo; // the last viewpoint gone to
    };
    // Inside a switch named Cameras, and the lower-case name also counts, every camera becomes a
    // titled viewpoint and whichChild picks the one gone to: 1 picks B, -3 the first, A. Outside
    // such a switch only Entry View is listed, and it takes the last camera read, here the one at
    // 0 2 8. Worked numbers: a Translation of 1 2 3 moves position 0 0 5 to 1 2 8, and a scale of
    // 2 makes it 0 0 10 with look-at 0 0 -10.
    const Case cases[] = {
        {"PerspectiveCamera { position 0 1 5 } PerspectiveCamera { position 0 2 8 focalDistance 3 farDistance 20000 }",
         {"Entry View"}, "GoToViewPoint(Entry View proj=2 pos=0 2 8 at=0 0 -8 near=0.05 far=20000 angle=0.785398,0)"},
        {"DEF Cameras Switch { whichChild 1 DEF A PerspectiveCamera { position 0 0 1 } DEF B PerspectiveCamera { position 0 0 2 } }",
         {"A", "B"}, "GoToViewPoint(B proj=2 pos=0 0 2"},
        {"DEF cameras Switch { whichChild -3 DEF A PerspectiveCamera { position 0 0 1 } DEF B PerspectiveCamera { position 0 0 2 } }",
         {"A", "B"}, "GoToViewPoint(A proj=2 pos=0 0 1"},
        // An orthographic camera's look-at is a direction like every viewpoint's: along -z wherever it stands.
        {"DEF Cameras Switch { whichChild 0 DEF O OrthographicCamera { position 1 2 3 focalDistance 5 } }",
         {"Entry View", "O"}, "GoToViewPoint(O proj=1 pos=1 2 3 at=0 0 -5"},
        {"OrthographicCamera { position 1 2 3 focalDistance 5 }", {"Entry View"}, "GoToViewPoint(Entry View proj=1 pos=1 2 3 at=0 0 -5"},
        {"OrthographicCamera { position 0 0 10 }", {"Entry View"}, "GoToViewPoint(Entry View proj=1 pos=0 0 10 at=0 0 -5"},
        // Placed by the transformations above: the position moves, the directions turn (and the viewpoint
        // keeps no orientation of its own).
        {"Separator { Translation { translation 1 2 3 } PerspectiveCamera { position 0 0 5 } }", {"Entry View"},
         "GoToViewPoint(Entry View proj=2 pos=1 2 8 at=0 0 -5 "},
        {"Scale { scaleFactor 2 2 2 } PerspectiveCamera { position 0 0 5 }", {"Entry View"},
         "GoToViewPoint(Entry View proj=2 pos=0 0 10 at=0 0 -10"},
        {"DEF Cameras Switch { whichChild 0 Separator { MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 4 0 0 1 } "
         "DEF M OrthographicCamera { position 0 0 10 } } }", {"Entry View", "M"}, "GoToViewPoint(M proj=1 pos=4 0 10 at=0 0 -5"},
    };
    // A new Session per case starts a new log, so Matching below sees only this case's calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        recording::Session s;
        auto v = s.NewView();
        Read(c.world, v.get());
        EXPECT_EQ(v->ViewPointTitles(), c.titles);
        const auto gone = Matching("GoToViewPoint");
        ASSERT_FALSE(gone.empty());
        // Only the last GoToViewPoint is checked, and goesTo may be just its start because it is
        // searched for as a substring.
        EXPECT_NE(gone.back().find(c.goesTo), std::string::npos) << gone.back();
        // Any camera in the world replaces default framing, unlike the world without a camera in
        // the test above.
        EXPECT_FALSE(Logged("ComputeDefaultViewPoint"));
    }
}

// The README's example world shows the rule: the cameras of its Cameras switch are the view's viewpoints.
TEST_F(SceneBuilder, TheExampleWorldListsTheCamerasOfItsCamerasSwitch)
{
    // Reads a file from the source tree, so this test follows that world: Front is listed first
    // and is also the viewpoint gone to.
    nReadVrmlFile(view.get(), (std::string(TAZEL_SOURCE_DIR) + "/examples/welcome.wrl").c_str());
    EXPECT_EQ(view->ViewPointTitles(), (std::vector<std::string>{"Front", "Above"}));
    const auto gone = Matching("GoToViewPoint");
    ASSERT_FALSE(gone.empty());
    EXPECT_NE(gone.back().find("GoToViewPoint(Front "), std::string::npos) << gone.back();
}

TEST_F(SceneBuilder, AGzipWorldBuildsAsItsPlainTwinAndUnreadableGzipAsAnEmptyWorld)
{
    nReadVrmlFile(view.get(), kOwnCones.c_str());
    // The log is copied here because the new Session below starts another one; Log() then holds
    // only the twin's calls, which are compared line for line.
    const std::vector<std::string> plain = Log();
    ASSERT_TRUE(Logged("SetShapeCone"));
    recording::Session s;
    auto twin = s.NewView();
    nReadVrmlFile(twin.get(), (kOwnCones + ".gz").c_str());
    EXPECT_EQ(Log(), plain);

    // Data that starts like gzip but is none, gzip data cut short (its start unpacks to a right header) and a
    // missing file: the world is empty, and the observer hears of each gzip world that could not be unpacked.
    TempFolder folder;
    const std::string bad = folder.path + "/bad.wrl.gz";
    const std::string packed = folder.path + "/packed.wrl";
    const std::string cut = folder.path + "/cut.wrz";
    std::ofstream(bad, std::ios::binary) << "\x1f\x8b\x08garbage";
    // Named without a gz suffix, yet the loop below expects a report for it, so unpacking is
    // chosen by how the data starts, not by the file name.
    std::ofstream(packed, std::ios::binary) << "\x1f\x9e#VRML V1.0 ascii\nCube {}";
    std::ofstream(cut, std::ios::binary) << CutShortGzipWorld();
    // Being static, the vector can be reached from the observer lambda without any capture.
    static std::vector<std::string> told;
    // The observer in place before is kept and put back at the end, so later tests see the one
    // they started with.
    const auto previous = QvSetWorldUnpackFailedObserver([](std::string_view url, GzipFailure why) {
        EXPECT_EQ(why, GzipFailure::Damaged);
        told.emplace_back(url);
    });
    // Each file is read into a new Session, so Logged below looks only at that file's calls.
    for (const std::string& file : {bad, packed, cut, folder.path + "/missing.wrl"}) {
        recording::Session again;
        auto empty = again.NewView();
        told.clear();
        nReadVrmlFile(empty.get(), file.c_str());
        EXPECT_FALSE(Logged("InstantiateObject")) << file;
        EXPECT_EQ(empty->ViewPointTitles(), std::vector<std::string>{"Entry View"});
        // Only the missing file is not gzip data; it too builds an empty world, but no report is
        // made for it.
        const bool gzip = file != folder.path + "/missing.wrl";
        // The report names the world by the URL that QvFileUrl makes from the path, not by the raw
        // path.
        EXPECT_EQ(told, gzip ? std::vector<std::string>{QvFileUrl(file)} : std::vector<std::string>{}) << file;
    }
    QvSetWorldUnpackFailedObserver(previous);
}

TEST_F(SceneBuilder, ShapesGetTheirKindsPartsIndicesAndPoints)
{
    struct Case {
        const char* world;
        const char* call; // expected shape call, as logged
    };
    // Each expected call is matched as a substring of some logged line, so a case can fix the
    // whole call or just one field, such as map=3 or faces=1.
    const Case cases[] = {
        {"Cube { width 2 }", "SetShapeCube(2 2 2) flags=0xc"},
        {"MaterialBinding { value PER_FACE } Material { diffuseColor [1 0 0, 0 1 0] } Cube {}", "flags=0x207f color=1 0 0 index0=-1"},
        {"Cone { parts SIDES }", "SetShapeCone(1 1 2)"},
        {"Cone { parts BOTTOM }", "SetShapeCone(3 1 2)"},
        {"Cone { parts ALL }", "SetShapeCone(255 1 2)"},
        {"Cylinder { parts TOP }", "SetShapeCylinder(2 1 2)"},
        {"Cylinder { parts BOTTOM }", "SetShapeCylinder(3 1 2)"},
        {"Cylinder { parts (SIDES | TOP) }", "SetShapeCylinder(255 1 2)"},
        {"Texture2 { filename \"a.gif\" } Sphere {}", "map=3"},
        {"Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } IndexedFaceSet { coordIndex [0, 1, 2, -1] textureCoordIndex [0, 1, 2] }",
         "SetShapeIndexedPrimitive(kind=0 v=3 ci=4 tc=0 n=0 mode=8)"},
        {"Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } TextureCoordinate2 { point [0 0, 1 0] } IndexedTriangleStripSet { coordIndex [0, 1, 2] }",
         "SetShapeIndexedPrimitive(kind=3 v=3 ci=3 tc=2 n=0 mode=0) flags=0x400c"},
        {"Coordinate3 { point [0 0 0, 1 0 0] } IndexedLineSet { coordIndex [0, 1] }", "SetShapeIndexedLineSet(kind=1 v=2 ci=2"},
        {"AsciiText { string [\"a\", \"bc\"] justification CENTER }", "SetShapeText(a|bc n=2 size=10 family=1 just=1 faces=0)"},
        {"FontStyle { size 3 family TYPEWRITER } AnnotationText { string \"x\" }", "SetShapeText(x n=1 size=3 family=2 just=0 faces=1) flags=0x8000c"},
        {"AxisAlignment { alignment ALIGNAXISXYZ } AsciiText { string \"x\" }", "faces=1"},
    };
    for (const Case& c : cases) {
        // The fixture view is reused across cases; clearing the log limits the search to this
        // case's lines, and a failure prints every SetShape line.
        Log().clear();
        Read(c.world);
        EXPECT_TRUE(Logged(c.call)) << c.world << "\n  wanted: " << c.call << "\n  log: " << ::testing::PrintToString(Matching("SetShape"));
    }
}

TEST_F(SceneBuilder, PointSetsCountFromAClampedStart)
{
    struct Case {
        const char* fields;
        const char* call;
    };
    // Over ten points, from 0 0 0 to 9 0 0: startIndex 2 leaves 10 - 2 = 8 points starting at 2 0
    // 0. numPoints 3 caps that at 3. A start of -4 is clamped to 0, so 2 points start at 0 0 0. A
    // negative numPoints takes all 10. Starting at 10 leaves 0 points.
    const Case cases[] = {
        {"startIndex 2", "v=8 ci=0 tc=0 n=0 mode=0 first=2 0 0"},
        {"startIndex 2 numPoints 3", "v=3 ci=0 tc=0 n=0 mode=0 first=2 0 0"},
        {"startIndex -4 numPoints 2", "v=2 ci=0 tc=0 n=0 mode=0 first=0 0 0"},
        {"numPoints -9", "v=10 ci=0"},
        {"startIndex 10", "v=0 ci=0"},
    };
    for (const Case& c : cases) {
        Log().clear();
        Read(std::string("Coordinate3 { point [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 0, 8 0 0, 9 0 0] } PointSet { ") + c.fields + " }");
        EXPECT_TRUE(Logged(c.call)) << c.fields << ": " << ::testing::PrintToString(Matching("SetShapePointSet"));
    }
    Log().clear();
    Read("PointSet {} IndexedFaceSet {}"); // no coordinates: nothing is made
    EXPECT_FALSE(Logged("InstantiateObjectEx(7"));
}

TEST_F(SceneBuilder, TransformationsApplyNewestFirstAndACentreAloneCancels)
{
    Read("Translation { translation 1 0 0 } Transform { center 1 2 3 } Cube {}");
    const auto calls = ByObject()["obj1"];
    // Newest first: the Transform comes before the older Translation. Its centre 1 2 3 is put
    // around the rotations and the scale as Translate(-1 -2 -3) and later Translate(1 2 3), and
    // these cancel; then follow its own zero translation and finally 1 0 0.
    const std::vector<std::string> expected = {
        "Translate(-1 -2 -3 c1 l0)", "Rotate(0 0 1 -0 c1)", "Scale(1 1 1 c1)", "Rotate(0 0 1 0 c1)",
        "Rotate(0 0 1 0 c1)",        "Translate(1 2 3 c1 l0)", "Translate(0 0 0 c1 l0)", "Translate(1 0 0 c1 l0)",
    };
    std::vector<std::string> placing;
    // Other calls on obj1, such as SetShapeCube, are left out, so only the order of placements is
    // compared.
    for (const std::string& call : calls)
        if (call.starts_with("Translate") || call.starts_with("Rotate") || call.starts_with("Scale"))
            placing.push_back(call);
    EXPECT_EQ(placing, expected);
}

TEST_F(SceneBuilder, TextureTransformsResetAndApplyNewestFirst)
{
    Read("Texture2Transform { translation 1 2 } Texture2Transform { scaleFactor 2 3 rotation 0.5 } Cube {}");
    std::vector<std::string> uv;
    const auto calls = ByObject()["obj1"];
    for (const std::string& call : calls)
        if (call.starts_with("UV") || call.starts_with("ResetUV"))
            uv.push_back(call);
    // A single ResetUVMatrix comes first. Then the newer transform (scale 2 3, rotation 0.5, no
    // translation) is applied before the older one, which only translates by 1 2.
    EXPECT_EQ(uv, (std::vector<std::string>{"ResetUVMatrix()", "UVScale(2 3 0 0 c1)", "UVRotate(0.5 0 0 c1)", "UVTranslate(0 0 c1)",
                                            "UVScale(1 1 0 0 c1)", "UVRotate(0 0 0 c1)", "UVTranslate(1 2 c1)"}));
}

TEST_F(SceneBuilder, ImageTexturesAreNamedAndRequestedOnce)
{
    view->SetURL("http://host/worlds/w.wrl");
    Read("Texture2 { filename \"wood.gif\" } Cube {} Texture2 { filename \"sky.rgb\" } Cube {}");
    EXPECT_TRUE(Logged("obj1.SetShapeCube(2 2 2) flags=0x100c texture=http://host/worlds/wood.gif"));
    EXPECT_TRUE(Logged("obj2.SetShapeCube(2 2 2) flags=0xc"));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_STREQ(requests[0]->GetURL(), "http://host/worlds/wood.gif");
    // The request keeps the view it was made for as its target.
    EXPECT_EQ(requests[0]->GetTarget(), view.get());
}

TEST_F(SceneBuilder, InlineImagesBecomeOneFilePerNodeAndEmptyImagesNone)
{
    TempFolder data;
    // Makes the temporary folder the data path, so that files written for inline images land there
    // and can be checked.
    InitVRML(data.path.c_str());
    // The image defined as T is used by two cubes, while the image of size 0 0 0 leaves the third
    // cube untextured.
    Read("DEF T Texture2 { image 2 1 3 0xFF0000 0x00FF00 } Cube {} Separator { USE T Cube {} } Texture2 { image 0 0 0 } Cube {}");
    const auto textured = Matching("texture=file://");
    ASSERT_EQ(textured.size(), 2u);
    const std::string name = textured[0].substr(textured[0].find("texture="));
    // The cube that uses T shares the first cube's texture URL, so one file is written per image
    // node, not per use.
    EXPECT_NE(textured[1].find(name), std::string::npos);
    EXPECT_NE(name.find("SFIMAGE"), std::string::npos);
    EXPECT_NE(name.find(".BMP"), std::string::npos);
    EXPECT_TRUE(Logged("obj3.SetShapeCube(2 2 2) flags=0xc"));
    const std::string path = name.substr(std::string("texture=file://").size());
    EXPECT_TRUE(std::filesystem::exists(path));
    UnInitVRML();
    // Shutting down removes the image file written during the read.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SceneBuilder, AnInlineImageFileGoesWithTheLastViewBuiltWithIt)
{
    // With a null data path, image files go to a private folder below OvexPrivateFolder::Parent(),
    // as the check on the grandparent folder below shows.
    InitVRML(nullptr);
    const std::string body = "Texture2 { image 1 1 1 0xFF } Cube {}";
    const auto pathOf = [](const std::string& line) {
        // The path runs from the end of the marker up to the next space. When it ends the line,
        // find returns npos and substr takes the rest of the line.
        const std::size_t at = line.find("texture=file://") + std::string("texture=file://").size();
        return line.substr(at, line.find(' ', at) - at);
    };
    Read(body);
    ASSERT_EQ(Matching("texture=file://").size(), 1u);
    const std::string first = pathOf(Matching("texture=file://")[0]);
    // Not beside the program: in a private folder of the runtime directory.
    EXPECT_EQ(std::filesystem::path(first).parent_path().parent_path(), OvexPrivateFolder::Parent());
    EXPECT_TRUE(std::filesystem::exists(first));
    // Each load writes its own file; a view keeps the files of its loads until it dies.
    Log().clear();
    Read(body);
    const std::string second = pathOf(Matching("texture=file://").at(0));
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    auto other = session.NewView();
    Log().clear();
    {
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + body);
        nReadVrmlFromMemory(other.get(), stream.get());
    }
    const std::string third = pathOf(Matching("texture=file://").at(0));
    // Destroying the fixture view removes the files of both of its loads, while the file written
    // for other stays until other goes too.
    view.reset();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(third));
    other.reset();
    EXPECT_FALSE(std::filesystem::exists(third));
    UnInitVRML();
}

TEST_F(SceneBuilder, GroupsScopeMaterialsAndTransformsAsTheyShould)
{
    // The test is skipped when the external corpus is not available.
    SKIP_WITHOUT_CORPUS();
    nReadVrmlFile(view.get(), (kCorpus + "/vrml_engine_doc_simple_examples/leaking.wrl").c_str());
    std::vector<std::string> spheres; // "red scaled" summaries in file order
    // std::map orders the names as strings. With only obj1 to obj9 this matches file order; an
    // obj10 would sort right after obj1.
    for (auto& [name, calls] : ByObject()) {
        // Lines for the view or the camera are not shapes and are skipped.
        if (!name.starts_with("obj"))
            continue;
        bool red = false, scaled = false;
        for (const std::string& call : calls) {
            red = red || (call.starts_with("SetShapeSphere") && call.find("color=1 0 0") != std::string::npos);
            scaled = scaled || call == "Scale(2 2 2 c1)";
        }
        spheres.push_back(name + (red ? " red" : "") + (scaled ? " scaled" : ""));
    }
    EXPECT_EQ(spheres, (std::vector<std::string>{"obj1", "obj2 red scaled", "obj3 red scaled", "obj4", "obj5 red scaled", "obj6 red",
                                                 "obj7", "obj8 red scaled", "obj9"}));
}

TEST_F(SceneBuilder, LevelsOfDetailGetRangesAndNoRedrawsInside)
{
    struct Case {
        const char* ranges;
        int children;
        std::vector<float> levels;
    };
    // Each extra child gets a level that repeats the last step of the ranges: [10] gives 10 and 10
    // + (10 - 0) = 20, and [10, 25] gives 25 + (25 - 10) = 40. An empty range list with one child
    // gives a single level of 0.
    const Case cases[] = {{"[10]", 2, {10, 20}}, {"[10, 25]", 3, {10, 25, 40}}, {"[]", 1, {0}}};
    for (const Case& c : cases) {
        recording::Session s;
        auto v = s.NewView();
        std::string world = std::string("LOD { center 1 2 3 range ") + c.ranges;
        for (int i = 0; i < c.children; ++i)
            world += " Cube {}";
        Read(world + " }", v.get());
        std::vector<float> levels;
        Ovex3DContainer* group = nullptr;
        // Takes the first child of the view that is an Ovex3DContainer as the LOD group.
        for (OvexLinkList* l = v->pGetFirstChild(); l; l = l->pGetNextSibling())
            if ((group = dynamic_cast<Ovex3DContainer*>(l)))
                break;
        ASSERT_NE(group, nullptr) << c.ranges;
        for (OvexLinkList* l = group->pGetFirstChild(); l; l = l->pGetNextSibling())
            levels.push_back(static_cast<Ovex3DContainer*>(l)->fGetLevelRange());
        EXPECT_EQ(levels, c.levels) << c.ranges;
        EXPECT_TRUE(Logged("AddToProximityLOD(1 2 3)"));
        EXPECT_EQ(Matching(".CheckProximity()").size(), 1u);
        // The shapes go into the levels, and the view is drawn once after the LOD, not per shape.
        EXPECT_EQ(Matching("InstantiateObjectEx(3,1)").size(), static_cast<std::size_t>(c.children));
        EXPECT_FALSE(Logged("view.InstantiateObjectEx(3"));
    }
}

TEST_F(SceneBuilder, LightsOnlyDirectionalOnesAreMadeAndOffOnesStayOutOfTheScene)
{
    struct Case {
        const char* world;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"DirectionalLight { on FALSE direction 0 -1 0 intensity 0.5 }",
         {"view.DeleteDefaultLights()", "view.DeleteHeadLight()", "view.CreateLight(1 0 -1 0 0.5)"}},
        {"DirectionalLight { }",
         {"view.DeleteDefaultLights()", "view.DeleteHeadLight()", "view.CreateLight(1 0 0 -1 1)", "view.pGetCurrentScene()"}},
        {"PointLight {} SpotLight {}", {}},
    };
    for (const Case& c : cases) {
        Log().clear();
        Read(c.world);
        std::vector<std::string> lights;
        // Only lines about lights or the scene are kept, so shape calls do not disturb the
        // comparison.
        for (const std::string& line : Log())
            if (line.find("Light") != std::string::npos || line.find("Scene") != std::string::npos)
                lights.push_back(line);
        EXPECT_EQ(lights, c.calls) << c.world;
    }
}

TEST_F(SceneBuilder, InlinesShowAWireBoxAtTheirCentreAndAskForTheirWorld)
{
    view->SetURL("http://host/a/w.wrl");
    // Each inline is logged under its own sub-view, view1, view2 and view3, in order. The inline
    // with an empty name still shows a box but makes no request, which is why two requests are
    // expected for three inlines.
    Read("WWWInline { name \"sub/b.wrl\" bboxCenter 1 2 3 } WWWInline { name \"\" } WWWInline { name \"x.wav\" bboxSize 2 3 4 }");
    EXPECT_TRUE(Logged("view1.own.Translate(1 2 3 c0 l0)"));
    EXPECT_TRUE(Logged("view1.own.SetShapeCube(1 1 1) flags=0x800c sampling=2"));
    EXPECT_TRUE(Logged("view2.own.SetShapeCube(1 1 1)"));
    EXPECT_FALSE(Logged("view3.own.SetShapeCube")); // a sound that was asked for shows no box
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_STREQ(requests[0]->GetURL(), "http://host/a/sub/b.wrl");
    // The request for the first inline carries -3 for the z of its bbox centre, 1 2 3.
    EXPECT_EQ(requests[0]->bboxOffset[2], -3);
    EXPECT_STREQ(requests[1]->GetURL(), "http://host/a/x.wav");
}

TEST_F(SceneBuilder, InlinesNestedEightViewsDeepAskForNothing)
{
    recording::View* into = view.get();
    for (int depth = 1; depth <= 8; ++depth) {
        // Every pass nests a new container inside the previous one and reads the inline into it,
        // one level deeper.
        into = static_cast<recording::View*>(into->InstantiateObject(CID_3DCONTAINER, nullptr, nullptr, nullptr));
        // Rebuilding the queue before each read makes Requests() count only this depth's request:
        // depths 1 to 7 ask once, and depth 8 asks for nothing.
        QvDeleteRequestQueue();
        InitVRML("");
        Read("WWWInline { name \"w.wrl\" }", into);
        EXPECT_EQ(Requests().size(), depth < 8 ? 1u : 0u) << depth;
    }
}

TEST_F(SceneBuilder, AnchorsGiveTheirShapesAbsoluteUrlsAndDescriptionsOfAnyLength)
{
    // A page path of 5000 characters checks that resolving URLs has no fixed length limit.
    view->SetURL(("http://host/" + std::string(5000, 'p') + "/a/w.wrl").c_str());
    const std::string description(2000, 'd');
    Read("WWWAnchor { name \"../b.wrl\" description \"" + description + "\" Cube {} } Cube {} WWWAnchor { Cube {} }");
    EXPECT_TRUE(Logged("obj1.SetParams(http://host/" + std::string(5000, 'p') + "/b.wrl)"));
    EXPECT_TRUE(Logged("obj1.SetTitle(" + description + ")"));
    // The second cube lies outside any anchor, and the third one's anchor has no name, so neither
    // gets link parameters.
    EXPECT_FALSE(Logged("obj2.SetParams"));
    EXPECT_FALSE(Logged("obj3.SetParams")); // an anchor without a name links nowhere
}

TEST_F(SceneBuilder, InfoSettingsByDefName)
{
    Read("DEF BackgroundColor Info { string \"0.5 nan 7\" } DEF collisiondetection Info { string \"true\" }"
         " DEF MultiUserServer Info { string \"irc.example.org\" } DEF Other Info { string \"1 1 1\" }"
         " DEF BackgroundImage Info { string \"sky.jpg\" }");
    // 0.5 nan 7 becomes 0.5 0 1: the value that is not a number turns into 0 and 7 is clamped to
    // 1.
    EXPECT_EQ(Matching("SetBackColor"), std::vector<std::string>{"camera.SetBackColor(0.5 0 1)"});
    // The lower-case name collisiondetection still sets both collision bits, and the later
    // CollisionDetection set to no clears both of them.
    EXPECT_EQ(view->lGetOptions() & (VIEW3D_OPTION_COLLISION | VIEW3D_OPTION_COLLISION_ENABLED), VIEW3D_OPTION_COLLISION | VIEW3D_OPTION_COLLISION_ENABLED);
    EXPECT_TRUE(Logged("view.SetTitle(irc.example.org)"));
    EXPECT_TRUE(Logged("view.LogonToServer()"));
    const auto requests = Requests();
    // Of all the Info nodes, only BackgroundImage makes a request, and it is marked as a
    // background; Other changes nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->background, 1);
    Read("DEF CollisionDetection Info { string \"no\" }");
    EXPECT_EQ(view->lGetOptions() & (VIEW3D_OPTION_COLLISION | VIEW3D_OPTION_COLLISION_ENABLED), 0);
}

TEST_F(SceneBuilder, NodesWithInfiniteNumbersBuildAndPushNothing)
{
    // 1e999 overflows to infinity. The cube and the translation that hold it are dropped, and so
    // is the material, so the sphere keeps plain flags.
    Read("Cube { width 1e999 } Translation { translation 1e999 0 0 } Material { diffuseColor 1 0 1e999 } Sphere {}");
    EXPECT_FALSE(Logged("SetShapeCube"));
    // The sphere is obj1 because the dropped cube made no object.
    EXPECT_TRUE(Logged("obj1.SetShapeSphere(1) flags=0xc"));
    EXPECT_FALSE(Logged("Translate"));
}

TEST_F(SceneBuilder, AViewClosedDuringTheBuildGetsNoFurtherCalls)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BuilderTestView";
    // A minimal window class lets the test post a real close message to a window owned by the
    // view.
    RegisterClass(&wc);
    view->window = CreateWindowEx(0, "BuilderTestView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view->window, nullptr);
    // The hook runs after each logged call and posts the close right after the first shape, so it
    // takes effect at the next message pump.
    recording::AfterCall() = [&](const std::string& line) {
        if (line.starts_with("obj1.SetShapeCube"))
            PostMessage(view->window, WM_CLOSE, 0, 0);
    };
    Read("Cube {} Translation { translation 1 0 0 } Cube {} Sphere {} DEF Cameras Switch { PerspectiveCamera {} }");
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    std::size_t closedAt = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].starts_with("obj1.SetShapeCube"))
            closedAt = i;
    // The close waits in the queue until the next pump: the first shape is still shown and drawn; from the
    // pump on nothing is called on the view or its objects (no more shapes, cameras or "Entry View").
    const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(closedAt) + 1, log.end());
    EXPECT_EQ(after, (std::vector<std::string>{"obj1.Show(5,1)", "camera.CheckProximityContainers()", "view.Render()"}));
    EXPECT_FALSE(IsWindow(view->window));

    // Closed while the world is still being parsed: nothing at all is called on the view.
    auto second = session.NewView();
    second->window = CreateWindowEx(0, "BuilderTestView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Clearing the hook keeps the second read from posting anything more; its close is posted
    // before the read starts.
    recording::AfterCall() = nullptr;
    Log().clear();
    PostMessage(second->window, WM_CLOSE, 0, 0);
    Read("Cube {} Sphere {}", second.get());
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(SceneBuilder, AWorldUsingSubtreesTwicePerLevelStopsAfterAMillionSteps)
{
    std::string world = "Cube {} DEF L0 Separator { Translation {} }";
    for (int level = 1; level < 30; ++level)
        world += " DEF L" + std::to_string(level) + " Separator { USE L" + std::to_string(level - 1) + " USE L" + std::to_string(level - 1) + " }";
    world += " Sphere {}";
    Read(world);
    // The cube before the deep tree is still built and the container is still initialized, but the
    // sphere after the tree is never reached.
    EXPECT_TRUE(Logged("obj1.SetShapeCube"));
    EXPECT_FALSE(Logged("SetShapeSphere"));
    // The build gauge stays at or below 1000001, bounded by the step limit.
    EXPECT_LE(view->lGetStatusCurrent(VIEW3D_GAUGE_BUILD), 1000001);
    EXPECT_TRUE(Logged("view.InitializeContainer()"));
}

// Past the first nine shapes a redraw waits for the clock and for the shapes to grow by half since the last
// one: all the redraws of a build cost a few draws of the finished world, however many shapes it has.
TEST_F(SceneBuilder, RedrawsTheFirstNineShapesThenEveryTenthOnlyWhenTheClockMovedAndTheShapesGrewByHalf)
{
    struct Case {
        std::uint64_t msPerShape;
        int shapes;
        std::size_t renders; // cadence redraws, before the final one
    };
    // A frozen clock leaves only the first nine; with 50 ms per shape the 20th, 30th, 50th, 80th, 120th, ... go.
    const Case cases[] = {{0, 40, 9}, {50, 40, 11}, {50, 2000, 20}};
    for (const Case& c : cases) {
        recording::Session s;
        auto v = s.NewView();
        win32::ScopedManualClock clock;
        // The clock moves only when a cube is shown, so msPerShape is the time that passes between
        // two shapes.
        recording::AfterCall() = [&](const std::string& line) {
            if (line.find(".SetShapeCube") != std::string::npos)
                clock.Advance(c.msPerShape);
        };
        std::string world;
        for (int i = 0; i < c.shapes; ++i)
            world += "Cube {} ";
        Read(world, v.get());
        std::size_t renders = 0;
        for (const std::string& line : Log()) {
            // Counting stops at InitializeContainer, which leaves out the final redraw after the
            // build.
            if (line.find("InitializeContainer") != std::string::npos)
                break;
            renders += line == "view.Render()";
        }
        // One more is the preset "Entry View" before the first shape.
        EXPECT_EQ(renders, c.renders + 1) << c.msPerShape << " ms per shape, " << c.shapes << " shapes";
    }
}

TEST_F(SceneBuilder, GroupingNodesBuildTheChildrenTheyShow)
{
    struct Case {
        const char* world;
        std::vector<std::string> shapes; // the shape calls made, in order, without their records
    };
    // whichChild -1 shows nothing, 1 the second child, -3 every child, and 2 is out of range and
    // shows nothing. Blinker shows nothing and HUD shows its child. The unknown Strange node is
    // skipped together with its field declaration, yet the Sphere after it is still built. A
    // Sprite whose texture is not an image does not stop the cone after it.
    const Case cases[] = {
        {"Switch { whichChild -1 Cube {} Sphere {} }", {}},
        {"Switch { whichChild 1 Cube {} Sphere {} }", {"SetShapeSphere"}},
        {"Switch { whichChild -3 Cube {} Sphere {} }", {"SetShapeCube", "SetShapeSphere"}},
        {"Switch { whichChild 2 Cube {} Sphere {} }", {}},
        {"Blinker { Cube {} }", {}},
        {"HUD { Cube {} }", {"SetShapeCube"}},
        {"Group { Cube {} } Separator { Sphere {} }", {"SetShapeCube", "SetShapeSphere"}},
        {"Strange { field SFFloat f f 1 Cube {} } Sphere {}", {"SetShapeSphere"}},
        {"Sprite { texture \"a.txt\" } Cone {}", {"SetShapeCone"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        Read(c.world);
        std::vector<std::string> shapes;
        // The shape's name is taken from after the first dot up to the opening parenthesis, so the
        // object's name is dropped.
        for (const std::string& line : Matching(".SetShape")) {
            const std::size_t dot = line.find('.');
            shapes.push_back(line.substr(dot + 1, line.find('(') - dot - 1));
        }
        EXPECT_EQ(shapes, c.shapes) << c.world;
    }
}

TEST_F(SceneBuilder, SpritesAskForTheirImageInAPlaceholderWithoutBox)
{
    view->SetURL("http://host/a/w.wrl");
    // Only the gif sprite makes a request; face.txt asks for nothing. The sprite inside the anchor
    // carries the anchor's resolved URL.
    Read("WWWAnchor { name \"b.wrl\" Sprite { texture \"face.gif\" } } Sprite { texture \"face.txt\" }");
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_STREQ(requests[0]->GetURL(), "http://host/a/face.gif");
    // The request is marked as a sprite and carries the anchor URL, and its placeholder sub-view
    // gets the same link without any box.
    EXPECT_EQ(requests[0]->sprite, 1);
    EXPECT_STREQ(requests[0]->GetAnchorUrl(), "http://host/a/b.wrl");
    EXPECT_TRUE(Logged("view1.own.SetParams(http://host/a/b.wrl)"));
    EXPECT_FALSE(Logged("SetShapeCube"));
    EXPECT_EQ(Matching("InstantiateObject(37)").size(), 1u);
}

TEST_F(SceneBuilder, AViewClosedInsideALevelOfDetailStaysClosed)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BuilderTestLodView";
    RegisterClass(&wc);
    view->window = CreateWindowEx(0, "BuilderTestLodView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Here the window is destroyed at once, not closed through the message queue, while the LOD is
    // still building its levels.
    recording::AfterCall() = [&](const std::string& line) {
        if (line.find(".SetShapeCube") != std::string::npos)
            DestroyWindow(view->window);
    };
    // After the first cube nothing more is built: neither the LOD's second level, nor the cone
    // after it, nor the proximity check, nor container initialization.
    Read("LOD { range [10] Cube {} Sphere {} } Cone {}");
    EXPECT_TRUE(Logged("SetShapeCube"));
    EXPECT_FALSE(Logged("SetShapeSphere"));
    EXPECT_FALSE(Logged("SetShapeCone"));
    EXPECT_FALSE(Logged("CheckProximity()"));
    EXPECT_FALSE(Logged("InitializeContainer"));
}
