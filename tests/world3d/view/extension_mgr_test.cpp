// The session's 3D extension manager and the 3D library's registrations with the kit: the manager is the
// session's, holds the session's texture and text managers and settings words, reads its INI keys within
// bounds, and the factory makes the 3D classes.

#include "kitsession.h"

#include "kit/core/classids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dviewpoint.h"
#include "world3d/view/ovextextmgr.h"
#include "world3d/view/ovextexturemgr.h"

#include <memory>
#include <string>

namespace {

using ExtensionMgr = KitSession;

TEST_F(ExtensionMgr, TheSessionsManagerIsThe3DOneWithTheSessionsManagersAndDefaultSettings)
{
    ASSERT_NE(extensions, nullptr);
    EXPECT_TRUE(extensions->bGetKitOpen());
    EXPECT_EQ(extensions->hGetModuleInstance(), Ovex3DModuleInstance());
    ASSERT_NE(extensions->pGetOvexTextureMgr(), nullptr);
    ASSERT_NE(extensions->pGetOvexTextMgr(), nullptr);
    EXPECT_EQ(Ovex3DGetSessionTextureMgr(mgr), extensions->pGetOvexTextureMgr());
    EXPECT_EQ(Ovex3DGetSessionTextMgr(mgr), extensions->pGetOvexTextMgr());
    // Each of the four gauge bitmaps must be a live GDI handle, because GetObject returns 0 for
    // one that is not, and each must be 8 by 8.
    for (HBITMAP gauge : {extensions->hGetParseOnBitmap(), extensions->hGetParseOffBitmap(),
                          extensions->hGetRenderOnBitmap(), extensions->hGetRenderOffBitmap()}) {
        BITMAP info{};
        ASSERT_NE(GetObject(gauge, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 8);
    }
    EXPECT_EQ(extensions->nGetNavigationMode(), NAVIGATION_WALK);
    // The HUD mode, class flags and options checked here are the defaults of a session that reads
    // no INI overrides.
    EXPECT_EQ(extensions->nGetHUDMode(), 0xC0);
    EXPECT_EQ(extensions->lGetClassFlags(), 4);
    EXPECT_EQ(extensions->lGetOptions(), 0x590);
    EXPECT_EQ(extensions->bGetEmbedded(), 0);
    EXPECT_STREQ(extensions->szGetNickName(), "");

    // A view starts from the session's words, so a choice made in one view carries to the next.
    extensions->nSetNavigationMode(NAVIGATION_FLY);
    // The options value 0x591 differs from the default 0x590 by its low bit, so a view that
    // reports it must have copied the session's word after this change.
    extensions->lSetOptions(0x591);
    Ovex3DContainer* view = NewView();
    EXPECT_EQ(view->nGetNavigationMode(), NAVIGATION_FLY);
    EXPECT_EQ(view->nGetHUDMode(), 0xC0);
    EXPECT_EQ(view->lGetClassFlags(), 4);
    EXPECT_EQ(view->lGetOptions(), 0x591);
    // The session-wide getter agrees with the view, so both read the same setting.
    EXPECT_EQ(Ovex3DSessionOptions(mgr), 0x591);
}

TEST_F(ExtensionMgr, EmbeddedTurnsOnTheBackgroundPaletteAndTheNicknameIsBounded)
{
    // Restart starts the session again from this INI text; the 300-character nickname must come
    // back cut to EXT3D_NICKNAME_MAX characters.
    Restart("[Tazel]\nEmbedded=1\n[MultiUser]\nNickName=" + std::string(300, 'n') + "\n");
    ASSERT_NE(extensions, nullptr);
    EXPECT_EQ(extensions->bGetEmbedded(), 1);
    int background = 0;
    ASSERT_NE(Ovex3DGetDeviceInfo(OVEX3D_INFO_BACKGROUND_PALETTE, &background, sizeof background), 0);
    EXPECT_EQ(background, 1);
    EXPECT_EQ(std::string(extensions->szGetNickName()), std::string(EXT3D_NICKNAME_MAX, 'n'));

    // Without an Embedded key, a second restart sets embedded and the background palette back to
    // 0, so neither survives from the earlier session.
    Restart("[MultiUser]\nNickName=Ada\n");
    EXPECT_EQ(extensions->bGetEmbedded(), 0);
    ASSERT_NE(Ovex3DGetDeviceInfo(OVEX3D_INFO_BACKGROUND_PALETTE, &background, sizeof background), 0);
    EXPECT_EQ(background, 0);
    EXPECT_STREQ(extensions->szGetNickName(), "Ada");
}

TEST_F(ExtensionMgr, AReplacedManagerStaysAliveAndASecondLoadReplacesTheBitmaps)
{
    OvexTextureMgr* first = extensions->pGetOvexTextureMgr();
    auto* second = new OvexTextureMgr(mgr);
    // The setter returns the manager it was given, and the session lookup now finds that new
    // manager.
    EXPECT_EQ(extensions->pSetOvexTextureMgr(second), second);
    EXPECT_EQ(Ovex3DGetSessionTextureMgr(mgr), second);
    // The first is the caller's now: still alive, and deleted by the caller alone.
    std::unique_ptr<OvexTextureMgr> kept(first);
    EXPECT_EQ(kept->pGetSessionMgr(), mgr);

    const HBITMAP before = extensions->hGetParseOnBitmap();
    // Calling LoadResources again frees the old bitmap handle, which is why GetObject on it now
    // returns 0, and it leaves the texture manager in place.
    extensions->LoadResources();
    BITMAP info{};
    EXPECT_EQ(GetObject(before, sizeof info, &info), 0) << "the first load's bitmap is freed";
    EXPECT_NE(GetObject(extensions->hGetParseOnBitmap(), sizeof info, &info), 0);
    EXPECT_EQ(extensions->pGetOvexTextureMgr(), second) << "a second load keeps the managers it has";
}

TEST_F(ExtensionMgr, TheFactoryMakesThe3DClasses)
{
    OvexInstantiationMgr* factory = mgr->pGetOvexInstantiationMgr();
    OvexContainer* root = mgr->pGetSessionContainer();
    // Each of these first arguments to NewObject must produce an Ovex3DObject whose class ID is
    // CID_3DOBJECT.
    for (int variant : {1, 3, 5, 7}) {
        std::unique_ptr<OvexObject> object(factory->NewObject(variant, "", root, nullptr));
        ASSERT_NE(dynamic_cast<Ovex3DObject*>(object.get()), nullptr) << variant;
        EXPECT_EQ(object->nGetClassID(), CID_3DOBJECT);
    }
    struct Node {
        unsigned long classIdEx;
        bool (*is)(OvexObject*);
    };
    // Captureless lambdas convert to the plain function pointer in Node, and each checks the
    // dynamic type that belongs with one extended class ID.
    const Node nodes[] = {
        {CIDEX_CAMERA, [](OvexObject* o) { return dynamic_cast<Ovex3DCamera*>(o) != nullptr; }},
        {CIDEX_LIGHT, [](OvexObject* o) { return dynamic_cast<Ovex3DLight*>(o) != nullptr; }},
        {CIDEX_SCENE, [](OvexObject* o) { return dynamic_cast<Ovex3DScene*>(o) != nullptr; }},
        {CIDEX_VIEWPOINT, [](OvexObject* o) { return dynamic_cast<Ovex3DViewPoint*>(o) != nullptr; }},
    };
    for (const Node& node : nodes) {
        // Every node is asked for as CID_3DNODE, so the extended ID alone decides which class is
        // built and what ulGetClassIDEx reports.
        std::unique_ptr<OvexObject> object(factory->NewObjectEx(CID_3DNODE, "", root, nullptr, node.classIdEx));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(node.is(object.get())) << node.classIdEx;
        EXPECT_EQ(object->ulGetClassIDEx(), node.classIdEx);
    }
}

TEST(ThreeDNodesWithoutTheKit, CamerasAndLightsGetNullHandlesAndStillWork)
{
    // The camera and light have no parent and no session manager; each setter returns null here,
    // and the calls that follow only need to run without crashing.
    Ovex3DCamera camera(CID_3DNODE, nullptr, nullptr, nullptr);
    EXPECT_EQ(camera.pSetCamera(Ovex3DCreateCamera(64, 64, nullptr)), nullptr);
    camera.SetPosition(1, 2, 3);
    _Ovex3dPoint p{7, 7, 7};
    camera.GetPosition(&p);
    camera.PanTiltRevolve(10, 10, 10, 1);
    camera.AnimateTo(0, 1, 1, 1, 0, 0, -1, 0, 1, 0, 5);
    // StepMotion returns 0 for this camera even though AnimateTo was called just before.
    EXPECT_EQ(camera.StepMotion(), 0);
    Ovex3DLight light(CID_3DNODE, nullptr, nullptr, nullptr);
    EXPECT_EQ(light.pSetLight(Ovex3DCreateLight(nullptr, 1, 0, 0, 0, 0, 0, -1, 1, 1, 1, 0, 3, 1)), nullptr);
    EXPECT_EQ(light.bGetOn(), 1);
    EXPECT_EQ(light.bGetDefaultLight(), 0);
}

} // namespace
