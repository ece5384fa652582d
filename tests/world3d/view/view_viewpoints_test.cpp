// Viewpoints of a 3D view: the viewpoint object, the default viewpoint framing a world, visits at once or
// over timer ticks, the viewpoint pop-up, and proximity level of detail.

#include "viewwindowfixture.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/menus.h"
#include "platform/win32/sounds.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Tests a 3D view's viewpoints through the window fixture, whose view, camera and Tick drive
// timer-based motion. The ViewPoints helpers add boxes and viewpoints to the view and count the
// ticks until the camera's animation mode clears. ProximityLevels builds a level-of-detail view of
// FadingLevel children, registers it, and moves the camera along z to see which level is shown.
// Cases loop over the same view, so each one first resets what it depends on, such as the children
// or the camera's motion, before acting.
_Ovex3dPoint PositionOf(Ovex3DCamera* camera)
{
    _Ovex3dPoint p{};
    camera->GetPosition(&p);
    return p;
}

_Ovex3dPoint LookAtOf(Ovex3DCamera* camera)
{
    _Ovex3dPoint p{};
    camera->GetLookAt(&p);
    return p;
}

// Compares each coordinate within the tolerance, which is 1e-3 unless one is given.
void ExpectNear(const _Ovex3dPoint& actual, const _Ovex3dPoint& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A level of a level-of-detail view that records the transparency it is given.
class FadingLevel : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // Stores the opacity before passing it on, so the crossfade test can read the last value each
    // level was given; -1 means none was given since the last reset.
    int ChangeTransparency(float opacity) override
    {
        this->opacity = opacity;
        return Ovex3DContainer::ChangeTransparency(opacity);
    }
    float opacity = -1;
};

} // namespace

class ViewPoints : public ViewWindowTest {
protected:
    // The box is made through the view and then moved, so its box is centred at (x, y, z); a
    // failed instantiation is reported and gives null.
    Ovex3DObject* AddBox(float w, float h, float d, float x = 0, float y = 0, float z = 0)
    {
        Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return nullptr;
        _Ovex3dState state;
        object->SetShapeCube(w, h, d, &state);
        const _Ovex3dTranslation move{x, y, z};
        object->Translate(&move, OVEX3D_COMBINE_POST, 0);
        return object;
    }

    Ovex3DViewPoint* AddViewPoint(const char* title, _Ovex3dPoint position, _Ovex3dPoint lookAt)
    {
        // CreateViewPoint puts the viewpoint in the view's viewpoints container; only the title,
        // position and look-at are set, and the rest keep their defaults.
        Ovex3DViewPoint* viewpoint = view->CreateViewPoint();
        EXPECT_NE(viewpoint, nullptr);
        if (viewpoint == nullptr)
            return nullptr;
        viewpoint->SetTitle(title);
        viewpoint->ptSetPosition(position);
        viewpoint->ptSetLookAt(lookAt);
        return viewpoint;
    }

