// The 3D view's scene-building operations: cameras, scenes, lights and the view's own shape, 3D objects and
// nested views made for the reader, the transform and appearance operations passed down the tree, boxes,
// hiding, picking and dropping onto the view.

#include "world3d/view/ovex3dcontainer.h"

#include "world3d/view/ovex3dboxfigures.h"

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/stopsignals.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dreader.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dshape.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds and drives a 3D view's content. Cameras, scenes and lights are made through the
// instantiation manager inside the view's hidden containers. The current camera and scene are
// looked up the chain of enclosing nested views when this view has none of its own. A view may own
// one 3D object whose shape node is attached under the enclosing view's node, or else to the
// current scene. Transforms go to that object alone when it exists and otherwise to each child,
// while appearance changes go to it and to every child. Bounding boxes are merged recursively from
// objects with geometry, picking maps a scene hit back to an owning object, and dropping a file or
// colour swatch changes the backdrop or inserts a world in front of the camera.
constexpr int kLightTypeDirectional = 1;
constexpr float kLightConeAngle = 3.14159f;
constexpr float kHeadLightBrightness = 0.7f;
constexpr _Ovex3dPoint kDefaultLightDirection{-0.1f, -1.0f, -0.5f};
constexpr float kDefaultLightBrightness = 1.0f;

// A dropped world appears this many step units in front of the camera, in a box of this size.
constexpr float kDropDistance = 10;
constexpr float kDropBoxSize = 10;
// A dragged object whose class id has this bit set is handled in Drop as a file or URL; any other
// class is only checked against CID_ATTRIBUTE.
constexpr int kFileClassBit = 0x100;

// The view's shape kinds of the 3D object types the reader asks for.
struct ObjectKind {
    // Class id as passed to InstantiateObject.
    int type;
    // Argument handed to the new object's InitShape.
    unsigned int kind;
};
// Searched in order by InstantiateObject: class id 4 finds {4, 3} and the new object gets
// InitShape(3). An id absent here falls through to the nested-view case or the base class.
constexpr ObjectKind kObjectKinds[] = {{1, 0}, {3, 1}, {4, 3}, {5, 4}, {6, 2}, {7, 5}};

// The object as a 3D view of class 37: nested views (inline placeholders, level-of-detail levels). A scene
// is a view too, but not one of these.
Ovex3DContainer* NestedView(OvexObject* object)
{
    Ovex3DContainer* view = View3DFromObject(object);
    return view != nullptr && view->nGetClassID() == CID_3DCONTAINER ? view : nullptr;
}

// Takes ownership of a just-made object. If it is not a T, it is deleted here and nullptr is
// returned, so callers need only test the result and never hold a wrongly typed object.
template <typename T>
T* Made(OvexObject* made)
{
    T* typed = dynamic_cast<T*>(made);
    if (typed == nullptr)
        delete made;
    return typed;
}

// Null-safe path from an object to its shape's node; yields nullptr when the object, its shape or
// the node is missing.
RkClump* NodeOf(Ovex3DObject* object)
{
    return object != nullptr && object->pGetShape() != nullptr ? object->pGetShape()->pGetNode() : nullptr;
}

// A box is {minX, minY, minZ, maxX, maxY, maxZ} and counts only if no minimum exceeds its maximum,
// so {0,0,0,1,1,1} counts and {1,0,0,0,1,1} does not.
bool HasBox(const float box[6]) { return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5]; }

// Grows `into` to cover `box`. `have` says whether `into` holds anything yet, so the first box is
// copied whole instead of being compared with unset values. For example, {0,0,0,1,1,1} merged with
// {-2,0.5,0,0,3,1} gives {-2,0,0,1,3,1}.
void Merge(float into[6], const float box[6], bool& have)
{
    if (!have) {
        std::copy(box, box + 6, into);
        have = true;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        into[i] = std::min(into[i], box[i]);
        into[i + 3] = std::max(into[i + 3], box[i + 3]);
    }
}

// True only when the object reports a shape box and that box is not inverted; on false, `box` must
// not be merged.
bool ObjectBox(Ovex3DObject* object, float box[6])
{
    return object->GetShapeBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]) != 0 && HasBox(box);
}

} // namespace

