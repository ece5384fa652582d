// The appearance of shapes and the small rules of the shape and grouping traversals.

#include "vrml/qvshapestate.h"

#include "vrml/qvnodes.h"
#include "vrml/qvstate.h"
#include "vrml/qvurl.h"
#include "world3d/view/ovextexturemgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {


void Copy3(float out[3], const float* in) { std::copy_n(in, 3, out); }

bool IsBlack(const float c[3]) { return c[0] == 0 && c[1] == 0 && c[2] == 0; }

// Ten times the sum of the components, truncated: 24 for the default diffuse grey, 6 for the default
// ambient grey.
int GreyTest(const float* c) { return static_cast<int>(10.0f * (c[0] + c[1] + c[2])); }

// Recognised as the texture manager recognises it: a substring in either spelling.
bool NamesSgiImage(std::string_view name) { return OvexImageKindOf(name) == OvexImageKind::Sgi; }

// With no material, the 0.2 and 0.8 greys are flagged. Otherwise ambient and diffuse are always
// flagged, falling back to the same greys for a field without values, while emissive, specular,
// transparency and shininess are flagged only when present. Only the first value of each field is
// copied.
void FillMaterial(const QvMaterial* material, _Ovex3dState& record)
{
    static constexpr float DEFAULT_AMBIENT[3] = {0.2f, 0.2f, 0.2f};
    static constexpr float DEFAULT_DIFFUSE[3] = {0.8f, 0.8f, 0.8f};
    if (!material) {
        Copy3(record.ambientColor, DEFAULT_AMBIENT);
        Copy3(record.diffuseColor, DEFAULT_DIFFUSE);
        record.flags |= OVEX3D_STATE_AMBIENT | OVEX3D_STATE_DIFFUSE;
        return;
    }
    // A colour already set from the base colour in QvFillAppearance keeps the COLOR flag, so the
    // material's colour rule is skipped.
    if (!(record.flags & OVEX3D_STATE_COLOR) && QvMaterialColour(*material, record.color))
        record.flags |= OVEX3D_STATE_COLOR;
    const float* ambient = material->ambientColor.getValues();
    const float* diffuse = material->diffuseColor.getValues();
    Copy3(record.ambientColor, ambient ? ambient : DEFAULT_AMBIENT);
    Copy3(record.diffuseColor, diffuse ? diffuse : DEFAULT_DIFFUSE);
    record.flags |= OVEX3D_STATE_AMBIENT | OVEX3D_STATE_DIFFUSE;
    if (const float* emissive = material->emissiveColor.getValues()) {
        Copy3(record.emissiveColor, emissive);
        record.flags |= OVEX3D_STATE_EMISSIVE;
    }
    if (const float* specular = material->specularColor.getValues()) {
        Copy3(record.specularColor, specular);
        record.flags |= OVEX3D_STATE_SPECULAR;
    }
    if (const float* transparency = material->transparency.getValues()) {
        record.transparency = *transparency;
        record.flags |= OVEX3D_STATE_TRANSPARENCY;
    }
    if (const float* shininess = material->shininess.getValues()) {
        record.shininess = *shininess;
        record.flags |= OVEX3D_STATE_SHININESS;
    }
}

