// Window contexts draw into their top-level surface through the client origin, clipped to the window and,
// in BeginPaint's context, to what needs painting.
#include "platform/win32/windowsurface.h"
#include "win32/win32_fixture.h"

namespace {

using win32test::Win32Test;

// Runs the base fixture's setup first, then installs the paint context provider for every test of
// this fixture.
class WindowDc : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        win32::InstallPaintDcProvider();
    }
};

TEST_F(WindowDc, ChildDrawsAtItsOriginClippedToItself)
{
    HWND top = TopLevel(0, 0, 200, 100);
    // The child is 30 by 20 pixels: the checks below find red at origin + (29, 19) and none at
    // origin.x + 30.
    HWND child = Child(top, 7, 20, 10, 30, 20);
    ASSERT_NE(child, nullptr);
    win32::Surface* surface = win32::SurfaceOfWindow(top);
    ASSERT_NE(surface, nullptr);
    POINT origin;
    ASSERT_TRUE(win32::ClientOriginInSurface(child, &origin));
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The rectangle reaches well past the child on every side, so only the clip decides which
    // pixels turn red. The pixels just left and just right of the child stay unpainted.
    RECT big{-50, -50, 500, 500};
    FillRect(dc, &big, red);
    ReleaseDC(child, dc);
    EXPECT_EQ(surface->Pixel(origin.x, origin.y), 0xFF0000u);
    EXPECT_EQ(surface->Pixel(origin.x + 29, origin.y + 19), 0xFF0000u);
    EXPECT_NE(surface->Pixel(origin.x + 30, origin.y), 0xFF0000u);
    EXPECT_NE(surface->Pixel(origin.x - 1, origin.y), 0xFF0000u);
    DeleteObject(red);
    // A handle value that no window creation returned gets no context.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBAD0))), nullptr);
}

TEST_F(WindowDc, BeginPaintGivesAContextClippedToTheUpdateArea)
{
    HWND top = TopLevel(0, 0, 100, 100);
    // Flushes whatever paint is pending before the handler is installed, so the later update
    // covers only the square invalidated below.
    UpdateWindow(top);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    win32test::Handlers()[top] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        EXPECT_NE(dc, nullptr);
        RECT all{0, 0, 100, 100};
        // The fill asks for the whole client area; the clip limits it to the 10..20 square, so
        // (15, 15) turns blue and (25, 15) does not.
        FillRect(dc, &all, blue);
        EndPaint(hwnd, &ps);
        return 0;
    };
    RECT part{10, 10, 20, 20};
    InvalidateRect(top, &part, FALSE);
    UpdateWindow(top);
    win32::Surface* surface = win32::SurfaceOfWindow(top);
    POINT origin;
    win32::ClientOriginInSurface(top, &origin);
    EXPECT_EQ(surface->Pixel(origin.x + 15, origin.y + 15), 0x0000FFu);
    EXPECT_NE(surface->Pixel(origin.x + 25, origin.y + 15), 0x0000FFu);
    DeleteObject(blue);
}

} // namespace
