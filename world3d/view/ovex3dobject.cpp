// Construction, accessors and the shape operations of a 3D object: almost everything goes to the shape,
// and every clump the shape builds is tagged with the object.

#include "world3d/view/ovex3dobject.h"

#include "world3d/view/ovex3dboxfigures.h"

#include "kit/core/objectbits.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovexballoon.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

Ovex3DObject* Object3DFromObject(OvexObject* object)
{
    return dynamic_cast<Ovex3DObject*>(object);
}

Ovex3DObject::Ovex3DObject(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(classId, parent, after, mgr)
{
}

Ovex3DObject::Ovex3DObject(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(source, parent, after, mgr)
{
}

// Every owned pointer is deleted and then reset, so once the body ends no member still points at
// freed memory.
Ovex3DObject::~Ovex3DObject()
{
    delete pShape;
    pShape = nullptr;
    delete pExtra;
    pExtra = nullptr;
    delete pBalloon;
    pBalloon = nullptr;
}

void Ovex3DObject::AbsorbAttributes(OvexObject*, int) {}

// Allocation uses std::nothrow, so running out of memory yields null instead of an exception. The
// copy shares this object's session manager, and its shape stays null until InitShape is called on
// it.
OvexObject* Ovex3DObject::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) Ovex3DObject(this, parent, after, pGetSessionMgr());
}

