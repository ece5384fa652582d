// The texture manager: every image format it reads, sharing by name with reference counts, conversions that
// fail without falling back on an older output, and the shapes that acquire and release through it.

#include "ovex3dfixture.h"
#include "sessiondata.h"

#include "imagecodecs/image/ovximage.h"
#include "platform/renderkit/rkobjects.h"
#include "platform/win32/imageinput.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovextexturemgr.h"
#include "support/bmp_forms.h"
#include "support/jpeg_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TAZEL_SOURCE_DIR) / "tests/imagecodecs/fixtures";

// Pixels of a width x height image, bottom row first, three bytes each, as the texture writers take them.
std::vector<unsigned char> Gradient(int width, int height)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 20), static_cast<unsigned char>(y * 20), 90});
    return pixels;
}

class TextureMgrTest : public Ovex3DTest {
protected:
    void SetUp() override
    {
        Ovex3DTest::SetUp();
        ASSERT_FALSE(data.Path().empty());
        session = std::make_unique<DataSessionMgr>(data.Path());
        textures = std::make_unique<OvexTextureMgr>(session.get());
        const std::vector<unsigned char> pixels = Gradient(6, 4);
        ASSERT_EQ(0, Texture2Bmp(File("wood.bmp").c_str(), 6, 4, 3, pixels.data()));
        ASSERT_EQ(0, Texture2Ras(File("wood.ras").c_str(), 6, 4, 3, pixels.data()));
    }
    void TearDown() override
    {
        textures.reset();
        session.reset();
        Ovex3DTest::TearDown();
    }

    std::string File(std::string_view name) const { return (data / name).string(); }
    static std::string Fixture(std::string_view name) { return (kFixtures / name).string(); }

    // Files the conversions left behind.
    int LeftOver() const
    {
        const std::filesystem::path& folder = textures->ConversionFolder().Folder();
        if (folder.empty())
            return 0;
        // The folder's lock file is its own, not a conversion's.
        const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
        return static_cast<int>(files) - std::filesystem::exists(folder / kPrivateFolderLockName);
    }

    ScratchFolder data;
    std::unique_ptr<DataSessionMgr> session;
    std::unique_ptr<OvexTextureMgr> textures;
};

TEST_F(TextureMgrTest, EveryFormatGivesATextureOfItsImageSize)
{
    struct Case {
        std::string file;
        int width;
        int height;
        bool masked;
    };
    const Case cases[] = {
        {Fixture("transparent.gif"), 8, 6, true},
        {Fixture("gif4.gif"), 17, 9, false},
        {File("wood.bmp"), 6, 4, false},
        {File("wood.ras"), 6, 4, false},
        {Fixture("quadrants.jpg"), 32, 32, false},
        {Fixture("quadrants_rgb.png"), 32, 32, false},
        {Fixture("rgb_rle.rgb"), 7, 5, false},
        {Fixture("grey_verbatim.rgb"), 7, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RkTexture* texture = textures->pGetTexture(c.file.c_str(), c.file.c_str(), 0, 0);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.width, texture->image.width);
        EXPECT_EQ(c.height, texture->image.height);
        EXPECT_EQ(c.masked, !texture->mask.empty());
        EXPECT_EQ(0, LeftOver()) << "a temporary file outlived its conversion";
    }
    // The conversions write into a folder of their own in the runtime directory, never beside the program.
    EXPECT_EQ(OvexPrivateFolder::Parent(), textures->ConversionFolder().Folder().parent_path());
}

TEST_F(TextureMgrTest, TheGifMaskHidesItsTransparentColour)
{
    RkTexture* texture = textures->pGetTexture(Fixture("transparent.gif").c_str(), "t", 0, 0);
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(48u, texture->mask.size());
    // The fixture's transparent magenta lies where (x + y) is a multiple of 3, rows top-down.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ((x + y) % 3 == 0 ? 0 : 1, texture->mask[static_cast<std::size_t>(y * 8 + x)]) << x << "," << y;
}

