// Device contexts, objects and drawing on memory contexts and the screen.
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A memory context holding a 32-bit bitmap, white to start with.
class MemoryCanvas {
public:
    // Borrows the screen context only long enough to create a matching memory context and bitmap,
    // then releases it; the bitmap is selected in, and the bitmap the context held before is kept
    // in old for the destructor.
    MemoryCanvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        // The white fill gives every test a known background: kWhite wherever nothing is drawn.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryCanvas()
    {
        // Putting old back first is needed: a bitmap still selected into a context can't be
        // deleted (StaleAndForgedHandlesFailSafely checks this), so DeleteObject would fail
        // otherwise.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Reads row by row, top row first and x fastest, so two reads of the same canvas can be
    // compared as vectors.
    std::vector<COLORREF> Pixels(int width, int height) const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    // Public so tests draw on dc and reach bitmap directly; old is the bitmap the fresh context
    // held, restored by the destructor.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

// Colours in the form GetPixel returns, so they compare with it directly.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Gdi, FocusRectangleDrawnTwiceRestoresTheScreen)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Something that is not uniform underneath, so that inversion is seen.
    for (int x = 0; x < 40; ++x)
        SetPixel(dc, 10 + x, 10 + x % 7, RGB(x * 5, 100, 200));
    // A snapshot before the first focus rectangle; the rectangle inverts the pixels it covers, so
    // drawing it a second time at the same place must give back exactly this snapshot.
    const win32::Surface before = win32::ScreenSurface();
    RECT r{5, 5, 60, 30};
    DrawFocusRect(dc, &r);
    EXPECT_NE(before.Pixels(), win32::ScreenSurface().Pixels());
    DrawFocusRect(dc, &r);
    EXPECT_EQ(before.Pixels(), win32::ScreenSurface().Pixels());
    ReleaseDC(nullptr, dc);
}

TEST(Gdi, InvertingWidePenDrawnTwiceRestores)
{
    MemoryCanvas canvas(20, 20);
    // A red top half, rows 0 to 9, over a white bottom, so the line crosses two colours.
    RECT band{0, 0, 20, 10};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(canvas.dc, &band, red);
    const auto before = canvas.Pixels(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(128, 128, 128));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    // R2_NOT ignores the pen's colour and inverts what lies under it, so the grey pen leaves no
    // grey.
    SetROP2(canvas.dc, R2_NOT);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(canvas.dc, 7, 0, nullptr);
        LineTo(canvas.dc, 7, 20);
        if (pass == 0) {
            // On the first pass the red pixel at (7, 3) becomes its inverse, cyan; the second pass
            // inverts it back.
            EXPECT_EQ(GetPixel(canvas.dc, 7, 3), RGB(0, 255, 255));
        }
    }
    // Every pixel, including the width-2 pen's second column, must be restored, so both passes
    // must cover the same pixels.
    EXPECT_EQ(before, canvas.Pixels(20, 20));
    SelectObject(canvas.dc, oldPen);
    // The pen deletes only after being deselected.
    EXPECT_TRUE(DeleteObject(pen));
    DeleteObject(red);
}

TEST(Gdi, OriginAndClipMoveAndLimitDrawing)
{
    MemoryCanvas canvas(30, 30);
    HBRUSH blue = CreateSolidBrush(kBlue);
    // Viewport origin (10, 5) moves logical (0, 0) to device (10, 5); the clip is given in logical
    // units, so it covers device x 10 to 14 and y 5 to 9, and the 20 x 20 fill lands only in that
    // 5 x 5 square.
    SetViewportOrgEx(canvas.dc, 10, 5, nullptr);
    IntersectClipRect(canvas.dc, 0, 0, 5, 5);
    RECT r{0, 0, 20, 20};
    FillRect(canvas.dc, &r, blue);
    // Origin and clip are reset before reading, so the coordinates below are device pixels.
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 5), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 14, 9), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 15, 9), kWhite);  // clipped at logical x 5
    EXPECT_EQ(GetPixel(canvas.dc, 9, 5), kWhite);
    RECT box;
    // With the clip removed, the clip box is the whole 30-wide bitmap.
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 30);
    DeleteObject(blue);
}

