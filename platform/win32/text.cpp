// Logical fonts, text output and DrawText's layout.
#include "platform/win32/text.h"

#include "platform/win32/dc.h"
#include "platform/win32/fonts.h"
#include "platform/win32/gdi_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace win32::gdi;

namespace {

// A null pointer gives an empty view whatever the count; a negative count reads to the terminator,
// so ("abc", 2) gives "ab" and ("abc", -1) gives "abc".
std::string_view TextArg(LPCSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return std::string_view(text);
    return std::string_view(text, static_cast<std::size_t>(count));
}

RealizedFont& FontOf(const Dc& dc) { return Realize(SelectedFont(dc)->logFont); }

// Mixes each 8-bit channel linearly with rounding: alpha 255 gives `over`, 0 gives `under`, and
// under 0, over 255, alpha 128 gives (32640 + 127) / 255 = 128.
Rgb Blend(Rgb under, Rgb over, unsigned alpha)
{
    auto channel = [&](int shift) {
        const unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        return ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Text turned by a quarter: the font's escapement of 900 (running upwards) or 2700 (running downwards).
enum class Turn { None, Up, Down };

Turn TurnOf(const LOGFONT& font)
{
    // Reduces any escapement into 0..3599 first, so -900 becomes 2700 and 4500 becomes 900.
    const LONG tenths = ((font.lfEscapement % 3600) + 3600) % 3600;
    return tenths == 900 ? Turn::Up : tenths == 2700 ? Turn::Down : Turn::None;
}

// Where a pixel of the unturned text lands when the text turns about `pivot`.
POINT Turned(Turn turn, POINT pivot, int x, int y)
{
    const int dx = x - pivot.x, dy = y - pivot.y;
    switch (turn) {
    // Up maps a step to the right into a step upwards: about (0, 0) the pixel (10, 0) lands at (0,
    // -10), and Down sends it to (0, 10).
    case Turn::Up: return POINT{pivot.x + dy, pivot.y - dx};
    case Turn::Down: return POINT{pivot.x - dy, pivot.y + dx};
    default: return POINT{x, y};
    }
}

// The rectangle that an unturned rectangle covers once turned about `pivot`.
RECT TurnedRect(Turn turn, POINT pivot, const RECT& r)
{
    if (turn == Turn::None)
        return r;
    // Example: Up about (0, 0) maps {0, 0, 10, 5} to corners (0, 0) and (5, -10), giving {0, -10,
    // 5, 0}, then {0, -9, 5, 1}, since the old pixels x 0..9 now lie at y -9..0.
    const POINT a = Turned(turn, pivot, r.left, r.top), b = Turned(turn, pivot, r.right, r.bottom);
    RECT out{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // The exclusive edges stay exclusive after the turn.
    if (turn == Turn::Up)
        out = RECT{out.left, out.top + 1, out.right, out.bottom + 1};
    else
        out = RECT{out.left + 1, out.top, out.right + 1, out.bottom};
    return out;
}

// Draws `text` with its pen starting at pixel x and its baseline at pixel y, inside `clip` (pixels); turned
// text is laid out unturned and each pixel turned about `pivot`.
void DrawRun(const Target& t, RealizedFont& font, const LOGFONT& logFont, Rgb color, int x, int y, std::string_view text,
    const RECT& clip, int underlineAt = -1, Turn turn = Turn::None, POINT pivot = {})
{
    RECT area;
    // Nothing is drawn when the clip misses the target's bounds; every pixel is then tested
    // against the overlap.
    if (!IntersectRects(&area, clip, t.bounds))
        return;
    // A 1-bit target cannot blend, so a glyph pixel is set only at coverage 128 or more.
    const bool mono = t.view.bitCount == 1;
    auto plot = [&](int ux, int uy, unsigned cover) {
        const POINT p = Turned(turn, pivot, ux, uy);
        // The test comes after turning, so clip, bounds and exclusions apply to the final pixel
        // positions.
        if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom || t.Excluded(p.x, p.y))
            return;
        if (mono) {
            if (cover >= 128)
                t.view.Set(p.x, p.y, color);
        } else {
            // Full coverage writes the colour as is; partial coverage blends it over the pixel
            // already there.
            t.view.Set(p.x, p.y, cover == 255 ? color : Blend(t.view.Get(p.x, p.y), color, cover));
        }
    };
    const int startX = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = font.GlyphOf(static_cast<unsigned char>(text[i]));
        const int gx = x + g.left, gy = y - g.top;
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                const unsigned cover = g.coverage[static_cast<std::size_t>(row) * g.width + col];
                if (cover != 0)
                    plot(gx + col, gy + row, cover);
            }
        if (static_cast<int>(i) == underlineAt)
            for (int px = x; px < x + g.advance; ++px)
                plot(px, y + 1, 255);
        x += g.advance;
    }
    // Underline and strike-out run from the first pen position to the last; a descent of 3 puts
    // the underline at y + 1, an ascent of 12 the strike-out at y - 4.
    const int descent = font.Metrics().tmDescent, ascent = font.Metrics().tmAscent;
    auto line = [&](int py) {
        for (int px = startX; px < x; ++px)
            plot(px, py, 255);
    };
    if (logFont.lfUnderline)
        line(y + std::max(1, descent / 2));
    if (logFont.lfStrikeOut)
        line(y - ascent / 3);
}

// Text output at logical (x, y) by the context's alignment, optionally opaque over `box` (logical).
void Output(Dc& dc, int x, int y, std::string_view text, const RECT* opaqueBox, const RECT* clipBox, int underlineAt = -1)
{
    // The drawn area is noted only for a valid target, but the current position below is still
    // moved when there is none.
    Target t = TargetOf(dc);
    if (t.Valid())
        NoteDrawn(dc, t, t.bounds);
    RealizedFont& font = FontOf(dc);
    const TEXTMETRIC& m = font.Metrics();
    const int width = font.Width(text);
    const UINT align = dc.state.textAlign;
    const bool updateCp = align & TA_UPDATECP;
    // With TA_UPDATECP the given point is ignored and output starts at the current position.
    if (updateCp)
        x = dc.state.position.x, y = dc.state.position.y;
    // Far-away text is drawn nowhere; keeping it in range keeps the arithmetic below from overflowing.
    constexpr int kLimit = 1 << 28;
    x = std::clamp(x, -kLimit, kLimit);
    y = std::clamp(y, -kLimit, kLimit);
    int left = x;
    // TA_CENTER is checked first because its bits include TA_RIGHT's: width 40 at x 100 gives left
    // 80 centred and 60 right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    // With tmAscent 12 and tmHeight 15, y 50 puts the top at 38 for a baseline point and at 35 for
    // a bottom point.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - m.tmAscent;
    else if (align & TA_BOTTOM)
        top = y - m.tmHeight;
    if (updateCp)
        dc.state.position.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? x - width : x + width;
    if (!t.Valid())
        return;
    // Pixel offset of logical (0, 0); the clip and opaque rectangles become pixels by adding this
    // offset alone.
    const POINT origin = ToPixel(dc, t, 0, 0);
    auto toPixels = [&](const RECT& r) {
        return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    };
    // Turned text turns about the reference point; the clip and opaque boxes stay as given.
    const Turn turn = TurnOf(SelectedFont(dc)->logFont);
    const POINT pivot{x + origin.x, y + origin.y};
    if (opaqueBox) {
        Brush bk{BS_SOLID, dc.state.bkColor};
        FillPixels(dc, t, toPixels(*opaqueBox), bk, 0xF0);
    }
    // An opaque background fills the text's cell, width by tmHeight, turned with the text and cut
    // to the clip box when there is one.
    if (dc.state.bkMode == OPAQUE) {
        RECT cell = TurnedRect(turn, pivot, toPixels(RECT{left, top, left + width, top + m.tmHeight}));
        if (clipBox)
            IntersectRects(&cell, cell, toPixels(*clipBox));
        Brush bk{BS_SOLID, dc.state.bkColor};
        FillPixels(dc, t, cell, bk, 0xF0);
    }
    const RECT clip = clipBox ? toPixels(*clipBox) : t.bounds;
    DrawRun(t, font, SelectedFont(dc)->logFont, dc.state.textColor, left + origin.x, top + m.tmAscent + origin.y, text, clip,
        underlineAt, turn, pivot);
}

// One line of DrawText: its text (prefixes removed) and the index of the character to underline.
struct Line {
    std::string text;
    int underline = -1;
    int width = 0;
};

std::string ExpandTabs(std::string_view text, RealizedFont& font, bool expand)
{
    if (!expand)
        return std::string(text);
    // Tab stops fall every eight average character widths, at least 8 pixels apart, so the
    // division below never divides by zero.
    const int stop = 8 * std::max<LONG>(1, font.Metrics().tmAveCharWidth);
    // Tabs are filled with blanks of at least one pixel each, so the fill loop always ends.
    const int space = std::max(1, font.GlyphOf(' ').advance);
    std::string out;
    int width = 0;
    for (char c : text) {
        if (c == '\t') {
            // Example: stop 48, space advance 4 and width 10 reach the next stop with ten blanks,
            // ending at 50, just past the stop.
            const int next = (width / stop + 1) * stop;
            while (width < next) {
                out += ' ';
                width += space;
            }
            continue;
        }
        out += c;
        width += font.GlyphOf(static_cast<unsigned char>(c)).advance;
    }
    return out;
}

// "&x" keeps x and marks it for underlining, "&&" keeps one "&", a last lone "&" is dropped;
// "&File" gives "File" with underline 0, and of several marks the last wins.
Line StripPrefix(std::string_view text, bool noPrefix)
{
    Line line;
    if (noPrefix) {
        line.text = std::string(text);
        return line;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&')
                line.underline = static_cast<int>(line.text.size());
        } else if (text[i] == '&') {
            continue;
        }
        line.text += text[i];
    }
    return line;
}

