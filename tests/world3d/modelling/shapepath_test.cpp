/*
 * Checks the shape search path. mdlSetShapePath replaces, prepends or appends ';'-separated
 * entries under a length limit, and mdlFindShapeFile walks those entries in order. Names coming
 * from scripts are confined. The path is one shared setting, so ShapePathAtStartUp empties it both
 * before and after its run. mdlFindShapeFileFor adds a trust level: network names may also be
 * found beside the script, local names only on the path, and only local names may be absolute.
 */
#include "modelling_support.h"

#include "kit/core/ovexcreators.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "world3d/modelling/shapepath.h"

namespace {

using modelling_test::KitTest;
using modelling_test::ScratchDir;

using ShapePath = KitTest;

TEST(ShapePathAtStartUp, TheKitStartedWithThisLibraryLoadedSearchesItsDataDirectoryForShapes)
{
    // The library registered its setter when it was loaded; nothing here registers it.
    EXPECT_EQ(ovexkit::FindShapePathSetter(), &Ovex3DSetShapePath);

    TempFolder config(true);
    // Emptying the path first shows that the path seen afterwards came from starting the kit, not
    // from an earlier test.
    mdlSetShapePath("", MDL_SHAPEPATH_REPLACE);
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(mgr, nullptr);
    char data[RESOURCE_PATH_SIZE] = {};
    // The data directory must be non-empty and must equal the shape path exactly, so starting the
    // kit replaced the path with it.
    mgr->GetDataPath(data, sizeof data);
    EXPECT_NE(data[0], '\0');
    EXPECT_STREQ(mdlGetShapePath(), data);
    UninitOvexKit(mgr);
    // Leaves the path empty for the tests that follow.
    mdlSetShapePath("", MDL_SHAPEPATH_REPLACE);
}

TEST_F(ShapePath, ReplacesPrependsAndAppends)
{
    ASSERT_TRUE(mdlSetShapePath("a", MDL_SHAPEPATH_APPEND)); // an empty path takes any mode as replace
    EXPECT_STREQ(mdlGetShapePath(), "a");
    // A non-empty path joins with ';' as the separator, and prepend puts the new entry first.
    ASSERT_TRUE(mdlSetShapePath("b", MDL_SHAPEPATH_APPEND));
    EXPECT_STREQ(mdlGetShapePath(), "a;b");
    ASSERT_TRUE(mdlSetShapePath("c", MDL_SHAPEPATH_PREPEND));
    EXPECT_STREQ(mdlGetShapePath(), "c;a;b");
    // Ovex3DSetShapePath replaces the whole path whatever it held.
    ASSERT_TRUE(Ovex3DSetShapePath("d"));
    EXPECT_STREQ(mdlGetShapePath(), "d");
}

TEST_F(ShapePath, RefusesLongPathsBadModesAndNullKeepingTheOld)
{
    // 1022 characters is accepted as a single path; the first case below shows 1023 refused.
    ASSERT_TRUE(mdlSetShapePath(std::string(1022, 'x').c_str(), MDL_SHAPEPATH_REPLACE));
    mdlSetShapePath("old", MDL_SHAPEPATH_REPLACE);
    struct Case {
        const char* path;
        int mode;
        int error;
    };
    const std::string tooLong(1023, 'x');
    const std::string joinsTooLong(1020, 'x'); // 3 + 1020 reaches 1023
    // Each refusal sets its own code and leaves "old" in place: 9 for the three length cases, 2
    // for mode 4 and 1 for a null path.
    for (const Case& c : {Case{tooLong.c_str(), 1, 9}, {joinsTooLong.c_str(), 2, 9}, {joinsTooLong.c_str(), 3, 9},
             {"x", 4, 2}, {nullptr, 1, 1}}) {
        rkClearError();
        EXPECT_FALSE(mdlSetShapePath(c.path, c.mode));
        EXPECT_EQ(rkGetError(), c.error);
        EXPECT_STREQ(mdlGetShapePath(), "old");
    }
    // The length check counts the old "old" plus the new part without the ';': 3 + 1019 = 1022
    // passes. The stored result, with the separator, is 1023 characters.
    EXPECT_TRUE(mdlSetShapePath(std::string(1019, 'x').c_str(), MDL_SHAPEPATH_APPEND));
    EXPECT_EQ(std::string(mdlGetShapePath()).size(), 1023u);
}

TEST_F(ShapePath, FindsFilesInEntryOrderAndAbsoluteNamesAsGiven)
{
    ScratchDir first, second;
    second.Write("tree.rwx", "x");
    first.Write("both.rwx", "x");
    second.Write("both.rwx", "x");
    // first is searched before second.
    mdlSetShapePath((first.WindowsPath() + ";" + second.WindowsPath()).c_str(), MDL_SHAPEPATH_REPLACE);

    // The result is the matching entry joined to the name with a backslash.
    EXPECT_EQ(std::string(mdlFindShapeFile("tree.rwx")), second.WindowsPath() + "\\tree.rwx");
    // Where two entries hold the name, the earlier entry wins.
    EXPECT_EQ(std::string(mdlFindShapeFile("both.rwx")), first.WindowsPath() + "\\both.rwx");
    EXPECT_EQ(mdlFindShapeFile("none.rwx"), nullptr);
    // The name keeps its case; the path model matches it without regard to case.
    EXPECT_EQ(std::string(mdlFindShapeFile("TREE.RWX")), second.WindowsPath() + "\\TREE.RWX");

    const std::string absolute = second.WindowsPath() + "\\tree.rwx";
    // An absolute name is returned as given, without the path. That is why it is still found after
    // the path is emptied.
    EXPECT_EQ(std::string(mdlFindShapeFile(absolute.c_str())), absolute);
    mdlSetShapePath("", MDL_SHAPEPATH_REPLACE);
    EXPECT_NE(mdlFindShapeFile(absolute.c_str()), nullptr);
    EXPECT_EQ(mdlFindShapeFile("tree.rwx"), nullptr); // the current directory is not searched
}

TEST_F(ShapePath, EmptyEntryEndsTheSearch)
{
    ScratchDir dir;
    dir.Write("tree.rwx", "x");
    // C:\nowhere lacks the file and the empty entry after it stops the walk, so dir is never
    // reached although it holds tree.rwx.
    mdlSetShapePath(("C:\\nowhere;;" + dir.WindowsPath()).c_str(), MDL_SHAPEPATH_REPLACE);
    EXPECT_EQ(mdlFindShapeFile("tree.rwx"), nullptr);
}

TEST(ShapePathConfinement, RefusesNamesThatLeaveThePathOrTheScriptsFolder)
{
    // Refused: the empty name, rooted names with either slash, drive names with or without a
    // separator, and any '..' component, whether leading, after other parts or alone.
    for (const char* refused : {"", "\\etc\\passwd", "/etc/passwd", "C:\\x.rwx", "c:x.rwx", "..\\x.rwx",
             "a/../../x.rwx", "a\\..", ".."}) {
        EXPECT_TRUE(mdlIsConfinedNameRefused(refused)) << refused;
    }
    // Two dots inside a name are not a component, so "..x.rwx" and "a..b/c" pass. Either slash may
    // separate subfolders.
    for (const char* allowed : {"x.rwx", "sub\\x.rwx", "sub/x.bmp", "..x.rwx", "a..b/c"})
        EXPECT_FALSE(mdlIsConfinedNameRefused(allowed)) << allowed;
}

TEST_F(ShapePath, NetworkNamesAreFoundOnThePathOrBesideTheScript)
{
    ScratchDir onPath, beside, elsewhere;
    onPath.Write("a.rwx", "x");
    beside.Write("b.rwx", "x");
    elsewhere.Write("c.rwx", "x");
    mdlSetShapePath(onPath.WindowsPath().c_str(), MDL_SHAPEPATH_REPLACE);

    // The file is found on the path first, even though a folder beside the script is also given.
    EXPECT_EQ(*mdlFindShapeFileFor("a.rwx", ShapeTrust::Network, beside.WindowsPath()), onPath.WindowsPath() + "\\a.rwx");
    // The file is not on the path, so a network script falls back to the folder beside it.
    EXPECT_EQ(*mdlFindShapeFileFor("b.rwx", ShapeTrust::Network, beside.WindowsPath()), beside.WindowsPath() + "\\b.rwx");
    const std::string absolute = elsewhere.WindowsPath() + "\\c.rwx";
    // Absolute names are refused for network scripts and accepted for local ones.
    EXPECT_FALSE(mdlFindShapeFileFor(absolute, ShapeTrust::Network, beside.WindowsPath()));
    EXPECT_TRUE(mdlFindShapeFileFor(absolute, ShapeTrust::Local, beside.WindowsPath()));
    // A local script finds only what the path holds.
    EXPECT_FALSE(mdlFindShapeFileFor("b.rwx", ShapeTrust::Local, beside.WindowsPath()));
}

} // namespace
