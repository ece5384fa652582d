// Reading a 3D text's bytes as characters, and each character as the ASCII glyphs draw it.

#include "world3d/view/ovextextletters.h"

#include "platform/win32/codepage.h"
#include "platform/win32/utf8.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// How a character is drawn.
enum class Drawn {
    Same,        // its own glyph (ASCII)
    Plain,       // a typographic mark drawn in its plain ASCII form
    Unaccented,  // a letter drawn without its accent
    Silent,      // an invisible character (soft hyphen, zero-width space, byte-order mark): nothing to draw
    Left,        // no glyph and no plain form: left out
};

struct Form {
    Drawn drawn;
    std::string_view ascii;
};

// U+00C0 to U+017F: each letter without its accent; empty for the two signs among them (x and /, below) and
// for letters that are no accented form of an ASCII letter (kra, eng).
constexpr std::string_view kLetters[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",        // C0
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "Th", "ss",        // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",        // E0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",         // F0
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",         // 100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",         // 110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",         // 120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "", "L", "l", "L", "l", "L", "l", "L",        // 130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "", "", "O", "o", "O", "o",          // 140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",       // 150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",         // 160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",         // 170
};
constexpr char32_t kFirstLetter = 0xC0;
constexpr char32_t kLastLetter = 0x17F;
static_assert(std::size(kLetters) == kLastLetter - kFirstLetter + 1);

// U+00A0 to U+00BF, Latin-1's signs: a plain form, or empty when there is none.
constexpr std::string_view kSigns[] = {
    " ", "", "", "", "", "", "|", "", "", "(C)", "a", "<<", "", "", "(R)", "",       // A0
    "", "+/-", "2", "3", "'", "", "", "", "", "1", "o", ">>", "1/4", "1/2", "3/4", "", // B0
};
constexpr char32_t kFirstSign = 0xA0;

std::optional<std::string_view> MarkForm(char32_t c)
{
    switch (c) {
    case 0xD7: return "x";
    case 0xF7: return "/";
    case 0x2C6: return "^";
    case 0x2DC: return "~";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
    case 0x2018: case 0x2019: case 0x201B: case 0x2032: return "'";
    case 0x201A: return ",";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return "\"";
    case 0x2026: return "...";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2044: return "/";
    case 0x20AC: return "EUR";
    case 0x2122: return "TM";
    default: break;
    }
    if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
        return " ";
    return std::nullopt;
}

Form FormOf(char32_t c)
{
    if (c < 0x80)
        return {Drawn::Same, {}};
    if (c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF)
        return {Drawn::Silent, {}};
    // A combining accent (text written decomposed, as some systems store it): the letter before it is drawn
    // plain, without it.
    if (c >= 0x300 && c <= 0x36F)
        return {Drawn::Unaccented, {}};
    if (const std::optional<std::string_view> mark = MarkForm(c))
        return {Drawn::Plain, *mark};
    if (c >= kFirstSign && c < kFirstLetter) {
        const std::string_view sign = kSigns[c - kFirstSign];
        return sign.empty() ? Form{Drawn::Left, {}} : Form{Drawn::Plain, sign};
    }
    if (c >= kFirstLetter && c <= kLastLetter) {
        const std::string_view letter = kLetters[c - kFirstLetter];
        return letter.empty() ? Form{Drawn::Left, {}} : Form{Drawn::Unaccented, letter};
    }
    if (c == 0x192) // the florin's f
        return {Drawn::Unaccented, "f"};
    return {Drawn::Left, {}};
}

// A character as a message shows it: control characters, and those that would turn or break a terminal's
// line (C1 controls, direction marks and overrides, line and paragraph separators), escaped.
void AppendShown(std::string& out, char32_t c)
{
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200E || c == 0x200F ||
        (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (!control) {
        if (c == '\\' || c == '"')
            out += '\\';
        win32::AppendUtf8(out, c);
        return;
    }
    char escaped[12];
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (c < 0x100)
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
    else
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
    out += escaped;
}

// One character of the text, drawn as its form says.
void Take(OvexTextLetters& letters, char32_t c)
{
    AppendShown(letters.shown, c);
    const Form form = FormOf(c);
    switch (form.drawn) {
    case Drawn::Same: letters.glyphs += static_cast<char>(c); return;
    case Drawn::Plain: letters.glyphs += form.ascii; return;
    case Drawn::Unaccented:
        letters.glyphs += form.ascii;
        ++letters.unaccented;
        return;
    case Drawn::Silent: return;
    case Drawn::Left: ++letters.notDrawn; return;
    }
}

void TakeLine(OvexTextLetters& letters, std::string_view line)
{
    if (win32::IsUtf8Text(line)) {
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t length = win32::Utf8Length(line.substr(at));
            Take(letters, win32::Utf8Decode(line.substr(at, length)));
            at += length;
        }
        return;
    }
    for (const char byte : line)
        Take(letters, win32::Cp1252ToUnicode(static_cast<unsigned char>(byte)));
}

} // namespace

OvexTextLetters OvexReadTextLetters(std::string_view text)
{
    OvexTextLetters letters;
    letters.glyphs.reserve(text.size());
    while (!text.empty()) {
        const std::size_t lineEnd = text.find_first_of("\r\n");
        TakeLine(letters, text.substr(0, lineEnd));
        if (lineEnd == text.npos)
            break;
        // CR, LF and CR LF each end one line.
        const std::size_t endLength = text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1;
        letters.glyphs += '\n';
        letters.shown += "\\n";
        text.remove_prefix(lineEnd + endLength);
    }
    return letters;
}
