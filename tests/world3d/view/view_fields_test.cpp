// The 3D view's and the viewpoint's fields: defaults, the settings words a view starts from, what a copy
// takes, and the status counters of the two gauges.

#include "kitsession.h"

#include "kit/core/classids.h"
#include "kit/core/ovexcontainermgr.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <memory>

namespace {

using ViewFields = KitSession;

// A view built with a null parent, null link and null manager has no session to read its words
// from, so each field shows the built-in default. A change to any of those defaults shows up here.
TEST(ViewFieldsWithoutASession, AViewWithoutExtensionManagerTakesTheDefaultWords)
{
    Ovex3DContainer view(CID_3DCONTAINER, nullptr, nullptr, nullptr);
    EXPECT_EQ(view.nGetNavigationMode(), 0);
    EXPECT_EQ(view.nGetHUDMode(), 192);
    EXPECT_EQ(view.lGetClassFlags(), 4);
    EXPECT_EQ(view.lGetOptions(), 1424);
    EXPECT_EQ(view.nGetGaugeStepCount(), 8);
    EXPECT_FLOAT_EQ(view.fGetStepUnit(), 1);
    // Nothing has been set up yet, so the view is not ready to render and has no camera.
    EXPECT_EQ(view.bGetReadyToRender(), 0);
    EXPECT_EQ(view.pGetCurrentCamera(), nullptr);
    EXPECT_EQ(view.nGetObjectMenuID(), VIEW3D_MENU_ID);
}

// The source view's own HUD, proximity, level-range, option and mouse-move words are all changed,
// and so are the session's HUD and navigation words. The copy then shows where each field comes
// from: HUD and navigation come from the session, and everything else is back at its default
// rather than taken from the source.
TEST_F(ViewFields, ACopyIsAnEmptyViewWithTheSessionsCurrentWords)
{
    Ovex3DContainer* view = NewView();
    view->nSetHUDModeFlagOn(VIEW3D_HUD_ALL_ON);
    view->nSetProximityTypeFlagOn(PROXIMITY_LOD);
    view->fSetLevelRange(12);
    view->lSetOptionsOff(VIEW3D_OPTION_HEAD_LIGHT);
    view->nSetMouseMoveModeFlagOn(MOUSEMOVE_PAN | MOUSEMOVE_TILT);
    // Pan and tilt are turned on together, then pan alone is turned off, leaving only tilt. So the
    // on and off setters change single bits of one word and leave the other bits as they were.
    view->nSetMouseMoveModeFlagOff(MOUSEMOVE_PAN);
    EXPECT_EQ(view->nGetMouseMoveMode(), MOUSEMOVE_TILT);
    // These session words change after the source view exists, so the copy can report them only if
    // it reads the session when it is built.
    extensions->nSetHUDMode(2);
    extensions->nSetNavigationMode(NAVIGATION_POINT);

    // The copy is built from the source view under the session container and is owned here, while
    // the source stays with the session.
    std::unique_ptr<Ovex3DContainer> copy(
        new Ovex3DContainer(view, mgr->pGetSessionContainer(), nullptr, mgr));
    EXPECT_EQ(copy->nGetHUDMode(), 2);
    EXPECT_EQ(copy->nGetNavigationMode(), NAVIGATION_POINT);
    EXPECT_EQ(copy->lGetOptions(), VIEW3D_DEFAULT_OPTIONS);
    EXPECT_EQ(copy->nGetProximityType(), PROXIMITY_NONE);
    EXPECT_FLOAT_EQ(copy->fGetLevelRange(), 0);
    EXPECT_EQ(copy->nGetMouseMoveMode(), 0);
    EXPECT_EQ(copy->bGetReadyToRender(), 0);
    EXPECT_EQ(copy->pGetLightsContainer(), nullptr);
    EXPECT_EQ(copy->pGetTipBalloon(), nullptr);
}

// The parse and build gauges each keep their own maximum, current value and display flag. Setting
// one gauge leaves the other's fields at zero.
TEST_F(ViewFields, EachGaugeKeepsItsOwnCountersAndOtherNumbersAreIgnored)
{
    Ovex3DContainer* view = NewView();
    view->lSetStatusMax(100, VIEW3D_GAUGE_PARSE);
    view->lSetStatusMax(7, VIEW3D_GAUGE_BUILD);
    view->lSetStatusCurrent(40, VIEW3D_GAUGE_PARSE);
    view->bSetDisplayStatusOn(VIEW3D_GAUGE_BUILD);
    EXPECT_EQ(view->lGetStatusMax(VIEW3D_GAUGE_PARSE), 100);
    EXPECT_EQ(view->lGetStatusMax(VIEW3D_GAUGE_BUILD), 7);
    EXPECT_EQ(view->lGetStatusCurrent(VIEW3D_GAUGE_PARSE), 40);
    EXPECT_EQ(view->lGetStatusCurrent(VIEW3D_GAUGE_BUILD), 0);
    EXPECT_EQ(view->bGetDisplayStatus(VIEW3D_GAUGE_PARSE), 0);
    EXPECT_EQ(view->bGetDisplayStatus(VIEW3D_GAUGE_BUILD), 1);
    view->bSetDisplayStatusOff(VIEW3D_GAUGE_BUILD);
    EXPECT_EQ(view->bGetDisplayStatus(VIEW3D_GAUGE_BUILD), 0);
    // -1, 2 and 1000 are treated as no gauge. Every setter ignores them and every getter answers
    // 0, so a bad number neither writes nor reads outside the gauges.
    for (int gauge : {-1, 2, 1000}) {
        view->lSetStatusMax(5, gauge);
        view->lSetStatusCurrent(5, gauge);
        view->bSetDisplayStatusOn(gauge);
        EXPECT_EQ(view->lGetStatusMax(gauge), 0);
        EXPECT_EQ(view->lGetStatusCurrent(gauge), 0);
        EXPECT_EQ(view->bGetDisplayStatus(gauge), 0);
    }
    // Key index -1 and VIEW3D_KEYS lie outside the key table. Setting either has no effect, and
    // reading either gives 0.
    for (int key : {-1, VIEW3D_KEYS}) {
        view->bSetKeyState(key, 1);
        EXPECT_EQ(view->bGetKeyState(key), 0);
    }
}

// A fresh viewpoint has projection 1, sits at z = 1 with its up vector along y, and looks at a
// point with z = 0. The clone must carry over each field that is set afterwards.
TEST_F(ViewFields, AViewpointStartsLookingAheadAndACopyTakesItsFields)
{
    Ovex3DViewPoint viewpoint(CID_3DNODE, nullptr, nullptr, mgr);
    // The node is given the viewpoint extended class id before its fields are read and cloned.
    viewpoint.ulSetClassIDEx(CIDEX_VIEWPOINT);
    EXPECT_EQ(viewpoint.nGetProjection(), 1);
    EXPECT_FLOAT_EQ(viewpoint.ptGetPosition().z, 1);
    EXPECT_FLOAT_EQ(viewpoint.ptGetLookUp().y, 1);
    EXPECT_FLOAT_EQ(viewpoint.ptGetLookAt().z, 0);
    viewpoint.nSetProjection(2);
    viewpoint.ptSetPosition({1, 2, 3});
    viewpoint.fSetOrientationAngle(0.5f);
    viewpoint.fSetViewWindowBase(0.6f);
    // Clone hands back a plain OvexObject that the unique_ptr owns. The dynamic_cast checks that
    // its real type is still a viewpoint, and the ASSERT stops the test before the pointer is used
    // if it is not.
    std::unique_ptr<OvexObject> copied(viewpoint.Clone(nullptr, nullptr));
    auto* copy = dynamic_cast<Ovex3DViewPoint*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nGetProjection(), 2);
    EXPECT_FLOAT_EQ(copy->ptGetPosition().y, 2);
    EXPECT_FLOAT_EQ(copy->fGetOrientationAngle(), 0.5f);
    EXPECT_FLOAT_EQ(copy->fGetViewWindowBase(), 0.6f);
}

} // namespace