// Calls `visit` for each nested view among the children and for each 3D object, in order; `visit` takes
// either (a generic lambda), since both answer the same operations.
template <typename Visit>
static void ForEachChild(Ovex3DContainer* view, Visit visit)
{
    // Nested views are tested first, so a child that is a view gets the view's own operation,
    // which recurses into its subtree. A child that is neither is skipped.
    for (OvexObject* child = view->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (Ovex3DContainer* nested = NestedView(child))
            visit(nested);
        else if (Ovex3DObject* object = Object3DFromObject(child))
            visit(object);
    }
}

// Transforms: the own object when there is one, else each child.
template <typename Visit>
static void OwnOrEachChild(Ovex3DContainer* view, Ovex3DObject* own, Visit visit)
{
    if (own != nullptr)
        visit(own);
    else
        ForEachChild(view, visit);
}

// Appearance: the own object, then every child.
template <typename Visit>
static void OwnAndEachChild(Ovex3DContainer* view, Ovex3DObject* own, Visit visit)
{
    if (own != nullptr)
        visit(own);
    ForEachChild(view, visit);
}

// ---------------------------------------------------------------------------------------------------------
// Cameras, scenes and lights. Each lives in its hidden container; without one there is nothing to own it
// and nothing is made.

Ovex3DCamera* Ovex3DContainer::CreateCamera(long width, long height, void* image)
{
    // The camera is made as a CIDEX_CAMERA node inside the cameras container. Made deletes the
    // result if the factory returns another class. The image is handed to the render kit as its
    // raster.
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr || pGetCamerasContainer() == nullptr)
        return nullptr;
    auto* camera = Made<Ovex3DCamera>(factory->NewObjectEx(CID_3DNODE, "", pGetCamerasContainer(), nullptr, CIDEX_CAMERA));
    if (camera != nullptr)
        camera->pSetCamera(Ovex3DCreateCamera(width, height, static_cast<RkRaster*>(image)));
    return camera;
}

// Falls back through the enclosing nested views. The walk stops at the first parent that is not a
// nested view, such as a scene, and then yields nullptr.
Ovex3DCamera* Ovex3DContainer::pGetCurrentCamera()
{
    if (Ovex3DCamera* camera = pCurrentCamera.Get())
        return camera;
    Ovex3DContainer* parent = NestedView(pGetParentContainer());
    return parent != nullptr ? parent->pGetCurrentCamera() : nullptr;
}

Ovex3DCamera* Ovex3DContainer::pSetCurrentCamera(Ovex3DCamera* camera)
{
    // Setting nullptr makes pGetCurrentCamera fall back to the enclosing views again.
    pCurrentCamera = camera;
    return camera;
}

Ovex3DScene* Ovex3DContainer::CreateScene()
{
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr || pGetScenesContainer() == nullptr)
        return nullptr;
    auto* scene = Made<Ovex3DScene>(factory->NewObjectEx(CID_3DNODE, "", pGetScenesContainer(), nullptr, CIDEX_SCENE));
    if (scene == nullptr)
        return nullptr;
    // The render-kit scene is bound to this view's paint window, and InitializeContainer runs only
    // after the scene is set.
    scene->pSetScene(Ovex3DCreateScene(hwndGetPaintWindow()));
    scene->InitializeContainer();
    return scene;
}

RkScene* Ovex3DContainer::pGetCurrentScene()
{
    // A current scene object without a render-kit scene does not end the search: the lookup
    // continues up the enclosing views. pGetCurrentSceneObject, by contrast, returns that object
    // anyway.
    if (Ovex3DScene* current = pCurrentScene.Get()) {
        if (RkScene* scene = current->pGetScene())
            return scene;
    }
    Ovex3DContainer* parent = NestedView(pGetParentContainer());
    return parent != nullptr ? parent->pGetCurrentScene() : nullptr;
}

Ovex3DScene* Ovex3DContainer::pSetCurrentScene(Ovex3DScene* scene)
{
    pCurrentScene = scene;
    return scene;
}

// Uses the same parent-chain fallback as pGetCurrentScene, but returns the scene object without
// checking that it carries a render-kit scene.
Ovex3DScene* Ovex3DContainer::pGetCurrentSceneObject()
{
    if (Ovex3DScene* current = pCurrentScene.Get())
        return current;
    Ovex3DContainer* parent = NestedView(pGetParentContainer());
    return parent != nullptr ? parent->pGetCurrentSceneObject() : nullptr;
}

