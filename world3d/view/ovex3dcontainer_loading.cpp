// Destruction and copying of a 3D view, its first set-up and the loading entry points. Safe stand-ins until
// the loading code lands: a view built from them owns and frees what its fields hold, and loads nothing.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "platform/win32/menus.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovexballoon.h"

#include <new>

Ovex3DContainer::~Ovex3DContainer()
{
    DestroyTimers();
    const bool ownIsChild = pOwn3DObject != nullptr && nGetChildIndex(pOwn3DObject) != 0;
    DeleteChildren();
    if (!ownIsChild)
        delete pOwn3DObject;
    pOwn3DObject = nullptr;
    delete pLightsContainer;
    pLightsContainer = nullptr;
    delete pHeadLight;
    pHeadLight = nullptr;
    delete pScenesContainer;
    pScenesContainer = nullptr;
    pCurrentScene = nullptr;
    delete pCamerasContainer;
    pCamerasContainer = nullptr;
    pCurrentCamera = nullptr;
    if (pViewPointsContainer != nullptr)
        pViewPointsContainer->DeleteChildren();
    delete pViewPointsContainer;
    pViewPointsContainer = nullptr;
    if (hViewPointMenu != nullptr)
        DestroyMenu(hViewPointMenu);
    hViewPointMenu = nullptr;
    delete pTipBalloon;
    pTipBalloon = nullptr;
    if (nStatusInfoStrIndex != 0)
        FreeStringHandle(nStatusInfoStrIndex);
    nStatusInfoStrIndex = 0;
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr()) {
        if (nProximityType == PROXIMITY_LOD)
            containerMgr->RemoveObjectFromCache(this, CACHE_PROXIMITY_CONTAINERS);
        containerMgr->SetFocusedObject(nullptr, 0);
    }
}

void Ovex3DContainer::AbsorbAttributes(OvexObject* source, int flag)
{
    OvexContainer::AbsorbAttributes(source, flag);
}

OvexObject* Ovex3DContainer::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) Ovex3DContainer(this, parent, after, pGetSessionMgr());
}

int Ovex3DContainer::StreamInline(OvexStream* stream, const char* url, const char* file)
{
    return OvexContainer::StreamInline(stream, url, file);
}

int Ovex3DContainer::StreamInFile(unsigned long fileType, OvexStream* stream)
{
    return OvexContainer::StreamInFile(fileType, stream);
}

HWND Ovex3DContainer::CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam)
{
    return OvexContainer::CreateObjectWindow(parentWindow, style, createParam);
}

int Ovex3DContainer::FillWithPersistantObjects(OvexStream* stream)
{
    return OvexContainer::FillWithPersistantObjects(stream);
}

void Ovex3DContainer::InitializeContainer() { OvexContainer::InitializeContainer(); }

// A 3D view never lays out its children.
void Ovex3DContainer::ArrangeChildren(int, int, int, int) {}

void Ovex3DContainer::LightsCamerasAction() {}

OvexObject* Ovex3DContainer::AddInlineObject(const char*, const char*, Ovex3DContainer*, float, float, float,
                                             float, float, float, float, float, float, int)
{
    return nullptr;
}
