#pragma once
// A light of the rendering kit wrapped as a 3D node, so that its view keeps it as a child and deletes it
// with itself.

#include "world3d/view/ovex3dobject.h"

struct RkLight;

class Ovex3DLight : public Ovex3DObject {
public:
    Ovex3DLight(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the 3D object's copy, without a kit light.
    Ovex3DLight(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Destroys the kit light; one that a deleted scene already took with it is a stale handle the kit refuses.
    ~Ovex3DLight() override;

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;

    // The light's own operations, in their fixed order.
    virtual RkLight* pSetLight(RkLight* light);
    virtual RkLight* pGetLight();

    int bGetOn() const { return bOn; }
    int bSetOn(int on) { return bOn = on; }
    // Set on the lights the view makes as its default lights.
    int bGetDefaultLight() const { return bDefaultLight; }
    int bSetDefaultLight(int isDefault) { return bDefaultLight = isDefault; }

private:
    int bOn = 1;
    int bDefaultLight = 0;
    [[maybe_unused]] int nReserved = 0;
    RkLight* pLight = nullptr;
};
