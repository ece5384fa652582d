// An object's window, its message procedure, opening and its object menu.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/objectmenus.h"
#include "kit/core/objectwindowproc.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/winproclinks.h"
#include "platform/win32/windows.h"

#include <cctype>
#include <string>
#include <string_view>

namespace {

// The erase flag of the last InvalidateObjectWindow call, shared by all objects.
int lastInvalidateErase = 0;

// Class names are read up to 150 characters here.
bool IsKitWindowClass(HWND hwnd)
{
    char name[151] = {};
    GetClassName(hwnd, name, sizeof name);
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return IsKitWindowClassName(upper);
}


} // namespace

OvexContainer* OvexObject::OpenInContainer(int, int, int, int, RECT*, OvexContainer*) { return nullptr; }

void OvexObject::Close() {}

OvexObject* OvexObject::Manipulate() { return nullptr; }

// The menu's commands act on the container manager's chosen object, which becomes this object; the choice
// reaches the owner window as WM_COMMAND.
void* OvexObject::OpenObjectMenu(const char*, int x, int y, int)
{
    OvexContainer* parent = pGetParentContainer();
    // Entries of the kit's menu views (9 and 18) have no object menu of their own.
    if (parent != nullptr && (parent->nGetViewType() == 9 || parent->nGetViewType() == 18))
        return nullptr;
    if (AmIOperable(OBJECT_RESTRICT_MENU) == OBJECT_RESTRICT_MENU)
        return nullptr;
    if (parent != nullptr && (nGetState() & OBJECT_STATE_SELECTED) == 0)
        winproc::SelectAlone(parent, this);
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->SetChosenObject(this);

    const int menuId = nGetObjectMenuID();
    if (menuId <= 0 || menuId > 0xFFFF)
        return nullptr;
    OvexSessionMgr* session = pGetSessionMgr();
    const bool kitMenu = IsKitMenuID(menuId);
    HMENU menu = kitMenu ? CreateKitMenu(menuId)
                         : LoadMenu(winproc::ResourceModule(session), MAKEINTRESOURCE(static_cast<WORD>(menuId)));
    if (menu == nullptr)
        return nullptr;
    HWND application = winproc::ApplicationWindow(session);
    HWND owner = application != nullptr && !kitMenu ? application : hwndGetPaintWindow();
    if (HMENU popup = GetSubMenu(menu, 0)) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    }
    DestroyMenu(menu);
    return nullptr;
}

OvexContainer* OvexObject::OpenObjectNotebook(const char*, OvexContainer*, RECT*) { return nullptr; }

// The resource manager's object cursor, once there is one.
HCURSOR OvexObject::hGetObjectCursor()
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    return resources != nullptr ? resources->hGetObjectCursor() : nullptr;
}

HWND OvexObject::CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam)
{
    if ((nGetStyle() & OBJECT_STYLE_WINDOWED) == 0)
        return nullptr;
    if (parentWindow == nullptr)
        parentWindow = hwndGetParent();
    if (createParam == nullptr)
        createParam = this;
    char className[OBJECT_PATH_SIZE];
    char title[OBJECT_TITLE_SIZE];
    GetParams(className, sizeof className);
    GetTitle(title, sizeof title);
    if (style == 0) {
        // An edit window scrolls: WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL.
        constexpr DWORD kEditWindowStyle = 0x50300040;
        style = kittext::EqualsNoCase(className, "EDIT") ? kEditWindowStyle : (WS_CHILD | WS_VISIBLE);
    }
    const RECT* area = rcGetImageArea();
    // The module of the session's resources names the windows' instance once the resource manager exists.
    HWND hwnd = CreateWindowEx(0, className, title, static_cast<DWORD>(style), area->left, area->top,
                               area->right - area->left, area->bottom - area->top, parentWindow,
                               HandleFromId<HMENU>(static_cast<std::uintptr_t>(nGetObjectHandle())), nullptr,
                               createParam);
    hwndSetObject(hwnd);
    AttachObjectToWindow(0);
    return hwnd;
}

void OvexObject::InvalidateObjectWindow(const RECT* rect, int erase)
{
    HWND paintWindow = hwndGetPaintWindow();
    if (lastInvalidateErase != 0 && erase == 0)
        UpdateObjectWindow();
    lastInvalidateErase = erase;
    if (paintWindow != nullptr)
        InvalidateRect(paintWindow, rect, erase);
}

// A container that defers its painting is not updated; the container concerned is the object itself when
// it is a container, else its parent.
void OvexObject::UpdateObjectWindow()
{
    OvexContainer* concerned = ContainerFromObject(this);
    if (concerned == nullptr)
        concerned = pGetParentContainer();
    if (concerned != nullptr && concerned->bGetDontPaintNow() != 0)
        return;
    if (HWND paintWindow = hwndGetPaintWindow())
        UpdateWindow(paintWindow);
}

void OvexObject::AttachObjectToWindow(int index)
{
    HWND hwnd = hwndGetObject();
    if (hwnd == nullptr || !IsWindow(hwnd) || !IsKitWindowClass(hwnd))
        return;
    SetWindowLongPtr(hwnd, index, reinterpret_cast<LONG_PTR>(this));
}

int OvexObject::nGetObjectHandle() { return 0; }

HWND OvexObject::hwndGetParent()
{
    OvexObject* top = this;
    for (OvexObject* up = pGetParentContainer(); up != nullptr; up = up->pGetParentContainer()) {
        if (HWND hwnd = up->hwndGetObject())
            return hwnd;
        top = up;
    }
    HWND own = top->hwndGetObject();
    return own != nullptr ? GetParent(own) : nullptr;
}

void OvexObject::Show(int showCommand, int force)
{
    if ((showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL) && (nGetState() & OBJECT_STATE_HIDDEN) != 0
        && force == 0)
        return;
    if (showCommand == SW_HIDE)
        SetStateFlagOn(OBJECT_STATE_HIDDEN);
    else
        SetStateFlagOff(OBJECT_STATE_HIDDEN);
    if (HWND hwnd = hwndGetObject())
        ShowWindow(hwnd, showCommand);
    RequestPaint(10, 0, nullptr, nullptr);
}

// The window (and its window long 0) dies with the object. Window long 0 is cleared first so that
// messages sent while the window is destroyed no longer reach this half-destroyed object.
void OvexObject::DestroyOwnWindow()
{
    HWND hwnd = hwndGetObject();
    hwndSetObject(nullptr);
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    if (OvexContainer* parent = pGetParentContainer())
        parent->pSetCurrentObject(pGetNextSibling());
    if (GetWindowLongPtr(hwnd, 0) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtr(hwnd, 0, 0);
    DestroyWindow(hwnd);
}
