// Ovex3DShape: placement, building brackets, appearance, textures, bounding box and changes to the built
// geometry. The primitives, the indexed builders and the texture-coordinate matrix have files of their own.

#include "world3d/view/ovex3dshape.h"

#include "kit/core/handlearray.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dmapping.h"
#include "world3d/view/ovex3dsettings.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>

namespace {

std::unordered_set<const void*>& LiveShapes()
{
    static std::unordered_set<const void*> shapes;
    return shapes;
}

// Texture files a shape can be textured with.
constexpr std::array<std::string_view, 12> kTextureExtensions{
    ".bmp", ".BMP", ".ras", ".RAS", ".gif", ".GIF", ".rgb", ".RGB", ".png", ".PNG", ".jpg", ".JPG"};

bool IsTextureFile(std::string_view file)
{
    return std::any_of(kTextureExtensions.begin(), kTextureExtensions.end(),
                       [&](std::string_view ext) { return file.find(ext) != std::string_view::npos; });
}

// A texture and how it wraps, for TexturePart.
struct WrappedTexture {
    RkTexture* texture;
    int wrap; // the kit's clamp bits
};

// Textures every polygon of one clump of a shape (text hangs its glyphs under its clump) and gives it the
// texture's wrapping.
RkClump* TexturePart(RkClump* part, void* wrapped)
{
    const auto& with = *static_cast<const WrappedTexture*>(wrapped);
    Ovex3DForAllPolygonsInShapePointer(part, Ovex3DSetPolygonTexture, with.texture);
    Ovex3DForAllPolygonsInShapeLong(part, Ovex3DShapeChangeTextureWrap, with.wrap);
    return part;
}

// Moves the kit's t of every vertex of one clump of a shape from 31 - t to 1 - t.
RkClump* ClampPartT(RkClump* part, void*)
{
    // Ovex3DShapeShiftTexCoords moves t up, which lowers the kit's 31 - t.
    Ovex3DShapeShiftTexCoords(part, 0, 30);
    return part;
}

// Moves the texture coordinates of one clump of a shape toward 0 along the axes its texture repeats on.
RkClump* CentrePart(RkClump* part, void* wrap)
{
    const int clamped = *static_cast<const int*>(wrap);
    Ovex3DShapeCentreTexCoords(part, (clamped & kRkTextureClampU) == 0, (clamped & kRkTextureClampV) == 0);
    return part;
}

constexpr int kTextureModesForeshorten = kRkTextureForeshorten;
constexpr int kHintsHs = 2;
constexpr float kCollisionMargin = 0.2f;

} // namespace

Ovex3DShape::Ovex3DShape(OvexSessionMgr* sessionMgr) : OvexSession(sessionMgr)
{
    solid = (Ovex3DSessionOptions(sessionMgr) & VIEW3D_OPTION_BACK_FACES) ? 0 : 1;
    LiveShapes().insert(this);
}

Ovex3DShape::~Ovex3DShape()
{
    LiveShapes().erase(this);
    // The clump hangs under the node: destroying it first detaches it, so each is destroyed once.
    Ovex3DDeleteShape(clump);
    Ovex3DDeleteShape(node);
    clump = nullptr;
    node = nullptr;
    ReleaseAcquiredTexture();
    if (textureNameIndex)
        FreeStringHandle(textureNameIndex);
}

bool Ovex3DShape::IsLiveShape(const void* shape) { return shape && LiveShapes().contains(shape); }

RkClump* Ovex3DShape::pSetClump(RkClump* newClump) { return clump = newClump; }
RkClump* Ovex3DShape::pGetClump() { return clump; }
RkClump* Ovex3DShape::pSetNode(RkClump* newNode) { return node = newNode; }
RkClump* Ovex3DShape::pGetNode() { return node; }
int Ovex3DShape::bGetSolid() { return solid; }
int Ovex3DShape::bSetSolid(int newSolid) { return solid = newSolid; }
int Ovex3DShape::nSetTextureNameIndex(int index) { return textureNameIndex = index; }
int Ovex3DShape::nGetTextureNameIndex() { return textureNameIndex; }

