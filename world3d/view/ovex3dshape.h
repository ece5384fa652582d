#pragma once
// The geometry of one 3D object, or of a 3D view's own shape: a node clump that carries the placement, and
// under it a shape clump built from primitives, indexed sets, 3D text, a sprite or a shape file. The shape
// keeps the texture-coordinate matrix and the texture name of its geometry and applies an appearance record
// while building. It works only through the Ovex3D interface.

#include "kit/core/ovexsession.h"
#include "world3d/view/ovex3dtypes.h"
#include "world3d/view/ovexmatrix3x3.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct RkClump;
struct RkTexture;
class OvexTextMgr;
class OvexGlyphTexturing;

class Ovex3DShape : public OvexSession {
public:
    explicit Ovex3DShape(OvexSessionMgr* sessionMgr);
    Ovex3DShape(const Ovex3DShape&) = delete;
    Ovex3DShape& operator=(const Ovex3DShape&) = delete;
    // Destroys the clump and the node, and gives back the texture held by name.
    ~Ovex3DShape() override;

    virtual RkClump* pSetClump(RkClump* clump);
    virtual RkClump* pGetClump();
    virtual RkClump* pSetNode(RkClump* node);
    virtual RkClump* pGetNode();
    virtual int bGetSolid();
    virtual int bSetSolid(int solid);
    virtual int nSetTextureNameIndex(int index);
    virtual int nGetTextureNameIndex();
    virtual void SetTextureName(const char* name);
    // Copies the name, or an empty string, into `out` (capacity bytes, always terminated).
    virtual void GetTextureName(char* out, std::size_t capacity);
    // Sets the modelling state's material from the record; fills in geometry and light sampling when the
    // record leaves them open.
    virtual int ApplyState(_Ovex3dState* state);
    virtual RkClump* CreateNode();

    virtual int BuildCone(int parts, float radius, float height, _Ovex3dState* state);
    virtual int BuildCube(float width, float height, float depth, _Ovex3dState* state);
    virtual int BuildCylinder(int parts, float radius, float height, _Ovex3dState* state);
    virtual int BuildSphere(float radius, _Ovex3dState* state);
    virtual int BuildIndexedFaceSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual int BuildIndexedFaceSetByVertex(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual int BuildIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    // Each point a dot drawn a few pixels wide however far off it is (four corners and two faces at the point).
    virtual int BuildPointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);

