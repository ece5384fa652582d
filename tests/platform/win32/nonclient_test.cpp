// Non-client drawing (frame, caption with the window text, window scroll bars whose thumb follows the
// position) and text turned by the font's escapement.
#include "platform/win32/windowsurface.h"
#include "win32_fixture.h"

#include <string>

namespace {

using win32test::Win32Test;

// The pixel value ThumbTop looks for, in the format Surface::Pixel returns; the bar tests find the
// thumb by it.
constexpr std::uint32_t kShadow = 0x808080;

class NonClient : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        // Routes painting to each window's surface, which the pixel checks read.
        win32::InstallPaintDcProvider();
    }
    // The first row of the thumb's top edge on the vertical bar's centre line, in surface coordinates.
    static int ThumbTop(HWND hwnd)
    {
        win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        POINT origin;
        win32::ClientOriginInSurface(hwnd, &origin);
        // The scan runs down the middle column of the bar lying right of the client area, from
        // just below the upper arrow to just above the lower one; the row is returned relative to
        // the client's top, or -1 if no shadow pixel is met.
        const int arrow = GetSystemMetrics(SM_CYVSCROLL);
        const int x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
        for (int y = origin.y + arrow; y < origin.y + client.bottom - arrow; ++y)
            if (surface->Pixel(x, y) == kShadow)
                return y - origin.y;
        return -1;
    }
};

TEST_F(NonClient, AScrollBarsThumbFollowsThePositionAndAnEmptyRangeHasNoBar)
{
    HWND hwnd = TopLevel(0, 0, 200, 216);
    // A non-empty range with redraw sets WS_VSCROLL, adding the bar.
    SetScrollRange(hwnd, SB_VERT, 0, 100, TRUE);
    ASSERT_NE(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VSCROLL, 0);
    RECT client;
    GetClientRect(hwnd, &client);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    struct Case {
        int position;
        int top;
    };
    // The thumb is one arrow tall, so its top travels the client height less two arrows less
    // itself; with a client 180 tall and arrows of 16, track is 132, and position 50 of 100 puts
    // the top at 16 + 66 = 82.
    const int track = client.bottom - 2 * arrow - arrow;
    // A position past the end of the range is held at the end, so 250 draws where 100 does.
    const Case cases[] = {{0, arrow}, {50, arrow + track / 2}, {100, arrow + track}, {250, arrow + track}};
    for (const Case& c : cases) {
        SetScrollPos(hwnd, SB_VERT, c.position, TRUE);
        EXPECT_EQ(ThumbTop(hwnd), c.top) << c.position;
    }

    // The "ScrollBar" control draws the same face.
    HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 200, hwnd, nullptr,
                              nullptr, nullptr);
    // SB_CTL addresses the control's own range; position 10 is its maximum.
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, 10, TRUE);
    UpdateWindow(bar);
    // The child draws into its top-level window's surface, so the pixel is read there at the bar's
    // origin.
    win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
    POINT origin;
    win32::ClientOriginInSurface(bar, &origin);
    // The bar is 200 tall and its lower arrow starts at 200 - arrow, so a thumb one arrow tall at
    // the maximum starts at 200 - 2*arrow.
    EXPECT_EQ(surface->Pixel(origin.x + 8, origin.y + 200 - 2 * arrow), kShadow) << "the thumb sits on the lower arrow";

    // An empty range clears WS_VSCROLL and removes the bar.
    SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(NonClient, TheFrameAndCaptionAreDrawnWithTheWindowText)
{
    HWND hwnd = TopLevel(0, 0, 200, 120, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    SetWindowText(hwnd, "Caption");
    UpdateWindow(hwnd);
    win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
    // The border is one pixel wide, so the caption strip starts at row 1.
    EXPECT_EQ(surface->Pixel(0, 0), 0x000000u) << "the border";
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    int captionPixels = 0;
    int textPixels = 0;
    for (int y = 1; y < 1 + captionHeight; ++y)
        for (int x = 1; x < 199; ++x) {
            const std::uint32_t pixel = surface->Pixel(x, y);
            // Either of two colours counts as strip and either of two others as text, so the check
            // holds whichever pair the caption is drawn in.
            captionPixels += pixel == 0x000080u || pixel == 0x808080u;
            textPixels += pixel == 0xFFFFFFu || pixel == 0xC0C0C0u;
        }
    // Over 150 of the 198 columns in each row must be strip colour, leaving room for the text.
    EXPECT_GT(captionPixels, 150 * captionHeight);
    EXPECT_GT(textPixels, 20) << "the text is drawn on the strip";
}

TEST_F(NonClient, TextTurnedByItsEscapementRunsUpOrDown)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    struct Box {
        int left = 1000, top = 1000, right = -1, bottom = -1;
    };
    // Draws the text from (100,100) with the escapement in tenths of a degree on a white field,
    // then returns the box around every non-white pixel; an untouched box keeps left 1000 and
    // right -1.
    auto draw = [&](int escapement) {
        RECT all{0, 0, 200, 200};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HFONT font = CreateFont(-12, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ previous = SelectObject(memory, font);
        SetBkMode(memory, TRANSPARENT);
        TextOut(memory, 100, 100, "Turned text", 11);
        SelectObject(memory, previous);
        DeleteObject(font);
        Box box;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (GetPixel(memory, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    };
    const Box flat = draw(0);
    // 900 turns the text a quarter turn upward and 2700 three quarters, which runs it downward.
    const Box up = draw(900);
    const Box down = draw(2700);
    ASSERT_GT(flat.right, flat.left);
    const int length = flat.right - flat.left;
    const int thickness = flat.bottom - flat.top;
    EXPECT_GT(length, thickness);
    // Turned a quarter, the flat text's length becomes the height and its thickness the width.
    EXPECT_EQ(up.bottom - up.top, length) << "upwards: as long as the flat text";
    EXPECT_EQ(up.right - up.left, thickness);
    // A glyph's bearing may reach a pixel behind the reference point.
    constexpr int kBearing = 2;
    EXPECT_LE(up.bottom, 100 + kBearing) << "it starts at the reference point and rises";
    EXPECT_GE(up.left, 100) << "its glyphs hang to the right of the reference point";
    EXPECT_EQ(down.bottom - down.top, length);
    EXPECT_GE(down.top, 100 - kBearing) << "downwards: it falls from the reference point";
    // Turned downward, the glyphs hang to the left of the reference point, mirroring the upward
    // case.
    EXPECT_LE(down.right, 100);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

} // namespace
