// Window contexts draw into their top-level surface through the client origin, clipped to the window and,
// in BeginPaint's context, to what needs painting.
#include "platform/win32/backend.h"
#include "platform/win32/windowsurface.h"
#include "win32_fixture.h"

#include <memory>
#include <vector>

namespace {

using win32test::Win32Test;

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
    HWND child = Child(top, 7, 20, 10, 30, 20);
    ASSERT_NE(child, nullptr);
    win32::Surface* surface = win32::SurfaceOfWindow(top);
    ASSERT_NE(surface, nullptr);
    POINT origin;
    ASSERT_TRUE(win32::ClientOriginInSurface(child, &origin));
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT big{-50, -50, 500, 500};
    FillRect(dc, &big, red);
    ReleaseDC(child, dc);
    EXPECT_EQ(surface->Pixel(origin.x, origin.y), 0xFF0000u);
    EXPECT_EQ(surface->Pixel(origin.x + 29, origin.y + 19), 0xFF0000u);
    EXPECT_NE(surface->Pixel(origin.x + 30, origin.y), 0xFF0000u);
    EXPECT_NE(surface->Pixel(origin.x - 1, origin.y), 0xFF0000u);
    DeleteObject(red);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBAD0))), nullptr);
}

TEST_F(WindowDc, BeginPaintGivesAContextClippedToTheUpdateArea)
{
    HWND top = TopLevel(0, 0, 100, 100);
    UpdateWindow(top);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    win32test::Handlers()[top] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        EXPECT_NE(dc, nullptr);
        RECT all{0, 0, 100, 100};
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

// A display that records what it is asked to put on the screen.
class RecordingDisplay final : public win32::DisplayBackend {
public:
    explicit RecordingDisplay(std::vector<RECT>* presented) : presented(presented) {}
    SIZE ScreenSize() const override { return {1024, 768}; }
    bool WaitForEvents(std::span<pollfd>, int) override { return false; }
    void SurfacePainted(HWND, const RECT& rect) override { presented->push_back(rect); }

private:
    std::vector<RECT>* presented;
};

// A window context released puts on the display only what was drawn through it, in surface coordinates and
// inside the window: nothing for a context only looked through, the filled cells for a gauge-like drawing.
TEST_F(WindowDc, ReleasePresentsOnlyWhatWasDrawn)
{
    std::vector<RECT> presented;
    std::unique_ptr<win32::DisplayBackend> previous =
        win32::SetDisplayBackend(std::make_unique<RecordingDisplay>(&presented));
    HWND top = TopLevel(0, 0, 200, 100);
    HWND child = Child(top, 7, 20, 10, 100, 60);
    POINT origin;
    ASSERT_TRUE(win32::ClientOriginInSurface(child, &origin));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));

    presented.clear();
    HDC dc = GetDC(child);
    RECT box;
    GetClipBox(dc, &box);
    GetPixel(dc, 3, 3);
    ReleaseDC(child, dc);
    EXPECT_TRUE(presented.empty()) << "nothing drawn, nothing presented";

    struct Case {
        RECT first, second; // the two cells filled, in client coordinates
        RECT shown;         // what is presented, relative to the client origin
    };
    const Case cases[] = {
        {{2, 2, 6, 6}, {2, 2, 6, 6}, {2, 2, 6, 6}},
        {{2, 2, 6, 6}, {10, 4, 14, 9}, {2, 2, 14, 9}},
        {{-30, -30, 5, 5}, {90, 50, 300, 300}, {0, 0, 100, 60}}, // clipped to the window
    };
    for (const Case& c : cases) {
        presented.clear();
        dc = GetDC(child);
        FillRect(dc, &c.first, red);
        FillRect(dc, &c.second, red);
        ReleaseDC(child, dc);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].left, origin.x + c.shown.left);
        EXPECT_EQ(presented[0].top, origin.y + c.shown.top);
        EXPECT_EQ(presented[0].right, origin.x + c.shown.right);
        EXPECT_EQ(presented[0].bottom, origin.y + c.shown.bottom);
    }
    DeleteObject(red);
    win32::SetDisplayBackend(std::move(previous));
}

} // namespace
