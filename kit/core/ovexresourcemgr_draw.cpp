// Drawing aids of the resource manager (dotted lines and frames, rectangle markers, a repaint trigger) and
// the program-file helpers.

#include "kit/core/kittext.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/paths.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Grey of the dotted lines and frames drawn by SpecialLine.
constexpr COLORREF DOT_COLOUR = 0x808080;

// Every other point of a line, the first included, becomes a grey pixel where the device can take it.
void PlotDot(HDC dc, int x, int y, bool& draw)
{
    // Only devices reporting RC_BITBLT are drawn on, and only inside the clip box.
    if (draw && (GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT) != 0) {
        RECT clip{};
        GetClipBox(dc, &clip);
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            SetPixel(dc, x, y, DOT_COLOUR);
    }
    // The toggle flips even for skipped or clipped points, so the dot spacing along the line stays
    // even.
    draw = !draw;
}

// The points from (x1, y1) up to, but not including, (x2, y2), stepped along the longer axis.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit visit)
{
    // From (0,0) to (4,2): steps is 4, and rounding half away from zero gives (0,0), (1,1), (2,1),
    // (3,2). A zero-length line visits nothing.
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < steps; ++i) {
        const int x = x1 + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps));
        const int y = y1 + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps));
        visit(x, y);
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A null or empty path gives null without touching the file system; the FileCloser closes the file
// when the pointer goes out of scope.
std::unique_ptr<std::FILE, FileCloser> OpenForReading(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    const std::string native = win32::NativePath(path);
    return std::unique_ptr<std::FILE, FileCloser>(std::fopen(native.c_str(), "rb"));
}

// Little-endian: bytes 0x4D, 0x5A give 0x5A4D.
std::uint16_t ReadWord(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

std::string LowerCopy(const char* text)
{
    std::string lower(kittext::View(text));
    for (char& c : lower)
        c = kittext::ToLower(c);
    return lower;
}

} // namespace

void OvexResourceMgr::SpecialLine(int x1, int y1, int x2, int y2, HDC dc)
{
    // Each line starts with a dot, so the pattern restarts at every call.
    bool draw = true;
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { PlotDot(dc, x, y, draw); });
}

void OvexResourceMgr::SpecialFrame(RECT rect, HDC dc)
{
    // Each side stops short of its end, which is the next side's start, so every corner is plotted
    // once.
    SpecialLine(rect.left, rect.top, rect.right, rect.top, dc);
    SpecialLine(rect.right, rect.top, rect.right, rect.bottom, dc);
    SpecialLine(rect.right, rect.bottom, rect.left, rect.bottom, dc);
    SpecialLine(rect.left, rect.bottom, rect.left, rect.top, dc);
}

void OvexResourceMgr::ShowInvalidateRect(HWND hwnd, const RECT* rect, int)
{
    if (rect == nullptr || !IsWindow(hwnd))
        return;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr)
        return;
    // The outline and both diagonals sit one pixel outside the rectangle and use whatever pen the
    // window DC holds.
    const RECT r{rect->left - 1, rect->top - 1, rect->right + 1, rect->bottom + 1};
    const POINT edges[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    Polyline(dc, edges, 5);
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.bottom);
    MoveToEx(dc, r.right, r.top, nullptr);
    LineTo(dc, r.left, r.bottom);
    ReleaseDC(hwnd, dc);
}

void OvexResourceMgr::Invalidator(const RECT* rect)
{
    if (rect == nullptr)
        return;
    // Showing and hiding a popup over the rectangle makes the windows beneath it repaint that
    // area.
    HWND cover = CreateWindowEx(0, "OvexContainer", "", WS_POPUP, rect->left, rect->top, rect->right - rect->left,
                                rect->bottom - rect->top, nullptr, nullptr, hInstance, nullptr);
    if (cover == nullptr)
        return;
    ShowWindow(cover, SW_SHOW);
    ShowWindow(cover, SW_HIDE);
    DestroyWindow(cover);
}

int OvexResourceMgr::GetExeFileVersion(const char* path)
{
    constexpr std::uint16_t MZ_SIGNATURE = 0x5A4D;
    constexpr std::uint16_t NE_SIGNATURE = 0x454E;
    constexpr std::uint16_t PE_SIGNATURE = 0x4550;
    constexpr long NEW_HEADER_OFFSET = 0x3C;

    auto file = OpenForReading(path);
    if (file == nullptr)
        return -1;
    unsigned char header[65] = {};
    // At least 62 bytes are needed to reach the new-header offset word; shorter files and files
    // without the MZ mark give 0.
    if (std::fread(header, 1, sizeof header, file.get()) < NEW_HEADER_OFFSET + 2 ||
        ReadWord(header) != MZ_SIGNATURE)
        return 0;
    // The offset is read as a 16-bit word, so only headers in the first 64K are found.
    const long newHeader = ReadWord(header + NEW_HEADER_OFFSET);
    unsigned char signature[64] = {};
    if (std::fseek(file.get(), newHeader, SEEK_SET) != 0 || std::fread(signature, 1, sizeof signature, file.get()) < 2)
        return 0;
    switch (ReadWord(signature)) {
    case NE_SIGNATURE:
        return 1;
    case PE_SIGNATURE:
        return 2;
    default:
        return 0;
    }
}

HWND OvexResourceMgr::hwndFromExe(const char*)
{
    // Walks top-level windows in Z order and skips owned and hidden ones; the argument is ignored.
    for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr; hwnd = GetNextWindow(hwnd, GW_HWNDNEXT)) {
        if (GetWindow(hwnd, GW_OWNER) != nullptr || !IsWindowVisible(hwnd))
            continue;
        char className[256] = {};
        char title[256] = {};
        GetClassName(hwnd, className, sizeof className);
        GetWindowText(hwnd, title, sizeof title);
        // Both texts are lowercased so the substring tests ignore case.
        const std::string cls = LowerCopy(className);
        const std::string text = LowerCopy(title);
        if (cls.find("afx:b:14ae:6:") != std::string::npos && text.find("netscape") != std::string::npos &&
            !(text.size() > 8 && text[8] == '\'') && text.find("hidden") == std::string::npos)
            return hwnd;
    }
    return nullptr;
}
