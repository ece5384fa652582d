// The 3D view's scene-building operations: lights, nested views on their parent's camera and scene, the
// instantiation table, transforms with and without an own shape, boxes of what has geometry, hiding,
// picking through the live-object registry, and drops onto the view.

#include "view3dfixture.h"

#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "world3d/interface/ovex3d.h"
#include "support/passed_run_deadline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Exercises a 3D view's scene building through the fixture's views. MakeReadyView gives a view
// with a camera, a scene and a lights container, while MakeView alone gives one that can make none
// of them. Small helpers read an object's shape node, a clump's matrix and a container's child
// count, so the tests check results in the kit's scene rather than through the view itself.
// Picking tests put raw clumps into the scene and delete them again before the test ends. Drop
// tests set the dragged object on the drag-drop manager before each Drop and clear it afterwards.
RkClump* NodeOf(Ovex3DObject* object)
{
    return object != nullptr && object->pGetShape() != nullptr ? object->pGetShape()->pGetNode() : nullptr;
}

// Copies out the clump's matrix; the tests read row 3 as the translation, so after a Translate by
// (1, 2, 3) m[3][2] holds the z of 3.
RkMatrix MatrixOf(RkClump* clump)
{
    RkMatrix m;
    rkGetClumpMatrix(clump, &m);
    return m;
}

// Walks the sibling chain from the first child; a container with no children gives 0.
int Children(OvexContainer* container)
{
    int count = 0;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        ++count;
    return count;
}

// A clump of a unit cube, not yet in any scene.
RkClump* Cube()
{
    // The picking test adds the returned clump to a scene itself and removes it with
    // Ovex3DDeleteShape before the test ends.
    Ovex3DShapeBegin(nullptr);
    Ovex3DCube(1, 1, 1);
    return Ovex3DShapeEnd(nullptr);
}

using ViewLights = View3DTest;

TEST_F(ViewLights, DefaultLightsAreMadeOnceAndAgainAfterTheirDeletion)
{
    // The head light is switched off before the view is made, so the lights container holds only
    // default lights: one after each create and none after each delete.
    extensions->lSetOptions(VIEW3D_DEFAULT_OPTIONS & ~VIEW3D_OPTION_HEAD_LIGHT);
    Ovex3DContainer* view = MakeReadyView();
    OvexContainer* lights = view->pGetLightsContainer();
    view->CreateDefaultLights();
    EXPECT_EQ(Children(lights), 1);
    view->DeleteDefaultLights();
    EXPECT_EQ(Children(lights), 0);
    view->CreateDefaultLights();
    EXPECT_EQ(Children(lights), 1);

    // A light of the world's own is no default light and stays.
    view->DeleteDefaultLights();
    // A light made through CreateLight is not among those DeleteDefaultLights removes, so after a
    // create and delete round it is still the container's only child.
    Ovex3DLight* own = view->CreateLight(2, 0, 5, 0, 1);
    ASSERT_NE(own, nullptr);
    view->CreateDefaultLights();
    view->DeleteDefaultLights();
    EXPECT_EQ(lights->pGetFirstChild(), own);
    EXPECT_EQ(Children(lights), 1);
}

TEST_F(ViewLights, HeadLightFollowsTheCameraAndItsDeletionClearsTheOption)
{
    Ovex3DContainer* view = MakeReadyView();
    // A ready view already has a head light, because the default options include it. Making
    // another one replaces the first and frees it, which the registry shows by no longer counting
    // the old pointer as live.
    Ovex3DLight* first = view->pGetHeadLight();
    ASSERT_NE(first, nullptr);
    Ovex3DLight* second = view->CreateHeadLight();
    EXPECT_EQ(view->pGetHeadLight(), second);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(first));
    const RkV3d direction = rkGetLightDirection(second->pGetLight());
    // The direction comes from the current camera, and the ready view's camera gives it a negative
    // z.
    EXPECT_LT(direction.z, 0);

    view->DeleteHeadLight();
    EXPECT_EQ(view->pGetHeadLight(), nullptr);
    // Deleting the head light also clears VIEW3D_OPTION_HEAD_LIGHT, so the options no longer ask
    // for one.
    EXPECT_EQ(view->lGetOptions() & VIEW3D_OPTION_HEAD_LIGHT, 0);
}