    // Ticks until the camera stops moving (at most `limit`); the number of ticks that moved it.
    int TicksToArrive(int limit = 100)
    {
        int ticks = 0;
        // Stops when the animation mode reaches 0 or after limit ticks, so a motion that never
        // ends returns limit instead of looping forever.
        while (ticks < limit && camera->nGetAnimationMode() != 0) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(ViewPoints, AViewPointHasItsDefaultsAndItsCopiesTakeEveryField)
{
    Ovex3DViewPoint* made = view->CreateViewPoint();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pGetParentContainer(), view->pGetViewPointsContainer());
    EXPECT_EQ(made->ulGetClassIDEx(), CIDEX_VIEWPOINT);
    EXPECT_NE(made->nGetStyle() & OBJECT_STYLE_PLACED, 0);
    EXPECT_EQ(made->nGetRestrictedOp(), 235);
    EXPECT_EQ(made->nGetProjection(), 1);
    ExpectNear(made->ptGetPosition(), {0, 0, 1});
    ExpectNear(made->ptGetLookAt(), {0, 0, 0});
    ExpectNear(made->ptGetLookUp(), {0, 1, 0});
    EXPECT_EQ(made->fGetViewWindowBase(), 0);

    // Every field is changed from its default before cloning, so each check on the copy proves
    // that field was copied.
    made->nSetProjection(2);
    made->ptSetPosition({1, 2, 3});
    made->ptSetLookAt({0, -1, 0});
    made->ptSetLookUp({1, 0, 0});
    made->ptSetOrientationAxis({0, 1, 0});
    made->fSetOrientationAngle(0.5f);
    made->fSetNearClipping(0.2f);
    made->fSetFarClipping(90);
    made->fSetViewWindowBase(0.6f);
    auto* copy = dynamic_cast<Ovex3DViewPoint*>(made->Clone(view->pGetViewPointsContainer(), made));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nGetProjection(), 2);
    ExpectNear(copy->ptGetPosition(), {1, 2, 3});
    ExpectNear(copy->ptGetLookAt(), {0, -1, 0});
    ExpectNear(copy->ptGetLookUp(), {1, 0, 0});
    ExpectNear(copy->ptGetOrientationAxis(), {0, 1, 0});
    EXPECT_FLOAT_EQ(copy->fGetOrientationAngle(), 0.5f);
    EXPECT_FLOAT_EQ(copy->fGetNearClipping(), 0.2f);
    EXPECT_FLOAT_EQ(copy->fGetFarClipping(), 90);
    EXPECT_FLOAT_EQ(copy->fGetViewWindowBase(), 0.6f);

    // Another kind of object gives nothing.
    Ovex3DObject other(CID_3DOBJECT, nullptr, nullptr, mgr);
    // AbsorbAttributes from an object that is not a viewpoint leaves the copy's fields as they
    // were.
    copy->AbsorbAttributes(&other, 0);
    ExpectNear(copy->ptGetPosition(), {1, 2, 3});
}

