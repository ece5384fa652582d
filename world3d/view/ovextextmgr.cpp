// Glyph files, glyph widths, prototypes and the line layout of 3D text.

#include "world3d/view/ovextextmgr.h"

#include "kit/core/ovexstream.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovextextletters.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kVertexWord = "Vertex";
constexpr std::string_view kPolygonWord = "Polygon";
constexpr std::string_view kWidthWord = "x offset";
// Only these characters separate words; any other byte, a newline among them, stays part of the
// word it touches.
constexpr std::string_view kBlanks = " \t\r\v\f";

// The words of `text` that read as numbers of type T, from the first on, up to the first that does not.
template <typename T>
std::vector<T> LeadingNumbers(std::string_view text)
{
    std::vector<T> numbers;
    for (;;) {
        const std::size_t start = text.find_first_not_of(kBlanks);
        if (start == text.npos)
            break;
        text.remove_prefix(start);
        std::string_view word = text.substr(0, text.find_first_of(kBlanks));
        text.remove_prefix(word.size());
        // std::from_chars takes no leading '+', so one is stripped; a lone "+" is kept and then
        // fails to parse, ending the list.
        if (word.size() > 1 && word.front() == '+')
            word.remove_prefix(1);
        T value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // A word that only partly parses, such as "1.5x", ends the list as an unparsable one does,
        // so " 1 2 x 3" gives {1, 2}.
        if (error != std::errc{} || end != word.data() + word.size())
            break;
        if constexpr (std::is_floating_point_v<T>) {
            // An infinite or NaN value ends the list like a bad word, so no such coordinate or
            // width reaches a glyph.
            if (!std::isfinite(value))
                break;
        }
        numbers.push_back(value);
    }
    return numbers;
}

std::string_view After(std::string_view line, std::size_t at, std::string_view word)
{
    // The operands are whatever follows the keyword, wherever it sits in the line: "  Vertex 1 2
    // 3" gives " 1 2 3".
    return line.substr(at + word.size());
}

void ReadVertex(std::string_view operands, OvexGlyph& glyph)
{
    const std::vector<float> xyz = LeadingNumbers<float>(operands);
    // Numbers past the third are ignored; a line with fewer than three adds nothing, so later
    // vertices number one lower than their place in the file.
    if (xyz.size() >= 3)
        glyph.vertices.push_back({xyz[0], xyz[1], xyz[2]});
}

// A polygon whose count or corners do not fit the vertices read so far is dropped: a corner number from the
// file must never reach another glyph's vertices or beyond the clump.
void ReadPolygon(std::string_view operands, OvexGlyph& glyph)
{
    const std::vector<int> numbers = LeadingNumbers<int>(operands);
    if (numbers.size() < 3)
        return;
    // The first number is the corner count and the rest are corners: "3 1 2 3" gives corners {1,
    // 2, 3}, while "4 1 2 3" is dropped for having too few, and numbers past the count are
    // ignored.
    const int count = numbers[0];
    if (count < 1 || static_cast<std::size_t>(count) > numbers.size() - 1)
        return;
    std::vector<int> corners(numbers.begin() + 1, numbers.begin() + 1 + count);
    const int known = static_cast<int>(glyph.vertices.size());
    if (std::ranges::any_of(corners, [&](int n) { return n < 1 || n > known; }))
        return;
    glyph.polygons.push_back(std::move(corners));
}

// "# x offset = 0.6": the number after the "=".
bool ReadWidth(std::string_view operands, OvexGlyph& glyph)
{
    // Without an "=", or with no number after it, false is returned and the width keeps its -1.
    const std::size_t equals = operands.find('=');
    if (equals == operands.npos)
        return false;
    const std::vector<float> width = LeadingNumbers<float>(operands.substr(equals + 1));
    if (width.empty())
        return false;
    glyph.width = width.front();
    return true;
}

float JustificationOffset(float lineWidth, int justification)
{
    switch (justification) {
    case OVEX_TEXT_CENTRE: return lineWidth / 2;
    case OVEX_TEXT_RIGHT: return lineWidth;
    default: return 0;
    }
}

} // namespace

