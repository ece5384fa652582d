/*
 * Reads and writes UTF-8 a sequence at a time and builds the escaped form in which text is shown
 * to a person. Utf8Length checks the one sequence at the front of a view; IsUtf8Text and
 * ReadableText walk a text with it, advancing by each length it returns. ReadableText passes each
 * whole sequence to Utf8Decode and tests the character with Printable before copying or escaping
 * it. Utf8Decode expects an already checked sequence, and AppendUtf8 does the reverse.
 */
#include "platform/win32/utf8.h"

#include <algorithm>

namespace win32 {

std::size_t Utf8Length(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and characters past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0 and C1 fall to the last branch because they could only begin overlong two-byte
    // forms, and leads from F5 up begin nothing in range.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the next byte must be A0..BF (lower is overlong), after ED 80..9F (higher would
        // encode a surrogate); after F0 it must be 90..BF, after F4 80..8F, capping at U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        // Only the second byte has a narrowed range; every later byte must be a plain continuation
        // byte from 80 to BF.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

char32_t Utf8Decode(std::string_view sequence)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    if (sequence.empty() || sequence.size() > 4)
        return 0;
    // The table, indexed by sequence length, keeps the lead's payload bits: C3 A9 gives 0x03, then
    // (0x03 << 6) | 0x29 = U+00E9.
    char32_t c = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (std::size_t k = 1; k < sequence.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3Fu);
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Example: U+20AC is at least 0x800 and below 0x10000, so it becomes E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsUtf8Text(std::string_view text)
{
    bool multiByte = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text.substr(at));
        if (length == 0)
            return false;
        multiByte = multiByte || length > 1;
        at += length;
    }
    // Empty or pure ASCII text returns false, since it never sets multiByte.
    return multiByte;
}

namespace {

// Whether a character is written as it is in a line to a person: not a control (C0, DEL, C1), nor one that
// reorders a line or breaks it in a terminal or a log viewer (the bidirectional marks, embeddings, overrides and
// isolates, and the line and paragraph separators).
bool Printable(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    if (c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return false;
    return true;
}

} // namespace

std::string ReadableText(std::string_view text)
{
    std::string readable;
    readable.reserve(text.size());
    const auto escape = [&readable](unsigned char byte) {
        static constexpr char kHexDigits[] = "0123456789ABCDEF";
        readable += "\\x";
        readable += kHexDigits[byte >> 4];
        readable += kHexDigits[byte & 15];
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8Length(text.substr(at));
        // A byte that begins no valid sequence is escaped alone and the walk resumes at the next
        // byte; a valid but unprintable character has all its bytes escaped, so U+202E becomes
        // \xE2\x80\xAE.
        if (length == 0 || !Printable(Utf8Decode(text.substr(at, length)))) {
            const std::size_t bytes = std::max<std::size_t>(length, 1);
            for (std::size_t k = 0; k < bytes; ++k)
                escape(static_cast<unsigned char>(text[at + k]));
            at += bytes;
            continue;
        }
        readable.append(text.substr(at, length));
        at += length;
    }
    return readable;
}

} // namespace win32
