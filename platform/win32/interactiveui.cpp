// Message boxes and pop-up menus as windows of their own, drawn with the stand-in's GDI and answered with
// the mouse or the keys while a local message loop runs.

#include "platform/win32/interactiveui.h"

#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win32 {
namespace {

constexpr const char* kBoxClass = "TazelMessageBox";
constexpr const char* kMenuClass = "TazelPopupMenu";
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kGap = 10;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
// An item's text starts right of the check mark's room and ends the text room's width before the item's right
// edge, or, in a menu with sub-menus, before the column of their arrows, so that an arrow stands as clear of the
// widest text as an item's right edge does; between an item's text and its shortcut there is at least the gap.
constexpr int kTextLeft = 20;
constexpr int kTextRightRoom = 16;
constexpr int kArrowColumn = 14;
constexpr int kArrowRightMargin = 4;
constexpr int kShortcutGap = 24;

// Runs the message loop until `done` or the window is gone. A quit message is put back for the caller's loop.
void RunModal(HWND window, const std::function<bool()>& done)
{
    while (!done() && IsWindow(window)) {
        MSG msg;
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void RegisterOnce(const char* name, WNDPROC procedure)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    RegisterClass(&wc);  // a second registration fails harmlessly
}

RECT WorkArea()
{
    RECT area{};
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0) || IsRectEmpty(&area))
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

// Moves a window of `size` at `at` into the work area, as far as it fits.
POINT ClampToWorkArea(POINT at, SIZE size)
{
    const RECT area = WorkArea();
    return POINT{std::clamp<LONG>(at.x, area.left, std::max<LONG>(area.left, area.right - size.cx)),
        std::clamp<LONG>(at.y, area.top, std::max<LONG>(area.top, area.bottom - size.cy))};
}

// ---- Message boxes -----------------------------------------------------------------------------------------

// Where a box is centred: over its owner's top-level window when that is shown, else over the screen.
RECT BoxOwnerArea(HWND owner)
{
    HWND top = owner;
    while (IsWindow(top) && (GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    RECT area = WorkArea();
    if (IsWindow(top) && IsWindowVisible(top) && !IsIconic(top))
        GetWindowRect(top, &area);
    return area;
}

POINT CentredOver(const RECT& area, SIZE size)
{
    return POINT{(area.left + area.right - size.cx) / 2, (area.top + area.bottom - size.cy) / 2};
}

struct Button {
    int answer;
    const char* label;
    RECT rect{};
};

struct Box {
    std::string text;
    std::vector<Button> buttons;
    int defaultButton = 0;
    int cancelAnswer = 0;  // 0: the box cannot be cancelled
    RECT textRect{};
    int answer = 0;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

Box* BoxOf(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)); }

void PaintBox(HWND hwnd, Box& box)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT textRect = box.textRect;
    DrawText(dc, box.text.c_str(), -1, &textRect, DT_WORDBREAK | DT_NOPREFIX);
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        RECT r = box.buttons[i].rect;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (static_cast<int>(i) == box.defaultButton) {
            InflateRect(&r, -1, -1);
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        }
        DrawText(dc, box.buttons[i].label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Box* box = BoxOf(hwnd);
    if (!box)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        PaintBox(hwnd, *box);
        return 0;
    case WM_LBUTTONUP: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (const auto& button : box->buttons)
            if (PtInRect(&button.rect, p))
                box->answer = button.answer;
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE)
            box->answer = box->buttons[static_cast<std::size_t>(box->defaultButton)].answer;
        else if (wParam == VK_ESCAPE && box->cancelAnswer)
            box->answer = box->cancelAnswer;
        return 0;
    case WM_CLOSE:
        if (box->cancelAnswer)
            box->answer = box->cancelAnswer;
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- Pop-up menus ------------------------------------------------------------------------------------------

struct Item {
    std::string text;      // before the tab, drawn from the left
    std::string shortcut;  // after the tab ("Ctrl +"), drawn right-aligned in a column of its own
    UINT id = 0;
    UINT state = 0;
    HMENU popup = nullptr;
    RECT rect{};
    bool Selectable() const { return (state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0; }
};

// How a menu was opened: from the keyboard its first item is lit, so that Down goes on to the second and Enter
// chooses the first; with the mouse none is.
enum class OpenedBy { Mouse, Keyboard };

struct Popup {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    bool submenu = false;  // Left closes a sub-menu, going back to the menu it came from
    std::vector<Item> items;
    int hover = -1;
    bool done = false;
    UINT choice = 0;
    std::optional<POINT> clickedAt;  // the click elsewhere (screen) that closed the menu
};

// How a menu closed: the command chosen (0: none), and the click elsewhere that closed it, if one did.
struct Closing {
    UINT choice = 0;
    std::optional<POINT> clickedAt;
};

Popup* PopupOf(HWND hwnd) { return reinterpret_cast<Popup*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)); }

// The room the sub-menu arrows take at the right of every item: none in a menu without sub-menus.
int ArrowRoom(const std::vector<Item>& items)
{
    const bool any = std::any_of(items.begin(), items.end(), [](const Item& item) { return item.popup != nullptr; });
    return any ? kArrowColumn : 0;
}

// A tick left of the text, two pixels thick, in the colour of the item's text (white on the highlight).
void DrawTick(HDC dc, const RECT& item, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    const int x = item.left + 6, y = (item.top + item.bottom) / 2;
    for (int thick = 0; thick < 2; ++thick) {
        MoveToEx(dc, x, y + thick, nullptr);
        LineTo(dc, x + 3, y + 3 + thick);
        LineTo(dc, x + 9, y - 4 + thick);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

std::vector<Item> ItemsOf(HMENU menu)
{
    std::vector<Item> items;
    const int count = std::max(0, GetMenuItemCount(menu));
    for (int i = 0; i < count; ++i) {
        Item item;
        item.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        item.popup = GetSubMenu(menu, i);
        // A pop-up's state word carries its item count in the high byte: only the low byte holds its flags,
        // else a sub-menu of 8 to 15 items (0x08xx) would read as a separator.
        if (item.popup)
            item.state &= 0xFF;
        item.id = item.popup ? 0 : GetMenuItemID(menu, i);
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        item.text = text;
        if (const auto tab = item.text.find('\t'); tab != std::string::npos) {
            item.shortcut = item.text.substr(tab + 1);
            item.text.resize(tab);
        }
        items.push_back(std::move(item));
    }
    return items;
}

void PaintPopup(HWND hwnd, Popup& popup)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int arrowRoom = ArrowRoom(popup.items);
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        const Item& item = popup.items[i];
        RECT r = item.rect;
        if (item.state & MF_SEPARATOR) {
            RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
            continue;
        }
        const bool lit = static_cast<int>(i) == popup.hover && item.Selectable();
        if (lit)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        const bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
        const COLORREF color = GetSysColor(grey ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        SetTextColor(dc, color);
        if (item.state & MF_CHECKED)
            DrawTick(dc, r, color);
        RECT textRect{r.left + kTextLeft, r.top, r.right - arrowRoom - kTextRightRoom, r.bottom};
        DrawText(dc, item.text.c_str(), -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!item.shortcut.empty())
            DrawText(dc, item.shortcut.c_str(), -1, &textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (item.popup) {
            RECT arrow{r.right - kArrowColumn, r.top, r.right - kArrowRightMargin, r.bottom};
            DrawText(dc, ">", -1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

int ItemAt(const Popup& popup, POINT p)
{
    for (std::size_t i = 0; i < popup.items.size(); ++i)
        if (PtInRect(&popup.items[i].rect, p))
            return static_cast<int>(i);
    return -1;
}

void Hover(HWND hwnd, Popup& popup, int index)
{
    if (index == popup.hover)
        return;
    popup.hover = index;
    InvalidateRect(hwnd, nullptr, FALSE);
}

Closing RunPopup(HMENU menu, POINT at, HWND owner, bool submenu, OpenedBy openedBy);

// Chooses the item's command, or opens its sub-menu beside it; `onlyOpen` (the Right key) leaves a command
// item alone.
void Activate(HWND hwnd, Popup& popup, int index, OpenedBy openedBy, bool onlyOpen = false)
{
    if (index < 0 || !popup.items[static_cast<std::size_t>(index)].Selectable())
        return;
    const Item& item = popup.items[static_cast<std::size_t>(index)];
    if (!item.popup) {
        if (!onlyOpen) {
            popup.choice = item.id;
            popup.done = true;
        }
        return;
    }
    RECT window;
    GetWindowRect(hwnd, &window);
    const Closing closing =
        RunPopup(item.popup, POINT{window.right - 2, window.top + item.rect.top}, popup.owner, true, openedBy);
    if (!IsWindow(hwnd))
        return;
    SetFocus(hwnd);
    SetCapture(hwnd);
    if (closing.choice) {
        popup.choice = closing.choice;
        popup.done = true;
    } else if (closing.clickedAt && !PtInRect(&window, *closing.clickedAt)) {
        // A click outside every open menu closes them all; one on this menu leaves it open.
        popup.clickedAt = closing.clickedAt;
        popup.done = true;
    }
}

// The next item the keys can reach after `from` (-1: from the top; or from the bottom going up), past
// separators and grey items and round the end; -1 when there is none.
int NextSelectable(const std::vector<Item>& items, int from, int step)
{
    const int count = static_cast<int>(items.size());
    int index = from;
    for (int tries = 0; tries < count; ++tries) {
        index = ((index < 0 ? (step > 0 ? -1 : count) : index) + step + count) % count;
        if (items[static_cast<std::size_t>(index)].Selectable())
            return index;
    }
    return -1;
}

void MoveHover(HWND hwnd, Popup& popup, int step)
{
    if (const int index = NextSelectable(popup.items, popup.hover, step); index >= 0)
        Hover(hwnd, popup, index);
}

void KeyDown(HWND hwnd, Popup& popup, WPARAM key)
{
    switch (key) {
    case VK_ESCAPE: popup.done = true; break;  // a sub-menu goes back to the menu it came from
    case VK_LEFT:
        if (popup.submenu)
            popup.done = true;
        break;
    case VK_DOWN: MoveHover(hwnd, popup, 1); break;
    case VK_UP: MoveHover(hwnd, popup, -1); break;
    case VK_RETURN: Activate(hwnd, popup, popup.hover, OpenedBy::Keyboard); break;
    case VK_RIGHT: Activate(hwnd, popup, popup.hover, OpenedBy::Keyboard, true); break;
    default: break;
    }
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Popup* popup = PopupOf(hwnd);
    if (!popup)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client;
    GetClientRect(hwnd, &client);
    switch (msg) {
    case WM_PAINT:
        PaintPopup(hwnd, *popup);
        return 0;
    case WM_MOUSEMOVE:
        Hover(hwnd, *popup, ItemAt(*popup, p));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!PtInRect(&client, p)) {
            // A click elsewhere closes the menu.
            POINT screen = p;
            ClientToScreen(hwnd, &screen);
            popup->clickedAt = screen;
            popup->done = true;
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (PtInRect(&client, p))
            Activate(hwnd, *popup, ItemAt(*popup, p), OpenedBy::Mouse);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, *popup, wParam);
        return 0;
    case WM_CAPTURECHANGED:
        return 0;
    case WM_CLOSE:
        popup->done = true;
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The size `text` takes in the menu and box font: on one line, or (`wrapAt` > 0) wrapped at that width.
SIZE TextExtent(std::string_view text, UINT format, int wrapAt = 0)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, wrapAt, 0};
    DrawText(dc, std::string(text).c_str(), -1, &r,
        format | DT_CALCRECT | (wrapAt > 0 ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Measures the widest text of a list in the menu and box font.
int TextWidth(std::string_view text, UINT format) { return TextExtent(text, format).cx; }

// Lays a box's text and buttons out in a client area of at most `room`; answers the client area's size. The
// text wraps at 360 pixels, or wider, up to three quarters of the room, when it would be taller than the room
// lets it be; what is still too tall is cut after the last whole row that fits. The buttons sit centred below
// the text, always inside the room.
SIZE LayOutBox(Box& box, SIZE room)
{
    constexpr int kWrap = 360;
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kGap) - kGap;
    const int rowHeight = std::max<int>(TextExtent("Ag", DT_LEFT).cy, 1);
    const int textRoom = std::max(rowHeight, static_cast<int>(room.cy) - kButtonHeight - 3 * kGap * 2);
    SIZE text = TextExtent(box.text, DT_LEFT, kWrap);
    const int wide = static_cast<int>(room.cx) * 3 / 4 - 2 * kGap * 2;
    if (text.cy > textRoom && wide > kWrap)
        text = TextExtent(box.text, DT_LEFT, wide);
    const int textHeight = text.cy > textRoom ? textRoom / rowHeight * rowHeight : std::max<int>(text.cy, 16);
    const int clientWidth =
        std::min<int>(std::max<int>(text.cx, buttonsWidth) + 2 * kGap * 2, std::max<int>(room.cx, buttonsWidth));
    const int clientHeight = textHeight + kButtonHeight + 3 * kGap * 2;
    box.textRect = RECT{2 * kGap, 2 * kGap, clientWidth - 2 * kGap, 2 * kGap + textHeight};
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = box.textRect.bottom + 2 * kGap;
    for (auto& button : box.buttons) {
        button.rect = RECT{x, y, x + kButtonWidth, y + kButtonHeight};
        x += kButtonWidth + kGap;
    }
    return SIZE{clientWidth, clientHeight};
}

} // namespace

int RunMessageBoxWindow(HWND owner, std::string_view text, std::string_view caption, UINT type)
{
    RegisterOnce(kBoxClass, BoxProc);
    Box box;
    box.text = std::string(text);
    box.buttons = ButtonsOf(type);
    box.defaultButton = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), static_cast<int>(box.buttons.size()) - 1);
    for (const auto& button : box.buttons)
        if (button.answer == IDCANCEL)
            box.cancelAnswer = IDCANCEL;
    if ((type & MB_TYPEMASK) == MB_OK)
        box.cancelAnswer = IDOK;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER | WS_SYSMENU;
    const std::string title(caption);
    HWND window = CreateWindowEx(WS_EX_TOPMOST, kBoxClass, title.c_str(), style, 0, 0, 100, 100, owner, nullptr,
        nullptr, nullptr);
    if (!window)
        return box.cancelAnswer ? box.cancelAnswer : box.buttons[static_cast<std::size_t>(box.defaultButton)].answer;
    // The frame and caption take their share of the work area; the client area is laid out in the rest, and the
    // box centred over its owner as far as the work area lets it.
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    const SIZE frame{(outer.right - outer.left) - inner.right, (outer.bottom - outer.top) - inner.bottom};
    const RECT area = WorkArea();
    const SIZE client =
        LayOutBox(box, SIZE{(area.right - area.left) - frame.cx, (area.bottom - area.top) - frame.cy});
    const SIZE size{client.cx + frame.cx, client.cy + frame.cy};
    const POINT at = ClampToWorkArea(CentredOver(BoxOwnerArea(owner), size), size);
    MoveWindow(window, at.x, at.y, size.cx, size.cy, FALSE);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    SetFocus(window);
    UpdateWindow(window);
    RunModal(window, [&] { return box.answer != 0; });
    if (IsWindow(window)) {
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (box.answer == 0)
        box.answer = box.cancelAnswer ? box.cancelAnswer : box.buttons[static_cast<std::size_t>(box.defaultButton)].answer;
    return box.answer;
}

namespace {

// Places the items one below the other; returns the menu's client size. The menu is as wide as its widest text,
// the gap and its widest shortcut, so that the shortcuts line up at its right.
SIZE LayOutItems(std::vector<Item>& items)
{
    int textWidth = 0, shortcutWidth = 0, y = 2;
    for (auto& item : items) {
        textWidth = std::max(textWidth, TextWidth(item.text, DT_LEFT));
        if (!item.shortcut.empty())
            shortcutWidth = std::max(shortcutWidth, TextWidth(item.shortcut, DT_LEFT));
        const int height = (item.state & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        item.rect = RECT{2, y, 0, y + height};
        y += height;
    }
    const int inside = textWidth + (shortcutWidth > 0 ? kShortcutGap + shortcutWidth : 0);
    const int width = std::max(80, 2 + kTextLeft + inside + kTextRightRoom + ArrowRoom(items) + 2);
    for (auto& item : items)
        item.rect.right = width - 2;
    return SIZE{width, y + 2};
}

Closing RunPopup(HMENU menu, POINT at, HWND owner, bool submenu, OpenedBy openedBy)
{
    if (!IsMenu(menu))
        return {};
    RegisterOnce(kMenuClass, PopupProc);
    Popup popup;
    popup.menu = menu;
    popup.owner = owner;
    popup.submenu = submenu;
    popup.items = ItemsOf(menu);
    if (popup.items.empty())
        return {};
    if (openedBy == OpenedBy::Keyboard)
        popup.hover = NextSelectable(popup.items, -1, 1);
    const SIZE client = LayOutItems(popup.items);
    const SIZE size{client.cx + 2, client.cy + 2};  // the one-pixel border on each side
    const POINT place = ClampToWorkArea(at, size);
    HWND window = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, place.x, place.y, size.cx,
        size.cy, owner, nullptr, nullptr, nullptr);
    if (!window)
        return {};
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&popup));
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    SetCapture(window);
    UpdateWindow(window);
    RunModal(window, [&] { return popup.done; });
    if (IsWindow(window)) {
        if (GetCapture() == window)
            ReleaseCapture();
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (IsWindow(owner))
        SetFocus(owner);
    return Closing{popup.choice, popup.clickedAt};
}

} // namespace

UINT RunPopupMenuWindow(HMENU menu, POINT at, HWND owner, bool fromKeyboard)
{
    return RunPopup(menu, at, owner, false, fromKeyboard ? OpenedBy::Keyboard : OpenedBy::Mouse).choice;
}

} // namespace win32
