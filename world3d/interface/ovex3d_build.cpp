// Building geometry inside a model: model and clump brackets, vertices, polygons and the primitives.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "platform/win32/stopsignals.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/modelling.h"
#include "world3d/modelling/shapereader.h"
#include "world3d/view/ovexmatrix3x3.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The kit's v runs downwards, matching its top-down rasters: v reaches it as 31 - v, which a repeating texture
// shows as 1 - v (31 is a whole number of repeats).
constexpr float kVFlip = 31.0f;

// A coordinate that is no number lands on the texture's corner.
float Finite(float coordinate) { return std::isfinite(coordinate) ? coordinate : 0.0f; }

// Signs of the cube's vertices, four per face, faces +z, +x, -z, -x, +y, -y.
constexpr std::array<std::array<int, 3>, 24> kCubeSigns{{
    {+1, +1, +1}, {-1, +1, +1}, {-1, -1, +1}, {+1, -1, +1},
    {+1, +1, -1}, {+1, +1, +1}, {+1, -1, +1}, {+1, -1, -1},
    {+1, +1, -1}, {+1, -1, -1}, {-1, -1, -1}, {-1, +1, -1},
    {-1, +1, +1}, {-1, +1, -1}, {-1, -1, -1}, {-1, -1, +1},
    {+1, +1, +1}, {+1, +1, -1}, {-1, +1, -1}, {-1, +1, +1},
    {+1, -1, +1}, {-1, -1, +1}, {-1, -1, -1}, {+1, -1, -1},
}};

constexpr int kSphereRings = 10;
constexpr int kSphereRingVertices = 19;
constexpr float kSphereStepDegrees = 20.0f;

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A point of the unit sphere: the products of its angles' sines and cosines, which every sphere scales by
// its radius, and its v coordinate. Worked out once: a world of many spheres spent much of its build in them.
struct SpherePoint {
    float x, y, z, v;
};

const std::array<SpherePoint, kSphereRings * kSphereRingVertices>& UnitSphere()
{
    static const auto points = [] {
        std::array<SpherePoint, kSphereRings * kSphereRingVertices> table{};
        for (int i = 0; i < kSphereRings; ++i) {
            const float phi = Radians(-180.0f + kSphereStepDegrees * static_cast<float>(i));
            for (int j = 0; j < kSphereRingVertices; ++j) {
                const float theta = Radians(kSphereStepDegrees * static_cast<float>(j));
                table[i * kSphereRingVertices + j] = {std::sin(theta) * std::sin(phi), std::cos(phi),
                                                      std::cos(theta) * std::sin(phi), (std::cos(phi) + 1.0f) / 2.0f};
            }
        }
        return table;
    }();
    return points;
}

} // namespace

// Whether each open Ovex3DShapeBegin opened a model of its own. One that found a model already open (a
// build started inside another) opened nothing, so its end must close nothing of the other build's.
std::vector<char>& BegunShapes()
{
    static std::vector<char> begun;
    return begun;
}

RkClump* Ovex3DShapeBegin(RkClump* clump)
{
    const bool opened = mdlModelBegin() != 0;
    BegunShapes().push_back(opened);
    if (!opened)
        return nullptr;
    mdlClumpBegin();
    return clump;
}

RkClump* Ovex3DShapeEnd(RkClump*)
{
    if (BegunShapes().empty())
        return nullptr;
    const bool opened = BegunShapes().back() != 0;
    BegunShapes().pop_back();
    if (!opened)
        return nullptr;
    RkClump* built = mdlClumpEnd();
    mdlModelEnd();
    return built;
}

namespace {

// The pump of a watched build runs once per this many vertices and polygons built: a few milliseconds of
// building, and next to nothing of the pump's cost.
constexpr std::uint64_t kItemsPerPump = 4096;

Ovex3dShapeBudget& Budget()
{
    static Ovex3dShapeBudget budget = OVEX3D_SHAPE_BUDGET;
    return budget;
}

Ovex3dShapeBudget& WorldBudget()
{
    static Ovex3dShapeBudget budget = OVEX3D_WORLD_BUDGET;
    return budget;
}

Ovex3dBuildWatch*& CurrentWatch()
{
    static Ovex3dBuildWatch* watch = nullptr;
    return watch;
}

// What the open builds have taken of the world's budget, all together.
Ovex3dShapeBudget& Taken()
{
    static Ovex3dShapeBudget taken;
    return taken;
}

} // namespace

