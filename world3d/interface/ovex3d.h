#pragma once
// The Ovex3D interface: the flat functions through which the 3D world reaches the rendering kit and the
// modelling module. Kit objects cross it as opaque handles; the interface owns nothing itself, and whoever
// creates a handle destroys it through the matching call. Unless said otherwise a function returns its first
// argument, and 0 or null on failure.

#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dtypes.h"

#include <cstdint>

struct RkClump;
struct RkPolygon;
struct RkMaterial;
struct RkTexture;
struct RkRaster;
struct RkCamera;
struct RkScene;
struct RkLight;

class OvexSessionMgr;
class OvexMatrix3x3;

using Ovex3dPolygonFunc = RkPolygon* (*)(RkPolygon* polygon);
using Ovex3dPolygonFuncLong = RkPolygon* (*)(RkPolygon* polygon, long value);
using Ovex3dPolygonFuncFloat = RkPolygon* (*)(RkPolygon* polygon, float value);
using Ovex3dPolygonFuncPointer = RkPolygon* (*)(RkPolygon* polygon, void* pointer);
using Ovex3dShapeFunc = RkClump* (*)(RkClump* clump);
using Ovex3dShapeFuncPointer = RkClump* (*)(RkClump* clump, void* pointer);
using Ovex3dTextureFunc = RkTexture* (*)(RkTexture* texture);

// The display-device words of the 3D extension manager, in its field order: the manager holds this record
// and hands it to Ovex3DInit and Ovex3DUninit.
struct Ovex3dDevice {
    int kitDevice = 0;  // nonzero while the kit is open
    int embedded = 0;           // realise the kit palette as a background palette
    int bufferKind = 0;         // the kind of back buffer the device draws into
};

