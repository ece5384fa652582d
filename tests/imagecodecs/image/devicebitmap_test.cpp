// The device side of the image library: GIF and BMP images as device bitmaps drawn onto memory contexts,
// palettes, device bitmaps written back as BMP files, masks, and handles or files that are no good.

#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/imagetestutil.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using imagetest::Bytes;
using imagetest::FixturePath;
using imagetest::Rgb;
using ovximage::OvexBmpImage;
using ovximage::OvexGifImage;
using ovximage::OvexImage;

using Colour = std::array<unsigned char, 3>;

// Pixels a draw leaves alone keep this colour. The Canvas fill value 0x010203, stored as a 32-bit
// pixel, has blue 3, green 2 and red 1 in its low three bytes, so untouched canvas pixels read
// back equal to ColourOf(SENTINEL).
constexpr COLORREF SENTINEL = RGB(1, 2, 3);

// Puts the COLORREF's channels in red, green, blue order so the result compares directly with the
// three-byte colours from Rgb::At.
Colour ColourOf(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// A memory context drawing on a colour bitmap of `width` x `height`, first filled with SENTINEL.
class Canvas {
public:
    // A context made from a null device is compatible with the screen. The 32-bit bitmap starts
    // with every pixel 0x010203 from the fill vector, whose width * height size is worked out in
    // size_t.
    Canvas(int width, int height) : dc(CreateCompatibleDC(nullptr))
    {
        const std::vector<std::uint32_t> fill(static_cast<std::size_t>(width) * height, 0x010203);
        bitmap = CreateBitmap(width, height, 1, 32, fill.data());
        // The context's own bitmap is kept so the destructor can put it back, because GDI will not
        // delete a bitmap that is still selected into a context.
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // Putting the original bitmap back releases the canvas bitmap, so the DeleteObject after
        // it can free it. The context goes before the bitmap.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Copies would share the three handles and free them twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // GetPixel reads through the context, so it sees whatever was drawn into the selected bitmap.
    Colour At(int x, int y) const { return ColourOf(GetPixel(dc, x, y)); }

    HDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// The screen's context for the length of a test.
struct Screen {
    // GetDC(nullptr) gives the whole screen's context, which must be handed back with ReleaseDC
    // rather than deleted.
    Screen() : dc(GetDC(nullptr)) {}
    ~Screen() { ReleaseDC(nullptr, dc); }
    HDC dc;
};

// A bitmap's pixels, top row first, read as a 32-bit DIB.
Rgb PixelsOf(HBITMAP bitmap)
{
    // GetObject returns the number of bytes it wrote, which equals sizeof info only for a real
    // bitmap.
    BITMAP info;
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    BITMAPINFO dib;
    dib.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for top-down rows, so bits[0] is the top-left pixel and the
    // loop below yields rows top first.
    dib.bmiHeader.biHeight = -info.bmHeight;
    // At 32 bits a pixel rows need no padding, so width * height values hold the whole image.
    dib.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
    // GetDIBits returns the number of scan lines it copied, which must be the full height.
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, info.bmHeight, bits.data(), &dib, DIB_RGB_COLORS), info.bmHeight);
    Rgb out{info.bmWidth, info.bmHeight, {}};
    // Each value has blue in its low byte, green next and red in bits 16 to 23. The shifts and
    // narrowing casts pull out red, green and blue, so 0x00FF8000 becomes 255, 128, 0.
    for (std::uint32_t p : bits)
        out.pixels.insert(out.pixels.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                             static_cast<unsigned char>(p)});
    return out;
}

// A failing ASSERT here returns only from this helper, at the first mismatch, so one bad image
// reports one pixel rather than every pixel.
void ExpectSamePixels(const Rgb& actual, const Rgb& expected, const std::string& what)
{
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << what << " pixel " << x << "," << y;
}

// Only a lowercase ".gif" ending selects the GIF decoder. Every other name is read as BMP.
bool IsGif(const std::string& name) { return name.ends_with(".gif"); }

