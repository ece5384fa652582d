// What the 3D library registers while it is loaded: with the kit the creators of its objects and of the
// session's extension manager and its shape-path setter, with the window layer its menus. The kit makes the
// 3D layer's objects through these, so that it never links against this library; they are withdrawn when
// the library unloads, so that the kit never calls into an unmapped library.

#include "kit/core/classids.h"
#include "kit/core/ovexcreators.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dmenus.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dviewpoint.h"
#include "world3d/view/ovexchatmessagehandler.h"

#include <new>

namespace {

template <typename T>
OvexObject* Make(int classId, const char*, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    return new (std::nothrow) T(static_cast<unsigned int>(classId), parent, after, mgr);
}

OvexExtensionMgr* MakeExtensionMgr(OvexSessionMgr* mgr) { return new (std::nothrow) Ovex3DExtensionMgr(mgr); }

struct Ovex3DLibraryRegistration {
    Ovex3DLibraryRegistration()
    {
        ovexkit::RegisterShapePathSetter(Ovex3DSetShapePath);
        ovexkit::RegisterClassCreator(CID_3DOBJECT, Make<Ovex3DObject>);
        ovexkit::RegisterClassCreator(CID_3DCONTAINER, Make<Ovex3DContainer>);
        ovexkit::RegisterNodeCreator(CIDEX_CAMERA, Make<Ovex3DCamera>);
        ovexkit::RegisterNodeCreator(CIDEX_LIGHT, Make<Ovex3DLight>);
        ovexkit::RegisterNodeCreator(CIDEX_SCENE, Make<Ovex3DScene>);
        ovexkit::RegisterNodeCreator(CIDEX_VIEWPOINT, Make<Ovex3DViewPoint>);
        ovexkit::RegisterHandlerCreator(CHAT_HANDLER_TYPE, Make<OvexChatMessageHandler>);
        ovexkit::RegisterExtensionMgrCreator(MakeExtensionMgr);
        Ovex3DRegisterMenus();
    }
    ~Ovex3DLibraryRegistration()
    {
        if (ovexkit::FindShapePathSetter() == Ovex3DSetShapePath)
            ovexkit::RegisterShapePathSetter(nullptr);
        ovexkit::RegisterClassCreator(CID_3DOBJECT, nullptr);
        ovexkit::RegisterClassCreator(CID_3DCONTAINER, nullptr);
        ovexkit::RegisterNodeCreator(CIDEX_CAMERA, nullptr);
        ovexkit::RegisterNodeCreator(CIDEX_LIGHT, nullptr);
        ovexkit::RegisterNodeCreator(CIDEX_SCENE, nullptr);
        ovexkit::RegisterNodeCreator(CIDEX_VIEWPOINT, nullptr);
        ovexkit::RegisterHandlerCreator(CHAT_HANDLER_TYPE, nullptr);
        ovexkit::RegisterExtensionMgrCreator(nullptr);
    }
    Ovex3DLibraryRegistration(const Ovex3DLibraryRegistration&) = delete;
    Ovex3DLibraryRegistration& operator=(const Ovex3DLibraryRegistration&) = delete;
};

const Ovex3DLibraryRegistration registration;

} // namespace
