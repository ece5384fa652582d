// System colours (the classic grey scheme) and their brushes.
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