void Ovex3DShape::SetTextureName(const char* name)
{
    if (textureNameIndex)
        FreeStringHandle(textureNameIndex);
    textureNameIndex = AddStringCopy(name);
}

void Ovex3DShape::GetTextureName(char* out, std::size_t capacity)
{
    CopyStringHandle(textureNameIndex, out, capacity);
}

int Ovex3DShape::ApplyState(_Ovex3dState* state)
{
    if (!node || !state)
        return 0;
    if (!(state->flags & OVEX3D_STATE_GEOMETRY_SAMPLING)) {
        state->flags |= OVEX3D_STATE_GEOMETRY_SAMPLING;
        state->geometrySampling = OVEX3D_DRAW_SOLID;
    }
    Ovex3DShapeSetGeometrySampling(clump, state->geometrySampling);
    if (!(state->flags & OVEX3D_STATE_LIGHT_SAMPLING)) {
        state->flags |= OVEX3D_STATE_LIGHT_SAMPLING;
        state->lightSampling = OVEX3D_LIGHT_VERTEX;
    }
    Ovex3DShapeSetLightSampling(clump, state->lightSampling);
    // The wrapping stays with the shape: a texture that comes later (a download, an in-line image) wraps
    // as the state said.
    textureWrap = ovex3d::MapTextureWrap(state->texture.wrapS, state->texture.wrapT);
    Ovex3DShapeSetTextureModes(clump, kTextureModesForeshorten | textureWrap);
    if (clump)
        Ovex3DShapeSetHints(clump, kHintsHs);
    if (state->flags & OVEX3D_STATE_AXIS_ALIGNMENT)
        Ovex3DShapeSetAxisAlignment(clump, state->axisAlignment);

    const auto has = [&](std::uint32_t bit) { return (state->flags & bit) != 0; };
    if (has(OVEX3D_STATE_COLOR))
        Ovex3DShapeSetColor(clump, state->color[0], state->color[1], state->color[2]);
    if (has(OVEX3D_STATE_DIFFUSE))
        Ovex3DShapeSetDiffuseColor(clump, state->diffuseColor[0], state->diffuseColor[1], state->diffuseColor[2]);
    if (has(OVEX3D_STATE_AMBIENT))
        Ovex3DShapeSetAmbientColor(clump, state->ambientColor[0], state->ambientColor[1], state->ambientColor[2]);
    if (has(OVEX3D_STATE_SPECULAR))
        Ovex3DShapeSetSpecularColor(clump, state->specularColor[0], state->specularColor[1],
                                    state->specularColor[2]);
    if (has(OVEX3D_STATE_EMISSIVE))
        Ovex3DShapeSetEmissiveColor(clump, state->emissiveColor[0], state->emissiveColor[1],
                                    state->emissiveColor[2]);
    if (has(OVEX3D_STATE_TRANSPARENCY))
        Ovex3DShapeSetTransparency(clump, state->transparency);
    if (has(OVEX3D_STATE_TEXTURE))
        SetTextureFromState(&state->texture);
    return 1;
}

RkClump* Ovex3DShape::CreateNode()
{
    if (node) {
        // The shape clump hangs under the node and goes with it.
        DestroyShape();
        Ovex3DDeleteShape(node);
    }
    return node = Ovex3DCreateNode();
}

// ---------------------------------------------------------------------------------------------------------
// Building

RkClump* Ovex3DShape::BuildModel(const std::function<void(RkClump*& built)>& make)
{
    DestroyShape();
    pointSet = false;
    // A model already open belongs to a build this one interrupted; writing into it would corrupt both.
    if (!Ovex3DModelBegin())
        return nullptr;
    RkClump* built = nullptr;
    bool kept = false;
    {
        Ovex3dShapeBuild build;
        try {
            make(built);
            kept = !Ovex3DBuildAbandoned() && build.Finished(built);
        } catch (const std::bad_alloc&) {
            // The shape's memory cannot be had: what was built of it goes (an unfinished clump with the model's
            // end), and the run goes on without it.
            Ovex3DDeleteShape(built);
            Ovex3DModelEnd();
            Ovex3DShapeHadNoMemory();
            return nullptr;
        }
    }
    if (!kept) {
        // Refused, or abandoned: then this shape may be gone with its object. What was built goes (an
        // unfinished clump with the model's end), and nothing of the shape is touched.
        Ovex3DDeleteShape(built);
        Ovex3DModelEnd();
        return nullptr;
    }
    Ovex3DModelEnd();
    AdoptClump(built);
    PlaceTextureCoordinates();
    return clump;
}

