// How the standard controls look: edit fields, buttons (push, check, radio, group), static texts and icons,
// list boxes and combo boxes, in the system colours and the font WM_SETFONT gave them.

#include "platform/win32/controlstate.h"

#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/rects.h"
#include "platform/win32/resources.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace win32::detail {

namespace {

// Side in pixels of the square check box and the radio circle.
constexpr int kCheckSize = 13;
// Inset in pixels kept on every side of an edit field's text.
constexpr int kEditMargin = 2;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

std::string TextOf(HWND hwnd)
{
    // One extra byte for the NUL that GetWindowText writes; the string is then cut to the length
    // actually copied, so empty text yields "".
    std::string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

RECT ClientOf(HWND hwnd)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

void Fill(HDC dc, RECT r, HBRUSH brush) { FillRect(dc, &r, brush); }
void FillColour(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

void Line(HDC dc, int colour, POINT a, POINT b)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    {
        // The braces end the Selection before DeleteObject, so the pen is no longer in use by the
        // selection when it is deleted.
        const Selection selected(dc, pen);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
    DeleteObject(pen);
}

// Two-pixel 3D edge: raised (light top-left) or sunken (dark top-left).
void Edge(HDC dc, RECT r, bool raised)
{
    const int outerLight = raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    const int outerDark = raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    const int innerLight = raised ? COLOR_BTNFACE : COLOR_3DDKSHADOW;
    const int innerDark = raised ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    Line(dc, outerLight, {r.left, r.bottom - 1}, {r.left, r.top});
    Line(dc, outerLight, {r.left, r.top}, {r.right - 1, r.top});
    Line(dc, outerDark, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1});
    Line(dc, outerDark, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1});
    Line(dc, innerLight, {r.left + 1, r.bottom - 2}, {r.left + 1, r.top + 1});
    Line(dc, innerLight, {r.left + 1, r.top + 1}, {r.right - 2, r.top + 1});
    Line(dc, innerDark, {r.right - 2, r.top + 1}, {r.right - 2, r.bottom - 2});
    Line(dc, innerDark, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2});
}

// The parent's brush for the control (WM_CTLCOLOR*), else the given system colour's.
HBRUSH Background(HWND hwnd, HDC dc, UINT message, int colour)
{
    // The text and background colours are set before asking the parent, so a WM_CTLCOLOR* handler
    // can still override them on the same context.
    SetTextColor(dc, GetSysColor((StyleOf(hwnd) & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(colour));
    if (HWND parent = GetParent(hwnd)) {
        const auto answer = SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
        // An answer that is not a brush object is ignored, and the system colour's brush is used
        // instead.
        if (answer != 0 && GetObjectType(reinterpret_cast<HGDIOBJ>(answer)) == OBJ_BRUSH)
            return reinterpret_cast<HBRUSH>(answer);
    }
    return GetSysColorBrush(colour);
}

HGDIOBJ FontOf(const Control& state) { return state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT); }

int LineHeight(HDC dc)
{
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Kept at least 1 because PaintEdit divides the client height by it.
    return std::max<int>(metrics.tmHeight, 1);
}

int TextWidth(HDC dc, const std::string& text, std::size_t from, std::size_t to)
{
    // An empty or reversed range is 0 without calling GDI.
    if (to <= from)
        return 0;
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str() + from, static_cast<int>(to - from), &size);
    return size.cx;
}

// ---- Edit ----

struct VisualLine {
    std::size_t from, to; // characters of the text shown on the line
};

// The text broken into lines: at '\n', and for a multi-line field without horizontal scrolling at the last
// blank that lets the line fit (or anywhere when a word is wider than the field).
std::vector<VisualLine> LayOut(HDC dc, const std::string& shown, bool multiLine, bool wrap, int width)
{
    std::vector<VisualLine> lines;
    if (!multiLine) {
        lines.push_back({0, shown.size()});
        return lines;
    }
    // Each pass takes one '\n'-delimited paragraph; the '\n' itself belongs to no line, and text
    // ending in '\n' gets a final empty line at shown.size().
    std::size_t start = 0;
    while (true) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos)
            end = shown.size();
        std::size_t from = start;
        while (wrap && from < end && TextWidth(dc, shown, from, end) > width) {
            // cut grows while the text from `from` to cut + 1 still fits, so it ends at the
            // longest fitting run, but is never less than one character.
            std::size_t cut = from + 1;
            while (cut < end && TextWidth(dc, shown, from, cut + 1) <= width)
                ++cut;
            // A blank strictly inside the run moves the break just past it, leaving the blank on
            // the first line; with width for four characters, "ab cd" gives "ab " and "cd".
            const std::size_t blank = shown.rfind(' ', cut);
            if (blank != std::string::npos && blank > from && blank < cut)
                cut = blank + 1;
            lines.push_back({from, cut});
            from = cut;
        }
        lines.push_back({from, end});
        if (end >= shown.size())
            break;
        start = end + 1;
    }
    return lines;
}