Ovex3DLight* Ovex3DContainer::CreateLight(unsigned long type, float x, float y, float z, float brightness)
{
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr || pGetLightsContainer() == nullptr)
        return nullptr;
    auto* light = Made<Ovex3DLight>(factory->NewObjectEx(CID_3DNODE, "", pGetLightsContainer(), nullptr, CIDEX_LIGHT));
    if (light != nullptr) {
        // Position and direction are both set from x, y, z, with colour 1, 1, 1. The light is not
        // added to any scene here; CreateDefaultLights does that for its light.
        light->pSetLight(Ovex3DCreateLight(nullptr, static_cast<int>(type), x, y, z, x, y, z, 1, 1, 1, 0,
                                           static_cast<int>(kLightConeAngle), brightness));
    }
    return light;
}

Ovex3DLight* Ovex3DContainer::CreateHeadLight()
{
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr)
        return nullptr;
    // The head light is made with no container, and the view reaches it only through pHeadLight.
    // It is deleted here when replaced, or in DeleteHeadLight.
    auto* light = Made<Ovex3DLight>(factory->NewObjectEx(CID_3DNODE, "", nullptr, nullptr, CIDEX_LIGHT));
    if (light == nullptr)
        return nullptr;
    // A head light made again replaces the one before.
    if (pGetHeadLight() != nullptr) {
        Ovex3DLight* old = pGetHeadLight();
        // The member is cleared before the delete, so pGetHeadLight never hands out the old light
        // while it is being destroyed.
        pHeadLight = nullptr;
        if (old->pGetLight() != nullptr)
            Ovex3DRemoveLightFromScene(nullptr, old->pGetLight());
        delete old;
    }
    pHeadLight = light;
    _Ovex3dPoint v;
    if (Ovex3DCamera* camera = pGetCurrentCamera())
        camera->GetLookAt(&v);
    // The head light points along the camera's look-at vector and is added to the current scene
    // straight away.
    RkLight* kitLight = Ovex3DCreateLight(nullptr, kLightTypeDirectional, 0, 0, 0, v.x, v.y, v.z, 1, 1, 1, 0,
                                          static_cast<int>(kLightConeAngle), kHeadLightBrightness);
    light->pSetLight(kitLight);
    if (kitLight != nullptr) {
        Ovex3DSetLightDirection(kitLight, v.x, v.y, v.z);
        Ovex3DAddLightToScene(pGetCurrentScene(), kitLight);
    }
    return light;
}

void Ovex3DContainer::DeleteHeadLight()
{
    if (Ovex3DLight* light = pGetHeadLight()) {
        pHeadLight = nullptr;
        if (light->pGetLight() != nullptr)
            Ovex3DRemoveLightFromScene(nullptr, light->pGetLight());
        delete light;
    }
    // The head-light option is turned off even when there was no head light to delete.
    lSetOptionsOff(VIEW3D_OPTION_HEAD_LIGHT);
}

void Ovex3DContainer::CreateDefaultLights()
{
    // Default lights are made only into an empty lights container, so calling this again, or after
    // any other light exists, adds nothing.
    if (pGetLightsContainer() == nullptr || pGetLightsContainer()->pGetFirstChild() != nullptr)
        return;
    const _Ovex3dPoint& d = kDefaultLightDirection;
    Ovex3DLight* light = CreateLight(kLightTypeDirectional, d.x, d.y, d.z, kDefaultLightBrightness);
    if (light == nullptr)
        return;
    // The flag marks this light for DeleteDefaultLights, which removes only flagged lights and
    // leaves lights made by other callers.
    light->bSetDefaultLight(1);
    if (light->pGetLight() != nullptr)
        Ovex3DAddLightToScene(pGetCurrentScene(), light->pGetLight());
}