RkClump* Ovex3DShape::BuildShape(const std::function<void()>& build)
{
    return BuildModel([&](RkClump*& built) {
        Ovex3DClumpBegin();
        build();
        if (Ovex3DBuildAbandoned())
            return;
        built = Ovex3DClumpEnd();
        // The triangles of faces whose edges cross are made with the shape rather than at its first draw: a
        // shape of many such faces takes a while, and the build's pump lets the time-out, a window closed and
        // the stop signals through between its faces.
        Ovex3DSplitFaces(built);
    });
}

void Ovex3DShape::PlaceTextureCoordinates()
{
    if (!clump)
        return;
    // Ovex3DVertex hands the kit t as 31 - t, whole units a repeating texture does not show; a texture
    // clamped along t would show only its edge row there, so it gets 1 - t, its own rows the right way up.
    if (textureWrap & kRkTextureClampV)
        Ovex3DForAllShapesInHierarchyPointer(clump, ClampPartT, nullptr);
    // Along a repeating axis coordinates come as far out as the world wrote them (below 0, or in thousands):
    // moved by whole numbers toward 0 they show the same repeats with all their precision.
    if ((textureWrap & ovex3d::kTextureWrapBits) != ovex3d::kTextureWrapBits)
        Ovex3DForAllShapesInHierarchyPointer(clump, CentrePart, &textureWrap);
}

void Ovex3DShape::AdoptClump(RkClump* built)
{
    clump = built;
    if (!clump)
        return;
    if (node)
        Ovex3DShapeAddChild(node, clump);
    Ovex3DShapeSetDataPointer(clump, this);
}

RkClump* Ovex3DShape::SetShapeCone(int parts, float radius, float height, _Ovex3dState* state)
{
    BuildShape([&] {
        // The cone is built from y = 0 up; the node centres it.
        Ovex3DTranslate(node, 0, -height / 2, 0, OVEX3D_COMBINE_PRE);
        BuildCone(parts, radius, height, state);
    });
    if (state && (state->flags & OVEX3D_STATE_TEXTURE))
        SetTextureFromState(&state->texture);
    return clump;
}

RkClump* Ovex3DShape::SetShapeCube(float width, float height, float depth, _Ovex3dState* state)
{
    return BuildShape([&] { BuildCube(width, height, depth, state); });
}

RkClump* Ovex3DShape::SetShapeCylinder(int parts, float radius, float height, _Ovex3dState* state)
{
    BuildShape([&] {
        Ovex3DTranslate(node, 0, -height / 2, 0, OVEX3D_COMBINE_PRE);
        BuildCylinder(parts, radius, height, state);
    });
    if (state && (state->flags & OVEX3D_STATE_TEXTURE))
        SetTextureFromState(&state->texture);
    return clump;
}

RkClump* Ovex3DShape::SetShapeSphere(float radius, _Ovex3dState* state)
{
    BuildShape([&] { BuildSphere(radius, state); });
    if (state && (state->flags & OVEX3D_STATE_TEXTURE))
        SetTextureFromState(&state->texture);
    return clump;
}

RkClump* Ovex3DShape::SetShapeIndexedPrimitive(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    const bool perCorner = state && primitive && (state->flags & OVEX3D_STATE_TEXCOORDS) &&
                           primitive->textureIndexMode == OVEX3D_TEXINDEX_PER_CORNER;
    if (perCorner)
        return BuildShape([&] { BuildIndexedFaceSetByVertex(primitive, state); });
    return BuildShape([&] { BuildIndexedFaceSet(primitive, state); });
}

RkClump* Ovex3DShape::SetShapeIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    return BuildShape([&] { BuildIndexedLineSet(primitive, state); });
}

