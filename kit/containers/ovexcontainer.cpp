#include "kit/containers/ovexcontainer.h"

#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "platform/win32/windows.h"

OvexContainer* ContainerFromObject(OvexObject* object)
{
    if (object == nullptr || !IsContainerClassID(object->nGetClassID()))
        return nullptr;
    return dynamic_cast<OvexContainer*>(object);
}

OvexContainer::OvexContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(classId, parent, after, mgr)
{
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->AddContainer();
}

OvexContainer::~OvexContainer()
{
    DeleteChildren();
    HWND hwnd = hwndGetObject();
    if (hwnd != nullptr && GetCapture() == hwnd)
        ReleaseCapture();
    // An MDI child is destroyed through the MDI client once the resource manager keeps that window; until
    // then every container window is destroyed directly. Window long 0 is cleared first so that the
    // messages of the destruction do not reach this half-destroyed container.
    hwndSetObject(nullptr);
    if (hwnd != nullptr && IsWindow(hwnd)) {
        if (GetWindowLongPtr(hwnd, 0) == reinterpret_cast<LONG_PTR>(static_cast<OvexObject*>(this)))
            SetWindowLongPtr(hwnd, 0, 0);
        DestroyWindow(hwnd);
    }
    FreeStringHandle(nFilterStrIndex);
    nFilterStrIndex = 0;
    for (int& index : nSearchSpecStrIndex) {
        FreeStringHandle(index);
        index = 0;
    }
    if (pConnectedContainer != nullptr && pConnectedContainer->pGetConnectedContainer() == this)
        pConnectedContainer->pSetConnectedContainer(nullptr);
    pConnectedContainer = nullptr;

    if (pGetSessionContainer() == this) {
        pSetSessionContainer(nullptr);
    } else if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr()) {
        containerMgr->ForgetContainer(this);
    }
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->RemoveContainer();

    delete pHistoryContainer;
    pHistoryContainer = nullptr;
    delete pHandlerContainer;
    pHandlerContainer = nullptr;
}

void OvexContainer::PrepForControlPointDrag(OvexObject*) {}

void OvexContainer::ControlPointHasMoved(OvexObject*, void*) {}

void OvexContainer::ControlPointHasDropped(OvexObject*) {}

void OvexContainer::SetFilter(const char* filter)
{
    FreeStringHandle(nFilterStrIndex);
    nFilterStrIndex = AddStringCopy(filter);
}

char* OvexContainer::GetFilter(char* out, std::size_t capacity)
{
    CopyStringHandle(nFilterStrIndex, out, capacity);
    return out;
}

void OvexContainer::nSetVscrollPos(int value)
{
    if ((nGetStyle() & OBJECT_STYLE_ROW_MODE) == 0)
        nVscrollPos = value;
}

void OvexContainer::pSetCurrentObject(OvexObject* object)
{
    if (object != nullptr)
        pCurrentObject = object;
    else if (pCurrentObject == nullptr)
        pCurrentObject = pGetFirstChild();
    else
        pCurrentObject = nullptr;
}

OvexObject* OvexContainer::pGetCurrentObject()
{
    if (pCurrentObject != nullptr && pCurrentObject->pGetParentContainer() == nullptr)
        pCurrentObject = pGetFirstChild();
    return pCurrentObject;
}

void OvexContainer::DeleteChildren()
{
    while (OvexObject* child = pGetFirstChild())
        delete child;
    nSetTotalObjects(0);
    pCurrentObject = nullptr;
}
