#pragma once
// The retained-mode rendering kit: clumps (trees of polygon meshes with a modelling matrix and a user-data
// word), materials and their stack, matrices and their stacks, textures and rasters, cameras, scenes,
// lights, picking, one sticky error code, named free lists and the display device. It draws with OpenGL 2.1
// (fixed function) into an off-screen frame buffer made through EGL; everything but drawing works without
// a GL context.
//
// Conventions:
// - Every operation that can fail sets the sticky error code and returns 0, false or null.
// - Handles are opaque pointers. The kit keeps a registry of its live objects and refuses (error
//   RkError::BadHandle) a handle that is not one of them, so a stale handle fails instead of crashing.
// - Vertices are numbered from 1 within their clump. Polygons name vertices by those numbers.
// - Points are row vectors: p' = p x M, the translation in the fourth row of M. Combining an operation O into
//   a matrix M: Replace gives O, Preconcat gives O x M (O acts first, in M's local frame), Postconcat gives
//   M x O (O acts after M, in the parent frame).
// - A clump's local-to-world matrix is joint x modelling x parent's local-to-world.
// - The world is right-handed; faces whose vertices run counter-clockwise seen from outside are front faces;
//   back faces are never drawn.

#include <cstddef>
#include <cstdint>

#include "platform/win32/wintypes.h"

namespace win32 {
class Surface;
}

// ---------------------------------------------------------------------------------------------------------
// Values and constants

