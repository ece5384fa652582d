#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kitfixture.h"
#include "support/bmp_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Be(Bytes& b, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 24-bit BMP of 2 x 2: red, green on top; blue, white below.
Bytes Checker()
{
    const std::string bmp = Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    return Bytes(bmp.begin(), bmp.end());
}

// A run-length Sun raster of 3 x 1, 8 bits with a colour map: one escaped 0x80 byte and a run.
Bytes SunRle()
{
    Bytes b;
    Be(b, 0x59A66A95);
    Be(b, 3);
    Be(b, 1);
    Be(b, 8);
    Be(b, 4);
    Be(b, 2); // run-length
    Be(b, 1); // RGB colour map
    Be(b, 3 * 129);
    Bytes map(3 * 129, 0);
    map[128] = 255;            // entry 128 is red
    map[129 + 1] = 255;        // entry 1 is green
    b.insert(b.end(), map.begin(), map.end());
    const std::uint8_t data[] = {0x80, 0x00, 0x80, 0x01, 0x01, 0x00}; // 0x80 escaped, then 2 x 1, then pad
    b.insert(b.end(), data, data + sizeof data);
    return b;
}

class RasterTest : public KitTest {
protected:
    std::string Write(const char* name, const Bytes& bytes)
    {
        std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }
};

TEST_F(RasterTest, ReadsBmpAndSunRasterFiles)
{
    RkRaster* bmp = rkReadRaster(Write("rk2x2.bmp", Checker()).c_str(), 0);
    ASSERT_NE(nullptr, bmp);
    EXPECT_EQ(2, rkGetRasterWidth(bmp));
    EXPECT_EQ(0xFF0000u, rkGetRasterPixel(bmp, 0, 0));
    EXPECT_EQ(0x00FF00u, rkGetRasterPixel(bmp, 1, 0));
    EXPECT_EQ(0x0000FFu, rkGetRasterPixel(bmp, 0, 1));
    EXPECT_EQ(0xFFFFFFu, rkGetRasterPixel(bmp, 1, 1));
    rkDestroyRaster(bmp);

    RkRaster* sun = rkReadRaster(Write("rk3x1.ras", SunRle()).c_str(), 0);
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(3, rkGetRasterWidth(sun));
    EXPECT_EQ(0xFF0000u, rkGetRasterPixel(sun, 0, 0));
    EXPECT_EQ(0x00FF00u, rkGetRasterPixel(sun, 2, 0));
    rkDestroyRaster(sun);
}

TEST_F(RasterTest, MalformedFilesFailCleanly)
{
    Bytes truncated = Checker();
    truncated.resize(60);
    Bytes huge = Checker();
    huge[18] = huge[19] = huge[20] = 0x7F; // width far beyond the data
    Bytes sunShort = SunRle();
    sunShort.resize(sunShort.size() - 3);
    Bytes mapTooLong = SunRle();
    mapTooLong[28] = 0x7F;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty.bmp", {}}, {"text.bmp", {'h', 'e', 'l', 'l', 'o'}}, {"truncated.bmp", truncated},
        {"huge.bmp", huge}, {"short.ras", sunShort}, {"map.ras", mapTooLong}};
    for (const auto& [name, bytes] : cases) {
        rkClearError();
        EXPECT_EQ(nullptr, rkReadRaster(Write(name, bytes).c_str(), 0)) << name;
        EXPECT_EQ(static_cast<int>(RkError::BadFileFormat), rkGetError()) << name;
    }
    rkClearError();
    EXPECT_EQ(nullptr, rkReadTexture("/no/such/texture.bmp"));
    EXPECT_EQ(static_cast<int>(RkError::FileNotFound), rkGetError());
}

TEST_F(RasterTest, FilesAreFoundThroughTheModellingModulesPath)
{
    static std::string dir;
    dir = testing::TempDir();
    Write("onpath.bmp", Checker());
    RkModuleHooks hooks;
    hooks.findFile = [](const char* name) -> const char* {
        static std::string full;
        full = (std::filesystem::path(dir) / name).string();
        return std::filesystem::exists(full) ? full.c_str() : nullptr;
    };
    rkSetModuleHooks(hooks);
    RkTexture* texture = rkReadTexture("onpath.bmp");
    rkSetModuleHooks({});
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("onpath.bmp", rkGetTextureName(texture));
    rkDestroyTexture(texture);
}

TEST_F(RasterTest, DictionariesShareTexturesByNameWithoutCase)
{
    std::string path = Write("shared.bmp", Checker());
    ASSERT_TRUE(rkPushTextureDictionary());
    RkTexture* a = rkReadNamedTexture(path.c_str());
    ASSERT_NE(nullptr, a);
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(a, rkFindNamedTexture(upper.c_str()));
    EXPECT_EQ(a, rkReadNamedTexture(path.c_str())); // read once
    RkMaterial* material = rkCreateMaterial();
    rkSetMaterialTexture(material, a);
    ASSERT_TRUE(rkPopTextureDictionary());
    EXPECT_EQ(nullptr, rkFindNamedTexture(path.c_str()));
    EXPECT_EQ(1, rkGetTextureNumFrames(rkGetMaterialTexture(material))); // still held by the material
    rkDestroyMaterial(material);
    EXPECT_EQ(0, rkGetTextureNumFrames(a)); // gone with its last holder
    rkClearError();
}

TEST_F(RasterTest, TallTexturesHoldFramesThatAdvanceAndWrap)
{
    std::vector<std::uint32_t> pixels(4 * 12, 0);
    RkRaster* raster = rkCreateRasterFromPixels(4, 12, pixels.data(), 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    EXPECT_EQ(3, rkGetTextureNumFrames(texture));
    for (int expected : {1, 2, 0})
        EXPECT_EQ(expected, rkGetTextureFrame(rkTextureNextFrame(texture)));
    // Told it is one picture, it stays one; a count that does not give square frames is refused.
    rkTextureNextFrame(texture);
    EXPECT_EQ(nullptr, rkSetTextureNumFrames(texture, 2));
    EXPECT_EQ(nullptr, rkSetTextureNumFrames(texture, 0));
    EXPECT_EQ(texture, rkSetTextureNumFrames(texture, 1));
    EXPECT_EQ(1, rkGetTextureNumFrames(texture));
    EXPECT_EQ(0, rkGetTextureFrame(rkTextureNextFrame(texture)));
    EXPECT_EQ(texture, rkSetTextureNumFrames(texture, 3));
    EXPECT_EQ(3, rkGetTextureNumFrames(texture));
    rkDestroyTexture(texture);
    rkClearError();
}

} // namespace
