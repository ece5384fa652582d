/*
 * Wraps one of six standard Windows controls as a kit object, with the class name stored as the
 * object's params. CreateObjectWindow registers the object in the handle array and creates and
 * sets up the window. AttachObjectToWindow then subclasses it onto ObjectWindowProc and keeps the
 * control's own procedure in pfnControlProc. MessageProc handles a few messages itself and passes
 * the rest on to that procedure. Edits report Enter, Escape and focus loss to the parent window,
 * and that may delete the wrapper. The destructor puts the procedure back and releases the handle.
 */
#include "kit/containers/ovexwindowscontrol.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectwindowproc.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexobjectregistry.h"

#include <new>
#include <string>

namespace {

// Used as the EM_LIMITTEXT count for edits.
constexpr int kEditTextLimit = 1024;

bool IsEdit(OvexWindowsControl& control)
{
    char name[OBJECT_PATH_SIZE] = {};
    // The comparison ignores case, so "Edit" or "edit" also count.
    return kittext::EqualsNoCase(control.GetControlClassName(name, sizeof name), "EDIT");
}

} // namespace

// Case-insensitive. CreateObjectWindow refuses any name not in this list.
bool IsStandardControlClassName(const char* name)
{
    for (const char* standard : {"edit", "button", "listbox", "combobox", "scrollbar", "static"})
        if (kittext::EqualsNoCase(kittext::View(name), standard))
            return true;
    return false;
}

OvexWindowsControl::OvexWindowsControl(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                       OvexSessionMgr* mgr)
    : OvexControl(classId, parent, after, mgr)
{
    // Both constructors mark the object as windowed.
    SetStyleFlagOn(OBJECT_STYLE_WINDOWED);
}

OvexWindowsControl::OvexWindowsControl(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                       OvexSessionMgr* mgr)
    : OvexControl(source, parent, after, mgr)
{
    SetStyleFlagOn(OBJECT_STYLE_WINDOWED);
}

OvexWindowsControl::~OvexWindowsControl()
{
    HWND hwnd = hwndGetObject();
    // Putting the control's own procedure back stops ObjectWindowProc from receiving messages for
    // a deleted wrapper.
    if (pfnControlProc != nullptr && hwnd != nullptr && IsWindow(hwnd))
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnControlProc));
    pfnControlProc = nullptr;
    if (nObjectHandle != 0)
        ReleaseObjectHandle(nObjectHandle);
    nObjectHandle = 0;
    // Clears the focus if this wrapper holds it, so the manager keeps no pointer to it.
    if (OvexContainerMgr* containers = pGetOvexContainerMgr(); containers != nullptr
                                                               && containers->GetFocusedObject() == this)
        containers->SetFocusedObject(nullptr, 0);
}

void OvexWindowsControl::AbsorbAttributes(OvexObject* source, int flag)
{
    // Attributes are taken only when flag is nonzero.
    if (flag != 0)
        OvexControl::AbsorbAttributes(source, flag);
}

OvexObject* OvexWindowsControl::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexWindowsControl(this, parent, after, pGetSessionMgr());
}

void OvexWindowsControl::SetControlClassName(const char* name) { SetParams(name); }

char* OvexWindowsControl::GetControlClassName(char* out, std::size_t capacity) { return GetParams(out, capacity); }

HWND OvexWindowsControl::CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam)
{
    char name[OBJECT_PATH_SIZE] = {};
    // Any other class (a kit class named in a folder file, say) would be subclassed onto its own procedure.
    if (!IsStandardControlClassName(GetControlClassName(name, sizeof name)))
        return nullptr;
    // The handle is registered once; later creations reuse it.
    if (nObjectHandle == 0) {
        nObjectHandle = AddObjectHandle(this);
        // Without an index the window keeps its own procedure (AttachObjectToWindow): it works as a plain
        // control, and the wrapper sees none of its messages.
        if (nObjectHandle == 0) {
            char title[OBJECT_PATH_SIZE] = {};
            GetTitle(title, sizeof title);
            PostHandleRefused(("the " + std::string(name) + " control \"" + title + "\"").c_str());
        }
    }
    SetStyleFlagOn(OBJECT_STYLE_WINDOWED);
    // Wrapped controls cannot be dragged. The new control becomes the parent's current object and
    // the focused object.
    nSetRestrictedOp(OBJECT_RESTRICT_DRAG);
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr)
        parent->pSetCurrentObject(this);
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->SetFocusedObject(this, 0);
    if (parentWindow == nullptr)
        parentWindow = hwndGetParent();
    const bool edit = IsEdit(*this);
    // An edit given no style gets WRAPPER_EDIT_STYLE.
    if (edit && style == 0)
        style = WRAPPER_EDIT_STYLE;
    HWND hwnd = OvexObject::CreateObjectWindow(parentWindow, style, createParam);
    if (hwnd == nullptr)
        return nullptr;
    if (edit) {
        SendMessage(hwnd, EM_LIMITTEXT, kEditTextLimit, 0);
        SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        OvexFontMgr* fonts = pGetOvexFontMgr();
        // The parent's font, or null (the system font) without a font manager or parent.
        HFONT font = fonts != nullptr && parent != nullptr ? fonts->hGetFont(parent->nGetFont()) : nullptr;
        SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    }
    Show(SW_SHOW, 1);
    // A field inside a hidden bar (the frame's chat bar until it is asked for) does not take the keys.
    if (IsWindowVisible(hwnd))
        SetFocus(hwnd);
    return hwnd;
}

