#pragma once
// The kit's objects as the kit itself sees them, and the registry of live objects through which every
// handle that comes in from outside is checked.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderkit/renderkit.h"

namespace rk {

// --- registry ---------------------------------------------------------------------------------------------

enum class Kind : std::uint8_t { Clump, Polygon, Material, Texture, Raster, Camera, Scene, Light, MatrixStack, FreeList };

void Register(const void* object, Kind kind);
void Unregister(const void* object);
bool IsLive(const void* object, Kind kind);
std::vector<void*> LiveObjects(Kind kind);

// Checks a handle: false (with NullArgument or BadHandle set) when it is not a live object of that kind.
bool Check(const void* object, Kind kind);

template <class T> struct KindOf;

// --- errors -----------------------------------------------------------------------------------------------

// Sets the error and returns the failure value of the caller.
template <class R = std::nullptr_t> R Fail(RkError code, R failure = R{})
{
    rkSetError(code);
    return failure;
}

// --- vectors and matrices ---------------------------------------------------------------------------------

RkV3d Add(RkV3d a, RkV3d b);
RkV3d Sub(RkV3d a, RkV3d b);
RkV3d Scale(RkV3d a, float s);
float Dot(RkV3d a, RkV3d b);
RkV3d Cross(RkV3d a, RkV3d b);
float Length(RkV3d a);
// The unit vector, or false when a is (nearly) zero.
bool Normalize(RkV3d& a);

RkMatrix Multiply(const RkMatrix& a, const RkMatrix& b);
RkMatrix Rotation(RkV3d axis, float degrees); // axis must be a unit vector
bool Invert(const RkMatrix& m, RkMatrix& inverse);
float Determinant3(const RkMatrix& m);
RkV3d TransformPoint(const RkMatrix& m, RkV3d p);
RkV3d TransformVector(const RkMatrix& m, RkV3d v);
RkMatrix Combine(const RkMatrix& matrix, const RkMatrix& operation, RkCombine combine);
bool ValidCombine(RkCombine combine);

// --- materials, rasters and textures ----------------------------------------------------------------------

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top-down
};

} // namespace rk

struct RkRaster : rk::Raster {
    bool heldByCamera = false; // a camera's image or backdrop: the camera frees it
};

struct RkTexture {
    int refs = 1;
    std::string name;
    rk::Raster image;                 // all frames, stacked top to bottom
    std::vector<std::uint8_t> mask;   // per texel of image: 1 drawn, 0 masked; empty when no mask
    int frames = 1;
    int frame = 0;
    // GL side, made when first drawn.
    unsigned glName = 0;
    bool glDirty = true;
    bool glRefused = false; // GL could not take it: it is not drawn
    bool refusalUntold = false; // GL refused it as it was made: told at its first use
};

// Polygons drawn as points draw each corner as a dot this many pixels wide, however far off it is; picking hits
// the dot.
inline constexpr float kPointPixels = 3;

struct RkMaterial {
    int refs = 1;
    RkColor color{1, 1, 1};
    float ambient = 0.3f;
    float diffuse = 0.7f;
    float specular = 0;
    float opacity = 1;
    RkGeometrySampling geometry = RkGeometrySampling::Solid;
    RkLightSampling lightSampling = RkLightSampling::Vertex;
    RkTexture* texture = nullptr; // holds a reference
    int textureModes = kRkTextureLit;
};

// --- clumps -----------------------------------------------------------------------------------------------

// The handle of a clump's polygon: its face in the clump's mesh, whose material and tag the clump keeps.
struct RkPolygon {
    RkClump* clump = nullptr;
    int index = 0;
};

namespace rk {

// The handles of a clump's polygons, made the first time one of them is asked for: a world's clumps hold
// millions of polygons that nothing outside the kit ever names. Handles never move, and nothing is
// allocated while there are none.
class PolygonList {
public:
    using Store = std::deque<RkPolygon>;
    using iterator = Store::iterator;
    using const_iterator = Store::const_iterator;

    bool empty() const { return !store_ || store_->empty(); }
    std::size_t size() const { return store_ ? store_->size() : 0; }
    template <class... A> RkPolygon& emplace_back(A&&... args)
    {
        if (!store_)
            store_ = std::make_unique<Store>();
        return store_->emplace_back(std::forward<A>(args)...);
    }
    RkPolygon& operator[](std::size_t i) { return (*store_)[i]; }
    const RkPolygon& operator[](std::size_t i) const { return (*store_)[i]; }
    iterator begin() { return Used().begin(); }
    iterator end() { return Used().end(); }
    const_iterator begin() const { return Used().begin(); }
    const_iterator end() const { return Used().end(); }

private:
    Store& Used() const
    {
        static Store none; // never added to: the range of an empty list
        return store_ ? *store_ : none;
    }