void Ovex3DContainer::DeleteDefaultLights()
{
    if (pGetLightsContainer() == nullptr)
        return;
    OvexObject* child = pGetLightsContainer()->pGetFirstChild();
    while (child != nullptr) {
        // The next sibling is read before any delete, because the deleted light can no longer be
        // asked for it.
        OvexObject* next = child->pGetNextSibling();
        auto* light = dynamic_cast<Ovex3DLight*>(child);
        if (light != nullptr && light->bGetDefaultLight()) {
            if (light->pGetLight() != nullptr)
                Ovex3DRemoveLightFromScene(nullptr, light->pGetLight());
            delete light;
        }
        child = next;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The view's own shape

Ovex3DObject* Ovex3DContainer::CreateShapeFromFile(const char* file)
{
    // The shape a view had before goes, node and all, so that nothing of it stays in the scene.
    if (Ovex3DObject* old = pGetOwn3DObject()) {
        pOwn3DObject = nullptr;
        delete old;
    }
    // CID_3DOBJECT is not CID_3DNODE, so InstantiateObjectEx routes this call to InstantiateObject
    // and the extension 1 is ignored. The own object is nullptr if the made object is not a 3D
    // object.
    pOwn3DObject = Object3DFromObject(InstantiateObjectEx(CID_3DOBJECT, nullptr, "", file, 1));
    return pGetOwn3DObject();
}

Ovex3DShape* Ovex3DContainer::InitShape(unsigned int kind)
{
    // Any earlier own object is deleted first, as in CreateShapeFromFile.
    if (Ovex3DObject* old = pGetOwn3DObject()) {
        pOwn3DObject = nullptr;
        delete old;
    }
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr)
        return nullptr;
    // The new own object is made with no parent container; this view refers to it through
    // pOwn3DObject.
    pOwn3DObject = Made<Ovex3DObject>(factory->NewObjectEx(CID_3DOBJECT, "", nullptr, nullptr, 0));
    if (pGetOwn3DObject() == nullptr)
        return nullptr;
    pGetOwn3DObject()->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    Ovex3DShape* shape = pGetOwn3DObject()->InitShape(kind);
    RkClump* node = shape != nullptr ? shape->pGetNode() : nullptr;
    // A shape without a node is returned as is and attached nowhere.
    if (node == nullptr)
        return shape;
    // The node goes under the enclosing nested view's own node when that node exists; otherwise it
    // is added straight to the current scene.
    Ovex3DContainer* parent = NestedView(pGetParentContainer());
    if (RkClump* parentNode = parent != nullptr ? NodeOf(parent->pGetOwn3DObject()) : nullptr)
        Ovex3DShapeAddChild(parentNode, node);
    else
        Ovex3DAddShapeToScene(pGetCurrentScene(), node);
    return shape;
}

// ---------------------------------------------------------------------------------------------------------
// Instantiation

OvexObject* Ovex3DContainer::InstantiateObject(int classId, OvexObject* after, const char* title, const char* file)
{
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    // An empty file name counts as none, so SetFile is not called for it.
    const bool hasFile = file != nullptr && *file != '\0';
    for (const ObjectKind& entry : kObjectKinds) {
        if (entry.type != classId)
            continue;
        // With no factory nothing is made and nullptr is returned. A made object that is not a 3D
        // object is returned untouched, with no file and no shape.
        OvexObject* made = factory != nullptr ? factory->NewObject(classId, "", this, after) : nullptr;
        Ovex3DObject* object = Object3DFromObject(made);
        if (object == nullptr)
            return made;
        if (hasFile)
            object->SetFile(file);
        object->SetStyleFlagOn(OBJECT_STYLE_PLACED);
        object->InitShape(entry.kind);
        return object;
    }
    // A nested view also gets the title, and InitShape(0) gives it an own object whose node is
    // linked under this view's node.
    if (classId == CID_3DCONTAINER) {
        OvexObject* made = factory != nullptr ? factory->NewObject(classId, "", this, after) : nullptr;
        Ovex3DContainer* view = View3DFromObject(made);
        if (view == nullptr)
            return made;
        if (hasFile)
            view->SetFile(file);
        if (title != nullptr && *title != '\0')
            view->SetTitle(title);
        view->SetStyleFlagOn(OBJECT_STYLE_PLACED);
        view->InitShape(0);
        return view;
    }
    // Any other class id goes to the generic container with title and file unchanged.
    return OvexContainer::InstantiateObject(classId, after, title, file);
}

OvexObject* Ovex3DContainer::InstantiateObjectEx(int classId, OvexObject* after, const char* title, const char* file,
                                                 unsigned long classIdEx)
{
    // Only CID_3DNODE uses the class extension; every other id goes through InstantiateObject,
    // which ignores it.
    if (classId != CID_3DNODE)
        return InstantiateObject(classId, after, title, file);
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    return factory != nullptr ? factory->NewObjectEx(CID_3DNODE, "", this, after, classIdEx) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Transforms: the own object when there is one (its node carries every nested shape), else each child.

Ovex3DObject* Ovex3DContainer::CheckCollision(const _Ovex3dPoint* point)
{
    // Unlike the transforms, collision asks the own object first and then every child. The first
    // hit in that order wins, and nullptr means nothing was hit.
    if (pGetOwn3DObject() != nullptr) {
        if (Ovex3DObject* hit = pGetOwn3DObject()->CheckCollision(point))
            return hit;
    }
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        Ovex3DObject* hit = nullptr;
        if (Ovex3DContainer* nested = NestedView(child))
            hit = nested->CheckCollision(point);
        else if (Ovex3DObject* object = Object3DFromObject(child))
            hit = object->CheckCollision(point);
        if (hit != nullptr)
            return hit;
    }
    return nullptr;
}

int Ovex3DContainer::Position3D(float x, float y, float z)
{
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->Position3D(x, y, z); });
    return 1;
}

