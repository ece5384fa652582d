// The 3D view's creation, copying, first set-up and loading: what it hands the VRML reader for each kind of
// file, stream and URL, how it sizes the world, and that it survives a reader that deletes it mid-load and a
// session that ends while it lives.

#include "view3dfixture.h"

#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexstream.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

#include "world3d/view/ovexprivatefolder.h"

#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Writes the text into a fresh in-memory stream, then seeks back to offset 0 so the first read
// starts at the first byte.
std::unique_ptr<OvexStreamHugeMemory> StreamOf(std::string_view text)
{
    auto stream = std::make_unique<OvexStreamHugeMemory>();
    stream->StreamOut(text.data(), static_cast<unsigned long>(text.size()));
    stream->Seek(0, 0);
    return stream;
}

// The texts of the CMD_OPENURL posts waiting for `hwnd`, taken through the kit.
std::vector<std::string> TakeOpenURLPosts(HWND hwnd)
{
    // Removes every WM_OVEXCOMM message waiting for the window. Messages whose wParam is not
    // CMD_OPENURL are still removed and simply dropped. A post whose text the kit refuses is
    // recorded as "(refused)", so it still counts.
    std::vector<std::string> urls;
    MSG msg;
    while (PeekMessage(&msg, hwnd, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE)) {
        if (msg.wParam != CMD_OPENURL)
            continue;
        std::unique_ptr<char[]> text = ovexkit::TakePostedText(msg.lParam);
        urls.push_back(text ? text.get() : "(refused)");
    }
    return urls;
}

using ViewCreation = View3DTest;

// Class 37 is CID_3DCONTAINER. The factory's view starts with the session's navigation and HUD
// words and is not yet ready to render.
TEST_F(ViewCreation, TheFactoryMakesAViewForClass37WithTheSessionsSettings)
{
    // The session words are set before the factory call, so the view can only have them by reading
    // the session when it is built.
    extensions->nSetNavigationMode(NAVIGATION_FLY);
    extensions->nSetHUDMode(VIEW3D_HUD_ALL_ON);
    OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(CID_3DCONTAINER, "", nullptr, nullptr);
    Ovex3DContainer* view = View3DFromObject(made);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nGetClassID(), CID_3DCONTAINER);
    // A view made after the user chose fly mode in another starts in fly mode.
    EXPECT_EQ(view->nGetNavigationMode(), NAVIGATION_FLY);
    EXPECT_EQ(view->nGetHUDMode(), VIEW3D_HUD_ALL_ON);
    EXPECT_EQ(view->bGetReadyToRender(), 0);
    // The factory gave the object to the test, which deletes it here.
    delete view;
}

// A clone of a fully set-up view keeps the title. It takes navigation and HUD from the session,
// drops the proximity setting, and has none of the source's camera, scene, lights or head light,
// so it must be set up again before it can render.
TEST_F(ViewCreation, ACloneIsAnEmptyViewWithTheSessionsCurrentSettings)
{
    Ovex3DContainer* source = MakeReadyView();
    source->SetTitle("World");
    source->nSetHUDModeFlagOn(VIEW3D_HUD_CROSS_HAIRS);
    source->nSetProximityTypeFlagOn(PROXIMITY_LOD);
    extensions->nSetNavigationMode(NAVIGATION_POINT);

    // The clone is placed under the session container and owned by the test until the delete at
    // the end.
    auto* copy = View3DFromObject(source->Clone(mgr->pGetSessionContainer(), nullptr));
    ASSERT_NE(copy, nullptr);
    char title[OBJECT_TITLE_SIZE] = {};
    EXPECT_STREQ(copy->GetTitle(title, sizeof title), "World");
    EXPECT_EQ(copy->nGetNavigationMode(), NAVIGATION_POINT);
    EXPECT_EQ(copy->nGetHUDMode(), extensions->nGetHUDMode());
    EXPECT_EQ(copy->nGetProximityType(), PROXIMITY_NONE);
    EXPECT_EQ(copy->pGetCurrentCamera(), nullptr);
    EXPECT_EQ(copy->pGetCurrentSceneObject(), nullptr);
    EXPECT_EQ(copy->pGetLightsContainer(), nullptr);
    EXPECT_EQ(copy->pGetHeadLight(), nullptr);
    EXPECT_EQ(copy->bGetReadyToRender(), 0);
    delete copy;
}