std::size_t LineOf(const std::vector<VisualLine>& lines, std::size_t at)
{
    // Searching from the end picks the last line starting at or before `at`, so a caret exactly at
    // a wrap point belongs to the later line.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (at >= lines[i].from)
            return i;
    return 0;
}

} // namespace

void PaintEdit(HWND hwnd, HDC dc, const Control& state)
{
    const DWORD style = StyleOf(hwnd);
    const bool disabled = (style & WS_DISABLED) != 0, readOnly = (style & ES_READONLY) != 0;
    const RECT client = ClientOf(hwnd);
    const Selection font(dc, FontOf(state));
    // Disabled and read-only fields ask the parent with WM_CTLCOLORSTATIC and default to the
    // button face, as static controls do.
    HBRUSH background = Background(hwnd, dc, disabled || readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                   disabled || readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
    Fill(dc, client, background);
    // Read after Background so any text colour the parent's WM_CTLCOLOR handler set is used.
    const COLORREF textColour = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    std::string shown = TextOf(hwnd);
    if (style & ES_PASSWORD)
        std::fill(shown.begin(), shown.end(), '*');
    const bool multiLine = (style & ES_MULTILINE) != 0;
    const int width = std::max<int>(client.right - client.left - 2 * kEditMargin, 1);
    const std::vector<VisualLine> lines = LayOut(dc, shown, multiLine, multiLine && !(style & ES_AUTOHSCROLL), width);
    const int height = LineHeight(dc);
    const std::size_t caret = std::min(state.caret, shown.size());
    // Scrolled so that the caret's line (and, on one line, the caret) shows.
    const int visibleLines = std::max<int>((client.bottom - client.top - 2 * kEditMargin) / height, 1);
    const std::size_t caretLine = LineOf(lines, caret);
    const std::size_t firstLine = caretLine >= static_cast<std::size_t>(visibleLines) ? caretLine - visibleLines + 1 : 0;
    int shift = 0;
    if (!multiLine) {
        const int caretX = TextWidth(dc, shown, 0, caret);
        // A single line shifts left so the caret sits just inside the right edge: caret at 130 in
        // a width of 100 gives a shift of 31.
        shift = caretX > width ? caretX - width + 1 : 0;
    }
    const bool focused = GetFocus() == hwnd;
    // The anchor is clamped like the caret, and the pair is ordered so a selection made backwards
    // paints the same.
    const auto [selFrom, selTo] = std::minmax(std::min(state.anchor, shown.size()), caret);
    // The selection is hidden when the field lacks focus unless ES_NOHIDESEL is set.
    const bool showSelection = (focused || (style & ES_NOHIDESEL)) && selFrom != selTo;

    int y = client.top + kEditMargin;
    // Drawing stops at the first line below the client area.
    for (std::size_t i = firstLine; i < lines.size() && y < client.bottom; ++i, y += height) {
        const VisualLine& line = lines[i];
        int x = client.left + kEditMargin - shift;
        if (style & ES_CENTER)
            x += (width - TextWidth(dc, shown, line.from, line.to)) / 2;
        else if (style & ES_RIGHT)
            x += width - TextWidth(dc, shown, line.from, line.to);
        // Three runs: before, inside and after the selection.
        const std::size_t cuts[4] = {line.from, std::clamp(selFrom, line.from, line.to), std::clamp(selTo, line.from, line.to),
                                     line.to};
        // Runs are drawn left to right, each starting where the previous one ended, so the
        // selected run's highlight lines up with the glyphs.
        for (int run = 0; run < 3; ++run) {
            const std::size_t from = cuts[run], to = cuts[run + 1];
            if (to <= from)
                continue;
            const int runWidth = TextWidth(dc, shown, from, to);
            const bool selected = run == 1 && showSelection;
            if (selected)
                FillColour(dc, RECT{x, y, x + runWidth, y + height}, COLOR_HIGHLIGHT);
            SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
            TextOut(dc, x, y, shown.c_str() + from, static_cast<int>(to - from));
            x += runWidth;
        }
        if (focused && !disabled && i == caretLine) {
            // The caret position adds the same centring offset as the text, drawn as a one-pixel
            // line the height of a text line.
            const int caretX = client.left + kEditMargin - shift + TextWidth(dc, shown, line.from, caret)
                               + (style & ES_CENTER ? (width - TextWidth(dc, shown, line.from, line.to)) / 2 : 0);
            Line(dc, COLOR_WINDOWTEXT, {caretX, y}, {caretX, y + height});
        }
    }
    SetBkMode(dc, oldMode);
}

// ---- Button ----

namespace {

// A default button gets an extra outer frame, and the rest is drawn one pixel further in.
void PaintPushButton(HWND hwnd, HDC dc, const Control& state, RECT r, bool isDefault)
{
    Fill(dc, r, Background(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE));
    if (isDefault) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // Pushed buttons get a flat shadow frame in place of the raised edge, and their title moves
    // one pixel down and right.
    if (state.pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        Edge(dc, r, true);
    }
    RECT text = r;
    if (state.pushed)
        OffsetRect(&text, 1, 1);
    const std::string title = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((StyleOf(hwnd) & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (GetFocus() == hwnd) {
        RECT focus = r;
        // The focus rectangle sits three pixels inside the edges.
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheckMark(HDC dc, RECT box, int colour)
{
    // Three parallel strokes, one pixel apart vertically, each going down two pixels and then up
    // five, form the tick.
    const int l = box.left + 3, t = box.top + 5;
    for (int i = 0; i < 3; ++i) {
        Line(dc, colour, {l, t + i}, {l + 2, t + 2 + i});
        Line(dc, colour, {l + 2, t + 2 + i}, {l + 7, t - 3 + i});
    }
}

void PaintChoice(HWND hwnd, HDC dc, const Control& state, RECT r, bool radio)
{
    Fill(dc, r, Background(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    const bool disabled = (StyleOf(hwnd) & WS_DISABLED) != 0;
    // The box is centred vertically: a client 20 pixels high puts it 3 pixels below the top.
    const int top = r.top + (r.bottom - r.top - kCheckSize) / 2;
    const RECT box{r.left, top, r.left + kCheckSize, top + kCheckSize};
    // The inside shows the button face while pushed, disabled or indeterminate, and the window
    // colour otherwise.
    const int inside = state.pushed || disabled || state.check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW;
    if (radio) {
        const Selection brush(dc, GetSysColorBrush(inside));
        const Selection pen(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (state.check == BST_CHECKED) {
            const Selection dot(dc, GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
            // The dot is the circle inset by four pixels on each side, so 5 pixels across for a
            // 13-pixel circle.
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
    } else {
        FillColour(dc, box, inside);
        Edge(dc, box, false);
        if (state.check != BST_UNCHECKED)
            PaintCheckMark(dc, box, state.check == BST_INDETERMINATE || disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    }
    RECT text{box.right + 4, r.top, r.right, r.bottom};
    const std::string title = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    if (GetFocus() == hwnd) {
        // DT_CALCRECT measures the title into `text`, so the focus rectangle wraps the title, one
        // pixel larger, not the whole client area.
        DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_CALCRECT);
        InflateRect(&text, 1, 1);
        DrawFocusRect(dc, &text);
    }
}

void PaintGroupBox(HWND hwnd, HDC dc, RECT r)
{
    Fill(dc, r, Background(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    // The frame starts half a line down, so the title drawn across the top line is centred on it.
    const int half = LineHeight(dc) / 2;
    RECT frame{r.left, r.top + half, r.right, r.bottom};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    // A highlight frame one pixel down and right of the shadow frame, cut to the client, gives the
    // etched line.
    RECT light{frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1};
    light.right = std::min(light.right, r.right);
    light.bottom = std::min(light.bottom, r.bottom);
    FrameRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    const std::string title = TextOf(hwnd);
    if (title.empty())
        return;
    RECT text{r.left + 8, r.top, r.right - 8, r.top + 2 * half};
    DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
    // The title's measured box is widened two pixels each side and filled with the button face to
    // break the frame behind it.
    InflateRect(&text, 2, 0);
    FillColour(dc, text, COLOR_BTNFACE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

} // namespace

void PaintButton(HWND hwnd, HDC dc, const Control& state)
{
    // The font is selected before dispatch so LineHeight and every DrawText in the painters use
    // it.
    const Selection font(dc, FontOf(state));
    const RECT client = ClientOf(hwnd);
    switch (StyleOf(hwnd) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        PaintChoice(hwnd, dc, state, client, false);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        PaintChoice(hwnd, dc, state, client, true);
        break;
    case BS_GROUPBOX:
        PaintGroupBox(hwnd, dc, client);
        break;
    default:
        // Every other type, including unknown ones, paints as a push button; only BS_DEFPUSHBUTTON
        // gets the default frame.
        PaintPushButton(hwnd, dc, state, client, (StyleOf(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        break;
    }
}

// ---- Static ----

void PaintStatic(HWND hwnd, HDC dc)
{
    const DWORD style = StyleOf(hwnd);
    const RECT client = ClientOf(hwnd);
    Fill(dc, client, Background(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    const std::string text = TextOf(hwnd);
    // The low four style bits give the static type; for SS_ICON the window text names an icon
    // resource in the window's module, and nothing is drawn if it fails to load.
    if ((style & 0xF) == SS_ICON) {
        auto* module = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE));
        if (HICON icon = LoadIcon(module, text.c_str()))
            DrawIcon(dc, client.left, client.top, icon);
        return;
    }
    // The font comes from WM_GETFONT, as this painter gets no Control state.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    const Selection selected(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r = client;
    const UINT align = (style & 0xF) == SS_CENTER ? DT_CENTER : (style & 0xF) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    SetBkMode(dc, TRANSPARENT);
    // DT_WORDBREAK wraps the text inside the client area.
    DrawText(dc, text.c_str(), -1, &r, align | DT_WORDBREAK);
}

// ---- List box and combo box ----

namespace {

void PaintItems(HWND hwnd, HDC dc, const Control& state, RECT area, int top, bool multiple)
{
    const bool focused = GetFocus() == hwnd;
    int y = area.top;
    // Rows start at item `top`, clamped to 0, and are kItemHeight pixels tall; the last row is cut
    // at the area's bottom.
    for (int i = std::max(top, 0); i < static_cast<int>(state.items.size()) && y < area.bottom; ++i, y += kItemHeight) {
        const ListItem& item = state.items[static_cast<std::size_t>(i)];
        // Multiple-selection lists use each item's own flag; single-selection lists highlight only
        // the current item.
        const bool selected = multiple ? item.selected : i == state.current;
        RECT row{area.left, y, area.right, std::min<LONG>(y + kItemHeight, area.bottom)};
        if (selected)
            FillColour(dc, row, COLOR_HIGHLIGHT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        // DT_NOPREFIX shows '&' literally, not as a mnemonic underline.
        DrawText(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
        // The focus rectangle marks the current item, even in a multiple-selection list.
        if (focused && i == state.current)
            DrawFocusRect(dc, &row);
    }
}

} // namespace

void PaintListBox(HWND hwnd, HDC dc, const Control& state)
{
    const Selection font(dc, FontOf(state));
    const RECT client = ClientOf(hwnd);
    Fill(dc, client, Background(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
    PaintItems(hwnd, dc, state, client, state.top, (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0);
}

void PaintComboBox(HWND hwnd, HDC dc, const Control& state)
{
    const Selection font(dc, FontOf(state));
    const RECT client = ClientOf(hwnd);
    // The field is kItemHeight + 6 pixels tall, but never taller than the client area.
    const int fieldHeight = std::min<int>(kItemHeight + 6, client.bottom - client.top);
    Fill(dc, client, Background(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
    const RECT field{client.left, client.top, client.right, client.top + fieldHeight};
    Edge(dc, field, false);
    // The drop button is square at most 16 pixels, inset two pixels from the field's right, top
    // and bottom.
    const int button = std::min<int>(fieldHeight - 4, 16);
    const RECT drop{field.right - 2 - button, field.top + 2, field.right - 2, field.bottom - 2};
    FillColour(dc, drop, COLOR_BTNFACE);
    // Raised while closed and sunken while dropped.
    Edge(dc, drop, !state.dropped);
    const int cx = (drop.left + drop.right) / 2, cy = (drop.top + drop.bottom) / 2;
    // Rows of 7, 5, 3 and 1 pixels, since LineTo leaves out its end point, form a downward
    // triangle centred on the button.
    for (int i = 0; i < 4; ++i)
        Line(dc, COLOR_BTNTEXT, {cx - 3 + i, cy - 2 + i}, {cx + 4 - i, cy - 2 + i});
    // A drop-down list shows the current item's text when the index is valid; the other styles
    // show the window text.
    std::string text = (StyleOf(hwnd) & 0x3) == CBS_DROPDOWNLIST && state.current >= 0
                               && state.current < static_cast<int>(state.items.size())
                           ? state.items[static_cast<std::size_t>(state.current)].text
                           : TextOf(hwnd);
    RECT textArea{field.left + 4, field.top + 2, drop.left - 2, field.bottom - 2};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
    // The dropped list is drawn only when the client extends below the field, and it always starts
    // at item 0.
    if (state.dropped && client.bottom > field.bottom) {
        RECT list{client.left, field.bottom, client.right, client.bottom};
        FrameRect(dc, &list, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&list, -1, -1);
        PaintItems(hwnd, dc, state, list, 0, false);
    }
}

} // namespace win32::detail