// The image is returned even when Load failed. The EXPECT has already reported that failure, and
// the caller's own checks then fail with their own messages.
std::unique_ptr<OvexImage> LoadFixture(const std::string& name)
{
    std::unique_ptr<OvexImage> image;
    if (IsGif(name))
        image = std::make_unique<OvexGifImage>();
    else
        image = std::make_unique<OvexBmpImage>();
    EXPECT_EQ(image->Load(FixturePath(name).c_str()), 1) << name;
    return image;
}

// One fixture: the image file, the PPM holding its expected pixels, and whether loading it should
// make a palette.
struct FixtureCase {
    const char* image;
    const char* pixels;
    bool indexed;
};

class DeviceFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(DeviceFixture, ImageBlitsItsPixelsOntoAMemoryContext)
{
    const FixtureCase c = GetParam();
    const Rgb expected = imagetest::ReadPpm(c.pixels);
    auto image = LoadFixture(c.image);
    // The canvas is exactly the image's size, so every canvas pixel is checked.
    Canvas canvas(expected.width, expected.height);
    // With every position and size argument zero, the test expects the whole image copied to the
    // canvas's top-left corner.
    ASSERT_EQ(image->BlitToDC(canvas.dc, 0, 0, 0, 0, 0, 0, SRCCOPY), 1);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(canvas.At(x, y), expected.At(x, y)) << c.image << " pixel " << x << "," << y;
    // Only images with a colour table get a palette, so the check must match the case's indexed
    // flag.
    EXPECT_EQ(image->pGetDibData()->palette != nullptr, c.indexed);
    // The image made its bitmap and palette but hands neither out here: they are the test's to free.
    DeleteObject(image->pGetDibData()->bitmap);
    DeleteObject(image->pGetDibData()->palette);
}

TEST_P(DeviceFixture, ExportGivesABitmapOfThePixelsAndItsSize)
{
    const FixtureCase c = GetParam();
    const Rgb expected = imagetest::ReadPpm(c.pixels);
    Screen screen;
    // Width and height start at -1 and the palette at a non-null dummy, so the checks below prove
    // that the loader wrote each output.
    int width = -1, height = -1;
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    // GIFs go through the stream loader, fed with the file's bytes. BMPs go through the path
    // loader. Both hand back size and palette the same way.
    HBITMAP bitmap = IsGif(c.image) ? LoadGifFromStream(screen.dc, imagetest::StreamOf(imagetest::ReadBytes(FixturePath(c.image))).get(),
                                                        &width, &height, &palette)
                                    : LoadBitmapFromFile(screen.dc, FixturePath(c.image).c_str(), &width, &height, &palette);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    EXPECT_EQ(palette != nullptr, c.indexed);
    if (palette) {
        // OBJ_PAL shows the handle is a live GDI palette, not just any non-null value.
        EXPECT_EQ(GetObjectType(palette), OBJ_PAL);
    }
    ExpectSamePixels(PixelsOf(bitmap), expected, c.image);
    // Both handles the loader returned belong to the test.
    DeleteObject(bitmap);
    DeleteObject(palette);

    // LoadGif, the path-based GIF loader with no palette output, must give the same pixels.
    if (IsGif(c.image)) {
        HBITMAP fromFile = LoadGif(screen.dc, FixturePath(c.image).c_str(), &width, &height);
        ASSERT_NE(fromFile, nullptr);
        ExpectSamePixels(PixelsOf(fromFile), expected, c.image);
        DeleteObject(fromFile);
    }
}

// Every GIF case is indexed and rgb24.bmp has no table. indexed.bmp is checked against gif4.ppm,
// so it must decode to the same pixels as gif4.gif.
INSTANTIATE_TEST_SUITE_P(Fixtures, DeviceFixture,
                         testing::Values(FixtureCase{"gif1.gif", "gif1.ppm", true}, FixtureCase{"gif4.gif", "gif4.ppm", true},
                                         FixtureCase{"gif8.gif", "gif8.ppm", true},
                                         FixtureCase{"interlaced.gif", "interlaced.ppm", true},
                                         FixtureCase{"rgb24.bmp", "rgb.ppm", false},
                                         FixtureCase{"indexed.bmp", "gif4.ppm", true}),
                         [](const auto& info) {
                             std::string name = info.param.image;
                             // Names drop the extension and add the type, so "gif1.gif" becomes
                             // gif1Gif and "rgb24.bmp" becomes rgb24Bmp. gtest needs parameter
                             // names made of letters, digits and underscores, which the dot would
                             // break.
                             return name.substr(0, name.find('.')) + (IsGif(name) ? "Gif" : "Bmp");
                         });