TEST_F(TextureMgrTest, OneReadPerNameAndTheLastReleaseDestroys)
{
    RkTexture* first = textures->pGetTexture(File("wood.bmp").c_str(), "Wood", 0, 0);
    ASSERT_NE(nullptr, first);
    // The name finds the slot whatever its case, and the file is not read again.
    EXPECT_EQ(first, textures->pGetTexture(File("wood.ras").c_str(), "wood", 0, 0));
    EXPECT_EQ(2, textures->nGetSlotReferences(0));

    textures->ReleaseTexture("WOOD");
    EXPECT_EQ(first, textures->pGetSlotTexture(0));
    EXPECT_EQ(1, textures->nGetSlotReferences(0));
    EXPECT_TRUE(rk::Check(first, rk::Kind::Texture));

    textures->ReleaseTexture("wood");
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(0));
    EXPECT_FALSE(rk::Check(first, rk::Kind::Texture));
    // Releasing more than was acquired takes nothing from a later texture of the same name.
    RkTexture* again = textures->pGetTexture(File("wood.bmp").c_str(), "wood", 0, 0);
    ASSERT_NE(nullptr, again);
    textures->ReleaseTexture("other");
    textures->ReleaseTexture("");
    textures->ReleaseTexture(nullptr);
    EXPECT_EQ(1, textures->nGetSlotReferences(0));
}