// What lies under a viewport point. Ovex3DPickScene writes every member but `vertex` and `distance`.
struct _Ovex3dPickRecord {
    int kind = 0; // 1 when a clump was hit
    RkClump* clump = nullptr;
    RkPolygon* polygon = nullptr;
    int vertex = 0;
    float distance = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Session and device

int Ovex3DInit(Ovex3dDevice* device, OvexSessionMgr* sessionMgr);
int Ovex3DUninit(Ovex3dDevice* device);
// Ovex3DUninit calls the VRML reader's UnInitVRML through its registered entry points (ovex3dreader.h).
// Ovex3DSetShapePath belongs to the shape search path (world3d/modelling/shapepath.h).
int Ovex3DGetDeviceInfo(int code, void* buffer, int size);

// ---------------------------------------------------------------------------------------------------------
// Cameras

// Null while the kit is not open, as for lights.
RkCamera* Ovex3DCreateCamera(int maxWidth, int maxHeight, RkRaster* image);
int Ovex3DDestroyCamera(RkCamera* camera);
RkCamera* Ovex3DSetCameraPosition(RkCamera* camera, float x, float y, float z);
RkCamera* Ovex3DGetCameraPosition(RkCamera* camera, _Ovex3dPoint* out);
RkCamera* Ovex3DSetCameraLookAt(RkCamera* camera, float x, float y, float z);
RkCamera* Ovex3DGetCameraLookAt(RkCamera* camera, _Ovex3dPoint* out);
RkCamera* Ovex3DSetCameraLookUp(RkCamera* camera, float x, float y, float z);
RkCamera* Ovex3DGetCameraLookUp(RkCamera* camera, _Ovex3dPoint* out);
RkCamera* Ovex3DGetCameraLookRight(RkCamera* camera, _Ovex3dPoint* out);
RkCamera* Ovex3DSetCameraLookRight(RkCamera* camera, float x, float y, float z); // does nothing; 0
RkCamera* Ovex3DSetCameraNearClipping(RkCamera* camera, float distance);
RkCamera* Ovex3DSetCameraFarClipping(RkCamera* camera, float distance);
RkCamera* Ovex3DSetCameraBackColor(RkCamera* camera, float r, float g, float b);
RkCamera* Ovex3DVCMoveCamera(RkCamera* camera, float dx, float dy, float dz);
RkCamera* Ovex3DTiltCamera(RkCamera* camera, float degrees);
RkCamera* Ovex3DPanCamera(RkCamera* camera, float degrees);
RkCamera* Ovex3DRevolveCamera(RkCamera* camera, float degrees);
RkCamera* Ovex3DPointCamera(RkCamera* camera, float x, float y, float z);
RkCamera* Ovex3DSetCameraProjection(RkCamera* camera, int type);
RkCamera* Ovex3DSetCameraViewWindow(RkCamera* camera, float width, float height);
RkCamera* Ovex3DGetCameraViewWindow(RkCamera* camera, float* width, float* height);
RkCamera* Ovex3DSetCameraViewport(RkCamera* camera, int x, int y, int width, int height);
RkCamera* Ovex3DGetCameraViewport(RkCamera* camera, int* x, int* y, int* width, int* height);
RkCamera* Ovex3DSetCameraBackdropOffset(RkCamera* camera, int x, int y);
RkCamera* Ovex3DSetCameraBackdropViewportRect(RkCamera* camera, int x, int y, int width, int height);
RkRaster* Ovex3DGetCameraBackdrop(RkCamera* camera);
RkRaster* Ovex3DSetCameraBackdrop(RkCamera* camera, const char* fileName, RkRaster* raster);
// The raster of a BMP or Sun raster file, read as a backdrop's is; null when there is none.
RkRaster* Ovex3DReadBackdropRaster(const char* fileName);
RkCamera* Ovex3DDestroyCameraBackdrop(RkCamera* camera);
RkCamera* Ovex3DInvalidateCameraViewport(RkCamera* camera);
RkCamera* Ovex3DDamageCameraViewport(RkCamera* camera, int x, int y, int width, int height);
RkCamera* Ovex3DBeginCameraUpdate(RkCamera* camera, void* deviceArgument);
RkCamera* Ovex3DClearCameraViewport(RkCamera* camera);
RkCamera* Ovex3DEndCameraUpdate(RkCamera* camera);
RkCamera* Ovex3DShowCameraImage(RkCamera* camera, HDC dc);
RkRaster* Ovex3DGetCameraImage(RkCamera* camera);
// Turns the camera about the axis; 0 for an axis shorter than 0.05 (sum of the absolute components).
RkCamera* Ovex3DTransformCameraOrientation(RkCamera* camera, float x, float y, float z, float degrees);
int Ovex3DTransformCamera(RkCamera* camera, const float matrix[16], int combine);
int Ovex3DGetCameraLTM(RkCamera* camera, float out[16]);

// ---------------------------------------------------------------------------------------------------------
// Scenes and lights

RkScene* Ovex3DCreateScene(void* ignored);
int Ovex3DDestroyScene(RkScene* scene);
RkScene* Ovex3DRenderScene(RkScene* scene);
RkScene* Ovex3DAddShapeToScene(RkScene* scene, RkClump* clump);
RkScene* Ovex3DForAllShapesInScene(RkScene* scene, Ovex3dShapeFunc f);
int Ovex3DPickScene(RkScene* scene, int x, int y, RkCamera* camera, _Ovex3dPickRecord* out);
// Type 1 directional along b, 2 point at a, 3 conical at a (pointing along b when b is long enough),
// 4 directional along a.
RkLight* Ovex3DCreateLight(void* ignored, int type, float ax, float ay, float az, float bx, float by, float bz,
                           int ignored1, int ignored2, int ignored3, int ignored4, int ignored5,
                           float brightness);
int Ovex3DDestroyLight(RkLight* light);
RkScene* Ovex3DAddLightToScene(RkScene* scene, RkLight* light);
RkLight* Ovex3DRemoveLightFromScene(void* ignored, RkLight* light);
RkLight* Ovex3DSetLightPosition(RkLight* light, float x, float y, float z);
RkLight* Ovex3DSetLightDirection(RkLight* light, float x, float y, float z);

// ---------------------------------------------------------------------------------------------------------
// Shape trees and transforms. Combine flags: 0 pre-multiply, 2 replace, any other post-multiply.

RkClump* Ovex3DCreateNode();
int Ovex3DDeleteShape(RkClump* clump);
int Ovex3DDestroyShape(RkClump* clump);
RkClump* Ovex3DShapeAddChild(RkClump* parent, RkClump* child);
int Ovex3DHideObject(RkClump* clump);
RkClump* Ovex3DShapeSetData(RkClump* clump, std::uintptr_t value);
std::uintptr_t Ovex3DShapeGetData(RkClump* clump);
RkClump* Ovex3DShapeSetDataPointer(RkClump* clump, void* pointer);
// The clump's owner: its user word read as an object only when that object is alive (LiveObjects);
// a stale or foreign number answers null.
void* Ovex3DShapeGetDataPointer(RkClump* clump);

RkClump* Ovex3DTranslate(RkClump* clump, float x, float y, float z, int combine);
RkClump* Ovex3DScale(RkClump* clump, float x, float y, float z, int combine);
RkClump* Ovex3DRotate(RkClump* clump, float ax, float ay, float az, float radians, int combine);
RkClump* Ovex3DTranslateLocal(RkClump* clump, float x, float y, float z, int combine);
RkClump* Ovex3DScaleLocal(RkClump* clump, float x, float y, float z, int combine);
RkClump* Ovex3DRotateLocal(RkClump* clump, float ax, float ay, float az, float radians, int combine);
RkClump* Ovex3DTransformByMatrix(RkClump* clump, const float matrix[16], int combine);
RkClump* Ovex3DTransformByIdentity(RkClump* clump);
RkClump* Ovex3DSetVertices(RkClump* clump, int count, const _Ovex3dPoint* positions);
int Ovex3DGetShapeNumVertices(RkClump* clump);
int Ovex3DGetShapeNumPolygons(RkClump* clump);
int Ovex3DGetShapeBBox(RkClump* clump, float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                       float* maxZ, int withChildren);
int Ovex3DGetShapeViewportRect(RkClump* clump, RkCamera* camera, int* x, int* y, int* width, int* height);
float Ovex3DGetShapeDistance(RkClump* clump, const _Ovex3dPoint* point);
float Ovex3DGetPointDistance(const _Ovex3dPoint* a, const _Ovex3dPoint* b);

// Kept for callers that use them; they do nothing.
int Ovex3DMatrixMode(int mode);
int Ovex3DPushMatrix();
int Ovex3DPopMatrix();
int Ovex3DNormal(float x, float y, float z);
int Ovex3DPrimitiveBegin(int kind);
int Ovex3DPrimitiveEnd();
int Ovex3DForAllShapesInHierarchyLong(RkClump* clump, Ovex3dShapeFunc f, long value);

// ---------------------------------------------------------------------------------------------------------
// Building geometry inside a model

// Begin returns null, and opens nothing, when a model is already open; its end then closes nothing.
RkClump* Ovex3DShapeBegin(RkClump* clump);
RkClump* Ovex3DShapeEnd(RkClump* clump); // the finished clump, or null
int Ovex3DModelBegin();
int Ovex3DModelEnd();
int Ovex3DClumpBegin();
RkClump* Ovex3DClumpEnd();
int Ovex3DProtoBegin(const char* name);
int Ovex3DProtoEnd();
// Texture coordinates pass as u' = u, v' = 31 - v, below 0 and beyond 31 as they are (one that is no number as 0);
// a zero normal is not passed.
// Returns the vertex's 1-based number, 0 on failure.
int Ovex3DVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v);
// Makes room for `count` more vertices of the open shape, added next (a hint).
int Ovex3DReserveVertices(int count);
// The same for `polygons` more polygons of `corners` corners in all.
int Ovex3DReservePolygons(int polygons, int corners);
// A polygon over 1-based vertex numbers with the current material; reverse 1 adds it in reverse order.
// The caller's array is not changed.
RkPolygon* Ovex3DPolygon(int count, const int* indices, int reverse);
// The same for builders that need no handle: 1 when added, 0 otherwise.
int Ovex3DAddPolygon(int count, const int* indices, int reverse);
int Ovex3DCube(float width, float height, float depth);
// A sphere whose texture wraps once round it from the back, s round and t from the bottom up; with a
// `uvMatrix` each (s, t) passes through it first.
int Ovex3DSphere(float radius, int ignored, int reverse, const OvexMatrix3x3* uvMatrix = nullptr);
int Ovex3DCone(float height, float radius, int sides);
int Ovex3DDisc(float y, float radius, int sides);
int Ovex3DCylinder(float height, float bottomRadius, float topRadius, int sides);
// Shapes built again and again from the same arguments: recalled, the open clump (still empty) takes the
// finished geometry of the shape remembered under `key` and the current matrix, and holds it with it (1), or
// nothing is found (0); remembered, the open clump's geometry is kept under `key` for those that follow.
int Ovex3DRecallShape(const void* key, int size);
int Ovex3DRememberShape(const void* key, int size);
int Ovex3DProtoInstanceShape(const char* name);
// Upper-cases the caller's name in place and reads it only when it then contains ".RWX".
RkClump* Ovex3DCreateShapeFromFile(char* name);
RkClump* Ovex3DCreateSprite(RkTexture* texture);