TEST(DeviceImage, DrawPlacesTheImageInTheRectangleOnly)
{
    const Rgb expected = imagetest::ReadPpm("gif1.ppm");
    auto image = LoadFixture("gif1.gif");
    Canvas canvas(20, 12);
    // The rectangle covers x 3 to 7 and y 2 to 5, 5 by 4 pixels. The loop expects image pixel (x -
    // 3, y - 2) inside it and SENTINEL everywhere else, so Draw must neither spill over nor shift.
    RECT rect{3, 2, 3 + 5, 2 + 4};
    EXPECT_EQ(image->Draw(canvas.dc, &rect), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
            ASSERT_EQ(canvas.At(x, y), inside ? expected.At(x - 3, y - 2) : ColourOf(SENTINEL)) << x << "," << y;
        }
    // Without a rectangle, Draw reports failure with 0.
    EXPECT_EQ(image->Draw(canvas.dc, nullptr), 0);

    // A part of the image from a source offset.
    ASSERT_EQ(image->BlitToDC(canvas.dc, 4, 1, 0, 0, 3, 2, SRCCOPY), 1);
    // The values 4, 1 pick the source corner and 3, 2 the size, so canvas pixel (x, y) must equal
    // image pixel (4 + x, 1 + y). This 3 x 2 corner lies outside the earlier rectangle, so the two
    // draws do not overlap.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(canvas.At(x, y), expected.At(4 + x, 1 + y)) << x << "," << y;
    // As in the blit test, the image's bitmap and palette are freed by the test.
    DeleteObject(image->pGetDibData()->bitmap);
    DeleteObject(image->pGetDibData()->palette);
}

TEST(DeviceImage, DeviceBitmapIsColourAndTheContextKeepsItsBitmap)
{
    auto image = LoadFixture("gif1.gif");
    // A fresh memory context holds a 1 x 1 monochrome bitmap; a device bitmap made for it is still colour.
    HDC dc = CreateCompatibleDC(nullptr);
    // The context's current bitmap is noted so the test can check that hGetBitmap restores the
    // selection it found.
    HGDIOBJ before = GetCurrentObject(dc, OBJ_BITMAP);
    HBITMAP bitmap = image->hGetBitmap(dc);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
    // A second call returns the same handle, so the image makes the bitmap once and keeps it. The
    // test still deletes it at the end.
    EXPECT_EQ(image->hGetBitmap(dc), bitmap) << "made once";
    BITMAP info;
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    // The device bitmap is 32-bit even though the context's own bitmap is monochrome.
    EXPECT_EQ(info.bmBitsPixel, 32);
    ExpectSamePixels(PixelsOf(bitmap), imagetest::ReadPpm("gif1.ppm"), "gif1");

    // The palette holds the colour table, red, green and blue from each entry.
    HPALETTE palette = image->pGetDibData()->palette;
    WORD entries = 0;
    // For a palette handle, GetObject writes just a WORD, the entry count, and returns that size.
    ASSERT_EQ(GetObject(palette, sizeof entries, &entries), static_cast<int>(sizeof entries));
    EXPECT_EQ(entries, image->uGetColorCount());
    PALETTEENTRY first[2];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 2, first), 2u);
    const unsigned char* table = image->pGetColorTable();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ((Colour{first[i].peRed, first[i].peGreen, first[i].peBlue}), (Colour{table[4 * i + 2], table[4 * i + 1], table[4 * i]}));

    // Remaking the palette replaces it.
    image->MakePalette();
    EXPECT_NE(image->pGetDibData()->palette, nullptr);
    // GetObjectType returns 0 for a handle that no longer names a GDI object, so this shows
    // MakePalette freed the old palette.
    EXPECT_EQ(GetObjectType(palette), 0u) << "the old palette is deleted";
    DeleteObject(image->pGetDibData()->palette);
    DeleteDC(dc);
    // hGetBitmap left the bitmap for the test to free.
    DeleteObject(bitmap);
}