int Ovex3DContainer::PositionAndShrinkWrap(float x, float y, float z, float sizeX, float sizeY, float sizeZ)
{
    // Without an own object, each child receives the target sizes directly.
    if (pGetOwn3DObject() == nullptr) {
        ForEachChild(this, [&](auto* target) { target->PositionAndShrinkWrap(x, y, z, sizeX, sizeY, sizeZ); });
        return 1;
    }
    // With an own object, sizes become scale factors against the view's current box. Extent 4 and
    // size 10 give 2.5, and an empty axis (extent 0) keeps factor 1. The own object receives these
    // factors in the size parameters.
    float extent[3] = {};
    GetBBoxSize(&extent[0], &extent[1], &extent[2]);
    const float size[3] = {sizeX, sizeY, sizeZ};
    float factor[3];
    for (int i = 0; i < 3; ++i)
        factor[i] = extent[i] > 0 ? size[i] / extent[i] : 1;
    pGetOwn3DObject()->PositionAndShrinkWrap(x, y, z, factor[0], factor[1], factor[2]);
    return 1;
}

int Ovex3DContainer::Translate(const _Ovex3dTranslation* translation, int combine, int local)
{
    // A null translation does nothing but still reports 1; Scale, Rotate and TransformByMatrix
    // behave the same way.
    if (translation == nullptr)
        return 1;
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->Translate(translation, combine, local); });
    return 1;
}

int Ovex3DContainer::Scale(const _Ovex3dScale* scale, int combine, int local)
{
    if (scale == nullptr)
        return 1;
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->Scale(scale, combine, local); });
    return 1;
}

int Ovex3DContainer::Rotate(const _Ovex3dRotation* rotation, int combine, int local)
{
    if (rotation == nullptr)
        return 1;
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->Rotate(rotation, combine, local); });
    return 1;
}

int Ovex3DContainer::RotateRPY(float roll, float pitch, float yaw, int combine, int local)
{
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->RotateRPY(roll, pitch, yaw, combine, local); });
    return 1;
}

int Ovex3DContainer::TransformByMatrix(const _Ovex3dMatrix* matrix, int combine)
{
    if (matrix == nullptr)
        return 1;
    OwnOrEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->TransformByMatrix(matrix, combine); });
    return 1;
}

int Ovex3DContainer::TransformByIdentity()
{
    OwnOrEachChild(this, pGetOwn3DObject(), [](auto* target) { target->TransformByIdentity(); });
    return 1;
}

// The own object's alone.

int Ovex3DContainer::SetVertices(int count, const _Ovex3dPoint* positions)
{
    // Without an own object nothing is set, yet 1 is still returned. The UV operations below
    // return 0 in that case.
    if (pGetOwn3DObject() != nullptr)
        pGetOwn3DObject()->SetVertices(count, positions);
    return 1;
}

int Ovex3DContainer::GetNumVertices() { return pGetOwn3DObject() != nullptr ? pGetOwn3DObject()->GetNumVertices() : 0; }

void Ovex3DContainer::ResetUVMatrix()
{
    if (pGetOwn3DObject() != nullptr)
        pGetOwn3DObject()->ResetUVMatrix();
}