// ---------------------------------------------------------------------------------------------------------
// The size of one shape, and long builds

// The most geometry one shape holds, as the kit holds it (a point set takes four vertices and two polygons a
// point): a builder refuses a shape that would pass it and builds none of it.
struct Ovex3dShapeBudget {
    std::uint64_t vertices = 0;
    std::uint64_t polygons = 0;
};
inline constexpr Ovex3dShapeBudget OVEX3D_SHAPE_BUDGET{2'000'000, 2'000'000};
// Sets the budget of the shapes built from now on and returns the previous one (tests lower it).
Ovex3dShapeBudget Ovex3DSetShapeBudget(const Ovex3dShapeBudget& budget);
Ovex3dShapeBudget Ovex3DGetShapeBudget();
// The most geometry all shapes hold together (every world and inline of the process, shapes that share their
// geometry counted once): a shape that would pass what is left of it is refused as one past its own budget.
// Room for four shapes at the budget of one, and for the textures beside them on an ordinary desktop.
inline constexpr Ovex3dShapeBudget OVEX3D_WORLD_BUDGET{8'000'000, 8'000'000};
Ovex3dShapeBudget Ovex3DSetWorldBudget(const Ovex3dShapeBudget& budget);
Ovex3dShapeBudget Ovex3DGetWorldBudget();
// What is left of the world's budget: the budget less the geometry the finished shapes hold and what the shapes
// being built have taken of it.
Ovex3dShapeBudget Ovex3DWorldBudgetLeft();

