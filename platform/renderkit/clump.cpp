// Clumps: their tree, matrices, user data and settings.

#include <algorithm>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// Hands back the clump as non-const only when Check accepts it as a clump; every entry point
// starts here.
RkClump* Checked(const RkClump* clump)
{
    return Check(clump, Kind::Clump) ? const_cast<RkClump*>(clump) : nullptr;
}

// Bumped by every change to a tree's shape, to a matrix or to an alignment. It starts at 1 because
// CurrentBoxes marks its kept boxes with epoch 0 while it gathers them again, and 0 must never
// match.
std::uint64_t layoutEpoch = 1;

// Walks up from clump through its parents. For a chain A→B→C, asking whether A is an ancestor of C
// is true, which is how rkAddChildClump refuses to put A under C.
bool IsAncestorOrSelf(const RkClump* candidate, const RkClump* clump)
{
    for (const RkClump* c = clump; c; c = c->parent)
        if (c == candidate)
            return true;
    return false;
}

void UnlinkFromParent(RkClump* clump)
{
    RkClump* parent = clump->parent;
    if (!parent)
        return;
    // The clump's world matrix changes, so the boxes kept for scenes are gathered again on the
    // next fit.
    LayoutChanged();
    (clump->prev ? clump->prev->next : parent->firstChild) = clump->next;
    (clump->next ? clump->next->prev : parent->lastChild) = clump->prev;
    // Each ternary patches either the neighbouring sibling or the parent's end pointer. Removing
    // an only child sets both firstChild and lastChild to null.
    clump->parent = clump->prev = clump->next = nullptr;
}

void UnlinkFromScene(RkClump* clump)
{
    if (!clump->scene)
        return;
    RemoveSceneRoot(clump);
}

RkClump* NewClump()
{
    auto clump = new RkClump;
    Register(clump, Kind::Clump);
    return clump;
}

// The world axes with which an aligned clump turns towards the camera.
RkMatrix Align(const RkMatrix& ltm, RkAxisAlignment alignment, const RkCamera* camera)
{
    RkV3d origin{ltm.m[3][0], ltm.m[3][1], ltm.m[3][2]};
    RkV3d axes[3];
    float scales[3];
    for (int i = 0; i < 3; ++i) {
        axes[i] = {ltm.m[i][0], ltm.m[i][1], ltm.m[i][2]};
        scales[i] = Length(axes[i]);
    }
    RkV3d toCamera = Scale(camera->look, -1);
    RkV3d x, y, z;
    switch (alignment) {
    case RkAxisAlignment::XYZ:
        z = toCamera;
        y = camera->up;
        x = Cross(y, z);
        break;
    case RkAxisAlignment::ZOrientY: // turns about its own y axis
        y = axes[1];
        if (!Normalize(y))
            return ltm;
        z = Sub(toCamera, Scale(y, Dot(toCamera, y)));
        if (!Normalize(z))
            return ltm;
        x = Cross(y, z);
        break;
    case RkAxisAlignment::ZOrientX: // turns about its own x axis
        x = axes[0];
        if (!Normalize(x))
            return ltm;
        z = Sub(toCamera, Scale(x, Dot(toCamera, x)));
        if (!Normalize(z))
            return ltm;
        y = Cross(z, x);
        break;
    default:
        return ltm;
    }
    RkMatrix r;
    RkV3d out[3] = {Scale(x, scales[0]), Scale(y, scales[1]), Scale(z, scales[2])};
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] = out[i].x;
        r.m[i][1] = out[i].y;
        r.m[i][2] = out[i].z;
    }
    r.m[3][0] = origin.x;
    r.m[3][1] = origin.y;
    r.m[3][2] = origin.z;
    return r;
}

} // namespace

std::uint64_t LayoutEpoch() { return layoutEpoch; }
void LayoutChanged() { ++layoutEpoch; }

RkMatrix LocalToWorld(const RkClump* clump, const RkCamera* camera)
{
    // Multiply takes a's rows through b, so the joint applies first, then matrix, then the
    // parent's world matrix. The recursion climbs to the root.
    RkMatrix local = Multiply(clump->joint, clump->matrix);
    RkMatrix ltm = clump->parent ? Multiply(local, LocalToWorld(clump->parent, camera)) : local;
    // Alignment applies only when a camera is given, and a parent's alignment reaches its children
    // through the recursion. rkGetClumpLTM passes null, so it ignores alignment.
    if (camera && clump->alignment != RkAxisAlignment::None)
        ltm = Align(ltm, clump->alignment, camera);
    return ltm;
}

