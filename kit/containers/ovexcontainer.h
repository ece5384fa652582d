#pragma once
// The kit's container: an object that owns a list of child objects and shows them in one window. The
// fields and the accessor block are complete; the container's larger operations (child tree, windows and
// painting, message procedure, layout, drag and drop, folder files) are appended after the accessors in
// their fixed order as they are built.

#include "kit/core/classids.h"
#include "kit/core/ovexobject.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

class OvexFind;

// Folder-file version of a new container.
inline constexpr int FOLDER_FILE_VERSION = 6;

// Window types: how a container's window is made.
inline constexpr int WINDOW_TYPE_NONE = 0;
inline constexpr int WINDOW_TYPE_TRANSPARENT = 1;
inline constexpr int WINDOW_TYPE_CHILD = 2;
inline constexpr int WINDOW_TYPE_NO_WINDOW = 3;
inline constexpr int WINDOW_TYPE_MDI_CHILD = 4;
inline constexpr int WINDOW_TYPE_OVERLAPPED = 5;
inline constexpr int WINDOW_TYPE_TOPMOST = 6;
inline constexpr int WINDOW_TYPE_DIALOG = 7;
inline constexpr int WINDOW_TYPE_MDI_CLIENT = 8;
inline constexpr int WINDOW_TYPE_MDI_FRAME = 9;

// Container class flags.
inline constexpr int CONTAINER_CLASS_SINGLE_CLICK_OPEN = 0x1;
inline constexpr int CONTAINER_CLASS_VIEW = 0x2;
inline constexpr int CONTAINER_CLASS_FRAME = 0x4;

// Background colour indexes above this are brushes made for the container and deleted with it.
inline constexpr int CONTAINER_SHARED_BRUSH_MAX = 16;
inline constexpr int CONTAINER_SEARCH_SPECS = 5;

class OvexContainer;

// The object as a container, or null. Class-id bit CID_CONTAINER_FLAG only says what an id claims (folder
// files can carry any id): the object's real type decides.
OvexContainer* ContainerFromObject(OvexObject* object);

class OvexContainer : public OvexObject {
public:
    // Linked into `parent` after `after`, with the container defaults; counted by the container manager.
    OvexContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Deletes the children, first to last, and gives up the container manager's count.
    ~OvexContainer() override;