// Why a watched shape was not built.
enum class Ovex3dRefusal {
    None,
    ShapeBudget,   // it would pass the budget of one shape
    WorldBudget,   // it would pass what is left of the world's budget
    NoMemory,      // its memory could not be had
};

// Whoever builds a shape from outside data may watch its build. Every few thousand vertices or polygons the
// builders call the watch's pump, which lets waiting messages through (the host's deadline, a window closed,
// the gauges); builds those messages start meanwhile stand apart from this one, in a model context of their
// own and without its watch. A pump that answers 0 abandons the build: it stops at once, the model is closed and nothing of the
// shape or its object is touched afterwards (either may be gone).
struct Ovex3dBuildWatch {
    int (*pump)(void* context) = nullptr;
    void* context = nullptr;
    // Told by the build:
    bool abandoned = false;              // a pump answered 0
    std::uint64_t refusedVertices = 0;   // a shape refused for its size: what it would have taken
    std::uint64_t refusedPolygons = 0;
    Ovex3dRefusal refusal = Ovex3dRefusal::None;
    Ovex3dShapeBudget worldLeft;         // refused for the world's budget: what was left of it
    std::uint64_t largeFaces = 0;        // faces left out for having more corners than a polygon may have
    std::uint64_t slabFaces = 0;         // faces left out: the slabs that would cover them pass the limit
    std::uint64_t sincePump = 0;         // vertices and polygons built since the last pump
};
// Watches the builds from now on (null: none) and returns the previous watch; a watch is set around one
// shape's build and put back after it.
Ovex3dBuildWatch* Ovex3DSetBuildWatch(Ovex3dBuildWatch* watch);
// One shape's build, from its model's begin to its end (builds nest: a world read inside a build's pump builds
// its shapes meanwhile). What Ovex3DShapeFits lets through for it is taken from what is left of the world's
// budget until the shape is finished (the kit holds its geometry from then on) or the build ends, so that
// builds started meanwhile do not count the same room twice. Ovex3DBuildGoesOn hides the open builds from what
// its pump builds.
class Ovex3dShapeBuild {
public:
    Ovex3dShapeBuild();
    ~Ovex3dShapeBuild();
    Ovex3dShapeBuild(const Ovex3dShapeBuild&) = delete;
    Ovex3dShapeBuild& operator=(const Ovex3dShapeBuild&) = delete;

