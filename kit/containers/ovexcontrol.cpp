/*
 * Implements the control base: both constructors pass through to OvexObject, and the copy form
 * also takes the source's field specifier. AbsorbAttributes always takes the specifier but takes
 * the object attributes only with a non-zero flag, and both background renderers draw nothing.
 */
#include "kit/containers/ovexcontrol.h"

OvexControl::OvexControl(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(classId, parent, after, mgr)
{
}

OvexControl::OvexControl(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(source, parent, after, mgr)
{
    if (source != nullptr)
        cFieldSpecifier = source->cGetFieldSpecifier();
}

void OvexControl::AbsorbAttributes(OvexObject* source, int flag)
{
    // A null source or the control itself is ignored, so the specifier is never read from itself.
    if (source == nullptr || source == this)
        return;
    cFieldSpecifier = source->cGetFieldSpecifier();
    if (flag != 0)
        OvexObject::AbsorbAttributes(source, flag);
}

void OvexControl::RenderImageBackground(unsigned int, HDC, RECT*) {}

void OvexControl::RenderTitleBackground(unsigned int, HDC, RECT*) {}

OvexControl* ControlFromObject(OvexObject* object) { return dynamic_cast<OvexControl*>(object); }