TEST_F(TextureMgrTest, AFailedConversionNeverShowsTheImageBefore)
{
    ASSERT_NE(nullptr, textures->pGetTexture(Fixture("gif8.gif").c_str(), "good", 0, 0));
    // A GIF cut off inside its image data, and an earlier output planted where the conversion writes.
    std::ifstream in(Fixture("gif8.gif"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    data.Write("broken.gif", bytes.substr(0, 40));
    std::filesystem::copy_file(File("wood.bmp"), textures->ConversionFolder().Folder() / OVEX_TEXCONV_BMP);

    EXPECT_EQ(nullptr, textures->pGetTexture(File("broken.gif").c_str(), "broken", 0, 0));
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(1)); // nothing recorded
    data.Write("broken.jpg", "not a JPEG");
    data.Write("broken.png", "not a PNG");
    data.Write("broken.rgb", "not an SGI image");
    for (const char* name : {"broken.jpg", "broken.png", "broken.rgb"})
        EXPECT_EQ(nullptr, textures->pGetTexture(File(name).c_str(), name, 0, 0)) << name;
    EXPECT_EQ(0, LeftOver());
}

// Names the observer of refused images was told, and the last reason with the start it was given.
std::vector<std::string> refusedNames;
OvexTextureRefusal lastRefusal{};
std::string lastStart;
void RecordRefused(const char* name, OvexTextureRefusal why, std::string_view start)
{
    refusedNames.emplace_back(name);
    lastRefusal = why;
    lastStart = start;
}

// Records the refusals told while a test runs, with the texture budget it sets; the process-wide observer and
// budget are put back however the test ends.
class RefusalWatch {
public:
    RefusalWatch() : observer_(OvexSetImageRefusedObserver(&RecordRefused)), budget_(Ovex3DGetTextureBudget())
    {
        refusedNames.clear();
    }
    ~RefusalWatch()
    {
        Ovex3DSetTextureBudget(budget_);
        OvexSetImageRefusedObserver(observer_);
    }
    RefusalWatch(const RefusalWatch&) = delete;
    RefusalWatch& operator=(const RefusalWatch&) = delete;

    void Budget(std::uint64_t bytes) const { Ovex3DSetTextureBudget(bytes); }

private:
    OvexImageRefusedObserver observer_;
    std::uint64_t budget_;
};

TEST_F(TextureMgrTest, ImagesClaimingMoreThanTheirBytesHoldAreRefusedAndNamed)
{
    // Each reader's header claims millions of pixels that a few bytes cannot hold; an ordinary image of the
    // same kind still loads, and a broken one is named, but not as too large.
    const char* claims[] = {"claims_wide.gif", "claims_tall.gif", "claims.bmp", "claims.ras",
                            "claims.jpg",      "claims.png",      "claims.rgb"};
    const RefusalWatch watch;
    for (const char* name : claims) {
        SCOPED_TRACE(name);
        const std::string cacheName = std::string("world/") + name;
        EXPECT_EQ(nullptr, textures->pGetTexture(Fixture(name).c_str(), cacheName.c_str(), 0, 0));
        ASSERT_FALSE(refusedNames.empty());
        EXPECT_EQ(cacheName, refusedNames.back());
        EXPECT_EQ(OvexTextureRefusal::PastLimits, lastRefusal);
        EXPECT_EQ(0, LeftOver());
    }
    EXPECT_EQ(std::size(claims), refusedNames.size());
    for (const char* name : {"gif8.gif", "quadrants.jpg", "quadrants_grey.png", "rgb_rle.rgb"})
        EXPECT_NE(nullptr, textures->pGetTexture(Fixture(name).c_str(), name, 0, 0)) << name;
    data.Write("broken.gif", "GIF89a");
    EXPECT_EQ(nullptr, textures->pGetTexture(File("broken.gif").c_str(), "broken", 0, 0));
    ASSERT_EQ(std::size(claims) + 1, refusedNames.size());
    EXPECT_NE(OvexTextureRefusal::PastLimits, lastRefusal);
}

TEST_F(TextureMgrTest, EveryKindOfImageGivesABackdropAndOneNotReadIsToldAsATexturesIs)
{
    // The backdrop's raster holds the image as it is, top row first, as the texture of the file does; for the
    // images read straight to GL, a pixel at three corners tells.
    struct Case {
        std::string file;
        int width, height;
        std::uint32_t topLeft = 0, topRight = 0, bottomLeft = 0;
    };
    const Case cases[] = {
        {File("wood.bmp"), 6, 4, 0x003C5A, 0x643C5A, 0x00005A},
        {File("wood.ras"), 6, 4, 0x003C5A, 0x643C5A, 0x00005A},
        {Fixture("gif4.gif"), 17, 9},
        {Fixture("transparent.gif"), 8, 6}, // its transparent colour shows as the colour it is
        {Fixture("quadrants.jpg"), 32, 32, 0xFE0000, 0x00FF01, 0x0000FE},
        {Fixture("quadrants_rgb.png"), 32, 32, 0xFF0000, 0x00FF00, 0x0000FF},
        {Fixture("rgb_rle.rgb"), 7, 5},
    };
    const RefusalWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RkRaster* raster = textures->pGetRaster(c.file.c_str(), "backdrop");
        ASSERT_NE(nullptr, raster);
        EXPECT_EQ(c.width, rkGetRasterWidth(raster));
        EXPECT_EQ(c.height, rkGetRasterHeight(raster));
        if (c.topLeft || c.topRight || c.bottomLeft) {
            EXPECT_EQ(c.topLeft, rkGetRasterPixel(raster, 0, 0));
            EXPECT_EQ(c.topRight, rkGetRasterPixel(raster, c.width - 1, 0));
            EXPECT_EQ(c.bottomLeft, rkGetRasterPixel(raster, 0, c.height - 1));
        } else {
            const RkTexture* texture = textures->pGetTexture(c.file.c_str(), c.file.c_str(), 0, 0);
            ASSERT_NE(nullptr, texture);
            ASSERT_EQ(static_cast<std::size_t>(c.width * c.height), texture->image.pixels.size());
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(texture->image.pixels[static_cast<std::size_t>(y * c.width + x)] & 0xFFFFFF,
                              rkGetRasterPixel(raster, x, y)) << x << "," << y;
            textures->ReleaseTexture(c.file.c_str());
        }
        Ovex3DDestroyRaster(raster);
        EXPECT_EQ(0, LeftOver()) << "a temporary file outlived its conversion";
    }
    EXPECT_TRUE(refusedNames.empty());
    // Nothing was held: a backdrop is the camera's, not a texture of the manager.
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(0));

    // One that cannot be read is told by the name given, else by its file, as a texture's is.
    data.Write("broken.gif", "GIF89a");
    data.Write("text.jpg", "hello\n");
    EXPECT_EQ(nullptr, textures->pGetRaster(File("broken.gif").c_str(), "http://host/sky.gif"));
    ASSERT_EQ(1u, refusedNames.size());
    EXPECT_EQ("http://host/sky.gif", refusedNames.back());
    EXPECT_EQ(OvexTextureRefusal::Damaged, lastRefusal);
    EXPECT_EQ(nullptr, textures->pGetRaster(File("text.jpg").c_str(), nullptr));
    ASSERT_EQ(2u, refusedNames.size());
    EXPECT_EQ(File("text.jpg"), refusedNames.back());
    EXPECT_EQ(OvexTextureRefusal::NotAnImage, lastRefusal);
    EXPECT_EQ("hello\n", lastStart);
    EXPECT_EQ(0, LeftOver());
}

