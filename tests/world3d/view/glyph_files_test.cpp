// The shipped 3D text glyph files (data/files/033.rwx .. 127.rwx, written by tools/make_glyphs.py), read as
// plain text the way the text manager scans them: "Vertex" lines give x y z, "Polygon" lines a count and 1-based
// corner numbers, the "x offset" comment the advance width. The files must also be model scripts the reader takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Codes run from 33 to 127 inclusive, 95 files in all, and Glyphs stores them in that order, so a
// glyph's position in the vector is its code minus 33.
constexpr int kFirst = 33;
constexpr int kLast = 127;

// The result of scanning one file: the raw lines, plus whatever the vertex, polygon and offset
// lines parsed to.
struct Glyph {
    int code = 0;
    bool opened = false;
    std::vector<std::string> lines;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::vector<long>> polygons; // corner numbers as written, 1-based
    std::vector<double> widths;              // one per "x offset" line
    std::vector<std::string> faults;         // lines the scan could not read exactly
};

std::string FileName(int code)
{
    std::string digits = std::to_string(code);
    // Pads the decimal code with zeros to three digits, so 33 becomes "033.rwx" and 127 becomes
    // "127.rwx"; a code of three or more digits is not padded.
    return std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits + ".rwx";
}

// The words after the keyword, split at single blanks: every blank must be followed by one number.
std::vector<std::string_view> Operands(std::string_view line)
{
    std::vector<std::string_view> out;
    // Each blank starts a word that runs to the next blank or to the end of the line, and the
    // keyword before the first blank is skipped. "Vertex 1 0.5 0" gives {"1", "0.5", "0"}, while a
    // doubled or trailing blank gives an empty word that ToReal and ToInt reject.
    size_t blank = line.find(' ');
    while (blank != std::string_view::npos) {
        size_t next = line.find(' ', blank + 1);
        out.push_back(line.substr(blank + 1, next == std::string_view::npos ? next : next - blank - 1));
        blank = next;
    }
    return out;
}

bool ToReal(std::string_view word, double& value)
{
    std::string text(word);
    char* end = nullptr;
    // errno is cleared first so that only a range error from this strtod counts, and the whole
    // word must be used up, so "1.5x" or an empty word fails.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0;
}

bool ToInt(std::string_view word, long& value)
{
    std::string text(word);
    char* end = nullptr;
    errno = 0;
    // Same rule as ToReal, in base 10: the word must be non-empty, fully read and within the range
    // of long.
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0;
}

Glyph Scan(int code)
{
    Glyph g;
    g.code = code;
    // Binary mode keeps any '\r' in the lines, so AreModelScriptsOfOneClump can find it; a missing
    // file gives opened false and no lines.
    std::ifstream in(TAZEL_SOURCE_DIR "/data/files/" + FileName(code), std::ios::binary);
    g.opened = in.is_open();
    for (std::string line; std::getline(in, line);) {
        g.lines.push_back(line);
        std::string_view l = line;
        // Matches "Vertex" anywhere in the line, the way the text manager's substring scan does,
        // and is checked before "Polygon"; a line that matches a keyword is never treated as an
        // offset line.
        if (l.find("Vertex") != l.npos) {
            auto ops = Operands(l);
            std::array<double, 3> v{};
            // Exactly three operands are needed, and the loop stops at the first one that fails to
            // parse.
            bool ok = ops.size() == 3;
            for (size_t i = 0; ok && i < 3; ++i)
                ok = ToReal(ops[i], v[i]);
            if (ok)
                g.vertices.push_back(v);
            else
                g.faults.push_back(line);
        } else if (l.find("Polygon") != l.npos) {
            std::vector<long> numbers;
            bool ok = true;
            for (auto op : Operands(l)) {
                long n = 0;
                // After the first bad word, later words are no longer parsed but are still pushed
                // as 0; the line is recorded as a fault in any case.
                ok = ok && ToInt(op, n);
                numbers.push_back(n);
            }
            // The first number is the count of the corners that follow, and at least three corners
            // are needed. For example, "Polygon 3 1 2 3" gives {3, 1, 2, 3}, which has size 4 and
            // whose first number 3 equals size minus 1.
            ok = ok && numbers.size() >= 4 && numbers[0] == static_cast<long>(numbers.size() - 1);
            if (ok)
                g.polygons.emplace_back(numbers.begin() + 1, numbers.end());
            else
                g.faults.push_back(line);
        } else if (size_t at = l.find("x offset"); at != l.npos) {
            double w = 0;
            std::string_view rest = l.substr(at);
            // The text from "x offset" onward must be exactly "x offset = " (11 characters)
            // followed by a real number that runs to the end of the line.
            if (rest.starts_with("x offset = ") && ToReal(rest.substr(11), w))
                g.widths.push_back(w);
            else
                g.faults.push_back(line);
        }
    }
    return g;
}