TEST(DeviceImage, LogicalPalettesFollowTheColourTable)
{
    auto gif = LoadFixture("gif4.gif");
    LOGPALETTE* palette = gif->pCreateLogPalette();
    ASSERT_NE(palette, nullptr);
    // 0x300 is the palVersion value GDI expects in a LOGPALETTE.
    EXPECT_EQ(palette->palVersion, 0x300);
    // The 4-bit table gives 16 entries.
    ASSERT_EQ(palette->palNumEntries, 16);
    const unsigned char* table = gif->pGetColorTable();
    // The entries follow the two WORD fields palVersion and palNumEntries, 4 bytes in.
    const auto* entries = reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const unsigned char*>(palette) + 4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ((Colour{entries[i].peRed, entries[i].peGreen, entries[i].peBlue}),
                  (Colour{table[4 * i + 2], table[4 * i + 1], table[4 * i]}))
            << i;
        EXPECT_EQ(entries[i].peFlags, 0);
    }
    FreePaletteStruct(palette);
    // FreePaletteStruct must accept null.
    FreePaletteStruct(nullptr);

    // An image without a colour table has no palette of either kind.
    auto rgb = LoadFixture("rgb24.bmp");
    // The 24-bit BMP has no colour table, so neither a LOGPALETTE nor a palette handle is made.
    EXPECT_EQ(rgb->pCreateLogPalette(), nullptr);
    rgb->MakePalette();
    EXPECT_EQ(rgb->pGetDibData()->palette, nullptr);
}

// An 8-bit DIB section of 4 x 2 pixels with a 3-colour table.
HBITMAP EightBitSection()
{
    // The header and its three-entry table sit in one block, laid out like a BITMAPINFO with a
    // longer colour array.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[3];
    } info;
    info.header.biWidth = 4;
    // A positive height makes the section bottom-up: the first row of bits is the bottom row.
    info.header.biHeight = 2;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 3;
    // RGBQUAD order is blue, green, red, reserved. So entry 0 is red 200, entry 1 is green 150 and
    // entry 2 is blue 100.
    info.colours[0] = {0, 0, 200, 0};
    info.colours[1] = {0, 150, 0, 0};
    info.colours[2] = {100, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Four 8-bit pixels fill 4 bytes, already DWORD aligned, so the two rows take 8 bytes with no
    // padding: bottom row 0 1 2 0, top row 2 2 1 1.
    const unsigned char rows[8] = {0, 1, 2, 0, 2, 2, 1, 1};
    std::copy(rows, rows + 8, static_cast<unsigned char*>(bits));
    return section;
}

TEST(DeviceImage, PaletteStructOfABitmapWithAColourTable)
{
    HBITMAP section = EightBitSection();
    // out starts at a non-null dummy so the check shows it is cleared.
    HPALETTE out = reinterpret_cast<HPALETTE>(1);
    LOGPALETTE* palette = GetPaletteStructFromHandle(section, &out);
    EXPECT_EQ(out, nullptr);
    ASSERT_NE(palette, nullptr);
    // The test expects a full 256 entries even though the table uses 3. Entries 0 and 2 come from
    // the table in red, green, blue order.
    EXPECT_EQ(palette->palNumEntries, 256);
    const auto* entries = reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const unsigned char*>(palette) + 4);
    EXPECT_EQ((Colour{entries[0].peRed, entries[0].peGreen, entries[0].peBlue}), (Colour{200, 0, 0}));
    EXPECT_EQ((Colour{entries[2].peRed, entries[2].peGreen, entries[2].peBlue}), (Colour{0, 0, 100}));
    FreePaletteStruct(palette);

    // A colour bitmap has no table to give.
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
    // A 32-bit bitmap has no table to give, and a null out pointer is accepted.
    EXPECT_EQ(GetPaletteStructFromHandle(colour, nullptr), nullptr);
    DeleteObject(colour);
    DeleteObject(section);
}

// path is declared after dir because it is built from it, and members are set up in declaration
// order.
class HandleFiles : public testing::Test {
protected:
    imagetest::ScratchDir dir;
    std::string path = dir.File("handle.bmp");
};