    virtual void PrepForControlPointDrag(OvexObject* point);
    virtual void ControlPointHasMoved(OvexObject* point, void* data);
    virtual void ControlPointHasDropped(OvexObject* point);
    virtual void nSetVersion(int value) { cVersion = static_cast<char>(value); }
    virtual int nGetVersion() { return cVersion; }
    virtual void nSetXRotation(int value) { nXRotation = value; }
    virtual int nGetXRotation() { return nXRotation; }
    virtual void nSetYRotation(int value) { nYRotation = value; }
    virtual int nGetYRotation() { return nYRotation; }
    virtual void nSetZLevel(int value) { nZLevel = value; }
    virtual int nGetZLevel() { return nZLevel; }
    virtual void nSetContainerClassFlags(int value) { nContainerClassFlags = value; }
    virtual int nGetContainerClassFlags() { return nContainerClassFlags; }
    virtual void SetContainerClassFlagOn(int bits) { nContainerClassFlags |= bits; }
    virtual void SetContainerClassFlagOff(int bits) { nContainerClassFlags &= ~bits; }
    virtual void nSetTotalObjects(int value) { nTotalObjects = value; }
    virtual int nGetTotalObjects() { return nTotalObjects; }
    virtual void nSetTotalPersistantObjects(int value) { nTotalPersistantObjects = value; }
    virtual int nGetTotalPersistantObjects() { return nTotalPersistantObjects; }
    virtual void nSetFilterStrIndex(int value) { nFilterStrIndex = value; }
    virtual int nGetFilterStrIndex() { return nFilterStrIndex; }
    virtual void nSetWindowType(int value) { cWindowType = static_cast<char>(value); }
    virtual int nGetWindowType() { return cWindowType; }
    virtual void nSetViewType(int value) { cViewType = static_cast<char>(value); }
    virtual int nGetViewType() { return cViewType; }
    virtual void nSetBackgroundType(int value) { cBackgroundType = static_cast<char>(value); }
    virtual int nGetBackgroundType() { return cBackgroundType; }
    virtual void nSetBorderStyle(int value) { cBorderStyle = static_cast<char>(value); }
    virtual int nGetBorderStyle() { return cBorderStyle; }
    virtual void bSetMappedToDirectory(int value) { cMappedToDirectory = static_cast<char>(value); }
    virtual int bGetMappedToDirectory() { return cMappedToDirectory; }
    virtual void bSetDontPaintNow(int value) { cDontPaintNow = static_cast<char>(value); }
    virtual int bGetDontPaintNow() { return cDontPaintNow; }
    virtual void nSetShowIcons(int value) { cShowIcons = static_cast<char>(value); }
    virtual int nGetShowIcons() { return cShowIcons; }
    virtual void nSetShowText(int value) { cShowText = static_cast<char>(value); }
    virtual int nGetShowText() { return cShowText; }
    virtual void nSetSortType(int value) { cSortType = static_cast<char>(value); }
    virtual int nGetSortType() { return cSortType; }
    virtual void bSetSortAscending(int value) { cSortAscending = static_cast<char>(value); }
    virtual int bGetSortAscending() { return cSortAscending; }
    virtual void bSetFocusable(int value) { cFocusable = static_cast<char>(value); }
    virtual int bGetFocusable() { return cFocusable; }
    virtual void bSetShowObjectBorders(int value) { cBorderStyle = static_cast<char>(value); }
    virtual int bGetShowObjectBorders() { return cBorderStyle; }
    virtual void bSetKeepOnTop(int value) { cKeepOnTop = static_cast<char>(value); }
    virtual int bGetKeepOnTop() { return cKeepOnTop; }
    virtual void bSetReplaceOnOpening(int value) { cReplaceOnOpening = static_cast<char>(value); }
    virtual int bGetReplaceOnOpening() { return cReplaceOnOpening; }
    virtual void bSetVirtualContainer(int value) { cVirtualContainer = static_cast<char>(value); }
    virtual int bGetVirtualContainer() { return cVirtualContainer; }
    virtual void bSetNeverWriteToDisk(int value) { cNeverWriteToDisk = static_cast<char>(value); }
    virtual int bGetNeverWriteToDisk() { return cNeverWriteToDisk; }
    virtual void nSetBackgroundColor(int value) { cBackgroundColorIndex = static_cast<char>(value); }
    virtual int nGetBackgroundColor() { return cBackgroundColorIndex; }
    virtual void crSetBackgroundColor(COLORREF value) { crBackgroundColor = value; }
    virtual COLORREF crGetBackgroundColor() { return crBackgroundColor; }
    virtual void bSetMultipleSelection(int value) { cMultipleSelection = static_cast<char>(value); }
    virtual int bGetMultipleSelection() { return cMultipleSelection; }
    virtual void lSetSelectionSize(long value) { lSelectionSize = value; }
    virtual long lGetSelectionSize() { return lSelectionSize; }
    virtual void nSetTotalSearchSpecs(int value) { nTotalSearchSpecs = value; }
    virtual int nGetTotalSearchSpecs() { return nTotalSearchSpecs; }
    // The file filter text, kept in the string cache.
    virtual void SetFilter(const char* filter);
    virtual char* GetFilter(char* out, std::size_t capacity);
    virtual void ptSetDrop(const POINT* point) { if (point != nullptr) ptDrop = *point; }
    virtual POINT* ptGetDrop() { return &ptDrop; }
    virtual void hSetContainerViewMemoryDC(HDC value) { hContainerViewMemoryDC = value; }
    virtual HDC hGetContainerViewMemoryDC() { return hContainerViewMemoryDC; }
    virtual void nSetTopMargin(int value) { nTopMargin = value; }
    virtual int nGetTopMargin() { return nTopMargin; }
    virtual void nSetLeftMargin(int value) { nLeftMargin = value; }
    virtual int nGetLeftMargin() { return nLeftMargin; }
    virtual void nSetGridWidth(int value) { nGridWidth = value; }
    virtual int nGetGridWidth() { return nGridWidth; }
    virtual void nSetCellHeight(int value) { nCellHeight = value; }
    virtual int nGetCellHeight() { return nCellHeight; }
    virtual void nSetCellWidth(int value) { nCellWidth = value; }
    virtual int nGetCellWidth() { return nCellWidth; }
    // In row mode the position counts rows and is kept by the row operations: the setter leaves it alone.
    virtual void nSetVscrollPos(int value);
    virtual int nGetVscrollPos() { return nVscrollPos; }
    virtual void nSetVscrollInc(int value) { nVscrollInc = value; }
    virtual int nGetVscrollInc() { return nVscrollInc; }
    virtual void nSetVscrollMax(int value) { nVscrollMax = value; }
    virtual int nGetVscrollMax() { return nVscrollMax; }
    virtual void nSetHscrollPos(int value) { nHscrollPos = value; }
    virtual int nGetHscrollPos() { return nHscrollPos; }
    virtual void nSetHscrollInc(int value) { nHscrollInc = value; }
    virtual int nGetHscrollInc() { return nHscrollInc; }
    virtual void nSetHscrollMax(int value) { nHscrollMax = value; }
    virtual int nGetHscrollMax() { return nHscrollMax; }
    virtual void ySetBottomMostObject(int value) { nBottomMostObject = value; }
    virtual int yGetBottomMostObject() { return nBottomMostObject; }
    virtual void xSetRightMostObject(int value) { nRightMostObject = value; }
    virtual int xGetRightMostObject() { return nRightMostObject; }
    virtual void nSetBottomMargin(char value) { nBottomMargin = value; }
    virtual char nGetBottomMargin() { return static_cast<char>(nBottomMargin); }
    virtual void nSetRightMargin(char value) { nRightMargin = value; }
    virtual char nGetRightMargin() { return static_cast<char>(nRightMargin); }
    virtual void bSetShowPathTree(int value) { cShowPathTree = static_cast<char>(value); }
    virtual int bGetShowPathTree() { return cShowPathTree; }
    virtual void nSetFont(int value) { cFont = static_cast<char>(value); }
    virtual int nGetFont() { return cFont; }
    virtual void uSetContainerPaintMode(unsigned int value) { uContainerPaintMode = value; }
    virtual unsigned int uGetContainerPaintMode() { return uContainerPaintMode & 0xFF; }
    virtual void pSetConnectedContainer(OvexContainer* value) { pConnectedContainer = value; }
    virtual OvexContainer* pGetConnectedContainer() { return pConnectedContainer; }
    virtual void pSetHistoryContainer(OvexContainer* value) { pHistoryContainer = value; }
    virtual OvexContainer* pGetHistoryContainer() { return pHistoryContainer; }
    virtual void pSetObjectOpenedFrom(OvexObject* value) { pObjectOpenedFrom = value; }
    virtual OvexObject* pGetObjectOpenedFrom() { return pObjectOpenedFrom; }
    virtual OvexFind* pGetFind() { return pFind; }
    virtual void pSetFind(OvexFind* value) { pFind = value; }

