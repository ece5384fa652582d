#pragma once
// The kit's container: an object that owns a list of child objects and shows them in one window. The
// fields and the accessor block are complete; the container's larger operations (child tree, windows and
// painting, message procedure, layout, drag and drop, folder files) are appended after the accessors in
// their fixed order as they are built.

#include "kit/containers/folderrecords.h"
#include "kit/core/classids.h"
#include "kit/core/ovexobject.h"
#include "platform/win32/wintypes.h"

#include <cstddef>
#include <cstdio>
#include <string>

class OvexFind;
// Window types: how a container's window is made.
inline constexpr int WINDOW_TYPE_NONE = 0;

// The longest tag name, attribute text or collected text the HTML scanner keeps.
inline constexpr int HTML_SCAN_LIMIT = 65536;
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
// Shown inside a host page (a plug-in's view): a 3D view there takes no navigation bar of its own.
inline constexpr int CONTAINER_CLASS_EMBEDDED = 0x8;

// Background colour indexes: 0-15 are the resource manager's fixed brushes, 16-49 brushes made for one
// container. An index outside the table draws with the default.
inline constexpr int CONTAINER_SHARED_BRUSH_MAX = 16;
inline constexpr int CONTAINER_BRUSH_TABLE_SIZE = 50;
inline constexpr int CONTAINER_DEFAULT_COLOR_INDEX = 15;

// View types: how a container lays out and draws its children. A value no operation tests behaves like
// the icon view.
inline constexpr int VIEW_TYPE_NOT_FOCUSABLE = 0;
inline constexpr int VIEW_TYPE_ICONS = 2;
inline constexpr int VIEW_TYPE_DETAILS = 3;
inline constexpr int VIEW_TYPE_AUTO_ARRANGE = 5;
inline constexpr int VIEW_TYPE_MENU = 9;
// Panels never take the focus. The plain panels (10 and 24) otherwise behave as the icon view; the icon
// panel lays out as the icon view, keeps its children's places and takes drops onto a child only (no
// insertion between); the framed panel draws the special frame; the unarranged panel goes the header bar's
// way when it arranges, but has its children left unaligned.
inline constexpr int VIEW_TYPE_PANEL = 10;
inline constexpr int VIEW_TYPE_TABS = 11;
inline constexpr int VIEW_TYPE_ICON_PANEL = 12;
inline constexpr int VIEW_TYPE_TREE = 14;
inline constexpr int VIEW_TYPE_PALETTE = 16;
inline constexpr int VIEW_TYPE_DOCKING_FRAME = 17;
inline constexpr int VIEW_TYPE_MENU_BAR = 18;
inline constexpr int VIEW_TYPE_HEADER_BAR = 19;
inline constexpr int VIEW_TYPE_FRAMED_PANEL = 20;
inline constexpr int VIEW_TYPE_UNARRANGED_PANEL = 21;
inline constexpr int VIEW_TYPE_LIST = 22;
inline constexpr int VIEW_TYPE_TREE_2 = 23;
inline constexpr int VIEW_TYPE_PANEL_2 = 24;
inline constexpr int VIEW_TYPE_DIVIDER_PANES = 25;
// The two tree views.
constexpr bool IsTreeViewType(int viewType) { return viewType == VIEW_TYPE_TREE || viewType == VIEW_TYPE_TREE_2; }
// The view types that show their children one to a row: details, lists and trees.
constexpr bool IsRowViewType(int viewType)
{
    return viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_LIST || IsTreeViewType(viewType);
}

// Show-text values.
inline constexpr int SHOW_TEXT_DETAILS = 2;

// Mode word of a container: edit mode.
inline constexpr int CONTAINER_MODE_EDIT = 0x2;
// Edit snap of a container in edit mode.
inline constexpr int CONTAINER_EDIT_SNAP = 10;

// Search-spec flag that lists directories only.
inline constexpr int SEARCH_SPEC_DIRECTORIES_ONLY = 13;