TEST_F(ViewPoints, OpeningAViewPointAsksTheApplicationWindowForItsCommand)
{
    AddViewPoint("A", {0, 0, 1}, {0, 0, -1});
    Ovex3DViewPoint* second = AddViewPoint("B", {0, 0, 1}, {0, 0, -1});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Open(0, 0, 0, 0, nullptr), 0) << "without an application window nothing happens";

    // A window of the view's class is registered as the application window, and Open posts
    // WM_COMMAND to it instead of acting itself.
    HWND application = CreateWindowEx(0, "3DOvexContainer", "app", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    mgr->pGetOvexResourceMgr()->hwndSetApplication(application);
    second->Open(0, 0, 0, 0, nullptr);
    MSG posted{};
    ASSERT_TRUE(PeekMessage(&posted, application, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // The second viewpoint posts CMD_VIEWPOINT_BASE + 1, its index among the viewpoints counted
    // from 0.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(posted.wParam)), CMD_VIEWPOINT_BASE + 1);
    // The application window is cleared again so that later tests see none.
    mgr->pGetOvexResourceMgr()->hwndSetApplication(nullptr);
}

TEST_F(ViewPoints, TheRecommendedIconFollowsTheParentsIconStyle)
{
    Ovex3DViewPoint* viewpoint = AddViewPoint("A", {0, 0, 1}, {0, 0, -1});
    ASSERT_NE(viewpoint, nullptr);
    OvexContainer* parent = view->pGetViewPointsContainer();
    struct Case {
        int showIcons;
        int windowType;
        const char* image;
        const char* expected;
    };
    // An image file of the viewpoint's own wins. Otherwise the parent's show-icons value and
    // window type choose between no icon, OVEXMVIEWPOINT and OVEXVIEWPOINT.
    for (const Case& c : {Case{0, 2, "", ""}, Case{1, 0, "", ""}, Case{1, 2, "", "OVEXMVIEWPOINT"},
                          Case{2, 2, "", "OVEXVIEWPOINT"}, Case{2, 2, "MINE.ICO", "MINE.ICO"}}) {
        SCOPED_TRACE(c.expected);
        parent->nSetShowIcons(c.showIcons);
        parent->nSetWindowType(c.windowType);
        viewpoint->SetImageFile(c.image);
        // The buffer starts with junk, so an empty expected result shows that the call wrote an
        // empty string.
        char out[OBJECT_PATH_SIZE] = "junk";
        viewpoint->GetRecommendedImageFile(out, sizeof out);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST_F(ViewPoints, TheDefaultViewPointFramesTheWorldWhereverItIs)
{
    struct Case {
        const char* what;
        bool box;
        float w, h, d, x;
        _Ovex3dPoint position;
    };
    // The 10 x 4 x 6 box gives z 17, and the 2 x 2 x 2 box at x 100 gives (100, 0, 5): the camera
    // stays on the box's centre in x and y and backs off along z. An empty world gives z 2.
    const Case cases[] = {
        {"10 x 4 x 6 around the origin", true, 10, 4, 6, 0, {0, 0, 17}},
        {"2 x 2 x 2 centred at (100, 0, 0)", true, 2, 2, 2, 100, {100, 0, 5}},
        {"empty world", false, 0, 0, 0, 0, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Children are deleted first so that each case frames only its own box.
        view->DeleteChildren();
        if (c.box)
            AddBox(c.w, c.h, c.d, c.x);
        Ovex3DViewPoint* viewpoint = view->CreateViewPoint();
        ASSERT_NE(viewpoint, nullptr);
        // ComputeDefaultViewPoint returns 1 even for an empty world.
        EXPECT_EQ(view->ComputeDefaultViewPoint(viewpoint), 1);
        ExpectNear(viewpoint->ptGetPosition(), c.position);
        ExpectNear(viewpoint->ptGetLookAt(), {0, 0, -1});
        // Visiting it puts the box's centre in the middle of the picture: the camera stands on the box's
        // centre line and looks straight along it.
        view->GoToViewPoint(viewpoint, 0);
        ExpectNear(PositionOf(camera), c.position);
        ExpectNear(LookAtOf(camera), {0, 0, -1});
    }
}

TEST_F(ViewPoints, AnAnimatedVisitTakesFewerTicksAfterSlowRendersAndJumpsAfterVerySlowOnes)
{
    AddBox(1, 1, 1);
    Ovex3DViewPoint* target = AddViewPoint("T", {3, 0, 4}, {0, 0, -1});
    ASSERT_NE(target, nullptr);
    struct Case {
        long lastRenderMs;
        int ticks;
    };
    // Last renders of 0 and 299 ms keep all 15 steps, 320 and 449 ms give 7, and 450 ms jumps
    // straight to the target with no animation.
    for (const Case& c : {Case{0, 15}, Case{299, 15}, Case{320, 7}, Case{449, 7}, Case{450, 0}}) {
        SCOPED_TRACE(c.lastRenderMs);
        // The motion and animation flags are reset and the camera is put back at z 10, so each
        // case starts from the same state.
        camera->ResetMotion();
        camera->nSetAnimationModeFlagOff(~0);
        camera->SetPosition(0, 0, 10);
        camera->SetLookAt(0, 0, -1);
        view->lSetLastRenderDuration(c.lastRenderMs);
        view->GoToViewPoint(target, 15);
        if (c.ticks == 0) {
            EXPECT_EQ(camera->nGetAnimationMode(), 0);
            ExpectNear(PositionOf(camera), {3, 0, 4});
            continue;
        }
        ExpectNear(PositionOf(camera), {0, 0, 10}); // the camera starts where it was
        EXPECT_EQ(camera->nGetAnimationMode() & (CAMERA_MOTION_ORIENT | CAMERA_MOTION_TRANSLATE),
                  CAMERA_MOTION_ORIENT | CAMERA_MOTION_TRANSLATE);
        // The duration is set back to 0 before ticking, so TicksToArrive measures the step count
        // chosen when the visit started.
        view->lSetLastRenderDuration(0);
        EXPECT_EQ(TicksToArrive(), c.ticks);
        ExpectNear(PositionOf(camera), {3, 0, 4});
        // Arrived: the timer has nothing more to draw.
        const int renders = view->renders;
        // Two more ticks after arrival must not render.
        Tick();
        Tick();
        EXPECT_EQ(view->renders, renders);
    }
}

TEST_F(ViewPoints, ANearPlaneTooCloseIsReplacedInTheViewPointByTheWorldsDepth)
{
    struct Case {
        float depth;
        float nearValue;
        float expected;
    };
    // A near plane of 0 is replaced: a world 20 deep gives 1.0 and one 4 deep gives 0.051, while a
    // near plane set to 0.5 is kept.
    for (const Case& c : {Case{20, 0, 1.0f}, Case{4, 0, 0.051f}, Case{20, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.depth);
        view->DeleteChildren();
        AddBox(1, 1, c.depth);
        Ovex3DViewPoint* viewpoint = AddViewPoint("N", {0, 0, 30}, {0, 0, -1});
        ASSERT_NE(viewpoint, nullptr);
        viewpoint->fSetNearClipping(c.nearValue);
        view->GoToViewPoint(viewpoint, 0);
        EXPECT_FLOAT_EQ(viewpoint->fGetNearClipping(), c.expected);
        EXPECT_FLOAT_EQ(rkGetCameraNearClipping(camera->pGetCamera()), c.expected);
        // The next visit keeps it, however the world changed meanwhile.
        view->DeleteChildren();
        view->GoToViewPoint(viewpoint, 0);
        EXPECT_FLOAT_EQ(viewpoint->fGetNearClipping(), c.expected);
    }
}

// A perspective viewpoint's base goes on the viewport's longer side (with the aspect kept); a parallel one's is
// half the height shown, the width following the viewport's shape. A zero base keeps the camera's, unless the
// projection changes, when the camera's base means nothing and the usual one comes back.
TEST_F(ViewPoints, TheViewWindowFollowsTheBaseAndTheAspectAndAZeroBaseKeepsTheCameras)
{
    Ovex3DViewPoint* viewpoint = AddViewPoint("W", {0, 0, 5}, {0, 0, -1});
    ASSERT_NE(viewpoint, nullptr);
    // The viewport is sized kWidth x kHeight so the expected windows can be written from those
    // constants.
    view->lSetViewportWidth(kWidth);
    view->lSetViewportHeight(kHeight);
    constexpr int PARALLEL = OVEX3D_PROJECTION_PARALLEL, PERSPECTIVE = 2;
    struct Case {
        int projection;
        float base;
        bool aspect;
        float width, height;
    };
    const float kept = 3.5f;
    // Perspective base 0.5 goes on the longer side: both sides are 0.5 without aspect, and with
    // aspect the height is 0.5 * kHeight / kWidth. Bases 0 and -1 keep the camera's 3.5. A
    // parallel base of 109.5 is the height, with the width scaled by kWidth / kHeight under
    // aspect, and a parallel base of 0 falls back to CAMERA_VIEW_WINDOW_BASE.
    for (const Case& c : {Case{PERSPECTIVE, 0.5f, false, 0.5f, 0.5f},
                          Case{PERSPECTIVE, 0.5f, true, 0.5f, 0.5f * kHeight / kWidth},
                          Case{PERSPECTIVE, 0, false, kept, kept},
                          Case{PERSPECTIVE, -1, true, kept, kept * kHeight / kWidth},
                          Case{PARALLEL, 109.5f, true, 109.5f * kWidth / kHeight, 109.5f},
                          Case{PARALLEL, 109.5f, false, 109.5f, 109.5f},
                          Case{PARALLEL, 0, true, CAMERA_VIEW_WINDOW_BASE * kWidth / kHeight, CAMERA_VIEW_WINDOW_BASE}}) {
        SCOPED_TRACE(c.base);
        // The camera is reset to perspective with a base of 3.5 in each round, so the keeping
        // cases show the camera's own base.
        camera->SetProjection(PERSPECTIVE);
        camera->fSetViewWindowBase(kept);
        viewpoint->nSetProjection(c.projection);
        viewpoint->fSetViewWindowBase(c.base);
        if (c.aspect)
            view->lSetClassFlagOn(VIEW3D_CLASS_PRESERVE_ASPECT);
        else
            view->lSetClassFlagOff(VIEW3D_CLASS_PRESERVE_ASPECT);
        view->GoToViewPoint(viewpoint, 0);
        float width = 0, height = 0;
        camera->GetViewWindow(&width, &height);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(height, c.height);
        // A new size of the window keeps the rule.
        view->SizeViewport();
        if (c.aspect && view->lGetViewportWidth() > 0 && view->lGetViewportHeight() > 0) {
            camera->GetViewWindow(&width, &height);
            const float w = static_cast<float>(view->lGetViewportWidth());
            const float h = static_cast<float>(view->lGetViewportHeight());
            if (c.projection == PARALLEL)
                EXPECT_NEAR(width / height, w / h, 1e-3f);
            EXPECT_FLOAT_EQ(c.projection == PARALLEL ? height : std::max(width, height), camera->fGetViewWindowBase());
        }
    }
}

TEST_F(ViewPoints, TheViewPointMenuListsTheViewPointsThatHaveACommand)
{
    for (const char* title : {"Front", "Left", "Top"})
        AddViewPoint(title, {0, 0, 1}, {0, 0, -1});
    // Given null, the view makes its own menu and keeps it. Items follow viewpoint order with IDs
    // counted from CMD_VIEWPOINT_BASE, so "Left" sits at position 1 and the third item's ID is the
    // base + 2.
    HMENU menu = view->CreateViewPointMenu(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(view->hGetViewPointMenu(), menu);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    char text[32] = {};
    GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Left");
    EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(CMD_VIEWPOINT_BASE + 2));
    // A second menu replaces the first; a given menu gets the items and the view keeps none.
    HMENU again = view->CreateViewPointMenu(nullptr);
    EXPECT_FALSE(IsMenu(menu));
    HMENU given = CreatePopupMenu();
    EXPECT_EQ(view->CreateViewPointMenu(given), nullptr);
    // Filling a given menu also destroys the menu the view kept, and the view then keeps none.
    EXPECT_FALSE(IsMenu(again));
    EXPECT_EQ(view->hGetViewPointMenu(), nullptr);
    EXPECT_EQ(GetMenuItemCount(given), 3);
    DestroyMenu(given);

    // Viewpoints whose command would not fit in 16 bits are left out.
    const int fitting = 0x10000 - CMD_VIEWPOINT_BASE;
    // The loop starts at 3 because three viewpoints already exist, so fitting + 2 are made in all
    // and the last two are left out of the menu.
    for (int n = 3; n < fitting + 2; ++n)
        AddViewPoint("Many", {0, 0, 1}, {0, 0, -1});
    HMENU many = view->CreateViewPointMenu(nullptr);
    EXPECT_EQ(GetMenuItemCount(many), fitting);
    EXPECT_EQ(GetMenuItemID(many, fitting - 1), 0xFFFFu);
}

// ---------------------------------------------------------------------------------------------------------
// Proximity level of detail

class ProximityLevels : public ViewPoints {
protected:
    void MakeLevels(std::initializer_list<float> ranges)
    {
        // The plain 3D object child is skipped as a level. Each FadingLevel starts hidden with its
        // range and is pushed in order, so Shown reads them in range order.
        lod = new Ovex3DContainer(CID_3DCONTAINER, view, nullptr, mgr);
        // A child that is no view is no level.
        new Ovex3DObject(CID_3DOBJECT, lod, nullptr, mgr);
        for (float range : ranges) {
            auto* level = new FadingLevel(CID_3DCONTAINER, lod, nullptr, mgr);
            level->fSetLevelRange(range);
            level->HideObject();
            levels.push_back(level);
        }
        // Registering sets the container's proximity type to PROXIMITY_LOD, which the first test
        // checks.
        lod->AddToProximityLOD(0, 0, 0);
    }
    std::string Shown() const
    {
        std::string shown;
        for (FadingLevel* level : levels)
            shown += (level->nGetState() & OBJECT_STATE_3D_HIDDEN) != 0 ? '-' : 'x';
        return shown;
    }
    void At(float distance)
    {
        camera->SetPosition(0, 0, distance);
        lod->CheckProximity();
    }

    Ovex3DContainer* lod = nullptr;
    std::vector<FadingLevel*> levels;
};

TEST_F(ProximityLevels, TheFirstLevelWhoseRangeExceedsTheDistanceIsShown)
{
    MakeLevels({10, 50, 1000});
    EXPECT_EQ(lod->nGetProximityType(), PROXIMITY_LOD);
    struct Case {
        float distance;
        const char* shown;
    };
    // With ranges 10, 50 and 1000, 30 shows the second level, 5 the first and 999 the third. 2000
    // exceeds every range and still shows the last level, and returning to 30 switches back.
    for (const Case& c : {Case{30, "-x-"}, Case{2000, "--x"}, Case{5, "x--"}, Case{999, "--x"}, Case{30, "-x-"}}) {
        SCOPED_TRACE(c.distance);
        At(c.distance);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ProximityLevels, ALevelThatAppearsPlaysTheSoundsOfItsChildrenOnce)
{
    MakeLevels({10, 50});
    auto* bell = new Ovex3DObject(CID_3DOBJECT, levels[1], nullptr, mgr);
    // The level appears at 30 and plays the bell once; staying in its band at 31 and 32 plays
    // nothing more, and only leaving for 5 and coming back plays it again.
    bell->SetSoundFile("C:\\SOUNDS\\BELL.WAV");
    win32::ClearPlayedSounds();
    At(30);
    At(31);
    At(32);
    ASSERT_EQ(win32::PlayedSounds().size(), 1u);
    EXPECT_EQ(win32::PlayedSounds()[0].name, "C:\\SOUNDS\\BELL.WAV");
    EXPECT_EQ(win32::PlayedSounds()[0].flags, 1u);
    At(5);
    At(30);
    EXPECT_EQ(win32::PlayedSounds().size(), 2u) << "it appeared a second time";
}

TEST_F(ProximityLevels, CrossFadingShowsBothLevelsInTheNearerHalfOfTheBand)
{
    MakeLevels({10, 50});
    // In the band from 10 to 50 the nearer half runs from 10 to 30. At 15 the second level's
    // opacity is (15 - 10) / (30 - 10) = 0.25 and the first takes 0.75, and at 20 both are 0.5. At
    // 40 only the second shows, fully opaque, and the first is given no opacity.
    lod->nSetProximityTypeFlagOn(PROXIMITY_LOD_CROSSFADE);
    win32::ClearPlayedSounds();
    struct Case {
        float distance;
        const char* shown;
        float first, second;
    };
    for (const Case& c : {Case{20, "xx", 0.5f, 0.5f}, Case{15, "xx", 0.75f, 0.25f}, Case{40, "-x", -1, 1.0f}}) {
        SCOPED_TRACE(c.distance);
        levels[0]->opacity = -1;
        At(c.distance);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FLOAT_EQ(levels[0]->opacity, c.first);
        EXPECT_FLOAT_EQ(levels[1]->opacity, c.second);
    }
    EXPECT_TRUE(win32::PlayedSounds().empty());
}

TEST_F(ProximityLevels, WithoutACameraOrLevelsNothingChanges)
{
    MakeLevels({10, 50});
    // A view with no parent view has no camera, so checking proximity leaves its hidden level
    // hidden. A registered view with no level children changes nothing either.
    Ovex3DContainer lonely(CID_3DCONTAINER, nullptr, nullptr, mgr);
    auto* level = new Ovex3DContainer(CID_3DCONTAINER, &lonely, nullptr, mgr);
    level->HideObject();
    lonely.AddToProximityLOD(0, 0, 0);
    lonely.CheckProximity();
    EXPECT_NE(level->nGetState() & OBJECT_STATE_3D_HIDDEN, 0);
    Ovex3DContainer empty(CID_3DCONTAINER, view, nullptr, mgr);
    empty.AddToProximityLOD(0, 0, 0);
    empty.CheckProximity();
}

TEST_F(ProximityLevels, ARegisteredViewLeavesTheCacheWhenItDiesWhateverItsTypeIsByThen)
{
    OvexContainerMgr* containers = mgr->pGetOvexContainerMgr();
    // The type is changed after registration, even to PROXIMITY_NONE, and deleting the view must
    // still remove its cache entry.
    for (int type : {PROXIMITY_LOD, PROXIMITY_LOD_CROSSFADE, PROXIMITY_NONE}) {
        SCOPED_TRACE(type);
        auto* registered = new Ovex3DContainer(CID_3DCONTAINER, view, nullptr, mgr);
        registered->AddToProximityLOD(1, 2, 3);
        OvexContainer* cache = containers->pGetCacheContainer(CACHE_PROXIMITY_CONTAINERS);
        ASSERT_NE(cache, nullptr);
        ASSERT_NE(cache->pGetLastChild(), nullptr);
        EXPECT_EQ(cache->pGetLastChild()->pGetResponderObject(), registered);
        registered->nSetProximityTypeFlagOn(type);
        delete registered;
        for (OvexObject* entry = cache->pGetFirstChild(); entry != nullptr; entry = entry->pGetNextSibling())
            EXPECT_NE(entry->pGetResponderObject(), static_cast<OvexObject*>(registered));
        // The camera's walk over the cache finds nothing dead.
        camera->CheckProximityContainers();
    }
}

TEST_F(ViewPoints, TheHeadLightShinesWhereTheCameraLooksFromTheViewPoint)
{
    // The option is cleared and the head-light command is sent through MessageProc, which creates
    // the head light.
    view->lSetOptionsOff(VIEW3D_OPTION_HEAD_LIGHT);
    view->MessageProc(window, WM_COMMAND, CMD_3D_HEADLIGHT, 0);
    ASSERT_NE(view->pGetHeadLight(), nullptr);
    struct Case {
        _Ovex3dPoint lookAt;
        int steps;
    };
    // Even the 15-step visit, checked before any tick, already has the light shining along the
    // viewpoint's look-at.
    for (const Case& c : {Case{{1, 0, 0}, 0}, Case{{0, 0, 1}, 15}}) {
        Ovex3DViewPoint* viewpoint = AddViewPoint("L", {-5, 0, 0}, c.lookAt);
        ASSERT_NE(viewpoint, nullptr);
        view->GoToViewPoint(viewpoint, c.steps);
        const RkV3d shine = rkGetLightDirection(view->pGetHeadLight()->pGetLight());
        EXPECT_NEAR(shine.x, c.lookAt.x, 1e-3);
        EXPECT_NEAR(shine.y, c.lookAt.y, 1e-3);
        EXPECT_NEAR(shine.z, c.lookAt.z, 1e-3);
    }
}