    std::unique_ptr<Store> store_;
};

// A vertex as the mesh holds it; a normal given with it is kept beside (Mesh::givenNormals): the large
// meshes of worlds are given none.
struct Vertex {
    RkV3d position;
    RkUV uv;
};

// A polygon's run of corners in its mesh.
struct Face {
    int first = 0;
    int count = 0;

    bool operator==(const Face&) const = default;
};

// What the GL side keeps of a clump; made and freed by the renderer.
// Deletes a texture's GL name (0 is none).
void FreeTextureName(unsigned name);
// Tests stand in for a GL that cannot take textures: while set, every texture handed over is refused by GL.
void RefuseTextureUploads(bool refuse);
// Whether a texture of this image holds frames stacked top to bottom (its height a multiple of its width): its
// texels are then kept once GL holds one frame, for the next ones.
bool StacksFrames(const Raster& image);
// Makes the texture's GL texture from its rows, each written by `row` (the pixels 0x00RRGGBB of row y; false to give
// up) and handed to GL a band at a time as they come, so that the kit never holds them: the texture is then as
// one whose texels were let go after its first draw. False when `row` gave up or the stop note cut it short; a
// texture GL refused is true, refused, and told at its first use. GL must be at hand (EnsureGL).
bool HandOverRows(RkTexture* texture, const std::function<bool(std::uint32_t* row, int y)>& row);
// What a texture's hand-over to GL is about to do, told before each piece between two looks at the stop note:
// write `bytes` of the room GL takes for the texture (the process's memory written first), hand over `bytes` of
// rows (a band) with the rows of the smaller levels the kit makes of them, or have GL make a smaller level of
// `bytes` from the one above it.
enum class HandOverPiece { Room, Rows, Level };
using HandOverObserver = void (*)(HandOverPiece piece, std::size_t bytes);
// Tests watch a hand-over's pieces: returns the previous observer; null watches none.
HandOverObserver ObserveHandOver(HandOverObserver observer);
// A camera's picture is read back from GL a band of rows at a time, told before each band (its `bytes`) between
// two looks at the stop note. Tests watch the bands: returns the previous observer; null watches none.
using ReadBackObserver = void (*)(std::size_t bytes);
ReadBackObserver ObserveReadBack(ReadBackObserver observer);

struct DrawCache;
void FreeDrawCache(DrawCache* cache);
struct DrawCacheDeleter {
    void operator()(DrawCache* cache) const { FreeDrawCache(cache); }
};

// The renderer's vertex and index buffers of a mesh, laid out for one grouping of its faces by material.
struct GlLayout;

// The triangles of the faces of a mesh that do not fan (facesplit.h).
class FaceSplit;

// A clump's geometry: its vertices, the corners of its polygons (face after face) and what is derived from
// them. A world holds thousands of identical primitives, so clumps of identical finished geometry hold one
// mesh between them (ShareMesh), and a clump about to change a mesh it shares takes a copy of its own first
// (EditMesh). Derived data and GL buffers depend on the geometry alone and are shared with it.
struct Mesh : std::enable_shared_from_this<Mesh> {
    std::vector<Vertex> vertices;
    // The unit normal given with each vertex, (0, 0, 0) where none was; empty while none was given at all.
    std::vector<RkV3d> givenNormals;
    std::vector<int> corners;        // 0-based vertex indices
    std::vector<Face> faces;         // face i is the clump's polygon i

    // Derived: vertex normals (where none was given, the mean of the normals of the faces around the
    // vertex), local box.
    bool derivedValid = false;
    std::vector<RkV3d> smoothNormals;
    RkV3d boxMin;
    RkV3d boxMax;

    // What the faces whose edges cross add when drawn (added points and triangles): the most they can add,
    // as its builder counted them, until their triangles are made (SetSplitCost); counted with the mesh among
    // the geometry held.
    std::uint64_t splitVertices = 0;
    std::uint64_t splitTriangles = 0;
    // Derived: the triangles of the faces that do not fan, once made (by the builder, or the first draw or
    // pick). They depend on the positions and faces alone, and go when either changes.
    std::shared_ptr<const FaceSplit> split;