    // The shape's geometry is finished (null: none). False when the shape must go: it was let through past
    // what is left of the world's budget only because the kit might already hold its geometry (a USE of a
    // shape built before), and the kit does not; the watch is then told of it as past what is left.
    bool Finished(RkClump* shape);

private:
    friend bool Ovex3DShapeFits(std::uint64_t vertices, std::uint64_t polygons);
    friend int Ovex3DSlabsFit(std::uint64_t vertices, std::uint64_t triangles);
    friend bool Ovex3DSlabsMade(std::uint64_t vertices, std::uint64_t triangles, bool taken);
    friend bool Ovex3DBuildGoesOn(std::uint64_t items);
    static Ovex3dShapeBuild*& Current(); // the innermost open build, or null
    // Counts what the shape is about to add against this build and against the world's budget.
    void Take(std::uint64_t vertices, std::uint64_t polygons);
    // Whether slabs adding this much fit with what the innermost build took, within the budget of one shape
    // and what is left of the world's; taken for that build when they do.
    static bool TakeForSlabs(std::uint64_t vertices, std::uint64_t triangles);
    // Gives back all it took, or part of it (what a face's slabs were let through and did not add).
    void GiveBack();
    void GiveBack(std::uint64_t vertices, std::uint64_t polygons);

    Ovex3dShapeBuild* outer = nullptr;
    Ovex3dShapeBudget taken;
    // The most of the slabs being made over a face, taken for them until they are made.
    Ovex3dShapeBudget slabsMost;
    // Let through to share geometry already held: its size, and what was left of the world's budget.
    bool mustShare = false;
    Ovex3dShapeBudget claimed;
    Ovex3dShapeBudget leftThen;
};