// Breaks a paragraph into lines no wider than `width` at blanks; a word wider than that stays whole.
void WrapParagraph(const Line& para, RealizedFont& font, int width, std::vector<Line>& out)
{
    const std::string& s = para.text;
    std::size_t start = 0;
    while (true) {
        // Measures characters until one that is not a blank would overflow after a blank has been
        // seen past the line's start; until then even a too-wide word keeps growing the line.
        std::size_t end = start, lastBreak = std::string::npos;
        int w = 0;
        while (end < s.size()) {
            const int advance = font.GlyphOf(static_cast<unsigned char>(s[end])).advance;
            if (s[end] == ' ')
                lastBreak = end;
            if (w + advance > width && s[end] != ' ' && lastBreak != std::string::npos && lastBreak > start)
                break;
            w += advance;
            ++end;
        }
        // On overflow the line is cut at the last blank and the next one starts after it;
        // otherwise the rest of the paragraph is the last line.
        std::size_t cut = end, next = end;
        if (end < s.size()) {
            cut = lastBreak;
            next = lastBreak + 1;
        }
        // Trailing blanks are trimmed. Example: width 30 and advances of 10 turn "ab cd" into "ab"
        // and "cd".
        while (cut > start && s[cut - 1] == ' ')
            --cut;
        Line line;
        line.text = s.substr(start, cut - start);
        // The underline index is moved to the line's own start and dropped when it falls in
        // another line or in trimmed blanks.
        if (para.underline >= static_cast<int>(start) && para.underline < static_cast<int>(cut))
            line.underline = para.underline - static_cast<int>(start);
        out.push_back(std::move(line));
        if (next >= s.size())
            break;
        start = next;
        // Blanks that open the next line are skipped, and a paragraph with only blanks left ends
        // here.
        while (start < s.size() && s[start] == ' ')
            ++start;
        if (start >= s.size())
            break;
    }
}

