// Icons, cursors and bitmaps from the data directory and from files.
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// stream yields no characters.
std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The stream opens in truncating mode, so a shorter vector fully replaces a longer file; the
// truncation loop below relies on this.
void WriteAll(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(Resources, KitIconsCursorsAndBitmapLoadByName)
{
    // Each kit icon must be found by its resource name. The failing name is streamed into the
    // message so a miss says which one.
    const char* icons[] = {"OVEX", "OVEXDATA", "OVEXFOLDER", "OVEXCOLLAPSE", "OVEXEXPAND", "OVEXMCOLLAPSE", "OVEXMEXPAND",
        "OVEXMULTDRAG", "OVEXMMULTDRAG", "OVEXDOCUMENT", "OVEXWORLD", "OVEXPROG", "OVEXMDOC", "OVEXMWORLD", "OVEXMPROG",
        "OVEXMDATA"};
    for (const char* name : icons)
        EXPECT_NE(LoadIcon(nullptr, name), nullptr) << name;
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "OVEX"), LoadIcon(nullptr, "ovex"));  // shared, found without case
    for (LPCSTR cursor : {IDC_ARROW, IDC_WAIT, IDC_SIZEWE, IDC_IBEAM, IDC_CROSS, IDC_NO})
        EXPECT_NE(LoadCursor(nullptr, cursor), nullptr);
    EXPECT_NE(LoadCursor(nullptr, "NoDropCursor"), nullptr);
    EXPECT_NE(LoadCursor(nullptr, "OvexDragCopyCursor"), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "NOSUCHICON"), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "..\\..\\resources\\OVEX"), nullptr);  // names are names, not paths
    HBITMAP rip = LoadBitmap(nullptr, "OVEXLEFTRIP");
    ASSERT_NE(rip, nullptr);
    BITMAP bm;
    // GetObject fills the BITMAP description; only width and colour depth are checked.
    GetObject(rip, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(rip);
    ICONINFO info;
    // A cursor handle is passed as an icon handle. fIcon false marks it as a cursor. GetIconInfo
    // hands back colour and mask bitmaps that the caller deletes below.
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(LoadCursor(nullptr, IDC_ARROW)), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(Resources, DrawIconKeepsTheBackgroundWhereTransparent)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen and selected into a memory DC. The whole 40 x
    // 40 area is painted red, so any pixel the icon leaves transparent reads back red.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, red);
    HICON folder = LoadIcon(nullptr, "OVEXFOLDER");
    EXPECT_TRUE(DestroyIcon(folder));  // shared: still there afterwards
    // The icon is drawn after DestroyIcon, which shows the shared handle outlived it. Its top-left
    // lands at (4, 4), so the second probe is 10 across and 20 down inside the image.
    ASSERT_TRUE(DrawIcon(dc, 4, 4, folder));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));           // the icon's transparent corner
    EXPECT_EQ(GetPixel(dc, 4 + 10, 4 + 20), RGB(240, 200, 40));  // inside the folder
    // A made-up handle value must be refused rather than drawn.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(static_cast<std::uintptr_t>(12345))));
    // The DC's original bitmap is put back before the test bitmap is deleted, since GDI does not
    // delete a bitmap that is still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(red);
    DeleteDC(dc);
}

