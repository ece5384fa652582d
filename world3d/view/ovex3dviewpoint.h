#pragma once
// A named view of a world: where the camera goes, how it looks and how it projects. The VRML reader fills
// the fields directly; the 3D view keeps the viewpoints in its viewpoints container, in menu order.

#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dtypes.h"

#include <cstddef>

class Ovex3DViewPoint : public Ovex3DObject {
public:
    Ovex3DViewPoint(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the 3D object's copy, then AbsorbAttributes(source, 0).
    Ovex3DViewPoint(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);

    // Copies the viewpoint fields of another viewpoint; with a non-zero flag also the 3D object's.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    char* GetRecommendedImageFile(char* out, std::size_t capacity) override;

    int nGetProjection() const { return nProjection; }
    void nSetProjection(int projection) { nProjection = projection; }
    _Ovex3dPoint ptGetLookAt() const { return ptLookAt; }
    void ptSetLookAt(const _Ovex3dPoint& v) { ptLookAt = v; }
    _Ovex3dPoint ptGetPosition() const { return ptPosition; }
    void ptSetPosition(const _Ovex3dPoint& v) { ptPosition = v; }
    _Ovex3dPoint ptGetLookUp() const { return ptLookUp; }
    void ptSetLookUp(const _Ovex3dPoint& v) { ptLookUp = v; }
    _Ovex3dPoint ptGetOrientationAxis() const { return ptOrientationAxis; }
    void ptSetOrientationAxis(const _Ovex3dPoint& v) { ptOrientationAxis = v; }
    // Radians.
    float fGetOrientationAngle() const { return fOrientationAngle; }
    void fSetOrientationAngle(float radians) { fOrientationAngle = radians; }
    float fGetNearClipping() const { return fNearClipping; }
    void fSetNearClipping(float distance) { fNearClipping = distance; }
    float fGetFarClipping() const { return fFarClipping; }
    void fSetFarClipping(float distance) { fFarClipping = distance; }
    float fGetViewWindowBase() const { return fViewWindowBase; }
    void fSetViewWindowBase(float base) { fViewWindowBase = base; }

private:
    int nProjection = 1;
    _Ovex3dPoint ptLookAt{0, 0, 0};
    _Ovex3dPoint ptPosition{0, 0, 1};
    _Ovex3dPoint ptLookUp{0, 1, 0};
    _Ovex3dPoint ptOrientationAxis{0, 0, 0};
    float fOrientationAngle = 0;
    float fNearClipping = 0;
    float fFarClipping = 0;
    float fViewWindowBase = 0;
};