RkClump* Ovex3DShape::SetShapePointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    return BuildShape([&] { BuildPointSet(primitive, state); });
}

RkClump* Ovex3DShape::SetShapeIndexedFaceSetByVertex(const _Ovex3dShapeIndexedPrimitive* primitive,
                                                     _Ovex3dState* state)
{
    return BuildShape([&] { BuildIndexedFaceSetByVertex(primitive, state); });
}

// ---------------------------------------------------------------------------------------------------------
// Box and placement

int Ovex3DShape::GetShapeBBox(float* x0, float* y0, float* z0, float* x1, float* y1, float* z1)
{
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const auto widen = [&](RkClump* c, int withChildren) {
        float b[6];
        Ovex3DGetShapeBBox(c, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], withChildren);
        // A clump without geometry has no box; counting its zero box would pull the origin in.
        const bool empty = std::all_of(b, b + 6, [](float v) { return v == 0; }) && Ovex3DGetShapeNumVertices(c) == 0;
        if (empty)
            return;
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b[i]);
            hi[i] = std::max(hi[i], b[i + 3]);
        }
    };
    if (clump)
        widen(clump, 1);
    if (node)
        widen(node, 0);
    *x0 = lo[0];
    *y0 = lo[1];
    *z0 = lo[2];
    *x1 = hi[0];
    *y1 = hi[1];
    *z1 = hi[2];
    return 1;
}

void Ovex3DShape::DestroyShape()
{
    Ovex3DDestroyShape(clump);
    clump = nullptr;
}

RkClump* Ovex3DShape::Position3D(float x, float y, float z)
{
    Ovex3DTransformByIdentity(node);
    return Ovex3DTranslate(node, x, y, z, OVEX3D_COMBINE_POST);
}

RkClump* Ovex3DShape::TranslateXYZ(float x, float y, float z, int combine, int local)
{
    return local ? Ovex3DTranslateLocal(node, x, y, z, combine) : Ovex3DTranslate(node, x, y, z, combine);
}

RkClump* Ovex3DShape::Translate(const _Ovex3dTranslation* t, int combine, int local)
{
    return t ? TranslateXYZ(t->x, t->y, t->z, combine, local) : nullptr;
}

RkClump* Ovex3DShape::Scale(const _Ovex3dScale* s, int combine, int local)
{
    if (!s)
        return nullptr;
    return local ? Ovex3DScaleLocal(node, s->x, s->y, s->z, combine) : Ovex3DScale(node, s->x, s->y, s->z, combine);
}

RkClump* Ovex3DShape::Rotate(const _Ovex3dRotation* r, int combine, int local)
{
    if (!r)
        return nullptr;
    return local ? Ovex3DRotateLocal(node, r->x, r->y, r->z, r->angle, combine)
                 : Ovex3DRotate(node, r->x, r->y, r->z, r->angle, combine);
}

RkClump* Ovex3DShape::RotateRPY(float roll, float pitch, float yaw, int combine, int local)
{
    const _Ovex3dRotation turns[3] = {{1, 0, 0, roll}, {0, 1, 0, pitch}, {0, 0, 1, yaw}};
    RkClump* result = nullptr;
    for (const auto& turn : turns)
        result = Rotate(&turn, combine, local);
    return result;
}

RkClump* Ovex3DShape::TransformByMatrix(const _Ovex3dMatrix* matrix, int combine)
{
    return matrix ? Ovex3DTransformByMatrix(node, matrix->m, combine) : nullptr;
}

RkClump* Ovex3DShape::TransformByIdentity() { return Ovex3DTransformByIdentity(node); }

RkClump* Ovex3DShape::SetVertices(int count, const _Ovex3dPoint* positions)
{
    return clump ? Ovex3DSetVertices(clump, count, positions) : nullptr;
}

int Ovex3DShape::GetNumVertices() { return clump ? Ovex3DGetShapeNumVertices(clump) : 0; }

// ---------------------------------------------------------------------------------------------------------
// Textures