TEST_F(TextureMgrTest, ATexturesBytesDecideHowItIsReadAndBytesThatAreNoImageAreRefusedWithTheirStart)
{
    // A name takes a file as a texture; its bytes say how it is read.
    const auto copy = [this](const char* fixture, const char* name) {
        std::filesystem::copy_file(Fixture(fixture), File(name));
    };
    copy("gif8.gif", "gif.jpg");
    copy("quadrants.jpg", "jpeg.png");
    copy("quadrants_rgb.png", "png.bmp");
    const RefusalWatch watch;
    for (const char* name : {"gif.jpg", "jpeg.png", "png.bmp"})
        EXPECT_NE(nullptr, textures->pGetTexture(File(name).c_str(), name, 0, 0)) << name;
    EXPECT_TRUE(refusedNames.empty());
    EXPECT_EQ(0, LeftOver());

    // Bytes that are no image are refused and named with their start; an SGI image under another kind's name is
    // refused as a format worlds do not take.
    struct Case {
        const char* name;
        std::string bytes;
        OvexTextureRefusal why;
    };
    const Case cases[] = {
        {"world.png", "#VRML V1.0 ascii\nCube { }\n", OvexTextureRefusal::NotAnImage},
        {"text.gif", "hello\n", OvexTextureRefusal::NotAnImage},
        {"empty.jpg", "", OvexTextureRefusal::NotAnImage},
        {"packed.bmp", std::string("\x1F\x8B\x08\x00", 4), OvexTextureRefusal::NotAnImage},
        {"sgi.png", "", OvexTextureRefusal::Format},
    };
    std::filesystem::copy_file(Fixture("rgb_rle.rgb"), File("sgi.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.why != OvexTextureRefusal::Format)
            data.Write(c.name, c.bytes);
        refusedNames.clear();
        EXPECT_EQ(nullptr, textures->pGetTexture(File(c.name).c_str(), c.name, 0, 0));
        ASSERT_EQ(1u, refusedNames.size());
        EXPECT_EQ(c.name, refusedNames.back());
        EXPECT_EQ(c.why, lastRefusal);
        if (c.why == OvexTextureRefusal::NotAnImage) {
            EXPECT_EQ(c.bytes, lastStart);
        }
    }
    EXPECT_EQ(0, LeftOver());
}

TEST_F(TextureMgrTest, RunLengthBmpsAndCmykJpegsGiveTheirTexturesAndKindsNotReadAreNamed)
{
    // A paint tool's RLE8 BMP of 4 x 2: the bottom row a run of four of index 1; the top row two of index 2 and
    // the end of the bitmap, which leaves the rest at index 0.
    const std::string rle("\x04\x01\x00\x00\x02\x02\x00\x01", 8);
    data.Write("paint.bmp", BmpFile({40, 8, 1}, 4, 2, {0x102030, 0xFF0000, 0x0000FF}, rle));
    RkTexture* texture = textures->pGetTexture(File("paint.bmp").c_str(), "paint", 0, 0);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ((std::vector<std::uint32_t>{0x0000FF, 0x0000FF, 0x102030, 0x102030, //
                                          0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}),
              texture->image.pixels);

    // A print tool's CMYK JPEG, its inks inverted as Adobe's are: cyan ink alone shows cyan.
    JpegKind cmyk;
    cmyk.input = JCS_CMYK;
    cmyk.components = 4;
    WriteJpegOf(File("print.jpg"), cmyk, 8, 8, [](int, unsigned char* row) {
        for (int x = 0; x < 8; ++x)
            std::copy_n("\x00\xFF\xFF\xFF", 4, row + 4 * x);
    });
    texture = textures->pGetTexture(File("print.jpg").c_str(), "print", 0, 0);
    ASSERT_NE(nullptr, texture);
    for (const std::uint32_t pixel : texture->image.pixels)
        EXPECT_TRUE((pixel >> 16) < 6 && (pixel >> 8 & 0xFF) > 249 && (pixel & 0xFF) > 249) << std::hex << pixel;

    // A kind no reader takes is named in its reader's words; a BMP whose header contradicts itself is damaged.
    const RefusalWatch watch;
    data.Write("wide.bmp", BmpFile({40, 64, 3}, 4, 4, {}, std::string(128, '\0')));
    EXPECT_EQ(nullptr, textures->pGetTexture(File("wide.bmp").c_str(), "wide", 0, 0));
    EXPECT_EQ(OvexTextureRefusal::NotRead, lastRefusal);
    EXPECT_EQ("a BMP compressed as bit fields of 64 bits", lastStart);
    data.Write("odd.bmp", BmpFile({40, 4, 1}, 4, 4, {0, 0}, rle));
    EXPECT_EQ(nullptr, textures->pGetTexture(File("odd.bmp").c_str(), "odd", 0, 0));
    EXPECT_EQ(OvexTextureRefusal::Damaged, lastRefusal);
}

TEST_F(TextureMgrTest, TexturesPastWhatIsLeftOfTheBudgetAreRefusedOnceEachAndTheirBytesComeBack)
{
    // Three 8 x 8 textures of 256 bytes of texels each, and room for two of them.
    const std::vector<unsigned char> pixels = Gradient(8, 8);
    ASSERT_EQ(0, Texture2Bmp(File("a.bmp").c_str(), 8, 8, 3, pixels.data()));
    ASSERT_EQ(0, Texture2Ras(File("b.ras").c_str(), 8, 8, 3, pixels.data()));
    ASSERT_EQ(0, Texture2Bmp(File("c.bmp").c_str(), 8, 8, 3, pixels.data()));
    const std::uint64_t before = Ovex3DTexelBytes();
    const RefusalWatch watch;
    watch.Budget(before + 2 * 256);

    ASSERT_NE(nullptr, textures->pGetTexture(File("a.bmp").c_str(), "a", 0, 0));
    ASSERT_NE(nullptr, textures->pGetTexture(File("b.ras").c_str(), "b", 0, 0));
    EXPECT_EQ(before + 2 * 256, Ovex3DTexelBytes());
    EXPECT_EQ(nullptr, textures->pGetTexture(File("c.bmp").c_str(), "c", 0, 0));
    EXPECT_EQ(std::vector<std::string>{"c"}, refusedNames);
    EXPECT_EQ(OvexTextureRefusal::PastBudget, lastRefusal);
    EXPECT_EQ(before + 2 * 256, Ovex3DTexelBytes()) << "the refused texture's pixels are let go";
    EXPECT_EQ(0, LeftOver());

    // A texture let go gives its bytes back: the refused one fits now.
    textures->ReleaseTexture("a");
    EXPECT_EQ(before + 256, Ovex3DTexelBytes());
    EXPECT_NE(nullptr, textures->pGetTexture(File("c.bmp").c_str(), "c", 0, 0));
    EXPECT_EQ(1u, refusedNames.size());
}

// An image that would pass the budget is refused from the size its header declares: its data is never
// decoded, as images whose data breaks off right after the header show (read, they would fail unnamed).
TEST_F(TextureMgrTest, TexturesPastTheBudgetAreRefusedFromTheirHeadersBeforeAnyDecode)
{
    struct Case {
        const char* fixture;
        std::size_t keep; // bytes kept of the fixture: the header and a little of the data
    };
    const Case cases[] = {{"gif8.gif", 2400}, {"transparent.gif", 50}, {"quadrants.jpg", 290},
                          {"quadrants_rgb.png", 140}, {"rgb_rle.rgb", 640}};
    const RefusalWatch watch;
    watch.Budget(Ovex3DTexelBytes()); // nothing more fits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::ifstream in(Fixture(c.fixture), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), c.keep);
        const std::string name = std::string("cut-") + c.fixture;
        data.Write(name, bytes.substr(0, c.keep));
        refusedNames.clear();
        EXPECT_EQ(nullptr, textures->pGetTexture(File(name).c_str(), name.c_str(), 0, 0));
        EXPECT_EQ(std::vector<std::string>{name}, refusedNames);
        EXPECT_EQ(OvexTextureRefusal::PastBudget, lastRefusal);
        EXPECT_EQ(0, LeftOver());
    }
    // The raster files the kit reads itself are refused before their rows are read, by their headers too.
    for (const char* name : {"wood.bmp", "wood.ras"}) {
        refusedNames.clear();
        EXPECT_EQ(nullptr, textures->pGetTexture(File(name).c_str(), name, 0, 0));
        EXPECT_EQ(std::vector<std::string>{name}, refusedNames);
    }
}

