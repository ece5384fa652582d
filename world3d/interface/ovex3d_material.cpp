// The material of the shape being built, and changes to finished shapes polygon by polygon.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/modelling/modelling.h"
#include "world3d/view/ovex3dmapping.h"

#include <algorithm>

namespace {

// Sets material properties on the shape being built through the modelling calls, and edits the
// materials of finished polygons through the kit. The shape setters reduce colours to single
// brightness values, or to an adjusted colour, before calling the mdl functions. They return the
// shape they were given without using it, so the setting lands on whatever the modelling layer is
// currently building. The polygon changers fetch the polygon's material for change and do nothing
// when either one is missing. The ForAll functions hand a callback to the kit's polygon iteration
// over a clump.
constexpr float kColorPeak = 0.5f;      // the largest component after scaling
constexpr float kMinContrast = 0.04f;   // differences at or below this are left alone
constexpr float kSpread = 0.18f;        // differences below this are widened to it

// A plain average using 0.333 instead of an exact third: (0.3 + 0.6 + 0.9) * 0.333 gives about
// 0.599.
float Brightness(float r, float g, float b) { return (r + g + b) * 0.333f; }

} // namespace

// Scales the colour so that its largest component is 0.5, then pulls close components apart: a nearly grey
// colour keeps a visible hue after the kit's lighting.
void Ovex3DAdjustColor(float* r, float* g, float* b)
{
    const float peak = std::max({*r, *g, *b});
    // A black colour, with peak 0, skips the scaling, so there is no division by zero.
    if (peak != 0) {
        const float scale = kColorPeak / peak;
        *r *= scale;
        *g *= scale;
        *b *= scale;
    }
    float* largest = nullptr;
    float* middle = nullptr;
    float* smallest = nullptr;
    // Orders the components through pointers, so the widening below writes back into the right
    // channel. Ties pick either order, which is harmless because equal values differ by 0 and are
    // left alone.
    if (*g < *r) {
        if (!(*b < *r)) {
            largest = b, middle = r, smallest = g;
        } else if (!(*b > *g)) {
            largest = r, middle = g, smallest = b;
        } else {
            largest = r, middle = b, smallest = g;
        }
    } else {
        if (!(*b < *g)) {
            largest = b, middle = g, smallest = r;
        } else if (!(*b > *r)) {
            largest = g, middle = r, smallest = b;
        } else {
            largest = g, middle = b, smallest = r;
        }
    }
    // Example: (0.5, 0.45, 0.2) is already scaled. upper is 0.05, which lies between 0.04 and
    // 0.18, so r becomes 0.45 + 0.18 = 0.63, above the 0.5 peak. lower is 0.25, so b stays.
    const float upper = *largest - *middle;
    if (upper > kMinContrast && upper < kSpread)
        *largest = *middle + kSpread;
    const float lower = *middle - *smallest;
    // The smallest component is lowered only when middle exceeds 0.18, so it never goes below
    // zero. For example, middle 0.3 and smallest 0.25 give 0.12.
    if (*middle > kSpread && lower > kMinContrast && lower < kSpread)
        *smallest = *middle - kSpread;
}

RkClump* Ovex3DShapeSetColor(RkClump* shape, float r, float g, float b)
{
    Ovex3DAdjustColor(&r, &g, &b);
    mdlColor(r, g, b);
    return shape;
}

RkClump* Ovex3DShapeSetDiffuseColor(RkClump* shape, float r, float g, float b)
{
    const float x = Brightness(r, g, b);
    // Brightness 0 to 1 is mapped onto 0.35 to 1.0, so 0.5 gives 0.675. A zero or negative
    // brightness falls back to 0.2, which lies below that range.
    mdlDiffuse(x > 0 ? x * 0.65f + 0.35f : 0.2f);
    return shape;
}

RkClump* Ovex3DShapeSetAmbientColor(RkClump* shape, float r, float g, float b)
{
    const float x = Brightness(r, g, b);
    // Ambient is floored at 0.28. A black colour leaves the current ambient as it was instead of
    // setting zero.
    if (x > 0)
        mdlAmbient(std::max(x, 0.28f));
    return shape;
}

RkClump* Ovex3DShapeSetSpecularColor(RkClump* shape, float r, float g, float b)
{
    const float x = Brightness(r, g, b);
    // Only a positive brightness is passed on; black leaves the specular setting unchanged.
    if (x > 0)
        mdlSpecular(x);
    return shape;
}

RkClump* Ovex3DShapeSetEmissiveColor(RkClump* shape, float, float, float) { return shape; }