    // The child with the keyboard cursor. Setting null clears it when there is one, else makes the first
    // child current; a current object that has left the list is replaced by the first child when asked for.
    void pSetCurrentObject(OvexObject* object);
    OvexObject* pGetCurrentObject();
    void pSetHitObject(OvexObject* object) { pHitObject = object; }
    OvexObject* pGetHitObject() const { return pHitObject; }
    void pSetFirstObjectSelected(OvexObject* object) { pFirstObjectSelected = object; }
    OvexObject* pGetFirstObjectSelected() const { return pFirstObjectSelected; }
    void pSetLastObjectSelected(OvexObject* object) { pLastObjectSelected = object; }
    OvexObject* pGetLastObjectSelected() const { return pLastObjectSelected; }
    void pSetHighestObjectSelected(OvexObject* object) { pHighestObjectSelected = object; }
    OvexObject* pGetHighestObjectSelected() const { return pHighestObjectSelected; }
    void pSetLowestObjectSelected(OvexObject* object) { pLowestObjectSelected = object; }
    OvexObject* pGetLowestObjectSelected() const { return pLowestObjectSelected; }
    void pSetFirstObjectInViewPort(OvexObject* object) { pFirstObjectInViewPort = object; }
    // The cached first visible child (the row-mode computation comes with the child tree operations).
    OvexObject* pGetFirstObjectInViewPort() const { return pFirstObjectInViewPort; }