// From a view carrying the 3D class id, AbsorbAttributes copies the HUD mode, proximity type,
// level range and proximity centre.
TEST_F(ViewCreation, AbsorbsTheViewSettingsOnlyFromAView)
{
    Ovex3DContainer* source = MakeView();
    source->nSetHUDModeFlagOn(VIEW3D_HUD_VIEWPOINTS);
    source->nSetProximityTypeFlagOn(PROXIMITY_LOD);
    source->fSetLevelRange(12.5f);
    source->ptSetProximityCenter({1, 2, 3});
    Ovex3DContainer* view = MakeView();
    view->AbsorbAttributes(source, 0);
    EXPECT_EQ(view->nGetHUDMode(), VIEW3D_HUD_VIEWPOINTS);
    EXPECT_EQ(view->nGetProximityType(), PROXIMITY_LOD);
    EXPECT_EQ(view->fGetLevelRange(), 12.5f);
    EXPECT_EQ(view->ptGetProximityCenter().z, 3);

    // A plain container, and a view carrying another class id, give nothing of the 3D kind.
    Ovex3DContainer* other = MakeView();
    OvexContainer plain(CID_CONTAINER, nullptr, nullptr, mgr);
    // The source is still an Ovex3DContainer, but now carries the plain container id. Absorbing
    // from it must therefore be decided by class id, not by the object's C++ type.
    source->nSetClassID(CID_CONTAINER);
    for (OvexObject* from : {static_cast<OvexObject*>(&plain), static_cast<OvexObject*>(source)}) {
        // After each absorb the target still holds the default HUD mode and no proximity type, so
        // neither source gave it anything.
        other->AbsorbAttributes(from, 0);
        EXPECT_EQ(other->nGetHUDMode(), VIEW3D_DEFAULT_HUD_MODE);
        EXPECT_EQ(other->nGetProximityType(), PROXIMITY_NONE);
    }
}

using ViewSetUp = View3DTest;

// LightsCamerasAction builds the whole set-up: four hidden containers, a scene, a camera fitted to
// the window and, under the default options, a head light. At the end the view is ready to render.
TEST_F(ViewSetUp, MakesHiddenContainersSceneScreenSizedCameraAndHeadLight)
{
    Ovex3DContainer* view = MakeView();
    // The head-light checks below depend on the default options including the head-light bit.
    ASSERT_TRUE(view->lGetOptions() & VIEW3D_OPTION_HEAD_LIGHT);
    view->LightsCamerasAction();

    // The four hidden containers have no window and are never written to disk. They hang under the
    // session container rather than under the view, which is why a view can be deleted before them
    // or after them.
    OvexContainer* hidden[] = {view->pGetLightsContainer(), view->pGetCamerasContainer(),
                               view->pGetViewPointsContainer(), view->pGetScenesContainer()};
    for (OvexContainer* container : hidden) {
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->nGetWindowType(), WINDOW_TYPE_NONE);
        EXPECT_EQ(container->bGetNeverWriteToDisk(), 1);
        EXPECT_EQ(container->pGetParentContainer(), mgr->pGetSessionContainer());
    }
    // The scene object lives in the scenes container, and the view's current scene is the kit
    // scene behind it.
    ASSERT_NE(view->pGetCurrentSceneObject(), nullptr);
    EXPECT_EQ(view->pGetCurrentSceneObject()->pGetParentContainer(), view->pGetScenesContainer());
    EXPECT_NE(view->pGetCurrentScene(), nullptr);

    // The camera is held in the cameras container but renders into the view.
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->pGetParentContainer(), view->pGetCamerasContainer());
    EXPECT_EQ(camera->pGetRenderContainer(), view);
    RkCamera* kit = camera->pGetCamera();
    ASSERT_NE(kit, nullptr);
    // The camera is made at screen size; the set-up's SizeViewport then fits its viewport to the window, and
    // its view window to the window's aspect (the default class flags preserve it).
    int x = 0, y = 0, width = 0, height = 0;
    rkGetCameraViewport(kit, &x, &y, &width, &height);
    // A viewport of 200 by 100 gives a window aspect of 2:1, the ratio the view window below
    // follows.
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    const RkColor back = rkGetCameraBackColor(kit);
    EXPECT_FLOAT_EQ(back.r, 0.2f);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    const RkV3d position = rkGetCameraPosition(kit);
    EXPECT_FLOAT_EQ(position.z, 2);
    const RkV3d lookAt = rkGetCameraLookAt(kit);
    // A camera at z = 2 looking at a point with x near 0 and negative z faces straight down the
    // negative z axis, with y as up.
    EXPECT_NEAR(lookAt.x, 0, 1e-6);
    EXPECT_LT(lookAt.z, 0);
    EXPECT_FLOAT_EQ(rkGetCameraLookUp(kit).y, 1);
    float viewWidth = 0, viewHeight = 0;
    rkGetCameraViewWindow(kit, &viewWidth, &viewHeight);
    // The view window height is its width divided by the window's aspect: 0.785 / 2 = 0.3925.
    EXPECT_FLOAT_EQ(viewWidth, 0.785f);
    EXPECT_FLOAT_EQ(viewHeight, 0.3925f);

    // The default options light the world with a head light along the camera's look, in the scene.
    Ovex3DLight* headLight = view->pGetHeadLight();
    ASSERT_NE(headLight, nullptr);
    // The head light has no parent container and the lights container stays empty, so the head
    // light exists only in the kit scene, at brightness 0.7.
    EXPECT_EQ(headLight->pGetParentContainer(), nullptr);
    ASSERT_NE(headLight->pGetLight(), nullptr);
    EXPECT_EQ(rkGetLightScene(headLight->pGetLight()), view->pGetCurrentScene());
    EXPECT_FLOAT_EQ(rkGetLightBrightness(headLight->pGetLight()), 0.7f);
    EXPECT_EQ(view->pGetLightsContainer()->pGetFirstChild(), nullptr);
    EXPECT_EQ(view->bGetReadyToRender(), 1);
}