// A texture GL could not take when it was drawn is named as its manager holds it: by its cache name, or by
// its file when it has none.
// Blocks the image readers asked of their files, and a file to cut to nothing when its first block is asked
// (a file that shrinks under its reader).
int blocksRead = 0;
std::string cutWhenRead;
void CountAndCut(const std::string& path, std::uint64_t, std::size_t)
{
    ++blocksRead;
    if (path == cutWhenRead)
        std::filesystem::resize_file(path, 0);
}

TEST_F(TextureMgrTest, AFileThatEndsBeforeItsImageIsReadOnceAndRefusedAsCutShort)
{
    std::ifstream in(Fixture("quadrants.jpg"), std::ios::binary);
    const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
    // Its image data starts 14 bytes after its start-of-scan marker; 16 bytes of it are kept.
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_LT(scan + 40, jpeg.size());
    std::ifstream pngIn(Fixture("quadrants_rgb.png"), std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(pngIn), {}};
    const std::size_t idat = png.find("IDAT");
    ASSERT_LT(idat + 40, png.size());
    const std::vector<unsigned char> pixels = Gradient(64, 64);
    ASSERT_EQ(0, Texture2Bmp(File("large.bmp").c_str(), 64, 64, 3, pixels.data()));
    struct Case {
        const char* name;
        std::string bytes; // none: the file is made above
        bool shrinks;      // cut to nothing as its reader starts on it
    };
    const Case cases[] = {
        // A marker whose length runs past the end of the file.
        {"marker.jpg", std::string("\xFF\xD8\xFF\xE3\xFF\xFF", 6), false},
        // Cut in the middle of its image data.
        {"scan.jpg", jpeg.substr(0, scan + 30), false},
        {"shrinks.jpg", jpeg, true},
        // Larger than a page: a mapping of it would end the process by a signal once it shrank.
        {"large.bmp", "", true},
        // Cut in the middle of its image data, and without its end chunk.
        {"cut.png", png.substr(0, idat + 30), false},
        {"noend.png", png.substr(0, png.size() - 12), false},
        {"shrinks.png", png, true},
    };
    const RefusalWatch watch;
    const win32::ImageReadObserver observer = win32::SetImageReadObserver(&CountAndCut);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            data.Write(c.name, c.bytes);
        cutWhenRead = c.shrinks ? File(c.name) : "";
        blocksRead = 0;
        refusedNames.clear();
        EXPECT_EQ(nullptr, textures->pGetTexture(File(c.name).c_str(), c.name, 0, 0));
        EXPECT_EQ(std::vector<std::string>{c.name}, refusedNames);
        EXPECT_EQ(OvexTextureRefusal::CutShort, lastRefusal);
        // One block for the look at its size and one for the decode: the end of the file is known at once.
        EXPECT_LE(blocksRead, 2);
        EXPECT_EQ(0, LeftOver());
    }
    win32::SetImageReadObserver(observer);
    cutWhenRead.clear();
}