Ovex3dShapeBudget Ovex3DSetShapeBudget(const Ovex3dShapeBudget& budget)
{
    return std::exchange(Budget(), budget);
}

Ovex3dShapeBudget Ovex3DGetShapeBudget() { return Budget(); }

Ovex3dShapeBudget Ovex3DSetWorldBudget(const Ovex3dShapeBudget& budget)
{
    return std::exchange(WorldBudget(), budget);
}

Ovex3dShapeBudget Ovex3DGetWorldBudget() { return WorldBudget(); }

Ovex3dShapeBudget Ovex3DWorldBudgetLeft()
{
    const RkHeldGeometry held = rkHeldGeometry();
    const Ovex3dShapeBudget& world = WorldBudget();
    const std::uint64_t vertices = held.vertices + Taken().vertices;
    const std::uint64_t polygons = held.polygons + Taken().polygons;
    return {world.vertices - std::min(world.vertices, vertices), world.polygons - std::min(world.polygons, polygons)};
}

Ovex3dBuildWatch* Ovex3DSetBuildWatch(Ovex3dBuildWatch* watch) { return std::exchange(CurrentWatch(), watch); }

namespace {

void Refuse(Ovex3dRefusal refusal, std::uint64_t vertices, std::uint64_t polygons)
{
    if (Ovex3dBuildWatch* watch = CurrentWatch()) {
        watch->refusal = refusal;
        watch->refusedVertices = vertices;
        watch->refusedPolygons = polygons;
    }
}

} // namespace

namespace {

void RefuseForTheWorld(std::uint64_t vertices, std::uint64_t polygons, const Ovex3dShapeBudget& left)
{
    Refuse(Ovex3dRefusal::WorldBudget, vertices, polygons);
    if (Ovex3dBuildWatch* watch = CurrentWatch())
        watch->worldLeft = left;
}

} // namespace

Ovex3dShapeBuild*& Ovex3dShapeBuild::Current()
{
    static Ovex3dShapeBuild* current = nullptr;
    return current;
}

Ovex3dShapeBuild::Ovex3dShapeBuild() : outer(Current()) { Current() = this; }

Ovex3dShapeBuild::~Ovex3dShapeBuild()
{
    GiveBack();
    // Builds end in the order they began, the inner ones inside the outer one's pump; a build that is not the
    // innermost any more leaves the others in place.
    if (Current() == this)
        Current() = outer;
}

void Ovex3dShapeBuild::Take(std::uint64_t vertices, std::uint64_t polygons)
{
    taken.vertices += vertices;
    taken.polygons += polygons;
    Taken().vertices += vertices;
    Taken().polygons += polygons;
}

void Ovex3dShapeBuild::GiveBack() { GiveBack(taken.vertices, taken.polygons); }

void Ovex3dShapeBuild::GiveBack(std::uint64_t vertices, std::uint64_t polygons)
{
    vertices = std::min(vertices, taken.vertices);
    polygons = std::min(polygons, taken.polygons);
    taken.vertices -= vertices;
    taken.polygons -= polygons;
    Taken().vertices -= std::min(Taken().vertices, vertices);
    Taken().polygons -= std::min(Taken().polygons, polygons);
}

bool Ovex3dShapeBuild::Finished(RkClump* shape)
{
    GiveBack();
    if (!mustShare || !shape || rkClumpGeometryIsShared(shape))
        return true;
    RefuseForTheWorld(claimed.vertices, claimed.polygons, leftThen);
    return false;
}

bool Ovex3DShapeFits(std::uint64_t vertices, std::uint64_t polygons)
{
    if (vertices > Budget().vertices || polygons > Budget().polygons) {
        Refuse(Ovex3dRefusal::ShapeBudget, vertices, polygons);
        return false;
    }
    Ovex3dShapeBuild* build = Ovex3dShapeBuild::Current();
    const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
    if (vertices > left.vertices || polygons > left.polygons) {
        // Shapes of the same geometry are held once: one whose size a finished shape had may add nothing (a
        // USE of a shape built before). It is built, and kept only when it shares what is held.
        if (!build || !rkHoldsFinishedGeometryOfWeight(vertices, polygons)) {
            RefuseForTheWorld(vertices, polygons, left);
            return false;
        }
        build->mustShare = true;
        build->claimed = {vertices, polygons};
        build->leftThen = left;
        return true;
    }
    if (build)
        build->Take(vertices, polygons);
    return true;
}