TEST_F(HandleFiles, ColourBitmapRoundTripsThroughABmpFile)
{
    Screen screen;
    const Rgb expected = imagetest::ReadPpm("rgb.ppm");
    int width = 0, height = 0;
    HBITMAP bitmap = LoadBitmapFromFile(screen.dc, FixturePath("rgb24.bmp").c_str(), &width, &height, nullptr);
    ASSERT_NE(bitmap, nullptr);
    // WriteBmpFromHandle returns 0 on success and -1 on failure.
    ASSERT_EQ(WriteBmpFromHandle(path.c_str(), bitmap), 0);
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP) << "the bitmap stays the caller's";

    OvexBmpImage written;
    ASSERT_EQ(written.Load(path.c_str()), 1);
    // The written file keeps the device bitmap's 32 bits per pixel.
    EXPECT_EQ(written.uGetBitCount(), 32);
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. A 7 x 5 image at 4
    // bytes a pixel adds 140, with no colour table or row padding, for 194 bytes in all.
    EXPECT_EQ(imagetest::ReadBytes(path).size(), 54u + 4u * 7 * 5);

    HBITMAP again = LoadBitmapFromFile(screen.dc, path.c_str(), &width, &height, nullptr);
    ASSERT_NE(again, nullptr);
    ExpectSamePixels(PixelsOf(again), expected, "round trip");
    DeleteObject(again);
    DeleteObject(bitmap);
}

TEST_F(HandleFiles, MonochromeAndIndexedBitmapsKeepTheirDepthAndTable)
{
    // 10 x 3, rows padded to 16 bits as device bitmaps are: bits on both edges.
    const unsigned char rows[] = {0x80, 0x40, 0x40, 0x00, 0x20, 0x80};
    // CreateBitmap takes rows top first, each padded to 16 bits, so 10 pixels fill 2 bytes. Row 0
    // (0x80 0x40) sets x 0 and x 9. Row 1 (0x40) sets x 1. Row 2 (0x20 0x80) sets x 2 and x 8.
    HBITMAP mono = CreateBitmap(10, 3, 1, 1, rows);
    ASSERT_EQ(WriteBmpFromHandle(path.c_str(), mono), 0);
    OvexBmpImage monoImage;
    ASSERT_EQ(monoImage.Load(path.c_str()), 1);
    EXPECT_EQ(monoImage.uGetBitCount(), 1);
    EXPECT_EQ(monoImage.uGetColorCount(), 2u);
    // Index 0 is black and index 1 is white, each a four-byte entry.
    EXPECT_EQ(Bytes(monoImage.pGetColorTable(), monoImage.pGetColorTable() + 8), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool set = (x == 0 && y == 0) || (x == 9 && y == 0) || (x == 1 && y == 1) || (x == 2 && y == 2) ||
                             (x == 8 && y == 2);
            EXPECT_EQ(monoImage.uGetPixelIndex(x, y), set ? 1u : 0u) << x << "," << y;
        }
    DeleteObject(mono);

    HBITMAP section = EightBitSection();
    // The 8-bit section must keep its depth and its three-entry table, 12 bytes.
    ASSERT_EQ(WriteBmpFromHandle(path.c_str(), section), 0);
    OvexBmpImage indexed;
    ASSERT_EQ(indexed.Load(path.c_str()), 1);
    EXPECT_EQ(indexed.uGetBitCount(), 8);
    EXPECT_EQ(indexed.uGetPixelIndex(0, 1), 0u); // bottom row first in the section: 0 1 2 0
    EXPECT_EQ(indexed.uGetPixelIndex(2, 1), 2u);
    // The section's top row, 2 2 1 1, is y 0, so (2, 0) holds 1.
    EXPECT_EQ(indexed.uGetPixelIndex(2, 0), 1u);
    EXPECT_EQ(Bytes(indexed.pGetColorTable(), indexed.pGetColorTable() + 12), (Bytes{0, 0, 200, 0, 0, 150, 0, 0, 100, 0, 0, 0}));
    DeleteObject(section);
}

