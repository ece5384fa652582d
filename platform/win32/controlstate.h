#pragma once
// The state the standard controls keep beside their windows, shared by the controls' message procedures
// and their painting. Internal to the stand-in.

#include "platform/win32/controls.h"
#include "platform/win32/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace win32::detail {

inline constexpr int kItemHeight = 16;
inline constexpr std::size_t kDefaultEditLimit = 30000;

struct ListItem {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

struct Control {
    // Edit (and the edit part of a combo box).
    std::size_t limit = kDefaultEditLimit;
    std::size_t anchor = 0;
    std::size_t caret = 0;
    bool modified = false;
    HGDIOBJ font = nullptr;
    // Button.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    // List box and combo box.
    std::vector<ListItem> items;
    int current = -1;
    int top = 0;
    bool dropped = false;
    // A list box made with WS_VSCROLL keeps its bar in step with its items (the style bit comes and goes
    // with the bar).
    bool verticalBar = false;
};

// The control's record, made on first use; forgotten when its window goes.
Control& ControlState(HWND hwnd);
void ForgetControlState(HWND hwnd);

// Painting of the standard controls with the stand-in's GDI, system colours and the control's font; each
// asks its parent for colours with WM_CTLCOLOR*.
void PaintEdit(HWND hwnd, HDC dc, const Control& state);
void PaintButton(HWND hwnd, HDC dc, const Control& state);
void PaintStatic(HWND hwnd, HDC dc);
void PaintListBox(HWND hwnd, HDC dc, const Control& state);
void PaintComboBox(HWND hwnd, HDC dc, const Control& state);

} // namespace win32::detail