void DetachClump(RkClump* clump)
{
    UnlinkFromParent(clump);
    UnlinkFromScene(clump);
}

// The caller must detach the root first, as rkDestroyClump does. Each child is unlinked before its
// recursion, so firstChild moves on and the loop ends. Material references are then released and
// polygon handles unregistered, before the clump itself goes.
void DestroyClumpTree(RkClump* clump)
{
    while (RkClump* child = clump->firstChild) {
        UnlinkFromParent(child);
        DestroyClumpTree(child);
    }
    for (RkMaterial* material : clump->materials)
        ReleaseMaterial(material);
    for (RkPolygon& handle : clump->handles)
        Unregister(&handle);
    Unregister(clump);
    delete clump;
}

RkClump* CloneClump(const RkClump* from)
{
    RkClump* copy = NewClump();
    copy->matrix = from->matrix;
    copy->joint = from->joint;
    copy->mesh = from->mesh; // shared until either changes it
    copy->materials = from->materials;
    for (RkMaterial* material : copy->materials)
        material->refs++;
    copy->tags = from->tags;
    copy->data = from->data;
    copy->tag = from->tag;
    copy->hints = from->hints;
    copy->alignment = from->alignment;
    for (const RkClump* child = from->firstChild; child; child = child->next)
        rkAddChildClump(copy, CloneClump(child));
    return copy;
}

} // namespace rk

RkClump* rkCreateClump(int vertexCapacity, int polygonCapacity)
{
    RkClump* clump = rk::NewClump();
    // A clump that only groups others (room for one vertex and polygon or less) gets no mesh until it needs one.
    if (vertexCapacity > 1 || polygonCapacity > 1) {
        rk::Mesh& mesh = rk::EditMesh(clump);
        // Capacities are clamped to 0..1<<20 (1048576) each, with four corners reserved per
        // polygon. A polygonCapacity of 10 reserves 40 corners, 10 faces and 10 material slots.
        mesh.vertices.reserve(std::clamp(vertexCapacity, 0, 1 << 20));
        mesh.corners.reserve(std::clamp(polygonCapacity, 0, 1 << 20) * 4);
        mesh.faces.reserve(std::clamp(polygonCapacity, 0, 1 << 20));
        clump->materials.reserve(std::clamp(polygonCapacity, 0, 1 << 20));
    }
    return clump;
}

int rkDestroyClump(RkClump* clump)
{
    if (!rk::Checked(clump))
        return 0;
    // The root is detached before destruction, and its whole subtree is destroyed with it.
    rk::DetachClump(clump);
    rk::DestroyClumpTree(clump);
    return 1;
}

RkClump* rkAddChildClump(RkClump* parent, RkClump* child)
{
    if (!rk::Checked(parent) || !rk::Checked(child))
        return nullptr;
    // Adding a clump under itself or under one of its own descendants fails with Cycle.
    if (rk::IsAncestorOrSelf(child, parent))
        return rk::Fail(RkError::Cycle);
    // The child first leaves any old parent and scene, then is appended as the new last child.
    rk::DetachClump(child);
    rk::LayoutChanged();
    child->parent = parent;
    child->prev = parent->lastChild;
    (parent->lastChild ? parent->lastChild->next : parent->firstChild) = child;
    parent->lastChild = child;
    return child;
}

RkClump* rkRemoveChildClump(RkClump* child)
{
    if (!rk::Checked(child))
        return nullptr;
    // The child stays alive but has no parent and is not put into any scene.
    rk::UnlinkFromParent(child);
    return child;
}

RkClump* rkGetClumpParent(const RkClump* clump) { return rk::Checked(clump) ? clump->parent : nullptr; }
RkClump* rkGetFirstChildClump(const RkClump* clump) { return rk::Checked(clump) ? clump->firstChild : nullptr; }
RkClump* rkGetNextSiblingClump(const RkClump* clump) { return rk::Checked(clump) ? clump->next : nullptr; }

RkClump* rkGetClumpRoot(RkClump* clump)
{
    if (!rk::Checked(clump))
        return nullptr;
    while (clump->parent)
        clump = clump->parent;
    return clump;
}

RkScene* rkGetClumpScene(const RkClump* clump)
{
    if (!rk::Checked(clump))
        return nullptr;
    while (clump->parent)
        clump = clump->parent;
    // Only a root holds the scene, so any clump in the tree answers with its root's scene.
    return clump->scene;
}