// With the head-light bit cleared from the session options, the set-up makes exactly one light
// instead. It is marked as the default light, sits first in the lights container with no sibling,
// and belongs to the view's scene.
TEST_F(ViewSetUp, WithoutTheHeadLightOptionMakesOneDefaultLight)
{
    extensions->lSetOptions(VIEW3D_DEFAULT_OPTIONS & ~VIEW3D_OPTION_HEAD_LIGHT);
    Ovex3DContainer* view = MakeReadyView();
    EXPECT_EQ(view->pGetHeadLight(), nullptr);
    OvexContainer* lights = view->pGetLightsContainer();
    ASSERT_NE(lights, nullptr);
    auto* light = dynamic_cast<Ovex3DLight*>(lights->pGetFirstChild());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->pGetNextSibling(), nullptr);
    EXPECT_EQ(light->bGetDefaultLight(), 1);
    EXPECT_EQ(rkGetLightScene(light->pGetLight()), view->pGetCurrentScene());
}

// The frame holds a toolbar carrying the navigation-bar control id. In the non-embedded case
// (browser type 2) the bar is docked, so it flips from shown to hidden, and the frame's path-tree
// word reads 99. In the embedded case (browser type 1) the bar stays shown and the word reads 0.
// In both cases the bar responds to the view.
TEST_F(ViewSetUp, DocksTheFramesNavigationBarUnlessEmbeddedAndHandsKeysToTheView)
{
    struct Case {
        bool embedded;
        int browserType;
        bool docked;
        int showPathTree;
    };
    for (const Case& c : {Case{false, 2, true, 99}, Case{true, 1, false, 0}}) {
        SCOPED_TRACE(c.embedded);
        extensions->nSetBrowserType(c.browserType);
        OvexContainer frame(CID_CONTAINER, nullptr, nullptr, mgr);
        frame.nSetContainerClassFlags(CONTAINER_CLASS_FRAME);
        auto* bar = new OvexContainer(CID_TOOLBAR, &frame, nullptr, mgr);
        bar->nSetControlID(IDC_NAVIGATION_BAR);
        Ovex3DContainer* view = MakeView(&frame);
        if (c.embedded)
            view->SetContainerClassFlagOn(CONTAINER_CLASS_EMBEDDED);
        view->LightsCamerasAction();
        // Either way the bar is bound to the view; only the docking step toggles it (shown, so now hidden).
        EXPECT_EQ(bar->nGetPositionMethod(), 11);
        EXPECT_EQ(bar->pGetResponderObject(), view);
        EXPECT_EQ((bar->nGetState() & OBJECT_STATE_HIDDEN) != 0, c.docked);
        EXPECT_EQ(frame.bGetShowPathTree(), c.showPathTree);
        EXPECT_EQ(view->bGetReadyToRender(), 1);
    }
}

