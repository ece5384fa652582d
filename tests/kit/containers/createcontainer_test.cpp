// Opening containers: what counts as a world, the container cache, frames around content, the take-over of
// a replaced container, the application container, and the road from the plug-in's instance container to a
// world or a folder page in the shipped frames.

#include "kit/folder_bytes.h"
#include "kit/folder_session.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/paint.h"
#include "platform/win32/windowsurface.h"
#include "support/png_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using folder_bytes::ContainerRecord;
using folder_bytes::File;
using folder_bytes::ObjectRecord;

namespace {

using namespace folder_session;
using OpenContainers = FolderSession;

// The instance container of the plug-in: "embed.flr" in the host's window.
constexpr int kInstanceClassFlags = 0x18;

OvexContainer* Create(OvexSessionMgr* mgr, const char* file, const char* url, OvexStream* stream,
                    OvexContainer* replace = nullptr, int cacheType = 0, void* cacheKey = nullptr)
{
    return mgr->CreateContainer(0, "", nullptr, nullptr, file, url, stream, 2, 2, 0, 0, replace, "", 0, 0, cacheType,
                                cacheKey);
}

TEST_F(OpenContainers, WorldsAreKnownByExtensionUrlOrStream)
{
    struct Case {
        const char* file;
        const char* url;
        const char* stream;
        int classId;
    };
    const Case cases[] = {
        {"", "http://host/scene.WRL?x=1", nullptr, CID_3DCONTAINER},
        {"", "x.cgi?y", nullptr, CID_3DCONTAINER},
        {"", "http://host/a.iv", nullptr, CID_3DCONTAINER},
        {"", "http://host/scene.Wrl", nullptr, CID_CONTAINER},
        {"", "http://host/page.html", nullptr, CID_CONTAINER},
        {"C:\\WORLDS\\scene.wrl", "", nullptr, CID_3DCONTAINER},
        {"C:\\WORLDS\\scene.wrz", "", nullptr, CID_3DCONTAINER},
        {"C:\\WORLDS.WRL\\scene", "", nullptr, CID_CONTAINER},
        {"", "", "#VRML V1.0 ascii\n", CID_3DCONTAINER},
        {"", "", "#Inventor V2.0 ascii\n", CID_3DCONTAINER},
        {"", "", "\x1f\x8b\x08\x00", CID_3DCONTAINER},
        {"", "", "<html><body>", CID_CONTAINER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "|" + c.url + "|" + (c.stream != nullptr ? c.stream : ""));
        std::unique_ptr<OvexStreamMemory> stream;
        if (c.stream != nullptr) {
            stream = std::make_unique<OvexStreamMemory>();
            stream->StreamOut(c.stream, std::string(c.stream).size());
            stream->Seek(0, 0);
        }
        OvexContainer* container = Create(mgr, c.file, c.url, stream.get());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->nGetClassID(), c.classId);
        if (c.classId == CID_3DCONTAINER) {
            // No folder file is opened for a world: its file is the world's.
            EXPECT_EQ(FileOf(container), c.file);
            EXPECT_EQ(container->nGetViewType(), VIEW_TYPE_ICONS);
            // (Its margins are the view's own once it sizes its viewport; without the 3D library the kit
            // lays this stand-in out as a plain container.)
        }
        EXPECT_TRUE(Errors().empty());
        delete container;
    }
}

TEST_F(OpenContainers, AFolderFileNameIsTakenUnderTheSystemPathAndAPathTooLongGivesNull)
{
    OvexContainer* frame = Create(mgr, "3dframe.flr", "", nullptr);
    ASSERT_NE(frame, nullptr);
    char system[OBJECT_PATH_SIZE] = {};
    mgr->GetSystemPath(system, sizeof system);
    EXPECT_TRUE(kittext::EqualsNoCase(FileOf(frame), std::string(system) + "3dframe.flr")) << FileOf(frame);
    EXPECT_EQ(frame->nGetUseDefaultPaths(), 16);
    EXPECT_EQ(frame->nGetViewType(), VIEW_TYPE_DOCKING_FRAME);
    EXPECT_EQ(frame->nGetRestrictedOp() & OBJECT_RESTRICT_DRAG, OBJECT_RESTRICT_DRAG);
    delete frame;

    const int before = mgr->pGetSessionContainer()->nGetTotalObjects();
    EXPECT_EQ(Create(mgr, (std::string(150, 'n') + ".flr").c_str(), "", nullptr), nullptr);
    EXPECT_EQ(Create(mgr, ("C:\\" + std::string(150, 'n') + ".flr").c_str(), "", nullptr), nullptr);
    EXPECT_EQ(mgr->pGetSessionContainer()->nGetTotalObjects(), before);
    EXPECT_EQ(mgr->pGetAppContainer(), nullptr);
}