// For builders: whether a shape of this size fits the budget of one shape and what is left of the world's;
// the watch is told of one that does not. Within an open build, what fits is taken for it; a shape within its
// own budget whose geometry may be one the kit already holds is let through past what is left, to be kept only
// when it shares it (Ovex3dShapeBuild::Finished).
bool Ovex3DShapeFits(std::uint64_t vertices, std::uint64_t polygons);
// For builders: tells the watch of a shape whose memory could not be had.
void Ovex3DShapeHadNoMemory();
// The most corners a face may have; a face of more is left out.
int Ovex3DMaxFaceCorners();
// For builders: tells the watch of `count` faces left out for having more corners than a polygon may have.
void Ovex3DLargeFacesLeftOut(std::uint64_t count);
// For builders: counts with the shape being built what its faces whose edges cross add when drawn.
void Ovex3DAddSplitCost(std::uint64_t vertices, std::uint64_t triangles);
// For builders: makes the triangles of the finished shape's faces that do not fan (faces whose edges cross),
// the pump running between faces; false when the build was abandoned meanwhile. A face the tessellator fails
// on is covered by slabs when what they truly add fits (Ovex3DSlabsFit, Ovex3DSlabsMade); else it is left out.
bool Ovex3DSplitFaces(RkClump* shape);
// Whether the slabs over a face of the shape being built, adding at most this much beyond what was counted
// for it, fit with what its build took within the budget of one shape and what is left of the world's: then
// that most is taken for the build (kRkSlabsTaken). A most that does not fit but is within the budget of one
// shape lets the slabs be made and what they truly add asked (kRkSlabsTried); past it, the face is left out
// (kRkSlabsLeftOut) and the watch told.
int Ovex3DSlabsFit(std::uint64_t vertices, std::uint64_t triangles);
// The slabs are made and truly add this much beyond what was counted. Where their most was taken, what they
// did not add of it is given back (what they add stays taken until the shape is finished); slabs tried are
// kept when what they add fits, taken then, and left out otherwise, the watch told. Answers whether they are
// kept: a face is left out only when what it truly adds does not fit.
bool Ovex3DSlabsMade(std::uint64_t vertices, std::uint64_t triangles, bool taken);
// For builders: counts `items` vertices or polygons built and runs the pump when their turn came; false
// when the build is abandoned (the builder then returns at once).
bool Ovex3DBuildGoesOn(std::uint64_t items);
// Whether the watched build was abandoned: its shape and object may be gone.
bool Ovex3DBuildAbandoned();

// ---------------------------------------------------------------------------------------------------------
// Material of the shape being built (the modelling module's current material). Each returns `shape`.

RkClump* Ovex3DShapeSetColor(RkClump* shape, float r, float g, float b);
RkClump* Ovex3DShapeSetDiffuseColor(RkClump* shape, float r, float g, float b);
RkClump* Ovex3DShapeSetAmbientColor(RkClump* shape, float r, float g, float b);
RkClump* Ovex3DShapeSetSpecularColor(RkClump* shape, float r, float g, float b);
RkClump* Ovex3DShapeSetEmissiveColor(RkClump* shape, float r, float g, float b);
RkClump* Ovex3DShapeSetTransparency(RkClump* shape, float transparency);
RkClump* Ovex3DShapeSetGeometrySampling(RkClump* shape, int mode);
RkClump* Ovex3DShapeSetLightSampling(RkClump* shape, int mode);
RkClump* Ovex3DShapeSetAxisAlignment(RkClump* shape, int alignment);
RkClump* Ovex3DShapeSetTextureModes(RkClump* shape, int bits);
RkClump* Ovex3DShapeSetHints(RkClump* shape, int bits);
RkClump* Ovex3DShapeSetTexture(RkClump* shape, const char* name);

// The colour Ovex3DShapeSetColor makes of (r, g, b).
void Ovex3DAdjustColor(float* r, float* g, float* b);

// ---------------------------------------------------------------------------------------------------------
// Changing finished shapes, polygon by polygon, and walking them

RkPolygon* Ovex3DShapeChangeTransparency(RkPolygon* polygon, float opacity);
RkPolygon* Ovex3DShapeChangeGeometrySampling(RkPolygon* polygon, long mode);
RkPolygon* Ovex3DShapeChangeLightSampling(RkPolygon* polygon, long mode);
RkPolygon* Ovex3DSetPolygonTexture(RkPolygon* polygon, void* texture);
// Gives the polygon's material the clamp bits of `wrap` (kRkTextureClampU, kRkTextureClampV), keeping its
// other texture modes.
RkPolygon* Ovex3DShapeChangeTextureWrap(RkPolygon* polygon, long wrap);
int Ovex3DShapeRender(RkClump* clump);
RkClump* Ovex3DForAllPolygonsInShape(RkClump* clump, Ovex3dPolygonFunc f);
RkClump* Ovex3DForAllPolygonsInShapeLong(RkClump* clump, Ovex3dPolygonFuncLong f, long value);
RkClump* Ovex3DForAllPolygonsInShapeFloat(RkClump* clump, Ovex3dPolygonFuncFloat f, float value);
RkClump* Ovex3DForAllPolygonsInShapePointer(RkClump* clump, Ovex3dPolygonFuncPointer f, void* pointer);
RkClump* Ovex3DForAllShapesInHierarchyPointer(RkClump* clump, Ovex3dShapeFuncPointer f, void* pointer);

