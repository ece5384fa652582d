// Construction, copying and destruction of a container, its filter and search specs, its background
// brush and its small replaced operations.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containermanagers.h"
#include "kit/core/kittext.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "platform/win32/windows.h"

#include <new>

namespace {

// The menu file name that GetObjectMenuFile copies out; kContainerMenuId is what nGetObjectMenuID
// returns.
constexpr const char* kObjectMenuFile = "MNFLR.FLR";
constexpr int kContainerMenuId = 108;

// Index 0 stands for no entry, so only a non-zero index is freed before the new copy's index is
// stored.
void ReplaceString(int& index, const char* text)
{
    if (index != 0)
        FreeStringHandle(index);
    index = AddStringCopy(text);
}

void ReleaseString(int& index)
{
    if (index != 0)
        FreeStringHandle(index);
    index = 0;
}

// Valid search-spec slots run from 0 to CONTAINER_SEARCH_SPECS - 1; callers also check the slot
// against nTotalSearchSpecs.
bool IsSpecIndex(int index) { return index >= 0 && index < CONTAINER_SEARCH_SPECS; }

} // namespace

OvexContainer* ContainerFromObject(OvexObject* object)
{
    // The class id is checked first and the real type second, so an object that carries a
    // container class id without being an OvexContainer gives null.
    if (object == nullptr || !IsContainerClassID(object->nGetClassID()))
        return nullptr;
    return dynamic_cast<OvexContainer*>(object);
}

OvexContainer::OvexContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(classId, parent, after, mgr)
{
    // Each constructed container adds one to the manager's count; the destructor's RemoveContainer
    // takes it off again.
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->AddContainer();
}

OvexContainer::OvexContainer(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(source, parent, after, mgr)
{
    // Inside a constructor this call runs OvexContainer's own AbsorbAttributes, and flag 0 means
    // only the container fields are taken, not the object ones.
    AbsorbAttributes(source, 0);
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->AddContainer();
}

OvexContainer::~OvexContainer()
{
    // Closing and deleting the children come first, while the window still exists.
    Close();
    DeleteChildren();

    HWND hwnd = hwndGetObject();
    if (hwnd != nullptr && GetCapture() == hwnd)
        ReleaseCapture();
    // Window long 0 is cleared first so that the messages of the destruction do not reach this
    // half-destroyed container.
    hwndSetObject(nullptr);
    if (hwnd != nullptr && IsWindow(hwnd)) {
        // Window long 0 is cleared only while it still points at this object, so another object's
        // link to the window is not erased.
        if (GetWindowLongPtr(hwnd, 0) == reinterpret_cast<LONG_PTR>(static_cast<OvexObject*>(this)))
            SetWindowLongPtr(hwnd, 0, 0);
        HWND mdiClient = container_managers::MDIClientWindow(this);
        // An MDI child is destroyed through WM_MDIDESTROY to its MDI client as Win32 requires;
        // every other window is destroyed directly.
        if (nGetWindowType() == WINDOW_TYPE_MDI_CHILD && mdiClient != nullptr && IsWindow(mdiClient))
            SendMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        else
            DestroyWindow(hwnd);
    }
    // The host window is forgotten by its old handle even when the window was already gone.
    if (hwnd != nullptr)
        container_managers::ForgetHostWindow(this, hwnd);

    ReleaseBackgroundPicture();
    ReleaseString(nFilterStrIndex);
    for (int& index : nSearchSpecStrIndex)
        ReleaseString(index);

    // A pane linked one way (by its responder id, or by a take-over) reads this link as null from now on:
    // the link is a weak reference. A two-way link is cleared at once.
    if (OvexContainer* connected = pConnectedContainer.Get(); connected != nullptr && connected->pGetConnectedContainer() == this)
        connected->pSetConnectedContainer(nullptr);
    pConnectedContainer = nullptr;

    // A closed application container leaves no reference behind in the session.
    if (pGetAppContainer() == this)
        pSetAppContainer(nullptr);
    // The session container only clears its session link; any other container is taken off the
    // manager's list.
    if (pGetSessionContainer() == this) {
        pSetSessionContainer(nullptr);
    } else if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr()) {
        containerMgr->ForgetContainer(this);
    }
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->RemoveContainer();
    container_managers::ForgetMenuRoot(this);

    ReleaseOwnedBrush();

    // The history and handler containers are deleted here, while the find object goes through
    // DeleteFind.
    delete pHistoryContainer;
    pHistoryContainer = nullptr;
    container_managers::DeleteFind(pFind);
    pFind = nullptr;
    delete pHandlerContainer;
    pHandlerContainer = nullptr;
}

