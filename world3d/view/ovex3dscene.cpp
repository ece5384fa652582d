// A kit scene held by a hidden 3D view.

#include "world3d/view/ovex3dscene.h"

#include "world3d/interface/ovex3d.h"

#include <new>

Ovex3DScene::Ovex3DScene(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DContainer(classId, parent, after, mgr)
{
}

// The copy takes no kit scene from its source, so destroying the copy never destroys the source's
// scene.
Ovex3DScene::Ovex3DScene(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DContainer(source, parent, after, mgr)
{
    pScene = nullptr;
}

Ovex3DScene::~Ovex3DScene()
{
    if (pScene != nullptr)
        Ovex3DDestroyScene(pScene);
    pScene = nullptr;
}

void Ovex3DScene::AbsorbAttributes(OvexObject* source, int flag)
{
    pScene = nullptr;
    Ovex3DContainer::AbsorbAttributes(source, flag);
}

OvexObject* Ovex3DScene::Clone(OvexContainer* parent, OvexObject* after)
{
    // nothrow new yields null when memory runs out, and the clone starts without a kit scene.
    return new (std::nothrow) Ovex3DScene(this, parent, after, pGetSessionMgr());
}

// Setting replaces the pointer without destroying the scene held before; the destructor destroys
// only the last one set.
RkScene* Ovex3DScene::pSetScene(RkScene* scene) { return pScene = scene; }
RkScene* Ovex3DScene::pGetScene() { return pScene; }

void Ovex3DScene::DrawScene()
{
    // Without a kit scene, drawing does nothing.
    if (pScene != nullptr)
        Ovex3DRenderScene(pScene);
}