// Search criteria of ChildObjectFromSearchCriteria.
enum : int {
    SEARCH_BY_ADDRESS = 1,
    SEARCH_BY_RESPONDER = 2,
    SEARCH_BY_TITLE = 3,
    SEARCH_BY_FILE = 4,
    SEARCH_BY_URL = 5,
    SEARCH_BY_CLASS_ID = 6,
};

// Copy sources of FillIntelligently.
inline constexpr int FILL_BY_TITLE = 22;
inline constexpr int FILL_BY_FILE = 23;
inline constexpr int FILL_ALL = 24;

// Fields compared by FindStringInChild.
inline constexpr unsigned int FIND_FIELD_TITLE = 1;
inline constexpr unsigned int FIND_FIELD_FILE = 2;
inline constexpr unsigned int FIND_FIELD_PARAMS = 4;

// The result of ChildObjectFromPoint: the object found, whether the image or its row was hit (also when
// nothing was), whether its title was hit.
struct OBJECTFROMPOINTSTRUCT {
    OvexObject* pObject = nullptr;
    int bImageHit = 0;
    int bTitleHit = 0;
};

// Told the path of every local file a container was asked to retrieve (an inline or a texture of a world read
// from files) that could not be opened, and why ("no such file", or what in its name is too long): the view
// hears that nothing comes for it. Setting one returns the previous one; null tells nobody.
using OvexMissingFileObserver = void (*)(const char* path, const char* reason);
OvexMissingFileObserver OvexSetMissingFileObserver(OvexMissingFileObserver observer);

class OvexContainer;

// The object as a container, or null. Class-id bit CID_CONTAINER_FLAG only says what an id claims (folder
// files can carry any id): the object's real type decides.
OvexContainer* ContainerFromObject(OvexObject* object);