    // Sharing: whether the mesh is in the table of finished meshes, and its key there.
    bool interned = false;
    std::size_t hash = 0;
    // The tally of held geometry: whether the mesh is counted in it and for how much. A mesh is counted from
    // the time it is finished until it goes, through changes after (it leaves the table then, not the tally),
    // and so is the copy a clump takes of a counted mesh to change it. `internedWeight` is its weight when it
    // entered the table.
    bool counted = false;
    RkHeldGeometry countedWeight;
    RkHeldGeometry internedWeight;
    // The GL layouts clumps of this mesh draw with; a layout lives while a clump's draw cache holds it.
    std::vector<std::weak_ptr<GlLayout>> layouts;

    Mesh() = default;
    Mesh(const Mesh& other); // the geometry and derived data, not the sharing state or GL layouts

    // The normal given with vertex i (0-based), or null.
    const RkV3d* GivenNormal(std::size_t i) const;
    // Adds a vertex, with the unit normal given with it (null: none).
    void AddVertex(const Vertex& vertex, const RkV3d* normal);
    // Gives vertex i the unit normal `normal`; (0, 0, 0) takes a given one away.
    void SetGivenNormal(std::size_t i, const RkV3d& normal);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();                 // leaves the table of finished meshes
};

// The clump's mesh to read (an empty one when it has none).
const Mesh& MeshOf(const RkClump* clump);
// The clump's mesh to change: its own, copied first when shared; derived data and draw cache go stale.
Mesh& EditMesh(RkClump* clump);
// The same for a change of anything but positions and faces (texture coordinates, normals, room to grow):
// the triangles of faces that do not fan stay.
Mesh& EditMeshAttributes(RkClump* clump);
// Holds the clump's finished mesh once with identical ones of other clumps.
void ShareMesh(RkClump* clump);
// The derived data of the clump's mesh, computed when stale.
const Mesh& DerivedMesh(const RkClump* clump);
// Sets what the mesh's faces that do not fan add when drawn (its split cost), in the tally of held geometry
// too when the mesh is among the finished ones.
void SetSplitCost(Mesh& mesh, std::uint64_t vertices, std::uint64_t triangles);
// The unit normal of a face of the mesh, (0, 0, 0) when degenerate.
RkV3d FaceNormal(const Mesh& mesh, const Face& face);

// A box in world space: its centre and half axes.
struct WorldBox {
    RkV3d centre;
    RkV3d half[3];
};

// What the depth fitting keeps of a scene between frames: the world boxes of its clumps' meshes, gathered
// again once the layout has changed (LayoutEpoch), and the clumps that turn towards the camera, whose trees
// are walked with each frame's camera.
struct SceneBoxes {
    std::uint64_t epoch = 0; // the layout they were gathered at; 0 before the first gathering
    std::vector<WorldBox> boxes;
    std::vector<const RkClump*> turning;
};

} // namespace rk

struct RkClump {
    RkClump* parent = nullptr;
    RkClump* firstChild = nullptr;
    RkClump* lastChild = nullptr;
    RkClump* next = nullptr;
    RkClump* prev = nullptr;
    RkScene* scene = nullptr;        // set on a root that is in a scene
    std::size_t sceneSlot = 0;       // its place in the scene's list of roots

    RkMatrix matrix;
    RkMatrix joint;
    std::shared_ptr<rk::Mesh> mesh;  // null while it has no geometry
    // Polygon i is face i of the mesh, drawn in materials[i] (each holds a reference) with tags[i] (none
    // kept while every tag is 0).
    std::vector<RkMaterial*> materials;
    std::vector<std::uint16_t> tags;
    rk::PolygonList handles;         // of polygons 0 to handles.size() - 1

    RkUserData data = 0;
    std::int32_t tag = 0;
    int hints = 0;
    RkAxisAlignment alignment = RkAxisAlignment::None;

    bool drawDirty = true;
    std::unique_ptr<rk::DrawCache, rk::DrawCacheDeleter> draw;
};

struct RkMatrixStack {
    std::vector<RkMatrix> entries{RkMatrix{}};
};

struct RkLight {
    RkLightKind kind = RkLightKind::Directional;
    RkV3d position;
    RkV3d direction{0, 0, -1};
    RkColor color{1, 1, 1};
    float brightness = 1;
    float coneAngle = 45;
    RkScene* scene = nullptr;
};

struct RkScene {
    // Roots, in the order added. A root taken out leaves a hole (null) for constant-time removal; holes are
    // closed up before the list is next read (rk::SceneRoots).
    std::vector<RkClump*> clumps;
    std::size_t holes = 0;
    std::vector<RkLight*> lights;
    float ambient = 0.3f;
    rk::SceneBoxes boxes;
};