TEST_F(OpenContainers, TheApplicationContainerIsTheFirstAndIsForgottenWhenItDies)
{
    OvexContainer* first = Create(mgr, "", "", nullptr);
    OvexContainer* second = Create(mgr, "", "", nullptr);
    EXPECT_EQ(mgr->pGetAppContainer(), first);
    EXPECT_EQ(first->nGetStyle() & OBJECT_STYLE_DIVIDERS, OBJECT_STYLE_DIVIDERS);
    EXPECT_EQ(second->nGetStyle() & OBJECT_STYLE_DIVIDERS, 0);
    delete first;
    EXPECT_EQ(mgr->pGetAppContainer(), nullptr);
    delete second;
}

TEST_F(OpenContainers, ACachedContainerIsReturnedUnfilledAndStillTakesOverTheReplacedOne)
{
    OvexContainer* parent = Create(mgr, "", "", nullptr);
    auto* before = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    auto* old = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    auto* after = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    old->nSetControlID(77);
    old->nSetViewType(VIEW_TYPE_DETAILS);
    after->pSetResponderObject(old);

    auto* cached = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    cached->SetURL("http://host/cached.wrl");
    new OvexObject(CID_FILE, cached, nullptr, mgr);
    ASSERT_GT(mgr->pGetOvexContainerMgr()->AddObjectToCache(cached, CACHE_CONTAINERS), 0);

    char key[] = "http://host/cached.wrl";
    OvexContainer* result = Create(mgr, "", key, nullptr, old, SEARCH_BY_URL, key);
    ASSERT_EQ(result, cached);
    EXPECT_EQ(cached->nGetTotalObjects(), 1) << "a cached container is not filled again";
    EXPECT_FALSE(OvexObjectRegistry::IsLive(old));
    EXPECT_EQ(cached->pGetParentContainer(), parent);
    EXPECT_EQ(cached->pGetPreviousSibling(), before);
    EXPECT_EQ(cached->nGetControlID(), 77u);
    EXPECT_EQ(cached->nGetViewType(), VIEW_TYPE_DETAILS);
    EXPECT_EQ(after->pGetResponderObject(), cached);

    // A hit that is the container to replace stays where it is.
    OvexContainer* again = Create(mgr, "", key, nullptr, cached, SEARCH_BY_URL, key);
    EXPECT_EQ(again, cached);
    EXPECT_EQ(cached->pGetParentContainer(), parent);
    EXPECT_EQ(cached->pGetPreviousSibling(), before);
    EXPECT_TRUE(OvexObjectRegistry::IsLive(cached));

    // Another key misses: a new container.
    char other[] = "http://host/other.wrl";
    OvexContainer* missed = Create(mgr, "", other, nullptr, nullptr, SEARCH_BY_URL, other);
    ASSERT_NE(missed, nullptr);
    EXPECT_NE(missed, cached);
    delete missed;
    delete parent;
}

TEST_F(OpenContainers, AFrameOfWindowTypeNineIsMadeAlone)
{
    OvexContainer* frame = mgr->CreateContainer(0, "", nullptr, nullptr, "", "http://host/world.wrl", nullptr, 2, 2,
                                                0, 0, nullptr, "3dframe.flr", 9, 1, 0, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(kittext::ContainsNoCase(FileOf(frame), "3dframe.flr"));
    OvexContainer* view = frame->pGetViewContainer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nGetClassID(), CID_CONTAINER) << "no content replaced the placeholder";
    EXPECT_EQ(frame->bGetNeverWriteToDisk(), 0);
    delete frame;
}

