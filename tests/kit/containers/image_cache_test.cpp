// The kit's bitmaps and icons: the session's image cache, the bitmap loader's checks of BMP files and the
// exported drawing functions.

#include "kit/started_kit.h"
#include "interfaces/imageformats/byteorder.h"
#include "kit/containers/kitbitmaps.h"
#include "kit/containers/oveximagecache.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/paths.h"
#include "platform/win32/resources.h"
#include "platform/win32/windows.h"
#include "support/bmp_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

class KitImages : public StartedKit {
protected:
    void SetUp() override
    {
        StartedKit::SetUp();
        // A fatal failure while starting the kit leaves the session manager unusable, so the image
        // cache and the GDI objects are not set up.
        if (HasFatalFailure())
            return;
        // Every test works on the one image cache that the session's resource manager owns, so its
        // lookup and removal counters start from whatever that cache holds.
        cache = mgr->pGetOvexResourceMgr()->pGetImageCache();
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        canvas = CreateCompatibleBitmap(screen, 64, 64);
        // The canvas is a 64 x 64 bitmap compatible with the screen, selected into a memory DC;
        // every drawing test reads its results back from this DC with GetPixel.
        previous = SelectObject(dc, canvas);
    }
    void TearDown() override
    {
        // The original object goes back into the DC before the canvas is deleted, because GDI does
        // not delete a bitmap that is still selected into a DC.
        SelectObject(dc, previous);
        DeleteObject(canvas);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        StartedKit::TearDown();
    }

    // Writes `bytes` as a file of the temporary folder; its Windows-form path.
    std::string WriteFile(const std::string& name, const Bytes& bytes)
    {
        // The file is written under the native path, but the loader is given the Windows form
        // returned below.
        const std::string native = folder.path + "/" + name;
        // Writing again under the same name replaces the file, which lets the damaged-file loop
        // reuse "bad.bmp" for every case.
        std::ofstream(native, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        return win32::WindowsPath(native);
    }

    // Painting the whole 64 x 64 canvas gives each case a known background, so any pixel the
    // drawing did not touch still shows this colour.
    void Fill(COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, 64, 64};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    OvexXImageCache* cache = nullptr;
    HDC screen = nullptr;
    HDC dc = nullptr;
    HBITMAP canvas = nullptr;
    HGDIOBJ previous = nullptr;
    TempFolder folder;
};

// A 24-bit BMP whose pixels all have `colour`, except the top-left one, which is `corner`.
Bytes Bmp24(int width, int height, COLORREF colour, COLORREF corner)
{
    // COLORREF keeps red in its low byte, but the pixel callback returns 0xRRGGBB; RGB(255, 0, 0)
    // comes out as 0xFF0000 and RGB(0, 0, 255) as 0x0000FF.
    const auto rgb = [](COLORREF c) {
        return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    };
    const std::string bmp =
        PaintedBmp24(width, height, [&](int x, int y) { return rgb(x == 0 && y == 0 ? corner : colour); });
    return Bytes(bmp.begin(), bmp.end());
}

TEST_F(KitImages, IconsAreLoadedOnceSharedWithoutRegardToCaseAndDeletedWithTheLastRemoval)
{
    HICON first = cache->AddIconToCache("OVEXFOLDER", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->AddIconToCache("ovexfolder", 0), first);
    // The first add misses and loads the icon, and the lower-case add hits the same node, giving
    // two lookups.
    EXPECT_EQ(cache->nGetIconLookups(), 2);
    EXPECT_EQ(cache->nGetIconHits(), 1);
    EXPECT_EQ(cache->nGetIconMisses(), 1);
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    // Both adds share one node, so its access count is 2.
    EXPECT_EQ(cache->pGetFirstIcon()->nGetAccessCount(), 2);
    // Another index is another node.
    cache->AddIconToCache("OVEXFOLDER", 1);
    EXPECT_EQ(cache->nGetIconMisses(), 2);
    // Removing the index-1 node, whose only access came from the add above, deletes it and makes
    // the removed count 1.
    cache->RemoveIconFromCache("OVEXFOLDER", 1);

    cache->RemoveIconFromCache(first);
    // Removing by handle only drops the access count from 2 to 1, so the count is still 1 from the
    // index-1 node and the index-0 node remains.
    EXPECT_EQ(cache->nGetIconsRemoved(), 1);
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    cache->RemoveIconFromCache("OvexFolder", 0);
    EXPECT_EQ(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->nGetIconsRemoved(), 2);
    // Nothing left to remove: nothing happens.
    cache->RemoveIconFromCache("OVEXFOLDER", 0);
    cache->RemoveIconFromCache(first);
    EXPECT_EQ(cache->nGetIconsRemoved(), 2);
}

TEST_F(KitImages, TheDataIconNodeSharesTheDefaultIconAndIsReleasedByItsHandle)
{
    // The data icon's node holds the resource manager's own KitIcon::Data handle rather than a
    // handle of its own.
    HICON data = cache->AddIconToCache("OVEXDATA", 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, mgr->pGetOvexResourceMgr()->hGetIcon(KitIcon::Data));
    EXPECT_EQ(cache->AddIconToCache("ovexdata", 0), data);
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->pGetFirstIcon()->nGetAccessCount(), 2);
    cache->RemoveIconFromCache(data);
    ASSERT_NE(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->pGetFirstIcon()->nGetAccessCount(), 1);
    // The second removal drops the last access and deletes the node, but the shared handle stays
    // valid and can be cached again.
    cache->RemoveIconFromCache(data);
    EXPECT_EQ(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->nGetIconsRemoved(), 1);
    // The shared icon outlives its node.
    EXPECT_EQ(mgr->pGetOvexResourceMgr()->hGetIcon(KitIcon::Data), data);
    EXPECT_EQ(cache->AddIconToCache("OVEXDATA", 0), data);
}

