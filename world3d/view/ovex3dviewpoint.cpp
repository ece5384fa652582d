// A viewpoint's construction, copying and fields.

#include "world3d/view/ovex3dviewpoint.h"

#include "kit/core/classids.h"

#include <new>

Ovex3DViewPoint::Ovex3DViewPoint(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                 OvexSessionMgr* mgr)
    : Ovex3DObject(classId, parent, after, mgr)
{
}

Ovex3DViewPoint::Ovex3DViewPoint(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                 OvexSessionMgr* mgr)
    : Ovex3DObject(source, parent, after, mgr)
{
    // Qualified so that this class's version runs even where a subclass overrides it; the 0 flag
    // keeps it to the viewpoint fields and skips the 3D object's own AbsorbAttributes.
    Ovex3DViewPoint::AbsorbAttributes(source, 0);
}

void Ovex3DViewPoint::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    auto* other = dynamic_cast<Ovex3DViewPoint*>(source);
    // Copies only from a different object carrying the viewpoint class id; any other source, or
    // this object itself, leaves the fields as they are, though a non-zero flag still reaches the
    // base.
    if (other != nullptr && other != this && other->ulGetClassIDEx() == CIDEX_VIEWPOINT) {
        nProjection = other->nProjection;
        ptLookAt = other->ptLookAt;
        ptPosition = other->ptPosition;
        ptLookUp = other->ptLookUp;
        ptOrientationAxis = other->ptOrientationAxis;
        fOrientationAngle = other->fOrientationAngle;
        fNearClipping = other->fNearClipping;
        fFarClipping = other->fFarClipping;
        fViewWindowBase = other->fViewWindowBase;
    }
    if (withClassIds != 0)
        Ovex3DObject::AbsorbAttributes(source, withClassIds);
}

OvexObject* Ovex3DViewPoint::Clone(OvexContainer* parent, OvexObject* after)
{
    // With nothrow a failed allocation gives null rather than an exception; the copy shares this
    // viewpoint's session manager.
    return new (std::nothrow) Ovex3DViewPoint(this, parent, after, pGetSessionMgr());
}
