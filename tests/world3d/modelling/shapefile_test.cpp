/*
 * Checks that mdlReadShape turns files into kit clumps: numeric text shapes made of counts,
 * vertices and polygons, binary shapes with and without a version word, and scripts. The reader is
 * chosen by what the file holds, not by its name. The ShapeFiles fixture points the shape path at
 * a fresh scratch directory, so Read can write bytes under a bare name and load them back at once.
 * Each failing read is checked for a null result and for the code rkGetError reports, with
 * rkClearError run first so every case starts from zero. Binary cases also compare the module's
 * own code, which the kit's code copies up to kRkMaxErrorCode.
 */
#include "modelling_support.h"

#include "world3d/modelling/shapefilemesh.h"
#include "world3d/modelling/shapereader.h"

#include <array>

namespace {

using modelling_test::KitTest;
using modelling_test::PutFloat;
using modelling_test::PutHalf;
using modelling_test::PutWord;
using modelling_test::ScratchDir;

class ShapeFiles : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Replacing rather than appending keeps other directories out of the search, so a bare
        // name can only resolve into this fixture's scratch directory.
        mdlSetShapePath(dir.WindowsPath().c_str(), MDL_SHAPEPATH_REPLACE);
    }

    RkClump* Read(std::string_view name, std::string_view bytes)
    {
        // Several cases reuse one name, so each write replaces the previous file before the read.
        dir.Write(name, bytes);
        return mdlReadShape(std::string(name).c_str());
    }

    ScratchDir dir;
};

constexpr const char* kTriangleFile = "3 1\n0 0 0\n1 0 0\n0 1 0\n";

RkColor FirstPolygonColor(RkClump* clump)
{
    return rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(clump, 0)));
}

TEST_F(ShapeFiles, NumericTriangleTakesTheDefaultOrItsOwnMaterial)
{
    // The body after the shared header is one polygon: a vertex count, then 1-based vertex
    // numbers, here 1, 2 and 3. It has no material, so the polygon gets the default material,
    // whose green is 1.
    RkClump* plain = Read("plain.rwx", std::string(kTriangleFile) + "3 1 2 3\n");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(rkGetClumpNumVertices(plain), 3);
    EXPECT_EQ(rkGetClumpNumPolygons(plain), 1);
    EXPECT_EQ(rkGetFirstChildClump(plain), nullptr);
    EXPECT_FLOAT_EQ(FirstPolygonColor(plain).g, 1.0f);

    // Six numbers after the vertex numbers give the material. The checks show ambient first (0.2),
    // diffuse second (0.8), and the colour from the fourth number on, so r = 1 and g = 0.
    RkClump* red = Read("red.rwx", std::string(kTriangleFile) + "3 1 2 3 0.2 0.8 0 1 0 0\n");
    ASSERT_NE(red, nullptr);
    RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(red, 0));
    EXPECT_FLOAT_EQ(rkGetMaterialColor(m).r, 1.0f);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(m).g, 0.0f);
    EXPECT_FLOAT_EQ(rkGetMaterialAmbient(m), 0.2f);
    EXPECT_FLOAT_EQ(rkGetMaterialDiffuse(m), 0.8f);
    EXPECT_EQ(rkGetError(), 0);
    rkDestroyClump(plain);
    rkDestroyClump(red);
}

TEST_F(ShapeFiles, NumericCommentsAndLinesBetweenNumbers)
{
    // Numbers may be split across lines and followed by # comments. The four vertices span three
    // lines, and the first polygon's last vertex number sits on a line of its own.
    RkClump* clump = Read("c.rwx", "4 2 # counts\n0 0 0  1 0 0\n1 1 0 # third\n0 1 0\n3 1 2\n 3\n4 1 2 3 4 # no material\n");
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(rkGetClumpNumPolygons(clump), 2);
    EXPECT_FLOAT_EQ(FirstPolygonColor(clump).b, 1.0f);
    rkDestroyClump(clump);
}