void Ovex3DObject::Render(unsigned int, HDC, RECT*)
{
    // The view renders whole scenes; the shape's own traversal draws nothing.
    if (pShape != nullptr)
        pShape->Traverse(0, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

OvexBalloon* Ovex3DObject::pSetBalloon(OvexBalloon* balloon) { return pBalloon = balloon; }
OvexBalloon* Ovex3DObject::pGetBalloon() const { return pBalloon; }
int Ovex3DObject::nSetDetailLevel(int level) { return nDetailLevel = level; }
int Ovex3DObject::nGetDetailLevel() const { return nDetailLevel; }
// The flag setters return the new value. With lClassFlags at 5, lSetClassFlagOn(2) returns 7, and
// lSetClassFlagOff(4) then returns 3. The mouse-move, animation and acceleration setters below
// work the same way on int.
long Ovex3DObject::lSetClassFlagOn(long bits) { return lClassFlags |= bits; }
long Ovex3DObject::lSetClassFlagOff(long bits) { return lClassFlags &= ~bits; }
long Ovex3DObject::lGetClassFlags() const { return lClassFlags; }
int Ovex3DObject::nSetMouseMoveMode(int mode) { return nMouseMoveMode = mode; }
int Ovex3DObject::nGetMouseMoveMode() const { return nMouseMoveMode; }
int Ovex3DObject::nSetMouseMoveModeFlagOn(int bits) { return nMouseMoveMode |= bits; }
int Ovex3DObject::nSetMouseMoveModeFlagOff(int bits) { return nMouseMoveMode &= ~bits; }
int Ovex3DObject::nSetAnimationMode(int mode) { return nAnimationMode = mode; }
int Ovex3DObject::nGetAnimationMode() const { return nAnimationMode; }
int Ovex3DObject::nSetAnimationModeFlagOn(int bits) { return nAnimationMode |= bits; }
int Ovex3DObject::nSetAnimationModeFlagOff(int bits) { return nAnimationMode &= ~bits; }
int Ovex3DObject::nSetAccelerationMode(int mode) { return nAccelerationMode = mode; }
int Ovex3DObject::nGetAccelerationMode() const { return nAccelerationMode; }
int Ovex3DObject::nSetAccelerationModeFlagOn(int bits) { return nAccelerationMode |= bits; }
int Ovex3DObject::nSetAccelerationModeFlagOff(int bits) { return nAccelerationMode &= ~bits; }
void* Ovex3DObject::AddAnimationTextures(void* p) { return p; }
// CheckCollision compares this value with exactly 1. ShapeTail and SetShapeText overwrite it from
// a build state.
int Ovex3DObject::bGetCollision() { return bCollision; }
int Ovex3DObject::bSetCollision(int collision) { return bCollision = collision; }

// ---------------------------------------------------------------------------------------------------------
// The shape

void Ovex3DObject::SetDetailLevel(int) {}

// The mode is kept even when there is no shape. With a shape, only the geometry sampling of its
// top clump changes here; MessageProc also calls ChangeDrawMode so the finished shape follows.
void Ovex3DObject::SetDrawMode(int mode)
{
    nDrawMode = mode;
    if (pShape != nullptr)
        Ovex3DShapeSetGeometrySampling(pShape->pGetClump(), mode);
}

// Unlike the draw mode, the alignment is not stored, so a call made before InitShape leaves no
// trace.
void Ovex3DObject::SetAxisAlignment(int alignment)
{
    if (pShape != nullptr)
        Ovex3DShapeSetAxisAlignment(pShape->pGetClump(), alignment);
}

Ovex3DShape* Ovex3DObject::InitShape(unsigned int)
{
    // A second call replaces the shape; the first one's clumps go with it.
    delete pShape;
    // If allocation fails, pShape stays null and the old shape is already gone. Every forwarding
    // method below then returns its no-shape result.
    pShape = new (std::nothrow) Ovex3DShape(pGetSessionMgr());
    if (pShape == nullptr)
        return nullptr;
    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    // An object with no file gets an empty node for primitives to be built into. An object with a
    // file has its node loaded from it; a null load leaves AttachShape nothing to attach.
    if (file[0] == '\0')
        pShape->CreateNode();
    else
        pShape->pSetNode(Ovex3DCreateShapeFromFile(file));
    AttachShape();
    return pShape;
}

void Ovex3DObject::AttachShape()
{
    RkClump* node = pShape != nullptr ? pShape->pGetNode() : nullptr;
    // Nothing is attached without a node, or when the parent container is not a 3D view.
    if (node == nullptr)
        return;
    Ovex3DContainer* view = View3DFromObject(pGetParentContainer());
    if (view == nullptr)
        return;
    Ovex3DObject* own = view->pGetOwn3DObject();
    // The view's own object's node, or null in three cases: the view has no own object, that
    // object is this one (so a node is never hung under itself), or that object has no shape.
    RkClump* ownNode = own != nullptr && own != this && own->pGetShape() != nullptr ? own->pGetShape()->pGetNode() : nullptr;
    // A nested view (a level of detail, an inline's placeholder) has no scene of its own: what is built in
    // it hangs under its own node, so it is shown, hidden and placed with the view. Only a view without a
    // node of its own lends it its parent's scene.
    if (view->pGetOwnSceneObject() == nullptr && ownNode != nullptr) {
        Ovex3DShapeAddChild(ownNode, node);
        return;
    }
    // Otherwise the node joins the view's current scene, when the view has one.
    RkScene* scene = view->pGetCurrentScene();
    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    if (scene != nullptr) {
        Ovex3DAddShapeToScene(scene, node);
        return;
    }
    // With no scene, only a node built from primitives (no file) falls back under the view's own
    // node. A node loaded from a file stays unattached.
    if (file[0] == '\0' && ownNode != nullptr)
        Ovex3DShapeAddChild(ownNode, node);
}

void Ovex3DObject::DestroyShape()
{
    // Only the shape's contents are destroyed. pShape stays set, so the SetShape methods keep
    // forwarding to the same shape object.
    if (pShape != nullptr)
        pShape->DestroyShape();
}

RkClump* Ovex3DObject::ShapeTail(RkClump* clump, const _Ovex3dState* state)
{
    // A null clump is left untagged, but the state's collision value is still taken. Without
    // OVEX3D_STATE_COLLISION, the previous collision value stays.
    if (clump != nullptr)
        Ovex3DShapeSetDataPointer(clump, static_cast<OvexObject*>(this));
    if (state != nullptr && (state->flags & OVEX3D_STATE_COLLISION) != 0)
        bCollision = state->collision;
    return clump;
}

RkClump* Ovex3DObject::SetShapeCone(int parts, float radius, float height, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    // Every primitive builder returns null when there is no shape. Otherwise it returns the
    // shape's clump, tagged with this object.
    return ShapeTail(pShape->SetShapeCone(parts, radius, height, state), state);
}

namespace {
// The per-clump callback for the hierarchy walk. It writes the owner that was passed through as
// the clump's data pointer and hands the clump back.
RkClump* TagClump(RkClump* clump, void* owner)
{
    Ovex3DShapeSetDataPointer(clump, owner);
    return clump;
}
} // namespace

RkClump* Ovex3DObject::SetShapeText(_Ovex3dShapeText* text)
{
    if (pShape == nullptr || text == nullptr)
        return nullptr;
    // The returned clump does not go through ShapeTail. The walk below tags it along with the rest
    // of the node's tree, and the collision value is then read straight from the text's own state.
    RkClump* clump = pShape->SetShapeText(text);
    // A text is a tree of glyph clumps: every one of them leads a pick back to this object.
    Ovex3DForAllShapesInHierarchyPointer(pShape->pGetNode(), TagClump, static_cast<OvexObject*>(this));
    if ((text->state.flags & OVEX3D_STATE_COLLISION) != 0)
        bCollision = text->state.collision;
    return clump;
}

RkClump* Ovex3DObject::SetShapeCube(float width, float height, float depth, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    return ShapeTail(pShape->SetShapeCube(width, height, depth, state), state);
}

RkClump* Ovex3DObject::SetShapeCylinder(int parts, float radius, float height, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    return ShapeTail(pShape->SetShapeCylinder(parts, radius, height, state), state);
}

RkClump* Ovex3DObject::SetShapeSphere(float radius, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    return ShapeTail(pShape->SetShapeSphere(radius, state), state);
}

RkClump* Ovex3DObject::SetShapeIndexedPrimitive(const _Ovex3dShapeIndexedPrimitive* primitive,
                                                _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    // The session's performance option chooses the builder. When the option is set, the primitive
    // is built as given; otherwise the face set is built by vertex.
    const bool shareVertices = (Ovex3DSessionOptions(pGetSessionMgr()) & VIEW3D_OPTION_PERFORMANCE) != 0;
    RkClump* clump = shareVertices ? pShape->SetShapeIndexedPrimitive(primitive, state)
                                   : pShape->SetShapeIndexedFaceSetByVertex(primitive, state);
    // This check comes after the build and before ShapeTail, because ShapeTail writes this
    // object's fields.
    if (Ovex3DBuildAbandoned())
        return nullptr; // this object may be gone
    return ShapeTail(clump, state);
}

RkClump* Ovex3DObject::SetShapeIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    RkClump* clump = pShape->SetShapeIndexedLineSet(primitive, state);
    if (Ovex3DBuildAbandoned())
        return nullptr; // this object may be gone
    return ShapeTail(clump, state);
}

RkClump* Ovex3DObject::SetShapePointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (pShape == nullptr)
        return nullptr;
    RkClump* clump = pShape->SetShapePointSet(primitive, state);
    if (Ovex3DBuildAbandoned())
        return nullptr; // this object may be gone
    return ShapeTail(clump, state);
}

