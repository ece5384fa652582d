/*
 * Splits model-script text into tokens and converts them to typed operands. mdlReadToken skips
 * blanks, reads one bare or quoted word, and reports the end of a line or of the file without
 * consuming it. mdlReadArgs drives it once per format letter and hands each token to mdlParseInt,
 * mdlParseReal or a plain string copy, stopping at the first token that is missing or does not
 * convert.
 */
#include "world3d/modelling/mdltokens.h"

#include "world3d/modelling/mdlerrors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Blanks between tokens; a newline is not one, since commands end with their line.
bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\f';
}

bool IsSpace(int c)
{
    return IsBlank(c) || c == '\n';
}

// Appends only while the token is shorter than size - 1, so extra characters are still consumed
// from the input but dropped; with size 4, "abcdef" is kept as "abc".
void Keep(std::string& token, std::size_t size, int c)
{
    if (token.size() + 1 < size)
        token += static_cast<char>(c);
}

void ReadQuoted(ShapeText& in, std::string& token, std::size_t size)
{
    // The closing quote is consumed and not kept; a backslash keeps the next character as it is,
    // so \" puts a quote into the word.
    for (int c = in.Getc(); c != ShapeText::END; c = in.Getc()) {
        if (c == '"')
            return;
        // An unclosed quote ends at the line's end, and the newline or carriage return is pushed
        // back so the caller still sees where the line ends.
        if (c == '\n' || c == '\r') {
            in.Ungetc();
            return;
        }
        if (c == '\\') {
            c = in.Getc();
            if (c == ShapeText::END)
                return;
        }
        Keep(token, size, c);
    }
}

} // namespace

int mdlReadToken(ShapeText& in, std::string& token, std::size_t size)
{
    // The token is cleared first, so an MDL_TOKEN_EMPTY or MDL_TOKEN_END answer always leaves it
    // empty.
    token.clear();
    int c = in.Getc();
    while (IsBlank(c))
        c = in.Getc();
    if (c == ShapeText::END)
        return MDL_TOKEN_END;
    if (c == '\n') {
        in.Ungetc();
        return MDL_TOKEN_EMPTY;
    }
    if (c == '"') {
        ReadQuoted(in, token, size);
        return MDL_TOKEN_READ;
    }
    for (; c != ShapeText::END; c = in.Getc()) {
        // A bare word ends at a blank or a newline, which is pushed back so the next call or the
        // line reader sees it.
        if (IsSpace(c)) {
            in.Ungetc();
            break;
        }
        Keep(token, size, c);
    }
    return MDL_TOKEN_READ;
}

bool mdlParseInt(std::string_view token, int& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars accepts no leading '+', so a lone '+' before a digit is stepped over: "+12" reads
    // 12, while "+" and "+-3" are left as they are and fail.
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    int parsed = 0;
    auto [end, ec] = std::from_chars(first, last, parsed);
    // Only a leading number is needed, so "12abc" reads 12; out-of-range values come back with an
    // error code and leave value untouched.
    if (ec != std::errc() || end == first)
        return false;
    value = parsed;
    return true;
}

bool mdlParseReal(std::string_view token, float& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    double parsed = 0;
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc() || end == first || !std::isfinite(parsed))
        return false;
    // A double can hold more than a float: 1e39 converts as a double but is refused here rather
    // than becoming a float infinity.
    if (std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(parsed);
    return true;
}

int mdlReadArgs(ShapeText& in, std::string_view letters, std::initializer_list<MdlOperand> targets)
{
    if (letters.size() != targets.size()) {
        mdlSetError(MDL_ERR_FORMAT_LETTER);
        return 0;
    }
    int count = 0;
    const MdlOperand* target = targets.begin();
    std::string token;
    for (char letter : letters) {
        // Setting bit 0x20 lower-cases the letter, so 'D', 'F' and 'S' act as 'd', 'f' and 's'.
        const char kind = static_cast<char>(letter | 0x20);
        const bool matches = (kind == 'd' && std::holds_alternative<int*>(target->target))
            || (kind == 'f' && std::holds_alternative<float*>(target->target))
            || (kind == 's' && std::holds_alternative<std::string*>(target->target));
        if (!matches) {
            mdlSetError(MDL_ERR_FORMAT_LETTER);
            return count;
        }
        // A missing token, an empty quoted word or a comment ends the operands with no error set;
        // the caller judges the shortfall by the count returned.
        if (mdlReadToken(in, token, MDL_OPERAND_TOKEN_SIZE) != MDL_TOKEN_READ || token.empty() || token[0] == '#')
            return count;
        bool converted = true;
        if (kind == 'd')
            converted = mdlParseInt(token, *std::get<int*>(target->target));
        else if (kind == 'f')
            converted = mdlParseReal(token, *std::get<float*>(target->target));
        else
            *std::get<std::string*>(target->target) = token.substr(0, MDL_STRING_OPERAND_SIZE - 1);
        // A token that fails to convert has already been consumed, and the count excludes it and
        // every operand after it.
        if (!converted)
            return count;
        ++count;
        ++target;
    }
    return count;
}

bool mdlReadInt(ShapeText& in, int& value)
{
    return mdlReadArgs(in, "d", {value}) == 1;
}

bool mdlReadReal(ShapeText& in, float& value)
{
    return mdlReadArgs(in, "f", {value}) == 1;
}

std::string mdlLowerAscii(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