// The live-object count is the same after a second set-up, so each new hidden part replaces an old
// one that has been deleted rather than left behind.
TEST_F(ViewSetUp, ASecondSetUpReplacesTheHiddenPartsWithoutLeavingTheOldOnes)
{
    Ovex3DContainer* view = MakeReadyView();
    const int live = OvexObjectRegistry::nGetLiveCount();
    view->LightsCamerasAction();
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), live);
    EXPECT_NE(view->pGetCurrentCamera(), nullptr);
    EXPECT_NE(view->pGetHeadLight(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Filling

using ViewFill = View3DTest;

// With no stream given, the view's file or URL decides what happens. Absolute world or script
// files go to nReadVrmlFile with the file text; the case of the extension does not matter. A shape
// file becomes the view's own object without the reader. Folder files and relative names do
// nothing. A world URL is posted as CMD_OPENURL and a page URL is not. In every case the view ends
// ready to render.
TEST_F(ViewFill, DispatchesByFileNameStreamAndURL)
{
    const std::string box = WriteBox("BOX.RWX", 1, 1, 1);
    struct Case {
        const char* what;
        std::string file;
        std::string url;
        Names calls;
        bool ownObject;
    };
    const Case cases[] = {
        {"local world, drive form", "C:\\W\\A.WRL", "", {"nReadVrmlFile"}, false},
        {"local world, slash form, lower case", "/w/a.wrl", "", {"nReadVrmlFile"}, false},
        {"compressed world", "C:\\W\\A.wrz", "", {"nReadVrmlFile"}, false},
        {"server script", "C:\\W\\WORLD.CGI", "", {"nReadVrmlFile"}, false},
        {"shape file", box, "", {}, true},
        {"folder file", "C:\\W\\A.FLR", "", {}, false},
        {"relative world name", "W\\A.WRL", "", {}, false},
        {"world URL", "", "http://h/w/World.Wrl", {}, false},
        {"page URL", "", "http://h/w/index.html", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake reader's call list is shared by all cases, so it is cleared first.
        reader.calls.clear();
        Ovex3DContainer* view = MakeView();
        view->SetFile(c.file.c_str());
        view->SetURL(c.url.c_str());
        // Passing nullptr makes the view use its own file and URL.
        const int result = view->FillWithPersistantObjects(nullptr);
        EXPECT_EQ(reader.Names(), c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ(reader.calls[0].container, view);
            EXPECT_EQ(reader.calls[0].text, c.file);
        }
        EXPECT_EQ(view->bGetReadyToRender(), 1);
        EXPECT_EQ(view->pGetOwn3DObject() != nullptr, c.ownObject);
        // A shape file gives the view an own object parented to the view itself, and the fill
        // reports 1.
        if (c.ownObject) {
            EXPECT_EQ(view->pGetOwn3DObject()->pGetParentContainer(), view);
            EXPECT_EQ(result, 1);
        }
        const std::vector<std::string> posts = TakeOpenURLPosts(view->hwndGetObject());
        // Only the world URL contains ".Wrl". Its fill returns 1 and posts exactly that URL once;
        // no other case posts anything.
        if (c.url.find(".Wrl") != std::string::npos) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(posts, std::vector<std::string>{c.url});
        } else {
            EXPECT_TRUE(posts.empty());
        }
        // Each case builds and deletes its own view, so no posts or own objects carry over into
        // the next case.
        delete view;
    }
}

// A stream can be passed in, or held by the view and found through a nullptr argument. Either way
// the reader is first initialised with the data directory, and then reads from memory into this
// view from exactly that stream.
TEST_F(ViewFill, AStreamGoesToTheReaderAfterItsInitialisation)
{
    auto given = StreamOf("#VRML V1.0 ascii\n");
    auto own = StreamOf("#VRML V1.0 ascii\n");
    OvexStream* ownStream = own.get();
    for (OvexStream* expected : {static_cast<OvexStream*>(given.get()), ownStream}) {
        reader.calls.clear();
        Ovex3DContainer* view = MakeView();
        // release hands the stream to the view. ownStream remains only as a pointer to compare
        // against.
        if (expected == ownStream)
            view->pSetStream(own.release());
        EXPECT_EQ(view->FillWithPersistantObjects(expected == ownStream ? nullptr : expected), 1);
        ASSERT_EQ(reader.Names(), (Names{"InitVRML", "nReadVrmlFromMemory"}));
        EXPECT_EQ(reader.calls[0].text, Ovex3DDataDirectory(mgr));
        EXPECT_EQ(reader.calls[1].container, view);
        EXPECT_EQ(reader.calls[1].stream, expected);
        delete view;
    }
}

// Two fills post two URLs in order. The second does not overwrite the first's text, so each post
// must carry its own copy.
TEST_F(ViewFill, EachPostedURLKeepsItsOwnText)
{
    Ovex3DContainer* view = MakeView();
    view->SetURL("http://h/first.wrl");
    view->FillWithPersistantObjects(nullptr);
    view->SetURL("http://h/second.wrz");
    view->FillWithPersistantObjects(nullptr);
    EXPECT_EQ(TakeOpenURLPosts(view->hwndGetObject()),
              (std::vector<std::string>{"http://h/first.wrl", "http://h/second.wrz"}));
}

// Each fill path, and StreamInFile, must return 0 once the reader has deleted the view, and must
// not touch the view afterwards.
TEST_F(ViewFill, AViewDeletedByTheReaderIsLeftAlone)
{
    // The reader pumps messages while it loads; a dispatched message may close the view.
    reader.onRead = [](Ovex3DContainer* view) { delete view; };
    auto stream = StreamOf("#VRML V1.0 ascii\n");
    Ovex3DContainer* fromMemory = MakeView();
    EXPECT_EQ(fromMemory->FillWithPersistantObjects(stream.get()), 0);
    // IsLive asks the registry instead of dereferencing the deleted pointer.
    EXPECT_FALSE(OvexObjectRegistry::IsLive(fromMemory));

    Ovex3DContainer* fromFile = MakeView();
    fromFile->SetFile("C:\\W\\A.WRL");
    EXPECT_EQ(fromFile->FillWithPersistantObjects(nullptr), 0);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(fromFile));

    Ovex3DContainer* streamed = MakeView();
    streamed->LightsCamerasAction();
    // The shared stream is rewound before it is read a second time.
    stream->Seek(0, 0);
    EXPECT_EQ(streamed->StreamInFile(FILETYPE_VRML, stream.get()), 0);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(streamed));
}