TEST_F(KitImages, AFailingIconNameAnswersTheDefaultIconAndNeverGrowsTheCache)
{
    HICON fallback = mgr->pGetOvexResourceMgr()->hGetIcon(KitIcon::Data);
    ASSERT_NE(fallback, nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each failing name answers the fallback without adding a node, so two rounds of two names
        // make four misses.
        EXPECT_EQ(cache->AddIconToCache("NOSUCHICON", 0), fallback);
        EXPECT_EQ(cache->AddIconToCache("missing.ico", 3), fallback);
    }
    EXPECT_EQ(cache->pGetFirstIcon(), nullptr);
    EXPECT_EQ(cache->nGetIconMisses(), 4);
    cache->RemoveIconFromCache(fallback);
    cache->RemoveIconFromCache("NOSUCHICON", 0);
    EXPECT_EQ(cache->nGetIconsRemoved(), 0);
    // An empty or null name answers null rather than the fallback.
    EXPECT_EQ(cache->AddIconToCache("", 0), nullptr);
    EXPECT_EQ(cache->AddIconToCache(nullptr, 0), nullptr);
    // A name longer than any buffer of old stays whole and finds its node again.
    const std::string longName = "missing" + std::string(200, 'x') + ".ico";
    // The name is 211 characters, and looking it up again still finds no node.
    EXPECT_EQ(cache->AddIconToCache(longName.c_str(), 0), fallback);
    EXPECT_EQ(cache->pGetFirstIcon(), nullptr);
}

TEST_F(KitImages, BitmapsAreLoadedOnceAndDeletedWithTheLastRemoval)
{
    HBITMAP bitmap = cache->AddBitMapToCache("OVEXLEFTRIP");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(cache->AddBitMapToCache("ovexleftrip"), bitmap);
    EXPECT_EQ(cache->AddBitMapToCache(bitmap), bitmap);
    // The name, the lower-case name and the handle make three lookups; the last two find the node,
    // giving two hits.
    EXPECT_EQ(cache->nGetBitMapLookups(), 3);
    EXPECT_EQ(cache->nGetBitMapHits(), 2);
    // The node keeps the name as first given, in upper case.
    EXPECT_STREQ(cache->GetBitMapName(bitmap), "OVEXLEFTRIP");
    EXPECT_EQ(cache->GetBitMapName(nullptr), nullptr);

    cache->RemoveBitMapFromCache(bitmap);
    cache->RemoveBitMapFromCache("OVEXLEFTRIP");
    // Three adds gave the node three accesses; after two removals, one by handle and one by name,
    // the bitmap is still a live GDI object.
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
    cache->RemoveBitMapFromCache(bitmap);
    EXPECT_EQ(cache->pGetFirstBitMap(), nullptr);
    // The last removal deletes both the node and the GDI bitmap, so its handle no longer names an
    // object and cannot be added again.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(cache->AddBitMapToCache(bitmap), nullptr);

    // Unlike icons, a failing bitmap name answers null and adds no node.
    EXPECT_EQ(cache->AddBitMapToCache("NOSUCHBITMAP"), nullptr);
    EXPECT_EQ(cache->AddBitMapToCache("NOSUCHBITMAP"), nullptr);
    EXPECT_EQ(cache->pGetFirstBitMap(), nullptr);
}

