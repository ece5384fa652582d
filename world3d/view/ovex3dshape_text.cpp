// 3D text: one glyph per character, laid out in lines by the session's text manager. Text that turns to
// face the viewer is built as one clump of all glyphs; other text instances one prototype per glyph.

#include "world3d/view/ovex3dshape.h"

#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dmapping.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovextextmgr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The glyphs of a text's characters, each read once.
using GlyphSet = std::array<std::optional<OvexGlyph>, OVEX_TEXT_LAST_GLYPH + 1>;

// The work of building one letter, for the build's pump: about that of its glyph's vertices and polygons, so
// that the pump runs every couple of hundred letters.
std::uint64_t LetterWork(const OvexGlyph& glyph) { return 1 + glyph.vertices.size() + glyph.polygons.size(); }

// Reads the glyph of each character of `characters` into `read`, and whether the text fits the budget of one
// shape and what is left of the world's (the watch is told when not). A text holds the vertices and polygons
// of its glyph for every letter: facing the viewer its letters are one mesh of them all, and otherwise each
// letter is a clump with a copy of its glyph of its own (its texture coordinates moved to its place). Letters
// count one by one, however many share a glyph.
bool GlyphsFit(OvexTextMgr& glyphs, std::string_view characters, GlyphSet& read)
{
    std::array<std::uint64_t, OVEX_TEXT_LAST_GLYPH + 1> letters{};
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
    return text->facesViewer ? BuildFacingText(*text, *glyphs) : BuildPrototypeText(*text, *glyphs);
}

RkClump* Ovex3DShape::BuildFacingText(_Ovex3dShapeText& text, OvexTextMgr& glyphs)
{
    const std::string_view characters(text.text);
    RkClump* built = BuildShape([&] {
        GlyphSet read;
        if (!GlyphsFit(glyphs, characters, read))
            return;
        glyphs.ReadWidths(characters);
        ApplyState(&text.state);
        const OvexGlyphTexturing texturing = Texturing(text.state);
        for (const OvexGlyphPlacement& glyph : glyphs.Layout(characters, text.spacing, text.justification)) {
            const OvexGlyph& shape = *read[static_cast<std::size_t>(glyph.code)];
            if (!Ovex3DBuildGoesOn(LetterWork(shape)))
                return;
            glyphs.AddGlyph(glyph.code, shape, glyph.x, glyph.y, texturing);
        }
    });
    if (built)
        Ovex3DScale(built, text.size, text.size, 1, OVEX3D_COMBINE_POST);
    return built;
}

RkClump* Ovex3DShape::BuildPrototypeText(_Ovex3dShapeText& text, OvexTextMgr& glyphs)
{
    const std::string_view characters(text.text);
    return BuildModel([&](RkClump*& root) {
        GlyphSet read;
        if (!GlyphsFit(glyphs, characters, read))
            return;
        const OvexGlyphTexturing texturing = Texturing(text.state);
        glyphs.ProtoString(text.text, texturing);
        root = Ovex3DCreateNode();
        if (!root)
            return;
        Ovex3DScale(root, text.size, text.size, text.size, OVEX3D_COMBINE_POST);
        if (text.state.flags & OVEX3D_STATE_TEXTURE)
            SetTextureFromState(&text.state.texture);
        float originU, originV;
        texturing.Place(0, 0, &originU, &originV);
        for (const OvexGlyphPlacement& glyph : glyphs.Layout(characters, text.spacing, text.justification)) {
            if (!Ovex3DBuildGoesOn(LetterWork(*read[static_cast<std::size_t>(glyph.code)])))
                return;
            Ovex3DClumpBegin();
            ApplyState(&text.state);
            Ovex3DShapeSetHints(root, kRkHintHs);
            Ovex3DProtoInstanceShape(OvexTextMgr::PrototypeName(glyph.code).c_str());
            RkClump* placed = Ovex3DClumpEnd();
            if (!placed)
                continue;
            // Under the text at once: memory that cannot be had from here on leaves nothing behind.
            Ovex3DShapeAddChild(root, placed);
            Ovex3DTranslate(placed, glyph.x, glyph.y, 0, OVEX3D_COMBINE_POST);
            // The prototype's texture coordinates are those of a glyph at the origin: moved to its place,
            // the texture runs on across the glyphs as over the facing text's.
            float u, v;
            texturing.Place(glyph.x, glyph.y, &u, &v);
            Ovex3DShapeShiftTexCoords(placed, u - originU, v - originV);
        }
    });
}