int Ovex3DContainer::UVScale(float su, float sv, float cu, float cv, int combine)
{
    return pGetOwn3DObject() != nullptr ? pGetOwn3DObject()->UVScale(su, sv, cu, cv, combine) : 0;
}

int Ovex3DContainer::UVRotate(float angle, float cu, float cv, int combine)
{
    return pGetOwn3DObject() != nullptr ? pGetOwn3DObject()->UVRotate(angle, cu, cv, combine) : 0;
}

int Ovex3DContainer::UVTranslate(float tu, float tv, int combine)
{
    return pGetOwn3DObject() != nullptr ? pGetOwn3DObject()->UVTranslate(tu, tv, combine) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Appearance: the own object, then every child, nested views through the view operation.

int Ovex3DContainer::TextureMe(const char* file, const char* name, int a, int b)
{
    // The own object's shape is textured directly, while each child goes through its own
    // TextureMe, and nested views recurse.
    if (pGetOwn3DObject() != nullptr && pGetOwn3DObject()->pGetShape() != nullptr)
        pGetOwn3DObject()->pGetShape()->TextureMe(file, name, a, b);
    ForEachChild(this, [&](auto* target) { target->TextureMe(file, name, a, b); });
    return 1;
}

// The second argument is ignored; name, a and b are passed as nullptr, 0 and 0.
int Ovex3DContainer::Texturize(const char* file, const char*) { return TextureMe(file, nullptr, 0, 0); }

RkClump* Ovex3DContainer::CreateSprite(const char* file, const char* name, int a, int b)
{
    Ovex3DShape* shape = pGetOwn3DObject() != nullptr ? pGetOwn3DObject()->pGetShape() : nullptr;
    if (shape == nullptr)
        return nullptr;
    shape->CreateSprite(file, name, a, b);
    // The clump's data is pointed back at this view. ChildObjectFromPoint reads that data when a
    // pick lands on the clump.
    if (RkClump* clump = shape->pGetClump())
        Ovex3DShapeSetDataPointer(clump, static_cast<OvexObject*>(this));
    return nullptr;
}

int Ovex3DContainer::ChangeDrawMode(int mode)
{
    // Appearance reaches the own object and every child even when an own object exists, unlike the
    // transforms above.
    OwnAndEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->ChangeDrawMode(mode); });
    return 1;
}

int Ovex3DContainer::ChangeShadingMode(int mode)
{
    OwnAndEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->ChangeShadingMode(mode); });
    return 1;
}

int Ovex3DContainer::ChangeTransparency(float opacity)
{
    OwnAndEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->ChangeTransparency(opacity); });
    return 1;
}

int Ovex3DContainer::ChangeAxisAlignment(int alignment)
{
    OwnAndEachChild(this, pGetOwn3DObject(), [&](auto* target) { target->ChangeAxisAlignment(alignment); });
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Boxes: only what has geometry counts, so a camera, light or viewpoint child never pulls the origin in.

bool Ovex3DContainer::MergeBBox(float box[6])
{
    // `have` tracks whether `box` holds anything. On a false result, `box` is never written, and
    // GetBBox then writes nothing.
    bool have = false;
    float part[6];
    if (pGetOwn3DObject() != nullptr && ObjectBox(pGetOwn3DObject(), part))
        Merge(box, part, have);
    std::size_t step = 0;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // A stop or deadline ends the walk early, and the box then covers only what was merged so
        // far.
        if (win32::StopOrDeadlineCameAtStep(step++))
            break;
        // The own object was merged above, so it is skipped if it also appears among the children.
        if (child == pGetOwn3DObject())
            continue;
        Ovex3DContainer* nested = NestedView(child);
        Ovex3DObject* object = nested == nullptr ? Object3DFromObject(child) : nullptr;
        // A nested view contributes its recursive box, and a plain 3D object contributes only when
        // ObjectBox accepts its box; other children contribute nothing.
        const bool found = nested != nullptr ? nested->MergeBBox(part) : object != nullptr && ObjectBox(object, part);
        if (found)
            Merge(box, part, have);
    }
    return have;
}

int Ovex3DContainer::GetBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    float box[6];
    // A view without geometry writes no output and still returns 1, so callers keep whatever
    // values they passed in.
    if (!MergeBBox(box))
        return 1;
    // Any output pointer may be null and is then skipped.
    float* out[6] = {minX, minY, minZ, maxX, maxY, maxZ};
    for (int i = 0; i < 6; ++i) {
        if (out[i] != nullptr)
            *out[i] = box[i];
    }
    return 1;
}