TEST_F(TextureMgrTest, ATextureGLCouldNotTakeIsNamedAsItsManagerHoldsIt)
{
    RkTexture* named = textures->pGetTexture(File("wood.bmp").c_str(), "Wood", 0, 0);
    RkTexture* unnamed = textures->pGetTexture(File("wood.ras").c_str(), nullptr, 0, 0);
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, unnamed);
    const RefusalWatch watch;
    // The kit tells through the hook the manager set.
    const Ovex3dTextureRefusedFunc tell = Ovex3DSetTextureRefusedHook(nullptr);
    Ovex3DSetTextureRefusedHook(tell);
    ASSERT_NE(nullptr, tell);
    tell(named);
    tell(unnamed);
    EXPECT_EQ((std::vector<std::string>{"Wood", File("wood.ras")}), refusedNames);
    EXPECT_EQ(OvexTextureRefusal::NotTaken, lastRefusal);
}

TEST_F(TextureMgrTest, OnlyTheKnownExtensionsInTheirTwoSpellingsLoad)
{
    std::filesystem::copy_file(File("wood.bmp"), data / "wood.Bmp");
    std::filesystem::copy_file(File("wood.bmp"), data / "wood.tga");
    EXPECT_EQ(nullptr, textures->pGetTexture(File("wood.Bmp").c_str(), "a", 0, 0));
    EXPECT_EQ(nullptr, textures->pGetTexture(File("wood.tga").c_str(), "b", 0, 0));
    EXPECT_EQ(nullptr, textures->pGetTexture(nullptr, "c", 0, 0));
    EXPECT_EQ(nullptr, textures->pGetTexture(File("missing.bmp").c_str(), "d", 0, 0));
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(0));
}