const std::vector<Glyph>& Glyphs()
{
    // The static is initialised once, on first use, so all tests share one scan of the 95 files.
    static const std::vector<Glyph> all = [] {
        std::vector<Glyph> v;
        for (int c = kFirst; c <= kLast; ++c)
            v.push_back(Scan(c));
        return v;
    }();
    return all;
}

const Glyph& GlyphOf(char c)
{
    // at() throws std::out_of_range for a character outside 33 to 127, instead of reading past the
    // end of the vector.
    return Glyphs().at(static_cast<unsigned char>(c) - kFirst);
}

struct Extent {
    // The extent starts inverted so that the first vertex sets all four bounds; a glyph with no
    // vertices keeps 1e9 and -1e9.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
};

Extent InkOf(const Glyph& g)
{
    Extent e;
    for (auto& v : g.vertices) {
        e.x0 = std::min(e.x0, v[0]);
        e.x1 = std::max(e.x1, v[0]);
        e.y0 = std::min(e.y0, v[1]);
        e.y1 = std::max(e.y1, v[1]);
    }
    return e;
}

} // namespace

TEST(GlyphFiles, EveryPrintableCharacterHasOneThatScansCleanly)
{
    for (const Glyph& g : Glyphs()) {
        SCOPED_TRACE(FileName(g.code));
        ASSERT_TRUE(g.opened);
        // gtest evaluates the streamed message only when the expectation fails, so front() is
        // never called on an empty faults vector.
        EXPECT_TRUE(g.faults.empty()) << g.faults.front();
        ASSERT_EQ(g.widths.size(), 1u);
        EXPECT_GT(g.widths[0], 0.0);
        EXPECT_GE(g.vertices.size(), 4u);
        EXPECT_FALSE(g.polygons.empty());
    }
}

TEST(GlyphFiles, PolygonsNameOnlyTheirGlyphsVerticesAndFaceForward)
{
    for (const Glyph& g : Glyphs()) {
        SCOPED_TRACE(FileName(g.code));
        for (auto& v : g.vertices)
            EXPECT_EQ(v[2], 0.0);
        for (auto& p : g.polygons) {
            ASSERT_GE(p.size(), 3u);
            ASSERT_LE(p.size(), 256u);
            bool inRange = std::all_of(p.begin(), p.end(),
                                       [&](long n) { return n >= 1 && n <= static_cast<long>(g.vertices.size()); });
            ASSERT_TRUE(inRange);
            // Twice the signed area in the xy plane: positive when counter-clockwise seen from +z.
            double area = 0;
            // The shoelace sum: for the unit square (0,0), (1,0), (1,1), (0,1) taken in that
            // order, the terms are 0, 1, 1 and 0, which adds up to 2.
            for (size_t i = 0; i < p.size(); ++i) {
                auto& a = g.vertices[p[i] - 1];
                // The modulo joins the last corner back to the first, which closes the polygon.
                auto& b = g.vertices[p[(i + 1) % p.size()] - 1];
                area += a[0] * b[1] - b[0] * a[1];
            }
            EXPECT_GT(area, 0.0);
        }
    }
}