void EndEllipsis(Line& line, RealizedFont& font, int width)
{
    // A line that fits stays as it is; otherwise characters go from the end until the rest plus
    // "..." fits, and when none fits the line is just "...".
    if (font.Width(line.text) <= width)
        return;
    const int dots = font.Width("...");
    std::string& s = line.text;
    while (!s.empty() && font.Width(s) + dots > width)
        s.pop_back();
    s += "...";
    if (line.underline >= static_cast<int>(s.size()) - 3)
        line.underline = -1;
}

std::vector<Line> LayOut(std::string_view text, RealizedFont& font, const RECT& rect, UINT format)
{
    std::vector<Line> lines;
    const int width = rect.right - rect.left;
    std::vector<std::string_view> paragraphs;
    // Without DT_SINGLELINE the text is split at each "\n" with a trailing "\r" dropped; a text
    // ending in "\n" and an empty text each give a final empty line, which counts in the height.
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view para = text.substr(start, end - start);
            if (!para.empty() && para.back() == '\r')
                para.remove_suffix(1);
            paragraphs.push_back(para);
            start = end + 1;
        }
    }
    for (std::string_view para : paragraphs) {
        // Tabs are expanded before prefixes are stripped, so the underline index refers to the
        // expanded text.
        std::string expanded = ExpandTabs(para, font, format & DT_EXPANDTABS);
        if (format & DT_SINGLELINE)
            std::replace_if(expanded.begin(), expanded.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        Line line = StripPrefix(expanded, format & DT_NOPREFIX);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            WrapParagraph(line, font, width, lines);
        else
            lines.push_back(std::move(line));
    }
    for (Line& line : lines) {
        if (format & DT_END_ELLIPSIS)
            EndEllipsis(line, font, width);
        line.width = font.Width(line.text);
    }
    return lines;
}