TEST(Gdi, SaveAndRestoreBringBackColoursObjectsAndOrigin)
{
    MemoryCanvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SetTextColor(canvas.dc, kBlue);
    const int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, pen);
    SetTextColor(canvas.dc, kRed);
    SetViewportOrgEx(canvas.dc, 3, 3, nullptr);
    // A pen still selected can't be deleted.
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    // -1 restores the latest save, so the text colour and origin return to their values at SaveDC,
    // and the pen to the context's initial stock black pen.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), kBlue);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    POINT origin;
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    // The only saved level was used up by the restore.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
    // The restore deselected the pen, so it now deletes.
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Gdi, StaleAndForgedHandlesFailSafely)
{
    HBRUSH brush = CreateSolidBrush(kRed);
    EXPECT_TRUE(DeleteObject(brush));
    // A deleted handle is stale: deleting it again fails and GetObjectType reports 0.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u);
    HDC forged = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0xDEADBEEF));
    // Each call on a made-up context handle must fail with its usual failure value: nullptr, 0 or
    // FALSE.
    EXPECT_EQ(SelectObject(forged, GetStockObject(BLACK_PEN)), nullptr);
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(forged, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(BitBlt(forged, 0, 0, 1, 1, forged, 0, 0, SRCCOPY));
    // Deleting a stock object reports success, yet the object stays usable.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects survive
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
    MemoryCanvas canvas(2, 2);
    EXPECT_FALSE(DeleteObject(canvas.bitmap));  // selected into the canvas
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap selected into one context can't be selected into another; SelectObject returns
    // nullptr.
    EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);  // one context at a time
    DeleteDC(other);
}

TEST(Gdi, ContextsGiveBackTheirInitialBitmapsSoBitmapsCanBeDeleted)
{
    HDC screen = GetDC(nullptr);
    HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
    HBITMAP ba = CreateCompatibleBitmap(screen, 4, 4), bb = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ oldA = SelectObject(a, ba), oldB = SelectObject(b, bb);
    EXPECT_EQ(oldA, oldB);  // the shared initial bitmap
    // Putting the initial bitmap back returns the test's bitmap, which is then free to delete.
    EXPECT_EQ(SelectObject(a, oldA), ba);
    EXPECT_EQ(SelectObject(b, oldB), bb);
    EXPECT_TRUE(DeleteObject(ba));
    EXPECT_TRUE(DeleteObject(bb));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    // A deleted context can't be deleted again.
    EXPECT_FALSE(DeleteDC(a));
    ReleaseDC(nullptr, screen);
}

TEST(Gdi, RasterOperationsCombineSourceAndDestination)
{
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // Source 0x0F0F0F ... as R, G, B = 0xF0, 0x0F, 0xFF; destination 0xCC, 0xAA, 0x00.
    const COLORREF src = RGB(0xF0, 0x0F, 0xFF), dst = RGB(0xCC, 0xAA, 0x00);
    // Each channel combines bit by bit; for red, SRCAND gives 0xF0 & 0xCC = 0xC0, SRCPAINT 0xF0 |
    // 0xCC = 0xFC, SRCINVERT 0xF0 ^ 0xCC = 0x3C, SRCERASE 0xF0 & ~0xCC = 0x30; PATCOPY takes the
    // red brush, and MERGECOPY ANDs the source with it, keeping 0xF0 of red and nothing of green
    // or blue.
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, RGB(0xC0, 0x0A, 0x00)},
        {SRCPAINT, RGB(0xFC, 0xAF, 0xFF)},
        {SRCINVERT, RGB(0x3C, 0xA5, 0xFF)},
        {NOTSRCCOPY, RGB(0x0F, 0xF0, 0x00)},
        {SRCERASE, RGB(0x30, 0x05, 0xFF)},
        {DSTINVERT, RGB(0x33, 0x55, 0xFF)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
        {PATCOPY, kRed},
        {MERGECOPY, RGB(0xF0, 0x00, 0x00)},
    };
    MemoryCanvas source(1, 1), dest(1, 1);
    SetPixel(source.dc, 0, 0, src);
    HBRUSH red = CreateSolidBrush(kRed);
    // The brush selected into the destination is the pattern that PATCOPY and MERGECOPY use; old
    // is kept so it can be deselected before deletion.
    HGDIOBJ old = SelectObject(dest.dc, red);
    for (const Case& c : cases) {
        // The destination is reset before each blit, since each operation overwrites it.
        SetPixel(dest.dc, 0, 0, dst);
        EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dest.dc, 0, 0), c.expected) << std::hex << c.rop;
    }
    SelectObject(dest.dc, old);
    DeleteObject(red);
}