OvexGlyph ReadGlyphFile(const std::string& path, bool widthOnly)
{
    OvexGlyph glyph;
    OvexStreamFile stream;
    // The glyph keeps its defaults: no vertices or polygons and width -1.
    if (!stream.Open(path.c_str(), 0, 0))
        return glyph;
    glyph.opened = true;
    char buffer[OVEX_GLYPH_LINE_SIZE];
    bool haveWidth = false;
    for (;;) {
        if (!stream.Gets(buffer, OVEX_GLYPH_LINE_SIZE - 2)) {
            if (stream.Feof())
                break;
            continue; // a line too long to be one of ours
        }
        const std::string_view line(buffer);
        // The words are tried in this order, so a line holding both "Vertex" and "Polygon" is read
        // only as a vertex.
        if (const std::size_t at = line.find(kVertexWord); at != line.npos) {
            if (!widthOnly)
                ReadVertex(After(line, at, kVertexWord), glyph);
        } else if (const std::size_t at = line.find(kPolygonWord); at != line.npos) {
            if (!widthOnly)
                ReadPolygon(After(line, at, kPolygonWord), glyph);
        } else if (const std::size_t at = line.find(kWidthWord); at != line.npos && !haveWidth) {
            haveWidth = ReadWidth(After(line, at, kWidthWord), glyph);
            // With widthOnly nothing after the width is needed, so reading stops there.
            if (haveWidth && widthOnly)
                break;
        }
    }
    return glyph;
}

// ---------------------------------------------------------------------------------------------------------

OvexTextMgr::OvexTextMgr(OvexSessionMgr* sessionMgr) : OvexSession(sessionMgr) { ResetWidths(); }

// Ovex3DForgetTextMgr is handed this manager before it goes.
OvexTextMgr::~OvexTextMgr() { Ovex3DForgetTextMgr(this); }

void OvexTextMgr::LoadFonts() {}

OvexGlyphTexturing::OvexGlyphTexturing(const OvexMatrix3x3* uvMatrix, bool repeatsS, bool repeatsT)
    : repeatS(repeatsS), repeatT(repeatsT)
{
    // Without a matrix the default-constructed one is kept.
    if (uvMatrix)
        matrix = *uvMatrix;
}

void OvexGlyphTexturing::Base(float dx, float dy, float* u, float* v) const
{
    float placeU, placeV;
    // On a repeating axis the base is floor(place) - 2: a place of 3.4 gives 1, so its coordinate
    // becomes 2.4; a clamped axis subtracts nothing.
    matrix.MapUV(dx, dy, &placeU, &placeV);
    *u = repeatS ? OvexGlyphTextureBase(placeU) : 0;
    *v = repeatT ? OvexGlyphTextureBase(placeV) : 0;
}

void OvexGlyphTexturing::Map(float s, float t, float dx, float dy, float* u, float* v) const
{
    float baseU, baseV;
    Base(dx, dy, &baseU, &baseV);
    // The point is mapped whole, then the base chosen by the glyph's place (dx, dy) is taken off,
    // so every vertex of one glyph shares a base.
    matrix.MapUV(s, t, u, v);
    *u -= baseU;
    *v -= baseV;
}

// The glyph's place is mapped as a point of its own, giving what that place contributes to its
// coordinates.
void OvexGlyphTexturing::Place(float dx, float dy, float* u, float* v) const { Map(dx, dy, dx, dy, u, v); }

int OvexTextMgr::ProtoString(const char* text, const OvexGlyphTexturing& texturing)
{
    // The widths are cleared even for a null text, so GetWidth then gives -1 for every glyph.
    ResetWidths();
    if (!text)
        return 0;
    // One flag per code up to 127 builds each glyph once: "AAB" gives two prototypes.
    std::bitset<OVEX_TEXT_LAST_GLYPH + 1> built;
    int count = 0;
    for (const char c : OvexReadTextLetters(text).glyphs) {
        const int code = OvexTextCode(c);
        if (!OvexIsGlyph(code) || built[code])
            continue;
        built[code] = true;
        // A glyph whose prototype the kit refuses stays marked, is not tried again and is not
        // counted.
        if (!Ovex3DProtoBegin(PrototypeName(code).c_str()))
            continue;
        AddGlyph(code, 0, 0, texturing);
        Ovex3DProtoEnd();
        ++count;
    }
    return count;
}

void OvexTextMgr::ReadWidths(std::string_view text)
{
    ResetWidths();
    std::bitset<OVEX_TEXT_LAST_GLYPH + 1> read;
    for (const char c : text) {
        const int code = OvexTextCode(c);
        if (!OvexIsGlyph(code) || read[code])
            continue;
        read[code] = true;
        widths[code - OVEX_TEXT_FIRST_GLYPH] = ReadGlyphFile(GlyphFile(code), true).width;
    }
}

float OvexTextMgr::AddGlyph(int code, float dx, float dy, const OvexGlyphTexturing& texturing)
{
    if (!OvexIsGlyph(code))
        return 0;
    return AddGlyph(code, ReadGlyphFile(GlyphFile(code), false), dx, dy, texturing);
}

