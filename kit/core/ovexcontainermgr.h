#pragma once
// The interface state of a whole session: which object has the keyboard focus, the mouse capture, the
// menu, the mouse over it and the last left-button press; the count of living containers; the references
// that a container clears when it dies; and the container cache. The fields and the simple accessors are
// here; window lookups, resynchronisation, global history and the cache operations follow in their turn.

#include "kit/core/ovexsession.h"

class OvexObject;
class OvexContainer;

// Kinds of the container cache.
inline constexpr int CACHE_CONTAINERS = 6;
inline constexpr int CACHE_PROXIMITY_CONTAINERS = 7;

class OvexContainerMgr : public OvexSession {
public:
    explicit OvexContainerMgr(OvexSessionMgr* mgr);
    ~OvexContainerMgr() override;

    void SetChosenObject(OvexObject* object) { pChosenObject = object; }
    OvexObject* GetChosenObject() const { return pChosenObject; }
    OvexObject* GetFocusedObject() const { return pFocusedObject; }
    // Moves the keyboard focus to `object` (null: nobody). The container that would hold the focus must
    // be focusable. With `notify` the two objects get WM_KILLFOCUS and WM_SETFOCUS through their message
    // procedures; without it their focused state bit changes directly.
    void SetFocusedObject(OvexObject* object, int notify);
    void SetCapture(OvexObject* object) { pCaptureObject = object; }
    OvexObject* GetCapture() const { return pCaptureObject; }
    void ReleaseCapture() { pCaptureObject = nullptr; }
    void SetMoveOverObject(OvexObject* object) { pMoveOverObject = object; }
    OvexObject* GetMoveOverObject() const { return pMoveOverObject; }
    void SetOnLeftButtonDownObject(OvexObject* object) { pLeftButtonDownObject = object; }
    OvexObject* GetOnLeftButtonDownObject() const { return pLeftButtonDownObject; }
    int nGetKeyboardExtendedSelectionMode() const { return nKeyboardExtendedSelectionMode; }
    void uSetExtendedSelectionTimer(int timer) { nExtendedSelectionTimer = timer; }
    int uGetExtendedSelectionTimer() const { return nExtendedSelectionTimer; }
    void bSetRenderFocusMode(int mode) { nRenderFocusMode = mode; }
    int bGetRenderFocusMode() const { return nRenderFocusMode; }
    void ToggleRenderFocusMode() { nRenderFocusMode = nRenderFocusMode != 0 ? 0 : 1; }
    void SetCacheContainer(OvexContainer* root) { pCacheRoot = root; }
    OvexContainer* pGetCacheContainer() const { return pCacheRoot; }

    // Living containers: each container constructor adds one and its destructor takes it away.
    int nGetContainerCount() const { return nContainerCount; }
    void AddContainer() { ++nContainerCount; }
    void RemoveContainer() { --nContainerCount; }
    int nGetMaxCachedContainers() const { return nMaxCachedContainers; }
    void nSetMaxCachedContainers(int count) { nMaxCachedContainers = count; }

    // Clears the first of the four container references that names `container`.
    void ForgetContainer(OvexContainer* container);
    // Clears every object pointer that names `object`; a focused object hands the focus on to its next
    // sibling, else its previous sibling, else to nobody.
    void ForgetObject(OvexObject* object);

private:
    OvexContainer* pFirstContainerReference = nullptr;
    OvexContainer* pMenuContainer = nullptr;
    OvexContainer* pGlobalHistoryContainer = nullptr;
    OvexContainer* pResynchContainer = nullptr;
    int nAutoScrollDirection = 0;
    int nContainerCount = 0;
    int nMaxCachedContainers = 4;
    int nHistorySuppression = 0;
    OvexObject* pChosenObject = nullptr;
    OvexObject* pFocusedObject = nullptr;
    OvexObject* pCaptureObject = nullptr;
    OvexObject* pMoveOverObject = nullptr;
    OvexObject* pLeftButtonDownObject = nullptr;
    int nKeyboardExtendedSelectionMode = 0;
    int nExtendedSelectionTimer = -1;
    int nRenderFocusMode = 0;
    OvexContainer* pCacheRoot = nullptr;
};
