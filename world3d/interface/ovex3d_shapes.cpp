// Shape trees, user words and transforms.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dmapping.h"
#include "world3d/view/ovex3downers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Combines `operation` into a copy of the clump's matrix and puts the copy back in one step.
template <typename Operation>
RkClump* CombineIntoCopy(RkClump* clump, Operation operation)
{
    if (!clump)
        return nullptr;
    RkMatrix m;
    // The clump's matrix is read into a local copy, the operation combines into that copy with the
    // caller's combine mode, and the result is written back with Replace, so the mode is applied
    // once, inside the matrix call; a failed read or operation leaves the clump untouched and
    // returns null.
    if (!rkGetClumpMatrix(clump, &m) || !operation(&m))
        return nullptr;
    return rkTransformClump(clump, &m, RkCombine::Replace);
}

// Builds `operation` on an identity matrix and combines that into the clump's matrix.
template <typename Operation>
RkClump* CombineOperation(RkClump* clump, int combine, Operation operation)
{
    if (!clump)
        return nullptr;
    RkMatrix op;
    // The operation builds its matrix alone, with Replace, so the caller's combine mode is applied
    // only here, when rkTransformClump joins the built matrix to the clump's own.
    if (!operation(&op))
        return nullptr;
    return rkTransformClump(clump, &op, ovex3d::MapCombine(combine));
}

struct Box {
    RkV3d min;
    RkV3d max;
};

// An all-zero box counts as nothing gathered yet: WidenByChildren replaces it instead of widening
// it, so a parent without vertices does not pull the origin into the box of children lying away
// from it.
bool IsAllZero(const Box& b)
{
    return b.min.x == 0 && b.min.y == 0 && b.min.z == 0 && b.max.x == 0 && b.max.y == 0 && b.max.z == 0;
}

void Widen(Box& running, const Box& other)
{
    // Takes the component-wise minimum and maximum: running (0,0,0)-(1,1,1) widened by
    // (-2,0.5,0)-(0.5,3,1) gives (-2,0,0)-(1,3,1).
    running.min = {std::min(running.min.x, other.min.x), std::min(running.min.y, other.min.y),
                   std::min(running.min.z, other.min.z)};
    running.max = {std::max(running.max.x, other.max.x), std::max(running.max.y, other.max.y),
                   std::max(running.max.z, other.max.z)};
}

// The clump's world box widened by those of the clumps below it; a clump without vertices adds nothing.
void WidenByChildren(const RkClump* clump, Box& running)
{
    for (RkClump* child = rkGetFirstChildClump(clump); child; child = rkGetNextSiblingClump(child)) {
        Box box;
        // A child whose box the kit does not give adds nothing itself, but the recursion below
        // still visits its children.
        if (rkGetClumpBBox(child, &box.min, &box.max)) {
            if (IsAllZero(running))
                running = box;
            else
                Widen(running, box);
        }
        // Depth first: each child's whole subtree is folded in before its next sibling, so every
        // clump below the first one is reached.
        WidenByChildren(child, running);
    }
}

} // namespace

RkClump* Ovex3DCreateNode() { return rkCreateClump(1, 1); }

int Ovex3DDeleteShape(RkClump* clump)
{
    if (clump)
        rkDestroyClump(clump);
    return 0;
}

// Same as Ovex3DDeleteShape, including its return value of 0.
int Ovex3DDestroyShape(RkClump* clump) { return Ovex3DDeleteShape(clump); }

RkClump* Ovex3DShapeAddChild(RkClump* parent, RkClump* child)
{
    if (!parent || !child)
        return nullptr;
    // Returns the parent on success so calls can be chained; null when either clump is missing or
    // the kit refuses the link.
    return rkAddChildClump(parent, child) ? parent : nullptr;
}

int Ovex3DHideObject(RkClump* clump)
{
    if (!clump)
        return 0;
    // Parent and scene are checked separately, so a clump held by only one of them is still
    // detached; the clump itself is not destroyed.
    if (rkGetClumpParent(clump))
        rkRemoveChildClump(clump);
    if (rkGetClumpScene(clump))
        rkRemoveClumpFromScene(clump);
    return 1;
}

RkClump* Ovex3DShapeSetData(RkClump* clump, std::uintptr_t value) { return rkSetClumpData(clump, value); }
std::uintptr_t Ovex3DShapeGetData(RkClump* clump) { return clump ? rkGetClumpData(clump) : 0; }
// The pointer's bits go into the same word Ovex3DShapeSetData writes, so the integer and pointer
// setters share one slot and the last call wins.
RkClump* Ovex3DShapeSetDataPointer(RkClump* clump, void* pointer)
{
    return rkSetClumpData(clump, reinterpret_cast<std::uintptr_t>(pointer));
}
// The stored word is not cast back directly; it goes through Ovex3DResolveOwner, and a null clump
// gives it 0.
void* Ovex3DShapeGetDataPointer(RkClump* clump) { return Ovex3DResolveOwner(Ovex3DShapeGetData(clump)); }

RkClump* Ovex3DTranslate(RkClump* clump, float x, float y, float z, int combine)
{
    return CombineIntoCopy(clump, [&](RkMatrix* m) { return rkTranslateMatrix(m, x, y, z, ovex3d::MapCombine(combine)); });
}

RkClump* Ovex3DScale(RkClump* clump, float x, float y, float z, int combine)
{
    return CombineIntoCopy(clump, [&](RkMatrix* m) { return rkScaleMatrix(m, x, y, z, ovex3d::MapCombine(combine)); });
}

