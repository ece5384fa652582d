// 3D objects in a 3D view: shapes tagged with their object, drag rotation, the object menu and its
// commands, tips, opening a link, the click report, drops, and finding the view they render in.

#include "kitsession.h"
#include "recording_frame.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/postedtexts.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/resources.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovexballoon.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The object's shape node's matrix, row by row.
std::vector<float> NodeMatrix(Ovex3DObject* object)
{
    // Reads the matrix of the shape's node rather than of its clump, because drag rotation is
    // applied to the node. rkStoreMatrix writes all 16 floats into the vector. The helper checks
    // nothing, so callers pass only objects that have a shape, such as those from NewCube.
    RkMatrix matrix;
    rkGetClumpMatrix(object->pGetShape()->pGetNode(), &matrix);
    std::vector<float> m(16);
    rkStoreMatrix(&matrix, m.data());
    return m;
}

class Objects3D : public KitSession {
protected:
    void SetUp() override
    {
        KitSession::SetUp();
        // A viewport 200 pixels wide is the divisor the drag test below relies on: a 200-pixel
        // drag spans the whole width.
        view = NewView(200, 100);
        // Empties the record of tracked popup menus, so a later take sees only the menus that the
        // test itself opened.
        win32::TakeTrackedPopupMenus();
    }

    // A 3D object of the view with a unit cube.
    Ovex3DObject* NewCube(const char* title = nullptr, const char* url = nullptr)
    {
        // The view is the parent, which is how pGetRenderContainer finds the view in the drag
        // test.
        auto* object = new Ovex3DObject(CID_3DOBJECT, view, nullptr, mgr);
        if (title != nullptr)
            object->SetTitle(title);
        if (url != nullptr)
            object->SetURL(url);
        // InitShape runs before any SetShape call, as in every test here, so that the cube has a
        // shape to go into.
        object->InitShape(0);
        // The test sets none of this state's fields, unlike the collision test, where flags and
        // collision are filled in.
        _Ovex3dState state;
        object->SetShapeCube(1, 1, 1, &state);
        return object;
    }

    // The view's paint window is handed to every handler, and the menu test expects it as the
    // owner of the menu.
    HWND Window() { return view->hwndGetPaintWindow(); }

    Ovex3DContainer* view = nullptr;
};

TEST_F(Objects3D, ShapesCarryTheirObjectAndTheCollisionOfTheirState)
{
    auto* object = new Ovex3DObject(CID_3DOBJECT, view, nullptr, mgr);
    ASSERT_NE(object->InitShape(0), nullptr);
    _Ovex3dState state;
    // The flag marks the collision field as meaningful; the value 1 asks for collision.
    state.flags = OVEX3D_STATE_COLLISION;
    state.collision = 1;
    RkClump* cube = object->SetShapeCube(1, 2, 3, &state);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(Ovex3DShapeGetDataPointer(cube), static_cast<OvexObject*>(object));
    EXPECT_EQ(object->bGetCollision(), 1);
    const _Ovex3dPoint inside{0, 0, 0};
    // A 1 x 2 x 3 cube is centred on the origin (the cube test finds Ovex3DCube's first corner at
    // half of each size), so the origin lies inside and the hit names the object.
    EXPECT_EQ(object->CheckCollision(&inside), object);
    state.collision = 0;
    // Re-shaping with collision 0 turns the check off, so the same point now finds nothing.
    object->SetShapeSphere(1, &state);
    EXPECT_EQ(object->CheckCollision(&inside), nullptr);

    // A text is its node and the clump of its glyphs: a pick on any glyph leads back to the object.
    auto* label = new Ovex3DObject(CID_3DOBJECT, view, nullptr, mgr);
    label->InitShape(0);
    _Ovex3dShapeText text;
    text.text = "AB";
    text.spacing = 1;
    text.size = 1;
    ASSERT_NE(label->SetShapeText(&text), nullptr);
    // A depth-first walk with an explicit stack over the node and all its descendants. Every clump
    // visited must carry the label as its data pointer.
    int tagged = 0;
    std::vector<RkClump*> pending{label->pGetShape()->pGetNode()};
    while (!pending.empty()) {
        RkClump* clump = pending.back();
        pending.pop_back();
        EXPECT_EQ(Ovex3DShapeGetDataPointer(clump), static_cast<OvexObject*>(label));
        ++tagged;
        for (RkClump* child = rkGetFirstChildClump(clump); child != nullptr; child = rkGetNextSiblingClump(child))
            pending.push_back(child);
    }
    // "AB" has two glyphs but the count is still 2: the glyphs share one clump under the node.
    EXPECT_EQ(tagged, 2) << "the node and the clump of the glyphs";
}

