// 3D text: one glyph per character, laid out in lines by the session's text manager. Text that turns to
// face the viewer is built as one clump of all glyphs; other text instances one prototype per glyph.

#include "world3d/view/ovex3dshape.h"

#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dmapping.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovextextmgr.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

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
    glyphs.ReadWidths(characters);
    // A model already open belongs to a build this one interrupted.
    if (!Ovex3DModelBegin())
        return nullptr;
    Ovex3DClumpBegin();
    ApplyState(&text.state);
    const OvexGlyphTexturing texturing = Texturing(text.state);
    // Each glyph file is read once however often its character comes.
    std::array<std::optional<OvexGlyph>, OVEX_TEXT_LAST_GLYPH + 1> read;
    for (const OvexGlyphPlacement& glyph : glyphs.Layout(characters, text.spacing, text.justification)) {
        std::optional<OvexGlyph>& shape = read[static_cast<std::size_t>(glyph.code)];
        if (!shape)
            shape = ReadGlyphFile(glyphs.GlyphFile(glyph.code), false);
        glyphs.AddGlyph(glyph.code, *shape, glyph.x, glyph.y, texturing);
    }
    RkClump* built = Ovex3DClumpEnd();
    Ovex3DModelEnd();
    AdoptClump(built);
    if (clump)
        Ovex3DScale(clump, text.size, text.size, 1, OVEX3D_COMBINE_POST);
    PlaceClampedCoordinates();
    return clump;
}

RkClump* Ovex3DShape::BuildPrototypeText(_Ovex3dShapeText& text, OvexTextMgr& glyphs)
{
    if (!Ovex3DModelBegin())
        return nullptr;
    const std::string_view characters(text.text);
    const OvexGlyphTexturing texturing = Texturing(text.state);
    glyphs.ProtoString(text.text, texturing);
    AdoptClump(Ovex3DCreateNode());
    if (clump) {
        Ovex3DScale(clump, text.size, text.size, text.size, OVEX3D_COMBINE_POST);
        if (text.state.flags & OVEX3D_STATE_TEXTURE)
            SetTextureFromState(&text.state.texture);
        for (const OvexGlyphPlacement& glyph : glyphs.Layout(characters, text.spacing, text.justification)) {
            Ovex3DClumpBegin();
            ApplyState(&text.state);
            Ovex3DProtoInstanceShape(OvexTextMgr::PrototypeName(glyph.code).c_str());
            RkClump* placed = Ovex3DClumpEnd();
            if (!placed)
                continue;
            Ovex3DTranslate(placed, glyph.x, glyph.y, 0, OVEX3D_COMBINE_POST);
            // The prototype's texture coordinates are those of a glyph at the origin: moved to its place,
            // the texture runs on across the glyphs as over the facing text's.
            float u, v, originU, originV;
            texturing.Place(glyph.x, glyph.y, &u, &v);
            texturing.Place(0, 0, &originU, &originV);
            Ovex3DShapeShiftTexCoords(placed, u - originU, v - originV);
            Ovex3DShapeAddChild(clump, placed);
        }
    }
    Ovex3DModelEnd();
    PlaceClampedCoordinates();
    return clump;
}