void OvexContainer::AbsorbAttributes(OvexObject* source, int flag)
{
    OvexContainer* from = ContainerFromObject(source);
    // When the source is not a container, or is this container itself, only the object attributes
    // are taken, and only for a non-zero flag and a different source.
    if (from == nullptr || from == this) {
        if (flag != 0 && source != this)
            OvexObject::AbsorbAttributes(source, flag);
        return;
    }
    nEditSnap = from->nEditSnap;
    nSavedColorIndex = from->nSavedColorIndex;

    nSetVersion(from->nGetVersion());
    nSetXRotation(from->nGetXRotation());
    nSetYRotation(from->nGetYRotation());
    nSetZLevel(from->nGetZLevel());
    nSetContainerClassFlags(from->nGetContainerClassFlags());
    bSetMappedToDirectory(from->bGetMappedToDirectory());
    // The child count is not taken: it follows this container's own list, which starts empty.
    nSetWindowType(from->nGetWindowType());
    nSetViewType(from->nGetViewType());
    nSetBackgroundType(from->nGetBackgroundType());
    nSetShowIcons(from->nGetShowIcons());
    nSetShowText(from->nGetShowText());
    nSetSortType(from->nGetSortType());
    bSetSortAscending(from->bGetSortAscending());
    bSetFocusable(from->bGetFocusable());
    bSetShowObjectBorders(from->bGetShowObjectBorders());
    bSetKeepOnTop(from->bGetKeepOnTop());
    bSetReplaceOnOpening(from->bGetReplaceOnOpening());
    bSetVirtualContainer(from->bGetVirtualContainer());
    bSetNeverWriteToDisk(from->bGetNeverWriteToDisk());
    crSetBackgroundColor(from->crGetBackgroundColor());
    lSetSelectionSize(from->lGetSelectionSize());
    nSetTotalPersistantObjects(from->nGetTotalPersistantObjects());
    nSetTotalSearchSpecs(from->nGetTotalSearchSpecs());
    ptSetDrop(from->ptGetDrop());

    // Texts are entered again so that each container holds its own string-cache entries.
    char text[OBJECT_TITLE_SIZE];
    ReleaseString(nFilterStrIndex);
    SetFilter(from->GetFilter(text, sizeof text));
    // SetSearchSpec refuses slots above nTotalSearchSpecs, which was copied earlier. Example: a
    // source total of 2 re-enters slots 0 to 2, and slots 3 and 4 stay released at 0.
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i) {
        cSearchSpecFlags[i] = from->cSearchSpecFlags[i];
        ReleaseString(nSearchSpecStrIndex[i]);
        from->GetSearchSpec(i, text, sizeof text);
        SetSearchSpec(i, text);
    }

    // The handle itself is copied, so both containers name the same memory DC.
    hSetContainerViewMemoryDC(from->hGetContainerViewMemoryDC());
    nSetTopMargin(from->nGetTopMargin());
    nSetLeftMargin(from->nGetLeftMargin());
    nSetGridWidth(from->nGetGridWidth());
    nSetCellHeight(from->nGetCellHeight());
    nSetCellWidth(from->nGetCellWidth());
    // The field itself: the setter refuses in row mode.
    nVscrollPos = from->nGetVscrollPos();
    nSetVscrollInc(from->nGetVscrollInc());
    nSetVscrollMax(from->nGetVscrollMax());
    nSetHscrollPos(from->nGetHscrollPos());
    nSetHscrollInc(from->nGetHscrollInc());
    nSetHscrollMax(from->nGetHscrollMax());
    ySetBottomMostObject(from->yGetBottomMostObject());
    xSetRightMostObject(from->xGetRightMostObject());
    nSetBottomMargin(from->nGetBottomMargin());
    nSetRightMargin(from->nGetRightMargin());
    bSetDontPaintNow(from->bGetDontPaintNow());
    bSetMultipleSelection(from->bGetMultipleSelection());
    bSetShowPathTree(from->bGetShowPathTree());
    // The index only: a brush the source made stays the source's.
    nSetBackgroundColor(from->nGetBackgroundColor());
    nSetFont(from->nGetFont());

    // A copy starts in paint mode 0.
    uSetContainerPaintMode(0);
    // A copy starts without a partner and without an opener: both name this container's counterpart
    // back, and closing the copy must not close what the source was opened from.
    pConnectedContainer = nullptr;
    pObjectOpenedFrom = nullptr;

    // Selection, history, find and handler pointers are cleared so the copy does not point at the
    // source's children or helpers.
    pHistoryContainer = nullptr;
    pHighestObjectSelected = nullptr;
    pLowestObjectSelected = nullptr;
    pFirstObjectSelected = nullptr;
    pLastObjectSelected = nullptr;
    pCurrentObject = nullptr;
    pHitObject = nullptr;
    pFirstObjectInViewPort = nullptr;
    pHandlerContainer = nullptr;
    pFind = nullptr;

    SetStyleFlagOff(OBJECT_STYLE_INCREMENTAL_FILL);
    if (flag != 0)
        OvexObject::AbsorbAttributes(source, flag);
}

OvexObject* OvexContainer::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexContainer(this, parent, after, pGetSessionMgr());
}

void OvexContainer::rcSetImageArea(const RECT* rect)
{
    HWND hwnd = hwndGetObject();
    // While the window is maximised or minimised, the current area is saved once, and later calls
    // leave it while the saved area is not empty.
    if (hwnd != nullptr && IsWindow(hwnd) && (IsZoomed(hwnd) || IsIconic(hwnd)) && IsRectEmpty(&rcSavedImageArea))
        rcSavedImageArea = *rcGetImageArea();
    OvexObject::rcSetImageArea(rect);
}