// A view whose current scene is a kit scene of its own.
class SceneView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // The children are deleted before the scene is destroyed, so no object outlives the scene its
    // node was added to.
    ~SceneView() override
    {
        DeleteChildren();
        Ovex3DDestroyScene(scene);
    }
    // Overriding the current scene is what makes InitShape put the object's node into this scene
    // instead of the view's usual one.
    RkScene* pGetCurrentScene() override { return scene; }
    RkScene* scene = Ovex3DCreateScene(nullptr);
};

TEST_F(Objects3D, AShapeJoinsTheViewsSceneAndLeavesAndRejoinsItWhenHiddenAndShown)
{
    // NewView builds a SceneView through the inherited constructor, with the same window,
    // readiness and viewport set-up as a plain view.
    SceneView* sceneView = NewView<SceneView>();
    auto* object = new Ovex3DObject(CID_3DOBJECT, sceneView, nullptr, mgr);
    ASSERT_NE(object->InitShape(0), nullptr);
    RkClump* node = object->pGetShape()->pGetNode();
    EXPECT_EQ(rkGetClumpScene(node), sceneView->scene);
    EXPECT_EQ(object->HideObject(), 1);
    EXPECT_EQ(rkGetClumpScene(node), nullptr);
    EXPECT_EQ(object->ShowObject(), 1);
    EXPECT_EQ(rkGetClumpScene(node), sceneView->scene);
    // A second ShowObject still reports 1 and leaves the node in the same scene, not added twice.
    EXPECT_EQ(object->ShowObject(), 1) << "showing a shown object changes nothing";
    EXPECT_EQ(rkGetClumpScene(node), sceneView->scene);
}

TEST_F(Objects3D, ARightDragTurnsTheObjectAndARightClickOpensItsMenu)
{
    Ovex3DObject* cube = NewCube("cube");
    EXPECT_EQ(cube->pGetRenderContainer(), view);

    // Across the whole viewport width: half a turn about z, the other way round.
    EXPECT_EQ(cube->HandleRButtonDown(Window(), 10, 10, 0), 0);
    // Worked numbers: a move from x 10 to 210 is 200 pixels over a viewport 200 wide, so the mouse
    // delta is -1. That turns the node by about -3.14 radians about z, so m[0] and m[1] are its
    // cosine and sine.
    EXPECT_EQ(cube->HandleMouseMove(Window(), 210, 10, 0), 0);
    std::vector<float> m = NodeMatrix(cube);
    EXPECT_NEAR(m[0], std::cos(-3.14f), 1e-3);
    EXPECT_NEAR(m[1], std::sin(-3.14f), 1e-3);
    EXPECT_FLOAT_EQ(view->fGetMouseDeltaX(), -1);
    cube->HandleRButtonUp(Window(), 210, 10, 0);
    EXPECT_TRUE(win32::TakeTrackedPopupMenus().empty()) << "a drag opens no menu";
    // Releasing the button returns the object to mouse-move mode 0.
    EXPECT_EQ(cube->nGetMouseMoveMode(), 0);

    // A press and release in place: the menu "3D &Object" at the cursor, owned by the view's window.
    SetCursorPos(40, 30);
    // A move of only (4, 2) pixels between press and release counts as a click, not a drag.
    cube->HandleRButtonDown(Window(), 20, 20, 0);
    cube->HandleMouseMove(Window(), 24, 22, 0);
    cube->HandleRButtonUp(Window(), 24, 22, 0);
    const std::vector<win32::TrackedPopupMenu> menus = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].owner, Window());
    // The menu sits at the cursor position set by SetCursorPos, (40, 30), not at the window
    // coordinates passed to the handlers.
    EXPECT_EQ(menus[0].at.x, 40);
    EXPECT_EQ(menus[0].at.y, 30);
    // Empty strings stand for separators between groups of items.
    const std::vector<std::string> items{"Cu&t", "&Copy", "", "&Delete", "", "&Detail Level", "", "&Solid",
                                         "&Wireframe", "&Point Cloud", "&Bounding Box", "", "&Properties..."};
    EXPECT_EQ(menus[0].items, items);
    // The right-clicked object also becomes the container manager's chosen object.
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->GetChosenObject(), cube);
}