RECT InRange(const RECT& r)
{
    static constexpr LONG kLimit = 1 << 28;
    auto at = [](LONG v) { return std::clamp(v, -kLimit, kLimit); };
    return RECT{at(r.left), at(r.top), at(r.right), at(r.bottom)};
}

} // namespace

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    f.lfItalic = italic ? 1 : 0;
    f.lfUnderline = underline ? 1 : 0;
    f.lfStrikeOut = strikeOut ? 1 : 0;
    f.lfCharSet = static_cast<BYTE>(charSet);
    f.lfOutPrecision = static_cast<BYTE>(outPrecision);
    f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    f.lfQuality = static_cast<BYTE>(quality);
    f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&f);
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return nullptr;
    Font f{*font};
    f.logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return AddObject(f);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count)
{
    Dc* d = FindDc(dc);
    // Fails for an unknown context or a null text with a nonzero count; a null text with count 0
    // outputs nothing but still goes through alignment.
    if (!d || (!text && count != 0))
        return FALSE;
    Output(*d, x, y, TextArg(text, count), nullptr, nullptr);
    return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT*)
{
    Dc* d = FindDc(dc);
    if (!d || (!text && count != 0))
        return FALSE;
    const std::string_view s = text ? std::string_view(text, count) : std::string_view();
    // The rectangle takes part only through its flags: ETO_OPAQUE fills it, ETO_CLIPPED clips to
    // it, and without either it is not used.
    const RECT* box = rect && (options & ETO_OPAQUE) ? rect : nullptr;
    const RECT* clip = rect && (options & ETO_CLIPPED) ? rect : nullptr;
    Output(*d, x, y, s, box, clip);
    return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    Dc* d = FindDc(dc);
    if (!d || !rect)
        return 0;
    const std::string_view s = TextArg(text, count);
    // Worked out on a copy kept within range, so that far-away rectangles cannot overflow the layout.
    const RECT box = InRange(*rect);
    RealizedFont& font = FontOf(*d);
    const TEXTMETRIC& m = font.Metrics();
    const int lineHeight = m.tmHeight + ((format & DT_EXTERNALLEADING) ? m.tmExternalLeading : 0);
    std::vector<Line> lines = LayOut(s, font, box, format);
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        // Only right and bottom change, measured from the clamped left and top; nothing is drawn.
        rect->right = box.left + widest;
        rect->bottom = box.top + height;
        return height;
    }
    int y = box.top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies only to single-line text: a box 100 high and a height of 16
        // start drawing at top + 42.
        if (format & DT_VCENTER)
            y = box.top + (box.bottom - box.top - height) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - height;
    }
    const UINT savedAlign = d->state.textAlign;
    // Lines are positioned here, so alignment is reset to left and top, which also turns off
    // TA_UPDATECP and leaves the current position untouched, then restored below.
    d->state.textAlign = TA_LEFT | TA_TOP;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
    for (const Line& line : lines) {
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box.right - box.left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - line.width;
        Output(*d, x, y, line.text, nullptr, clip, line.underline);
        y += lineHeight;
    }
    d->state.textAlign = savedAlign;
    // Centred or bottom single lines return their offset plus their height, 58 for the example
    // above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return y - box.top;
    return height;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size)
{
    Dc* d = FindDc(dc);
    if (!d || !size || count < 0 || (!text && count > 0))
        return FALSE;
    RealizedFont& font = FontOf(*d);
    *size = SIZE{font.Width(TextArg(text, count)), font.Metrics().tmHeight};
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) { return GetTextExtentPoint32(dc, text, count, size); }

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    Dc* d = FindDc(dc);
    if (!d || !metrics)
        return FALSE;
    *metrics = FontOf(*d).Metrics();
    return TRUE;
}

int GetTextFace(HDC dc, int capacity, LPSTR face)
{
    Dc* d = FindDc(dc);
    if (!d)
        return 0;
    const std::string name = FontOf(*d).FaceName();
    if (!face)
        return static_cast<int>(name.size()) + 1;
    if (capacity <= 0)
        return 0;
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths)
{
    Dc* d = FindDc(dc);
    if (!d || !widths || first > last || last > 255)
        return FALSE;
    RealizedFont& font = FontOf(*d);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = font.GlyphOf(static_cast<unsigned char>(c)).advance;
    return TRUE;
}