namespace rk {

struct Framebuffer;
void FreeFramebuffer(Framebuffer* fb);
struct FramebufferDeleter {
    void operator()(Framebuffer* fb) const { FreeFramebuffer(fb); }
};

} // namespace rk

struct RkCamera {
    int maxWidth = 0;
    int maxHeight = 0;
    RkV3d position;
    RkV3d look{0, 0, -1};
    RkV3d up{0, 1, 0};
    RkProjection projection = RkProjection::Perspective;
    float windowWidth = 0.5f;
    float windowHeight = 0.5f;
    RkRect viewport;
    float nearClip = 0.05f;
    float farClip = 1000;
    // The planes frames are drawn and picked with: the two above, or those rkFitCameraClipping widened them
    // to; setting either plane takes both back to the camera's own.
    float drawnNear = 0.05f;
    float drawnFar = 1000;
    // Whether the drawn planes need the reversed float depth buffer (they were fitted with Endless reach).
    bool reversedDepth = false;
    RkColor back;
    std::unique_ptr<RkRaster> backdrop;
    int backdropX = 0;
    int backdropY = 0;
    RkRect backdropRect;
    RkRect damage;                   // in viewport pixels; empty when nothing to show
    bool inUpdate = false;
    std::unique_ptr<rk::Framebuffer, rk::FramebufferDeleter> framebuffer;
    std::unique_ptr<RkRaster> image; // read back at end update
    long frames = 0;                 // end updates finished
};

namespace rk {

// The clump's number of polygons.
inline int PolygonCount(const RkClump* clump) { return static_cast<int>(clump->materials.size()); }
// The handle of the clump's polygon `index` (in range), made with those before it when missing.
RkPolygon* PolygonHandle(RkClump* clump, int index);
// What the clump keeps for the polygon of a handle.
inline RkMaterial*& MaterialOf(const RkPolygon* polygon) { return polygon->clump->materials[polygon->index]; }
std::uint16_t TagOf(const RkClump* clump, int index);
void SetTag(RkClump* clump, int index, std::uint16_t tag);

// The layout of all clumps: a count of the changes that can move geometry in the world (a mesh edited or
// replaced, a clump's matrices or axis alignment, its place in a tree or a scene). What is derived from where
// the geometry lies is made again once the count has moved on.
std::uint64_t LayoutEpoch();
void LayoutChanged();

// The camera's right-hand axis: the look-at vector across its up vector.
inline RkV3d Right(const RkCamera* camera) { return Cross(camera->look, camera->up); }

// The local-to-world matrix; with a camera, axis alignment turns the clump towards it.
RkMatrix LocalToWorld(const RkClump* clump, const RkCamera* camera);
// Visits the clump and everything below it, parents first; by the links, so that no depth of tree can use up
// the stack.
template <class F> void ForEachInHierarchy(RkClump* clump, F&& f)
{
    for (RkClump* at = clump; at;) {
        f(at);
        if (at->firstChild) {
            at = at->firstChild;
            continue;
        }
        while (at != clump && !at->next)
            at = at->parent;
        at = at == clump ? nullptr : at->next;
    }
}

void DetachClump(RkClump* clump);           // from its parent or its scene
void DestroyClumpTree(RkClump* clump);      // already detached
void ReleaseMaterial(RkMaterial* material);
void ReleaseTexture(RkTexture* texture);
RkMaterial* NewDefaultMaterial();

// The camera whose update is under way (null when none).
RkCamera* CameraInUpdate();
// Draws clump trees through the camera in update, lit by the scene's lights (none without a scene).
int RenderClumps(const std::vector<RkClump*>& roots, const RkScene* scene);
// Adds a root to the end of the scene's list; takes one out of it in constant time.
void AddSceneRoot(RkScene* scene, RkClump* clump);
void RemoveSceneRoot(RkClump* clump);
// The scene's roots in the order added, without holes.
const std::vector<RkClump*>& SceneRoots(RkScene* scene);

// The kit's state while open.
bool IsOpen();
// The full name of a file to read, found through the modelling module's hook when there is one.
std::string FindFile(const char* name);
int Setting(RkSetting setting);

// Teardown at close of every object still alive of the given areas.
void CloseMaterials();
void CloseTextures();
void CloseFreeLists();
void CloseRenderer();
void DestroyAllLive();

} // namespace rk