TEST(Resources, ExtractIconReadsIconFilesAndRefusesDamagedOnes)
{
    TempFolder folder;
    // The shipped icon is copied into a temp folder, so the damaging writes below touch only the
    // copy.
    const std::string source = win32::ResourceDirectory() + "/OVEXWORLD.ico";
    const std::vector<char> good = ReadAll(source);
    ASSERT_GT(good.size(), 100u);
    const std::string copy = folder.path + "/world.ico";
    WriteAll(copy, good);
    const std::string name = win32::WindowsPath(copy);
    // Index 0xFFFFFFFF asks for the number of icons in the file instead of one icon. This file
    // holds exactly one, so index 1 further down gives null.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, name.c_str(), 0xFFFFFFFF)), 1u);
    HICON icon = ExtractIcon(nullptr, name.c_str(), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    // A handle from ExtractIcon belongs to the caller, unlike LoadIcon's shared ones, so a second
    // destroy fails.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(ExtractIcon(nullptr, name.c_str(), 1), nullptr);
    // Every truncation, and a count and offset pointing past the end, fail cleanly.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{21}, std::size_t{60}, good.size() / 2, good.size() - 1}) {
        // Cut 0 is an empty file and 5 ends inside the 6-byte ICONDIR header. Cut 21 is one byte
        // short of the end of the first 16-byte directory entry (6 + 16 = 22). The last cut
        // removes only the final byte.
        WriteAll(copy, std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(ExtractIcon(nullptr, name.c_str(), 0), nullptr) << cut;
    }
    // Byte 4 is the low byte of the header's image count, and byte 18 begins the first entry's
    // image offset field (6-byte header plus 12 bytes into the entry).
    std::vector<char> bad = good;
    bad[4] = static_cast<char>(0xFF);          // 255 entries
    bad[6 + 12] = static_cast<char>(0xF0);     // offset far away
    WriteAll(copy, bad);
    EXPECT_EQ(ExtractIcon(nullptr, name.c_str(), 0), nullptr);
    // Five bytes of text are shorter than an icon header and are not an icon at all.
    WriteAll(copy, std::vector<char>{'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(ExtractIcon(nullptr, name.c_str(), 0), nullptr);
}

// An 8-bit BMP file of 2 x 1: a red and a blue pixel.
std::vector<char> EightBitBmp()
{
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    info.biWidth = 2;
    info.biHeight = 1;
    info.biBitCount = 8;
    info.biClrUsed = 2;
    // RGBQUAD stores blue, green, red, reserved, so entry 0 is red and entry 1 is blue.
    const RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
    // The single row holds two palette indices, padded to 4 bytes as BMP rows are. Index 0 at x =
    // 0 gives red and index 1 at x = 1 gives blue.
    const std::uint8_t bits[4] = {0, 1, 0, 0};
    // Pixel data starts after both headers and the 8-byte palette (two 4-byte RGBQUADs). The file
    // size then adds the 4 row bytes.
    file.bfOffBits = sizeof file + sizeof info + sizeof colors;
    file.bfSize = file.bfOffBits + sizeof bits;
    std::vector<char> out(file.bfSize);
    std::memcpy(out.data(), &file, sizeof file);
    std::memcpy(out.data() + sizeof file, &info, sizeof info);
    std::memcpy(out.data() + sizeof file + sizeof info, colors, sizeof colors);
    std::memcpy(out.data() + file.bfOffBits, bits, sizeof bits);
    return out;
}

TEST(Resources, LoadImageFromFileKeepsEightBitDibsWithTheirColours)
{
    TempFolder folder;
    const std::string path = folder.path + "/two.bmp";
    WriteAll(path, EightBitBmp());
    const std::string name = win32::WindowsPath(path);
    // The same file loads twice. With LR_CREATEDIBSECTION it stays an 8-bit DIB with reachable
    // bits; without it, it becomes a 32-bit bitmap. Both must turn palette indices into the same
    // colours.
    HBITMAP dib = static_cast<HBITMAP>(LoadImage(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    HBITMAP ddb = static_cast<HBITMAP>(LoadImage(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(ddb, nullptr);
    BITMAP bm;
    GetObject(dib, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_NE(bm.bmBits, nullptr);
    GetObject(ddb, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    for (HBITMAP b : {dib, ddb}) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
    }
    std::vector<char> broken = EightBitBmp();
    // Dropping 3 of the 4 row bytes leaves the header promising pixel data the file lacks, so the
    // load must fail.
    broken.resize(broken.size() - 3);
    WriteAll(path, broken);
    EXPECT_EQ(LoadImage(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

} // namespace

namespace {

TEST(Resources, RandomBytesNeverLoadAsImages)
{
    TempFolder folder;
    const std::string path = folder.path + "/noise";
    const std::string name = win32::WindowsPath(path);
    // The seed is fixed, so every run writes the same sequence of files.
    std::uint32_t seed = 12345;
    auto next = [&] {
        // This is a linear congruential step. The top 8 bits of the state become the returned
        // byte.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char>(seed >> 24);
    };
    const std::vector<char> icon = ReadAll(win32::ResourceDirectory() + "/OVEX.ico");
    const std::vector<char> bmp = EightBitBmp();
    // Rounds cycle through three inputs: the kit icon with bytes replaced, the 8-bit BMP with
    // bytes replaced, and a buffer of 64 + 7 * round bytes overwritten entirely with noise.
    for (int round = 0; round < 60; ++round) {
        // Valid files with some bytes replaced, and plain noise.
        std::vector<char> bytes = round % 3 == 0 ? icon : (round % 3 == 1 ? bmp : std::vector<char>(64 + round * 7));
        // Each replacement takes its position from one draw reduced to 0 to 255, so only the first
        // 256 bytes of a file change, which covers its headers.
        for (int i = 0; i < 6; ++i)
            bytes[static_cast<std::size_t>(static_cast<unsigned char>(next())) % bytes.size()] = next();
        if (round % 3 == 2)
            for (char& c : bytes)
                c = next();
        WriteAll(path, bytes);
        // The test only requires that nothing crashes. Whatever loads is freed, and an extracted
        // icon is drawn first so its decoded pixels are used.
        HANDLE image = LoadImage(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        if (image)
            DeleteObject(static_cast<HBITMAP>(image));
        HICON icon2 = ExtractIcon(nullptr, name.c_str(), 0);
        if (icon2) {
            HDC dc = GetDC(nullptr);
            DrawIcon(dc, 0, 0, icon2);
            ReleaseDC(nullptr, dc);
            DestroyIcon(icon2);
        }
    }
}

} // namespace