TEST_F(Objects3D, ADragInAViewportWithoutAreaTurnsNothing)
{
    Ovex3DObject* cube = NewCube();
    // Zero width and zero height are each tried, since the drag scales the mouse movement by the
    // viewport's size.
    for (auto [width, height] : {std::pair{0L, 100L}, std::pair{200L, 0L}}) {
        view->lSetViewportWidth(width);
        view->lSetViewportHeight(height);
        cube->HandleRButtonDown(Window(), 10, 10, 0);
        cube->HandleMouseMove(Window(), 100, 80, 0);
        cube->HandleRButtonUp(Window(), 100, 80, 0);
        for (float value : NodeMatrix(cube))
            EXPECT_TRUE(std::isfinite(value));
        // m[0] stays 1, so the node was not turned at all, and every entry stays finite.
        EXPECT_EQ(NodeMatrix(cube)[0], 1);
    }
}

TEST_F(Objects3D, DrawingCommandsChangeTheFinishedShape)
{
    Ovex3DObject* cube = NewCube();
    // The finished clump is read, not the node: the drawing mode is checked on its polygons'
    // material.
    RkClump* clump = cube->pGetShape()->pGetClump();
    ASSERT_GT(rkGetClumpNumPolygons(clump), 0);
    const struct {
        int command;
        RkGeometrySampling sampling;
    } cases[] = {{61031, RkGeometrySampling::Wireframe},
                 {61032, RkGeometrySampling::PointCloud},
                 {61030, RkGeometrySampling::Solid}};
    // Each command id is paired with the sampling the test expects on the first polygon's material
    // afterwards. Sent as WM_COMMAND through MessageProc, each must return 0.
    for (const auto& c : cases) {
        EXPECT_EQ(cube->MessageProc(Window(), WM_COMMAND, c.command, 0), 0);
        EXPECT_EQ(rkGetMaterialGeometrySampling(rkGetPolygonMaterial(rkGetClumpPolygon(clump, 0))), c.sampling)
            << c.command;
    }
    // The cases end on Solid, so the object's draw mode ends as OVEX3D_DRAW_SOLID.
    EXPECT_EQ(cube->nGetDrawMode(), OVEX3D_DRAW_SOLID);
    // Further ids, both a WM_COMMAND and a WM_OVEXCOMM, are also answered with 0 by the object.
    EXPECT_EQ(cube->MessageProc(Window(), WM_COMMAND, 61011, 0), 0);
    EXPECT_EQ(cube->MessageProc(Window(), WM_OVEXCOMM, 60001, 0), 0) << "every command stops at the object";
}

TEST_F(Objects3D, TipsNameTheObjectAndOneTipReplacesTheLast)
{
    Ovex3DObject* linked = NewCube("Gate", "http://example.org/gate.wrl");
    Ovex3DObject* titled = NewCube("Wall");
    Ovex3DObject* bare = NewCube();

    linked->MouseEnter(Window(), 0, 0, 0);
    OvexBalloon* tip = view->pGetTipBalloon();
    ASSERT_NE(tip, nullptr);
    // GetText fills this 64-byte buffer and returns it, which is what lets EXPECT_STREQ compare
    // the result directly.
    char text[64];
    EXPECT_STREQ(tip->GetText(text, sizeof text), "Gate");
    // Entering at (0, 0) puts the tip's anchor at (5, 5).
    EXPECT_EQ(tip->ptGetAnchor().x, 5);
    EXPECT_EQ(tip->ptGetAnchor().y, 5);
    EXPECT_EQ(tip->nGetFlags(), BALLOON_LABEL_MASK);

    // The second tip replaces the first (the first is freed: the leak check would see it otherwise).
    linked->RenderTip("Welcome", 0);
    ASSERT_NE(view->pGetTipBalloon(), nullptr);
    EXPECT_STREQ(view->pGetTipBalloon()->GetText(text, sizeof text), "Welcome");

    // Leaving the object removes its tip from the view.
    linked->MouseLeave(Window(), 0, 0, 0);
    EXPECT_EQ(view->pGetTipBalloon(), nullptr);
    titled->MouseEnter(Window(), 0, 0, 0);
    // A tip on entry needs a link; this object has a title but no link.
    EXPECT_EQ(view->pGetTipBalloon(), nullptr) << "a title without a link makes no tip";
    bare->MouseEnter(Window(), 0, 0, 0);
    EXPECT_EQ(view->pGetTipBalloon(), nullptr);
    // An explicit RenderTip shows a tip even for an object with neither title nor link.
    bare->RenderTip("Hello", 0);
    EXPECT_NE(view->pGetTipBalloon(), nullptr);
}

