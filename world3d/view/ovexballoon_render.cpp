// Laying out and drawing a balloon: a rounded box sized to its text with a tail toward the anchor, placed
// inside the window; or, in label style, the bare text at the anchor.

#include "world3d/view/ovexballoon.h"

#include "kit/core/objectbits.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The font the kit makes first (its default), and the white brush of the resource manager's fixed ones.
constexpr int kBalloonFont = 4;
constexpr int kWhiteBrush = 3;
// Layout, in pixels.
constexpr int kWindowMargin = 10;
constexpr int kLargestWidth = 200;
constexpr int kSmallestWidth = 80;
constexpr int kTextPadding = 26;
constexpr int kLineHeight = 10;
constexpr int kInset = 8;
constexpr int kBoxGap = 25;
constexpr int kCornerSize = 25;
constexpr int kTailHalfWidth = 10;
constexpr int kFirstCircle = 5;
constexpr COLORREF kShadow = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The text without its markers: '%' at the start, '&' at the end.
std::string_view Stripped(std::string_view text)
{
    if (!text.empty() && text.front() == '%')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '&')
        text.remove_suffix(1);
    return text;
}

} // namespace

void OvexBalloon::Render(HDC hdc)
{
    char stored[OBJECT_TITLE_SIZE] = {};
    GetText(stored, sizeof stored);
    const std::string_view full(stored);
    // The markers choose a drawing of their own; they are never drawn, this time or later.
    if (!full.empty() && full.front() == '%')
        nFlags |= BALLOON_CIRCLES;
    if (!full.empty() && full.back() == '&')
        nFlags |= BALLOON_PLAIN_BOX;
    const std::string text(Stripped(full));

    const bool screen = hdc == nullptr;
    if (screen)
        hdc = GetDC(nullptr);
    if (hdc == nullptr)
        return;
    const int saved = SaveDC(hdc);
    if (OvexFontMgr* fonts = pGetOvexFontMgr()) {
        if (HFONT font = fonts->MakeOvexFont(nullptr, kBalloonFont, 0, 0, 0, 0, 0))
            SelectObject(hdc, font);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kBlack);
    if ((nFlags & BALLOON_LABEL_MASK) == 0) {
        Layout(hdc, text.c_str());
        DrawBalloon(hdc, text.c_str());
    } else {
        DrawLabel(hdc, text.c_str());
    }
    RestoreDC(hdc, saved);
    if (screen)
        ReleaseDC(nullptr, hdc);
}

void OvexBalloon::Layout(HDC hdc, const char* text)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    nWindowWidth = client.right - client.left;
    nWindowHeight = client.bottom - client.top;

    SIZE extent{};
    GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &extent);
    const int wanted = static_cast<int>(extent.cx) + kTextPadding;
    // A window narrower than its margins still gives a box: the width never falls to 0.
    nMaxWidth = std::clamp(nWindowWidth - 2 * kWindowMargin, 1, kLargestWidth);
    int width = wanted;
    int textHeight = kLineHeight;
    if (wanted >= nMaxWidth) {
        width = nMaxWidth;
        textHeight = (nMaxWidth + wanted) * kLineHeight / nMaxWidth;
    }
    width = std::max(width, kSmallestWidth) + 2 * kInset;
    const int height = 2 * kInset + textHeight + 6;
    nTextWidth = width;
    nTextHeight = height;

    if (nAnchorY < height + kBoxGap + kWindowMargin) {
        nBoxTop = nAnchorY + kBoxGap;
        nBoxBottom = nAnchorY + height + kBoxGap;
        nTailY = nAnchorY + kBoxGap + 1;
    } else {
        nBoxTop = nAnchorY - height - kBoxGap;
        nBoxBottom = nAnchorY - kBoxGap;
        nTailY = nAnchorY - kBoxGap - 1;
    }
    if (nAnchorX < width / 2 + kWindowMargin) {
        nBoxLeft = kWindowMargin;
        nTailX = nAnchorX + kBoxGap;
    } else if (nAnchorX > nWindowWidth - width / 2 - kWindowMargin) {
        nBoxLeft = nWindowWidth - kWindowMargin - width;
        nTailX = nAnchorX - kBoxGap;
    } else {
        nBoxLeft = nAnchorX - width / 2;
        nTailX = nAnchorX + kBoxGap;
    }
    nBoxRight = nBoxLeft + width;
    rcText = RECT{nBoxLeft + kInset, nBoxTop + kInset, nBoxRight - kInset, nBoxBottom - kInset};
}

void OvexBalloon::DrawBalloon(HDC hdc, const char* text)
{
    HGDIOBJ brush = nullptr;
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        brush = resources->hbrGetBrush(kWhiteBrush);
    SelectObject(hdc, brush != nullptr ? brush : GetStockObject(WHITE_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    if ((nFlags & BALLOON_PLAIN_BOX) != 0)
        Rectangle(hdc, nBoxLeft, nBoxTop, nBoxRight, nBoxBottom);
    else
        RoundRect(hdc, nBoxLeft, nBoxTop, nBoxRight, nBoxBottom, kCornerSize, kCornerSize);

    if ((nFlags & BALLOON_CIRCLES) != 0) {
        // Thought bubbles from the anchor toward the box, each a third of the way on and a little larger.
        int size = kFirstCircle;
        for (int i = 0; i < 3; ++i) {
            const int x = nAnchorX + (nTailX - nAnchorX) * i / 3;
            const int y = nAnchorY + (nTailY - nAnchorY) * i / 3;
            Ellipse(hdc, x - size / 2, y - size / 2, x + size - size / 2, y + size - size / 2);
            size += 2;
        }
    } else {
        // The tail: a white triangle whose two long sides are then drawn black, so that it joins the box.
        const POINT tail[] = {{nTailX - kTailHalfWidth, nTailY}, {nAnchorX, nAnchorY}, {nTailX + kTailHalfWidth, nTailY}};
        SelectObject(hdc, GetStockObject(WHITE_PEN));
        Polygon(hdc, tail, 3);
        SelectObject(hdc, GetStockObject(BLACK_PEN));
        MoveToEx(hdc, tail[0].x, tail[0].y, nullptr);
        LineTo(hdc, nAnchorX, nAnchorY);
        MoveToEx(hdc, tail[2].x, tail[2].y, nullptr);
        LineTo(hdc, nAnchorX, nAnchorY);
    }

    RECT area{nBoxLeft + kInset, nBoxTop + kInset, nBoxLeft + nTextWidth - kInset, nBoxTop + nTextHeight - kInset};
    SetTextColor(hdc, kShadow);
    DrawText(hdc, text, -1, &area, DT_WORDBREAK);
    OffsetRect(&area, -1, 0);
    SetTextColor(hdc, kBlack);
    DrawText(hdc, text, -1, &area, DT_WORDBREAK);
}

void OvexBalloon::DrawLabel(HDC hdc, const char* text)
{
    SetTextColor(hdc, kBlack);
    TextOut(hdc, nAnchorX, nAnchorY, text, -1);
    SetTextColor(hdc, kGreen);
    TextOut(hdc, nAnchorX - 1, nAnchorY - 1, text, -1);
}
