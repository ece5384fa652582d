// A container's window: made by window type, its child windows, floating into another parent, showing,
// its title and bringing it to the front.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "platform/win32/stopsignals.h"

namespace {

// Window class and caption of the MDI frame window. A frame created with them is recorded as the
// application window, which the MDI client is later created under.
constexpr const char* kFrameClass = "YurComposerOvexContainer";
constexpr const char* kFrameText = "Exploring - Tazel";
// The MDI client of a type-8 container: control id 1, its children numbered from 100.
constexpr int kMdiClientId = 1;
// CLIENTCREATESTRUCT's second member is the id Windows gives the first MDI child; later children
// are numbered upward from it (100, 101, ...).
constexpr UINT kMdiFirstChildId = 100;

} // namespace

// Returns null without creating anything when the windowed style flag is set, when the window type
// has no case below, or when creation fails; on success the handle is recorded with hwndSetObject.
HWND OvexContainer::CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam)
{
    if ((nGetStyle() & OBJECT_STYLE_WINDOWED) != 0)
        return nullptr;
    // A missing parent falls back to the parent container's window, and a handle that is no longer
    // a window becomes null, so a stale handle never reaches CreateWindowEx; createParam defaults
    // to this object.
    if (parentWindow == nullptr && pGetParentContainer() != nullptr)
        parentWindow = pGetParentContainer()->hwndGetObject();
    if (!IsWindow(parentWindow))
        parentWindow = nullptr;
    if (createParam == nullptr)
        createParam = this;

    HINSTANCE module = hGetOvexkitModule();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    const int windowType = nGetWindowType();
    HMENU menu = nullptr;
    // Only overlapped, topmost and MDI-frame windows get a menu, loaded from the low word of the
    // resource id; the other types pass no menu handle.
    if ((windowType == WINDOW_TYPE_OVERLAPPED || windowType == WINDOW_TYPE_TOPMOST
         || windowType == WINDOW_TYPE_MDI_FRAME)
        && nGetResourceID() != 0)
        menu = LoadMenu(module, MAKEINTRESOURCE(LOWORD(nGetResourceID())));

    const bool is3D = nGetClassID() == CID_3DCONTAINER;
    const char* containerClass = is3D ? "3DOvexContainer" : "OvexContainer";
    const char* mdiClass = is3D ? "3DMDIOvexContainer" : "MDIOvexContainer";
    char title[OBJECT_TITLE_SIZE];
    GetTitle(title, sizeof title);
    // One rectangle places every window made through `create`; e.g. {10,20,310,220} gives a
    // 300×200 window at (10,20). MDI children use CW_USEDEFAULT instead.
    const RECT area = *rcGetImageArea();
    auto create = [&](DWORD exStyle, const char* className, const char* text, DWORD windowStyle, HWND parent,
                      HMENU windowMenu, void* param) {
        return CreateWindowEx(exStyle, className, text, windowStyle, area.left, area.top, area.right - area.left,
                              area.bottom - area.top, parent, windowMenu, module, param);
    };

    HWND hwnd = nullptr;
    switch (windowType) {
    case WINDOW_TYPE_TRANSPARENT:
        hwnd = create(WS_EX_TRANSPARENT, containerClass, "", WS_CHILD, GetDesktopWindow(), nullptr, createParam);
        break;
    case WINDOW_TYPE_CHILD: {
        // The caller's style, or WS_CHILD when none is given. A border is added unless this is a
        // tabs view, and WS_CHILD | WS_CLIPCHILDREN are forced on whatever style came in.
        DWORD windowStyle = style != 0 ? static_cast<DWORD>(style) : WS_CHILD;
        if (nGetBorderStyle() != 0 && nGetViewType() != VIEW_TYPE_TABS)
            windowStyle |= WS_BORDER;
        windowStyle |= WS_CHILD | WS_CLIPCHILDREN;
        hwnd = create(0, containerClass, "", windowStyle, parentWindow, nullptr, createParam);
        break;
    }
    case WINDOW_TYPE_MDI_CHILD: {
        // An MDI child needs the client recorded when a WINDOW_TYPE_MDI_CLIENT container was
        // created; without it hwnd stays null and the failure path below runs.
        HWND client = resources != nullptr ? resources->hwndGetMDIClient() : nullptr;
        if (!IsWindow(client))
            break;
        BOOL maximized = FALSE;
        // WM_MDIGETACTIVE also writes whether the active child is maximized. The new child starts
        // maximized when no child is active or the active one is maximized, so a maximized set
        // stays maximized.
        HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0,
                                                         reinterpret_cast<LPARAM>(&maximized)));
        MDICREATESTRUCT mdi{};
        mdi.szClass = mdiClass;
        mdi.szTitle = title;
        mdi.hOwner = module;
        mdi.x = mdi.y = mdi.cx = mdi.cy = CW_USEDEFAULT;
        mdi.style = WS_CLIPCHILDREN | (active == nullptr || maximized ? WS_MAXIMIZE : 0);
        mdi.lParam = reinterpret_cast<LPARAM>(createParam);
        hwnd = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
        break;
    }
    case WINDOW_TYPE_OVERLAPPED: {
        DWORD windowStyle = style != 0 ? static_cast<DWORD>(style) : WS_OVERLAPPEDWINDOW;
        OvexSessionMgr* session = pGetSessionMgr();
        OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
        // The application container with the no-title-bar preference replaces both the caller's
        // style and WS_OVERLAPPEDWINDOW with 0, leaving only WS_CLIPCHILDREN.
        if (session != nullptr && session->pGetAppContainer() == this && preferences != nullptr
            && preferences->cNoTitlebar == 1)
            windowStyle = 0;
        hwnd = create(0, containerClass, "", windowStyle | WS_CLIPCHILDREN, nullptr, menu, createParam);
        break;
    }
    case WINDOW_TYPE_TOPMOST:
        // Details and list views get a captioned window with a system menu and the title; every
        // other view gets an untitled bordered popup.
        if (nGetViewType() == VIEW_TYPE_DETAILS || nGetViewType() == VIEW_TYPE_LIST)
            hwnd = create(WS_EX_TOPMOST, containerClass, title, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, nullptr,
                          menu, createParam);
        else
            hwnd = create(WS_EX_TOPMOST, containerClass, "", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, nullptr, menu,
                          createParam);
        break;
    case WINDOW_TYPE_DIALOG: {
        char dialog[OBJECT_PATH_SIZE];
        // The dialog template name comes from the params; an empty name creates nothing. A created
        // dialog is restyled as WS_CHILD, then moved to the image area and shown.
        GetParams(dialog, sizeof dialog);
        if (dialog[0] == '\0')
            break;
        hwnd = CreateDialogParam(module, dialog, hwndGetParent(), nullptr, reinterpret_cast<LPARAM>(createParam));
        if (IsWindow(hwnd)) {
            SetWindowLongPtr(hwnd, GWL_STYLE, WS_CHILD);
            SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_SHOWWINDOW);
        }
        break;
    }
    case WINDOW_TYPE_MDI_CLIENT: {
        // The MDI client goes under the recorded application window, so the frame must be created
        // first. Its handle is then recorded for later MDI children.
        CLIENTCREATESTRUCT client{nullptr, kMdiFirstChildId};
        HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
        hwnd = create(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, application,
                      HandleFromId<HMENU>(kMdiClientId), &client);
        if (IsWindow(hwnd) && resources != nullptr)
            resources->hwndSetMDIClient(hwnd);
        break;
    }
    case WINDOW_TYPE_MDI_FRAME:
        hwnd = create(0, kFrameClass, kFrameText, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, nullptr, menu, createParam);
        if (IsWindow(hwnd) && resources != nullptr)
            resources->hwndSetApplication(hwnd);
        break;
    default:
        break;
    }
    // The menu is destroyed here because no window took it; the object's handle is cleared so it
    // never keeps a failed one.
    if (!IsWindow(hwnd)) {
        if (menu != nullptr)
            DestroyMenu(menu);
        hwndSetObject(nullptr);
        return nullptr;
    }
    hwndSetObject(hwnd);
    // Only transparent and overlapped windows get the title here; the other types were created
    // with their caption already set or with none.
    if (windowType == WINDOW_TYPE_TRANSPARENT || windowType == WINDOW_TYPE_OVERLAPPED)
        SetObjectWindowText(title);
    // Dialogs and the MDI client are not attached to the object. Every type except dialogs is
    // registered for drag and drop.
    if (windowType != WINDOW_TYPE_DIALOG && windowType != WINDOW_TYPE_MDI_CLIENT)
        AttachObjectToWindow(0);
    if (windowType != WINDOW_TYPE_DIALOG) {
        if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr())
            dragDrop->RegisterDragDrop(hwnd);
    }
    return hwnd;
}