TEST(Gdi, MonochromeMaskMakesTransparentBlit)
{
    // The classic mask trick: colour -> mono by the background colour, mono -> colour by text and
    // background colours.
    MemoryCanvas image(4, 1), dest(4, 1);
    // Positions 0 and 2 carry the key colour that marks transparency, 1 is red and 3 blue; the
    // destination is all green.
    const COLORREF key = RGB(255, 0, 255);
    SetPixel(image.dc, 0, 0, key);
    SetPixel(image.dc, 1, 0, kRed);
    SetPixel(image.dc, 2, 0, key);
    SetPixel(image.dc, 3, 0, kBlue);
    for (int x = 0; x < 4; ++x)
        SetPixel(dest.dc, x, 0, RGB(0, 200, 0));

    HDC maskDc = CreateCompatibleDC(image.dc);
    // A one-bit 4 x 1 bitmap holds the mask.
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    // Copying colour to mono makes pixels equal to the source's background colour white and all
    // others black, so key pixels become white and red becomes black.
    SetBkColor(image.dc, key);
    BitBlt(maskDc, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDc, 1, 0), kBlack);

    // Mono to colour maps white bits to the destination's background colour and black bits to its
    // text colour; with white and black, the AND keeps green under key pixels and blackens the
    // rest.
    SetTextColor(dest.dc, kBlack);
    SetBkColor(dest.dc, kWhite);
    BitBlt(dest.dc, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
    // The image with its key colour blacked out.
    SetTextColor(image.dc, kWhite);
    SetBkColor(image.dc, kBlack);
    BitBlt(image.dc, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
    // The OR gives black | green = green at key pixels and image | black = image elsewhere.
    BitBlt(dest.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), kRed);
    EXPECT_EQ(GetPixel(dest.dc, 2, 0), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dest.dc, 3, 0), kBlue);
    SelectObject(maskDc, oldMask);
    DeleteDC(maskDc);
    DeleteObject(mask);
}

TEST(Gdi, CompatibleBitmapOfFreshMemoryContextIsMonochrome)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A compatible bitmap of a context created from nullptr has 1 bit per pixel, though
    // GetDeviceCaps on such a context answers for the 32-bit display.
    HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
    BITMAP info;
    ASSERT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 8);
    DeleteObject(bm);
    DeleteDC(dc);
}

// An 8-bit DIB of 3 x 2 with a colour table, bottom-up: the bottom row comes first.
struct Dib8 {
    // The header is followed directly by a 256-entry table, laid out like BITMAPINFO so it can be
    // cast to one.
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

Dib8 MakeDib8(int width, int height)
{
    // Value-initialised, so every header field not set below and every unused table entry is zero.
    Dib8 d{};
    d.header.biWidth = width;
    d.header.biHeight = height;
    d.header.biBitCount = 8;
    // RGBQUAD holds blue, green, red, reserved in that order, so {0, 0, 255, 0} is red.
    d.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
    d.colors[2] = RGBQUAD{255, 0, 0, 0};  // blue
    d.colors[3] = RGBQUAD{0, 255, 0, 0};  // green
    return d;
}

TEST(Gdi, EightBitDibsDrawWithTheirColourTable)
{
    Dib8 dib = MakeDib8(3, 2);
    // Rows padded to 4 bytes. Bottom row: red green blue; top row: blue blue red.
    const std::uint8_t bits[8] = {1, 3, 2, 0, 2, 2, 1, 0};
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib);
    MemoryCanvas canvas(6, 4);
    // Two scan lines are drawn, with memory's first row landing at y 1: (0, 0) is top-row blue,
    // (2, 0) red, (0, 1) bottom-row red, (1, 1) green.
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 3, 2, 0, 0, 0, 2, bits, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 255, 0));
    // Stretched to double size.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 6, 4, 0, 0, 3, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 4);
    // Stretching 3 x 2 to 6 x 4 makes each source pixel a 2 x 2 block, for which the call reports
    // 4: (5, 0) comes from top-row x 2, red; (3, 3) from bottom-row x 1, green; (0, 3) from
    // bottom-row x 0, red.
    EXPECT_EQ(GetPixel(canvas.dc, 5, 0), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 3), kRed);
}