    // Each replaces the shape clump and returns the new one (null when the kit refused it).
    virtual RkClump* SetShapeCone(int parts, float radius, float height, _Ovex3dState* state);
    virtual RkClump* SetShapeText(_Ovex3dShapeText* text);
    virtual RkClump* SetShapeCube(float width, float height, float depth, _Ovex3dState* state);
    virtual RkClump* SetShapeCylinder(int parts, float radius, float height, _Ovex3dState* state);
    virtual RkClump* SetShapeSphere(float radius, _Ovex3dState* state);
    virtual RkClump* SetShapeIndexedPrimitive(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual RkClump* SetShapeIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual RkClump* SetShapePointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual RkClump* SetShapeIndexedFaceSetByVertex(const _Ovex3dShapeIndexedPrimitive* primitive,
                                                    _Ovex3dState* state);

    virtual int GetShapeBBox(float* x0, float* y0, float* z0, float* x1, float* y1, float* z1);
    virtual void DestroyShape();
    virtual RkClump* Position3D(float x, float y, float z);
    virtual RkClump* TranslateXYZ(float x, float y, float z, int combine, int local);
    virtual RkClump* Translate(const _Ovex3dTranslation* translation, int combine, int local);
    virtual RkClump* Scale(const _Ovex3dScale* scale, int combine, int local);
    virtual RkClump* Rotate(const _Ovex3dRotation* rotation, int combine, int local);
    virtual RkClump* RotateRPY(float roll, float pitch, float yaw, int combine, int local);
    virtual RkClump* TransformByMatrix(const _Ovex3dMatrix* matrix, int combine);
    virtual RkClump* TransformByIdentity();
    virtual RkClump* SetVertices(int count, const _Ovex3dPoint* positions);
    virtual int GetNumVertices();

    virtual void ResetUVMatrix();
    virtual int UVScale(float sx, float sy, float cx, float cy, int mode);
    // Turns texture coordinates by `angle` radians about (cx, cy), which stays where it is.
    virtual int UVRotate(float angle, float cx, float cy, int mode);
    virtual int UVTranslate(float tu, float tv, int mode);

    virtual void SetTextureFromState(const _Ovex3dTexturePart* texture);
    virtual RkTexture* TextureMe(const char* file, const char* cacheName, int a, int b);
    virtual RkClump* TexturizeObject(int map);
    virtual RkTexture* pLoadTexture(const char* file, const char* cacheName, int a, int b);
    virtual RkClump* CreateSprite(const char* file, const char* cacheName, int a, int b);
    // Every polygon draws as `mode` says; a point set's stay points.
    virtual int ChangeDrawMode(int mode);
    virtual int ChangeShadingMode(int mode);
    virtual int ChangeTransparency(float opacity);
    virtual int ChangeAxisAlignment(int alignment);
    virtual int CheckCollision(const _Ovex3dPoint* point);
    virtual int HideObject();
    virtual void Traverse(int flags, void* context, void* rectangle);

    // The texture-coordinate matrix, or null when there is none (identity).
    const OvexMatrix3x3* pGetUVMatrix() const { return uvMatrix.get(); }

    // Per-part material of face or part `part` at coordinate-index position `position`.
    static void ApplyPartMaterial(const _Ovex3dState* state, int position, int part);
    // Default texture coordinates of a face set (two floats per vertex) from the box of the vertices its
    // coordinate indices name.
    static void MakeDefaultTextureCoordinates(std::span<const float> vertices, std::span<const int> coordIndices,
                                              std::span<float> out);
    // True when the shape is live: a clump's user word may name it only then.
    static bool IsLiveShape(const void* shape);

private:
    // Runs `make(built)` between the modelling begin and end, `built` naming what it made so far, and hangs
    // what it made under the node with this shape as its owner; a shape refused, abandoned or whose memory
    // could not be had goes.
    RkClump* BuildModel(const std::function<void(RkClump*& built)>& make);
    // The same for a shape built in one clump by `build`.
    RkClump* BuildShape(const std::function<void()>& build);
    void AdoptClump(RkClump* built);
    // Ends a build: when the texture is clamped along t, moves the built coordinates to where the kit
    // clamps them as the texture's own; along an axis the texture repeats on, moves coordinates that lie far
    // out by whole numbers toward 0.
    void PlaceTextureCoordinates();
    // 3D text: one clump of every glyph.
    RkClump* BuildText(_Ovex3dShapeText& text, OvexTextMgr& glyphs);
    // What a text's mesh is built from, under which it is remembered; empty for a text too long to remember.
    // Taken after Texturing, which sets the wrapping.
    std::string TextKey(const _Ovex3dShapeText& text, OvexTextMgr& glyphs) const;
    // Takes the wrapping of `state` for the shape, and tells how the glyphs of text built with it take texture
    // coordinates: through the UV matrix, whole units left out only where the texture repeats.
    OvexGlyphTexturing Texturing(const _Ovex3dState& state);
    // The texture coordinate of entry `index` of `texCoords` through the UV matrix.
    void MapTexCoord(std::span<const float> texCoords, std::size_t index, float* u, float* v) const;
    // The parts of cones and cylinders, with texture coordinates and normals: the side of a cone (`apex`) or
    // a cylinder from y = 0 to `height`, and a flat cap at `y` facing up or down. With `reverse` every
    // polygon turns inside, its normals with it. 0 when the kit refused a vertex or polygon.
    int BuildRoundSide(float radius, float height, bool apex, bool reverse);
    int BuildRoundCap(float y, float radius, bool up, bool reverse);
    // Gives back the texture this shape acquired from the loader, if any.
    void ReleaseAcquiredTexture();

    RkClump* node = nullptr;
    RkClump* clump = nullptr;
    int solid = 1;
    std::unique_ptr<OvexMatrix3x3> uvMatrix;
    std::unique_ptr<OvexSession> extra;
    int textureNameIndex = 0;
    // The kit's clamp bits of the wrapping of the state the shape was last built with.
    int textureWrap = 0;
    // Whether the shape was built as a point set, whose points stay points whatever the view draws.
    bool pointSet = false;
    // The cache name under which pLoadTexture acquired a texture; empty when none is held.
    std::string acquiredTexture;
};