void Ovex3DShapeHadNoMemory() { Refuse(Ovex3dRefusal::NoMemory, 0, 0); }

int Ovex3DMaxFaceCorners() { return kRkMaxPolygonVertices; }

void Ovex3DLargeFacesLeftOut(std::uint64_t count)
{
    if (Ovex3dBuildWatch* watch = CurrentWatch())
        watch->largeFaces += count;
}

void Ovex3DAddSplitCost(std::uint64_t vertices, std::uint64_t triangles)
{
    if (RkClump* clump = mdlOpenClump())
        rkAddClumpSplitCost(clump, vertices, triangles);
}

bool Ovex3DSplitFaces(RkClump* shape)
{
    const auto goesOn = [](void*, std::uint64_t work) { return Ovex3DBuildGoesOn(work); };
    const auto slabsFit = [](void*, std::uint64_t vertices, std::uint64_t triangles) {
        return Ovex3DSlabsFit(vertices, triangles);
    };
    const auto slabsMade = [](void*, std::uint64_t vertices, std::uint64_t triangles, bool taken) {
        return Ovex3DSlabsMade(vertices, triangles, taken);
    };
    return !shape || rkSplitClumpFaces(shape, goesOn, nullptr, slabsFit, slabsMade);
}

bool Ovex3dShapeBuild::TakeForSlabs(std::uint64_t vertices, std::uint64_t triangles)
{
    Ovex3dShapeBuild* build = Current();
    const Ovex3dShapeBudget taken = build ? build->taken : Ovex3dShapeBudget{};
    const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
    if (vertices > Budget().vertices - std::min(Budget().vertices, taken.vertices)
        || triangles > Budget().polygons - std::min(Budget().polygons, taken.polygons) || vertices > left.vertices
        || triangles > left.polygons)
        return false;
    if (build)
        build->Take(vertices, triangles);
    return true;
}

namespace {

void TellSlabFaceLeftOut()
{
    if (Ovex3dBuildWatch* watch = CurrentWatch())
        ++watch->slabFaces;
}

} // namespace

int Ovex3DSlabsFit(std::uint64_t vertices, std::uint64_t triangles)
{
    if (Ovex3dShapeBuild::TakeForSlabs(vertices, triangles)) {
        if (Ovex3dShapeBuild* build = Ovex3dShapeBuild::Current())
            build->slabsMost = {vertices, triangles};
        return kRkSlabsTaken;
    }
    // Their most is far more than slabs mostly add: made all the same, and kept when what they truly add fits,
    // as long as making them holds no more than one shape at its budget holds.
    if (vertices <= Budget().vertices && triangles <= Budget().polygons)
        return kRkSlabsTried;
    TellSlabFaceLeftOut();
    return kRkSlabsLeftOut;
}

bool Ovex3DSlabsMade(std::uint64_t vertices, std::uint64_t triangles, bool taken)
{
    Ovex3dShapeBuild* build = Ovex3dShapeBuild::Current();
    if (taken) {
        // What they add stays taken until the shape is finished; the rest of their most goes back.
        if (build) {
            const Ovex3dShapeBudget most = std::exchange(build->slabsMost, {});
            build->GiveBack(most.vertices - std::min(most.vertices, vertices),
                            most.polygons - std::min(most.polygons, triangles));
        }
        return true;
    }
    if (Ovex3dShapeBuild::TakeForSlabs(vertices, triangles))
        return true;
    TellSlabFaceLeftOut();
    return false;
}