TEST_F(ShapeFiles, NumericErrors)
{
    struct Case {
        const char* body;
        int error;
    };
    // Every body follows the valid triangle header, so only the polygon line decides the code. A
    // missing number and a non-number share code 10.
    const Case cases[] = {
        {"3 1 0 2 3\n", 24},        // vertex number 0
        {"3 1 2 4\n", 24},          // beyond the vertices defined
        {"2 1 2\n", 40},
        {"257 1\n", 41},
        {"3 1 2\n", 10},            // a number missing
        {"x 1 2 3\n", 10},
    };
    for (const Case& c : cases) {
        rkClearError();
        EXPECT_EQ(Read("bad.rwx", std::string(kTriangleFile) + c.body), nullptr) << c.body;
        EXPECT_EQ(rkGetError(), c.error) << c.body;
    }
    // Counts from the file do not make room by themselves: a short file with huge counts fails at once.
    for (const char* text : {"2000000000 2000000000\n0 0 0\n", "-1 1\n", "3 -5\n0 0 0 1 0 0 0 1 0\n"}) {
        // Negative vertex or polygon counts fail with the same code as the huge ones.
        rkClearError();
        EXPECT_EQ(Read("huge.rwx", text), nullptr) << text;
        EXPECT_EQ(rkGetError(), 10) << text;
    }
}

// A binary shape: magic, entry count (8 reserved + the vertices), polygon count, the version word unless
// the version is -1, the entries and the polygons.
std::string Binary(int version, const std::vector<std::array<float, 3>>& vertices,
    const std::vector<std::vector<std::uint16_t>>& polygons, std::array<float, 6> material = {0.3f, 0.7f, 0, 0, 0, 1})
{
    // Traced for version 1 with four vertices and one triangle: three header words, the version
    // word, 12 entries of 3 floats each, then a half count of 3, three half vertex numbers and six
    // material floats.
    std::string out;
    PutWord(out, MDL_BINARY_MAGIC);
    PutWord(out, static_cast<std::uint32_t>(vertices.size() + 8));
    PutWord(out, static_cast<std::uint32_t>(polygons.size()));
    if (version >= 0)
        PutWord(out, static_cast<std::uint32_t>('0' + version % 10) << 24 | static_cast<std::uint32_t>('0' + version / 10) << 16 | 'N' << 8 | 'V');
    // Without a version word each entry is six floats; with one it is three. Vertices fill only
    // the first three floats and the rest are zeros.
    const int words = version >= 0 ? 3 : 6;
    for (int i = 0; i < 8; ++i)
        for (int w = 0; w < words; ++w)
            PutFloat(out, 0);
    for (const auto& v : vertices) {
        for (float c : v)
            PutFloat(out, c);
        for (int w = 3; w < words; ++w)
            PutFloat(out, 0);
    }
    for (const auto& p : polygons) {
        PutHalf(out, static_cast<std::uint16_t>(p.size()));
        for (std::uint16_t n : p)
            PutHalf(out, n);
        for (float f : material)
            PutFloat(out, f);
    }
    return out;
}

const std::vector<std::array<float, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(ShapeFiles, BinaryVersionsLoad)
{
    // Offsets 0, 4 and 8 hold the magic and the two counts, so the version word starts at byte 12.
    EXPECT_EQ(std::string_view(Binary(1, {}, {})).substr(12, 4), "10NV");
    for (int version : {-1, 0, 1}) {
        rkClearError();
        RkClump* clump = Read("b.bin", Binary(version, kSquare, {{1, 2, 3, 4}, {1, 3, 4}}));
        ASSERT_NE(clump, nullptr) << version;
        EXPECT_EQ(rkGetClumpNumVertices(clump), 4) << version;
        EXPECT_EQ(rkGetClumpNumPolygons(clump), 2) << version;
        RkV3d position;
        // rkGetVertex is given 3, and the expected (1, 1) is kSquare's third corner, so it counts
        // vertices from 1.
        rkGetVertex(clump, 3, &position, nullptr, nullptr);
        EXPECT_FLOAT_EQ(position.x, 1.0f);
        EXPECT_FLOAT_EQ(position.y, 1.0f);
        RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(clump, 1));
        EXPECT_FLOAT_EQ(rkGetMaterialColor(m).b, 1.0f);
        EXPECT_FLOAT_EQ(rkGetMaterialDiffuse(m), 0.7f);
        EXPECT_EQ(rkGetError(), 0);
        rkDestroyClump(clump);
    }
}

