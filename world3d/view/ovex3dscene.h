#pragma once
// A scene of the rendering kit wrapped as a hidden 3D view, so that its view keeps it in its scenes
// container. Deleting it destroys the kit scene and the clumps and lights still in it; objects that held
// them find their handles refused afterwards.

#include "world3d/view/ovex3dcontainer.h"

struct RkScene;

class Ovex3DScene : public Ovex3DContainer {
public:
    Ovex3DScene(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the view's copy, without a kit scene.
    Ovex3DScene(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    ~Ovex3DScene() override;

    // Forgets the kit scene, then takes the view's attributes.
    void AbsorbAttributes(OvexObject* source, int flag) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;

    // The scene's own operations, in their fixed order.
    virtual RkScene* pSetScene(RkScene* scene);
    virtual RkScene* pGetScene();
    // Renders the kit scene through the camera currently being updated.
    virtual void DrawScene();

private:
    RkScene* pScene = nullptr;
};
