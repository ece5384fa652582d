// 3D text: one glyph per character, laid out in lines by the session's text manager, all of a text's glyphs
// in one clump.

#include "world3d/view/ovex3dshape.h"

#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dmapping.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovextextletters.h"
#include "world3d/view/ovextextmgr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The glyphs of a text's characters, each read once.
using GlyphSet = std::array<std::optional<OvexGlyph>, OVEX_TEXT_LAST_GLYPH + 1>;

// The work of building one letter, for the build's pump: about that of its glyph's vertices and polygons, so
// that the pump runs every couple of hundred letters.
std::uint64_t LetterWork(const OvexGlyph& glyph) { return 1 + glyph.vertices.size() + glyph.polygons.size(); }

// Reads the glyph of each character of `characters` into `read`, and whether the text fits the budget of one
// shape and what is left of the world's (the watch is told when not). A text is one mesh of the vertices and
// polygons of its glyph for every letter: letters count one by one, however many share a glyph.
bool GlyphsFit(OvexTextMgr& glyphs, std::string_view characters, GlyphSet& read)
{
    std::array<std::uint64_t, 256> letters{};
    for (const char c : characters)
        ++letters[static_cast<std::size_t>(OvexTextCode(c))];
    std::uint64_t vertices = 0, polygons = 0;
    for (int code = OVEX_TEXT_FIRST_GLYPH; code <= OVEX_TEXT_LAST_GLYPH; ++code) {
        const std::uint64_t count = letters[static_cast<std::size_t>(code)];
        if (count == 0)
            continue;
        std::optional<OvexGlyph>& glyph = read[static_cast<std::size_t>(code)];
        glyph = ReadGlyphFile(glyphs.GlyphFile(code), false);
        vertices += count * glyph->vertices.size();
        polygons += count * glyph->polygons.size();
    }
    return Ovex3DShapeFits(vertices, polygons);
}

// Texts of at most this many characters are remembered once built, so that a text used again and again (a
// label, a sign repeated over a world) shares the first one's mesh without reading or laying out its glyphs
// again. Longer ones are built each time and share their mesh once finished all the same; they are not kept,
// as a remembered mesh stays held after its world goes.
constexpr std::size_t kRememberedLetters = 256;

template <typename T> void Append(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

OvexGlyphTexturing Ovex3DShape::Texturing(const _Ovex3dState& state)
{
    // The shape takes the state's wrapping first: a texture given to the text before its glyphs are built
    // wraps as the state says.
    textureWrap = ovex3d::MapTextureWrap(state.texture.wrapS, state.texture.wrapT);
    return OvexGlyphTexturing(pGetUVMatrix(), (textureWrap & kRkTextureClampU) == 0,
                              (textureWrap & kRkTextureClampV) == 0);
}

RkClump* Ovex3DShape::SetShapeText(_Ovex3dShapeText* text)
{
    if (!text || !text->text || !*text->text)
        return nullptr;
    DestroyShape();
    // A session whose extension manager has not handed one over still gets its glyphs.
    std::unique_ptr<OvexTextMgr> ownGlyphs;
    OvexTextMgr* glyphs = Ovex3DGetSessionTextMgr(pGetSessionMgr());
    if (!glyphs) {
        ownGlyphs = std::make_unique<OvexTextMgr>(pGetSessionMgr());
        glyphs = ownGlyphs.get();
    }
    return BuildText(*text, *glyphs);
}

std::string Ovex3DShape::TextKey(const _Ovex3dShapeText& text, OvexTextMgr& glyphs) const
{
    const std::string_view characters(text.text);
    if (characters.size() > kRememberedLetters)
        return {};
    // Everything the mesh is made from: the characters, their layout, the texture's mapping and wrapping, and
    // the glyph files (by their folder).
    std::string key(characters);
    key += '\0';
    Append(key, text.spacing);
    Append(key, text.justification);
    Append(key, textureWrap);
    const OvexMatrix3x3 plain;
    const OvexMatrix3x3& mapping = uvMatrix ? *uvMatrix : plain;
    for (const float entry : {mapping.m00, mapping.m01, mapping.m02, mapping.m10, mapping.m11, mapping.m12,
                              mapping.m20, mapping.m21, mapping.m22})
        Append(key, entry);
    key += glyphs.GlyphFile(OVEX_TEXT_FIRST_GLYPH);
    return key;
}

// Every letter of the text is placed in one clump: turning to face the viewer the text turns as one, and
// otherwise it is scaled in depth as well. The glyphs' texture coordinates run on across the letters from the
// text's origin.
RkClump* Ovex3DShape::BuildText(_Ovex3dShapeText& text, OvexTextMgr& glyphs)
{
    // The letters as the glyphs draw them: never one letter as another.
    const std::string characters = OvexReadTextLetters(text.text).glyphs;
    // A text of blanks alone is its clump with nothing in it, which keeps the text's place.
    const bool glyphless = std::ranges::none_of(characters, [](char c) { return OvexIsGlyph(OvexTextCode(c)); });
    RkClump* built = glyphless ? BuildModel([](RkClump*& made) { made = Ovex3DCreateNode(); }) : BuildShape([&] {
        ApplyState(&text.state);
        const OvexGlyphTexturing texturing = Texturing(text.state);
        const std::string key = TextKey(text, glyphs);
        const int keySize = static_cast<int>(key.size());
        if (!key.empty() && Ovex3DRecallShape(key.data(), keySize))
            return;
        GlyphSet read;
        if (!GlyphsFit(glyphs, characters, read))
            return;
        glyphs.ReadWidths(characters);
        for (const OvexGlyphPlacement& glyph : glyphs.Layout(characters, text.spacing, text.justification)) {
            const OvexGlyph& shape = *read[static_cast<std::size_t>(glyph.code)];
            if (!Ovex3DBuildGoesOn(LetterWork(shape)))
                return;
            glyphs.AddGlyph(glyph.code, shape, glyph.x, glyph.y, texturing);
        }
        if (!key.empty())
            Ovex3DRememberShape(key.data(), keySize);
    });
    if (built)
        Ovex3DScale(built, text.size, text.size, text.facesViewer ? 1 : text.size, OVEX3D_COMBINE_POST);
    return built;
}