TEST(Gdi, DibSectionBitsAndDrawingAreTheSamePixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = -2;  // top-down
    info.bmiHeader.biBitCount = 32;
    void* raw = nullptr;
    // CreateDIBSection returns both the bitmap and a pointer to its pixels; writes through that
    // pointer and drawing on a context holding the bitmap must see each other.
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(raw, nullptr);
    auto* px = static_cast<std::uint32_t*>(raw);
    px[1] = 0x00FF0000;  // red at (1, 0) in BGRX
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 1, 0), kRed);
    SetPixel(dc, 2, 1, kBlue);
    // (2, 1) is index 1 * 4 + 2 = 6 in the top-down rows, and blue as a BGRX word is 0x000000FF.
    EXPECT_EQ(px[4 + 2], 0x000000FFu);
    BITMAP bm;
    GetObject(section, sizeof bm, &bm);
    // bmBits reports the same pointer CreateDIBSection gave.
    EXPECT_EQ(bm.bmBits, raw);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(Gdi, GetDibitsReadsBackWhatSetDibitsWrote)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 3, 2);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 24;
    // 24-bit rows of 3 pixels take 9 bytes, padded to 12; the zeros at 9 to 11 and 21 to 23 are
    // padding.
    const std::uint8_t in[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    EXPECT_EQ(SetDIBits(screen, bm, 0, 2, in, &info, DIB_RGB_COLORS), 2);
    std::uint8_t out[24] = {};
    EXPECT_EQ(GetDIBits(screen, bm, 0, 2, out, &info, DIB_RGB_COLORS), 2);
    // Only the 9 meaningful bytes of each row are compared, since what GetDIBits puts in the
    // padding is not checked.
    EXPECT_EQ(0, std::memcmp(in, out, 9));
    EXPECT_EQ(0, std::memcmp(in + 12, out + 12, 9));
    BITMAPINFO query{};
    // With nullptr bits, GetDIBits fills the header with the bitmap's own format: 32 bits per
    // pixel, 3 x 2 x 4 = 24 bytes.
    EXPECT_EQ(GetDIBits(screen, bm, 0, 2, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 24u);
    DeleteObject(bm);
    ReleaseDC(nullptr, screen);
}

TEST(Gdi, ShapesFillInsideAndFrameWithThePen)
{
    MemoryCanvas canvas(40, 40);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);
    // Right and bottom are exclusive: the pen frame lies at 2 and 11, the brush fills inside, and
    // 12 stays white.
    Rectangle(canvas.dc, 2, 2, 12, 12);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 2), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 11, 11), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 6, 6), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 12, 12), kWhite);
    Ellipse(canvas.dc, 20, 0, 40, 20);
    EXPECT_EQ(GetPixel(canvas.dc, 30, 10), kRed);
    // The corner (20, 0) of the bounding box lies outside the ellipse, while the top centre (30,
    // 0) lies on its outline.
    EXPECT_EQ(GetPixel(canvas.dc, 20, 0), kWhite);  // corner of the box lies outside
    EXPECT_EQ(GetPixel(canvas.dc, 30, 0), kBlue);
    const POINT triangle[] = {{0, 39}, {20, 20}, {39, 39}};
    Polygon(canvas.dc, triangle, 3);
    EXPECT_EQ(GetPixel(canvas.dc, 20, 34), kRed);
    // At y 22 the left edge from (0, 39) to (20, 20) is near x 18, so (3, 22) is outside the
    // triangle.
    EXPECT_EQ(GetPixel(canvas.dc, 3, 22), kWhite);
    // Stock objects are selected back so the pen and brush are free to delete.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Gdi, RoundedRectanglesCutTheirCornersAndKeepTheirEdges)
{
    MemoryCanvas canvas(40, 40);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);
    // The corner ellipses are 10 x 10: the centre is red, the middle of each edge is the blue pen,
    // and the box corner (2, 2) is cut off.
    RoundRect(canvas.dc, 2, 2, 32, 22, 10, 10);
    EXPECT_EQ(GetPixel(canvas.dc, 17, 12), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 17, 2), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 12), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 31, 12), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 2), kWhite) << "the corner is rounded off";
    EXPECT_EQ(GetPixel(canvas.dc, 32, 12), kWhite) << "the right edge is left out, as for Rectangle";
    // Corners larger than the box shrink to it; a box of no size draws nothing and fails nothing.
    EXPECT_TRUE(RoundRect(canvas.dc, 0, 30, 10, 40, 100, 100));
    EXPECT_TRUE(RoundRect(canvas.dc, 5, 5, 5, 5, 10, 10));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Gdi, DottedPenLeavesGapsAndHatchBrushIsTransparent)
{
    MemoryCanvas canvas(16, 16);
    HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(canvas.dc, dotted);
    // TRANSPARENT leaves the dotted pen's gaps untouched instead of filling them with the
    // background colour.
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 10, 0);
    // The dots alternate each pixel, starting drawn: 0 black, 1 white, 2 black.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 0), kWhite);  // the end point is not drawn
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kRed);
    SetBkMode(canvas.dc, TRANSPARENT);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, hatch);
    // NULL_PEN draws no frame, and a horizontal hatch on a TRANSPARENT background draws only its
    // lines, so the rows between stay white; the rectangle reaches past the 16-pixel canvas.
    Rectangle(canvas.dc, 0, 8, 17, 17);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 15), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 14), kWhite);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(hatch);
    DeleteObject(dotted);
}