float OvexTextMgr::AddGlyph(int code, const OvexGlyph& glyph, float dx, float dy,
                            const OvexGlyphTexturing& texturing)
{
    if (!OvexIsGlyph(code))
        return 0;
    // The clump numbers the glyph's vertices after those already in it; a vertex the kit refused leaves a
    // 0 that keeps every polygon on it out.
    std::vector<int> numbers;
    // Each number is what Ovex3DVertex returns for that vertex, kept in file order so a polygon's
    // 1-based corner n maps to numbers[n - 1].
    numbers.reserve(glyph.vertices.size());
    for (const OvexGlyph::Vertex& v : glyph.vertices) {
        float u, w;
        texturing.Map(v.x + dx, v.y + dy, dx, dy, &u, &w);
        numbers.push_back(Ovex3DVertex(v.x + dx, v.y + dy, v.z, 0, 0, 0, u, w));
    }
    std::vector<int> corners;
    for (const std::vector<int>& polygon : glyph.polygons) {
        corners.clear();
        for (const int n : polygon) {
            // The corners are checked again because a glyph handed in from outside need not have
            // passed ReadPolygon.
            const bool known = n >= 1 && static_cast<std::size_t>(n) <= numbers.size();
            corners.push_back(known ? numbers[static_cast<std::size_t>(n - 1)] : 0);
        }
        if (!corners.empty() && std::ranges::find(corners, 0) == corners.end())
            Ovex3DAddPolygon(static_cast<int>(corners.size()), corners.data(), 0);
    }
    // The width is recorded even when it is -1, so Advance then gives 0 for this glyph.
    widths[code - OVEX_TEXT_FIRST_GLYPH] = glyph.width;
    return glyph.width;
}

float OvexTextMgr::GetWidth(int code) const
{
    // Codes outside 33..127, the blank among them, give -1.
    return OvexIsGlyph(code) ? widths[code - OVEX_TEXT_FIRST_GLYPH] : -1.0f;
}

// A glyph without a width advances nothing: counting its -1 would pull the next character back over it.
float OvexTextMgr::Advance(int code) const
{
    // The blank is tested first because 32 lies outside the glyph range and would otherwise
    // advance nothing.
    if (code == OVEX_TEXT_BLANK)
        return OVEX_TEXT_BLANK_ADVANCE;
    if (!OvexIsGlyph(code))
        return 0;
    return std::max(0.0f, widths[code - OVEX_TEXT_FIRST_GLYPH]);
}

float OvexTextMgr::LineWidth(std::string_view line) const
{
    float width = 0;
    // Only the first line is measured: for "AB\nC" the widths of A and B are summed.
    for (const char c : line) {
        const int code = OvexTextCode(c);
        if (code == OVEX_TEXT_NEWLINE)
            break;
        width += Advance(code);
    }
    return width;
}

std::vector<OvexGlyphPlacement> OvexTextMgr::Layout(std::string_view text, float spacing, int justification) const
{
    std::vector<OvexGlyphPlacement> placements;
    float pen = 0;
    float lineY = 0;
    // The first line's offset; each newline replaces it with the next line's.
    float offset = JustificationOffset(LineWidth(text), justification);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = OvexTextCode(text[i]);
        if (code == OVEX_TEXT_NEWLINE) {
            lineY -= spacing;
            pen = 0;
            // The text after the newline is measured up to the following newline, so each line is
            // justified by its own width.
            offset = JustificationOffset(LineWidth(text.substr(i + 1)), justification);
            continue;
        }
        // Blanks and other non-glyph bytes move the pen without a placement: with A 0.5 wide, "A
        // B" puts A at 0 and B at 0.75.
        if (OvexIsGlyph(code))
            placements.push_back({code, pen - offset, lineY});
        pen += Advance(code);
    }
    return placements;
}

std::string OvexTextMgr::GlyphFile(int code)
{
    char name[8];
    // The code is clamped to three digits so the name always fits the buffer: 65 gives "065.rwx".
    std::snprintf(name, sizeof name, "%03d.rwx", std::clamp(code, 0, 999));
    return Ovex3DDataDirectory(pGetSessionMgr()) + name;
}

std::string OvexTextMgr::PrototypeName(int code)
{
    char name[12];
    std::snprintf(name, sizeof name, "%03dText", std::clamp(code, 0, 999));
    return name;
}

// -1 marks a glyph whose width has not been read.
void OvexTextMgr::ResetWidths() { widths.fill(-1.0f); }
