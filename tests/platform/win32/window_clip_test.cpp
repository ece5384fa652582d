// Drawing is clipped by the window tree: a WS_CLIPCHILDREN window leaves its visible children's pixels, a
// WS_CLIPSIBLINGS window those of the siblings above it; fills, lines, text and copies alike.
#include "platform/win32/windowsurface.h"
#include "win32_fixture.h"

#include <functional>

namespace {

using win32test::Win32Test;

class WindowClip : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        // Installed after the base setup and before any test makes its windows; results are read
        // back through win32::SurfaceOfWindow.
        win32::InstallPaintDcProvider();
    }
    // Paints the child white, then lets `draw` cover the parent's whole client area in red.
    void DrawOver(HWND parent, HWND child, const std::function<void(HDC)>& draw)
    {
        // The child is whitened through its own context: its clipping keeps the oversized
        // rectangle to the child, so white marks exactly the pixels the parent must leave.
        HDC childDc = GetDC(child);
        RECT all{0, 0, 1000, 1000};
        FillRect(childDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(child, childDc);
        HDC dc = GetDC(parent);
        draw(dc);
        ReleaseDC(parent, dc);
    }
};

TEST_F(WindowClip, AClipChildrenParentLeavesItsVisibleChildrenWhateverItDraws)
{
    // One red source for every kind of drawing; the 200-by-100 bitmap matches the parent's client
    // area, so each case covers all of it.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP redBitmap = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, redBitmap);
    RECT all{0, 0, 200, 100};
    FillRect(memory, &all, red);
    // A fill, a copy from the red bitmap, a hundred one-pixel lines (LineTo stops before x 200)
    // and a Rectangle whose pen and brush are both red.
    const std::function<void(HDC)> drawings[] = {
        [&](HDC dc) { FillRect(dc, &all, red); },
        [&](HDC dc) { BitBlt(dc, 0, 0, 200, 100, memory, 0, 0, SRCCOPY); },
        [&](HDC dc) {
            SelectObject(dc, redPen);
            for (int y = 0; y < 100; ++y) {
                MoveToEx(dc, 0, y, nullptr);
                LineTo(dc, 200, y);
            }
        },
        [&](HDC dc) {
            SelectObject(dc, red);
            SelectObject(dc, redPen);
            Rectangle(dc, 0, 0, 200, 100);
        },
    };
    // Only names the case in failure messages.
    int case_ = 0;
    for (const auto& draw : drawings) {
        // A fresh parent per case, so no pixels carry over; the child spans x 50 to 89 and y 20 to
        // 49.
        HWND top = TopLevel(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        HWND child = Child(top, 1, 50, 20, 40, 30);
        // Lacks WS_VISIBLE; spans x 120 to 159.
        HWND hidden = Child(top, 2, 120, 20, 40, 30, WS_CHILD);
        win32::Surface* surface = win32::SurfaceOfWindow(top);
        ASSERT_NE(surface, nullptr);
        DrawOver(top, child, draw);
        // (60, 30) is inside the child and (89, 49) its last pixel; (49, 30) and (90, 49) lie one
        // pixel outside its left and right edges.
        EXPECT_EQ(surface->Pixel(60, 30), 0xFFFFFFu) << "case " << case_ << ": the child keeps its pixels";
        EXPECT_EQ(surface->Pixel(89, 49), 0xFFFFFFu) << "case " << case_;
        EXPECT_EQ(surface->Pixel(49, 30), 0xFF0000u) << "case " << case_ << ": around the child the fill lands";
        EXPECT_EQ(surface->Pixel(90, 49), 0xFF0000u) << "case " << case_;
        EXPECT_EQ(surface->Pixel(130, 30), 0xFF0000u) << "case " << case_ << ": a hidden child is painted over";
        (void)hidden;
        DestroyWindow(top);
        ++case_;
    }

    // Without the style the parent paints over its child.
    HWND top = TopLevel(0, 0, 200, 100);
    HWND child = Child(top, 1, 50, 20, 40, 30);
    DrawOver(top, child, [&](HDC dc) { FillRect(dc, &all, red); });
    // The point that stayed white in every case above is now red.
    EXPECT_EQ(win32::SurfaceOfWindow(top)->Pixel(60, 30), 0xFF0000u);

    // The bitmap leaves the memory context before deletion, as GDI does not delete a bitmap still
    // selected.
    SelectObject(memory, old);
    DeleteObject(redBitmap);
    DeleteDC(memory);
    DeleteObject(redPen);
    DeleteObject(red);
}

TEST_F(WindowClip, AClipSiblingsChildLeavesTheSiblingsAboveItButNotThoseBelow)
{
    HWND top = TopLevel(0, 0, 200, 100);
    // A new child goes under the earlier ones: `above` lies over `clipped`, `below` under it.
    HWND above = Child(top, 3, 80, 40, 60, 40);
    HWND clipped = Child(top, 2, 10, 10, 100, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND below = Child(top, 1, 0, 0, 30, 30);
    // Both siblings are whitened first, so white at a point shows clipped's fill left it.
    HDC dc = GetDC(above);
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(above, dc);
    dc = GetDC(below);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(below, dc);

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    dc = GetDC(clipped);
    FillRect(dc, &all, red);
    ReleaseDC(clipped, dc);
    win32::Surface* surface = win32::SurfaceOfWindow(top);
    // (90, 50) lies in above and clipped, (20, 20) in below and clipped, (60, 30) in clipped
    // alone.
    EXPECT_EQ(surface->Pixel(90, 50), 0xFFFFFFu) << "the sibling above keeps its pixels";
    EXPECT_EQ(surface->Pixel(20, 20), 0xFF0000u) << "the sibling below is painted over";
    EXPECT_EQ(surface->Pixel(60, 30), 0xFF0000u);
    DeleteObject(red);
}

TEST_F(WindowClip, TextIsClippedLikeFills)
{
    HWND top = TopLevel(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // The child takes rows 0 to 49, which the parent clips out.
    HWND child = Child(top, 1, 0, 0, 200, 50);
    DrawOver(top, child, [&](HDC dc) {
        // An opaque red background fills each character cell, so red shows wherever a line
        // reached, not only on strokes.
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 0, 0));
        SetTextColor(dc, RGB(255, 0, 0));
        // A line every 8 pixels from the top, so lines start in both halves.
        for (int y = 0; y < 100; y += 8)
            TextOut(dc, 0, y, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 30);
    });
    win32::Surface* surface = win32::SurfaceOfWindow(top);
    bool childTouched = false;
    bool parentDrawn = false;
    // Any red pixel above row 50 counts against the child's half, and one is enough to fail.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool red = surface->Pixel(x, y) == 0xFF0000u;
            (y < 50 ? childTouched : parentDrawn) |= red;
        }
    EXPECT_FALSE(childTouched);
    EXPECT_TRUE(parentDrawn);
}

} // namespace