TEST(Gdi, SystemColourIndexesWorkAsBrushesAndScreenIsVirtual)
{
    MemoryCanvas canvas(2, 2);
    RECT r{0, 0, 2, 2};
    // A system colour index plus one stands for a brush of that colour; the +1 keeps index 0 from
    // being a null handle.
    FillRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    // The screen is virtual, with a fixed size of 1024 x 768.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 32);
    HDC memory = CreateCompatibleDC(display);
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32) << "a fresh memory context answers for the display";
    DeleteDC(memory);
    DeleteDC(display);
    // Only the display context is offered; PRINTER gives nullptr.
    EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), nullptr);
}

TEST(Gdi, OverlappingBlitWithinOneBitmapCopiesTheOriginal)
{
    MemoryCanvas canvas(8, 1);
    // Pixel x gets red value x, so each pixel can be told apart.
    for (int x = 0; x < 8; ++x)
        SetPixel(canvas.dc, x, 0, RGB(x, 0, 0));
    // Source and destination overlap by six pixels; each pixel x must end up with original x - 2,
    // as if the whole source were read before any write, whereas a plain left-to-right copy would
    // repeat pixels 0 and 1 along the row.
    BitBlt(canvas.dc, 2, 0, 6, 1, canvas.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(GetPixel(canvas.dc, x, 0), RGB(x - 2, 0, 0));
    // Stretching the left half across the whole row doubles each pixel, so pixel 1 equals pixel 0.
    StretchBlt(canvas.dc, 0, 0, 8, 1, canvas.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), GetPixel(canvas.dc, 0, 0));
}

} // namespace