TEST(DeviceMask, TransparentGifGivesAMaskOfItsTransparentColour)
{
    Screen screen;
    OvexGifImage gif;
    ASSERT_EQ(gif.Load(FixturePath("transparent.gif").c_str()), 1);
    ASSERT_TRUE(gif.bHasTransparency());
    const Rgb source = imagetest::ReadPpm("transparent.ppm");
    int width = 0, height = 0;
    // LoadGif gives the colour bitmap that each mask is made from.
    HBITMAP bitmap = LoadGif(screen.dc, FixturePath("transparent.gif").c_str(), &width, &height);
    ASSERT_NE(bitmap, nullptr);

    // One colour to mask, and the source colours expected to come out black. A case with a single
    // colour lists it twice.
    struct Case {
        COLORREF colour;
        Colour black[2]; // the source colours that become black
    };
    // The transparent entry's colour is black, so the opaque black pixels are masked with the transparent
    // ones: the mask goes by colour, not by colour index.
    const Colour magenta{255, 0, 255}, black{0, 0, 0}, light{250, 250, 250};
    // The second case uses light grey, so only pixels of exactly that colour are masked.
    const Case cases[] = {{gif.crGetTransparentColor(), {magenta, black}}, {RGB(250, 250, 250), {light, light}}};
    for (const Case& c : cases) {
        HBITMAP mask = CreateMaskBitmap(screen.dc, bitmap, 0, 0, c.colour);
        ASSERT_NE(mask, nullptr);
        BITMAP info;
        ASSERT_EQ(GetObject(mask, sizeof info, &info), static_cast<int>(sizeof info));
        // The mask is monochrome, one bit a pixel.
        EXPECT_EQ(info.bmBitsPixel, 1);
        const Rgb pixels = PixelsOf(mask);
        ASSERT_EQ(pixels.width, source.width);
        ASSERT_EQ(pixels.height, source.height);
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x) {
                const bool masked = source.At(x, y) == c.black[0] || source.At(x, y) == c.black[1];
                // Read as a DIB, masked pixels come out black and all others white.
                ASSERT_EQ(pixels.At(x, y), masked ? black : (Colour{255, 255, 255})) << x << "," << y;
            }
        DeleteObject(mask);
    }
    // The colour bitmap is left as it was and selected nowhere.
    HDC dc = CreateCompatibleDC(screen.dc);
    // SelectObject gives null while the bitmap is still selected into another context, so a
    // non-null result shows CreateMaskBitmap released it.
    EXPECT_NE(SelectObject(dc, bitmap), nullptr);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(HandleFiles, HandlesThatAreNotBitmapsFailCleanly)
{
    Screen screen;
    // A deleted bitmap's handle. Together with null, a pen and a made-up value, it makes four
    // handles that are not live bitmaps.
    HBITMAP stale = CreateBitmap(2, 2, 1, 32, nullptr);
    DeleteObject(stale);
    HGDIOBJ pen = CreatePen(PS_SOLID, 1, 0);
    const HBITMAP bad[] = {nullptr, stale, static_cast<HBITMAP>(pen), reinterpret_cast<HBITMAP>(std::uintptr_t{0x7FFF4321})};
    for (HBITMAP handle : bad) {
        // A stale file is written before each attempt, so the next check shows that a failed write
        // removes it.
        imagetest::WriteBytes(path, {1, 2, 3});
        EXPECT_EQ(WriteBmpFromHandle(path.c_str(), handle), -1);
        EXPECT_FALSE(std::filesystem::exists(path)) << "no older file is left to be taken for this one";
        // The palette is preset non-null so that clearing it is visible.
        HPALETTE palette = reinterpret_cast<HPALETTE>(1);
        EXPECT_EQ(GetPaletteStructFromHandle(handle, &palette), nullptr);
        EXPECT_EQ(palette, nullptr);
        EXPECT_EQ(CreateMaskBitmap(screen.dc, handle, 0, 0, 0), nullptr);

        OvexBmpImage image;
        // The image is given each bad handle as its device bitmap. Turning it into a DIB must
        // fail, leave no DIB, and leave BlitToDC with nothing to draw.
        image.hSetBitmap(handle);
        EXPECT_EQ(image.MakeDIBFromDDB(), 0);
        EXPECT_EQ(image.pGetDib(), nullptr);
        // A fresh canvas per handle, so SENTINEL at (0, 0) proves nothing was drawn.
        Canvas canvas(2, 2);
        EXPECT_EQ(image.BlitToDC(canvas.dc, 0, 0, 0, 0, 0, 0, SRCCOPY), 0);
        EXPECT_EQ(canvas.At(0, 0), ColourOf(SENTINEL));
    }
    DeleteObject(pen);

    // An image without anything to draw.
    OvexGifImage empty;
    // A GIF image with nothing loaded gives no bitmap and draws nothing, with or without a
    // rectangle.
    Canvas canvas(2, 2);
    EXPECT_EQ(empty.hGetBitmap(canvas.dc), nullptr);
    EXPECT_EQ(empty.BlitToDC(canvas.dc, 0, 0, 0, 0, 0, 0, SRCCOPY), 0);
    RECT rect{0, 0, 2, 2};
    EXPECT_EQ(empty.Draw(canvas.dc, &rect), 0);
}

