// The page's gauge while a world's bytes arrive.

#include "plugin/map/qxmapgauge.h"

#include "kit/containers/kitbitmaps.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dviewmetrics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

long Clamped(long long value) { return static_cast<long>(std::clamp<long long>(value, 0, LONG_MAX)); }

void ShowCells(OvexSessionMgr* session, HWND page, QxMapStreamGauge& gauge, long long received, long long length)
{
    RECT client{};
    GetClientRect(page, &client);
    // As many cells as the view shows for a viewport as wide as the page.
    const int steps = View3DGaugeSteps(client.right - client.left);
    const int cells = View3DGaugeCells(Clamped(received), Clamped(length), steps);
    Ovex3DExtensionMgr* extension = Ovex3DExtensionMgrOf(session);
    HBITMAP cell = extension != nullptr ? extension->hGetParseOnBitmap() : nullptr;
    if (cell == nullptr || cells <= gauge.cellsDrawn)
        return;
    BITMAP info{};
    if (GetObject(cell, sizeof info, &info) == 0)
        return;
    HDC dc = GetDC(page);
    if (dc == nullptr)
        return;
    for (int step = gauge.cellsDrawn; step < cells; ++step)
        DrawRealBitmap(dc, VIEW3D_GAUGE_ORIGIN + step * (info.bmWidth + 1), VIEW3D_GAUGE_ORIGIN, cell, info.bmWidth, info.bmHeight);
    ReleaseDC(page, dc);
    gauge.cellsDrawn = cells;
}

void ShowKilobytes(HWND page, QxMapStreamGauge& gauge, long long received)
{
    const long kilobytes = Clamped(received / 1024);
    if (kilobytes == gauge.kilobytesShown)
        return;
    HDC dc = GetDC(page);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(page, &client);
    char text[48];
    std::snprintf(text, sizeof text, "%ld KB   ", kilobytes);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The text is drawn over the page's own colour, so that a longer count replaces the shorter one.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetPixel(dc, 0, client.bottom - 1));
    SetTextColor(dc, VIEW3D_HUD_GREEN);
    TextOut(dc, VIEW3D_HUD_TEXT_LEFT, client.bottom - metrics.tmHeight, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, oldFont);
    ReleaseDC(page, dc);
    gauge.kilobytesShown = kilobytes;
}

} // namespace

void QxMapShowStreamBytes(OvexSessionMgr* session, HWND page, QxMapStreamGauge& gauge, long long received,
    long long length)
{
    if (page == nullptr || !IsWindow(page) || received < 0)
        return;
    // The gauge is drawn straight onto the page: a paint of the page still waiting (its first one, when the
    // bytes come quickly) goes first, else it would wipe the gauge, which is drawn only as bytes come.
    UpdateWindow(page);
    if (length > 0)
        ShowCells(session, page, gauge, received, length);
    else
        ShowKilobytes(page, gauge, received);
}