    // Deletes every child through its virtual destructor.
    void DeleteChildren();

private:
    int nEditSnap = 0;
    int nSavedColorIndex = 0;
    char cVersion = FOLDER_FILE_VERSION;
    int nTotalObjects = 0;
    int nTotalPersistantObjects = 0;
    int nFilterStrIndex = 0;
    int nXRotation = 0;
    int nYRotation = 0;
    int nZLevel = 0;
    int nContainerClassFlags = 0;
    char cUnused = 0;
    char cWindowType = WINDOW_TYPE_OVERLAPPED;
    char cViewType = 2;
    char cBackgroundType = 0;
    char cShowIcons = 2;
    char cShowText = 1;
    char cSortType = 0;
    char cFont = 1;
    // Also read and written as "show object borders".
    char cBorderStyle = 0;
    char cSortAscending = 0;
    char cFocusable = 1;
    char cKeepOnTop = 0;
    // Defer-paint counter.
    char cDontPaintNow = 0;
    char cReplaceOnOpening = 0;
    char cVirtualContainer = 0;
    char cMappedToDirectory = 0;
    char cNeverWriteToDisk = 0;
    char cBackgroundColorIndex = 15;
    COLORREF crBackgroundColor = 0;
    char cMultipleSelection = 1;
    long lSelectionSize = 0;
    int nTotalSearchSpecs = 0;
    POINT ptDrop{};
    int nSearchSpecStrIndex[CONTAINER_SEARCH_SPECS] = {};
    char cSearchSpecFlags[CONTAINER_SEARCH_SPECS] = {};
    HDC hContainerViewMemoryDC = nullptr;
    int nTopMargin = 0;
    int nLeftMargin = 0;
    int nGridWidth = 0;
    int nCellHeight = 0;
    int nCellWidth = 0;
    int nVscrollPos = 0;
    int nVscrollInc = 0;
    int nVscrollMax = 0;
    int nHscrollPos = 0;
    int nHscrollInc = 0;
    int nHscrollMax = 0;
    int nBottomMostObject = 0;
    int nRightMostObject = 0;
    int nBottomMargin = 0;
    int nRightMargin = 0;
    char cShowPathTree = 0;
    unsigned int uContainerPaintMode = 0;
    int nUnused = 0;
    OvexContainer* pConnectedContainer = nullptr;
    OvexObject* pHighestObjectSelected = nullptr;
    OvexObject* pLowestObjectSelected = nullptr;
    OvexObject* pFirstObjectSelected = nullptr;
    OvexObject* pLastObjectSelected = nullptr;
    OvexObject* pObjectOpenedFrom = nullptr;
    // Owned.
    OvexFind* pFind = nullptr;
    OvexObject* pCurrentObject = nullptr;
    OvexObject* pFirstObjectInViewPort = nullptr;
    OvexObject* pHitObject = nullptr;
    // Owned.
    OvexContainer* pHistoryContainer = nullptr;
    // Owned.
    OvexContainer* pHandlerContainer = nullptr;
};