bool Ovex3DBuildGoesOn(std::uint64_t items)
{
    Ovex3dBuildWatch* watch = CurrentWatch();
    if (!watch)
        return true;
    if (watch->abandoned)
        return false;
    watch->sincePump += items;
    if (!watch->pump || watch->sincePump < kItemsPerPump)
        return true;
    watch->sincePump = 0;
    // What the messages build (an inline served meanwhile) is none of this build's: it opens models of its
    // own on a base of its own, whatever of it is left open goes with that base, and it is watched only by
    // a watch of its own.
    const bool based = mdlPushContext(true) != nullptr;
    CurrentWatch() = nullptr;
    // What the open builds took stays taken, but the messages' builds take for themselves.
    Ovex3dShapeBuild*& current = Ovex3dShapeBuild::Current();
    Ovex3dShapeBuild* const builds = std::exchange(current, nullptr);
    // Memory that cannot be had while the messages run leaves this build as well: the watch, the open builds
    // and the model context are put back on the way out.
    struct Restore {
        Ovex3dBuildWatch* watch;
        Ovex3dShapeBuild*& current;
        Ovex3dShapeBuild* builds;
        bool based;
        ~Restore()
        {
            CurrentWatch() = watch;
            current = builds;
            if (based)
                mdlPopContext();
        }
    };
    int goesOn = 0;
    {
        const Restore restore{watch, current, builds, based};
        goesOn = watch->pump(watch->context);
    }
    watch->abandoned = goesOn == 0;
    return !watch->abandoned;
}

bool Ovex3DBuildAbandoned()
{
    const Ovex3dBuildWatch* watch = CurrentWatch();
    return watch && watch->abandoned;
}

int Ovex3DModelBegin() { return mdlModelBegin(); }
int Ovex3DModelEnd() { return mdlModelEnd(); }
int Ovex3DClumpBegin() { return mdlClumpBegin(); }
RkClump* Ovex3DClumpEnd() { return mdlClumpEnd(); }
int Ovex3DProtoBegin(const char* name) { return mdlProtoBegin(name); }
int Ovex3DProtoEnd() { return mdlProtoEnd(); }

int Ovex3DVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    // Coordinates pass as they are, below 0 and however far out: the shape moves them by whole numbers toward 0
    // once it is built, knowing how its texture wraps (Ovex3DShapeCentreTexCoords).
    const float uv[2] = {Finite(u), kVFlip - Finite(v)};
    const float normal[3] = {nx, ny, nz};
    const bool hasNormal = nx != 0 || ny != 0 || nz != 0;
    return mdlVertex(x, y, z, uv, hasNormal ? normal : nullptr);
}

int Ovex3DReserveVertices(int count) { return mdlReserveVertices(count); }
int Ovex3DReservePolygons(int polygons, int corners) { return mdlReservePolygons(polygons, corners); }

namespace {

// Adds the polygon through `add`, its corners in reverse order when `reverse` is 1.
template <class Add> auto AddPolygonThrough(Add add, int count, const int* indices, int reverse)
{
    if (!indices || count <= 0)
        return decltype(add(count, indices)){};
    if (reverse != 1)
        return add(count, indices);
    std::vector<int> reversed(indices, indices + count);
    std::reverse(reversed.begin(), reversed.end());
    return add(count, reversed.data());
}

} // namespace

RkPolygon* Ovex3DPolygon(int count, const int* indices, int reverse)
{
    return AddPolygonThrough(mdlPolygon, count, indices, reverse);
}

int Ovex3DAddPolygon(int count, const int* indices, int reverse)
{
    return AddPolygonThrough(mdlAddPolygon, count, indices, reverse);
}

int Ovex3DCube(float width, float height, float depth)
{
    const float half[3] = {width / 2, height / 2, depth / 2};
    for (const auto& s : kCubeSigns)
        Ovex3DVertex(s[0] * half[0], s[1] * half[1], s[2] * half[2], 0, 0, 0, 0, 0);
    int ok = 1;
    for (int face = 0; face < 6; ++face) {
        const int quad[4] = {4 * face + 1, 4 * face + 2, 4 * face + 3, 4 * face + 4};
        ok &= Ovex3DAddPolygon(4, quad, 0);
    }
    return ok;
}

