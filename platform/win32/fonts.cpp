// FreeType faces found through fontconfig, realized per logical font and cached.
#include "platform/win32/fonts.h"

#include "platform/win32/codepage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace win32::gdi {

namespace {

// The glyph of a code page 1252 byte; the page's unassigned bytes draw the replacement character.
char32_t CodePoint(unsigned char c)
{
    const char32_t ch = win32::Cp1252ToUnicode(c);
    return ch >= 0x80 && ch < 0xA0 ? 0xFFFD : ch;
}

enum class Family { Sans, Serif, Mono };

// What fontconfig is asked for; the defaulted ordering lets it key the lookup cache.
struct FaceKey {
    Family family = Family::Sans;
    bool bold = false;
    bool italic = false;
    auto operator<=>(const FaceKey&) const = default;
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words in the face name decide first, tested in the order mono, sans, serif, so "Courier Sans" is
// Mono. Only a name matching none of them falls back on the pitch and family bits, and then on
// Sans.
Family FamilyOf(const LOGFONT& f)
{
    const std::string face = Lower(std::string_view(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)));
    auto has = [&](const char* word) { return face.find(word) != std::string::npos; };
    if (has("courier") || has("mono") || has("fixed") || has("terminal") || has("console"))
        return Family::Mono;
    if (has("sans") || has("arial") || has("helv") || has("system") || has("shell") || has("verdana") || has("tahoma"))
        return Family::Sans;
    if (has("times") || has("roman") || has("serif") || has("georgia"))
        return Family::Serif;
    // The low two bits are the pitch, the high four the family.
    if ((f.lfPitchAndFamily & 3) == FIXED_PITCH || (f.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return Family::Mono;
    if ((f.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        return Family::Serif;
    return Family::Sans;
}

// The font file for a face, through fontconfig; empty when there is none.
std::string FindFontFile(const FaceKey& key)
{
    // Empty results are cached too, so a face fontconfig cannot find is not searched for again.
    static std::map<FaceKey, std::string> cache;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    std::string path;
    // Indexed by Family's order: Sans, Serif, Mono.
    static const char* const families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(families[static_cast<int>(key.family)]));
        FcPatternAddInteger(pattern, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // The substitutions fill in the defaults FcFontMatch needs before it can match.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    cache.emplace(key, path);
    return path;
}

FT_Library Library()
{
    // Initialised once, on first use. On failure it stays null, and every font realized afterwards
    // has no face and takes its metrics from the em size alone.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

constexpr int kMaxPixelHeight = 512;

class FreeTypeFont final : public RealizedFont {
public:
    // Example of a positive height: lfHeight 16 on a face with 2048 units per em, ascender 1901
    // and descender -483 gives a cell of 2384/2048 ≈ 1.164 em, so em = round(16 / 1.164) = 14
    // pixels.
    FreeTypeFont(const LOGFONT& font, FT_Face face, std::string faceName)
        : face(face), name(std::move(faceName))
    {
        // A negative height is the em size; a positive one the cell height (ascent plus descent).
        const long long height = std::clamp<long long>(std::llabs(static_cast<long long>(font.lfHeight)), 0, kMaxPixelHeight);
        // A zero height gets a 13-pixel em.
        int em = height == 0 ? 13 : static_cast<int>(height);
        if (font.lfHeight > 0 && face && face->units_per_EM > 0 && face->ascender > face->descender) {
            const double cell = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
            em = std::clamp(static_cast<int>(std::lround(static_cast<double>(height) / cell)), 1, kMaxPixelHeight);
        }
        // A zero width is passed on as is; FreeType then takes the width from the height.
        const int width = static_cast<int>(std::clamp<long long>(std::llabs(static_cast<long long>(font.lfWidth)), 0, kMaxPixelHeight));
        if (face)
            FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(em));
        FillMetrics(font, em);
    }
    ~FreeTypeFont() override
    {
        if (face)
            FT_Done_Face(face);
    }

    const TEXTMETRIC& Metrics() const override { return metrics; }
    std::string FaceName() const override { return name; }

    // Glyphs are rendered on first use and kept per byte. The byte is marked loaded before
    // loading, so a glyph that fails to load or render is not retried and keeps its zero size and
    // advance.
    const Glyph& GlyphOf(unsigned char c) override
    {
        Glyph& g = glyphs[c];
        if (loaded[c])
            return g;
        loaded[c] = true;
        if (!face) {
            // Without a face, every byte advances by the average width and draws nothing.
            g.advance = metrics.tmAveCharWidth;
            return g;
        }
        const FT_UInt index = FT_Get_Char_Index(face, CodePoint(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0
            || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return g;
        const FT_GlyphSlot slot = face->glyph;
        // The advance is 26.6 fixed point, rounded to whole pixels: 455/64 ≈ 7.1 becomes (455 +
        // 32) >> 6 = 7.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
        // Copied one row at a time because the bitmap's pitch can be wider than its width;
        // coverage stores exactly width bytes per row.
        for (int y = 0; y < g.height; ++y)
            std::memcpy(g.coverage.data() + static_cast<std::size_t>(y) * g.width, slot->bitmap.buffer + y * slot->bitmap.pitch,
                static_cast<std::size_t>(g.width));
        return g;
    }

private:
    // Face metrics are 26.6 values rounded up; FreeType's descender is negative, hence the
    // negation. Without a face, a 13-pixel em gives ascent 11, descent 4, height 15 and internal
    // leading 2.
    void FillMetrics(const LOGFONT& font, int em)
    {
        TEXTMETRIC& m = metrics;
        if (face) {
            const FT_Size_Metrics& s = face->size->metrics;
            m.tmAscent = static_cast<LONG>((s.ascender + 63) >> 6);
            m.tmDescent = static_cast<LONG>((-s.descender + 63) >> 6);
            m.tmMaxCharWidth = static_cast<LONG>((s.max_advance + 63) >> 6);
        } else {
            m.tmAscent = em * 4 / 5 + 1;
            m.tmDescent = em / 4 + 1;
            m.tmMaxCharWidth = em;
        }
        m.tmHeight = m.tmAscent + m.tmDescent;
        m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - em);
        m.tmExternalLeading = 0;
        m.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
        m.tmItalic = font.lfItalic ? 1 : 0;
        m.tmUnderlined = font.lfUnderline ? 1 : 0;
        m.tmStruckOut = font.lfStrikeOut ? 1 : 0;
        m.tmCharSet = font.lfCharSet;
        // The low bit set means variable pitch, as Windows reports it.
        const bool fixed = face && FT_IS_FIXED_WIDTH(face);
        m.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 0x06 | (font.lfPitchAndFamily & 0xF0));
        m.tmAveCharWidth = 0;
        if (face) {
            // Renders 'x' through the glyph cache; this runs inside the constructor, once the face
            // and its pixel size are set.
            m.tmAveCharWidth = GlyphOf('x').advance;
        }
        // Fallback when there is no face, or 'x' has no advance: half the em, at least 1.
        if (m.tmAveCharWidth <= 0)
            m.tmAveCharWidth = std::max(1, em / 2);
    }

    FT_Face face = nullptr;
    std::string name;
    TEXTMETRIC metrics;
    // Indexed by byte; a glyph counts only once its entry in loaded is set.
    std::array<Glyph, 256> glyphs{};
    std::array<bool, 256> loaded{};
};

using FontKey = std::tuple<int, int, int, bool, bool, bool, bool, Family>;

} // namespace

// Bytes are treated as code page 1252 characters, as GlyphOf takes them.
int RealizedFont::Width(std::string_view text)
{
    int width = 0;
    for (char c : text)
        width += GlyphOf(static_cast<unsigned char>(c)).advance;
    return width;
}

// The cache key holds the sizes, the style flags and the family, but not the face name, so "Arial"
// and "Tahoma" at the same size share one realized font. Entries are never removed, so the
// returned references stay valid.
RealizedFont& Realize(const LOGFONT& font)
{
    static std::map<FontKey, std::unique_ptr<RealizedFont>> cache;
    // Any weight from FW_SEMIBOLD up asks for the bold face.
    const FaceKey faceKey{FamilyOf(font), font.lfWeight >= FW_SEMIBOLD, font.lfItalic != 0};
    const FontKey key{font.lfHeight, font.lfWidth, 0, faceKey.bold, faceKey.italic, font.lfUnderline != 0,
        font.lfStrikeOut != 0, faceKey.family};
    if (auto it = cache.find(key); it != cache.end())
        return *it->second;
    FT_Face face = nullptr;
    const std::string file = FindFontFile(faceKey);
    // When no file is found or FreeType cannot open it, the font is built without a face.
    if (Library() && !file.empty() && FT_New_Face(Library(), file.c_str(), 0, &face) != 0)
        face = nullptr;
    std::string faceName = face && face->family_name ? face->family_name : "DejaVu Sans";
    auto realized = std::make_unique<FreeTypeFont>(font, face, std::move(faceName));
    // The reference is taken before the unique_ptr moves into the map; the object it points to
    // does not move.
    RealizedFont& ref = *realized;
    cache.emplace(key, std::move(realized));
    return ref;
}

} // namespace win32::gdi