TEST_F(ViewLights, AHeadLightWithoutAKitLightAddsNothing)
{
    Ovex3DContainer* view = MakeReadyView();
    // Without a camera the light has no direction, and the kit makes no directional light without one.
    view->pSetCurrentCamera(nullptr);
    // The view's light object is still made; only its kit light is missing, and DeleteHeadLight
    // must cope with that null light.
    Ovex3DLight* light = view->CreateHeadLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->pGetLight(), nullptr);
    view->DeleteHeadLight();
}

TEST_F(ViewLights, NothingIsMadeWithoutAHiddenContainerToHoldIt)
{
    Ovex3DContainer* view = MakeView();
    // The registry count taken before the calls must be unchanged afterwards, so no object is left
    // behind by any of them.
    const int live = OvexObjectRegistry::nGetLiveCount();
    EXPECT_EQ(view->CreateCamera(64, 64, nullptr), nullptr);
    EXPECT_EQ(view->CreateScene(), nullptr);
    EXPECT_EQ(view->CreateLight(1, 0, -1, 0, 1), nullptr);
    // CreateDefaultLights returns nothing, so only the live count shows that it made no lights.
    view->CreateDefaultLights();
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), live);
}

// ---------------------------------------------------------------------------------------------------------
// Instantiation and nested views

using ViewInstantiation = View3DTest;

TEST_F(ViewInstantiation, ObjectTypesBecomePlacedObjectsWithShapes)
{
    Ovex3DContainer* view = MakeReadyView();
    // Each of these types comes out as a placed 3D object with a shape that keeps the given file;
    // type 2 is left out here and checked below.
    for (int type : {1, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(type);
        OvexObject* made = view->InstantiateObject(type, nullptr, "", "C:\\W\\PART.RWX");
        Ovex3DObject* object = Object3DFromObject(made);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->pGetParentContainer(), view);
        EXPECT_TRUE(object->nGetStyle() & OBJECT_STYLE_PLACED);
        EXPECT_NE(object->pGetShape(), nullptr);
        char file[OBJECT_PATH_SIZE] = {};
        object->GetFile(file, sizeof file);
        EXPECT_STREQ(file, "C:\\W\\PART.RWX");
    }

    // Type 2 is the container's: only the extended form makes cameras, lights, scenes and viewpoints.
    OvexObject* plain = view->InstantiateObject(CID_3DNODE, nullptr, "", nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<Ovex3DLight*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<Ovex3DCamera*>(plain), nullptr);
    // A class ID extension of 0 marks the plain node, while CIDEX_LIGHT through the extended form
    // gives a light in the same view.
    EXPECT_EQ(plain->ulGetClassIDEx(), 0u);
    OvexObject* light = view->InstantiateObjectEx(CID_3DNODE, nullptr, "", nullptr, CIDEX_LIGHT);
    EXPECT_NE(dynamic_cast<Ovex3DLight*>(light), nullptr);
    EXPECT_EQ(light->pGetParentContainer(), view);
    // With an extension of 0, type 5 still comes out as a 3D object through the extended form.
    EXPECT_NE(Object3DFromObject(view->InstantiateObjectEx(5, nullptr, "", nullptr, 0)), nullptr);
}