// With "Optimize Window Size" the viewport sits inside margins; a tip still sits over its object, not a
// margin's width beside it.
TEST_F(Objects3D, ATipSitsOnItsObjectInsideTheViewportsMargins)
{
    // Worked numbers: a 1000 x 600 window less margins of 100 gives an 800 x 400 viewport, whose
    // centre is at x 100 + 400 = 500 in window coordinates.
    view = NewView(1000, 600); // margins of 100 around an 800 x 400 viewport
    view->lSetOptionsOn(VIEW3D_OPTION_OPTIMIZE_WINDOW);
    // LightsCamerasAction runs before the camera is read; the asserts after SizeViewport check
    // that a camera now exists.
    view->LightsCamerasAction();
    view->SizeViewport();
    ASSERT_NE(view->pGetCurrentCamera(), nullptr);
    RkCamera* camera = view->pGetCurrentCamera()->pGetCamera();
    ASSERT_NE(camera, nullptr);
    // With the camera at z 5 looking at the origin, the cube at the origin projects onto the
    // middle of the viewport.
    Ovex3DSetCameraPosition(camera, 0, 0, 5);
    Ovex3DPointCamera(camera, 0, 0, 0);
    Ovex3DObject* cube = NewCube("Gate", "http://example.org/gate.wrl");
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(Ovex3DGetShapeViewportRect(cube->pGetShape()->pGetClump(), camera, &x, &y, &width, &height));
    cube->RenderTip("Gate", 0);
    OvexBalloon* tip = view->pGetTipBalloon();
    ASSERT_NE(tip, nullptr);
    // The anchor must lie inside the cube's viewport rectangle, in the same coordinates as that
    // rectangle, as well as near x 500.
    const POINT at = tip->ptGetAnchor();
    EXPECT_NEAR(at.x, 500, 2) << "the cube is in the middle of the window";
    EXPECT_GE(at.x, x);
    EXPECT_LT(at.x, x + width);
    EXPECT_GE(at.y, y);
    EXPECT_LT(at.y, y + height);
}