int Ovex3DSphere(float radius, int, int reverse, const OvexMatrix3x3* uvMatrix)
{
    // Spheres of one radius, facing and texture mapping are built once; the others share that geometry.
    const OvexMatrix3x3 plain;
    const OvexMatrix3x3& mapping = uvMatrix ? *uvMatrix : plain;
    const float key[12] = {radius, reverse ? 1.0f : 0.0f, uvMatrix ? 1.0f : 0.0f, mapping.m00, mapping.m01,
                           mapping.m02, mapping.m10, mapping.m11, mapping.m12, mapping.m20, mapping.m21, mapping.m22};
    if (mdlRecallShape(key, sizeof key))
        return 1;
    const auto& unit = UnitSphere();
    Ovex3DReserveVertices(kSphereRings * kSphereRingVertices);
    constexpr int kSpherePolygons = (kSphereRings - 1) * (kSphereRingVertices - 1);
    Ovex3DReservePolygons(kSpherePolygons, 4 * kSpherePolygons);
    const float inv = radius != 0 ? 1.0f / radius : 0.0f;
    for (int i = 0; i < kSphereRings; ++i) {
        for (int j = 0; j < kSphereRingVertices; ++j) {
            const SpherePoint& point = unit[i * kSphereRingVertices + j];
            const float x = point.x * radius;
            const float y = point.y * radius;
            const float z = point.z * radius;
            float u = static_cast<float>(j) / static_cast<float>(kSphereRingVertices - 1);
            float v = point.v;
            if (uvMatrix)
                uvMatrix->MapUV(u, v, &u, &v);
            Ovex3DVertex(x, y, z, x * inv, y * inv, z * inv, u, v);
        }
    }
    constexpr int n = kSphereRingVertices;
    constexpr int topPole = (kSphereRings - 1) * n + 9;
    int ok = 1;
    for (int band = 0; band < kSphereRings - 1; ++band) {
        for (int j = 1; j < n; ++j) {
            if (band == 0) {
                const int tri[3] = {1, n + j + 1, n + j};
                ok &= Ovex3DAddPolygon(3, tri, reverse);
            } else if (band == kSphereRings - 2) {
                const int tri[3] = {n * band + j, n * band + j + 1, topPole};
                ok &= Ovex3DAddPolygon(3, tri, reverse);
            } else {
                const int quad[4] = {n * band + j, n * band + j + 1, n * (band + 1) + j + 1, n * (band + 1) + j};
                ok &= Ovex3DAddPolygon(4, quad, reverse);
            }
        }
    }
    if (ok)
        mdlRememberShape(key, sizeof key);
    return ok;
}

int Ovex3DCone(float height, float radius, int sides) { return mdlCone(height, radius, sides); }
int Ovex3DDisc(float y, float radius, int sides) { return mdlDisc(y, radius, sides); }
int Ovex3DCylinder(float height, float bottomRadius, float topRadius, int sides)
{
    return mdlCylinder(height, bottomRadius, topRadius, sides);
}

int Ovex3DRecallShape(const void* key, int size) { return mdlRecallShape(key, size); }
int Ovex3DRememberShape(const void* key, int size) { return mdlRememberShape(key, size); }

int Ovex3DProtoInstanceShape(const char* name)
{
    if (!name || !*name)
        return 0;
    return mdlProtoInstance(name);
}

RkClump* Ovex3DCreateShapeFromFile(char* name)
{
    if (!name)
        return nullptr;
    for (char* c = name; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (!std::strstr(name, ".RWX"))
        return nullptr;
    return mdlReadShape(name);
}

namespace {

// The limits of a shape file's build: those of the shapes the interface builds, the textures' budget, and
// the build watch's pump; a stop signal or the run's deadline ends the build whether a watch pumps or not.
MdlRefusal ShapeFileFits(std::uint64_t vertices, std::uint64_t polygons)
{
    if (Ovex3DShapeFits(vertices, polygons))
        return MdlRefusal::None;
    const Ovex3dShapeBudget one = Ovex3DGetShapeBudget();
    return vertices > one.vertices || polygons > one.polygons ? MdlRefusal::ShapeBudget : MdlRefusal::WorldBudget;
}

bool ShapeFileGoesOn(std::uint64_t items) { return !win32::StopOrDeadlineCame() && Ovex3DBuildGoesOn(items); }

bool ShapeFileTexturesFit(std::uint64_t texelBytes)
{
    const std::uint64_t budget = Ovex3DGetTextureBudget();
    const std::uint64_t held = Ovex3DTexelBytes();
    return held <= budget && texelBytes <= budget - held;
}

// The modelling module has its limits before anything can read a shape file.
const bool limitsGiven = (mdlSetBuildLimits({ShapeFileFits, ShapeFileGoesOn, ShapeFileTexturesFit}), true);

} // namespace

RkClump* Ovex3DCreateSprite(RkTexture* texture) { return texture ? rkCreateSprite(texture) : nullptr; }
