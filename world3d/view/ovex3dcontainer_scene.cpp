// The 3D view's scene-building operations. Safe stand-ins until the scene-building code lands: they make
// nothing and answer null, 0 or the container's behaviour.

#include "world3d/view/ovex3dcontainer.h"

int Ovex3DContainer::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }
int Ovex3DContainer::DragOver(unsigned long, POINT*, unsigned long*) { return 0; }
int Ovex3DContainer::DragLeave() { return 0; }
int Ovex3DContainer::Drop(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }

OvexObject* Ovex3DContainer::InstantiateObject(int classId, OvexObject* after, const char* title, const char* file)
{
    return OvexContainer::InstantiateObject(classId, after, title, file);
}

OvexObject* Ovex3DContainer::ChildObjectFromPoint(POINT* point, OBJECTFROMPOINTSTRUCT* result, unsigned char nested,
                                                  unsigned int options)
{
    return OvexContainer::ChildObjectFromPoint(point, result, nested, options);
}

Ovex3DCamera* Ovex3DContainer::CreateCamera(long, long, void*) { return nullptr; }
Ovex3DCamera* Ovex3DContainer::pGetCurrentCamera() { return pCurrentCamera; }
Ovex3DCamera* Ovex3DContainer::pSetCurrentCamera(Ovex3DCamera* camera) { return pCurrentCamera = camera; }
Ovex3DObject* Ovex3DContainer::CheckCollision(const _Ovex3dPoint*) { return nullptr; }
int Ovex3DContainer::Position3D(float, float, float) { return 1; }
int Ovex3DContainer::PositionAndShrinkWrap(float, float, float, float, float, float) { return 1; }
int Ovex3DContainer::Translate(const _Ovex3dTranslation*, int, int) { return 1; }
int Ovex3DContainer::Scale(const _Ovex3dScale*, int, int) { return 1; }
int Ovex3DContainer::Rotate(const _Ovex3dRotation*, int, int) { return 1; }
int Ovex3DContainer::RotateRPY(float, float, float, int, int) { return 1; }
int Ovex3DContainer::TransformByMatrix(const _Ovex3dMatrix*, int) { return 1; }
int Ovex3DContainer::TransformByIdentity() { return 1; }
int Ovex3DContainer::SetVertices(int, const _Ovex3dPoint*) { return 1; }
int Ovex3DContainer::GetNumVertices() { return 0; }
void Ovex3DContainer::ResetUVMatrix() {}
int Ovex3DContainer::UVScale(float, float, float, float, int) { return 0; }
int Ovex3DContainer::UVRotate(float, float, float, int) { return 0; }
int Ovex3DContainer::UVTranslate(float, float, int) { return 0; }
Ovex3DScene* Ovex3DContainer::CreateScene() { return nullptr; }
RkScene* Ovex3DContainer::pGetCurrentScene() { return nullptr; }
Ovex3DScene* Ovex3DContainer::pSetCurrentScene(Ovex3DScene* scene) { return pCurrentScene = scene; }
Ovex3DScene* Ovex3DContainer::pGetCurrentSceneObject() { return pCurrentScene; }
Ovex3DLight* Ovex3DContainer::CreateLight(unsigned long, float, float, float, float) { return nullptr; }
Ovex3DLight* Ovex3DContainer::CreateHeadLight() { return nullptr; }
void Ovex3DContainer::DeleteHeadLight() {}
void Ovex3DContainer::CreateDefaultLights() {}
void Ovex3DContainer::DeleteDefaultLights() {}
Ovex3DObject* Ovex3DContainer::CreateShapeFromFile(const char*) { return nullptr; }
Ovex3DShape* Ovex3DContainer::InitShape(unsigned int) { return nullptr; }
int Ovex3DContainer::TextureMe(const char*, const char*, int, int) { return 1; }
int Ovex3DContainer::Texturize(const char*, const char*) { return 1; }
RkClump* Ovex3DContainer::CreateSprite(const char*, const char*, int, int) { return nullptr; }
int Ovex3DContainer::ChangeDrawMode(int) { return 1; }
int Ovex3DContainer::ChangeShadingMode(int) { return 1; }
int Ovex3DContainer::ChangeTransparency(float) { return 1; }
int Ovex3DContainer::ChangeAxisAlignment(int) { return 1; }
int Ovex3DContainer::GetBBox(float*, float*, float*, float*, float*, float*) { return 1; }
int Ovex3DContainer::GetBBoxSize(float*, float*, float*) { return 1; }
int Ovex3DContainer::GetBBoxCenter(float*, float*, float*) { return 1; }

OvexObject* Ovex3DContainer::InstantiateObjectEx(int classId, OvexObject* after, const char* title, const char* file,
                                                 unsigned long)
{
    return InstantiateObject(classId, after, title, file);
}

int Ovex3DContainer::HideObject() { return 1; }
int Ovex3DContainer::ShowObject() { return 1; }
OvexObject* Ovex3DContainer::pGetObjectToReport() { return nullptr; }