TEST_F(ViewInstantiation, ANestedViewUsesItsParentsCameraAndScene)
{
    Ovex3DContainer* view = MakeReadyView();
    // A container type makes a nested view, which is titled and placed like any other instantiated
    // object.
    Ovex3DContainer* nested =
        View3DFromObject(view->InstantiateObject(CID_3DCONTAINER, nullptr, "Inline", "C:\\W\\IN.WRL"));
    ASSERT_NE(nested, nullptr);
    char title[OBJECT_TITLE_SIZE] = {};
    EXPECT_STREQ(nested->GetTitle(title, sizeof title), "Inline");
    EXPECT_TRUE(nested->nGetStyle() & OBJECT_STYLE_PLACED);
    EXPECT_EQ(nested->pGetCurrentCamera(), view->pGetCurrentCamera());
    EXPECT_EQ(nested->pGetCurrentScene(), view->pGetCurrentScene());
    EXPECT_EQ(nested->pGetCurrentSceneObject(), view->pGetCurrentSceneObject());
    // Its own shape hangs in the parent's scene.
    RkClump* node = NodeOf(nested->pGetOwn3DObject());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rkGetClumpScene(node), view->pGetCurrentScene());

    // A shape nested in a view with a shape of its own hangs under that shape.
    Ovex3DContainer* inner = View3DFromObject(nested->InstantiateObject(CID_3DCONTAINER, nullptr, "", nullptr));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(rkGetClumpParent(NodeOf(inner->pGetOwn3DObject())), node);
    EXPECT_EQ(inner->pGetCurrentCamera(), view->pGetCurrentCamera());

    // Only a real 3D view lends its camera and scene.
    OvexContainer folder(CID_CONTAINER, nullptr, nullptr, mgr);
    Ovex3DContainer* orphan = MakeView(&folder);
    EXPECT_EQ(orphan->pGetCurrentCamera(), nullptr);
    EXPECT_EQ(orphan->pGetCurrentScene(), nullptr);
    EXPECT_EQ(orphan->pGetCurrentSceneObject(), nullptr);
}

TEST_F(ViewInstantiation, TheObjectToReportIsTheNearestTitledNestedView)
{
    Ovex3DContainer* view = MakeReadyView();
    view->SetTitle("World");
    // The top view is not reported even though it has a title. The titled nested view reports
    // itself, and the untitled view below it walks up to the titled one.
    EXPECT_EQ(view->pGetObjectToReport(), nullptr);
    auto* titled = View3DFromObject(view->InstantiateObject(CID_3DCONTAINER, nullptr, "Anchor", nullptr));
    auto* untitled = View3DFromObject(titled->InstantiateObject(CID_3DCONTAINER, nullptr, "", nullptr));
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->pGetObjectToReport(), titled);
    EXPECT_EQ(titled->pGetObjectToReport(), titled);
}