// Nothing happens without a MaterialBinding element. A Material then takes precedence over a
// BaseColor, and a BaseColor alone sets only the diffuse count and colours. Each count is that
// field's own num, so the counts can differ.
void FillBindings(const QvState& state, _Ovex3dState& record)
{
    const auto* binding = state.topNode<QvMaterialBinding>(QV_STACK_MATERIAL_BINDING);
    if (!binding)
        return;
    if (const auto* material = state.topNode<QvMaterial>(QV_STACK_MATERIAL)) {
        record.flags |= OVEX3D_STATE_PART_MATERIALS;
        record.materialBinding = binding->value.value;
        record.ambientCount = static_cast<std::uint32_t>(material->ambientColor.num);
        record.diffuseCount = static_cast<std::uint32_t>(material->diffuseColor.num);
        record.specularCount = static_cast<std::uint32_t>(material->specularColor.num);
        record.emissiveCount = static_cast<std::uint32_t>(material->emissiveColor.num);
        record.shininessCount = static_cast<std::uint32_t>(material->shininess.num);
        record.transparencyCount = static_cast<std::uint32_t>(material->transparency.num);
        record.ambientColors = material->ambientColor.getValues();
        record.diffuseColors = material->diffuseColor.getValues();
        record.specularColors = material->specularColor.getValues();
        record.emissiveColors = material->emissiveColor.getValues();
        record.shininesses = material->shininess.getValues();
        record.transparencies = material->transparency.getValues();
    } else if (const auto* base = state.topNode<QvBaseColor>(QV_STACK_BASE_COLOR)) {
        record.flags |= OVEX3D_STATE_PART_MATERIALS;
        record.materialBinding = binding->value.value;
        record.diffuseCount = static_cast<std::uint32_t>(base->rgb.num);
        record.diffuseColors = base->rgb.getValues();
    }
}

// The texture of the newest Texture2: its modes always, its name when it names an image file this
// builder textures with. Returns the texture's absolute URL.
std::string FillTexture(const QvState& state, _Ovex3dState& record)
{
    // Wrap modes and planar mapping are set whenever a Texture2 is in effect, even when its name
    // is refused or empty; OVEX3D_STATE_TEXTURE and the returned URL come only with an accepted
    // name.
    const auto* texture = state.topNode<QvTexture2>(QV_STACK_TEXTURE2);
    if (!texture)
        return {};
    std::string url;
    const std::string_view name = texture->filename.value.view();
    if (QvNamesTextureImage(name)) {
        url = QvResolveUrl(state.baseUrl, name);
        record.texture.fileName = url;
        record.flags |= OVEX3D_STATE_TEXTURE;
    } else if (!name.empty()) {
        // Worlds take only the extensions above, as written: an SGI image, or an image named wall.jpeg or
        // Wall.Jpg, leaves the shape plain, and the image is named with the reason.
        OvexPostImageRefused(QvResolveUrl(state.baseUrl, name).c_str(),
            NamesSgiImage(name) ? OvexTextureRefusal::Format : OvexTextureRefusal::Name);
    }
    // Any value other than CLAMP selects repeat.
    record.texture.wrapS = texture->wrapS.value == QvTexture2::CLAMP ? OVEX3D_WRAP_CLAMP : OVEX3D_WRAP_REPEAT;
    record.texture.wrapT = texture->wrapT.value == QvTexture2::CLAMP ? OVEX3D_WRAP_CLAMP : OVEX3D_WRAP_REPEAT;
    record.texture.textureMap = OVEX3D_TEXMAP_PLANAR;
    record.texture.reserved1 = 0;
    record.texture.reserved2 = 0;
    return url;
}

} // namespace

// An unrecognised name (no kind) and an SGI image both give false.
bool QvNamesTextureImage(std::string_view name)
{
    const std::optional<OvexImageKind> kind = OvexImageKindOf(name);
    return kind && kind != OvexImageKind::Sgi;
}