RkClump* rkSetClumpData(RkClump* clump, RkUserData data)
{
    if (!rk::Checked(clump))
        return nullptr;
    clump->data = data;
    return clump;
}

RkUserData rkGetClumpData(const RkClump* clump) { return rk::Checked(clump) ? clump->data : 0; }

RkClump* rkSetClumpTag(RkClump* clump, std::int32_t tag)
{
    if (!rk::Checked(clump))
        return nullptr;
    clump->tag = tag;
    return clump;
}

std::int32_t rkGetClumpTag(const RkClump* clump) { return rk::Checked(clump) ? clump->tag : 0; }

RkClump* rkSetClumpHints(RkClump* clump, int bits)
{
    if (!rk::Checked(clump))
        return nullptr;
    // Accepted bits are 0 up to, but not including, kRkHintLimit.
    if (bits < 0 || bits >= kRkHintLimit)
        return rk::Fail(RkError::BadHints);
    clump->hints = bits;
    return clump;
}

int rkGetClumpHints(const RkClump* clump) { return rk::Checked(clump) ? clump->hints : 0; }

RkClump* rkSetClumpAxisAlignment(RkClump* clump, RkAxisAlignment alignment)
{
    if (!rk::Checked(clump))
        return nullptr;
    int value = static_cast<int>(alignment);
    // Values outside 1..4 fail with BadAxisAlignment.
    if (value < 1 || value > 4)
        return rk::Fail(RkError::BadAxisAlignment);
    clump->alignment = alignment;
    // Aligned clumps are kept apart from the boxes gathered for a scene, so a change here must
    // bump the epoch.
    rk::LayoutChanged();
    return clump;
}

RkAxisAlignment rkGetClumpAxisAlignment(const RkClump* clump)
{
    return rk::Checked(clump) ? clump->alignment : RkAxisAlignment::None;
}

RkClump* rkTransformClump(RkClump* clump, const RkMatrix* matrix, RkCombine combine)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    if (!rk::ValidCombine(combine))
        return rk::Fail(RkError::BadValue);
    clump->matrix = rk::Combine(clump->matrix, *matrix, combine);
    // The world matrices below this clump change, so kept scene boxes are gathered again.
    rk::LayoutChanged();
    return clump;
}

RkClump* rkTransformClumpJoint(RkClump* clump, const RkMatrix* matrix, RkCombine combine)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    if (!rk::ValidCombine(combine))
        return rk::Fail(RkError::BadValue);
    clump->joint = rk::Combine(clump->joint, *matrix, combine);
    rk::LayoutChanged();
    return clump;
}

namespace {

// Validates before writing, but value has already been computed by then. That is why the callers
// below guard their read with IsLive.
const RkMatrix* Store(const RkClump* clump, RkMatrix* result, RkMatrix value)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!result)
        return rk::Fail(RkError::NullArgument);
    *result = value;
    return result;
}

} // namespace

const RkMatrix* rkGetClumpMatrix(const RkClump* clump, RkMatrix* result)
{
    return Store(clump, result, rk::IsLive(clump, rk::Kind::Clump) ? clump->matrix : RkMatrix{});
}

const RkMatrix* rkGetClumpJointMatrix(const RkClump* clump, RkMatrix* result)
{
    return Store(clump, result, rk::IsLive(clump, rk::Kind::Clump) ? clump->joint : RkMatrix{});
}

const RkMatrix* rkGetClumpLTM(const RkClump* clump, RkMatrix* result)
{
    // Passes no camera, so the matrix returned ignores any axis alignment.
    return Store(clump, result, rk::IsLive(clump, rk::Kind::Clump) ? rk::LocalToWorld(clump, nullptr) : RkMatrix{});
}

RkClump* rkForAllClumpsInHierarchy(RkClump* clump, RkClumpFuncPointer f, void* pointer)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!f)
        return rk::Fail(RkError::NullArgument);
    // Gathered first, so that the function may change the tree below the clump it is given.
    std::vector<RkClump*> all;
    rk::ForEachInHierarchy(clump, [&](RkClump* c) { all.push_back(c); });
    // Each gathered clump is checked again, so one that f destroyed earlier is skipped. A false
    // return from f stops the walk.
    for (RkClump* c : all)
        if (rk::IsLive(c, rk::Kind::Clump) && !f(c, pointer))
            break;
    return clump;
}

RkClump* rkCopyClump(const RkClump* clump)
{
    if (!rk::Checked(clump))
        return nullptr;
    // The copy is a new root, outside any scene.
    return rk::CloneClump(clump);
}