TEST_F(HandleFiles, MissingAndTruncatedFilesGiveNoBitmap)
{
    Screen screen;
    const Bytes bmp = imagetest::ReadBytes(FixturePath("rgb24.bmp"));
    const Bytes gif = imagetest::ReadBytes(FixturePath("gif4.gif"));
    const std::string truncatedBmp = dir.File("short.bmp");
    // The first 100 bytes keep the 54 header bytes but lose most of the pixels.
    imagetest::WriteBytes(truncatedBmp, Bytes(bmp.begin(), bmp.begin() + 100));

    // What a load hands out, filled with values that a failed load must overwrite.
    struct Out {
        int width = 9;
        int height = 9;
        HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    };
    // Every failure must give no bitmap, clear both sizes to 0 and clear the palette to null.
    const auto expectNothing = [](HBITMAP bitmap, const Out& out, const char* what) {
        EXPECT_EQ(bitmap, nullptr) << what;
        EXPECT_EQ(out.width, 0) << what;
        EXPECT_EQ(out.height, 0) << what;
        EXPECT_EQ(out.palette, nullptr) << what;
    };
    Out missing;
    // LoadGif takes no palette pointer, so the preset is cleared by hand for expectNothing.
    missing.palette = nullptr;
    HBITMAP bitmap = LoadGif(screen.dc, dir.File("none.gif").c_str(), &missing.width, &missing.height);
    expectNothing(bitmap, missing, "missing gif");
    Out shortBmp;
    bitmap = LoadBitmapFromFile(screen.dc, truncatedBmp.c_str(), &shortBmp.width, &shortBmp.height, &shortBmp.palette);
    expectNothing(bitmap, shortBmp, "truncated bmp");
    Out noPath;
    bitmap = LoadBitmapFromFile(screen.dc, nullptr, &noPath.width, &noPath.height, &noPath.palette);
    expectNothing(bitmap, noPath, "no path");
    // The cuts are: nothing at all, the 6-byte signature and version alone, 20 bytes, and half the
    // file.
    for (std::size_t cut : {std::size_t{0}, std::size_t{6}, std::size_t{20}, gif.size() / 2}) {
        Out shortGif;
        auto stream = imagetest::StreamOf(Bytes(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(cut)));
        bitmap = LoadGifFromStream(screen.dc, stream.get(), &shortGif.width, &shortGif.height, &shortGif.palette);
        expectNothing(bitmap, shortGif, "truncated gif");
    }
    Out noStream;
    bitmap = LoadBitmapFromStream(screen.dc, nullptr, &noStream.width, &noStream.height, &noStream.palette);
    expectNothing(bitmap, noStream, "no stream");
    Out notBmp;
    // "BX" is not the BMP signature "BM".
    bitmap = LoadBitmapFromStream(screen.dc, imagetest::StreamOf({'B', 'X', 0, 0}).get(), &notBmp.width, &notBmp.height,
                                  &notBmp.palette);
    expectNothing(bitmap, notBmp, "not a bmp");

    // The stream form of a whole file works, with null size and palette pointers.
    HBITMAP whole = LoadBitmapFromStream(screen.dc, imagetest::StreamOf(bmp).get(), nullptr, nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    ExpectSamePixels(PixelsOf(whole), imagetest::ReadPpm("rgb.ppm"), "stream");
    DeleteObject(whole);
}

} // namespace