// A reader that dispatches messages while the view stays alive lets the fill finish normally: it
// returns 1 and leaves the view ready.
TEST_F(ViewFill, AReaderThatPumpsMessagesLeavesALiveViewToFinish)
{
    int dispatched = 0;
    reader.onRead = [&](Ovex3DContainer* view) {
        // Posting WM_NULL makes sure the loop below dispatches at least one message.
        PostMessage(view->hwndGetObject(), WM_NULL, 0, 0);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            ++dispatched;
        }
    };
    auto stream = StreamOf("#VRML V1.0 ascii\n");
    Ovex3DContainer* view = MakeView();
    EXPECT_EQ(view->FillWithPersistantObjects(stream.get()), 1);
    EXPECT_GE(dispatched, 1);
    EXPECT_EQ(view->bGetReadyToRender(), 1);
}

TEST_F(ViewFill, CreateContainerOpensAWorldStreamInAViewAndGivesNullWhenTheReaderClosedIt)
{
    // The only meaningful arguments here are the stream and WINDOW_TYPE_NONE; every other argument
    // is empty, zero or nullptr.
    const auto open = [&](OvexStream* stream) {
        return mgr->CreateContainer(0, "", nullptr, nullptr, "", "", stream, WINDOW_TYPE_NONE, 0, 0, 0, nullptr, "",
                                    0, 0, 0, nullptr);
    };
    auto world = StreamOf("#VRML V1.0 ascii\nCube {}\n");
    // A VRML stream makes CreateContainer build a 3D view and feed the stream through the same
    // InitVRML and nReadVrmlFromMemory path.
    Ovex3DContainer* view = View3DFromObject(open(world.get()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nGetClassID(), CID_3DCONTAINER);
    EXPECT_EQ(reader.Names(), (Names{"InitVRML", "nReadVrmlFromMemory"}));
    EXPECT_EQ(reader.calls[1].container, view);
    EXPECT_EQ(view->bGetReadyToRender(), 1);

    reader.onRead = [](Ovex3DContainer* doomed) { delete doomed; };
    auto another = StreamOf("#VRML V1.0 ascii\nCube {}\n");
    // When the reader deletes the new view, CreateContainer returns nullptr instead of the dead
    // pointer.
    EXPECT_EQ(open(another.get()), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Sizing the world

TEST_F(ViewFill, StepUnitAndClippingPlanesFollowTheWorldsBox)
{
    struct Case {
        float w, h, d;
        float stepUnit, nearPlane, farPlane;
    };
    // The step unit is the box's mean edge divided by 40. For 5,5,5 that is 15/3/40 = 0.125, and
    // for 30,2,2 it is 34/3/40, about 0.283. The near and far clipping planes are pinned for each
    // box: 0.05 and 1000 for the cube, 1 and 20000 for the long box.
    for (const Case& c : {Case{5, 5, 5, 0.125f, 0.05f, 1000}, Case{30, 2, 2, 34.0f / 3 / 40, 1.0f, 20000}}) {
        SCOPED_TRACE(c.w);
        Ovex3DContainer* view = MakeReadyView();
        AddBox(view, c.w, c.h, c.d);
        view->InitializeContainer();
        EXPECT_FLOAT_EQ(view->fGetStepUnit(), c.stepUnit);
        EXPECT_FLOAT_EQ(rkGetCameraNearClipping(KitCamera(view)), c.nearPlane);
        EXPECT_FLOAT_EQ(rkGetCameraFarClipping(KitCamera(view)), c.farPlane);
        // The box is centred on the origin along x, so the view's bounding-box centre x stays near
        // 0.
        EXPECT_NEAR(view->ptGetBBoxCenter().x, 0, 1e-5);
        delete view;
    }
}

// With the grid class flag, InitializeContainer adds the data directory's grid.rwx as the next
// sibling of the own shape. The view's file and own object stay the same, the shape sits at child
// index 1, and the camera ends at y = 10.
TEST_F(ViewFill, TheGridKeepsTheViewsFileAndShape)
{
    extensions->lSetClassFlags(VIEW3D_DEFAULT_CLASS_FLAGS | VIEW3D_CLASS_GRID);
    const std::string box = WriteBox("BOX.RWX", 1, 1, 1);
    Ovex3DContainer* view = MakeView();
    view->SetFile(box.c_str());
    view->FillWithPersistantObjects(nullptr);
    Ovex3DObject* own = view->pGetOwn3DObject();
    ASSERT_NE(own, nullptr);
    view->InitializeContainer();
    char file[OBJECT_PATH_SIZE] = {};
    view->GetFile(file, sizeof file);
    EXPECT_EQ(std::string(file), box);
    EXPECT_EQ(view->pGetOwn3DObject(), own);
    EXPECT_EQ(view->nGetChildIndex(own), 1);
    ASSERT_NE(own->pGetNextSibling(), nullptr);
    char grid[OBJECT_PATH_SIZE] = {};
    own->pGetNextSibling()->GetFile(grid, sizeof grid);
    EXPECT_EQ(std::string(grid), Ovex3DDataDirectory(mgr) + "grid.rwx");
    EXPECT_FLOAT_EQ(rkGetCameraPosition(KitCamera(view)).y, 10);
}

// The own shape is also one of the view's children. Deleting the view must free it exactly once,
// and must take the hidden containers and their contents too, so the live count returns to where
// it started.
TEST_F(ViewFill, AnOwnShapeThatIsAlsoAChildIsDeletedOnce)
{
    const int before = OvexObjectRegistry::nGetLiveCount();
    Ovex3DContainer* view = MakeView();
    view->SetFile(WriteBox("BOX.RWX", 1, 2, 3).c_str());
    view->FillWithPersistantObjects(nullptr);
    ASSERT_NE(view->pGetOwn3DObject(), nullptr);
    float x = 0, y = 0, z = 0;
    view->GetBBoxSize(&x, &y, &z);
    // A y size of 2 is the box's height, so the own shape's size is part of the view's bounding
    // box.
    EXPECT_FLOAT_EQ(y, 2);
    delete view;
    // The hidden containers and their cameras, scenes and lights went with the view.
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), before);
}

// ---------------------------------------------------------------------------------------------------------
// Data arriving for the view

using ViewStreams = View3DTest;

// VRML, Inventor and gzip streams are all initialised and read from memory with the very stream
// given. FILETYPE_OTHER never reaches the reader.
TEST_F(ViewStreams, WorldsOfEveryKindGoToTheReaderOthersToTheContainer)
{
    struct Case {
        unsigned long type;
        Names calls;
    };
    for (const Case& c : {Case{FILETYPE_VRML, {"InitVRML", "nReadVrmlFromMemory"}},
                          Case{FILETYPE_INVENTOR, {"InitVRML", "nReadVrmlFromMemory"}},
                          Case{FILETYPE_GZIP, {"InitVRML", "nReadVrmlFromMemory"}}, Case{FILETYPE_OTHER, {}}}) {
        SCOPED_TRACE(c.type);
        reader.calls.clear();
        Ovex3DContainer* view = MakeReadyView();
        auto stream = StreamOf("data");
        view->StreamInFile(c.type, stream.get());
        EXPECT_EQ(reader.Names(), c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ(reader.calls[1].stream, stream.get());
        }
        delete view;
    }
}

// The files in the private script folders of the data directory (where they must not be) and of the
// runtime directory.
std::set<std::filesystem::path> ScriptFiles(const std::filesystem::path& data)
{
    // Collects the files inside folders named with the script prefix, both under the data
    // directory and under the private folder's parent. The error_code overloads of
    // directory_iterator do not throw, so a missing directory just yields no entries.
    std::set<std::filesystem::path> files;
    std::error_code error;
    for (const auto& parent : {data, OvexPrivateFolder::Parent()}) {
        for (const auto& folder : std::filesystem::directory_iterator(parent, error)) {
            if (!folder.path().filename().string().starts_with("tazel-scripts-"))
                continue;
            for (const auto& file : std::filesystem::directory_iterator(folder.path(), error))
                files.insert(file.path());
        }
    }
    return files;
}

TEST_F(ViewStreams, AModelScriptBecomesAnObjectReadFromAPrivateFileThatIsThenRemoved)
{
    Ovex3DContainer* view = MakeReadyView();
    // The clump count is taken before the read, so exactly one new clump can be checked for
    // afterwards.
    const int scene = rkGetSceneNumClumps(view->pGetCurrentScene());
    const std::filesystem::path data = win32::NativePath(Ovex3DDataDirectory(mgr));
    const std::set<std::filesystem::path> before = ScriptFiles(data);
    auto stream = StreamOf("modelbegin\nclumpbegin\nblock 2 4 6\nclumpend\nmodelend\n");
    // The script describes one block of 2 by 4 by 6. It becomes the view's first child and adds
    // one clump to the scene, and the box's x and z sizes show up in the view's bounding box.
    EXPECT_EQ(view->StreamInFile(6, stream.get()), 1);
    Ovex3DObject* object = Object3DFromObject(view->pGetFirstChild());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(rkGetSceneNumClumps(view->pGetCurrentScene()), scene + 1);
    float x = 0, y = 0, z = 0;
    view->GetBBoxSize(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(z, 6);
    // Nothing is written into the data directory itself, and the script's own file is gone. (Other test
    // processes may hold script files of their own meanwhile: only files this read could have left count.)
    EXPECT_FALSE(std::filesystem::exists(data / "avatarrw.rwx"));
    // Only files that are new since the snapshot and begin with "stream" could have come from this
    // read, so only those count as left behind.
    for (const auto& file : ScriptFiles(data))
        if (!before.contains(file) && file.filename().string().starts_with("stream"))
            ADD_FAILURE() << "left behind: " << file;
}

// The script includes a file outside its own folder. An x size of 0 shows that nothing from that
// file reached the view.
TEST_F(ViewStreams, AScriptFromTheNetworkMayNotReachOutsideItsFolder)
{
    const std::string outside = WriteBox("OUTSIDE.RWX", 1, 1, 1);
    Ovex3DContainer* view = MakeReadyView();
    auto stream = StreamOf("modelbegin\nclumpbegin\ninclude " + outside + "\nclumpend\nmodelend\n");
    view->StreamInFile(6, stream.get());
    float x = 0, y = 0, z = 0;
    view->GetBBoxSize(&x, &y, &z);
    EXPECT_EQ(x, 0);
}

TEST_F(ViewStreams, InlineDataForTheReaderIsRecognisedWhateverTheCase)
{
    struct Case {
        const char* url;
        bool withStream;
        bool read;
    };
    // The URL's extension and case do not matter. With data, each URL goes to nReadVRMLInlineNode
    // along with its stream, the view as receiver and the cache file.
    const Case cases[] = {
        {"http://h/a.wrl", true, true},  {"http://h/a.WRZ", true, true},   {"http://h/Song.Mid", true, true},
        {"http://h/ding.wav", true, true}, {"http://h/wall.gif", true, true}, {"http://h/a.Wrl", true, true},
        {"http://h/a.wrl", false, false},
        // Whatever the name says, delivered data goes to the reader, which asked for it: it reads a world by its
        // content and ends the requests of anything else, so that none waits for ever.
        {"http://h/page.html", true, true}, {"http://h/model.rwx", true, true}, {"http://h/cgi-bin/world", true, true},
    };
    Ovex3DContainer* view = MakeReadyView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        reader.calls.clear();
        auto stream = StreamOf("x");
        const int result = view->StreamInline(c.withStream ? stream.get() : nullptr, c.url, "C:\\CACHE\\F");
        // Without a stream, the call returns 0 and the reader's nRidVRMLInlineNode drops the URL's
        // pending requests.
        if (!c.withStream) {
            // Nothing came for the URL: its requests are dropped so that later ones are still asked for.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(reader.Names(), Names{"nRidVRMLInlineNode"});
            continue;
        }
        if (!c.read) {
            EXPECT_TRUE(reader.calls.empty());
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(reader.Names(), Names{"nReadVRMLInlineNode"});
        EXPECT_EQ(reader.calls[0].text, c.url);
        EXPECT_EQ(reader.calls[0].stream, stream.get());
        EXPECT_EQ(reader.calls[0].receiver, view);
        EXPECT_EQ(reader.calls[0].file, "C:\\CACHE\\F");
    }
}

TEST_F(ViewStreams, AddInlineObjectPassesItsArgumentsToTheReader)
{
    Ovex3DContainer* view = MakeReadyView();
    Ovex3DContainer* target = MakeReadyView();
    // The fake reader returns this placeholder from InsertInline, so the test can check that
    // AddInlineObject hands back whatever the reader gives.
    Ovex3DContainer placeholder(CID_3DCONTAINER, nullptr, nullptr, mgr);
    reader.placeholder = &placeholder;
    // The target container, the second name, the ninth float argument (9) and the final show-box
    // flag (1) all reach InsertInline unchanged.
    EXPECT_EQ(view->AddInlineObject("http://h/in.wrl", "In", target, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1), &placeholder);
    ASSERT_EQ(reader.Names(), Names{"InsertInline"});
    EXPECT_EQ(reader.calls[0].container, target);
    EXPECT_EQ(reader.calls[0].name2, "In");
    EXPECT_EQ(reader.calls[0].floats[8], 9);
    EXPECT_EQ(reader.calls[0].showBox, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Ownership

using ViewOwnership = View3DTest;

// When another party deletes a hidden container, the head light or the own shape, the view must
// clear its pointers. Deleting the cameras container also drops the current camera, and deleting
// the scenes container drops the current scene object. Deleting the view afterwards must not touch
// any of them again.
TEST_F(ViewOwnership, PartsDeletedBySomeoneElseAreForgotten)
{
    Ovex3DContainer* view = MakeReadyView();
    view->InitShape(0);
    delete view->pGetLightsContainer();
    delete view->pGetCamerasContainer();
    delete view->pGetScenesContainer();
    delete view->pGetHeadLight();
    delete view->pGetOwn3DObject();
    EXPECT_EQ(view->pGetLightsContainer(), nullptr);
    EXPECT_EQ(view->pGetCamerasContainer(), nullptr);
    EXPECT_EQ(view->pGetCurrentCamera(), nullptr);
    EXPECT_EQ(view->pGetCurrentSceneObject(), nullptr);
    EXPECT_EQ(view->pGetHeadLight(), nullptr);
    EXPECT_EQ(view->pGetOwn3DObject(), nullptr);
    delete view;
}

// Ending the session deletes the view, its hidden containers, its own shape and an inline child.
// This must succeed whether the view is deleted before its hidden containers or after them.
TEST_F(ViewOwnership, TheSessionEndsCleanlyWhateverItDeletesFirst)
{
    // The view comes before its hidden containers among the session container's children, or after them.
    for (bool viewLast : {false, true}) {
        SCOPED_TRACE(viewLast);
        Ovex3DContainer* view = MakeView();
        view->SetFile(WriteBox("BOX.RWX", 1, 1, 1).c_str());
        view->FillWithPersistantObjects(nullptr);
        view->InstantiateObject(CID_3DCONTAINER, nullptr, "Inline", nullptr);
        if (viewLast)
            view->Reparent(mgr->pGetSessionContainer(), mgr->pGetSessionContainer()->pGetLastChild());
        // Restart ends the session and starts a new one; the case passes when that teardown
        // completes.
        Restart("");
    }
}

} // namespace