RkClump* Ovex3DRotate(RkClump* clump, float ax, float ay, float az, float radians, int combine)
{
    // An axis that AxisLongEnough rejects returns null before the clump's matrix is read or
    // changed.
    if (!ovex3d::AxisLongEnough(ax, ay, az))
        return nullptr;
    // The kit's rotate takes the angle in the unit this product gives, while callers pass radians.
    const float degrees = radians * ovex3d::kDegreesPerRadian;
    return CombineIntoCopy(clump, [&](RkMatrix* m) {
        return rkRotateMatrix(m, ax, ay, az, degrees, ovex3d::MapCombine(combine));
    });
}

RkClump* Ovex3DTranslateLocal(RkClump* clump, float x, float y, float z, int combine)
{
    // The local forms differ from the ones above in where the combine mode is applied: to the
    // clump in CombineOperation, not inside the matrix call.
    return CombineOperation(clump, combine, [&](RkMatrix* m) { return rkTranslateMatrix(m, x, y, z, RkCombine::Replace); });
}

RkClump* Ovex3DScaleLocal(RkClump* clump, float x, float y, float z, int combine)
{
    return CombineOperation(clump, combine, [&](RkMatrix* m) { return rkScaleMatrix(m, x, y, z, RkCombine::Replace); });
}

RkClump* Ovex3DRotateLocal(RkClump* clump, float ax, float ay, float az, float radians, int combine)
{
    const float degrees = radians * ovex3d::kDegreesPerRadian;
    return CombineOperation(clump, combine, [&](RkMatrix* m) {
        return rkRotateMatrix(m, ax, ay, az, degrees, RkCombine::Replace);
    });
}

RkClump* Ovex3DTransformByMatrix(RkClump* clump, const float matrix[16], int combine)
{
    // The 16 floats are loaded as one matrix and then combined into the clump with the caller's
    // mode.
    if (!matrix)
        return nullptr;
    return CombineOperation(clump, combine, [&](RkMatrix* m) { return rkLoadMatrix(m, matrix); });
}

RkClump* Ovex3DTransformByIdentity(RkClump* clump)
{
    if (!clump)
        return nullptr;
    const RkMatrix identity;
    // Replace drops whatever transforms were combined into the clump before.
    return rkTransformClump(clump, &identity, RkCombine::Replace);
}

RkClump* Ovex3DSetVertices(RkClump* clump, int count, const _Ovex3dPoint* positions)
{
    if (!clump || !positions || count <= 0)
        return nullptr;
    // Only as many positions as the clump has vertices are written: 10 positions for a 6-vertex
    // clump write vertices 0 to 5 and ignore the other 4.
    count = std::min(count, rkGetClumpNumVertices(clump));
    std::vector<int> indices(static_cast<std::size_t>(count));
    std::vector<RkV3d> copy(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Index i is paired with position i, so each given point lands on the vertex of the same
        // index.
        indices[static_cast<std::size_t>(i)] = i;
        copy[static_cast<std::size_t>(i)] = {positions[i].x, positions[i].y, positions[i].z};
    }
    return rkSetClumpVertices(clump, count, indices.data(), copy.data());
}

int Ovex3DGetShapeNumVertices(RkClump* clump) { return clump ? rkGetClumpNumVertices(clump) : 0; }
int Ovex3DGetShapeNumPolygons(RkClump* clump) { return clump ? rkGetClumpNumPolygons(clump) : 0; }

int Ovex3DGetShapeBBox(RkClump* clump, float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                       float* maxZ, int withChildren)
{
    Box box;
    if (clump) {
        rkGetClumpBBox(clump, &box.min, &box.max);
        // Without children the result is the clump's own box; with them it grows over the whole
        // tree below. The function returns 1 whether or not a box was found.
        if (withChildren)
            WidenByChildren(clump, box);
    }
    *minX = box.min.x;
    *minY = box.min.y;
    *minZ = box.min.z;
    *maxX = box.max.x;
    *maxY = box.max.y;
    *maxZ = box.max.z;
    return 1;
}

int Ovex3DGetShapeViewportRect(RkClump* clump, RkCamera* camera, int* x, int* y, int* width, int* height)
{
    RkRect rect;
    // The outputs are copied from rect whatever ok is, so callers must check the return before
    // using them.
    const int ok = clump && camera && rkGetClumpViewportRect(clump, camera, &rect);
    *x = rect.x;
    *y = rect.y;
    *width = rect.w;
    *height = rect.h;
    return ok;
}

float Ovex3DGetShapeDistance(RkClump* clump, const _Ovex3dPoint* point)
{
    // A missing clump or point gives 0, the same value as a point at zero distance.
    if (!clump || !point)
        return 0;
    const RkV3d p{point->x, point->y, point->z};
    return rkGetClumpDistance(clump, &p);
}

float Ovex3DGetPointDistance(const _Ovex3dPoint* a, const _Ovex3dPoint* b)
{
    if (!a || !b)
        return 0;
    const float dx = a->x - b->x;
    const float dy = a->y - b->y;
    const float dz = a->z - b->z;
    // Plain Euclidean distance: (0,0,0) and (3,4,0) give 5.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int Ovex3DMatrixMode(int) { return 0; }
int Ovex3DPushMatrix() { return 0; }
int Ovex3DPopMatrix() { return 0; }
int Ovex3DNormal(float, float, float) { return 0; }
int Ovex3DPrimitiveBegin(int) { return 0; }
int Ovex3DPrimitiveEnd() { return 0; }
int Ovex3DForAllShapesInHierarchyLong(RkClump*, Ovex3dShapeFunc, long) { return 0; }

RkClump* Ovex3DForAllShapesInHierarchyPointer(RkClump* clump, Ovex3dShapeFuncPointer f, void* pointer)
{
    if (!clump || !f)
        return nullptr;
    // The callback and its pointer are handed to the kit's walk unchanged, and the kit's result is
    // returned.
    return rkForAllClumpsInHierarchy(clump, f, pointer);
}