struct RkV3d {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct RkUV {
    float u = 0;
    float v = 0;
};

struct RkColor {
    float r = 0;
    float g = 0;
    float b = 0;
};

struct RkRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A 4x4 matrix of floats, row by row; m[3][0..2] is the translation. Plain value: copy it freely.
struct RkMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The user-data word of a clump: as wide as a pointer, kept apart from polygon tags and the clump tag.
using RkUserData = std::uintptr_t;

enum class RkCombine : int { Replace = 1, Preconcat = 2, Postconcat = 3 };
enum class RkGeometrySampling : int { PointCloud = 1, Wireframe = 2, Solid = 3 };
enum class RkLightSampling : int { Facet = 1, Vertex = 2 };
enum class RkProjection : int { Perspective = 1, Parallel = 2 };
enum class RkLightKind : int { Directional = 1, Point = 2, Conical = 3 };
enum class RkAxisAlignment : int { None = 1, ZOrientX = 2, ZOrientY = 3, XYZ = 4 };
// Texture coordinates made from geometry: planar projection, or from the vertex normals.
enum class RkTextureMap : int { Planar = 1, FromNormals = 3 };

// Texture-mode bits of a material.
inline constexpr int kRkTextureLit = 1;         // lighting shades the texture; without it texels show as they are
inline constexpr int kRkTextureForeshorten = 2; // perspective-correct texture coordinates
inline constexpr int kRkTextureFilter = 4;      // bilinear filtering instead of the nearest texel
inline constexpr int kRkTextureClampU = 8;      // u outside 0..1 takes the texture's edge instead of repeating
inline constexpr int kRkTextureClampV = 16;     // the same for v
inline constexpr int kRkTextureModeLimit = 32;  // bits at or above this are refused

// Clump hint bits.
inline constexpr int kRkHintContainer = 1;
inline constexpr int kRkHintHs = 2;
inline constexpr int kRkHintEditable = 4;
inline constexpr int kRkHintLimit = 8;

// Polygons have 3 to this many vertices.
inline constexpr int kRkMaxPolygonVertices = 256;

// Error codes. The modelling module sets its own codes through rkSetError as well; the numbers it uses are
// listed here so that no code means two things.
enum class RkError : int {
    None = 0,
    NullArgument = 1,
    BadShapePathMode = 2,
    OutOfMemory = 3,
    UnknownKeyword = 4,
    MissingOperand = 5,
    BadDevice = 6,          // unknown display device name
    EmptyClump = 7,
    NotOpen = 8,            // the kit is not open
    ShapePathTooLong = 9,
    ReadFailed = 10,
    BadPrimitive = 11,
    BadValue = 12,          // an argument outside its range
    FileNotFound = 13,
    CannotOpenFile = 14,
    BadFileFormat = 15,     // a raster file that is not a readable BMP or Sun raster
    NoRenderContext = 16,   // no OpenGL context could be made (no EGL display)
    RenderFailed = 17,      // the frame buffer could not be made or drawn
    NotInUpdate = 18,       // drawing outside a camera's begin and end update
    StackEmpty = 20,        // pop below the bottom of a stack
    NotFound = 21,          // a named texture or free list that does not exist
    NotInScene = 22,
    Cycle = 23,             // a clump added below itself
    VertexOutOfRange = 24,
    SingularMatrix = 25,
    BadGeometrySampling = 27,
    BadLightSampling = 29,
    UnknownPrototype = 30,
    ZeroVector = 31,        // zero axis, normal or direction
    PolygonTooSmall = 40,
    PolygonTooLarge = 41,
    BadHints = 47,
    BadAxisAlignment = 49,
    BadTextureModes = 56,
    BadHandle = 70,         // not a live object of the kit
    Other = 71,             // the last code: anything higher is kept as this
};
inline constexpr int kRkMaxErrorCode = 71;

// Device information codes (rkGetDeviceInfo) and device control codes (rkDeviceControl).
inline constexpr int kRkInfoPaletteDevice = 3;     // int: 1 when the device draws through a palette
inline constexpr int kRkInfoPalette = 4;           // HPALETTE
inline constexpr int kRkInfoPaletteSize = 5;       // int
inline constexpr int kRkInfoFirstFreeIndex = 6;    // int
inline constexpr int kRkInfoLastFreeIndex = 7;     // int
inline constexpr int kRkInfoDibBuffer = 1000;      // int: plain DIB back buffer in use
inline constexpr int kRkInfoDibBuffer2 = 1001;     // int: plain DIB back buffer in use
inline constexpr int kRkInfoWinGBuffer = 1002;     // int: WinG back buffer in use
inline constexpr int kRkInfoBackgroundPalette = 1003; // int: the palette is realised as a background palette
inline constexpr int kRkControlBackgroundPalette = 1001;

// Kit settings that a model saves and restores (rkSetSetting, rkGetSetting).
enum class RkSetting : int {
    Trace = 0,                  // 1 off, 2 on
    TextureDithering = 1,       // 1 on, 2 off, 3 auto
    TextureGammaCorrection = 2, // 1 off, 2 on
    TexturePerspective = 3,     // texture quality: 1 off, 2 on
    TextureFiltering = 4,       // texture quality: 1 off, 2 on
    TextureOption = 5,          // the texture option word
};

// ---------------------------------------------------------------------------------------------------------
// Handles

struct RkClump;
struct RkPolygon;
struct RkMaterial;
struct RkTexture;
struct RkRaster;
struct RkCamera;
struct RkScene;
struct RkLight;
struct RkMatrixStack;
struct RkFreeList;

// ---------------------------------------------------------------------------------------------------------
// Device, modules and settings

// Hooks of the modelling module, which lives in another library: the kit opens and closes it with itself,
// hands it "RWSHAPEPATH" and finds texture and raster files through its shape path. Any hook may be null.
struct RkModuleHooks {
    int (*open)() = nullptr;
    void (*close)() = nullptr;
    int (*setShapePath)(const char* path) = nullptr;       // replaces the shape path
    const char* (*findFile)(const char* name) = nullptr;    // full name of an existing file, or null
};
void rkSetModuleHooks(const RkModuleHooks& hooks);

// Opens the display device "MSWindows" (a null name reads the environment variable "RWDEVICE"), lets
// "RWSHAPEPATH" replace the shape path when it is set, and opens the modelling module. Opening does not need
// OpenGL: the GL context is made when a camera first needs it.
int rkOpen(const char* deviceName = nullptr, void* parameter = nullptr);
// Closes the modelling module and the device; every kit object still alive is freed.
void rkClose();
int rkIsOpen();
// Device information by code into buffer (size bytes); nonzero when answered.
int rkGetDeviceInfo(int code, void* buffer, int size);
int rkDeviceControl(int code, std::intptr_t value, void* buffer, int size);
// Nonzero when an OpenGL context exists or can be made now.
int rkRenderingAvailable();

int rkSetSetting(RkSetting setting, int value);
int rkGetSetting(RkSetting setting, int* value);

// ---------------------------------------------------------------------------------------------------------
// Errors: one sticky code, set only while none is pending

int rkGetError();
void rkClearError();
// Sets the code when none is pending (codes above kRkMaxErrorCode are kept as kRkMaxErrorCode); returns the
// code now pending.
int rkSetError(int code);
inline int rkSetError(RkError code) { return rkSetError(static_cast<int>(code)); }

// ---------------------------------------------------------------------------------------------------------
// Free lists: named pools of fixed-size blocks

RkFreeList* rkCreateFreeList(const char* name, std::size_t blockSize, int blocksPerChunk);
void rkDestroyFreeList(RkFreeList* list);
RkFreeList* rkFindFreeList(const char* name);
void* rkAllocFromFreeList(RkFreeList* list);      // zero-filled block
int rkFreeToFreeList(RkFreeList* list, void* block); // refuses blocks that are not the list's own

// ---------------------------------------------------------------------------------------------------------
// Matrices

RkMatrix* rkCreateMatrix();                 // identity, on the heap
void rkDestroyMatrix(RkMatrix* matrix);
RkMatrix* rkIdentityMatrix(RkMatrix* matrix);
RkMatrix* rkCopyMatrix(const RkMatrix* from, RkMatrix* to);
RkMatrix* rkLoadMatrix(RkMatrix* matrix, const float elements[16]);  // row by row
const RkMatrix* rkStoreMatrix(const RkMatrix* matrix, float elements[16]);
RkMatrix* rkMultiplyMatrix(const RkMatrix* a, const RkMatrix* b, RkMatrix* result); // a x b; result may alias
RkMatrix* rkInvertMatrix(const RkMatrix* matrix, RkMatrix* result);  // SingularMatrix when it has no inverse
RkMatrix* rkTransformMatrix(RkMatrix* matrix, const RkMatrix* operation, RkCombine combine);
RkMatrix* rkTranslateMatrix(RkMatrix* matrix, float x, float y, float z, RkCombine combine);
RkMatrix* rkScaleMatrix(RkMatrix* matrix, float x, float y, float z, RkCombine combine);
// Right-handed rotation by degrees about the axis (normalised here); a zero axis fails with ZeroVector.
RkMatrix* rkRotateMatrix(RkMatrix* matrix, float ax, float ay, float az, float degrees, RkCombine combine);
// p x M (with the translation) and v x M (without it).
RkV3d* rkTransformPoint(const RkMatrix* matrix, const RkV3d* point, RkV3d* result);
RkV3d* rkTransformVector(const RkMatrix* matrix, const RkV3d* vector, RkV3d* result);

// Matrix stacks: the top is the current matrix; push copies the top. Stacks grow when full.
RkMatrixStack* rkCreateMatrixStack(int initialDepth);
void rkDestroyMatrixStack(RkMatrixStack* stack);
RkMatrixStack* rkGetModellingStack();       // the kit's own, made at open; null while closed
RkMatrix* rkMatrixStackTop(RkMatrixStack* stack);
int rkPushMatrix(RkMatrixStack* stack);
int rkPopMatrix(RkMatrixStack* stack);      // StackEmpty at the bottom entry
int rkMatrixStackDepth(const RkMatrixStack* stack); // 1 for a stack holding only its bottom entry
int rkPopMatrixToDepth(RkMatrixStack* stack, int depth);

// ---------------------------------------------------------------------------------------------------------
// Materials: shared by reference count (each polygon and stack entry holding one counts). Defaults: colour
// (1, 1, 1), ambient 0.3, diffuse 0.7, specular 0, opacity 1, solid, vertex light sampling, no texture,
// texture mode lit.

RkMaterial* rkCreateMaterial();
RkMaterial* rkCopyMaterial(const RkMaterial* material); // a new, unshared material with the same values
RkMaterial* rkAddMaterialReference(RkMaterial* material);
int rkDestroyMaterial(RkMaterial* material);            // drops one reference
int rkGetMaterialReferences(const RkMaterial* material);
RkMaterial* rkSetMaterialColor(RkMaterial* material, float r, float g, float b);
RkColor rkGetMaterialColor(const RkMaterial* material);
RkMaterial* rkSetMaterialAmbient(RkMaterial* material, float coefficient);
RkMaterial* rkSetMaterialDiffuse(RkMaterial* material, float coefficient);
RkMaterial* rkSetMaterialSpecular(RkMaterial* material, float coefficient);
RkMaterial* rkSetMaterialOpacity(RkMaterial* material, float opacity); // 0 clear .. 1 opaque, clamped
float rkGetMaterialAmbient(const RkMaterial* material);
float rkGetMaterialDiffuse(const RkMaterial* material);
float rkGetMaterialSpecular(const RkMaterial* material);
float rkGetMaterialOpacity(const RkMaterial* material);
RkMaterial* rkSetMaterialGeometrySampling(RkMaterial* material, RkGeometrySampling sampling);
RkGeometrySampling rkGetMaterialGeometrySampling(const RkMaterial* material);
RkMaterial* rkSetMaterialLightSampling(RkMaterial* material, RkLightSampling sampling);
RkLightSampling rkGetMaterialLightSampling(const RkMaterial* material);
RkMaterial* rkSetMaterialTexture(RkMaterial* material, RkTexture* texture); // null takes it off
RkTexture* rkGetMaterialTexture(const RkMaterial* material);
RkMaterial* rkSetMaterialTextureModes(RkMaterial* material, int bits);    // BadTextureModes at kRkTextureModeLimit or more
int rkGetMaterialTextureModes(const RkMaterial* material);

// The material stack: its top is the current material, which new polygons take. It is made at open with
// one default material.
RkMaterial* rkGetCurrentMaterial();
// The current material made private to the stack's top (copied first when anything else holds it), so that
// changing it changes no polygon made before.
RkMaterial* rkGetCurrentMaterialForChange();
int rkPushMaterial();                       // the new top shares the old top's material
int rkPopMaterial();                        // StackEmpty at the bottom entry
int rkResetMaterial();                      // the top becomes a new default material
int rkMaterialStackDepth();
int rkPopMaterialToDepth(int depth);
int rkSetCurrentMaterial(RkMaterial* material); // the top holds this material instead

// ---------------------------------------------------------------------------------------------------------
// Clumps, vertices and polygons

RkClump* rkCreateClump(int vertexCapacity, int polygonCapacity);
// Destroys the clump and every clump below it; detaches it from its parent and scene first.
int rkDestroyClump(RkClump* clump);
// Makes child the last child of parent, detaching it from its old parent or scene first (re-attaching
// moves). Fails with Cycle when parent is child or below it.
RkClump* rkAddChildClump(RkClump* parent, RkClump* child);
RkClump* rkRemoveChildClump(RkClump* child);    // detaches it from its parent; it stays alive
RkClump* rkGetClumpParent(const RkClump* clump);
RkClump* rkGetFirstChildClump(const RkClump* clump);
RkClump* rkGetNextSiblingClump(const RkClump* clump);
RkClump* rkGetClumpRoot(RkClump* clump);
RkScene* rkGetClumpScene(const RkClump* clump); // the scene its root is in, or null

RkClump* rkSetClumpData(RkClump* clump, RkUserData data);
RkUserData rkGetClumpData(const RkClump* clump);
RkClump* rkSetClumpTag(RkClump* clump, std::int32_t tag);
std::int32_t rkGetClumpTag(const RkClump* clump);
RkClump* rkSetClumpHints(RkClump* clump, int bits);   // BadHints at 8 or more
int rkGetClumpHints(const RkClump* clump);
RkClump* rkSetClumpAxisAlignment(RkClump* clump, RkAxisAlignment alignment); // BadAxisAlignment outside 1-4
RkAxisAlignment rkGetClumpAxisAlignment(const RkClump* clump);

RkClump* rkTransformClump(RkClump* clump, const RkMatrix* matrix, RkCombine combine);
RkClump* rkTransformClumpJoint(RkClump* clump, const RkMatrix* matrix, RkCombine combine);
const RkMatrix* rkGetClumpMatrix(const RkClump* clump, RkMatrix* result);
const RkMatrix* rkGetClumpJointMatrix(const RkClump* clump, RkMatrix* result);
const RkMatrix* rkGetClumpLTM(const RkClump* clump, RkMatrix* result);

// Returns the new vertex's number (from 1), 0 on failure. uv and normal may be null.
int rkAddVertex(RkClump* clump, float x, float y, float z);
int rkAddVertexExt(RkClump* clump, const RkV3d& position, const RkUV* uv, const RkV3d* normal);
// Makes room for `count` more vertices, so that adding that many moves none (a hint: adding is never refused).
RkClump* rkReserveVertices(RkClump* clump, int count);
// The same for `polygons` more polygons of `corners` corners in all (a hint).
RkClump* rkReservePolygons(RkClump* clump, int polygons, int corners);
RkClump* rkSetVertexUV(RkClump* clump, int vertex, float u, float v);
RkClump* rkSetVertexNormal(RkClump* clump, int vertex, float nx, float ny, float nz); // ZeroVector for 0
// Moves the texture coordinates of the clump's geometry by whole numbers towards 0, along u and along v as
// asked, so that a repeating texture shows as before and its texels keep their precision however far out the
// coordinates lie: the faces joined by shared vertices move together, by the whole number nearest the middle
// of their coordinates, and only those whose coordinates reach past `reach` on that axis move at all.
RkClump* rkCentreTextureCoordinates(RkClump* clump, bool alongU, bool alongV, float reach);
RkClump* rkSetVertexPosition(RkClump* clump, int vertex, float x, float y, float z);
int rkGetVertex(const RkClump* clump, int vertex, RkV3d* position, RkUV* uv, RkV3d* normal); // any may be null
// Replaces the positions of the vertices whose 0-based indices are given, in order.
RkClump* rkSetClumpVertices(RkClump* clump, int count, const int* indices, const RkV3d* positions);
int rkGetClumpNumVertices(const RkClump* clump);
int rkGetClumpNumPolygons(const RkClump* clump);
// Counts with the clump's geometry what its faces whose edges cross add when drawn: added points and
// triangles, at most (the clump's builder works them out).
RkClump* rkAddClumpSplitCost(RkClump* clump, std::uint64_t vertices, std::uint64_t triangles);

// The geometry held by all finished clumps, each mesh once however many clumps share it: vertices (with the
// points added where edges cross) and polygons (with the triangles of faces whose edges cross). A finished
// clump changed after (its texture coordinates moved, its vertices placed anew) still counts, for what it
// held when finished.
struct RkHeldGeometry {
    std::uint64_t vertices = 0;
    std::uint64_t polygons = 0;
};
RkHeldGeometry rkHeldGeometry();
// Whether a finished mesh was this heavy (vertices and polygons as counted above) when it was finished: only
// then can a shape of that weight turn out to share it.
bool rkHoldsFinishedGeometryOfWeight(std::uint64_t vertices, std::uint64_t polygons);
// Whether every mesh of faces of the clump and below it, once finished, is held by another clump as well:
// the clump added no geometry to what is held.
bool rkClumpGeometryIsShared(RkClump* clump);

// Adds a polygon over 1-based vertex numbers with the current material and tag 0. 3 to 256 vertices.
RkPolygon* rkAddPolygon(RkClump* clump, int count, const int* vertices);
// The same for a builder that needs no handle: the new polygon's index (from 0), or -1 when refused.
// Handles are made only when asked for (rkGetClumpPolygon), so a clump built this way holds none.
int rkAddClumpPolygon(RkClump* clump, int count, const int* vertices);
RkPolygon* rkGetClumpPolygon(RkClump* clump, int index); // 0-based
RkClump* rkGetPolygonClump(const RkPolygon* polygon);
int rkGetPolygonNumVertices(const RkPolygon* polygon);
int rkGetPolygonVertices(const RkPolygon* polygon, int* vertices, int capacity); // 1-based; returns count
RkPolygon* rkSetPolygonMaterial(RkPolygon* polygon, RkMaterial* material);
RkMaterial* rkGetPolygonMaterial(const RkPolygon* polygon);
// The polygon's material made private to it (copied first when shared).
RkMaterial* rkGetPolygonMaterialForChange(RkPolygon* polygon);
RkPolygon* rkSetPolygonTag(RkPolygon* polygon, std::uint16_t tag);
std::uint16_t rkGetPolygonTag(const RkPolygon* polygon);
RkV3d rkGetPolygonNormal(const RkPolygon* polygon); // in the clump's frame; (0,0,0) when degenerate

// Calls f for every polygon of the clump (not its children) in order; a null return stops the walk.
using RkPolygonFunc = RkPolygon* (*)(RkPolygon* polygon);
using RkPolygonFuncLong = RkPolygon* (*)(RkPolygon* polygon, long value);
using RkPolygonFuncFloat = RkPolygon* (*)(RkPolygon* polygon, float value);
using RkPolygonFuncPointer = RkPolygon* (*)(RkPolygon* polygon, void* pointer);
RkClump* rkForAllPolygons(RkClump* clump, RkPolygonFunc f);
RkClump* rkForAllPolygonsLong(RkClump* clump, RkPolygonFuncLong f, long value);
RkClump* rkForAllPolygonsFloat(RkClump* clump, RkPolygonFuncFloat f, float value);
RkClump* rkForAllPolygonsPointer(RkClump* clump, RkPolygonFuncPointer f, void* pointer);
// Calls f for the clump and every clump below it, parents first; a null return stops the walk.
using RkClumpFuncPointer = RkClump* (*)(RkClump* clump, void* pointer);
RkClump* rkForAllClumpsInHierarchy(RkClump* clump, RkClumpFuncPointer f, void* pointer);
// Gives every polygon of the clump and below it this material.
RkClump* rkSetClumpMaterial(RkClump* clump, RkMaterial* material);

// Copies the clump and its children: geometry, matrices, data, tag, hints, alignment; materials are shared.
RkClump* rkCopyClump(const RkClump* clump);
// Gives a clump that has no vertices or polygons yet the geometry of `from`, held once by both until either
// changes it: every polygon in the current material, with from's tags.
RkClump* rkShareClumpGeometry(RkClump* clump, const RkClump* from);
// Appends src's vertices (through transform when given) and polygons (same materials and tags) to dst.
RkClump* rkAppendClumpGeometry(RkClump* dst, const RkClump* src, const RkMatrix* transform);
// Computes the derived data (polygon normals, missing vertex normals, bounds). Drawing and picking do it
// themselves when needed; builders call it once a clump is complete.
RkClump* rkFinishClump(RkClump* clump);
// Makes the triangles of the faces of the clump and its children that do not fan (faces whose edges cross,
// concave ones), which drawing and picking would otherwise make at the first draw. `goesOn(context, work)` is
// asked after every face, told the work done since (about the cost of building a vertex each): answering
// false stops the making, and a mesh left unfinished has its faces made at its first draw. True when every
// face was done. `slabsFit(context, vertices, triangles)`, when given, is asked before a face the tessellator
// fails on is covered by slabs, told what they add at most beyond the tessellator's most (SplitCostOf, which
// the builder counted), both sides of a two-sided face together; it answers one of the kRkSlabs below. Once
// they are made, `slabsMade(context, vertices, triangles, taken)` is told what they truly add beyond that
// count (at most what was asked), and whether the most was taken: it answers whether they are kept. A face
// whose slabs are not made or not kept is left out (and its back), drawn by no triangles.
inline constexpr int kRkSlabsLeftOut = 0; // no room: the slabs are not made
inline constexpr int kRkSlabsTaken = 1;   // room for their most, which is taken: made, and kept
inline constexpr int kRkSlabsTried = 2;   // no room for their most, but they may be made, and kept if what they
                                          // truly add has room (slabsMade answers)
bool rkSplitClumpFaces(RkClump* clump, bool (*goesOn)(void* context, std::uint64_t work), void* context,
                       int (*slabsFit)(void* context, std::uint64_t vertices, std::uint64_t triangles) = nullptr,
                       bool (*slabsMade)(void* context, std::uint64_t vertices, std::uint64_t triangles,
                                         bool taken) = nullptr);

// The box of the clump's own vertices in world coordinates (through its local-to-world matrix); false and
// a zero box for a clump without vertices.
int rkGetClumpBBox(const RkClump* clump, RkV3d* min, RkV3d* max);
// The same in the clump's own frame.
int rkGetClumpLocalBBox(const RkClump* clump, RkV3d* min, RkV3d* max);
// The screen rectangle (viewport pixels) that the clump's world box covers through the camera; false when
// it lies wholly behind the camera.
int rkGetClumpViewportRect(const RkClump* clump, const RkCamera* camera, RkRect* rect);
// Distance from the point to the centre of the clump's world box.
float rkGetClumpDistance(const RkClump* clump, const RkV3d* point);

// Texture coordinates for every vertex of the clump: planar (the two largest extents of its box) or from the
// vertex normals (spherical).
RkClump* rkTexturizeClump(RkClump* clump, RkTextureMap map);
// A clump holding one quad of side 1 centred on the origin, textured, that always faces the camera.
RkClump* rkCreateSprite(RkTexture* texture);

// Draws one clump (with its children) through the camera in update.
int rkRenderClump(RkClump* clump);

// ---------------------------------------------------------------------------------------------------------
// Rasters and textures. Files are found through the modelling module's shape path (rkSetModuleHooks);
// without one the name is opened as given. BMP (1, 4, 8, 24, 32 bits) and Sun raster (1, 8, 24, 32 bits,
// plain or run-length) files are read.

RkRaster* rkReadRaster(const char* fileName, int flags);
// A raster from 32-bit pixels 0x00RRGGBB, rows top-down; stride in pixels (0: width).
RkRaster* rkCreateRasterFromPixels(int width, int height, const std::uint32_t* pixels, int stride);
// A raster of a Windows bitmap's pixels: a device bitmap or a DIB section of any depth (colour-table entries
// resolved). A null handle fails with NullArgument, one that is not a live bitmap with BadHandle.
RkRaster* rkCreateRasterFromBitmap(HBITMAP bitmap);
int rkDestroyRaster(RkRaster* raster);
int rkGetRasterWidth(const RkRaster* raster);
int rkGetRasterHeight(const RkRaster* raster);
// The pixel 0x00RRGGBB at (x, y), top-down; 0 outside.
std::uint32_t rkGetRasterPixel(const RkRaster* raster, int x, int y);

// A texture of a raster file. A raster taller than wide whose height is a whole multiple of its width
// holds that many square frames, top first.
RkTexture* rkReadTexture(const char* fileName);
// The size a raster file's header declares, found as rkReadTexture finds it, without reading its pixels: 1, or
// 0 when it is not a raster the kit reads (or claims more than the limits or its bytes allow).
int rkReadRasterSize(const char* fileName, int* width, int* height);
RkTexture* rkCreateTexture(RkRaster* raster);   // takes a copy of the raster
// A texture named `name` made of rows handed over one at a time, top row first: `fill(context, row, y)` writes
// the `width` pixels 0x00RRGGBB of row y and answers false to give up. They go to GL a band at a time as they come
// (into the kit's own texels where GL cannot be had, or for a texture of frames). Null (nothing kept) when the
// size is past the limits, a row was not given, or a stop signal or the run's deadline cut it short.
using RkRowFillFunc = bool (*)(void* context, std::uint32_t* row, int y);
RkTexture* rkCreateTextureFromRows(const char* name, int width, int height, RkRowFillFunc fill, void* context);
RkTexture* rkAddTextureReference(RkTexture* texture);
int rkDestroyTexture(RkTexture* texture);       // drops one reference
// Bytes of texels (four a texel) of all live textures together, wherever they are held.
std::uint64_t rkGetTexelBytes();
int rkGetTextureNumFrames(const RkTexture* texture);
int rkGetTextureFrame(const RkTexture* texture);
RkTexture* rkTextureNextFrame(RkTexture* texture); // wraps to the first
// Reads the image as `frames` frames stacked top to bottom (1: one picture whatever its proportions); a count
// that does not split the image into square frames is refused (null).
RkTexture* rkSetTextureNumFrames(RkTexture* texture, int frames);
const char* rkGetTextureName(const RkTexture* texture); // the file name it was read as ("" otherwise)
// A mask raster: black texels are masked (not drawn), any other colour is drawn.
RkRaster* rkReadMaskRaster(const char* fileName);
// Attaches a copy of the mask (scaled to the texture when sizes differ); null takes the mask off. A stop signal or
// the run's deadline leaves the texture as it was (null).
RkTexture* rkSetTextureMask(RkTexture* texture, const RkRaster* mask);

// Called with each texture GL could not take when it was first drawn (or drawn again after a change): the
// texture is drawn no more, and the faces that use it are drawn plain. Returns the previous hook; null calls none.
using RkTextureRefusedFunc = void (*)(RkTexture* texture);
RkTextureRefusedFunc rkSetTextureRefusedHook(RkTextureRefusedFunc hook);

// Texture dictionaries: a stack of name tables; lookups search from the top down.
int rkPushTextureDictionary();
int rkPopTextureDictionary();                    // releases the dictionary's references
int rkTextureDictionaryDepth();
RkTexture* rkFindNamedTexture(const char* name); // case-insensitive; null when none (no error)
RkTexture* rkAddNamedTexture(RkTexture* texture, const char* name); // into the top dictionary
// Found, else read and entered; the dictionary holds the texture (take a reference to keep it longer).
RkTexture* rkReadNamedTexture(const char* name);
using RkTextureFunc = RkTexture* (*)(RkTexture* texture);
int rkForAllNamedTextures(RkTextureFunc f);

// ---------------------------------------------------------------------------------------------------------
// Cameras. A camera looks along its look-at vector with its up vector; right = look-at x up. Defaults:
// at the origin looking down -z with up +y, perspective, view window 0.5 x 0.5 (half extents at distance 1),
// near 0.05, far 1000, black background, viewport the whole maximum size.

RkCamera* rkCreateCamera(int maxWidth, int maxHeight, RkRaster* image);
int rkDestroyCamera(RkCamera* camera);
RkCamera* rkSetCameraPosition(RkCamera* camera, float x, float y, float z);
RkV3d rkGetCameraPosition(const RkCamera* camera);
RkCamera* rkSetCameraLookAt(RkCamera* camera, float x, float y, float z); // a direction; keeps up orthogonal
RkV3d rkGetCameraLookAt(const RkCamera* camera);
RkCamera* rkSetCameraLookUp(RkCamera* camera, float x, float y, float z);
RkV3d rkGetCameraLookUp(const RkCamera* camera);
RkV3d rkGetCameraLookRight(const RkCamera* camera);
RkCamera* rkPointCamera(RkCamera* camera, float x, float y, float z); // look at the point
RkCamera* rkPanCamera(RkCamera* camera, float degrees);     // about its own up axis; positive turns left
RkCamera* rkTiltCamera(RkCamera* camera, float degrees);    // about its own right axis; positive looks up
RkCamera* rkRevolveCamera(RkCamera* camera, float degrees); // right-handed about its own look-at axis
RkCamera* rkVCMoveCamera(RkCamera* camera, float right, float up, float forward); // along its own axes
// The camera frame as a matrix: rows right, up, look-at, position.
const RkMatrix* rkGetCameraLTM(const RkCamera* camera, RkMatrix* result);
RkCamera* rkTransformCamera(RkCamera* camera, const RkMatrix* matrix, RkCombine combine);
// Turns the camera's axes by the matrix's rotation, keeping its position.
RkCamera* rkTransformCameraOrientation(RkCamera* camera, const RkMatrix* matrix, RkCombine combine);
RkCamera* rkSetCameraProjection(RkCamera* camera, RkProjection projection);
RkProjection rkGetCameraProjection(const RkCamera* camera);
RkCamera* rkSetCameraViewWindow(RkCamera* camera, float width, float height);
int rkGetCameraViewWindow(const RkCamera* camera, float* width, float* height);
// Clamped to the camera's maximum size.
RkCamera* rkSetCameraViewport(RkCamera* camera, int x, int y, int width, int height);
int rkGetCameraViewport(const RkCamera* camera, int* x, int* y, int* width, int* height);
RkCamera* rkSetCameraNearClipping(RkCamera* camera, float distance);
RkCamera* rkSetCameraFarClipping(RkCamera* camera, float distance);
float rkGetCameraNearClipping(const RkCamera* camera);
float rkGetCameraFarClipping(const RkCamera* camera);
// Clipping planes: near and far distances along the look-at vector (far may be infinite).
struct RkClipPlanes {
    float nearClip = 0;
    float farClip = 0;
};
// What the depth buffer a frame is drawn with can carry.
enum class RkDepthReach : int {
    // A 24-bit buffer: far at most a given ratio times near.
    Ratio = 1,
    // A float buffer read in reverse (1 at near, 0 at far): any range, and a perspective far at infinity.
    Endless = 2,
};
// The planes to draw with when what is to be seen lies `nearest` to `farthest` along the look-at vector (0
// or more: the eye stands within it). The asked planes stand while what is to be seen lies between them.
// Otherwise near comes in to the nearest point (never beyond the asked near), and far goes: with Endless
// reach to infinity in perspective, past the farthest point in parallel projection; with Ratio reach past the
// farthest point but at most `ratio` times near, far giving way rather than near.
RkClipPlanes rkFitClipPlanes(RkClipPlanes asked, float nearest, float farthest, float ratio, RkDepthReach reach,
                             RkProjection projection);
// Fits the planes the camera draws and picks with to the geometry of the scenes that its view volume holds
// (rkFitClipPlanes, from the camera's own planes), until the planes are next set or fitted. When the GL has
// clip control and float depth the reach is Endless, else Ratio with `ratio`. A frame drawn with the camera's
// own planes uses the 24-bit depth buffer as always; one with fitted planes and Endless reach the float one.
RkCamera* rkFitCameraClipping(RkCamera* camera, RkScene* const* scenes, int count, float ratio);
// The planes the camera draws and picks with.
RkClipPlanes rkGetCameraDrawnClipping(const RkCamera* camera);
RkCamera* rkSetCameraBackColor(RkCamera* camera, float r, float g, float b);
RkColor rkGetCameraBackColor(const RkCamera* camera);
// The backdrop is drawn behind the scene when the viewport is cleared; the camera holds a reference of
// its own (a copy), so the caller keeps and destroys its raster.
RkCamera* rkSetCameraBackdrop(RkCamera* camera, const RkRaster* raster); // null takes it off
RkRaster* rkGetCameraBackdrop(const RkCamera* camera);
RkCamera* rkSetCameraBackdropOffset(RkCamera* camera, int x, int y);
RkCamera* rkSetCameraBackdropViewportRect(RkCamera* camera, int x, int y, int width, int height);
// Damage: the part of the viewport to show again. Invalidate damages all of it.
RkCamera* rkInvalidateCameraViewport(RkCamera* camera);
RkCamera* rkDamageCameraViewport(RkCamera* camera, int x, int y, int width, int height);
// Drawing happens between begin and end update; one camera is in update at a time.
RkCamera* rkBeginCameraUpdate(RkCamera* camera, void* deviceArgument);
RkCamera* rkClearCameraViewport(RkCamera* camera);
RkCamera* rkEndCameraUpdate(RkCamera* camera);
// Copies the viewport's image into the surface with its top-left corner at (x, y), clipped.
RkCamera* rkCopyCameraImage(RkCamera* camera, win32::Surface* surface, int x, int y);
// Shows the viewport's image on a device context (the damaged part of it, or all after an invalidate).
RkCamera* rkShowCameraImage(RkCamera* camera, HDC dc);
// The image as a raster owned by the camera (refreshed by each end update); null before the first.
RkRaster* rkGetCameraImage(RkCamera* camera);
// How many frames the camera has finished (end updates that read its image back).
long rkGetCameraFrameCount(const RkCamera* camera);

// ---------------------------------------------------------------------------------------------------------
// Scenes and lights

RkScene* rkCreateScene();
// Destroys the scene with the clumps and lights still in it.
int rkDestroyScene(RkScene* scene);
// Adds a clump (with its children) to the scene, taking it out of its old parent or scene (re-adding moves).
RkScene* rkAddClumpToScene(RkScene* scene, RkClump* clump);
RkClump* rkRemoveClumpFromScene(RkClump* clump);
RkScene* rkAddLightToScene(RkScene* scene, RkLight* light);
RkLight* rkRemoveLightFromScene(RkLight* light);
int rkGetSceneNumClumps(const RkScene* scene);
using RkClumpFunc = RkClump* (*)(RkClump* clump);
RkScene* rkForAllClumpsInScene(RkScene* scene, RkClumpFunc f);
RkScene* rkForAllClumpsInScenePointer(RkScene* scene, RkClumpFuncPointer f, void* pointer);
RkScene* rkSetSceneAmbient(RkScene* scene, float level); // 0..1; default 0.3
float rkGetSceneAmbient(const RkScene* scene);
// Draws the scene through the camera in update.
int rkRenderScene(RkScene* scene);

// The pick record: what lies under a viewport point.
enum class RkPickKind : int { Nothing = 0, Clump = 1 };
struct RkPickRecord {
    RkPickKind kind = RkPickKind::Nothing;
    RkClump* clump = nullptr;     // the clump hit
    RkPolygon* polygon = nullptr; // its polygon hit
    int vertex = 0;               // the polygon's vertex nearest the point hit (1-based number)
    float distance = 0;           // from the camera to the point hit
    RkV3d point;                  // the point hit, in world coordinates
};
// The nearest front-facing polygon under the viewport point (x, y): kind Clump and its clump, polygon and
// world point; Nothing and a cleared record for a miss (not an error).
RkScene* rkPickScene(RkScene* scene, int x, int y, const RkCamera* camera, RkPickRecord* record);

// Lights. Directional lights shine along their direction, point lights from their position in all
// directions, conical lights from their position along their direction within their cone angle.
RkLight* rkCreateLight(RkLightKind kind, float x, float y, float z, float brightness);
int rkDestroyLight(RkLight* light); // removes it from its scene first
RkLight* rkSetLightPosition(RkLight* light, float x, float y, float z);
RkLight* rkSetLightDirection(RkLight* light, float x, float y, float z); // ZeroVector for a zero vector
RkLight* rkSetLightBrightness(RkLight* light, float brightness);
RkLight* rkSetLightColor(RkLight* light, float r, float g, float b);
RkLight* rkSetLightConeAngle(RkLight* light, float degrees);            // conical: half-angle, default 45
RkV3d rkGetLightPosition(const RkLight* light);
RkV3d rkGetLightDirection(const RkLight* light);
float rkGetLightBrightness(const RkLight* light);
RkLightKind rkGetLightKind(const RkLight* light);
RkScene* rkGetLightScene(const RkLight* light);