namespace {

// A view that counts the proximity checks it is asked for.
class CountingView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // Counts each call instead of running a real proximity check, so the test can see which views
    // the camera reached.
    void CheckProximity() override { ++checks; }
    int checks = 0;
};

// Only views placed in the proximity cache are checked. A view that was made but never registered
// gets no call, even though it is alive in the same session.
TEST_F(ViewFields, ACameraChecksOnlyTheLiveViewsRegisteredForProximity)
{
    OvexContainerMgr* containers = mgr->pGetOvexContainerMgr();
    auto* registered = NewView<CountingView>();
    auto* unregistered = NewView<CountingView>();
    containers->AddObjectToCache(registered, CACHE_PROXIMITY_CONTAINERS);
    // Entries whose object is no view, or is gone, are passed over.
    auto* plain = new OvexObject(CID_OBJECT, mgr->pGetSessionContainer(), nullptr, mgr);
    // A plain object in the cache is not a view, so the camera must skip it rather than call a
    // view method on it.
    containers->AddObjectToCache(plain, CACHE_PROXIMITY_CONTAINERS);
    auto* gone = new OvexObject(CID_OBJECT, mgr->pGetSessionContainer(), nullptr, mgr);
    containers->AddObjectToCache(gone, CACHE_PROXIMITY_CONTAINERS);
    // Deleting the object after it is cached leaves an entry behind whose object no longer exists.
    delete gone;

    // The camera has no parent container, yet it reaches the session's proximity cache through the
    // manager.
    Ovex3DCamera camera(CID_3DNODE, nullptr, nullptr, mgr);
    camera.CheckProximityContainers();
    EXPECT_EQ(registered->checks, 1);
    EXPECT_EQ(unregistered->checks, 0);
}

} // namespace