TEST_F(KitImages, ResourceNamesAreMatchedInUpperCaseWithoutChangingTheCallersText)
{
    // The name sits in a writable array so the test can show that the loader matches it in upper
    // case without rewriting it in place.
    char name[] = "ovexleftrip";
    int width = -1, height = -1;
    HBITMAP bitmap = bLoadBitmap(name, &width, &height, mgr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(name, "ovexleftrip");
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(DestroyBitmap(bitmap));
    EXPECT_EQ(bLoadBitmap("NOSUCHBITMAP", &width, &height, mgr), nullptr);
    // A failed load reports a width of 0.
    EXPECT_EQ(width, 0);
}

TEST_F(KitImages, ABmpFileLoadsWithItsSizeAndDamagedFilesGiveNull)
{
    int width = 0, height = 0;
    HBITMAP good = bLoadBitmap(WriteFile("good.bmp", Bmp24(5, 3, RGB(0, 0, 255), RGB(255, 0, 0))).c_str(),
                               &width, &height, mgr);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    DestroyBitmap(good);

    const Bytes sound = Bmp24(5, 3, RGB(0, 0, 255), RGB(255, 0, 0));
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = sound;
        imagecodecs::StoreLE32(&bytes[at], value);
        return bytes;
    };
    Bytes threeBits = sound;
    imagecodecs::StoreLE16(&threeBits[28], 3);
    Bytes badSignature = sound;
    badSignature[0] = 'X';
    // The patches use the standard BMP layout: file size at offset 2, pixel offset at 10,
    // info-header size at 14, width at 18, height at 22, bit count at 28, compression at 30, and
    // colours used at 46. Each 5-pixel row of 24-bit data is 15 bytes padded to 16, so cutting 7
    // bytes shortens the last row. A 30-byte file ends inside the 40-byte info header, and an
    // offset of 20 points into the 54 bytes of headers.
    const struct {
        const char* what;
        Bytes bytes;
    } damaged[] = {
        {"truncated rows", Bytes(sound.begin(), sound.end() - 7)},
        {"truncated header", Bytes(sound.begin(), sound.begin() + 30)},
        {"empty", Bytes()},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"negative height", patched(22, 0xFFFFFFFD)},
        {"three bits", threeBits},
        {"offset past the end", patched(10, 100000)},
        {"offset inside the headers", patched(10, 20)},
        {"compressed", patched(30, 1)},
        {"info header too small", patched(14, 12)},
        {"too many colours", patched(46, 100000)},
        {"bad signature", badSignature},
    };
    for (const auto& c : damaged) {
        // Both outputs start at -1 so the check shows that the loader writes 0 on failure.
        width = height = -1;
        EXPECT_EQ(bLoadBitmap(WriteFile("bad.bmp", c.bytes).c_str(), &width, &height, mgr), nullptr) << c.what;
        EXPECT_EQ(width, 0) << c.what;
    }
    // Null width and height pointers are accepted, and a missing file gives null.
    EXPECT_EQ(bLoadBitmap("C:\\no\\such\\file.bmp", nullptr, nullptr, mgr), nullptr);
}

TEST_F(KitImages, DrawBitmapUsesTheNaturalSizeForWidthZero)
{
    HBITMAP bitmap = bLoadBitmap(WriteFile("blue.bmp", Bmp24(4, 4, RGB(0, 0, 255), RGB(0, 0, 255))).c_str(),
                                 nullptr, nullptr, mgr);
    ASSERT_NE(bitmap, nullptr);
    struct Case {
        int width, height;
        int lastX, lastY; // the last blue pixel along each axis from (10, 10)
    };
    // A width of 0 draws the natural 4 x 4 size, covering pixels 10 to 13; 8 x 6 stretches the
    // bitmap to cover 10..17 across and 10..15 down.
    for (const Case c : {Case{0, 0, 13, 13}, Case{8, 6, 17, 15}}) {
        Fill(RGB(255, 255, 255));
        EXPECT_EQ(DrawBitmap(dc, 10, 10, bitmap, c.width, c.height), 0);
        EXPECT_EQ(GetPixel(dc, c.lastX, c.lastY), RGB(0, 0, 255)) << c.width;
        EXPECT_EQ(GetPixel(dc, c.lastX + 1, 10), RGB(255, 255, 255)) << c.width;
        EXPECT_EQ(GetPixel(dc, 10, c.lastY + 1), RGB(255, 255, 255)) << c.width;
    }
    Fill(RGB(255, 255, 255));
    EXPECT_EQ(DrawBitmap(dc, 10, 10, nullptr, 0, 0), 0);
    // Here the pixel at (10, 10) turns blue even though x has 0x10000 added, so its high word does
    // not move the drawing.
    EXPECT_EQ(DrawRealBitmap(dc, 0x10000 + 10, 10, bitmap, 0, 0), 0);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
    DestroyBitmap(bitmap);
}