// Diffuse counts unless GreyTest gives 24, and it is merged by component with emissive: diffuse
// (0.5, 0, 0) and emissive (0, 0.3, 0) give (0.5, 0.3, 0). Any diffuse whose tenfold sum truncates
// to 24, such as (1, 1, 0.4), is taken as the default grey. Otherwise emissive with a positive sum
// is used. If that still leaves nothing or black, ambient is used unless GreyTest gives 6, else
// the diffuse itself, and after that a non-black specular. The result is false when every step
// leaves black or nothing.
bool QvMaterialColour(const QvMaterial& material, float colour[3])
{
    const float* d = material.diffuseColor.getValues();
    const float* e = material.emissiveColor.getValues();
    const float* a = material.ambientColor.getValues();
    const float* s = material.specularColor.getValues();
    float candidate[3] = {};
    bool have = false;
    if (d && GreyTest(d) != 24) {
        for (int i = 0; i < 3; ++i)
            candidate[i] = std::max(d[i], e ? e[i] : 0.0f);
        have = true;
    } else if (e && e[0] + e[1] + e[2] > 0) {
        Copy3(candidate, e);
        have = true;
    }
    if (!have || IsBlack(candidate)) {
        // An absent ambient colour is the default grey, which fails its test.
        if (a && GreyTest(a) != 6) {
            Copy3(candidate, a);
            have = true;
        } else if (d) {
            Copy3(candidate, d);
            have = true;
        }
    }
    if ((!have || IsBlack(candidate)) && s && !IsBlack(s)) {
        Copy3(candidate, s);
        have = true;
    }
    if (!have || IsBlack(candidate))
        return false;
    Copy3(colour, candidate);
    return true;
}

std::string QvFillAppearance(const QvState& state, _Ovex3dState& record)
{
    if (const auto* hints = state.topNode<QvShapeHints>(QV_STACK_SHAPE_HINTS)) {
        record.flags |= OVEX3D_STATE_SHAPE_HINTS;
        record.vertexOrdering = hints->vertexOrdering.value;
        // A vertex ordering of 0 forces shapeType to 0, whatever the hints say.
        record.shapeType = hints->vertexOrdering.value == 0 ? 0 : hints->shapeType.value;
        record.faceType = hints->faceType.value;
    }
    // Only the first colour is used, and a BaseColor with no colours sets nothing; setting COLOR
    // here, before FillMaterial, is what lets it win over the material.
    if (const auto* base = state.topNode<QvBaseColor>(QV_STACK_BASE_COLOR); base && base->rgb.num > 0) {
        record.flags |= OVEX3D_STATE_COLOR;
        Copy3(record.color, base->rgb.values);
    }
    if (const auto* collision = state.topNode<QvCollisionDetection>(QV_STACK_COLLISION_DETECTION)) {
        record.flags |= OVEX3D_STATE_COLLISION;
        record.collision = collision->collision.value;
    }
    if (const auto* alignment = state.topNode<QvAxisAlignment>(QV_STACK_AXIS_ALIGNMENT)) {
        record.flags |= OVEX3D_STATE_AXIS_ALIGNMENT;
        record.axisAlignment = alignment->alignment.value;
    }
    // FillMaterial must follow the base colour above. FillBindings comes last and may add
    // PART_MATERIALS on top of the single colours.
    FillMaterial(state.topNode<QvMaterial>(QV_STACK_MATERIAL), record);
    std::string texture = FillTexture(state, record);
    FillBindings(state, record);
    return texture;
}

// Only a single recognised part maps to its own value; any other value, including a combination of
// parts, gives OVEX3D_PART_ALL.
int QvConeParts(int vrmlParts)
{
    switch (vrmlParts) {
    case QvCone::SIDES: return OVEX3D_PART_SIDES;
    case QvCone::BOTTOM: return OVEX3D_PART_BOTTOM;
    default: return OVEX3D_PART_ALL;
    }
}

// The same rule as QvConeParts, with a top part added.
int QvCylinderParts(int vrmlParts)
{
    switch (vrmlParts) {
    case QvCylinder::SIDES: return OVEX3D_PART_SIDES;
    case QvCylinder::TOP: return OVEX3D_PART_TOP;
    case QvCylinder::BOTTOM: return OVEX3D_PART_BOTTOM;
    default: return OVEX3D_PART_ALL;
    }
}

// With 10 coordinates and start 4, numPoints -1 or 20 gives {4, 6} and numPoints 3 gives {4, 3};
// start 10, or no coordinates, gives {0, 0}.
QvPointRange QvPointSetRange(int coordCount, int startIndex, int numPoints)
{
    const int start = std::max(startIndex, 0);
    if (coordCount <= 0 || start >= coordCount)
        return {};
    const int available = coordCount - start;
    return {start, numPoints >= 0 && numPoints < available ? numPoints : available};
}

