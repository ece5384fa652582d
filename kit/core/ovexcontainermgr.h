#pragma once
// The interface state of a whole session: which object has the keyboard focus, the mouse capture, the
// menu, the mouse over it and the last left-button press; the count of living containers; the references
// that a container clears when it dies; and the container cache. The fields and the simple accessors are
// here; window lookups, resynchronisation, global history and the cache operations follow in their turn.

#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

class OvexObject;
class OvexContainer;

// The period of the keyboard extended-selection timer, milliseconds.
inline constexpr int EXTENDED_SELECTION_TIMER_PERIOD = 500;
// The global history's folder file in the system path.
inline constexpr char GLOBAL_HISTORY_FILE[] = "globhist.flr";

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

    // The kit object of a container window (its class name holds "OVEXCONTAINER", "OVEXTOOLBAR" or
    // "OVEXOBJECT", in any case); null for any other window.
    OvexContainer* ContainerFromWindow(HWND hwnd);
    // The deepest child window of `hwnd` under the screen point; a window that does not exist comes back.
    HWND ChildWindowFromPoint(HWND hwnd, POINT screen);
    // The container whose window lies deepest under the screen point, or null.
    OvexContainer* ContainerFromPoint(const POINT* screen);

    // Mode 1 starts the 500 ms extended-selection timer on the focused container; any other mode stops it.
    void nSetKeyboardExtendedSelectionMode(int mode);
    void ToggleKeyboardExtendedSelectionMode();

    // Marks every open container of the session showing the same folder file as `changed` (or `file`)
    // for re-reading; 0 without a session container.
    int RequestResynch(OvexContainer* changed, const char* file);
    // Re-reads every marked container; returns 1.
    int ResynchRequestedContainers();
    // The hidden container of entries kept for a resynch (null until one is kept).
    OvexContainer* pGetResynchContainer() const { return pResynchContainer; }
    // Re-expands the entries of `tree` that the resynch pass had open.
    void ReExpandResynchedTree(OvexContainer* tree);

    // Opens the history folder `file` (null: "globhist.flr" in the system path) once.
    void OpenGlobalHistory(const char* file);
    // Adds a URL entry for `object` at the head of the history and writes it.
    void AddGlobalHistoryObject(OvexObject* object);
    void SaveGlobalHistory();
    OvexContainer* pGetGlobalHistoryContainer() const { return pGlobalHistoryContainer; }
    int nGetHistorySuppression() const { return nHistorySuppression; }
    void nSetHistorySuppression(int flag) { nHistorySuppression = flag; }
    OvexContainer* pGetMenuContainer() const { return pMenuContainer; }
    int nGetAutoScrollDirection() const { return nAutoScrollDirection; }
    void nSetAutoScrollDirection(int direction) { nAutoScrollDirection = direction; }

    // Keeps `object` in cache kind `kind`; the entry's reference count, 0 when the cache cannot be made.
    int AddObjectToCache(OvexObject* object, int kind);
    // Drops one reference; the last one deletes the cached object and its entry. The references left.
    int RemoveObjectFromCache(OvexObject* object, int kind);
    // Drops the entry of `object` wherever it is, leaving the object alive; 1, or 0 when there is none.
    int DeleteObjectFromCache(OvexObject* object);
    // The container of cache kind `kind`, or null.
    OvexContainer* pGetCacheContainer(int kind);

    // Clears the first of the four container references that names `container`.
    void ForgetContainer(OvexContainer* container);
    // Clears every object pointer that names `object`; a focused object hands the focus on to its next
    // sibling, else its previous sibling, else to nobody.
    void ForgetObject(OvexObject* object);

private:
    // An object of `classId` in `parent` through the session's factory (a plain one without a factory).
    OvexObject* NewKitObject(int classId, OvexContainer* parent);
    // The cache entry of `kind` (any kind for 0) whose responder is `object`, or null.
    OvexObject* FindCacheEntry(OvexObject* object, int kind);
    OvexContainer* MakeCacheKind(int kind);
    // A cached object that dies elsewhere loses its entry; the cache's own containers are forgotten.
    void ForgetCached(OvexObject* dying);
    // The live kit object of a window: its window long 0 for a kit window, else the handle-table entry of
    // its control id.
    static OvexObject* ObjectOfWindow(HWND hwnd);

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
    OvexObjectDeathHook deathHook{[this](OvexObject* dying) { ForgetCached(dying); }};
};