TEST_F(KitImages, TransparentBitmapsKeepTheDestinationWhereTheyHaveTheKeyColour)
{
    // Magenta is the key; the top-left pixel is green.
    const COLORREF key = RGB(255, 0, 255);
    HBITMAP bitmap =
        bLoadBitmap(WriteFile("keyed.bmp", Bmp24(4, 4, key, RGB(0, 255, 0))).c_str(), nullptr, nullptr, mgr);
    ASSERT_NE(bitmap, nullptr);
    Fill(RGB(0, 0, 128));
    // The return value is 1 after drawing and 0 for a null bitmap.
    EXPECT_EQ(DrawTransparentBitmap(dc, bitmap, 20, 20, key), 1);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 255, 0));
    // Pixels of the bitmap that have the key colour leave the navy background in place, while the
    // green corner is copied.
    EXPECT_EQ(GetPixel(dc, 21, 21), RGB(0, 0, 128));
    EXPECT_EQ(GetPixel(dc, 23, 23), RGB(0, 0, 128));
    // The bitmap's own pixels are as they were.
    HDC probe = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(probe, bitmap);
    EXPECT_EQ(GetPixel(probe, 1, 1), key);
    EXPECT_EQ(GetPixel(probe, 0, 0), RGB(0, 255, 0));
    SelectObject(probe, old);
    DeleteDC(probe);
    EXPECT_EQ(DrawTransparentBitmap(dc, nullptr, 20, 20, key), 0);
    DestroyBitmap(bitmap);
}

TEST_F(KitImages, ProcessedBitmapsOrACheckerboardOntoTheDestination)
{
    Fill(RGB(0, 0, 0));
    // With no bitmap, a 16 x 16 checkerboard is ORed onto the canvas: squares where x + y is even
    // become white and the others take the given colour. Pixel (20, 20), outside the area, stays
    // black.
    EXPECT_EQ(DrawProcessedBitmap(dc, 0, 0, 0, 16, 16, RGB(0, 0, 128)), 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 128));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0));
    Fill(RGB(128, 0, 0));
    DrawProcessedBitmap(dc, 0, 0, 0, 16, 16, RGB(0, 0, 128));
    // On a maroon background, (1, 0) becomes maroon OR navy, which is (128 | 0, 0, 0 | 128).
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(128, 0, 128));
}

// The icons objects ask for by name: small ones fit the 20 x 20 cell of small-icon views.
TEST_F(KitImages, TheRecommendedIconsExistAtTheirCellSizes)
{
    // The "M" icons are 16 pixels, which fit the 20 x 20 small-icon cell, and the others are 32.
    const struct {
        const char* name;
        int size;
    } icons[] = {{"OVEXMDATA", 16}, {"OVEXMPARENT", 16}, {"OVEXMPROGRAM", 16},
                 {"OVEXDATA", 32},  {"OVEXDATATEMPLATE", 32}};
    for (const auto& icon : icons) {
        HICON handle = cache->AddIconToCache(icon.name, 0);
        ASSERT_NE(handle, nullptr) << icon.name;
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(handle, &info)) << icon.name;
        BITMAP bitmap;
        ASSERT_EQ(GetObject(info.hbmColor, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
        EXPECT_EQ(bitmap.bmWidth, icon.size) << icon.name;
        EXPECT_EQ(bitmap.bmHeight, icon.size) << icon.name;
        // GetIconInfo hands the caller its own colour and mask bitmaps, which the caller must
        // delete on every pass of the loop.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

} // namespace
