/*
 * Maps the kit's own control class ids to new control objects for the object factory.
 * IsKitControlClassID accepts exactly the ids that NewKitControl's switch builds, so an id added
 * to one must be added to the other.
 */
#include "kit/containers/kitcontrols.h"

#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovexdivider.h"
#include "kit/containers/ovextoolbar.h"
#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/classids.h"

#include <new>

bool IsKitControlClassID(int classId)
{
    switch (classId) {
    case CID_BUTTON:
    case CID_PUSHBUTTON:
    case CID_CHECKBOX:
    case CID_RADIOBUTTON:
    case CID_WINDOWSCONTROL:
    case CID_TOOLBAR:
    case CID_DIVIDER:
        return true;
    default:
        return false;
    }
}

OvexObject* NewKitControl(int classId, const char* typeName, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    // Each constructor takes the id unsigned; the nothrow new yields null when allocation fails
    // instead of throwing.
    const auto id = static_cast<unsigned int>(classId);
    switch (classId) {
    case CID_BUTTON:
        return new (std::nothrow) OvexButton(id, parent, after, mgr);
    case CID_PUSHBUTTON:
        return new (std::nothrow) OvexPushButton(id, parent, after, mgr);
    case CID_CHECKBOX:
        return new (std::nothrow) OvexCheckBox(id, parent, after, mgr);
    case CID_RADIOBUTTON:
        return new (std::nothrow) OvexRadioButton(id, parent, after, mgr);
    case CID_DIVIDER:
        return new (std::nothrow) OvexDivider(id, parent, after, mgr);
    case CID_TOOLBAR:
        return new (std::nothrow) OvexToolBar(id, parent, after, mgr);
    case CID_WINDOWSCONTROL: {
        auto* control = new (std::nothrow) OvexWindowsControl(id, parent, after, mgr);
        // Only the wrapped Windows control uses typeName; the other classes ignore it, and a null
        // name leaves the control's class name unset.
        if (control != nullptr && typeName != nullptr)
            control->SetControlClassName(typeName);
        return control;
    }
    default:
        return nullptr;
    }
}
