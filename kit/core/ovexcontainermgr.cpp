/*
 * Keeps the session's object pointers consistent: it moves the keyboard focus between objects and
 * clears references to containers and objects that go away. SetFocusedObject changes the focus
 * only into a focusable holder. ForgetObject calls it to hand the focus to a sibling, then nulls
 * the other object pointers. The destructor deletes the resynch, history and cache containers the
 * manager holds.
 */
#include "kit/core/ovexcontainermgr.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "platform/win32/messages.h"

#include <initializer_list>

OvexContainerMgr::OvexContainerMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexContainerMgr::~OvexContainerMgr()
{
    delete pResynchContainer;
    delete pGlobalHistoryContainer;
    delete pCacheRoot;
}

void OvexContainerMgr::SetFocusedObject(OvexObject* object, int notify)
{
    if (object == nullptr) {
        pFocusedObject = nullptr;
        return;
    }
    // An object that is itself a container is checked as its own holder; any other object is
    // checked through its parent container.
    OvexContainer* holder = ContainerFromObject(object);
    if (holder == nullptr)
        holder = object->pGetParentContainer();
    if (holder == nullptr || holder->bGetFocusable() == 0)
        return;
    // Focusing the object that already has the focus sends no messages and changes no bits.
    if (object == pFocusedObject)
        return;

    // Kept so that the new object's WM_SETFOCUS can carry the object that lost the focus in
    // lParam, just as WM_KILLFOCUS carries the new one.
    OvexObject* previous = pFocusedObject;
    if (previous != nullptr) {
        if (notify != 0)
            previous->MessageProc(previous->hwndGetObject(), WM_KILLFOCUS, 0, reinterpret_cast<LPARAM>(object));
        else
            previous->SetStateFlagOff(OBJECT_STATE_FOCUSED);
    }
    pFocusedObject = object;
    holder->pSetCurrentObject(object);
    if (notify != 0)
        object->MessageProc(object->hwndGetObject(), WM_SETFOCUS, 0, reinterpret_cast<LPARAM>(previous));
    else
        object->SetStateFlagOn(OBJECT_STATE_FOCUSED);
}

void OvexContainerMgr::ForgetContainer(OvexContainer* container)
{
    for (OvexContainer** reference : {&pFirstContainerReference, &pMenuContainer, &pGlobalHistoryContainer,
                                      &pResynchContainer}) {
        if (*reference == container) {
            *reference = nullptr;
            return;
        }
    }
}

void OvexContainerMgr::ForgetObject(OvexObject* object)
{
    if (object == nullptr)
        return;
    if (pFocusedObject == object) {
        OvexObject* heir = object->pGetNextSibling();
        if (heir == nullptr)
            heir = object->pGetPreviousSibling();
        // Passing 0 changes only the state bits, so the departing object gets no WM_KILLFOCUS
        // while it is being forgotten.
        SetFocusedObject(heir, 0);
        // An heir in a container that takes no focus leaves the focus with nobody.
        if (pFocusedObject == object)
            pFocusedObject = nullptr;
    }
    // Each pointer is checked on its own, so an object that is chosen, captured and under the
    // mouse at once is cleared from all three.
    for (OvexObject** reference : {&pChosenObject, &pCaptureObject, &pMoveOverObject, &pLeftButtonDownObject}) {
        if (*reference == object)
            *reference = nullptr;
    }
}