// ---------------------------------------------------------------------------------------------------------
// Textures and rasters

RkTexture* Ovex3DReadTexture(const char* fileName);
// A texture named `name` made of rows handed over one at a time, top row first, and on to GL a band at a time as
// they come: `fill(context, row, y)` writes the `width` pixels 0x00RRGGBB of row y and answers false to give up.
// Null when the size is past the limits, a row was not given, or a stop signal or the run's deadline cut it short.
using Ovex3dRowFillFunc = bool (*)(void* context, std::uint32_t* row, int y);
RkTexture* Ovex3DTextureFromRows(const char* name, int width, int height, Ovex3dRowFillFunc fill, void* context);
// The size a texture file's header declares (BMP or Sun raster), read without its pixels: 1, or 0.
int Ovex3DReadTextureSize(const char* fileName, int* width, int* height);
// Called with each texture GL could not take when it was drawn: it is drawn no more and its shapes look plain.
// Returns the previous one; null calls none.
using Ovex3dTextureRefusedFunc = void (*)(RkTexture* texture);
Ovex3dTextureRefusedFunc Ovex3DSetTextureRefusedHook(Ovex3dTextureRefusedFunc hook);
// The texels all textures of the process may hold together (four bytes a texel, as the kit and GL hold them;
// 512 MiB is eight 4096 x 4096 textures): the texture manager refuses a texture that would pass it.
inline constexpr std::uint64_t OVEX3D_TEXTURE_BUDGET = std::uint64_t{512} << 20;
// Sets the budget and returns the previous one (tests lower it).
std::uint64_t Ovex3DSetTextureBudget(std::uint64_t bytes);
std::uint64_t Ovex3DGetTextureBudget();
// Bytes of texels all live textures hold now.
std::uint64_t Ovex3DTexelBytes();
RkTexture* Ovex3DReadTextureToStack(const char* name);
RkTexture* Ovex3DFindTextureInStack(const char* name);
RkTexture* Ovex3DCreateTexture(RkRaster* raster);
int Ovex3DDestroyTexture(RkTexture* texture);
int Ovex3DGetTextureNumFrames(RkTexture* texture);
RkTexture* Ovex3DTextureNextFrame(RkTexture* texture);
// Reads the texture as `frames` square frames stacked top to bottom; 1 makes it one picture. Null when refused.
RkTexture* Ovex3DSetTextureNumFrames(RkTexture* texture, int frames);
int Ovex3DForAllNamedTextures(Ovex3dTextureFunc f);
RkRaster* Ovex3DReadMaskRaster(const char* fileName);
RkTexture* Ovex3DMaskTexture(RkTexture* texture, RkRaster* mask);
RkRaster* Ovex3DBitmapRaster(void* ignored, HBITMAP bitmap, int flags);
int Ovex3DDestroyRaster(RkRaster* raster);
int Ovex3DGetRasterWidth(RkRaster* raster);
int Ovex3DGetRasterHeight(RkRaster* raster);
RkClump* Ovex3DShapeTexturize(RkClump* clump, int map);
// Moves the texture coordinates of the clump's own vertices by whole numbers toward 0 along the axes named (those
// along which its texture repeats), where they lie far out: the faces look as before and keep their texels'
// precision (rkCentreTextureCoordinates).
RkClump* Ovex3DShapeCentreTexCoords(RkClump* clump, int alongU, int alongV);
// Moves the texture coordinates of the clump's own vertices by (du, dv), in the terms Ovex3DVertex takes them
// (u to the right, v up).
RkClump* Ovex3DShapeShiftTexCoords(RkClump* clump, float du, float dv);