// Each child container creates its own window and then recurses with the same arguments. A null
// parentWindow lets each container fall back to its parent container's window. Non-container
// children get a window only when they carry the windowed style.
void OvexContainer::CreateChildObjectWindows(HWND parentWindow, unsigned long style, void* createParam)
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (OvexContainer* container = ContainerFromObject(child)) {
            container->CreateObjectWindow(parentWindow, style, createParam);
            container->CreateChildObjectWindows(parentWindow, style, createParam);
        } else if ((child->nGetStyle() & OBJECT_STYLE_WINDOWED) != 0) {
            child->CreateObjectWindow(parentWindow, style, createParam);
        }
    }
}

void OvexContainer::FloatObjectWindow(int positionMethod, RECT* area, HWND parentWindow, unsigned long style)
{
    // The handle is cleared and the window's slot 0 is zeroed when it still holds this object,
    // before DestroyWindow. The old window then no longer refers to this object while it is
    // destroyed.
    if (HWND old = hwndGetObject()) {
        hwndSetObject(nullptr);
        if (IsWindow(old)) {
            if (GetWindowLongPtr(old, 0) == reinterpret_cast<LONG_PTR>(this))
                SetWindowLongPtr(old, 0, 0);
            DestroyWindow(old);
        }
    }
    RemoveFromLinkedList();

    // The default method on the desktop becomes 1, which makes an overlapped window.
    if (positionMethod == POSITION_METHOD_DEFAULT && parentWindow == GetDesktopWindow())
        positionMethod = 1;
    nSetPositionMethod(positionMethod);
    switch (positionMethod) {
    case 1: nSetWindowType(WINDOW_TYPE_OVERLAPPED); break;
    case 2: nSetWindowType(WINDOW_TYPE_CHILD); break;
    case 3: nSetWindowType(WINDOW_TYPE_MDI_CHILD); break;
    case POSITION_METHOD_LEFT:
    case POSITION_METHOD_RIGHT:
    case POSITION_METHOD_TOP:
    case POSITION_METHOD_BOTTOM:
        // Docked to an edge, the container is a child when a parent window is given and a topmost
        // window otherwise.
        nSetWindowType(parentWindow != nullptr ? WINDOW_TYPE_CHILD : WINDOW_TYPE_TOPMOST);
        break;
    default: break;
    }
    if (area != nullptr)
        rcSetImageArea(area);
    nSetFont(GetRecommendedFontForContainer());
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexContainer* newParent = parentWindow != nullptr && containers != nullptr
                                   ? containers->ContainerFromWindow(parentWindow)
                                   : nullptr;
    // A parent that is this container or one of its descendants is refused, since that would make
    // a loop in the container tree. A refused or unknown parent falls back to the session
    // container, and only a found parent marks the container as placed.
    if (newParent == this || (newParent != nullptr && IsSelfOrDescendant(newParent)))
        newParent = nullptr;
    if (newParent != nullptr)
        SetStyleFlagOn(OBJECT_STYLE_PLACED);
    else
        newParent = pGetSessionContainer();
    if (newParent != nullptr) {
        pSetParentContainer(newParent);
        pSetPreviousSibling(nullptr);
        AddToLinkedList(0);
    }
    if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr()) {
        dragDrop->pSetCurrentTarget(nullptr);
        dragDrop->pSetPreviousTarget(nullptr);
    }
    if (parentWindow == nullptr)
        parentWindow = hwndGetParent();

    CreateObjectWindow(parentWindow, style, nullptr);
    // Children get a null parent window, so each one takes its parent container's window.
    CreateChildObjectWindows(nullptr, 0, nullptr);
    char title[OBJECT_TITLE_SIZE];
    SetObjectWindowText(GetTitle(title, sizeof title));

    // Under a docking-frame parent with sort type 8, any method from left to bottom-float except
    // the right ones relinks the container with AddToLinkedList(1) instead of 0.
    if (newParent != nullptr && newParent->nGetViewType() == VIEW_TYPE_DOCKING_FRAME && newParent->nGetSortType() == 8
        && positionMethod >= POSITION_METHOD_LEFT && positionMethod <= POSITION_METHOD_BOTTOM_FLOAT
        && positionMethod != POSITION_METHOD_RIGHT && positionMethod != POSITION_METHOD_RIGHT_FLOAT) {
        RemoveFromLinkedList();
        pSetParentContainer(newParent);
        AddToLinkedList(1);
    }
    const int viewType = nGetViewType();
    const bool grid = viewType == VIEW_TYPE_ICONS || IsRowViewType(viewType);
    ArrangeChildren(grid ? 1 : 0, 0, 0, 0);
    InitializeContainer();
    Show(SW_SHOW, 1);
}