RkClump* Ovex3DShapeSetTransparency(RkClump* shape, float transparency)
{
    // The modelling layer takes opacity, so a transparency of 0.3 becomes an opacity of 0.7.
    mdlOpacity(1.0f - transparency);
    return shape;
}

RkClump* Ovex3DShapeSetGeometrySampling(RkClump* shape, int mode)
{
    // The interface draw mode is mapped to the kit's enum and handed to the modelling layer as an
    // int.
    mdlGeometrySampling(static_cast<int>(ovex3d::MapDrawMode(mode)));
    return shape;
}

RkClump* Ovex3DShapeSetLightSampling(RkClump* shape, int mode)
{
    mdlLightSampling(static_cast<int>(ovex3d::MapLightSampling(mode)));
    return shape;
}

RkClump* Ovex3DShapeSetAxisAlignment(RkClump* shape, int alignment)
{
    mdlAxisAlignment(static_cast<int>(ovex3d::MapAxisAlignment(alignment)));
    return shape;
}

RkClump* Ovex3DShapeSetTextureModes(RkClump* shape, int bits)
{
    mdlTextureModes(bits);
    return shape;
}

RkClump* Ovex3DShapeSetHints(RkClump* shape, int bits)
{
    mdlHints(bits);
    return shape;
}

RkClump* Ovex3DShapeSetTexture(RkClump* shape, const char* name)
{
    mdlTexture(name);
    return shape;
}

RkPolygon* Ovex3DShapeChangeTransparency(RkPolygon* polygon, float opacity)
{
    // A null polygon, or a material the kit won't hand out for change, skips the edit. The polygon
    // is returned either way. Unlike the shape setter, the value here is used as opacity directly.
    RkMaterial* material = polygon ? rkGetPolygonMaterialForChange(polygon) : nullptr;
    if (material)
        rkSetMaterialOpacity(material, opacity);
    return polygon;
}

RkPolygon* Ovex3DShapeChangeGeometrySampling(RkPolygon* polygon, long mode)
{
    RkMaterial* material = polygon ? rkGetPolygonMaterialForChange(polygon) : nullptr;
    if (material)
        rkSetMaterialGeometrySampling(material, ovex3d::MapDrawMode(static_cast<int>(mode)));
    return polygon;
}

RkPolygon* Ovex3DShapeChangeLightSampling(RkPolygon* polygon, long mode)
{
    RkMaterial* material = polygon ? rkGetPolygonMaterialForChange(polygon) : nullptr;
    if (material)
        rkSetMaterialLightSampling(material, ovex3d::MapLightSampling(static_cast<int>(mode)));
    return polygon;
}

RkPolygon* Ovex3DSetPolygonTexture(RkPolygon* polygon, void* texture)
{
    RkMaterial* material = polygon ? rkGetPolygonMaterialForChange(polygon) : nullptr;
    if (material)
        rkSetMaterialTexture(material, static_cast<RkTexture*>(texture));
    return polygon;
}

RkPolygon* Ovex3DShapeChangeTextureWrap(RkPolygon* polygon, long wrap)
{
    RkMaterial* material = polygon ? rkGetPolygonMaterialForChange(polygon) : nullptr;
    if (material) {
        // Only the wrap bits of wrap are kept, and only those bits of the material's modes are
        // replaced, so every other texture mode bit survives.
        const int clamp = static_cast<int>(wrap) & ovex3d::kTextureWrapBits;
        rkSetMaterialTextureModes(material, (rkGetMaterialTextureModes(material) & ~ovex3d::kTextureWrapBits) | clamp);
    }
    return polygon;
}

int Ovex3DShapeRender(RkClump* clump) { return clump ? rkRenderClump(clump) : 0; }

RkClump* Ovex3DForAllPolygonsInShape(RkClump* clump, Ovex3dPolygonFunc f)
{
    // A null clump or null callback returns null without iterating; otherwise the kit's result
    // comes back.
    return clump && f ? rkForAllPolygons(clump, f) : nullptr;
}
RkClump* Ovex3DForAllPolygonsInShapeLong(RkClump* clump, Ovex3dPolygonFuncLong f, long value)
{
    return clump && f ? rkForAllPolygonsLong(clump, f, value) : nullptr;
}
RkClump* Ovex3DForAllPolygonsInShapeFloat(RkClump* clump, Ovex3dPolygonFuncFloat f, float value)
{
    return clump && f ? rkForAllPolygonsFloat(clump, f, value) : nullptr;
}
RkClump* Ovex3DForAllPolygonsInShapePointer(RkClump* clump, Ovex3dPolygonFuncPointer f, void* pointer)
{
    return clump && f ? rkForAllPolygonsPointer(clump, f, pointer) : nullptr;
}
