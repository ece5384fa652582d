#pragma once
// The common base of the kit's own controls (buttons, dividers, wrapped Windows controls): an object that
// also keeps which detail field it shows.

#include "kit/core/ovexobject.h"

class OvexControl : public OvexObject {
public:
    OvexControl(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: `source`'s object attributes and, when it is a control, its field specifier.
    OvexControl(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);

    // The source's field specifier, then with a non-zero flag the object attributes.
    void AbsorbAttributes(OvexObject* source, int flag) override;

    unsigned char cGetFieldSpecifier() override { return cFieldSpecifier; }
    void cSetFieldSpecifier(unsigned char specifier) override { cFieldSpecifier = specifier; }
    // Controls draw their own faces; the container's backgrounds are left alone.
    void RenderImageBackground(unsigned int code, HDC hdc, RECT* rect) override;
    void RenderTitleBackground(unsigned int code, HDC hdc, RECT* rect) override;

private:
    unsigned char cFieldSpecifier = 0;
};

// The object as a control of the kit, or null: class ids come from folder files and say nothing of the
// object's real type.
OvexControl* ControlFromObject(OvexObject* object);