// Sets or clears the hidden flag, then recurses. Child containers without a window are skipped. A
// plain show with `all` 0 leaves children flagged hidden as they are.
void OvexContainer::Show(int showCommand, int all)
{
    if (showCommand == SW_HIDE)
        SetStateFlagOn(OBJECT_STATE_HIDDEN);
    else
        SetStateFlagOff(OBJECT_STATE_HIDDEN);
    std::size_t step = 0;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // When a stop or deadline arrives, the remaining children are not updated, but this
        // container's own window still gets the command below.
        if (win32::StopOrDeadlineCameAtStep(step++))
            break;
        OvexContainer* container = ContainerFromObject(child);
        if (container != nullptr && !IsWindow(container->hwndGetObject()))
            continue;
        if ((showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL) && all == 0
            && (child->nGetState() & OBJECT_STATE_HIDDEN) != 0)
            continue;
        child->Show(showCommand, all);
    }
    if (HWND hwnd = hwndGetObject(); IsWindow(hwnd))
        ShowWindow(hwnd, showCommand);
}

// A null text sets an empty caption; nothing happens when there is no window.
void OvexContainer::SetObjectWindowText(const char* text)
{
    HWND hwnd = hwndGetObject();
    if (IsWindow(hwnd))
        SetWindowText(hwnd, text != nullptr ? text : "");
}