TEST_F(Objects3D, OpeningPostsEachObjectsOwnLink)
{
    Ovex3DObject* first = NewCube("one", "http://example.org/one.wrl");
    Ovex3DObject* second = NewCube("two", "http://example.org/two.wrl");
    Ovex3DObject* unlinked = NewCube("three");
    // Open reports 1 for an object with a link and 0 for one without, which posts nothing.
    EXPECT_EQ(first->Open(0, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(second->Open(0, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(unlinked->Open(0, 0, 0, 0, nullptr), 0);
    std::vector<std::string> opened;
    MSG msg{};
    // Only WM_OVEXCOMM messages for the view's window are removed. Each carries CMD_OPENURL in its
    // low word and a posted text in lParam, which TakePostedText hands over as an owned buffer.
    while (PeekMessage(&msg, Window(), WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE)) {
        EXPECT_EQ(LOWORD(msg.wParam), CMD_OPENURL);
        std::unique_ptr<char[]> url = ovexkit::TakePostedText(msg.lParam);
        ASSERT_NE(url, nullptr);
        opened.emplace_back(url.get());
    }
    // Exactly two links arrive, in the order the objects were opened.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/one.wrl", "http://example.org/two.wrl"}));
    EXPECT_EQ(first->hGetObjectCursor(), LoadCursor(Ovex3DModuleInstance(), OBJECT3D_CURSOR_NAME));
    // The cursor compared against must not be null, or two failed loads would compare equal.
    EXPECT_NE(first->hGetObjectCursor(), nullptr);
}

// A frame that keeps the clicks reported to it.
using ClickFrame = RecordingFrame<Ovex3DClickRecord, CMD_OBJECT_CLICKED>;

TEST_F(Objects3D, AClickIsReportedToTheFrameAsTheObjectToReport)
{
    auto* frame = new ClickFrame(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    // Flagging the container as a frame is what lets the view, reparented under it, report clicks
    // to it.
    frame->nSetContainerClassFlags(CONTAINER_CLASS_FRAME);
    view->Reparent(frame, nullptr);
    Ovex3DObject* titled = NewCube("Door");
    Ovex3DObject* untitled = NewCube();
    // Both clicks return 1, yet only the titled object produces a record, and that record carries
    // the button-up message.
    EXPECT_EQ(titled->HandleLButtonUp(Window(), 5, 5, 0), 1);
    EXPECT_EQ(untitled->HandleLButtonUp(Window(), 5, 5, 0), 1);
    ASSERT_EQ(frame->records.size(), 1u) << "an untitled object in an untitled view has nothing to report";
    EXPECT_EQ(frame->records[0].pObject, titled);
    EXPECT_EQ(frame->records[0].uMessage, static_cast<UINT>(WM_LBUTTONUP));
}

// An object that takes drops and keeps the files it was asked to wear.
class Dressable : public Ovex3DObject {
public:
    using Ovex3DObject::Ovex3DObject;
    // Accepts any drag, so only the file's kind decides what Drop does with it.
    int WillIAcceptTheDraggedObjects() override { return 1; }
    RkTexture* TextureMe(const char* file, const char*, int, int) override
    {
        // Records the file name exactly as it was given and returns no texture.
        worn.emplace_back(file);
        return nullptr;
    }
    std::vector<std::string> worn;
};

TEST_F(Objects3D, ADroppedImageIsToldByItsUpperCasedNameAndWornByItsOwn)
{
    auto* object = new Dressable(CID_3DOBJECT, view, nullptr, mgr);
    // One image file and one text file, both in mixed case.
    for (const char* name : {"c:\\Pics\\Stone.Bmp", "c:\\pics\\notes.txt"}) {
        auto* file = new OvexObject(CID_FILE, mgr->pGetSessionContainer(), nullptr, mgr);
        file->SetFile(name);
        mgr->pGetOvexDragDropMgr()->pSetDraggedObject(file);
        // Drop returns 0 for both files.
        EXPECT_EQ(object->Drop(file, 0, nullptr, nullptr), 0);
        // The dragged object is cleared before the file is deleted, so the drag manager keeps no
        // pointer to the freed file.
        mgr->pGetOvexDragDropMgr()->pSetDraggedObject(nullptr);
        delete file;
    }
    // Only the image reaches TextureMe, with its name's original mixed case kept.
    EXPECT_EQ(object->worn, (std::vector<std::string>{"c:\\Pics\\Stone.Bmp"}));
}

TEST_F(Objects3D, OnlyARealViewIsARenderContainer)
{
    // A container window whose object is a plain container.
    auto* plain = new OvexContainer(CID_3DCONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    HWND hwnd = CreateWindowEx(0, "OvexContainer", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    plain->hwndSetObject(hwnd);
    plain->AttachObjectToWindow(0);
    auto* object = new Ovex3DObject(CID_3DOBJECT, plain, nullptr, mgr);
    // With no 3D view as parent there is no render container.
    EXPECT_EQ(object->pGetRenderContainer(), nullptr);
    // The tip and the right click must return without a view to use, and the mouse-move mode stays
    // 0.
    object->RenderTip("nowhere to show", 0);
    object->HandleRButtonDown(hwnd, 1, 1, 0);
    object->HandleRButtonUp(hwnd, 1, 1, 0);
    EXPECT_EQ(object->nGetMouseMoveMode(), 0);
}

} // namespace
