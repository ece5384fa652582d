// The standard controls. Each keeps its state in a record of this file, found by its window and dropped
// with WM_NCDESTROY; the text of edits and combo boxes is the window text.

#include "platform/win32/controls.h"
#include "platform/win32/controlstate.h"

#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace win32::detail;

namespace {

// Records live in one function-local map keyed by window handle, so each exists from its first
// lookup until ForgetControlState erases it.
std::unordered_map<HWND, Control>& ControlStates()
{
    static std::unordered_map<HWND, Control> controls;
    return controls;
}

// Uses operator[], so looking up a window that has no record creates a default one; any lookup
// after WM_NCDESTROY would bring the record back.
Control& StateOf(HWND hwnd) { return ControlStates()[hwnd]; }

// Sends WM_COMMAND to the parent with the control's id in the low word and the notification code
// in the high word; windows without WS_CHILD or without a parent send nothing.
void Notify(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (!parent || !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        return;
    const auto id = static_cast<WORD>(GetWindowLongPtr(hwnd, GWL_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// Returns an empty string when Get knows no window for the handle, and StoreText then drops text
// for such a handle the same way.
std::string TextOf(HWND hwnd)
{
    auto* w = Get(hwnd);
    return w ? w->text : std::string();
}

void StoreText(HWND hwnd, std::string text)
{
    if (auto* w = Get(hwnd))
        w->text = std::move(text);
}

// Messages every control hands on alike.
LRESULT Common(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_SETFONT only remembers the font in the record, and repaints at once when the low word of
    // lParam is nonzero; WM_GETFONT hands back whatever was stored last.
    switch (msg) {
    case WM_SETFONT: StateOf(hwnd).font = reinterpret_cast<HGDIOBJ>(wParam); if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(StateOf(hwnd).font);
    // The record is dropped before the default handling, so no later message for this handle finds
    // stale items, text or selection.
    case WM_NCDESTROY: win32::detail::ForgetControlState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Paints the whole control (its painter fills every pixel) inside BeginPaint and EndPaint.
template <typename Painter>
LRESULT PaintControl(HWND hwnd, Painter paint)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc)
        paint(dc);
    // EndPaint is paired with BeginPaint whether or not a device context came back.
    EndPaint(hwnd, &ps);
    return 0;
}

// What a control shows, to tell whether a message changed it.
struct Look {
    // Fields hold copies, not references, so a snapshot taken before a message still shows the old
    // state after the record changes.
    std::size_t anchor, caret;
    WPARAM check;
    bool pushed, dropped, focused, enabled;
    int current, top;
    std::size_t items, selected;
    std::string text;
    // Defaulted equality compares every field, the whole text included, so any one difference
    // counts as a change.
    bool operator==(const Look&) const = default;
};

Look LookOf(HWND hwnd)
{
    const Control& c = StateOf(hwnd);
    // Folds which items are selected into one number, the sum of their one-based positions: items
    // 0 and 2 selected give 1 + 3 = 4.
    std::size_t selected = 0;
    for (std::size_t i = 0; i < c.items.size(); ++i)
        selected += c.items[i].selected ? i + 1 : 0;
    // Focus and enabled state come from the window manager rather than the record, so gaining
    // focus or being disabled also counts as a visible change.
    return Look{c.anchor, c.caret, c.check, c.pushed, c.dropped, GetFocus() == hwnd, IsWindowEnabled(hwnd) != FALSE,
                c.current, c.top, c.items.size(), selected, TextOf(hwnd)};
}

// Every visible change of a control's state repaints it, whichever message made it.
template <WNDPROC Inner>
LRESULT Repainting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // These pass straight through: WM_NCDESTROY has just erased the record and LookOf would
    // recreate it through StateOf, and painting and creation messages are not compared at all.
    if (msg == WM_PAINT || msg == WM_NCDESTROY || msg == WM_DESTROY || msg == WM_NCCREATE || msg == WM_CREATE
        || msg == WM_ERASEBKGND)
        return Inner(hwnd, msg, wParam, lParam);
    const Look before = LookOf(hwnd);
    const LRESULT result = Inner(hwnd, msg, wParam, lParam);
    // IsWindow guards against the inner procedure having destroyed the window, in which case no
    // second snapshot is taken.
    if (IsWindow(hwnd) && !(LookOf(hwnd) == before))
        InvalidateRect(hwnd, nullptr, TRUE);
    return result;
}

// ---- Edit ----

std::pair<std::size_t, std::size_t> Selection(const Control& c) { return std::minmax(c.anchor, c.caret); }

// Replaces the selected range with `insert`, applying case styles and, for user typing only, the
// text limit; returns false only when the limit leaves no room for a non-empty insertion.
bool ReplaceSelection(HWND hwnd, std::string_view insert, bool byUser)
{
    auto& c = StateOf(hwnd);
    std::string text = TextOf(hwnd);
    auto [from, to] = Selection(c);
    // Clamping keeps a selection that lies past the end of a shorter text from making
    // std::string::replace throw out_of_range.
    from = std::min(from, text.size());
    to = std::min(to, text.size());
    std::string piece(insert);
    const DWORD style = StyleOf(hwnd);
    // When both ES_UPPERCASE and ES_LOWERCASE are set, the lowercase pass runs second and wins.
    for (char& ch : piece) {
        if (style & ES_UPPERCASE) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (style & ES_LOWERCASE) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // EM_REPLACESEL passes byUser false, so replacement sent by a program skips this limit check.
    if (byUser) {
        // Room is the limit minus the length kept outside the selection, floored at zero: with
        // limit 10, text 8 and 2 selected, 6 remain and room is 4, so "abcdef" is cut to "abcd"
        // and EN_MAXTEXT is sent.
        const std::size_t room = c.limit - std::min(c.limit, text.size() - (to - from));
        if (piece.size() > room) {
            piece.resize(room);
            Notify(hwnd, EN_MAXTEXT);
            if (piece.empty())
                return false;
        }
    }
    text.replace(from, to - from, piece);
    StoreText(hwnd, std::move(text));
    // The caret lands after the inserted text with nothing selected; a deletion (empty piece)
    // leaves it at the start of the removed range.
    c.anchor = c.caret = from + piece.size();
    c.modified = true;
    // Both notifications are sent after the new text is stored, so the parent's handlers read the
    // updated content.
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Turns one WM_CHAR into an edit; read-only controls beep on every character, backspace and return
// included.
void EditChar(HWND hwnd, WPARAM ch)
{
    const DWORD style = StyleOf(hwnd);
    auto& c = StateOf(hwnd);
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (ch == '\b') {
        auto [from, to] = Selection(c);
        // With no selection, backspace widens the selection one character to the left and deletes
        // it; at position 0 nothing is selected, so no change and no notification.
        if (from == to && from > 0)
            c.anchor = from - 1;
        if (c.anchor != c.caret)
            ReplaceSelection(hwnd, "", true);
        return;
    }
    // Return inserts CR LF in multiline edits only; single-line edits ignore it silently.
    if (ch == '\r') {
        if (style & ES_MULTILINE)
            ReplaceSelection(hwnd, "\r\n", true);
        return;
    }
    // Other control characters are dropped, and codes above 0xFF cannot be held in the single-byte
    // text.
    if (ch < 0x20 || ch > 0xFF)
        return;
    // ES_NUMBER accepts only ASCII digits; anything else beeps without changing the text.
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
        MessageBeep(0);
        return;
    }
    const char text[2] = {static_cast<char>(ch), 0};
    ReplaceSelection(hwnd, text, true);
}

// Moves the caret for arrow, Home and End keys, extending the selection while Shift is held, and
// handles Delete; every other key is ignored.
void EditKey(HWND hwnd, WPARAM key)
{
    auto& c = StateOf(hwnd);
    const std::size_t length = TextOf(hwnd).size();
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    // The caret is clamped to the current length so movement starts from a position inside the
    // text.
    std::size_t caret = std::min(c.caret, length);
    switch (key) {
    case VK_LEFT: caret = caret ? caret - 1 : 0; break;
    case VK_RIGHT: caret = std::min(caret + 1, length); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = length; break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY)
            return;
        // With no selection Delete first widens the selection one character to the right, so
        // ReplaceSelection removes the character after the caret.
        if (c.anchor == c.caret && c.caret < length)
            c.caret = c.caret + 1;
        ReplaceSelection(hwnd, "", true);
        return;
    default: return;
    }
    c.caret = caret;
    // Without Shift the anchor follows the caret, collapsing the selection to a single point.
    if (!extend)
        c.anchor = caret;
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& c = StateOf(hwnd);
    switch (msg) {
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { PaintEdit(hwnd, dc, StateOf(hwnd)); });
    case WM_SETTEXT: {
        // DefWindowProc stores the new window text; the caret then returns to 0 and the modified
        // flag clears, so text set by a program does not count as an edit.
        DefWindowProc(hwnd, msg, wParam, lParam);
        StateOf(hwnd).anchor = StateOf(hwnd).caret = 0;
        StateOf(hwnd).modified = false;
        Notify(hwnd, EN_CHANGE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_CHAR: EditChar(hwnd, wParam); return 0;
    case WM_KEYDOWN: EditKey(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_SETFOCUS: Notify(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: Notify(hwnd, EN_KILLFOCUS); return 0;
    case WM_GETDLGCODE:
        // Multiline edits claim all keys, so a dialog does not take Return for its default button
        // while one has focus.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((StyleOf(hwnd) & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    // Zero, or any value above 0x7FFFFFFE, stores 0x7FFFFFFE as the limit.
    case EM_LIMITTEXT: c.limit = wParam ? std::min<WPARAM>(wParam, 0x7FFFFFFE) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(c.limit);
    case EM_SETSEL: {
        const std::size_t length = TextOf(hwnd).size();
        // Positions are ints: -1 as start drops the selection, a negative end or one past the text means
        // the end of the text.
        const auto start = static_cast<int>(static_cast<std::int32_t>(wParam));
        const auto end = static_cast<int>(static_cast<std::int32_t>(lParam));
        if (start < 0) {
            c.anchor = c.caret;
            return 0;
        }
        // The anchor gets the start and the caret the end, so a start past the end selects
        // backwards; Selection orders the two when read.
        c.anchor = std::min<std::size_t>(static_cast<std::size_t>(start), length);
        c.caret = end < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(end), length);
        return 0;
    }
    case EM_GETSEL: {
        const auto [from, to] = Selection(c);
        if (auto* start = reinterpret_cast<DWORD*>(wParam))
            *start = static_cast<DWORD>(from);
        if (auto* end = reinterpret_cast<DWORD*>(lParam))
            *end = static_cast<DWORD>(to);
        // The result packs both ends into 16-bit words clamped at 0xFFFF, so a selection ending at
        // 70000 reports 0xFFFF there; the DWORD pointers receive the full values.
        return MAKELONG(static_cast<WORD>(std::min<std::size_t>(from, 0xFFFF)), static_cast<WORD>(std::min<std::size_t>(to, 0xFFFF)));
    }
    case EM_REPLACESEL: ReplaceSelection(hwnd, View(reinterpret_cast<LPCSTR>(lParam)), false); return 0;
    case EM_GETLINECOUNT: {
        const std::string text = TextOf(hwnd);
        // Counts '\n' characters, so an empty text has one line and "a\r\nb" has two.
        return 1 + std::count(text.begin(), text.end(), '\n');
    }
    case EM_GETMODIFY: return c.modified;
    case EM_SETMODIFY: c.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        // Changes only the style bit; EditChar and EditKey read the style on each key, so the
        // change applies to the next key.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    default: return Common(hwnd, msg, wParam, lParam);
    }
}

// ---- Button ----

DWORD ButtonType(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

// Unchecks the other auto radio buttons of hwnd's group among its parent's children.
void UncheckGroupSiblings(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // The group runs from the nearest WS_GROUP window before this one to the next WS_GROUP window.
    std::vector<HWND> siblings;
    // Children are collected in the order GW_HWNDNEXT walks them from the first child.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        siblings.push_back(c);
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    if (at == siblings.end())
        return;
    auto first = at;
    // If no earlier window has WS_GROUP, the group starts at the first child.
    while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (StyleOf(*it) & WS_GROUP))
            break;
        // Only BS_AUTORADIOBUTTON siblings are unchecked, through BM_SETCHECK so each repaints
        // itself; plain radio buttons and other controls in the group keep their state.
        if (*it != hwnd && ButtonType(*it) == BS_AUTORADIOBUTTON)
            SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Applies a click: automatic styles update their check state, then the parent gets BN_CLICKED for
// every button type, push buttons included.
void Click(HWND hwnd)
{
    auto& c = StateOf(hwnd);
    switch (ButtonType(hwnd)) {
    case BS_AUTOCHECKBOX: c.check = c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Cycles 0, 1, 2, 0, that is BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE and back.
    case BS_AUTO3STATE: c.check = (c.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
        c.check = BST_CHECKED;
        UncheckGroupSiblings(hwnd);
        break;
    default: break;
    }
    // The repaint is requested before the notification, and the check is already stored, so a
    // parent calling BM_GETCHECK in its handler sees the new state.
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& c = StateOf(hwnd);
    switch (msg) {
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { PaintButton(hwnd, dc, StateOf(hwnd)); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Group boxes take neither focus nor capture, so they never become pushed.
        if (ButtonType(hwnd) == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        // Capture keeps WM_LBUTTONUP coming to this button even when the mouse is released outside
        // it.
        SetCapture(hwnd);
        StateOf(hwnd).pushed = true;
        return 0;
    case WM_LBUTTONUP: {
        // Without capture the release matches no press made on this button.
        if (GetCapture() != hwnd)
            return 0;
        const bool wasPushed = c.pushed;
        c.pushed = false;
        ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        // A click counts only when the button is still pushed and the release point lies inside
        // the client rectangle; dragging off and releasing cancels it.
        if (wasPushed && PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            Click(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_SPACE))
            c.pushed = true;
        return 0;
    case WM_KEYUP:
        // Releasing Space clicks only if pushed is still set, so a BM_SETSTATE 0 between press and
        // release cancels the click.
        if (wParam == static_cast<WPARAM>(VK_SPACE) && c.pushed) {
            c.pushed = false;
            Click(hwnd);
        }
        return 0;
    case BM_CLICK: Click(hwnd); return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(c.check);
    case BM_SETCHECK:
        // Three-state buttons keep 0, 1 or 2, with larger values becoming 2; other types store
        // checked for any nonzero value.
        c.check = ButtonType(hwnd) == BS_3STATE || ButtonType(hwnd) == BS_AUTO3STATE ? std::min<WPARAM>(wParam, 2) : (wParam ? BST_CHECKED : BST_UNCHECKED);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_GETSTATE: return static_cast<LRESULT>(c.check) | (c.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE: c.pushed = wParam != 0; return 0;
    case BM_SETSTYLE:
        // Replaces only the low 16 style bits, where the button type lives; the window style bits
        // above them are kept.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
        return 0;
    case WM_GETDLGCODE:
        switch (ButtonType(hwnd)) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    default: return Common(hwnd, msg, wParam, lParam);
    }
}

// ---- List box and combo box share their items ----

bool LessNoCase(const std::string& a, const std::string& b)
{
    // Compares character by character after tolower, so "apple" sorts before "Banana".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

LRESULT AddItem(Control& c, LPCSTR text, bool sorted)
{
    ListItem item{std::string(View(text))};
    // Sorted boxes insert after any equal items, since upper_bound finds the first item greater
    // than the new one; unsorted boxes append.
    auto at = sorted ? std::upper_bound(c.items.begin(), c.items.end(), item,
                           [](const ListItem& a, const ListItem& b) { return LessNoCase(a.text, b.text); })
                     : c.items.end();
    const auto index = at - c.items.begin();
    c.items.insert(at, std::move(item));
    // An item inserted at or before the current index pushes the current item down one, so it
    // keeps naming the same entry; a current of -1 never moves because index is never negative.
    if (c.current >= index)
        ++c.current;
    return index;
}

LRESULT InsertItem(Control& c, WPARAM where, LPCSTR text)
{
    const auto index = static_cast<int>(static_cast<std::int32_t>(where));
    // An index equal to the item count is allowed and appends, as does any negative index;
    // anything larger fails.
    if (index > static_cast<int>(c.items.size()))
        return LB_ERR;
    const std::size_t at = index < 0 ? c.items.size() : static_cast<std::size_t>(index);
    c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{std::string(View(text))});
    if (c.current >= static_cast<int>(at))
        ++c.current;
    return static_cast<LRESULT>(at);
}

// WPARAM is unsigned, so an index of -1 wraps to a huge value and fails this check.
bool ValidIndex(const Control& c, WPARAM index) { return index < c.items.size(); }

LRESULT FindItem(const Control& c, WPARAM after, LPCSTR text, bool exact)
{
    const std::string_view wanted = View(text);
    const std::size_t count = c.items.size();
    const auto start = static_cast<int>(static_cast<std::int32_t>(after));
    for (std::size_t n = 0; n < count; ++n) {
        // The search starts just after `after` and wraps: with 5 items and after 2 the order is 3,
        // 4, 0, 1, 2, and a negative `after` starts at 0. An empty list skips the loop, so the
        // modulo never divides by zero.
        const std::size_t i = (static_cast<std::size_t>(start < 0 ? -1 : start) + 1 + n) % count;
        const std::string& item = c.items[i].text;
        // Exact search compares whole strings ignoring case; otherwise the item only has to begin
        // with the wanted text, so an empty text matches the first item searched.
        const bool match = exact ? EqualNoCase(item, wanted)
                                 : item.size() >= wanted.size() && EqualNoCase(std::string_view(item).substr(0, wanted.size()), wanted);
        if (match)
            return static_cast<LRESULT>(i);
    }
    return LB_ERR;
}

// The item messages of list and combo boxes, by the list box's numbers; `handled` says whether it was one.
LRESULT ListMessage(HWND hwnd, Control& c, UINT msg, WPARAM wParam, LPARAM lParam, bool sorted, bool& handled)
{
    handled = true;
    switch (msg) {
    case LB_ADDSTRING: return AddItem(c, reinterpret_cast<LPCSTR>(lParam), sorted);
    case LB_INSERTSTRING: return InsertItem(c, wParam, reinterpret_cast<LPCSTR>(lParam));
    case LB_DELETESTRING:
        if (!ValidIndex(c, wParam))
            return LB_ERR;
        c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Deleting the current item leaves no current item; deleting one before it moves the index
        // down to follow the same entry.
        if (c.current == static_cast<int>(wParam))
            c.current = -1;
        else if (c.current > static_cast<int>(wParam))
            --c.current;
        // Returns the number of items left after the deletion.
        return static_cast<LRESULT>(c.items.size());
    case LB_RESETCONTENT: c.items.clear(); c.current = -1; c.top = 0; return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(c.items.size());
    case LB_GETCURSEL: return c.current;
    case LB_SETCURSEL: {
        const auto index = static_cast<int>(static_cast<std::int32_t>(wParam));
        // -1 clears the current item and returns 0; any other out-of-range index also clears it
        // but returns LB_ERR. In both cases the items' selected flags stay as they were.
        if (index < 0 || static_cast<std::size_t>(index) >= c.items.size()) {
            c.current = -1;
            return index == -1 ? 0 : LB_ERR;
        }
        c.current = index;
        // Exactly the new current item ends up marked selected.
        for (std::size_t i = 0; i < c.items.size(); ++i)
            c.items[i].selected = static_cast<int>(i) == index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case LB_GETTEXTLEN: return ValidIndex(c, wParam) ? static_cast<LRESULT>(c.items[wParam].text.size()) : LB_ERR;
    case LB_GETTEXT: {
        // The caller sized its buffer with LB_GETTEXTLEN; the message itself carries no size.
        if (!ValidIndex(c, wParam) || !lParam)
            return LB_ERR;
        const std::string& text = c.items[wParam].text;
        // Copies size + 1 bytes, so the terminator is written as well.
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETITEMDATA: return ValidIndex(c, wParam) ? c.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!ValidIndex(c, wParam))
            return LB_ERR;
        c.items[wParam].data = lParam;
        return 0;
    case LB_FINDSTRING: return FindItem(c, wParam, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return FindItem(c, wParam, reinterpret_cast<LPCSTR>(lParam), true);
    default: handled = false; return 0;
    }
}

// Maps a client y to an item as top + y / kItemHeight; points above the client area or below the
// last item give -1.
int ItemAt(HWND hwnd, LPARAM lParam)
{
    const auto& c = StateOf(hwnd);
    const int y = GET_Y_LPARAM(lParam);
    if (y < 0)
        return -1;
    const int index = c.top + y / kItemHeight;
    return index < static_cast<int>(c.items.size()) ? index : -1;
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& c = StateOf(hwnd);
    const DWORD style = StyleOf(hwnd);
    const bool multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    bool handled = false;
    // Item messages shared with combo boxes are answered first; only what ListMessage leaves
    // unhandled reaches the switch below.
    const LRESULT result = ListMessage(hwnd, c, msg, wParam, lParam, (style & LBS_SORT) != 0, handled);
    if (handled)
        return result;
    switch (msg) {
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { PaintListBox(hwnd, dc, StateOf(hwnd)); });
    case LB_SELECTSTRING: {
        const LRESULT found = FindItem(c, wParam, reinterpret_cast<LPCSTR>(lParam), false);
        if (found != LB_ERR)
            SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    case LB_SETSEL: {
        if (!multiple)
            return LB_ERR;
        const auto index = static_cast<int>(static_cast<std::int32_t>(lParam));
        // lParam -1 sets or clears every item; single-selection boxes refuse LB_SETSEL with
        // LB_ERR.
        if (index == -1) {
            for (auto& item : c.items)
                item.selected = wParam != 0;
            return 0;
        }
        if (!ValidIndex(c, static_cast<WPARAM>(lParam)))
            return LB_ERR;
        c.items[static_cast<std::size_t>(lParam)].selected = wParam != 0;
        return 0;
    }
    case LB_GETSEL: return ValidIndex(c, wParam) ? (c.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!multiple)
            return LB_ERR;
        return std::count_if(c.items.begin(), c.items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETTOPINDEX: return c.top;
    case LB_SETTOPINDEX:
        if (!ValidIndex(c, wParam))
            return LB_ERR;
        c.top = static_cast<int>(wParam);
        return 0;
    case LB_GETITEMHEIGHT: return kItemHeight;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const int index = ItemAt(hwnd, lParam);
        if (index < 0)
            return 0;
        if (multiple) {
            // Multiple-selection boxes toggle the clicked item and make it current without
            // touching the others; single-selection boxes replace the selection.
            c.items[static_cast<std::size_t>(index)].selected = !c.items[static_cast<std::size_t>(index)].selected;
            c.current = index;
        } else {
            SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        if (style & LBS_NOTIFY)
            Notify(hwnd, LBN_SELCHANGE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if ((style & LBS_NOTIFY) && ItemAt(hwnd, lParam) >= 0)
            Notify(hwnd, LBN_DBLCLK);
        return 0;
    case WM_KEYDOWN: {
        int next = c.current;
        if (wParam == static_cast<WPARAM>(VK_DOWN)) next = c.current + 1;
        else if (wParam == static_cast<WPARAM>(VK_UP)) next = std::max(c.current - 1, 0);
        else if (wParam == static_cast<WPARAM>(VK_HOME)) next = 0;
        else if (wParam == static_cast<WPARAM>(VK_END)) next = static_cast<int>(c.items.size()) - 1;
        else return 0;
        // Moving onto the item already current sends no LBN_SELCHANGE.
        if (next >= 0 && next < static_cast<int>(c.items.size()) && next != c.current) {
            SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
            if (style & LBS_NOTIFY)
                Notify(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_SETFOCUS: if (style & LBS_NOTIFY) Notify(hwnd, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: if (style & LBS_NOTIFY) Notify(hwnd, LBN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return Common(hwnd, msg, wParam, lParam);
    }
}

// At least one row, so paging and keeping the current item in view still work when the client area
// is shorter than one item.
int VisibleRows(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max<int>((client.bottom - client.top) / kItemHeight, 1);
}

// The list box's vertical scroll bar (WS_VSCROLL) follows its items and top index; the current item is kept
// in view when it moves.
LRESULT ListBoxWithBar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& before = StateOf(hwnd);
    const std::size_t count = before.items.size();
    // Count, top and current are copied before the message so the code below can tell what it
    // changed.
    const int top = before.top, current = before.current;
    LRESULT result = 0;
    if (msg == WM_VSCROLL) {
        const int rows = VisibleRows(hwnd);
        // last is the highest top that still fills the view: 20 items in 5 rows give 15.
        const int last = std::max<int>(static_cast<int>(before.items.size()) - rows, 0);
        int next = before.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --next; break;
        case SB_LINEDOWN: ++next; break;
        case SB_PAGEUP: next -= rows; break;
        case SB_PAGEDOWN: next += rows; break;
        case SB_THUMBPOSITION:
        // Thumb positions arrive in the high word and are read as signed 16-bit values.
        case SB_THUMBTRACK: next = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: next = 0; break;
        case SB_BOTTOM: next = last; break;
        default: break;
        }
        // Every code ends clamped: with 20 items and 5 rows, page down from top 13 gives 18,
        // clamped to 15.
        before.top = std::clamp(next, 0, last);
    } else {
        result = ListBoxProc(hwnd, msg, wParam, lParam);
    }
    // After destruction the record is gone, and StateOf below would only recreate it.
    if (msg == WM_NCDESTROY || msg == WM_DESTROY || !IsWindow(hwnd))
        return result;
    auto& c = StateOf(hwnd);
    if (msg == WM_NCCREATE || msg == WM_CREATE)
        c.verticalBar = c.verticalBar || (StyleOf(hwnd) & WS_VSCROLL) != 0;
    const int rows = VisibleRows(hwnd);
    // When the current item moved, top scrolls just far enough to show it: with top 0 and 5 rows,
    // current 7 gives top 3.
    if (c.current != current && c.current >= 0) {
        if (c.current < c.top)
            c.top = c.current;
        else if (c.current >= c.top + rows)
            c.top = c.current - rows + 1;
    }
    // The bar is updated only when the item count or top changed, or on WM_SIZE and WM_CREATE.
    if (c.verticalBar && (c.items.size() != count || c.top != top || msg == WM_SIZE || msg == WM_CREATE)) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // With no more items than rows the range collapses to 0, which SetScrollInfo then finds
        // not needed and hides.
        info.nMax = static_cast<int>(c.items.size()) > rows ? static_cast<int>(c.items.size()) - 1 : 0;
        info.nPage = static_cast<UINT>(rows);
        info.nPos = c.top;
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    return result;
}

// Combo box messages by list box number: the item messages share their handling.
UINT AsListMessage(UINT msg)
{
    // Returns 0 for every combo message without a list counterpart; CB_SETCURSEL and
    // CB_SELECTSTRING stay out because the combo must also rewrite its text.
    switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    default: return 0;
    }
}

// Makes `index` current and copies its text into the window text, empty for -1, then selects all
// of that text.
void SelectComboItem(HWND hwnd, int index)
{
    auto& c = StateOf(hwnd);
    c.current = index;
    StoreText(hwnd, index >= 0 ? c.items[static_cast<std::size_t>(index)].text : std::string());
    const std::size_t length = TextOf(hwnd).size();
    c.anchor = 0;
    c.caret = length;
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& c = StateOf(hwnd);
    const DWORD style = StyleOf(hwnd);
    const bool dropList = (style & 0x3) == CBS_DROPDOWNLIST;
    if (UINT asList = AsListMessage(msg)) {
        bool handled = false;
        const LRESULT result = ListMessage(hwnd, c, asList, wParam, lParam, (style & CBS_SORT) != 0, handled);
        // Resetting the items also clears the shown text.
        if (msg == CB_RESETCONTENT)
            StoreText(hwnd, {});
        return result;
    }
    switch (msg) {
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { PaintComboBox(hwnd, dc, StateOf(hwnd)); });
    case CB_SETCURSEL: {
        const auto index = static_cast<int>(static_cast<std::int32_t>(wParam));
        // Any out-of-range index, -1 included, clears the text and the current item and returns
        // CB_ERR.
        if (index < 0 || static_cast<std::size_t>(index) >= c.items.size()) {
            SelectComboItem(hwnd, -1);
            return CB_ERR;
        }
        SelectComboItem(hwnd, index);
        return index;
    }
    case CB_SELECTSTRING: {
        const LRESULT found = FindItem(c, wParam, reinterpret_cast<LPCSTR>(lParam), false);
        if (found != CB_ERR)
            SelectComboItem(hwnd, static_cast<int>(found));
        return found;
    }
    // Zero stores the cap, but unlike EM_LIMITTEXT, larger values are kept as given.
    case CB_LIMITTEXT: c.limit = wParam ? wParam : 0x7FFFFFFE; return TRUE;
    // Calls EditProc directly, which reaches the same record because the handle is the same.
    case CB_GETEDITSEL: return EditProc(hwnd, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        // lParam carries the start in its low word and the end in its high word; 0xFFFF in either
        // becomes -1, so a start of 0xFFFF drops the selection and an end of 0xFFFF reaches the
        // end of the text.
        EditProc(hwnd, EM_SETSEL, LOWORD(static_cast<std::uintptr_t>(lParam)) == 0xFFFF ? static_cast<WPARAM>(-1) : LOWORD(static_cast<std::uintptr_t>(lParam)),
            HIWORD(static_cast<std::uintptr_t>(lParam)) == 0xFFFF ? -1 : HIWORD(static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case CB_SHOWDROPDOWN:
        // Notifies only when the dropped state actually changes.
        if ((wParam != 0) != c.dropped) {
            c.dropped = wParam != 0;
            Notify(hwnd, c.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case WM_SETTEXT:
        if (dropList) {
            // Drop lists accept only text that matches an item exactly, ignoring case, searched
            // from the first item; a match selects that item, otherwise nothing changes and CB_ERR
            // is returned.
            const LRESULT found = FindItem(c, static_cast<WPARAM>(-1), reinterpret_cast<LPCSTR>(lParam), true);
            if (found == CB_ERR)
                return CB_ERR;
            SelectComboItem(hwnd, static_cast<int>(found));
            return TRUE;
        }
        // Editable combos store any text and move the caret to 0, without EN_CHANGE or any change
        // to the modified flag.
        DefWindowProc(hwnd, msg, wParam, lParam);
        c.anchor = c.caret = 0;
        return TRUE;
    case WM_CHAR:
        if (dropList)
            return 0;
        EditChar(hwnd, wParam);
        return 0;
    case WM_KEYDOWN: {
        // Up and Down change the current item in both kinds; other keys edit the text only when
        // the combo has an edit field.
        int next = c.current;
        if (wParam == static_cast<WPARAM>(VK_DOWN)) next = c.current + 1;
        else if (wParam == static_cast<WPARAM>(VK_UP)) next = std::max(c.current - 1, 0);
        else if (!dropList) { EditKey(hwnd, wParam); return 0; }
        else return 0;
        if (next >= 0 && next < static_cast<int>(c.items.size()) && next != c.current) {
            // The item's text replaces the shown text before the parent gets CBN_SELCHANGE.
            SelectComboItem(hwnd, next);
            Notify(hwnd, CBN_SELCHANGE);
        }
        return 0;
    }
    // Each click toggles the dropped state through CB_SHOWDROPDOWN, so CBN_DROPDOWN or CBN_CLOSEUP
    // follows.
    case WM_LBUTTONDOWN: SetFocus(hwnd); SendMessage(hwnd, CB_SHOWDROPDOWN, !c.dropped, 0); return 0;
    case WM_SETFOCUS: Notify(hwnd, CBN_SETFOCUS); return 0;
    // Losing focus closes the list, sending CBN_CLOSEUP if it was open, before CBN_KILLFOCUS.
    case WM_KILLFOCUS: SendMessage(hwnd, CB_SHOWDROPDOWN, FALSE, 0); Notify(hwnd, CBN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    default: return Common(hwnd, msg, wParam, lParam);
    }
}



LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { PaintStatic(hwnd, dc); });
    case WM_NCHITTEST:
        // HTTRANSPARENT lets mouse input pass to the window beneath unless SS_NOTIFY is set.
        return (StyleOf(hwnd) & SS_NOTIFY) ? DefWindowProc(hwnd, msg, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY)
            Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return Common(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// ---- Scroll bars ----

namespace {

// For SB_CTL only windows of the ScrollBar class have a bar, and they keep it in their `vertical`
// record whatever their orientation.
ScrollBarState* BarOf(HWND hwnd, int bar)
{
    auto* w = Get(hwnd);
    if (!w)
        return nullptr;
    if (bar == SB_CTL)
        return EqualNoCase(w->windowClass->name, "ScrollBar") ? &w->vertical : nullptr;
    if (bar == SB_HORZ)
        return &w->horizontal;
    if (bar == SB_VERT)
        return &w->vertical;
    return nullptr;
}

int Clamp(const ScrollBarState& s, int pos)
{
    // The highest position leaves a full page in range: min 0, max 99 and page 10 give 90, while
    // page 0 or 1 gives max.
    const int last = s.max - std::max(static_cast<int>(s.page) - 1, 0);
    // If the page is longer than the range, last falls below min and every position collapses to
    // min.
    return std::clamp(pos, s.min, std::max(s.min, last));
}

void ShowWindowBar(HWND hwnd, int bar, bool show)
{
    if (bar == SB_CTL)
        return;
    const DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD next = show ? style | bits : style & ~bits;
    // An unchanged style returns early, so no frame recalculation is forced.
    if (next == style)
        return;
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // SWP_FRAMECHANGED makes the non-client area be recomputed, so the bar appears or disappears
    // without the window moving or resizing.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The part of a bar of `length` pixels (arrows as long as the bar is thick) that a point at `at` hits.
WORD PartAt(const ScrollBarState& s, int length, int thickness, int at)
{
    // Arrows take `thickness` at each end; between them the thumb span from ScrollThumb splits the
    // track into page-up, thumb and page-down parts.
    if (at < thickness)
        return SB_LINEUP;
    if (at >= length - thickness)
        return SB_LINEDOWN;
    int thumbAt = 0, thumb = 0;
    ScrollThumb(s, length, thickness, &thumbAt, &thumb);
    if (at < thumbAt)
        return SB_PAGEUP;
    if (at >= thumbAt + thumb)
        return SB_PAGEDOWN;
    return SB_THUMBPOSITION;
}

void SendScroll(HWND to, bool vertical, WORD code, int pos, HWND bar)
{
    const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The position is truncated to 16 bits to fit the high word.
    SendMessage(to, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(bar));
    // SB_ENDSCROLL follows only if the first message left the target alive.
    if (IsWindow(to))
        SendMessage(to, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = BarOf(hwnd, SB_CTL);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), msg == SBM_SETRANGEREDRAW);
        return s->pos;
    case SBM_GETRANGE:
        if (auto* min = reinterpret_cast<int*>(wParam))
            *min = s->min;
        if (auto* max = reinterpret_cast<int*>(lParam))
            *max = s->max;
        return 0;
    case SBM_SETSCROLLINFO: return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO: return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    // ESB_ENABLE_BOTH is zero, so any other flag marks the whole bar disabled.
    case SBM_ENABLE_ARROWS: s->enabled = wParam == 0; return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        if (dc)
            DrawScrollBar(dc, client, (StyleOf(hwnd) & SBS_VERT) != 0, *s);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        RECT client;
        GetClientRect(hwnd, &client);
        const bool vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
        const int length = vertical ? client.bottom : client.right;
        const int thickness = vertical ? client.right : client.bottom;
        // Arrows are at most half the length, so on a short bar both still fit.
        const WORD part = PartAt(*s, length, std::min(thickness, length / 2), vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam));
        if (HWND parent = GetParent(hwnd))
            SendScroll(parent, vertical, part, s->pos, hwnd);
        return 0;
    }
    default: return Common(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Returns the previous position; the new one is clamped by Clamp into the range less a page.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    auto* s = BarOf(hwnd, bar);
    if (!s)
        return 0;
    const int old = s->pos;
    s->pos = Clamp(*s, pos);
    // A control bar repaints its client area, while a window bar lives in the non-client frame.
    if (redraw && bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else if (redraw)
        RedrawNonClient(hwnd);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    auto* s = BarOf(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    auto* s = BarOf(hwnd, bar);
    if (!s)
        return FALSE;
    s->min = min;
    // A max below min is raised to min.
    s->max = std::max(min, max);
    s->pos = Clamp(*s, s->pos);
    // For window bars, the bar is shown when the given min and max differ and hidden when they are
    // equal; ShowWindowBar ignores SB_CTL.
    ShowWindowBar(hwnd, bar, min != max);
    if (redraw && bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else if (redraw)
        RedrawNonClient(hwnd);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    auto* s = BarOf(hwnd, bar);
    if (!s)
        return FALSE;
    if (min)
        *min = s->min;
    if (max)
        *max = s->max;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    auto* s = BarOf(hwnd, bar);
    if (!s || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // The position is clamped even when only the range or the page changed.
    s->pos = Clamp(*s, s->pos);
    // Needed when the range is non-empty and the page does not cover it: min 0, max 99 and page
    // 100 give 100 > 99, so not needed.
    const bool needed = s->max > s->min && static_cast<int>(s->page) <= s->max - s->min;
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
        ShowWindowBar(hwnd, bar, needed || (info->fMask & SIF_DISABLENOSCROLL));
    if (redraw && bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else if (redraw)
        RedrawNonClient(hwnd);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    auto* s = BarOf(hwnd, bar);
    if (!s || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & (SIF_POS | SIF_TRACKPOS))
        info->nPos = info->nTrackPos = s->pos;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    ShowWindowBar(hwnd, bar, show != FALSE);
    return TRUE;
}

namespace win32::detail {

// With length 200, arrow 20, min 0, max 99, page 10 and pos 45: track is 160, thumb 160 * 10 / 100
// = 16, range 99 - 9 = 90, so the thumb starts at 20 + 45 * 144 / 90 = 92.
void ScrollThumb(const ScrollBarState& s, int length, int arrow, int* at, int* size)
{
    const int track = std::max(length - 2 * arrow, 1);
    const int range = std::max(s.max - s.min - std::max(static_cast<int>(s.page) - 1, 0), 1);
    // The thumb is as long as the page's share of the track, at least 8 pixels; with page 0 it is
    // as long as an arrow.
    const int thumb = s.page ? std::max(track * static_cast<int>(s.page) / (s.max - s.min + 1), 8) : arrow;
    *at = arrow + (Clamp(s, s.pos) - s.min) * std::max(track - thumb, 0) / range;
    *size = thumb;
}

// Turns a click at a screen point on a window's own scroll bar into scroll messages to that same
// window.
void ClickWindowScrollBar(HWND hwnd, bool vertical, POINT screen)
{
    auto* w = Get(hwnd);
    if (!w)
        return;
    RECT window;
    GetWindowRect(hwnd, &window);
    const RECT client = ClientRectInWindow(*w);
    const ScrollBarState& s = vertical ? w->vertical : w->horizontal;
    const int thickness = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    const int length = vertical ? client.bottom - client.top : client.right - client.left;
    // Offset along the bar from the client area's edge: the window-relative point minus the client
    // rectangle's offset within the window.
    const int at = vertical ? screen.y - window.top - client.top : screen.x - window.left - client.left;
    // A null lParam marks the messages as coming from the window's own bar rather than from a
    // scroll bar control.
    SendScroll(hwnd, vertical, PartAt(s, length, std::min(thickness, length / 2), at), s.pos, nullptr);
}

// Like StateOf, creates a default record for a window that has none.
Control& ControlState(HWND hwnd) { return StateOf(hwnd); }

void ForgetControlState(HWND hwnd) { ControlStates().erase(hwnd); }

void RegisterControlClasses()
{
    struct Entry {
        const char* name;
        WNDPROC proc;
        UINT style;
    };
    // All but ScrollBar go through Repainting, while the scroll bar invalidates itself in its
    // setters; the ListBox entry wraps ListBoxWithBar, so scroll changes are compared too. Static
    // lacks CS_DBLCLKS, so a quick second click arrives as another WM_LBUTTONDOWN.
    static constexpr Entry entries[] = {{"Edit", Repainting<EditProc>, CS_DBLCLKS},
        {"Button", Repainting<ButtonProc>, CS_DBLCLKS}, {"ListBox", Repainting<ListBoxWithBar>, CS_DBLCLKS},
        {"ComboBox", Repainting<ComboBoxProc>, CS_DBLCLKS}, {"ScrollBar", ScrollBarProc, CS_DBLCLKS},
        {"Static", Repainting<StaticProc>, 0}};
    for (const auto& e : entries) {
        WNDCLASSEX wc;
        // CS_GLOBALCLASS is added to each entry's own style before the class is handed to
        // AddClass.
        wc.style = e.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = e.proc;
        wc.lpszClassName = e.name;
        AddClass(wc, true);
    }
}

} // namespace win32::detail