char* OvexContainer::GetObjectMenuFile(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        kittext::CopyBounded(out, capacity, kObjectMenuFile);
    return out;
}

int OvexContainer::nGetObjectMenuID() { return kContainerMenuId; }

// The system arrow, once the Win32 stand-in loads cursors; until then the object's answer.
HCURSOR OvexContainer::hGetObjectCursor() { return LoadCursor(nullptr, IDC_ARROW); }

int OvexContainer::nEnumerateNextGroupProperty(unsigned int) { return 0; }

char* OvexContainer::szGetGroupPropertyName(unsigned int, char* name) { return name; }

int OvexContainer::nEnumerateNextItemProperty(unsigned int, unsigned int&, char*) { return 0; }

char* OvexContainer::szGetItemPropertyName(unsigned int, char* name) { return name; }

void OvexContainer::PrepForControlPointDrag(OvexObject*) {}

void OvexContainer::ControlPointHasMoved(OvexObject*, void*) {}

void OvexContainer::ControlPointHasDropped(OvexObject*) {}

void OvexContainer::nSetVscrollPos(int value)
{
    // In row mode the vertical scroll position is never changed through this setter.
    if ((nGetStyle() & OBJECT_STYLE_ROW_MODE) == 0)
        nVscrollPos = value;
}

void OvexContainer::SetFilter(const char* filter) { ReplaceString(nFilterStrIndex, filter); }

char* OvexContainer::GetFilter(char* out, std::size_t capacity)
{
    CopyStringHandle(nFilterStrIndex, out, capacity);
    return out;
}

void OvexContainer::SetSearchSpecs(const char* text1, int flag1, const char* text2, int flag2, const char* text3,
                                   int flag3, const char* text4, int flag4, const char* text5, int flag5)
{
    const char* texts[CONTAINER_SEARCH_SPECS] = {text1, text2, text3, text4, text5};
    const int flags[CONTAINER_SEARCH_SPECS] = {flag1, flag2, flag3, flag4, flag5};
    // The count is the number of non-zero flags, wherever they sit. Example: flags 1, 0, 1, 0, 0
    // give a total of 2, with text in slots 0 and 2 and none in slot 1.
    nTotalSearchSpecs = 0;
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i) {
        ReleaseString(nSearchSpecStrIndex[i]);
        cSearchSpecFlags[i] = static_cast<char>(flags[i]);
        if (cSearchSpecFlags[i] != 0) {
            nSearchSpecStrIndex[i] = AddStringCopy(texts[i]);
            ++nTotalSearchSpecs;
        }
    }
}

int OvexContainer::GetSearchSpec(int index, char* out, std::size_t capacity)
{
    // A slot equal to the total is still accepted; a refused slot gives an empty text and flag 0.
    if (!IsSpecIndex(index) || index > nTotalSearchSpecs) {
        if (out != nullptr && capacity > 0)
            out[0] = '\0';
        return 0;
    }
    if (out != nullptr)
        CopyStringHandle(nSearchSpecStrIndex[index], out, capacity);
    return cSearchSpecFlags[index];
}

void OvexContainer::SetSearchSpec(int index, const char* text)
{
    if (!IsSpecIndex(index) || index > nTotalSearchSpecs)
        return;
    ReplaceString(nSearchSpecStrIndex[index], text);
}

int OvexContainer::nCreateBackgroundBrush(COLORREF color)
{
    const int index = container_managers::CreateBrush(this, color);
    // CreateBrush returning 0 means failure, and the brush owned before is kept.
    if (index == 0)
        return 0;
    // The previously owned brush is deleted only once the new one exists; the background colour
    // index then names the new brush.
    ReleaseOwnedBrush();
    nOwnedBrushIndex = index;
    nSetBackgroundColor(index);
    return index;
}

void OvexContainer::ReleaseOwnedBrush()
{
    if (nOwnedBrushIndex == 0)
        return;
    container_managers::DeleteBrush(this, nOwnedBrushIndex);
    nOwnedBrushIndex = 0;
}

int OvexContainer::nGetEffectiveColorIndex()
{
    const int index = nGetBackgroundColor();
    // Any index outside the brush table falls back to the default colour index.
    if (index < 0 || index >= CONTAINER_BRUSH_TABLE_SIZE)
        return CONTAINER_DEFAULT_COLOR_INDEX;
    return index;
}

HBRUSH OvexContainer::GetRecommendedBackgroundBrushForContainer()
{
    return container_managers::Brush(this, nGetEffectiveColorIndex());
}

void OvexContainer::DeleteChildren()
{
    // The loop ends only once pGetFirstChild returns null, so each deletion must take the child
    // out of the list.
    while (OvexObject* child = pGetFirstChild())
        delete child;
    nSetTotalObjects(0);
    pCurrentObject = nullptr;
}