TEST_F(TextureMgrTest, UnnamedAndOverflowTexturesAreHandedOutButNotRecordedByName)
{
    // Without a name the texture takes a slot no release can reach.
    RkTexture* unnamed = textures->pGetTexture(File("wood.bmp").c_str(), nullptr, 0, 0);
    ASSERT_NE(nullptr, unnamed);
    EXPECT_EQ(unnamed, textures->pGetSlotTexture(0));
    EXPECT_NE(unnamed, textures->pGetTexture(File("wood.bmp").c_str(), nullptr, 0, 0));

    for (int i = 2; i < OVEX_TEXTURE_SLOTS; ++i)
        ASSERT_NE(nullptr, textures->pGetTexture(File("wood.bmp").c_str(), std::to_string(i).c_str(), 0, 0));
    RkTexture* overflow = textures->pGetTexture(File("wood.bmp").c_str(), "one too many", 0, 0);
    ASSERT_NE(nullptr, overflow);
    textures->ReleaseTexture("one too many");
    EXPECT_TRUE(rk::Check(overflow, rk::Kind::Texture));
    for (int slot = 0; slot < OVEX_TEXTURE_SLOTS; ++slot)
        ASSERT_NE(overflow, textures->pGetSlotTexture(slot));
    Ovex3DDestroyTexture(overflow);
}