class OvexContainer : public OvexObject {
public:
    // Linked into `parent` after `after`, with the container defaults; counted by the container manager.
    OvexContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: `source`'s object and container attributes, its own string-cache entries, and none of
    // its selection, history, search, handlers, partner or opener.
    OvexContainer(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Closes, deletes the children, destroys the window and releases what the container owns.
    ~OvexContainer() override;

    // Takes the container attributes of `source` (when it is a container), then with a non-zero flag the
    // object attributes.
    void AbsorbAttributes(OvexObject* source, int flag) override;

    // Replaced operations of the object.
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void rcSetImageArea(const RECT* rect) override;
    char* GetObjectMenuFile(char* out, std::size_t capacity) override;
    int nGetObjectMenuID() override;
    char* GetRecommendedImageFile(char* out, std::size_t capacity) override;
    HCURSOR hGetObjectCursor() override;
    void Close() override;
    int StreamIn(OvexStream* stream) override;
    int StreamInline(OvexStream* stream, const char* url, const char* file) override;
    int StreamOut(OvexStream* stream) override;
    int StreamInFile(unsigned long fileType, OvexStream* stream) override;
    HWND CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam) override;
    void Show(int showCommand, int all) override;
    void Paint(unsigned int mode, HDC hdc, RECT* rect) override;
    void AssignImage() override;
    HBITMAP CreateThumbnail(int width, int height) override;
    void Render(unsigned int mode, HDC hdc, RECT* rect) override;
    void RenderImageBackground(unsigned int mode, HDC hdc, RECT* rect) override;
    void RenderImage(unsigned int mode, HDC hdc, RECT* rect) override;
    int DropThisObject(HWND hwnd, unsigned short keys, POINT* point) override;
    int PrepDrag(HWND hwnd, unsigned short keys, POINT* point) override;
    int WillIAcceptTheDraggedObjects() override;
    int QueryContinueDrag(int escape, unsigned long keys) override;
    int GiveFeedback(unsigned long effect, HDC hdc, int x, int y) override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    int AmIDeleteable() override;
    int AmIOperable(int bits) override;
    // A container offers no properties: the enumerators answer 0 and the name getters leave `name` alone.
    int nEnumerateNextGroupProperty(unsigned int group) override;
    char* szGetGroupPropertyName(unsigned int group, char* name) override;
    int nEnumerateNextItemProperty(unsigned int group, unsigned int& item, char* name) override;
    char* szGetItemPropertyName(unsigned int item, char* name) override;
    int OpenURL(const char* url) override;
    int RetrieveURL(const char* url) override;
    void ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity) override;

    // The container's own operations, in their fixed order.
    virtual void PrepForControlPointDrag(OvexObject* point);
    virtual void ControlPointHasMoved(OvexObject* point, void* data);
    virtual void ControlPointHasDropped(OvexObject* point);
    virtual void nSetVersion(int value) { cVersion = static_cast<char>(value); }
    virtual int nGetVersion() { return static_cast<signed char>(cVersion); }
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
    // Copies the filter text ("" when there is none).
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
    virtual OvexContainer* pGetConnectedContainer() { return pConnectedContainer.Get(); }
    virtual void pSetHistoryContainer(OvexContainer* value) { pHistoryContainer = value; }
    virtual OvexContainer* pGetHistoryContainer() { return pHistoryContainer; }
    virtual void pSetObjectOpenedFrom(OvexObject* value) { pObjectOpenedFrom = value; }
    virtual OvexObject* pGetObjectOpenedFrom() { return pObjectOpenedFrom.Get(); }
    virtual OvexFind* pGetFind() { return pFind; }
    virtual void pSetFind(OvexFind* value) { pFind = value; }


    // Layout recommendations (child layout).
    virtual RECT* rcGetRecommendedImageArea(int positionMethod, RECT* rect, int viewType, int showIcons,
                                            int showText);
    virtual void GetRecommendedCellArea(RECT* cell, int& columns, int& rows, int positionMethod, int viewType,
                                        int showIcons, int showText);
    virtual void GetRecommendedMargins(int& left, int& top, int& right, int& bottom, int viewType);

    // Search specs: five file patterns, each with a flag; a spec with flag 0 has no text and is not counted.
    virtual void SetSearchSpecs(const char* text1, int flag1, const char* text2, int flag2, const char* text3,
                                int flag3, const char* text4, int flag4, const char* text5, int flag5);
    // Copies the text of spec `index` and returns its flag; "" and 0 above the count or outside 0-4. A null
    // buffer is allowed.
    virtual int GetSearchSpec(int index, char* out, std::size_t capacity);
    // Replaces the text of spec `index` (not above the count); its flag and the count stay.
    virtual void SetSearchSpec(int index, const char* text);

    // Windows and painting.
    virtual RECT* rcGetRelativeRect(const RECT* rect);
    virtual POINT* ptGetRelativePoint(const POINT* point);
    virtual int GetRecommendedFontForContainer();
    virtual HBRUSH GetRecommendedBackgroundBrushForContainer();

    // The first child container that replaces on opening or is flagged as view container, searched level
    // by level; the nearest ancestor flagged as frame container.
    virtual OvexContainer* pGetViewContainer();
    virtual OvexContainer* pGetFrameContainer();

    // Folder files.
    virtual int LoadHeader(const char* file);
    virtual int ReLoadHeader(const char* file);
    // The object's own forms (of its smaller record) stay reachable beside the container's.
    using OvexObject::StreamInVariableStrings;
    using OvexObject::StreamOutVariableStrings;
    virtual int StreamInVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings);
    virtual int StreamOutVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings);
    int ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16* compact, VARIABLESTRINGSOBJECTCTR_fstrUCT* strings,
                                    OBJECTCTR_fstrUCT* full) override;
    int ConvertContainerContro_fstruct(VARIABLECONTAINERCTR_fstrUCT16* compact,
                                       VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings,
                                       CONTAINERCTR_fstrUCT* full) override;
    virtual int StreamInContainerCtrlStruct(OvexStream* stream, CONTAINERCTR_fstrUCT* full);
    virtual int ConvertContainerCtrlStruct16To32(CONTAINERCTR_fstrUCT16* old, CONTAINERCTR_fstrUCT* full);
    virtual int StreamInObjectCtrlStruct(OvexStream* stream, OBJECTCTR_fstrUCT* full);
    virtual int ConvertObjectCtrlStruct16To32(OBJECTCTR_fstrUCT16* old, OBJECTCTR_fstrUCT* full);
    virtual int Fill(OvexStream* stream);
    virtual int FillWithPersistantObjects(OvexStream* stream);
    virtual int FillWithSearchSpec(int type, const char* text, int reserved);
    virtual int FillIncrementally(unsigned int mode);

    // Clones into this container the children of `source` whose title (FILL_BY_TITLE) or file
    // (FILL_BY_FILE) contains `text`, or all of them (FILL_ALL); descends into the child containers that
    // answer the responder of this container's opener.
    virtual void FillIntelligently(int type, const char* text, OvexContainer* source);

    // Painting of the children.
    virtual void PaintRequestedChildren(unsigned int mode, HDC hdc, RECT* rect);
    virtual int RenderDefaultChildImageBackground(OvexObject* child, unsigned int mode, HDC hdc, RECT* rect);
    virtual int RenderDefaultChildImage(OvexObject* child, unsigned int mode, HDC hdc, RECT* rect);
    virtual int RenderDefaultChildTitleBackground(OvexObject* child, unsigned int mode, HDC hdc, RECT* rect);
    virtual int RenderDefaultChildTitle(OvexObject* child, unsigned int mode, HDC hdc, RECT* rect);
    virtual void RenderReverse(unsigned int mode, HDC hdc, RECT* rect);
    virtual void RenderChildren(unsigned int mode, HDC hdc, RECT* rect, int reverse);
    virtual void RenderImageBackgroundBitmap(HBITMAP bitmap, HDC hdc, POINT* position);

    // Status line and gauges: nothing in a plain container; the 3D view draws them.
    virtual void RenderStatus(unsigned int flags, HDC hdc, RECT* rect);
    virtual void InitializeStatus();
    virtual void RemoveStatus();
    virtual void RenderStatusGuage(unsigned int flags, HDC hdc, RECT* rect);
    virtual void InitializeStatusGuage();
    virtual void RemoveStatusGuage();

    virtual void DeferPaint();
    virtual int EndDeferPaint(int arrangeFlag);
    virtual int IsInDeferPaint();

    // Selects the first child that is not busy and is neither a container nor a control.
    virtual void FocusFirstChild();

    // Copy, move and erase of the marked children.
    virtual int CopyMoveMarkedChildren(OvexContainer* destination, OvexContainer* source, int operation, int x,
                                       int y, int keepCurrent, OvexObject* after);
    virtual int EraseMarkedChildren(OvexContainer* source, int keepCurrent);
    virtual int RenameSelectedChildren(const char* name);

    // Child layout.
    virtual void PositionMarkedChildren(int x, int y);
    virtual void SortChildren(int unused);
    virtual void ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight);
    virtual void SetObjectWindowScrollBars();
    virtual void AlignChildContainers();
    virtual void AlignChildren();

    // Gives the message to the children: the walk descends into child containers and ends with the result
    // of the first child that is not a container (1 when there is none).
    virtual LRESULT BroadcastToChildren(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Offers the message to the message handlers of the subtree; the first that answers 0 takes it (result
    // 0); 1 when nobody took it.
    virtual LRESULT BroadcastToChildMessageHandlers(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefChildMessageHandlersProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Makes a child of `classId` after `after` (at the end when null) with the given title and file, or a
    // unique title and, for a folder, a new folder file; places, selects and shows it.
    virtual OvexObject* InstantiateObject(int classId, OvexObject* after, const char* title, const char* file);
    // Greys (`gray` non-zero) or enables the object with control id `controlId` in the subtree; 0 when there
    // is none.
    virtual int GrayChildState(unsigned int controlId, int gray);
    // The next child after the current one (wrapping, `direction` 1 forward, else backward) whose title,
    // file or params (`field`) contains `text`; case-blind unless `matchCase`.
    virtual OvexObject* FindStringInChild(const char* text, unsigned int unused, int direction, int matchCase,
                                          unsigned int field);
    // Keeps a row-mode list in step after `child` was inserted at `row` (0: its place); 1 when done.
    virtual int UpdateViewPortList(OvexObject* child, int row);

    // Bookmarks and hot lists. The tag scanner reads one character at a time; the buffers it fills (tag,
    // attributes, text) hold HTML_SCAN_LIMIT characters and a terminator, and what goes beyond is skipped.
    // The text length is where collected text is appended.
    virtual int ImportHTMLFile(const char* file);
    virtual int GetControlText(std::FILE* file, char* tag, int* tagLength, char* attributes, int* attributesLength);
    virtual int GetNextControl(std::FILE* file, char* tag, int* tagLength, char* attributes, int* attributesLength,
                               char* text, int* textLength, int collect);
    virtual int ImportNCSAHOTLIST(const char* profile);
    virtual int ExportFolderToHTML(const char* file);
    virtual int GetHTMLTitle(const char* file, char* out, std::size_t capacity);

    virtual void CreateChildObjectWindows(HWND parentWindow, unsigned long style, void* createParam);

    // Once the window and the children exist: opens the auto-open children, connects responders, sends the
    // children WM_INITDIALOG and drops the focus for the view types that take none.
    virtual void InitializeContainer();
    // Shows the header bar (the connected container of view type 19) with the details view, else hides it.
    virtual void InitHeaderBar();
    virtual void InitToolBar();
    virtual void InitStatusBar();

    virtual void FloatObjectWindow(int positionMethod, RECT* area, HWND parentWindow, unsigned long style);
    virtual void SetObjectWindowText(const char* text);
    virtual void BringWindowToFront();

    virtual OvexObject* ChildObjectFromPoint(POINT* point, OBJECTFROMPOINTSTRUCT* result, unsigned char nested,
                                             unsigned int options);

    // Status accessors: nothing in a plain container (the getters answer 0 or ""); the 3D view keeps them.
    virtual void SetStatusInfo(const char* text);
    virtual char* GetStatusInfo(char* out, std::size_t capacity);
    virtual long lSetStatusMax(long value, int gauge);
    virtual long lGetStatusMax(int gauge);
    virtual long lSetStatusCurrent(long value, int gauge);
    virtual long lGetStatusCurrent(int gauge);
    virtual int bSetDisplayStatusOn(int gauge);
    virtual int bSetDisplayStatusOff(int gauge);
    virtual int bGetDisplayStatus(int gauge);

    // A message handler of `handlerType` in the container's own handler container.
    virtual OvexObject* AddHandler(const char* handlerType);

    // The history of visited objects: a windowless container of entries whose selected one is current.
    // Opening makes it (from the folder file `file` when named) once.
    void OpenHistory(const char* file);
    // Appends an entry for `object` after the current one (dropping the entries after it) and makes it
    // current; nothing when the container manager suppresses this one entry.
    void AddHistoryObject(OvexObject* object);
    void SetCurrentHistoryObject(OvexObject* object);
    // The entry before or after the current one; null without one.
    OvexObject* GetPreviousHistoryObject();
    OvexObject* GetNextHistoryObject();

    // The child with the keyboard cursor. Setting null clears it when there is one, else makes the first
    // child current; a current object that has left the list is replaced by the first child when asked for.
    void pSetCurrentObject(OvexObject* object);
    OvexObject* pGetCurrentObject();
    void pSetHitObject(OvexObject* object) { pHitObject = object; }
    OvexObject* pGetHitObject() const { return pHitObject.Get(); }
    void pSetFirstObjectSelected(OvexObject* object) { pFirstObjectSelected = object; }
    OvexObject* pGetFirstObjectSelected() const { return pFirstObjectSelected; }
    void pSetLastObjectSelected(OvexObject* object) { pLastObjectSelected = object; }
    OvexObject* pGetLastObjectSelected() const { return pLastObjectSelected; }
    void pSetHighestObjectSelected(OvexObject* object) { pHighestObjectSelected = object; }
    OvexObject* pGetHighestObjectSelected() const { return pHighestObjectSelected; }
    void pSetLowestObjectSelected(OvexObject* object) { pLowestObjectSelected = object; }
    OvexObject* pGetLowestObjectSelected() const { return pLowestObjectSelected; }
    void pSetFirstObjectInViewPort(OvexObject* object) { pFirstObjectInViewPort = object; }
    // The first visible child: the first child at position 0 (cached), else the cached one, else the child
    // `position` rows down.
    OvexObject* pGetFirstObjectInViewPort();
    // The cache alone, without computing it.
    OvexObject* pGetCachedFirstObjectInViewPort() const { return pFirstObjectInViewPort; }
    OvexObject* pGetLastObjectInViewPort();
    // 1-based row of `child` in the view port of a row-mode list; 0 when it is not visible.
    int nGetChildViewPortIndex(OvexObject* child);
    OvexContainer* pGetHandlerContainer() const { return pHandlerContainer; }

    // Lookups; each answers null when nothing matches.
    // Depth first: the container itself, then each child, a child container being searched before it is
    // tested as a child.
    OvexObject* ChildObjectFromSearchCriteria(int type, const void* key);
    OvexObject* ChildObjectFromControlID(unsigned int id);
    HWND hwndFromControlID(unsigned int id);
    OvexObject* ChildObjectFromHwnd(HWND hwnd);
    OvexObject* ChildObjectFromTitle(const char* title);
    OvexObject* ChildObjectFromMRIIndex(int index);
    // 1-based place of `child` in the list; 0 when it is not a child.
    int nGetChildIndex(OvexObject* child);
    OvexContainer* ContainerFromOpenedObject(OvexObject* object);
    OvexContainer* ContainerFromOpenedFile(const char* file);
    OvexContainer* VisibleContainerFromOpenedFile(const char* file);
    // 1 when a container of the subtree shows the object's file on the screen (brought to the front when
    // `bringToFront` is 1). An object without a file is never open.
    int IsObjectAlreadyOpenOnTheScreen(OvexObject* object, int unused, int bringToFront);
    // The directory entry of the subtree that stands for the open container `target`.
    OvexObject* ObjectFromContainer(OvexContainer* target);

    // Child states and selection.
    void SetStateForAllChildren(int on, int bits);
    int GetTotalChildrenInState(int bits);
    void SelectSingleObject(OvexObject* child, int open, int scroll);
    void SelectAnObject(OvexObject* child);
    void ExtendSelection(OvexObject* from, OvexObject* to, int deselect);
    OvexObject* GetSelection();

    // Responders and mnemonics.
    void ConnectResponderObjects();
    int CheckForAccelerators(char key, POINT* out);
    OvexObject* AnnotateContainer(POINT* point, const char* text);

    // Turns the current match of the directory search into a child; null for "." and "..", a filtered or
    // (with `checkDuplicates`) an existing entry.
    OvexObject* AddSearchSpecObject(const char* directory, int checkDuplicates);

    void OpenAutoOpenChildren();
    void CloseAutoOpenChildren();

    // Deletes every child through its virtual destructor.
    void DeleteChildren();
    // Sets (on 1) or clears state bit 0x2000 on each selected child of the drag's source container.
    void MarkDraggedObjects(int on);

    // Background brushes made for this container. The container deletes a brush only when it made it
    // itself; an index read from a folder file or set through nSetBackgroundColor is never deleted here.
    // Makes a brush of `color` in the resource manager, makes it the background and returns its index (0
    // when the table is full; the background then stays as it was).
    int nCreateBackgroundBrush(COLORREF color);
    // Gives back the brush this container made, if any.
    void ReleaseOwnedBrush();
    int nGetOwnedBrushIndex() const { return nOwnedBrushIndex; }
    // The colour index that drawing uses: the background colour index when it lies within the brush table,
    // else the default.
    int nGetEffectiveColorIndex();

    // Edit mode's saved state (the message procedure switches edit mode).
    int nGetEditSnap() const { return nEditSnap; }
    // The background picture AssignImage took from the image cache (null without one).
    HBITMAP hGetBackgroundPicture() const { return hBackgroundPicture; }
    void nSetEditSnap(int snap) { nEditSnap = snap; }
    int nGetSavedColorIndex() const { return nSavedColorIndex; }
    void nSetSavedColorIndex(int index) { nSavedColorIndex = index; }

protected:
    // The default procedure of the window type: MDI child, frame (0 without an MDI client) or plain.
    LRESULT DefaultProcessing(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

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
    // Peers, not owned: each answers null once its object has died, whoever else it was linked from.
    OvexWeak<OvexContainer> pConnectedContainer;
    OvexObject* pHighestObjectSelected = nullptr;
    OvexObject* pLowestObjectSelected = nullptr;
    OvexObject* pFirstObjectSelected = nullptr;
    OvexObject* pLastObjectSelected = nullptr;
    OvexWeak<OvexObject> pObjectOpenedFrom;
    // Owned.
    OvexFind* pFind = nullptr;
    OvexWeak<OvexObject> pCurrentObject;
    OvexObject* pFirstObjectInViewPort = nullptr;
    // May be a descendant further down (a 3D view's pick): answers null once it has died.
    OvexWeak<OvexObject> pHitObject;
    // Owned.
    OvexContainer* pHistoryContainer = nullptr;
    // Owned.
    OvexContainer* pHandlerContainer = nullptr;
    // The brush index this container made (0: none); only that brush is deleted with it.
    int nOwnedBrushIndex = 0;
    HBITMAP hBackgroundPicture = nullptr;

    static bool MatchesCriteria(OvexObject* object, int type, const void* key);
    // Selection helpers.
    bool IsRowMode();
    int RowsThatFit(int height);
    int nGetRowNumber(OvexObject* child);
    bool IsOwnChild(OvexObject* object);
    void NotifySelection(OvexObject* child, int selected);
    void MarkSelected(OvexObject* child);
    void MarkDeselected(OvexObject* child, int bits);
    void TakeIntoRange(OvexObject* child, int row);
    void ScrollIntoView(OvexObject* child);
    void OpenSelected(OvexObject* child);
    // Message procedure helpers.
    void TakeImageAreaFromWindow();
    void RepaintSelectedInViewPort(int request);
    void OnPaint(HWND hwnd);
    void CheckViewMenuItems(HMENU menu);
    LRESULT OnVScroll(HWND hwnd, int code, int thumb);
    LRESULT OnHScroll(HWND hwnd, int code, int thumb);
    void OnTimer(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnArrowKey(HWND hwnd, WPARAM key);
    LRESULT OnKeyUp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(HWND hwnd, WPARAM wParam, LPARAM lParam);
    std::string TypeAheadText(OvexObject* child);
    OvexObject* pGetFirst3DChild();
    OvexObject* pGetKeyTarget();
    void MakeCurrentAndFocused(OvexObject* object);
    void SelectionFollows(OvexObject* target);
    void DeleteSelectedChildren();
    int bGetDragWithTitle();
    LRESULT OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
    void Refresh();
    void Reload();
    void SwitchView(bool initHeaderBar);
    void PostToApplication(int command, LPARAM lParam);
    void CopySelectionToClipboard(bool mark);
    LRESULT OnCommand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PassCommandOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnTitleEdit(HWND hwnd, int notification);
    // Painting helpers.
    void ReleaseBackgroundPicture();
    RECT rcGetPaintClient();
    void RenderToolbarCaption(HDC hdc, int width);
    void RenderBorderStyle(HDC hdc, const RECT& client, bool toolbar);
    void RenderViewDecoration(HDC hdc, const RECT& client);
    int nGetDefaultTitleFont(OvexObject* child);
    // Layout helpers.
    void PlaceChildrenInGrid(int rearrange, int columns, int cellWidth, int cellHeight);
    void ExtendContent(OvexObject* child);
    static bool ExtendsContent(OvexObject* child);
    void DeleteDividerChildren();
};