TEST_F(ViewInstantiation, AnotherShapeFromFileReplacesTheOldOneInTheScene)
{
    Ovex3DContainer* view = MakeReadyView();
    // The count is taken first because the ready view's scene may already hold clumps, so each
    // check is made relative to it.
    const int scene = rkGetSceneNumClumps(view->pGetCurrentScene());
    // The second shape may take the first one's address: the first is asked for by its serial.
    const OvexWeak<Ovex3DObject> first = view->CreateShapeFromFile(WriteBox("A.RWX", 1, 1, 1).c_str());
    ASSERT_TRUE(first.IsLive());
    EXPECT_EQ(rkGetSceneNumClumps(view->pGetCurrentScene()), scene + 1);
    Ovex3DObject* second = view->CreateShapeFromFile(WriteBox("B.RWX", 2, 2, 2).c_str());
    EXPECT_EQ(view->pGetOwn3DObject(), second);
    // The replacement deletes the first shape and takes its clump out, so the scene holds one
    // clump more than at the start, not two.
    EXPECT_FALSE(first.IsLive());
    EXPECT_EQ(rkGetSceneNumClumps(view->pGetCurrentScene()), scene + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Transforms and appearance

using ViewTransforms = View3DTest;

TEST_F(ViewTransforms, TranslateMovesTheOwnShapeAloneOrElseEveryChild)
{
    // The same steps run once without and once with an own shape. A fresh view is made and deleted
    // in each round, so the rounds share no children.
    for (bool ownShape : {false, true}) {
        SCOPED_TRACE(ownShape);
        Ovex3DContainer* view = MakeReadyView();
        Ovex3DObject* a = AddBox(view, 1, 1, 1);
        auto* nested = View3DFromObject(view->InstantiateObject(CID_3DCONTAINER, nullptr, "", nullptr));
        ASSERT_NE(nested, nullptr);
        if (ownShape)
            view->InitShape(0);
        // A null translation is accepted and returns 1 without moving anything before the real
        // move.
        EXPECT_EQ(view->Translate(nullptr, OVEX3D_COMBINE_POST, 0), 1);
        const _Ovex3dTranslation t{1, 2, 3};
        EXPECT_EQ(view->Translate(&t, OVEX3D_COMBINE_POST, 0), 1);
        // With an own shape only that shape moves and the children keep z 0; without one, the box
        // and the nested view's node each move by the translation's z of 3.
        const float moved = ownShape ? 0 : 3;
        EXPECT_EQ(MatrixOf(NodeOf(a)).m[3][2], moved);
        EXPECT_EQ(MatrixOf(NodeOf(nested->pGetOwn3DObject())).m[3][2], moved);
        if (ownShape) {
            EXPECT_EQ(MatrixOf(NodeOf(view->pGetOwn3DObject())).m[3][2], 3);
        }
        delete view;
    }
}

TEST_F(ViewTransforms, ShrinkWrapScalesTheOwnShapeToTheWantedSize)
{
    Ovex3DContainer* view = MakeReadyView();
    view->InitShape(0);
    _Ovex3dState state;
    // A 4 x 1 x 0 cube wrapped to 2 x 2 x 2 gives an x scale of 2 / 4 = 0.5 and a y scale of 2 / 1
    // = 2. The zero depth is not divided by and keeps a scale of 1.
    view->pGetOwn3DObject()->SetShapeCube(4, 1, 0, &state);
    view->PositionAndShrinkWrap(0, 0, 0, 2, 2, 2);
    const RkMatrix m = MatrixOf(NodeOf(view->pGetOwn3DObject()));
    EXPECT_FLOAT_EQ(m.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[1][1], 2);
    EXPECT_FLOAT_EQ(m.m[2][2], 1);

    // Without a shape of its own each child gets the sizes as given.
    Ovex3DContainer* plain = MakeReadyView();
    // Only the y scale is checked here: the box's height of 1 and the wanted 3 give a scale of 3.
    Ovex3DObject* child = AddBox(plain, 4, 1, 1);
    plain->PositionAndShrinkWrap(0, 0, 0, 2, 3, 4);
    EXPECT_FLOAT_EQ(MatrixOf(NodeOf(child)).m[1][1], 3);
}

TEST_F(ViewTransforms, AppearanceReachesTheOwnShapeAndTheWholeSubtree)
{
    Ovex3DContainer* view = MakeReadyView();
    view->InitShape(0);
    _Ovex3dState state;
    Ovex3DObject* own = view->pGetOwn3DObject();
    own->SetShapeCube(1, 1, 1, &state);
    Ovex3DObject* child = AddBox(view, 1, 1, 1);
    auto* nested = View3DFromObject(view->InstantiateObject(CID_3DCONTAINER, nullptr, "", nullptr));
    Ovex3DObject* grandchild = AddBox(nested, 1, 1, 1);
    // The call reaches the own shape, the direct child and the nested view's child; the first
    // polygon of each is checked for wireframe sampling.
    view->ChangeDrawMode(OVEX3D_DRAW_WIREFRAME);
    for (Ovex3DObject* object : {own, child, grandchild}) {
        RkPolygon* polygon = rkGetClumpPolygon(object->pGetShape()->pGetClump(), 0);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(rkGetMaterialGeometrySampling(rkGetPolygonMaterial(polygon)), RkGeometrySampling::Wireframe);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Boxes

using ViewBoxes = View3DTest;

// The measure gives up once the run is ending (here: its time is over), like the other walks over a world's
// objects: the caller's values stay.
TEST_F(ViewBoxes, AMeasureGivesUpOnceTheRunIsEnding)
{
    Ovex3DContainer* view = MakeReadyView();
    AddBox(view, 2, 2, 2);
    float box[6] = {7, 7, 7, 7, 7, 7};
    {
        // The deadline marks the run as ending only while it lives. During that time GetBBox
        // returns without writing, and once the deadline is gone the same call fills in the box.
        const PassedRunDeadline ending;
        view->GetBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    }
    EXPECT_EQ(box[0], 7);
    view->GetBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    // A 2 x 2 x 2 box at the origin gives a minimum x of -1.
    EXPECT_FLOAT_EQ(box[0], -1);
}

TEST_F(ViewBoxes, OnlyWhatHasGeometryCounts)
{
    Ovex3DContainer* view = MakeReadyView();
    float box[6] = {7, 7, 7, 7, 7, 7};
    view->GetBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    EXPECT_EQ(box[0], 7) << "an empty view leaves the caller's values";

    // A light child first and an object without a shape box: neither pulls the origin in.
    view->InstantiateObjectEx(CID_3DNODE, nullptr, "", nullptr, CIDEX_LIGHT);
    view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr);
    // After the move of 10 the box spans 9 to 11 on each axis, so a minimum x of 9 shows that
    // neither the light nor the shapeless object counted as a point at the origin.
    Ovex3DObject* far = AddBox(view, 2, 2, 2);
    const _Ovex3dTranslation t{10, 10, 10};
    far->Translate(&t, OVEX3D_COMBINE_POST, 0);
    view->GetBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    EXPECT_FLOAT_EQ(box[0], 9);
    EXPECT_FLOAT_EQ(box[5], 11);

    // A nested view's box joins in.
    auto* nested = View3DFromObject(view->InstantiateObject(CID_3DCONTAINER, nullptr, "", nullptr));
    // The nested box spans -1 to 1, so the whole box runs from -1 to 11 on x: a size of 12 and a
    // centre of (-1 + 11) / 2 = 5.
    AddBox(nested, 2, 2, 2);
    float x = 0, y = 0, z = 0;
    view->GetBBoxSize(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 12);
    view->GetBBoxCenter(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5);
}

// ---------------------------------------------------------------------------------------------------------
// Visibility and picking

using ViewPicking = View3DTest;

TEST_F(ViewPicking, HidingWithoutAnOwnShapeOnlyMarksTheView)
{
    Ovex3DContainer* view = MakeReadyView();
    // Without an own shape there is no node to take out of the scene, so hiding and showing only
    // toggle OBJECT_STATE_3D_HIDDEN and return 1.
    EXPECT_EQ(view->HideObject(), 1);
    EXPECT_TRUE(view->nGetState() & OBJECT_STATE_3D_HIDDEN);
    EXPECT_EQ(view->ShowObject(), 1);
    EXPECT_FALSE(view->nGetState() & OBJECT_STATE_3D_HIDDEN);

    view->InitShape(0);
    RkClump* node = NodeOf(view->pGetOwn3DObject());
    ASSERT_EQ(rkGetClumpScene(node), view->pGetCurrentScene());
    // Hiding twice still needs only a single ShowObject to put the node back into the scene.
    view->HideObject();
    view->HideObject();
    EXPECT_EQ(rkGetClumpScene(node), nullptr);
    view->ShowObject();
    EXPECT_EQ(rkGetClumpScene(node), view->pGetCurrentScene());
}

TEST_F(ViewPicking, AHitClumpLeadsToItsNearestLiveOwnerOrElseTheView)
{
    Ovex3DContainer* view = MakeReadyView();
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    // A 200 x 100 viewport puts (100, 50) at its centre, where a unit box at the origin is hit,
    // and (2, 2) near a corner, where nothing is.
    camera->SetViewport(0, 0, 200, 100);
    RkScene* scene = view->pGetCurrentScene();
    const auto pick = [&](int x, int y) {
        OBJECTFROMPOINTSTRUCT result;
        POINT point{x, y};
        OvexObject* found = view->ChildObjectFromPoint(&point, &result, 0, 0);
        // Each pick must report in the result struct the same object it returns, as an image hit
        // and never as a title hit.
        EXPECT_EQ(result.pObject, found);
        EXPECT_EQ(result.bImageHit, 1);
        EXPECT_EQ(result.bTitleHit, 0);
        return found;
    };
    // When nothing is under the point the view itself is returned, not null.
    EXPECT_EQ(pick(100, 50), view) << "nothing hit";
    Ovex3DObject* box = AddBox(view, 1, 1, 1);
    EXPECT_EQ(pick(100, 50), box);
    EXPECT_EQ(pick(2, 2), view);
    // The box is deleted so that the raw clumps added next are the only geometry at the centre.
    delete box;

    // A script's tag is a number, not an object.
    RkClump* tagged = Cube();
    // Plain data set on a clump is not taken as an object pointer, so the hit falls back to the
    // view.
    Ovex3DShapeSetData(tagged, 12345);
    Ovex3DAddShapeToScene(scene, tagged);
    EXPECT_EQ(pick(100, 50), view);
    Ovex3DDeleteShape(tagged);

    // A word left by an object that is gone names nothing.
    auto* gone = new Ovex3DObject(CID_3DOBJECT, nullptr, nullptr, mgr);
    RkClump* stale = Cube();
    // The pointer is stored while the object lives and the object is deleted before the pick. The
    // registry no longer lists it, so the pick falls back to the view instead of following the
    // pointer.
    Ovex3DShapeSetDataPointer(stale, static_cast<OvexObject*>(gone));
    delete gone;
    Ovex3DAddShapeToScene(scene, stale);
    EXPECT_EQ(pick(100, 50), view);
    Ovex3DDeleteShape(stale);

    // An untagged clump under a node of a live object leads to that object, margins taken off the point.
    Ovex3DObject* owner = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
    // The cube carries no data of its own; the pick climbs from it to the node whose data names
    // the live owner.
    RkClump* node = Ovex3DCreateNode();
    Ovex3DShapeSetDataPointer(node, static_cast<OvexObject*>(owner));
    Ovex3DShapeAddChild(node, Cube());
    Ovex3DAddShapeToScene(scene, node);
    // Margins of 30 and 20 are taken off the point, so (130, 70) lands on (100, 50), the
    // viewport's centre.
    view->nSetLeftMargin(30);
    view->nSetTopMargin(20);
    EXPECT_EQ(pick(130, 70), owner);
    Ovex3DDeleteShape(node);
}

// ---------------------------------------------------------------------------------------------------------
// Drops

// A view that takes what is dragged onto it.
class AcceptingView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // Returning 1 lets the drop tests reach Drop's handling of what was dropped.
    int WillIAcceptTheDraggedObjects() override { return 1; }
};

class ViewDrops : public View3DTest {
protected:
    AcceptingView* MakeDropView()
    {
        AcceptingView* view = MakeViewOf<AcceptingView>();
        // LightsCamerasAction gives the view the camera whose back colour and position the drop
        // tests read.
        view->LightsCamerasAction();
        return view;
    }
    int DropOn(Ovex3DContainer* view, OvexObject* dragged)
    {
        // The manager is told what is dragged before Drop and reset afterwards, so no dragged
        // object carries over into the next case. The point and effect are fixed, and only Drop's
        // result is passed back.
        mgr->pGetOvexDragDropMgr()->pSetDraggedObject(dragged);
        POINT point{10, 10};
        unsigned long effect = 0;
        const int result = view->Drop(dragged, 0, &point, &effect);
        mgr->pGetOvexDragDropMgr()->pSetDraggedObject(nullptr);
        return result;
    }
};

TEST_F(ViewDrops, AColourSwatchBecomesTheBackColourWhenItsBrushExists)
{
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    // RGB(255, 128, 0) becomes r 1, g 128 / 255 and b 0 on the camera. The indices -1,
    // RESOURCE_BRUSH_SLOTS and 100000 name no brush and leave the back colour at 0.2 on each
    // channel.
    const int orange = resources->CreateABrush(RGB(255, 128, 0));
    ASSERT_GT(orange, 0);
    struct Case {
        long index;
        RkColor expected;
    };
    for (const Case& c : {Case{orange, {1.0f, 128 / 255.0f, 0.0f}}, Case{-1, {0.2f, 0.2f, 0.2f}},
                          Case{RESOURCE_BRUSH_SLOTS, {0.2f, 0.2f, 0.2f}}, Case{100000, {0.2f, 0.2f, 0.2f}}}) {
        SCOPED_TRACE(c.index);
        AcceptingView* view = MakeDropView();
        OvexObject swatch(CID_ATTRIBUTE, nullptr, nullptr, mgr);
        swatch.lSetResponderParam1(c.index);
        // Drop returns 0 whether or not the swatch changed the colour.
        EXPECT_EQ(DropOn(view, &swatch), 0);
        const RkColor back = rkGetCameraBackColor(KitCamera(view));
        EXPECT_NEAR(back.r, c.expected.r, 1e-6);
        EXPECT_NEAR(back.g, c.expected.g, 1e-6);
        EXPECT_NEAR(back.b, c.expected.b, 1e-6);
        delete view;
    }
    // Checks that the expected green of 128 / 255 is about 0.502.
    EXPECT_NEAR(128 / 255.0f, 0.502f, 1e-3);
    resources->DeleteABrush(orange);
}

TEST_F(ViewDrops, ADroppedWorldIsInsertedInFrontOfTheCameraUnderItsOwnName)
{
    struct Case {
        const char* file;
        const char* url;
        float cameraZ;
        std::string inserted;
        float z;
    };
    // A .wrl file and a .wrz URL are inserted, the URL being used when the file is empty; a .txt
    // file makes no reader call at all.
    const Case cases[] = {
        {"C:\\W\\World.wrl", "", 2, "C:\\W\\World.wrl", -8},
        {"", "http://h/Packed.wrz", -5, "http://h/Packed.wrz", 5},
        {"C:\\W\\Notes.txt", "", 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reader.calls.clear();
        AcceptingView* view = MakeDropView();
        // The expected z lies 10 along the line from the camera towards the origin: from z 2 that
        // is -8, and from z -5 it is 5.
        view->pGetCurrentCamera()->SetPosition(0, 0, c.cameraZ);
        OvexObject file(CID_FILE, nullptr, nullptr, mgr);
        file.SetFile(c.file);
        file.SetURL(c.url);
        EXPECT_EQ(DropOn(view, &file), 0);
        if (c.inserted.empty()) {
            EXPECT_TRUE(reader.calls.empty());
        } else {
            // Exactly one reader call is expected, carrying the name, the target view and a
            // showBox of 1.
            ASSERT_EQ(reader.Names(), Names{"InsertInline"});
            EXPECT_EQ(reader.calls[0].text, c.inserted);
            EXPECT_EQ(reader.calls[0].container, view);
            EXPECT_FLOAT_EQ(reader.calls[0].floats[2], c.z);
            EXPECT_EQ(reader.calls[0].floats[6], 10);
            EXPECT_EQ(reader.calls[0].showBox, 1);
        }
        delete view;
    }
}

TEST_F(ViewDrops, AViewThatTakesNoDragsIgnoresTheDrop)
{
    Ovex3DContainer* view = MakeReadyView();
    // With drops restricted, the world file makes no reader call and Drop still returns 0.
    view->SetRestrictedOpFlagOn(OBJECT_RESTRICT_DROP_ON);
    OvexObject file(CID_FILE, nullptr, nullptr, mgr);
    file.SetFile("C:\\W\\World.wrl");
    EXPECT_EQ(DropOn(view, &file), 0);
    EXPECT_TRUE(reader.calls.empty());
}

} // namespace