int Ovex3DContainer::GetBBoxSize(float* x, float* y, float* z)
{
    // lo and hi start at zero, so for a view without geometry StoreSize receives an all-zero box;
    // GetBBoxCenter does the same.
    float lo[3] = {}, hi[3] = {};
    GetBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    ovex3dbox::StoreSize(lo, hi, x, y, z);
    return 1;
}

int Ovex3DContainer::GetBBoxCenter(float* x, float* y, float* z)
{
    float lo[3] = {}, hi[3] = {};
    GetBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
    ovex3dbox::StoreCenter(lo, hi, x, y, z);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Visibility

int Ovex3DContainer::HideObject()
{
    // Hiding twice does nothing because of the state flag. Only the own object is told to hide;
    // children are not called.
    if (nGetState() & OBJECT_STATE_3D_HIDDEN)
        return 1;
    if (pGetOwn3DObject() != nullptr)
        pGetOwn3DObject()->HideObject();
    SetStateFlagOn(OBJECT_STATE_3D_HIDDEN);
    return 1;
}

int Ovex3DContainer::ShowObject()
{
    if (!(nGetState() & OBJECT_STATE_3D_HIDDEN))
        return 1;
    // Showing re-links the own node the same way InitShape does: under the enclosing nested view's
    // node if there is one, else into the current scene. Nothing is called on the own object
    // itself.
    if (RkClump* node = NodeOf(pGetOwn3DObject())) {
        Ovex3DContainer* parent = NestedView(pGetParentContainer());
        if (RkClump* parentNode = parent != nullptr ? NodeOf(parent->pGetOwn3DObject()) : nullptr)
            Ovex3DShapeAddChild(parentNode, node);
        else
            Ovex3DAddShapeToScene(pGetCurrentScene(), node);
    }
    SetStateFlagOff(OBJECT_STATE_3D_HIDDEN);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Picking and reporting

OvexObject* Ovex3DContainer::ChildObjectFromPoint(POINT* point, OBJECTFROMPOINTSTRUCT* result, unsigned char,
                                                  unsigned int)
{
    // The view itself is the answer whenever there is no point, camera or scene, or when the pick
    // finds no owner.
    OvexObject* found = this;
    Ovex3DCamera* camera = pGetCurrentCamera();
    RkScene* scene = pGetCurrentScene();
    if (point != nullptr && camera != nullptr && scene != nullptr) {
        _Ovex3dPickRecord pick;
        // The window point is shifted by the view's margins before picking: (120, 80) with left
        // margin 20 and top margin 10 picks at (100, 70).
        const int x = static_cast<int>(point->x) - nGetLeftMargin();
        const int y = static_cast<int>(point->y) - nGetTopMargin();
        Ovex3DPickScene(scene, x, y, camera->pGetCamera(), &pick);
        // Only a pick record whose kind is 1 is searched for an owner; any other kind keeps the
        // view as the answer.
        if (pick.kind == 1) {
            // The owner is the nearest clump up the tree whose word names a live object; a script's tag or a
            // stale word names none.
            for (RkClump* clump = pick.clump; clump != nullptr; clump = rkGetClumpParent(clump)) {
                if (OvexObject* owner = OvexObjectRegistry::Resolve(Ovex3DShapeGetData(clump))) {
                    found = owner;
                    break;
                }
            }
        }
    }
    // Every answer is reported as an image hit, never as a title hit.
    if (result != nullptr) {
        result->pObject = found;
        result->bImageHit = 1;
        result->bTitleHit = 0;
    }
    return found;
}

OvexObject* Ovex3DContainer::pGetObjectToReport()
{
    // A view without a nested-view parent reports nothing. A nested view with a title index
    // reports itself; otherwise the question passes upward, so the nearest titled nested view
    // answers.
    Ovex3DContainer* parent = NestedView(pGetParentContainer());
    if (parent == nullptr)
        return nullptr;
    return nGetTitleStrIndex() != 0 ? this : parent->pGetObjectToReport();
}

// ---------------------------------------------------------------------------------------------------------
// Drag and drop

int Ovex3DContainer::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }

int Ovex3DContainer::DragOver(unsigned long, POINT*, unsigned long*)
{
    WillIAcceptTheDraggedObjects();
    return 0;
}

int Ovex3DContainer::DragLeave() { return 0; }

int Ovex3DContainer::Drop(OvexObject*, unsigned long, POINT*, unsigned long*)
{
    if (!WillIAcceptTheDraggedObjects())
        return 0;
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexObject* dragged = dragDrop != nullptr ? dragDrop->pGetDraggedObject() : nullptr;
    // The dragged object is checked against the registry before use; an object that is not live is
    // ignored and nothing is dropped.
    if (dragged == nullptr || !OvexObjectRegistry::IsLive(dragged))
        return 0;
    Ovex3DCamera* camera = pGetCurrentCamera();

    if (dragged->nGetClassID() & kFileClassBit) {
        // The buffer is zero-filled to OBJECT_TITLE_SIZE. The file name is tried first, and the
        // URL only if no file name was written.
        std::vector<char> buffer(OBJECT_TITLE_SIZE, '\0');
        dragged->GetFile(buffer.data(), buffer.size());
        if (buffer[0] == '\0')
            dragged->GetURL(buffer.data(), buffer.size());
        const std::string name = buffer.data();
        // The tests read an upper-cased copy; the name itself keeps its case.
        const std::string upper = kittext::UpperCase(name);
        if (camera == nullptr || name.empty())
            return 0;
        // Image files become the camera backdrop and the view repaints. Names containing .RWX,
        // .WRZ, .GZ or .WRL anywhere in the upper-cased copy, such as "a.wrl.gz", are inserted as
        // an inline. Any other name does nothing.
        if (IsImageFormatSupported(upper.c_str())) {
            camera->SetBackdrop(name.c_str(), nullptr, 0, 0);
            Render(0, nullptr, nullptr);
        } else if (upper.find(".RWX") != std::string::npos || upper.find(".WRZ") != std::string::npos
                   || upper.find(".GZ") != std::string::npos || upper.find(".WRL") != std::string::npos) {
            // The world is placed one drop distance, scaled by fStepUnit, from the camera along z.
            // z is increased when negative and decreased otherwise: with fStepUnit 1, camera z -25
            // gives -15, and camera z 8 gives -2.
            _Ovex3dPoint p;
            camera->GetPosition(&p);
            const float step = kDropDistance * fStepUnit;
            const float z = p.z < 0 ? p.z + step : p.z - step;
            // A weak reference is taken before inserting, and the view is rendered only if that
            // reference still finds it live after the reader returns.
            const OvexWeak<Ovex3DContainer> self(this);
            Ovex3DReaderInsertInline(name.c_str(), "", this, p.x, p.y, z, 0, 0, 0, kDropBoxSize, kDropBoxSize,
                                     kDropBoxSize, 1);
            if (self.IsLive())
                Render(0, nullptr, nullptr);
        }
        return 0;
    }

    if (dragged->nGetClassID() == CID_ATTRIBUTE && camera != nullptr) {
        // The swatch names a brush of the resource manager's table; an index outside it changes nothing.
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        // The swatch's first responder parameter is used as the brush index; a missing resource
        // manager or brush changes nothing.
        HBRUSH brush = resources != nullptr ? resources->hbrGetBrush(static_cast<int>(dragged->lGetResponderParam1()))
                                            : nullptr;
        LOGBRUSH logBrush{};
        // GetObject must fill the whole LOGBRUSH; a short or failed read leaves the camera alone.
        if (brush == nullptr || GetObject(brush, sizeof logBrush, &logBrush) != static_cast<int>(sizeof logBrush))
            return 0;
        // Colour bytes become fractions from 0 to 1: 255 gives 1.0, and 128 gives about 0.502.
        camera->SetBackColor(GetRValue(logBrush.lbColor) / 255.0f, GetGValue(logBrush.lbColor) / 255.0f,
                             GetBValue(logBrush.lbColor) / 255.0f);
        // The image backdrop is cleared and the camera's backdrop destroyed before the repaint.
        camera->SetBackdrop(nullptr, nullptr, 0, 0);
        Ovex3DDestroyCameraBackdrop(camera->pGetCamera());
        Render(0, nullptr, nullptr);
    }
    // Drop reports 0 on every path, whether or not anything changed.
    return 0;
}