// The frames as the plug-in opens them: the instance container, a world in "3dframe.flr", and a folder
// page in "2dframe.flr" that replaces the instance container.
TEST_F(OpenContainers, TheRoadThroughTheShippedFrames)
{
    HWND host = CreateWindow("static", "host", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    OvexContainer* instance = mgr->CreateContainer(CID_CONTAINER, "", nullptr, host, "embed.flr", "", nullptr, 2, 2,
                                                   kInstanceClassFlags, 5, nullptr, "", 5, 1, 0, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->nGetContainerClassFlags(), kInstanceClassFlags | CONTAINER_CLASS_FRAME);
    EXPECT_EQ(instance->nGetViewType(), VIEW_TYPE_DOCKING_FRAME);
    EXPECT_EQ(instance->nGetWindowType(), WINDOW_TYPE_CHILD);
    EXPECT_EQ(instance->pGetViewContainer(), nullptr);
    EXPECT_EQ(mgr->pGetAppContainer(), instance);

    // A world stream lands in the frame's placeholder: its place, and the view the instance finds.
    OvexStreamMemory world;
    const std::string text = "#VRML V1.0 ascii\nSeparator { }\n";
    world.StreamOut(text.data(), text.size());
    world.Seek(0, 0);
    char emptyKey[] = "";
    OvexContainer* view = mgr->CreateContainer(CID_CONTAINER, "", instance, nullptr, "", "http://host/w.wrl", &world,
                                               2, 2, kInstanceClassFlags, 5, nullptr, "3dframe.flr", 2, 2,
                                               SEARCH_BY_URL, emptyKey);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nGetClassID(), CID_3DCONTAINER);
    EXPECT_EQ(view->pGetFrameContainer(), instance);
    EXPECT_EQ(instance->pGetViewContainer(), view);
    OvexContainer* frame = view->pGetParentContainer();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pGetParentContainer(), instance);
    EXPECT_EQ(frame->nGetTotalObjects(), 3) << "the two bars, and the view in the placeholder's stead";
    EXPECT_EQ(static_cast<OvexLinkList*>(view), frame->pGetLastChild());
    // The client child of the docking frame takes its free rectangle, which reaches one pixel past the
    // frame's 100-pixel client width; the bars stay hidden until a 3D view shows them.
    EXPECT_EQ(view->rcGetImageArea()->right, 101);
    for (unsigned int bar : {61120u, 61121u}) {
        OvexObject* found = frame->ChildObjectFromControlID(bar);
        ASSERT_NE(found, nullptr) << bar;
        EXPECT_NE(found->nGetState() & OBJECT_STATE_HIDDEN, 0) << bar;
    }
    EXPECT_EQ(view->nGetContainerClassFlags() & CONTAINER_CLASS_VIEW, CONTAINER_CLASS_VIEW);

    // A local folder page of three objects through "2dframe.flr", replacing the instance container.
    File page;
    page.Header(6, ContainerRecord(6, 3), "Page");
    for (const char* title : {"one", "two", "three"})
        page.Object(6, ObjectRecord(CID_FILE), title);
    const std::string path = Save("page.flr", page);
    OvexContainer* content = mgr->CreateContainer(CID_CONTAINER, "", nullptr, host, path.c_str(), "file:///page.flr",
                                                  nullptr, 2, 2, kInstanceClassFlags, 5, instance, "2dframe.flr", 2,
                                                  2, SEARCH_BY_URL, emptyKey);
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(instance));
    EXPECT_EQ(Titles(content), (std::vector<std::string>{"one", "two", "three"}));
    // The page takes the placeholder's icon view.
    EXPECT_EQ(content->nGetViewType(), VIEW_TYPE_ICONS);
    EXPECT_EQ(content->nGetShowIcons(), 2);
    EXPECT_EQ(content->nGetShowText(), 1);
    OvexContainer* pageFrame = content->pGetParentContainer();
    ASSERT_NE(pageFrame, nullptr);
    EXPECT_EQ(mgr->pGetAppContainer(), pageFrame) << "the application container is handed over";
    EXPECT_EQ(pageFrame->bGetNeverWriteToDisk(), 1);
    EXPECT_TRUE(Errors().empty());

    // The host window, painted and saved as a PNG, shows each object's icon and title in its region. The
    // frame keeps the instance container's stored size until the plug-in sizes it to the host's client area.
    HWND pageWindow = content->hwndGetObject();
    ASSERT_NE(pageWindow, nullptr);
    RECT client{};
    GetClientRect(host, &client);
    MoveWindow(pageFrame->hwndGetObject(), 0, 0, client.right, client.bottom, TRUE);
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::string png = (std::getenv("TAZEL_KEEP_PNG") != nullptr ? std::string("/tmp") : folder.path)
        + "/road_page.png";
    ASSERT_TRUE(win32::SurfaceOfWindow(host)->SavePng(png));
    const pngregion::Image picture = pngregion::Load(png);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    LOGBRUSH brush{};
    GetObject(content->GetRecommendedBackgroundBrushForContainer(), sizeof brush, &brush);
    const std::uint32_t background = (brush.lbColor & 0xFF) << 16 | (brush.lbColor & 0xFF00) |
        ((brush.lbColor >> 16) & 0xFF);
    // A child's area in the pixels of the host's whole window, caption and border included.
    RECT hostWindow{};
    GetWindowRect(host, &hostWindow);
    const auto inHost = [&](const RECT* area) {
        RECT rect = *content->rcGetRelativeRect(area);
        MapWindowPoints(pageWindow, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        OffsetRect(&rect, -hostWindow.left, -hostWindow.top);
        return pngregion::Box{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                              static_cast<int>(rect.bottom)};
    };
    const auto notBackground = [&](pngregion::Box box) {
        const int width = std::min(box.right, picture.width) - std::max(box.left, 0);
        const int height = std::min(box.bottom, picture.height) - std::max(box.top, 0);
        return width > 0 && height > 0 ? width * height - pngregion::Count(picture, box, background) : 0;
    };
    for (OvexObject* child = content->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        SCOPED_TRACE(TitleOf(child));
        const pngregion::Box icon = inHost(child->rcGetImageArea());
        const pngregion::Box title = inHost(child->rcGetTitleArea());
        ASSERT_GT(icon.right, icon.left);
        ASSERT_GT(title.right, title.left);
        EXPECT_GT(notBackground(icon), 100) << "the icon";
        EXPECT_GT(notBackground(title), 10) << "the title";
        // Beside the icon, in the same row, the page's background shows.
        const pngregion::Box right{icon.right + 2, icon.top, icon.right + 6, icon.bottom};
        EXPECT_EQ(notBackground(right), 0) << "beside the icon";
    }
    delete pageFrame;
    EXPECT_EQ(mgr->pGetAppContainer(), nullptr);
    DestroyWindow(host);
}