int Ovex3DObject::GetShapeBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    // Returns 0 without a shape and leaves all six outputs unwritten; otherwise it returns the
    // shape's own result.
    if (pShape == nullptr)
        return 0;
    return pShape->GetShapeBBox(minX, minY, minZ, maxX, maxY, maxZ);
}

int Ovex3DObject::GetBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    // Reports 1 whether or not a box was supplied. Without a shape, the outputs keep whatever the
    // caller put in them.
    GetShapeBBox(minX, minY, minZ, maxX, maxY, maxZ);
    return 1;
}

int Ovex3DObject::GetBBoxSize(float* x, float* y, float* z)
{
    // Both corners are zero-filled first, so without a shape the size and centre come from an
    // all-zero box rather than from uninitialized floats.
    float lo[3] = {}, hi[3] = {};
    GetShapeBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    ovex3dbox::StoreSize(lo, hi, x, y, z);
    return 1;
}

int Ovex3DObject::GetBBoxCenter(float* x, float* y, float* z)
{
    float lo[3] = {}, hi[3] = {};
    GetShapeBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    ovex3dbox::StoreCenter(lo, hi, x, y, z);
    return 1;
}

RkClump* Ovex3DObject::Position3D(float x, float y, float z)
{
    return pShape != nullptr ? pShape->Position3D(x, y, z) : nullptr;
}

int Ovex3DObject::PositionAndShrinkWrap(float x, float y, float z, float sizeX, float sizeY, float sizeZ)
{
    // Returns 1 with or without a shape. The scale first replaces the shape's scale with (sizeX,
    // sizeY, sizeZ), and then the translation is combined after it.
    if (pShape == nullptr)
        return 1;
    const _Ovex3dScale scale{sizeX, sizeY, sizeZ};
    pShape->Scale(&scale, OVEX3D_COMBINE_REPLACE, 1);
    const _Ovex3dTranslation translation{x, y, z};
    pShape->Translate(&translation, OVEX3D_COMBINE_POST, 1);
    return 1;
}

RkClump* Ovex3DObject::Translate(const _Ovex3dTranslation* translation, int combine, int local)
{
    return pShape != nullptr ? pShape->Translate(translation, combine, local) : nullptr;
}

RkClump* Ovex3DObject::Scale(const _Ovex3dScale* scale, int combine, int local)
{
    return pShape != nullptr ? pShape->Scale(scale, combine, local) : nullptr;
}

RkClump* Ovex3DObject::Rotate(const _Ovex3dRotation* rotation, int combine, int local)
{
    return pShape != nullptr ? pShape->Rotate(rotation, combine, local) : nullptr;
}

RkClump* Ovex3DObject::RotateRPY(float roll, float pitch, float yaw, int combine, int local)
{
    return pShape != nullptr ? pShape->RotateRPY(roll, pitch, yaw, combine, local) : nullptr;
}

RkClump* Ovex3DObject::TransformByMatrix(const _Ovex3dMatrix* matrix, int combine)
{
    return pShape != nullptr ? pShape->TransformByMatrix(matrix, combine) : nullptr;
}

