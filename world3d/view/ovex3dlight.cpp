// A kit light held by a 3D node.

#include "world3d/view/ovex3dlight.h"

#include "world3d/interface/ovex3d.h"

#include <new>

Ovex3DLight::Ovex3DLight(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DObject(classId, parent, after, mgr)
{
}

Ovex3DLight::Ovex3DLight(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DObject(source, parent, after, mgr)
{
}

Ovex3DLight::~Ovex3DLight()
{
    // A light never given a kit light, such as one made by the copy constructor, skips the destroy
    // call.
    if (pLight != nullptr)
        Ovex3DDestroyLight(pLight);
    pLight = nullptr;
}

OvexObject* Ovex3DLight::Clone(OvexContainer* parent, OvexObject* after)
{
    // The clone is built by the copy constructor, so it holds no kit light and destroys none; the
    // source keeps its own.
    return new (std::nothrow) Ovex3DLight(this, parent, after, pGetSessionMgr());
}

RkLight* Ovex3DLight::pSetLight(RkLight* light) { return pLight = light; }
RkLight* Ovex3DLight::pGetLight() { return pLight; }