// A folder of two panes: a view pane of control id 500 and, after it, a tree pane whose responder is 500.
// The tree pane's link to the view pane goes one way only.
File TwoPaneFolder()
{
    constexpr int kViewPaneId = 500;
    File panes;
    panes.Header(6, ContainerRecord(6, 2, VIEW_TYPE_DOCKING_FRAME), "Panes");
    folder_bytes::Record view = ObjectRecord(CID_CONTAINER);
    view.Word(4, kViewPaneId); // control id
    panes.Object(6, view, "View");
    panes.Header(6, ContainerRecord(6, 0, VIEW_TYPE_ICONS), "View", kViewPaneId);
    folder_bytes::Record tree = ObjectRecord(CID_CONTAINER);
    tree.Word(14, kViewPaneId); // responder control id
    panes.Object(6, tree, "Tree");
    panes.Header(6, ContainerRecord(6, 0, VIEW_TYPE_TREE), "Tree");
    return panes;
}

// Every link to a pane reads as nothing once the pane has died, whichever way it was made; closing the
// folder deletes the view pane before the tree pane that names it.
TEST_F(OpenContainers, APaneLinkedToAnotherByItsResponderIdForgetsItWhenItDies)
{
    HWND host = CreateWindow("static", "host", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    for (bool viewPaneFirst : {true, false}) {
        SCOPED_TRACE(viewPaneFirst ? "the view pane closed alone first" : "the folder closed");
        const std::string path = Save("panes.flr", TwoPaneFolder());
        OvexContainer* folder = mgr->CreateContainer(CID_CONTAINER, "", nullptr, host, path.c_str(), "", nullptr, 2, 2,
                                                     0, 5, nullptr, "", 0, 0, 0, nullptr);
        ASSERT_NE(folder, nullptr);
        OvexContainer* view = ContainerFromObject(folder->ChildObjectFromTitle("View"));
        OvexContainer* tree = ContainerFromObject(folder->ChildObjectFromTitle("Tree"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->pGetConnectedContainer(), view);
        ASSERT_EQ(tree->pGetResponderObject(), view);
        EXPECT_EQ(view->pGetConnectedContainer(), nullptr) << "one way only";
        const OvexWeak<OvexContainer> treeRef(tree);
        if (viewPaneFirst) {
            view->bSetNeverWriteToDisk(1);
            delete view;
            ASSERT_TRUE(treeRef.IsLive());
            EXPECT_EQ(tree->pGetConnectedContainer(), nullptr);
            EXPECT_EQ(tree->pGetResponderObject(), nullptr);
        }
        folder->bSetNeverWriteToDisk(1);
        delete folder;
        EXPECT_FALSE(treeRef.IsLive());
    }
    DestroyWindow(host);
    EXPECT_TRUE(Errors().empty());
}

// A container that closes itself while it is filled, as a world's reader may when it pumps messages.
class ClosedWhileFilling : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    int Fill(OvexStream*) override
    {
        delete this;
        return 0;
    }
};

constexpr int kClosedWhileFillingClass = 0x7120;

OvexObject* MakeClosedWhileFilling(int classId, const char*, OvexContainer* parent, OvexObject* after,
                                   OvexSessionMgr* mgr)
{
    return new ClosedWhileFilling(static_cast<unsigned int>(classId), parent, after, mgr);
}

TEST_F(OpenContainers, AContainerClosedWhileItIsFilledGivesNull)
{
    ovexkit::RegisterClassCreator(kClosedWhileFillingClass, MakeClosedWhileFilling);
    EXPECT_EQ(mgr->CreateContainer(kClosedWhileFillingClass, "", nullptr, nullptr, "", "", nullptr, 2, 2, 0, 5, nullptr,
                                   "", 0, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(mgr->pGetAppContainer(), nullptr);
    ovexkit::RegisterClassCreator(kClosedWhileFillingClass, nullptr);
}

} // namespace