TEST_F(ShapeFiles, BinaryErrors)
{
    std::string truncated = Binary(1, kSquare, {{1, 2, 3}});
    // Cutting three bytes ends the file inside the last material float.
    truncated.resize(truncated.size() - 3);
    std::string fewEntries;
    PutWord(fewEntries, MDL_BINARY_MAGIC);
    // An entry count of 4 is below the 8 reserved entries, so no vertex can exist.
    PutWord(fewEntries, 4);
    PutWord(fewEntries, 0);
    std::string hugeCounts;
    PutWord(hugeCounts, MDL_BINARY_MAGIC);
    PutWord(hugeCounts, 0x7FFFFFFF);
    PutWord(hugeCounts, 0x7FFFFFFF);
    struct Case {
        std::string bytes;
        int moduleError;
    };
    // The two cases with vertex numbers 9 and 0 fall outside the four vertices and share one code.
    // A two-vertex polygon gets the same code as in the numeric file.
    const Case cases[] = {
        {Binary(2, kSquare, {{1, 2, 3}}), 75},
        {truncated, 10},
        {Binary(0, kSquare, {{1, 2, 9}}), 24},
        {Binary(0, kSquare, {{1, 0, 3}}), 24},
        {Binary(0, kSquare, {{1, 2}}), 40},
        {fewEntries, 10},
        {hugeCounts, 10},
    };
    for (const Case& c : cases) {
        rkClearError();
        mdlClearLastError();
        EXPECT_EQ(Read("bad.bin", c.bytes), nullptr) << c.moduleError;
        EXPECT_EQ(mdlGetLastError(), c.moduleError);
        // The kit's code is the module's, capped at kRkMaxErrorCode, so a module code above the
        // kit's range still leaves a comparable kit code.
        EXPECT_EQ(rkGetError(), std::min(c.moduleError, kRkMaxErrorCode));
    }
}

TEST_F(ShapeFiles, DispatchChoosesByContentNotName)
{
    RkClump* numeric = Read("numeric.rwx", std::string(kTriangleFile) + "3 1 2 3\n");
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(rkGetClumpNumPolygons(numeric), 1);
    // Binary bytes under a .rwx name still load as a binary shape.
    RkClump* binary = Read("binary.rwx", Binary(1, kSquare, {{1, 2, 3}}));
    ASSERT_NE(binary, nullptr);
    // A script under a .dat name loads as well, so the extension does not decide the reader.
    RkClump* script = Read("script.dat", "ModelBegin\nClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\n"
                                         "Triangle 1 2 3\nClumpEnd\nModelEnd\n");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(rkGetError(), 0);
    for (RkClump* c : {numeric, binary, script})
        rkDestroyClump(c);

    struct Case {
        const char* name;
        std::string bytes;
        int error;
    };
    // The absent case writes no file, so the name is not found on the path. It fails with its own
    // code, not the parse code of the short file.
    for (const Case& c : {Case{"short.rwx", "3 1", 10}, Case{"absent.rwx", "", 13}}) {
        rkClearError();
        if (c.error != 13)
            dir.Write(c.name, c.bytes);
        EXPECT_EQ(mdlReadShape(c.name), nullptr);
        EXPECT_EQ(rkGetError(), c.error) << c.name;
    }
}

TEST(ShapeFileVersionWord, ReadsDigitsFromTheHighBytes)
{
    int version = 99;
    // This is the word Binary(1, ...) writes: the ones digit sits in the top byte and the tens
    // digit in the next.
    EXPECT_TRUE(mdlBinaryVersionFromWord(0x31304E56, version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(mdlBinaryVersionFromWord(0x32304E56, version));
    EXPECT_EQ(version, 2);
    EXPECT_FALSE(mdlBinaryVersionFromWord(0x3F800000, version)); // a float, not a version word
}

} // namespace
