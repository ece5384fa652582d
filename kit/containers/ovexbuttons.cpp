// The push button, check box and radio button: copies, attributes and the clicks that change their state.

#include "kit/containers/ovexbutton.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "platform/win32/windows.h"

#include <new>

OvexPushButton::~OvexPushButton() = default;

OvexObject* OvexPushButton::Clone(OvexContainer* parent, OvexObject* after)
{
    // A failed allocation gives null to the caller instead of throwing; a successful copy is then
    // set not pressed.
    auto* copy = new (std::nothrow) OvexPushButton(this, parent, after, pGetSessionMgr());
    if (copy != nullptr)
        copy->SetStateFlagOff(OBJECT_STATE_PRESSED);
    return copy;
}

void OvexPushButton::AbsorbAttributes(OvexObject* source, int flag)
{
    // Flag 0 takes nothing from the source; any other flag hands the work to the picture button.
    if (flag != 0)
        OvexButton::AbsorbAttributes(source, flag);
}

OvexCheckBox::~OvexCheckBox() = default;

OvexObject* OvexCheckBox::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexCheckBox(this, parent, after, pGetSessionMgr());
}

void OvexCheckBox::AbsorbAttributes(OvexObject* source, int flag)
{
    if (flag != 0)
        OvexButton::AbsorbAttributes(source, flag);
}

LRESULT OvexCheckBox::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state changes on release, and only for a release inside the image or title area. A
    // disabled box returns 0 at once, so the base handler never sees that release; otherwise the
    // base handler receives the message after the toggle.
    if (msg == WM_LBUTTONUP) {
        if (IsDisabled())
            return 0;
        if (IsClickInside(lParam))
            nSetState(nGetState() ^ OBJECT_STATE_CHECKED);
    }
    return OvexButton::MessageProc(hwnd, msg, wParam, lParam);
}

OvexRadioButton::~OvexRadioButton() = default;

OvexObject* OvexRadioButton::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexRadioButton(this, parent, after, pGetSessionMgr());
}

void OvexRadioButton::AbsorbAttributes(OvexObject* source, int flag)
{
    if (flag != 0)
        OvexButton::AbsorbAttributes(source, flag);
}

LRESULT OvexRadioButton::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONUP) {
        if (IsDisabled())
            return 0;
        // As in the check box, a disabled radio button swallows the release, and a release inside
        // selects before the base handler runs.
        if (IsClickInside(lParam))
            SelectInGroup();
    }
    return OvexButton::MessageProc(hwnd, msg, wParam, lParam);
}

void OvexRadioButton::SelectInGroup()
{
    if (OvexContainer* parent = pGetParentContainer()) {
        for (OvexObject* child = parent->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            // Only siblings whose class id and real type are both radio button, that share this
            // group id and are checked, are unchecked and repainted. This button is checked
            // afterwards, even when it has no parent.
            if (child == this || child->nGetClassID() != CID_RADIOBUTTON || RadioButtonFromObject(child) == nullptr
                || child->nGetGroupID() != nGetGroupID() || (child->nGetState() & OBJECT_STATE_CHECKED) == 0)
                continue;
            child->SetStateFlagOff(OBJECT_STATE_CHECKED);
            child->RequestPaint(2, 8, nullptr, nullptr);
        }
    }
    SetStateFlagOn(OBJECT_STATE_CHECKED);
}