// Yields exactly childCount ranges, none when childCount <= 0, and only the last one is
// extrapolated. Ranges {10, 25} with three children give 10, 25 and 2 x 25 - 10 = 40; {10} with
// two children gives 10 and 20; a single child keeps 0.
std::vector<float> QvLodRanges(const float* ranges, int rangeCount, int childCount)
{
    std::vector<float> levels;
    for (int i = 0; i < childCount; ++i) {
        float range = i < rangeCount && ranges ? ranges[i] : 0.0f;
        if (i == childCount - 1 && range <= 0.00001f) {
            if (i >= 2)
                range = 2 * levels[i - 1] - levels[i - 2];
            else if (i == 1)
                range = 2 * levels[0];
        }
        levels.push_back(range);
    }
    return levels;
}

// Words are split on whitespace and read by strtod, so "0.5abc" reads 0.5 and "abc" reads 0, while
// "0.2 1.7 nan" gives 0.2, 1 and 0. Words after the third are ignored.
void QvParseBackgroundColour(std::string_view text, float colour[3])
{
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    for (int i = 0; i < 3; ++i) {
        float value = 0;
        std::size_t begin = text.find_first_not_of(SPACE);
        if (begin != std::string_view::npos) {
            text.remove_prefix(begin);
            // find_first_of returns npos for the last word, which min turns into the rest of the
            // text.
            std::size_t end = std::min(text.find_first_of(SPACE), text.size());
            const std::string word(text.substr(0, end));
            text.remove_prefix(end);
            const double read = std::strtod(word.c_str(), nullptr);
            value = std::isfinite(read) ? static_cast<float>(std::clamp(read, 0.0, 1.0)) : 0.0f;
        }
        colour[i] = value;
    }
}

namespace {

bool Finite(std::span<const float> values)
{
    return std::ranges::all_of(values, [](float v) { return std::isfinite(v); });
}

// Types not listed count as finite, and a multiple field without values passes.
bool FieldIsFinite(const QvField* field)
{
    if (const auto* f = dynamic_cast<const QvSFFloat*>(field))
        return std::isfinite(f->value);
    if (const auto* f = dynamic_cast<const QvSFVec2f*>(field))
        return Finite(f->value);
    if (const auto* f = dynamic_cast<const QvSFVec3f*>(field))
        return Finite(f->value);
    if (const auto* f = dynamic_cast<const QvSFColor*>(field))
        return Finite(f->value);
    if (const auto* f = dynamic_cast<const QvSFRotation*>(field))
        return Finite(f->axis) && std::isfinite(f->angle);
    if (const auto* f = dynamic_cast<const QvSFMatrix*>(field))
        return Finite(std::span<const float>(&f->value[0][0], 16));
    if (const auto* f = dynamic_cast<const QvMFieldArray<float, 1>*>(field))
        return !f->values || Finite(std::span<const float>(f->values, static_cast<std::size_t>(f->num)));
    if (const auto* f = dynamic_cast<const QvMFieldArray<float, 2>*>(field))
        return !f->values || Finite(std::span<const float>(f->values, static_cast<std::size_t>(f->num) * 2));
    if (const auto* f = dynamic_cast<const QvMFieldArray<float, 3>*>(field))
        return !f->values || Finite(std::span<const float>(f->values, static_cast<std::size_t>(f->num) * 3));
    return true;
}

} // namespace

// A node without field data passes, and the first field holding a non-finite number ends the
// check.
bool QvNodeIsFinite(const QvNode& node)
{
    const QvFieldData* data = node.getFieldData();
    if (!data)
        return true;
    for (int i = 0; i < data->getNumFields(); ++i)
        if (!FieldIsFinite(data->getField(&node, i)))
            return false;
    return true;
}
