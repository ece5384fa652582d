#pragma once
// 3D text glyphs: one model script per character in the data directory ("065.rwx" for A), scanned line by
// line for its vertices, polygons and advance width. The text manager keeps the advance widths and builds
// a named prototype per glyph; Ovex3DShape::SetShapeText lays the characters out with it.

#include "kit/core/ovexsession.h"
#include "world3d/view/ovexmatrix3x3.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Character codes: glyphs exist for 33..127 (printable ASCII and DEL); the width table has room for 100. A text's
// bytes reach the glyphs through OvexReadTextLetters (ovextextletters.h), which draws every other letter
// as its plain form; a code past 127 names no glyph.
inline constexpr int OVEX_TEXT_FIRST_GLYPH = 33;
inline constexpr int OVEX_TEXT_LAST_GLYPH = 127;
inline constexpr int OVEX_TEXT_WIDTHS = 100;
inline constexpr int OVEX_TEXT_BLANK = 32;
inline constexpr int OVEX_TEXT_NEWLINE = 10;
inline constexpr float OVEX_TEXT_BLANK_ADVANCE = 0.25f;
// Longest glyph-file line, terminator included; longer lines are skipped.
inline constexpr int OVEX_GLYPH_LINE_SIZE = 512;

// Justification of a text record.
inline constexpr int OVEX_TEXT_LEFT = 0;
inline constexpr int OVEX_TEXT_CENTRE = 1;
inline constexpr int OVEX_TEXT_RIGHT = 2;

// What a glyph file holds, as the text code reads it.
struct OvexGlyph {
    struct Vertex {
        float x = 0;
        float y = 0;
        float z = 0;
    };
    bool opened = false;
    std::vector<Vertex> vertices;
    // Each polygon's 1-based corner numbers, every one naming a vertex listed before the polygon.
    std::vector<std::vector<int>> polygons;
    float width = -1; // the "x offset" line's value; -1 without one
};

// Reads the glyph file at `path` (the kit's form or a Linux path). With `widthOnly` only the width is
// taken. A file that cannot be opened gives an empty glyph with `opened` false.
OvexGlyph ReadGlyphFile(const std::string& path, bool widthOnly);

// Where one glyph of a laid-out text goes: its character code and the glyph origin.
struct OvexGlyphPlacement {
    int code = 0;
    float x = 0;
    float y = 0;
};

// How glyph vertices take texture coordinates. A texture lies on text as on a plane: s to the right and t up
// from the text's origin, one unit a line's height, (s, t) then passing through the shape's texture matrix
// (none: as they are). Along an axis where the texture repeats, the whole units of a glyph's place, which the
// repetition does not show, are left out of its coordinates to keep them small and positive; along a clamped
// axis they stay.
class OvexGlyphTexturing {
public:
    OvexGlyphTexturing() = default;
    // `matrix` is copied; null is the identity.
    OvexGlyphTexturing(const OvexMatrix3x3* matrix, bool repeatS, bool repeatT);

    // The coordinates of text-plane point (s, t) of a glyph placed at (dx, dy).
    void Map(float s, float t, float dx, float dy, float* u, float* v) const;
    // What a glyph's place (dx, dy) adds to its coordinates: a glyph built at the origin and placed at (dx, dy)
    // has its coordinates moved by Place(dx, dy) less Place(0, 0).
    void Place(float dx, float dy, float* u, float* v) const;

private:
    // The whole units left out of the coordinates of a glyph placed at (dx, dy).
    void Base(float dx, float dy, float* u, float* v) const;

    OvexMatrix3x3 matrix;
    bool repeatS = true;
    bool repeatT = true;
};

class OvexTextMgr : public OvexSession {
public:
    explicit OvexTextMgr(OvexSessionMgr* sessionMgr);
    ~OvexTextMgr() override;

    // Fonts are the glyph files; there is nothing to load ahead.
    virtual void LoadFonts();
    // Forgets every width, then, inside a model the caller has begun, builds the prototype of each glyph of
    // `text` (its letters as OvexReadTextLetters draws them) once, taking its width on the way, each at the origin with `texturing`'s coordinates. Returns the
    // number of prototypes built.
    virtual int ProtoString(const char* text, const OvexGlyphTexturing& texturing = {});

    // Forgets every width, then reads the width of each glyph of `text` from its file's "x offset" line.
    void ReadWidths(std::string_view text);
    // Adds the vertices and polygons of glyph `code` to the open clump, moved by (dx, dy), with `texturing`'s
    // coordinates, and records its width; returns the width.
    float AddGlyph(int code, float dx, float dy, const OvexGlyphTexturing& texturing = {});
    // The same with a glyph already read.
    float AddGlyph(int code, const OvexGlyph& glyph, float dx, float dy, const OvexGlyphTexturing& texturing = {});
    // The advance of character `code`: a glyph's width (0 when its file or width is missing), 0.25 for a blank,
    // 0 for anything else.
    float Advance(int code) const;
    // The width recorded for glyph `code`, -1 when none.
    float GetWidth(int code) const;
    // Where each glyph of `text` (as OvexReadTextLetters gives it) goes, lines `spacing` apart, each line
    // justified by `justification`.
    std::vector<OvexGlyphPlacement> Layout(std::string_view text, float spacing, int justification) const;

    // The glyph file of `code` in the data directory.
    std::string GlyphFile(int code);
    // The prototype name of glyph `code` ("065Text").
    static std::string PrototypeName(int code);

private:
    void ResetWidths();
    float LineWidth(std::string_view line) const;

    std::array<float, OVEX_TEXT_WIDTHS> widths{};
};

// Glyph vertices carry texture coordinates measured from the text's origin less a whole number of units,
// this base, chosen by the glyph's place (`offset` along one axis) to keep them small and positive.
inline float OvexGlyphTextureBase(float offset) { return std::floor(offset) - 2; }

// A text byte's character code: the byte's value (0-255); only 33-127 name glyphs.
constexpr int OvexTextCode(char c) { return static_cast<unsigned char>(c); }
constexpr bool OvexIsGlyph(int code) { return code >= OVEX_TEXT_FIRST_GLYPH && code <= OVEX_TEXT_LAST_GLYPH; }