namespace {

TEST(Gdi, ExtremeCoordinatesAndSizesAreDrawnSafelyAndQuickly)
{
    // Positions come from worlds and folder files; none of them may crash, overflow or take long.
    MemoryCanvas canvas(32, 32);
    // kFar is close to the int limit, so spans such as kFar - (-kFar) exceed the int range.
    constexpr int kFar = 2000000000;
    HPEN wide = CreatePen(PS_SOLID, 1000000, RGB(1, 2, 3));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(4, 5, 6));
    // Every shape is drawn with each pen, a million-pixel one, a dashed one and a stock one; the
    // calls only have to return, and their results go unchecked.
    for (HPEN pen : {wide, dashed, static_cast<HPEN>(GetStockObject(BLACK_PEN))}) {
        SelectObject(canvas.dc, pen);
        MoveToEx(canvas.dc, -kFar, -kFar, nullptr);
        LineTo(canvas.dc, kFar, kFar);
        Rectangle(canvas.dc, -kFar, -kFar, kFar, kFar);
        Ellipse(canvas.dc, -kFar, -kFar, kFar, kFar);
        RoundRect(canvas.dc, -kFar, -kFar, kFar, kFar, kFar, kFar);
        const POINT far[] = {{-kFar, 0}, {kFar, -kFar}, {kFar, kFar}};
        Polygon(canvas.dc, far, 3);
        Polyline(canvas.dc, far, 3);
    }
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    RECT huge{-kFar, -kFar, kFar, kFar};
    DrawFocusRect(canvas.dc, &huge);
    InvertRect(canvas.dc, &huge);
    FillRect(canvas.dc, &huge, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    TextOut(canvas.dc, kFar, kFar, "far", 3);
    DrawText(canvas.dc, "far away", -1, &huge, DT_WORDBREAK | DT_CENTER);
    SetViewportOrgEx(canvas.dc, kFar, kFar, nullptr);
    SetWindowOrgEx(canvas.dc, -kFar, -kFar, nullptr);
    IntersectClipRect(canvas.dc, -kFar, -kFar, kFar, kFar);
    BitBlt(canvas.dc, kFar, kFar, kFar, kFar, canvas.dc, -kFar, -kFar, SRCINVERT);
    StretchBlt(canvas.dc, -kFar, -kFar, kFar, kFar, canvas.dc, 0, 0, 1, 1, SRCCOPY);
    // Bitmaps this large are refused with nullptr.
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 100000, 100000), nullptr);
    EXPECT_EQ(CreateBitmap(20000, 20000, 1, 32, nullptr), nullptr);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    DeleteObject(dashed);
    // A wide pen is still drawn where it reaches.
    MemoryCanvas small(16, 16);
    // A width-5 pen centred on y 8 covers rows 6 to 10: (0, 6) and (15, 10) are blue, row 11
    // white; the line runs far past both edges yet is drawn across the canvas.
    HPEN thick = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
    SelectObject(small.dc, thick);
    MoveToEx(small.dc, -100, 8, nullptr);
    LineTo(small.dc, 100, 8);
    EXPECT_EQ(GetPixel(small.dc, 0, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(small.dc, 15, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(small.dc, 15, 11), RGB(255, 255, 255));
    SelectObject(small.dc, GetStockObject(BLACK_PEN));
    DeleteObject(thick);
}

TEST(Gdi, ClippedDashesKeepTheirPhase)
{
    // A dotted line drawn partly outside continues its pattern as if drawn whole.
    MemoryCanvas whole(20, 1), clipped(20, 1);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    // Both canvases get the same dotted pen and transparent gaps.
    for (MemoryCanvas* c : {&whole, &clipped}) {
        SelectObject(c->dc, dotted);
        SetBkMode(c->dc, TRANSPARENT);
    }
    MoveToEx(whole.dc, 0, 0, nullptr);
    LineTo(whole.dc, 20, 0);
    SetViewportOrgEx(clipped.dc, 0, 0, nullptr);
    // With dots alternating each pixel, pixel x of this line is x + 3 steps from its start, the
    // same parity as pixel x + 1 of the whole line, so the comparison below holds only if the
    // pattern counts the off-canvas pixels.
    MoveToEx(clipped.dc, -3, 0, nullptr);
    LineTo(clipped.dc, 20, 0);
    // Starting three pixels further left shifts the dots by one.
    for (int x = 0; x < 19; ++x)
        EXPECT_EQ(GetPixel(clipped.dc, x, 0), GetPixel(whole.dc, x + 1, 0)) << x;
    // Stock pens are selected back so the dotted pen can be deleted.
    for (MemoryCanvas* c : {&whole, &clipped})
        SelectObject(c->dc, GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}

} // namespace