TEST(GlyphFiles, InkStartsAtTheOriginAndStaysWithinTheAdvance)
{
    for (const Glyph& g : Glyphs()) {
        SCOPED_TRACE(FileName(g.code));
        ASSERT_EQ(g.widths.size(), 1u);
        Extent ink = InkOf(g);
        EXPECT_NEAR(ink.x0, 0.0, 1e-9);
        // The rightmost ink must stay strictly left of the advance, and the advance itself is at
        // most 0.5.
        EXPECT_LT(ink.x1, g.widths[0]);
        EXPECT_LE(g.widths[0], 0.5);
    }
    // Narrow glyphs advance less than wide ones; a blank (0.25 in the text code) sits between.
    EXPECT_LT(GlyphOf('i').widths.at(0), GlyphOf('m').widths.at(0));
    EXPECT_LT(GlyphOf('.').widths.at(0), 0.4);
    EXPECT_GT(GlyphOf('W').widths.at(0), 0.25);
}

TEST(GlyphFiles, SitOnTheBaselineWithinOneEm)
{
    Extent all;
    for (const Glyph& g : Glyphs()) {
        SCOPED_TRACE(FileName(g.code));
        Extent ink = InkOf(g);
        EXPECT_GE(ink.y0, -0.25);
        EXPECT_LE(ink.y1, 1.0);
        all.y0 = std::min(all.y0, ink.y0);
        all.y1 = std::max(all.y1, ink.y1);
    }
    // Taken over all glyphs, the lowest and highest ink may span at most one unit, with 1e-4 of
    // slack.
    EXPECT_LE(all.y1 - all.y0, 1.0 + 1e-4);

    // A string_view built from a literal leaves out the terminating NUL, so only the listed
    // characters are checked.
    for (char c : std::string_view("AHMZ0159abmx")) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(InkOf(GlyphOf(c)).y0, 0.0, 1e-9);
    }
    for (char c : std::string_view("gjpqy")) {
        SCOPED_TRACE(c);
        EXPECT_LT(InkOf(GlyphOf(c)).y0, -0.05);
    }
    // Capitals fill most of the em; lower case is shorter.
    EXPECT_GT(InkOf(GlyphOf('H')).y1, 0.6);
    EXPECT_LT(InkOf(GlyphOf('x')).y1, InkOf(GlyphOf('H')).y1);
}

TEST(GlyphFiles, AreModelScriptsOfOneClump)
{
    static const std::string_view kStatements[] = {"Vertex ", "Polygon "};
    for (const Glyph& g : Glyphs()) {
        SCOPED_TRACE(FileName(g.code));
        std::vector<std::string> body;
        for (const std::string& line : g.lines) {
            EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos) << line;
            // An empty line or a trailing blank is rejected here; a trailing blank would also make
            // Operands produce an empty last word.
            EXPECT_FALSE(line.empty() || line.back() == ' ') << line;
            if (line.starts_with("#")) {
                // A comment must not look like a statement to the text manager's substring scan.
                EXPECT_EQ(line.find("Vertex"), std::string::npos) << line;
                EXPECT_EQ(line.find("Polygon"), std::string::npos) << line;
                continue;
            }
            body.push_back(line);
        }
        ASSERT_GE(body.size(), 4u);
        EXPECT_EQ(body[0], "ModelBegin");
        EXPECT_EQ(body[1], "ClumpBegin");
        EXPECT_EQ(body[body.size() - 2], "ClumpEnd");
        EXPECT_EQ(body.back(), "ModelEnd");
        // Only the lines between ClumpBegin and ClumpEnd are checked, and each must begin with one
        // of the two known statements.
        for (size_t i = 2; i + 2 < body.size(); ++i) {
            bool known = std::any_of(std::begin(kStatements), std::end(kStatements),
                                     [&](std::string_view s) { return body[i].starts_with(s); });
            EXPECT_TRUE(known) << body[i];
        }
    }
}
