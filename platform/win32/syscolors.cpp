// System colours (the classic grey scheme) and the metrics of the virtual 1024 x 768 display.
#include "platform/win32/syscolors.h"

#include "platform/win32/gdi_internal.h"

#include <array>

namespace {

constexpr std::array<COLORREF, COLOR_COUNT> kColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3D dark shadow
    RGB(223, 223, 223),  // 3D light
    RGB(0, 0, 0),        // tool-tip text
    RGB(255, 255, 225),  // tool-tip background
};

bool ValidIndex(int index) { return index >= 0 && index < COLOR_COUNT; }

} // namespace

DWORD GetSysColor(int index) { return ValidIndex(index) ? kColors[static_cast<std::size_t>(index)] : 0; }

HBRUSH GetSysColorBrush(int index)
{
    static const std::array<HBRUSH, COLOR_COUNT> brushes = [] {
        std::array<HBRUSH, COLOR_COUNT> b{};
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = win32::gdi::AddObject(win32::gdi::Brush{BS_SOLID, win32::gdi::RgbFromColorRef(kColors[i])}, true);
        return b;
    }();
    return ValidIndex(index) ? brushes[static_cast<std::size_t>(index)] : nullptr;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return win32::kScreenWidth;
    case SM_CYSCREEN: return win32::kScreenHeight;
    case SM_CYFULLSCREEN: return win32::kScreenHeight - 19;
    case SM_CYMAXIMIZED: return win32::kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYMENU: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
    }
}