RkClump* Ovex3DObject::TransformByIdentity()
{
    return pShape != nullptr ? pShape->TransformByIdentity() : nullptr;
}

RkClump* Ovex3DObject::SetVertices(int count, const _Ovex3dPoint* positions)
{
    return pShape != nullptr ? pShape->SetVertices(count, positions) : nullptr;
}

int Ovex3DObject::GetNumVertices() { return pShape != nullptr ? pShape->GetNumVertices() : 0; }

void Ovex3DObject::ResetUVMatrix()
{
    if (pShape != nullptr)
        pShape->ResetUVMatrix();
}

// The UV operations return 0 without a shape; otherwise they return whatever the shape returns.
int Ovex3DObject::UVScale(float su, float sv, float cu, float cv, int combine)
{
    return pShape != nullptr ? pShape->UVScale(su, sv, cu, cv, combine) : 0;
}

int Ovex3DObject::UVRotate(float angle, float cu, float cv, int combine)
{
    return pShape != nullptr ? pShape->UVRotate(angle, cu, cv, combine) : 0;
}

int Ovex3DObject::UVTranslate(float tu, float tv, int combine)
{
    return pShape != nullptr ? pShape->UVTranslate(tu, tv, combine) : 0;
}

void Ovex3DObject::HandleInitMenu(HMENU) {}

RkTexture* Ovex3DObject::TextureMe(const char* file, const char* cacheName, int a, int b)
{
    return pShape != nullptr ? pShape->TextureMe(file, cacheName, a, b) : nullptr;
}

int Ovex3DObject::Texturize(const char* file, const char* name)
{
    if (pShape == nullptr || name == nullptr)
        return 0;
    // Room for one character more than `name`: a longer name the shape waits for reads as another.
    std::string waiting(std::strlen(name) + 2, '\0');
    // Example with name "wood": the buffer holds 6 bytes, room for five characters plus the
    // terminator. A waiting name "woods" fits whole and compares unequal, and any longer name
    // keeps at least five characters, so it differs too. Only "wood", in any letter case, matches.
    pShape->GetTextureName(waiting.data(), waiting.size());
    if (strcasecmp(waiting.c_str(), name) != 0)
        return 0;
    // The texture is applied from `file` with no cache name, and 1 tells the caller that the name
    // matched.
    TextureMe(file, nullptr, 0, 0);
    return 1;
}

RkClump* Ovex3DObject::TexturizeObject(int map)
{
    return pShape != nullptr ? pShape->TexturizeObject(map) : nullptr;
}

RkClump* Ovex3DObject::CreateSprite(const char* file, const char* name, int a, int b)
{
    if (pShape == nullptr)
        return nullptr;
    // A built sprite is tagged with this object, like every other clump, so a pick on it leads
    // back here.
    if (RkClump* sprite = pShape->CreateSprite(file, name, a, b))
        Ovex3DShapeSetDataPointer(sprite, static_cast<OvexObject*>(this));
    return nullptr;
}

int Ovex3DObject::ChangeDrawMode(int mode)
{
    // Each Change method reports 1 in every case, with or without a shape.
    if (pShape != nullptr)
        pShape->ChangeDrawMode(mode);
    return 1;
}

int Ovex3DObject::ChangeShadingMode(int mode)
{
    if (pShape != nullptr)
        pShape->ChangeShadingMode(mode);
    return 1;
}

int Ovex3DObject::ChangeTransparency(float opacity)
{
    if (pShape != nullptr)
        pShape->ChangeTransparency(opacity);
    return 1;
}

int Ovex3DObject::ChangeAxisAlignment(int alignment)
{
    if (pShape != nullptr)
        pShape->ChangeAxisAlignment(alignment);
    return 1;
}

Ovex3DObject* Ovex3DObject::CheckCollision(const _Ovex3dPoint* point)
{
    // Returns this object only when its collision value is exactly 1 and its shape reports the
    // point; every other case gives null.
    if (bCollision == 1 && pShape != nullptr && pShape->CheckCollision(point))
        return this;
    return nullptr;
}

int Ovex3DObject::HideObject()
{
    if (pShape != nullptr)
        pShape->HideObject();
    return 1;
}

int Ovex3DObject::ShowObject()
{
    // Showing reattaches the node through AttachShape, so the node goes wherever AttachShape
    // places it at this moment, such as the view's current scene.
    AttachShape();
    return 1;
}

OvexObject* Ovex3DObject::pGetObjectToReport()
{
    // An object with a title string index reports itself. One without defers to its parent 3D
    // view's choice. A parent that is not a 3D view gives null, and HandleLButtonUp then reports
    // no click.
    if (nGetTitleStrIndex() != 0)
        return this;
    if (Ovex3DContainer* view = View3DFromObject(pGetParentContainer()))
        return view->pGetObjectToReport();
    return nullptr;
}
