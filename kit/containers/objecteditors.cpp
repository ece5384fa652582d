// The object's two editors: the in-place title editor (a wrapped edit field over the title) and the
// properties dialog.

#include "kit/containers/dialogeditor.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/controls.h"
#include "platform/win32/windows.h"

#include <algorithm>

namespace {

// The edit field's text limit in characters (sent with EM_LIMITTEXT) and the font manager's font
// number for the field are defined here.
constexpr int kTitleEditorOpenMethod = 2;
constexpr int kTitleEditorLimit = 140;
constexpr int kTitleEditorFont = 1;

} // namespace

void OvexObject::EditTitle()
{
    OvexContainer* parent = pGetParentContainer();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (parent == nullptr || resources == nullptr || factory == nullptr)
        return;
    OvexObject* open = resources->pGetTitleEditor();
    // A title editor already open for this object is left as it is, so a repeated request does not
    // restart the edit.
    if (open != nullptr && open->pGetResponderObject() == this)
        return;
    // A container that is never written to disk allows title edits only in edit mode.
    if (parent->bGetNeverWriteToDisk() != 0 && (parent->nGetMode() & CONTAINER_MODE_EDIT) == 0)
        return;
    // One title editor at a time: an open one is cancelled.
    if (open != nullptr) {
        resources->pSetTitleEditor(nullptr);
        delete open;
    }
    // The editor is a wrapped "edit" control that the factory links into the same parent, right
    // after this object.
    OvexObject* editor = factory->NewObject(CID_WINDOWSCONTROL, "edit", parent, this);
    if (editor == nullptr)
        return;
    resources->pSetTitleEditor(editor);
    editor->nSetControlID(IDC_TITLE_EDIT);
    editor->nSetOpenMethod(kTitleEditorOpenMethod);

    // Example: a title area 40 wide outside the icon view gives 50, then 75, which is raised to
    // 100; the right edge is then clamped to the client width but never left of the left edge.
    RECT area = *parent->rcGetRelativeRect(rcGetTitleArea());
    int width = area.right - area.left + 10;
    if (parent->nGetViewType() != VIEW_TYPE_ICONS)
        width += width / 2;
    area.left -= 2;
    area.top -= 2;
    area.bottom += 4;
    area.right = area.left + std::max(width, 100);
    area.right = std::max(std::min<LONG>(area.right, parent->nGetClientWidth()), area.left);
    editor->rcSetImageArea(&area);
    editor->rcSetTitleArea(&area);

    editor->nSetRestrictedOp(OBJECT_RESTRICT_DRAG);
    editor->pSetResponderObject(this);
    parent->pSetCurrentObject(editor);
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->SetFocusedObject(editor, 0);
    HWND field = editor->CreateObjectWindow(hwndGetParent(), WRAPPER_EDIT_STYLE, nullptr);
    if (field == nullptr || !IsWindow(field))
        return;
    char title[OBJECT_TITLE_SIZE] = {};
    GetTitle(title, sizeof title);
    SendMessage(field, EM_LIMITTEXT, kTitleEditorLimit, 0);
    SendMessage(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    OvexFontMgr* fonts = pGetOvexFontMgr();
    // Without a font manager a null font is sent, which Windows takes as the system font; the
    // final 1 asks the field to redraw.
    SendMessage(field, WM_SETFONT, reinterpret_cast<WPARAM>(fonts != nullptr ? fonts->hGetFont(kTitleEditorFont) : nullptr),
                1);
    // The whole title selected.
    SendMessage(field, EM_SETSEL, 0, -1);
    editor->Show(SW_SHOW, 1);
    SetFocus(field);
}

void OvexObject::EditProperties()
{
    if (IsPropertiesDialogOpen())
        return;
    OvexObject* target = this;
    // A negative GetKeyState means Ctrl is held, and the dialog then edits the parent container
    // instead of this object.
    if (GetKeyState(VK_CONTROL) < 0 && pGetParentContainer() != nullptr)
        target = pGetParentContainer();
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (containers == nullptr || resources == nullptr)
        return;
    containers->SetChosenObject(target);
    // What the repaint needs is taken now: the dialog may replace or delete the target.
    const OvexWeak<OvexContainer> parent = target->pGetParentContainer();
    HINSTANCE module = resources->hGetInstance();
    RegisterPropertiesDialog(module);
    // The dialog is modal; a positive result repaints the parent container, and only while the
    // weak reference still finds it.
    const INT_PTR result = DialogBoxParam(module, MAKEINTRESOURCE(IDD_OBJECT_PROPERTIES), target->hwndGetObject(),
                                          DialogEditorProc, 0);
    if (OvexContainer* live = parent.Get(); result > 0 && live != nullptr)
        live->Paint(9, nullptr, nullptr);
}