void Ovex3DShape::SetTextureFromState(const _Ovex3dTexturePart* texture)
{
    if (texture && !texture->fileName.empty())
        SetTextureName(texture->fileName.c_str());
}

RkTexture* Ovex3DShape::TextureMe(const char* file, const char* cacheName, int a, int b)
{
    if (!clump || !file || !IsTextureFile(file))
        return nullptr;
    const std::string fileName(file);
    RkTexture* texture = pLoadTexture(fileName.c_str(), cacheName, a, b);
    if (texture) {
        // A texture on a shape is one picture whatever its proportions; sprites and model scripts keep
        // reading tall images as strips of animation frames.
        Ovex3DSetTextureNumFrames(texture, 1);
        WrappedTexture wrapped{texture, textureWrap};
        Ovex3DForAllShapesInHierarchyPointer(clump, TexturePart, &wrapped);
    }
    Ovex3DShapeSetTextureModes(clump, kTextureModesForeshorten | textureWrap);
    SetTextureName(cacheName && *cacheName ? cacheName : fileName.c_str());
    return texture;
}

RkClump* Ovex3DShape::TexturizeObject(int map) { return clump ? Ovex3DShapeTexturize(clump, map) : nullptr; }

RkTexture* Ovex3DShape::pLoadTexture(const char* file, const char* cacheName, int, int)
{
    if (!file || !*file)
        return nullptr;
    // Without a cache name the file name names the texture: an unnamed slot could never be given back, so
    // every drop of an image or texturing of a shape would keep a texture until the kit closes.
    const std::string key = cacheName && *cacheName ? cacheName : file;
    RkTexture* texture = Ovex3DAcquireTexture(pGetSessionMgr(), file, key.c_str());
    if (texture) {
        // One acquisition per shape: a second load gives the first back before it keeps the new one.
        ReleaseAcquiredTexture();
        acquiredTexture = key;
    }
    return texture;
}

void Ovex3DShape::ReleaseAcquiredTexture()
{
    if (acquiredTexture.empty())
        return;
    Ovex3DReleaseTexture(pGetSessionMgr(), acquiredTexture.c_str());
    acquiredTexture.clear();
}

RkClump* Ovex3DShape::CreateSprite(const char* file, const char* cacheName, int a, int b)
{
    DestroyShape();
    if (!node || !file || !*file)
        return nullptr;
    RkClump* sprite = Ovex3DCreateSprite(pLoadTexture(file, cacheName, a, b));
    AdoptClump(sprite);
    return clump;
}

// ---------------------------------------------------------------------------------------------------------
// Changes to the built geometry

int Ovex3DShape::ChangeDrawMode(int mode)
{
    // Points have no faces to fill and no edges to outline: whatever the view draws, they stay points.
    if (!pointSet)
        Ovex3DForAllPolygonsInShapeLong(clump, Ovex3DShapeChangeGeometrySampling, mode);
    return 1;
}

int Ovex3DShape::ChangeShadingMode(int mode)
{
    Ovex3DForAllPolygonsInShapeLong(clump, Ovex3DShapeChangeLightSampling, mode);
    return 1;
}

int Ovex3DShape::ChangeTransparency(float opacity)
{
    Ovex3DForAllPolygonsInShapeFloat(clump, Ovex3DShapeChangeTransparency, opacity);
    return 1;
}

int Ovex3DShape::ChangeAxisAlignment(int) { return 1; }

int Ovex3DShape::CheckCollision(const _Ovex3dPoint* point)
{
    if (!point)
        return 0;
    float lo[3], hi[3];
    GetShapeBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    const float p[3] = {point->x, point->y, point->z};
    for (int i = 0; i < 3; ++i) {
        if (lo[i] > hi[i])
            return 0; // no geometry, no box
        const float low = lo[i] - kCollisionMargin * (hi[i] - lo[i]);
        const float high = hi[i] + kCollisionMargin * (hi[i] - low);
        if (p[i] < low || p[i] > high)
            return 0;
    }
    return 1;
}

int Ovex3DShape::HideObject()
{
    if (node)
        Ovex3DHideObject(node);
    return 1;
}

void Ovex3DShape::Traverse(int, void*, void*) {}