TEST_F(TextureMgrTest, ShapesShareThroughTheSessionsManagerAndGiveBackOnce)
{
    Ovex3DSetSessionTextureMgr(session.get(), textures.get());
    auto textured = [&] {
        auto shape = std::make_unique<Ovex3DShape>(session.get());
        shape->CreateNode();
        shape->SetShapeCube(1, 1, 1, nullptr);
        EXPECT_NE(nullptr, shape->TextureMe(File("wood.bmp").c_str(), "wood", 0, 0));
        return shape;
    };
    auto first = textured();
    auto second = textured();
    EXPECT_EQ(2, textures->nGetSlotReferences(0));
    // A shape textured twice with the same name still holds one acquisition.
    second->TextureMe(File("wood.bmp").c_str(), "wood", 0, 0);
    EXPECT_EQ(2, textures->nGetSlotReferences(0));

    first.reset();
    EXPECT_EQ(1, textures->nGetSlotReferences(0));
    ASSERT_NE(nullptr, textures->pGetSlotTexture(0));
    second.reset();
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(0));

    // A deleted manager withdraws itself; the session falls back on the kit's dictionary.
    textures.reset();
    EXPECT_EQ(nullptr, Ovex3DGetSessionTextureMgr(session.get()));
    EXPECT_NE(nullptr, Ovex3DAcquireTexture(session.get(), File("wood.bmp").c_str(), "wood"));
}

TEST_F(TextureMgrTest, AShapeTexturedWithoutACacheNameGivesItsTextureBackByFileName)
{
    Ovex3DSetSessionTextureMgr(session.get(), textures.get());
    const std::string file = File("wood.bmp");
    std::vector<std::unique_ptr<Ovex3DShape>> shapes;
    for (int i = 0; i < 2; ++i) {
        shapes.push_back(std::make_unique<Ovex3DShape>(session.get()));
        shapes.back()->CreateNode();
        shapes.back()->SetShapeCube(1, 1, 1, nullptr);
        ASSERT_NE(nullptr, shapes.back()->TextureMe(file.c_str(), nullptr, 0, 0));
    }
    // One slot, named by the file, shared and released with the last shape.
    EXPECT_EQ(2, textures->nGetSlotReferences(0));
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(1));
    shapes.clear();
    EXPECT_EQ(nullptr, textures->pGetSlotTexture(0));
}

TEST_F(TextureMgrTest, TheConversionFolderGoesWithTheManager)
{
    // A GIF is converted through a file (a JPEG, like an opaque PNG, is decoded straight into its texture).
    ASSERT_NE(nullptr, textures->pGetTexture(Fixture("gif8.gif").c_str(), "q", 0, 0));
    const std::filesystem::path folder = textures->ConversionFolder().Folder();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::perms::owner_all,
              std::filesystem::status(folder).permissions() & std::filesystem::perms::all);
    textures.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace

TEST_F(TextureMgrTest, AShapesTextureIsOnePictureWhateverItsProportions)
{
    // 32 x 128: a model script would read it as four frames, a world's texture shows it whole.
    const std::vector<unsigned char> pixels = Gradient(32, 128);
    ASSERT_EQ(0, Texture2Bmp(File("strip.bmp").c_str(), 32, 128, 3, pixels.data()));
    Ovex3DSetSessionTextureMgr(session.get(), textures.get());
    auto shape = std::make_unique<Ovex3DShape>(session.get());
    shape->CreateNode();
    shape->SetShapeCube(1, 1, 1, nullptr);
    RkTexture* texture = shape->TextureMe(File("strip.bmp").c_str(), "strip", 0, 0);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1, Ovex3DGetTextureNumFrames(texture));
    shape.reset();
    Ovex3DSetSessionTextureMgr(session.get(), nullptr);
}