void OvexWindowsControl::AttachObjectToWindow(int)
{
    HWND hwnd = hwndGetObject();
    // The kit's procedure finds the wrapper from the control id: without one it could not pass anything on.
    if (hwnd == nullptr || !IsWindow(hwnd) || pfnControlProc != nullptr || nObjectHandle == 0)
        return;
    pfnControlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectWindowProc)));
}

// Keeps the size; for example, (10,10,110,30) moved to (50,40) becomes (50,40,150,60), and the
// title area matches it.
void OvexWindowsControl::Position(int x, int y)
{
    RECT image = *rcGetImageArea();
    OffsetRect(&image, x - image.left, y - image.top);
    rcSetImageArea(&image);
    rcSetTitleArea(&image);
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr && IsWindow(hwnd))
        MoveWindow(hwnd, image.left, image.top, image.right - image.left, image.bottom - image.top, TRUE);
}

// The control paints itself.
void OvexWindowsControl::Paint(unsigned int, HDC, RECT*) {}

int OvexWindowsControl::DropThisObject(HWND, unsigned short, POINT*)
{
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    HWND hwnd = hwndGetObject();
    if (dragDrop != nullptr && hwnd != nullptr && IsWindow(hwnd)) {
        HWND target = dragDrop->hwndGetCursorWindow();
        // A drop reparents the window onto the window under the cursor.
        if (target != nullptr && GetParent(hwnd) != target)
            SetParent(hwnd, target);
    }
    return 0;
}

bool OvexWindowsControl::Notify(HWND hwnd, int code)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return false;
    // lParam holds the low 16 bits of the control's handle and the code. SendMessage runs the
    // receiver before returning, and the receiver may delete this wrapper.
    const auto handleWord = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(hwnd) & 0xFFFF);
    SendMessage(hwndGetParent(), WM_OVEXCOMM, nGetControlID(), MAKELPARAM(handleWord, static_cast<WORD>(code)));
    return true;
}

// Goes to the control's procedure (0 once the window is gone), or to the object's own handling
// when the window is not subclassed.
LRESULT OvexWindowsControl::PassOn(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (proc != nullptr)
        return IsWindow(hwnd) ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
    return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
}

// Whatever the container hears may delete this wrapper (the title editor is deleted on focus loss, Enter
// and Escape): the window and the control's procedure are kept in locals, and the message goes on to the
// control only while its window exists.
LRESULT OvexWindowsControl::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local because later steps may delete this object.
    WNDPROC proc = pfnControlProc;
    const OvexWeak<OvexWindowsControl> self(this);
    switch (msg) {
    case WM_KILLFOCUS: {
        SetStateFlagOff(OBJECT_STATE_FOCUSED);
        if (IsEdit(*this) && Notify(hwnd, WRAPPER_NOTIFY_KILLFOCUS) && !self.IsLive())
            return proc != nullptr && IsWindow(hwnd) ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
        return PassOn(proc, hwnd, msg, wParam, lParam);
    }
    case WM_PAINT:
        // Painting goes straight to the control; 0 when it is not subclassed.
        return proc != nullptr && IsWindow(hwnd) ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
    case WM_CHAR:
        // Enter (13) and Escape (27) become notifications and never reach the edit.
        if (IsEdit(*this) && (wParam == 13 || wParam == 27)) {
            Notify(hwnd, wParam == 13 ? WRAPPER_NOTIFY_ENTER : WRAPPER_NOTIFY_ESCAPE);
            return 0;
        }
        return PassOn(proc, hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
        // Setting the focus may cause a focus loss elsewhere that deletes this wrapper.
        SetFocus(hwnd);
        if (!self.IsLive())
            return proc != nullptr && IsWindow(hwnd) ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
        // Alt+click opens the property editor; the matching button-up is swallowed below.
        if (GetKeyState(VK_MENU) < 0) {
            EditProperties();
            // The dialog's loop may have deleted or replaced this object.
            if (!self.IsLive())
                return proc != nullptr && IsWindow(hwnd) ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
        }
        return PassOn(proc, hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP:
        if (GetKeyState(VK_MENU) < 0)
            return 0;
        return PassOn(proc, hwnd, msg, wParam, lParam);
    default:
        return PassOn(proc, hwnd, msg, wParam, lParam);
    }
}