void OvexContainer::BringWindowToFront()
{
    HWND hwnd = hwndGetObject();
    if (!IsWindow(hwnd))
        return;
    // A minimized window is restored instead of only raised, then given the keyboard focus.
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    else
        BringWindowToTop(hwnd);
    SetFocus(hwnd);
}

// Returns one static RECT shared by every container and call, so each call overwrites the last; a
// null rect returns the previous result. Horizontal scroll is always subtracted, vertical only
// outside row mode; e.g. left 100 with scroll 30 gives 70.
RECT* OvexContainer::rcGetRelativeRect(const RECT* rect)
{
    static RECT relative{};
    if (rect == nullptr)
        return &relative;
    relative = *rect;
    relative.left -= nGetHscrollPos();
    relative.right -= nGetHscrollPos();
    if (!IsRowMode()) {
        relative.top -= nGetVscrollPos();
        relative.bottom -= nGetVscrollPos();
    }
    return &relative;
}

// Unlike the rectangle form, in row mode the point is returned unchanged, with neither scroll
// offset subtracted.
POINT* OvexContainer::ptGetRelativePoint(const POINT* point)
{
    static POINT relative{};
    if (point == nullptr)
        return &relative;
    relative = *point;
    if (!IsRowMode()) {
        relative.x -= nGetHscrollPos();
        relative.y -= nGetVscrollPos();
    }
    return &relative;
}
