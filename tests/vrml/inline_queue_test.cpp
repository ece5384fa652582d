// The request queue through the reader's exports: what is asked for, in which order, and what a delivery
// builds into or hands to the objects that asked.

#include "support/gzip_bytes.h"
#include "recording_view.h"
#include "support/temp_folder.h"
#include "kit/core/postedtexts.h"
#include "vrml/ovxvrml.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvurlrecord.h"
#include "vrml_reading.h"
#include "world3d/view/ovex3dreader.h"
#include "world3d/view/ovextexturemgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using recording::Log;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Matching(std::string_view part)
{
    std::vector<std::string> lines;
    for (const std::string& line : Log())
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

bool Logged(std::string_view part) { return !Matching(part).empty(); }

std::vector<std::string> QueuedUrls()
{
    std::vector<std::string> urls;
    if (QvRequestQueue)
        for (QvListNode* n = QvRequestQueue->pGetFirstChild(); n; n = n->pGetNextSibling())
            urls.emplace_back(kittext::View(static_cast<QvUrlRecord*>(n)->GetURL()));
    return urls;
}

// The file named in the first logged call that contains `call`, as the text between '(' and ','.
std::string FileOf(std::string_view call)
{
    const std::vector<std::string> lines = Matching(call);
    if (lines.empty())
        return {};
    const std::string& line = lines.front();
    const std::size_t open = line.find('(') + 1;
    return line.substr(open, line.find_first_of(",)", open) - open);
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class InlineQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        QvDeleteRequestQueue();
        InitVRML(data.path.c_str());
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "InlineQueueView";
        RegisterClass(&wc);
        view->window = NewWindow();
        view->SetURL("http://host/a/w.wrl");
    }
    void TearDown() override
    {
        UnInitVRML();
        ovexkit::FreePostedTexts(&session.session);
    }

    static HWND NewWindow()
    {
        return CreateWindowEx(0, "InlineQueueView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }

    void Read(std::string_view body)
    {
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + std::string(body));
        nReadVrmlFromMemory(view.get(), stream.get());
    }

    // Delivers `data` for `url` to the view, as the host hands over what it fetched.
    void Deliver(const std::string& url, std::string_view data, const std::string& fileName = "")
    {
        auto stream = vrmltest::MemoryStream(data);
        nReadVRMLInlineNode(url.c_str(), stream.get(), view.get(), fileName.empty() ? url.c_str() : fileName.c_str());
    }

    // The URLs posted to `window` for fetching, in order; the messages are taken from its queue.
    static std::vector<std::string> Posted(HWND window)
    {
        std::vector<std::string> urls;
        MSG msg;
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_OVEXCOMM || msg.wParam != CMD_GETINLINEURL)
                continue;
            const std::unique_ptr<char[]> text = ovexkit::TakePostedText(msg.lParam);
            urls.emplace_back(text ? text.get() : "(not a posted text)");
        }
        return urls;
    }

    TempFolder data;
    recording::Session session;
    std::unique_ptr<recording::View> view = session.NewView();
};

} // namespace

TEST_F(InlineQueue, RegistersItsServingExportsWithTheViewLibrary)
{
    const Ovex3dReaderEntryPoints& entries = Ovex3DGetReaderEntryPoints();
    EXPECT_EQ(entries.nReadVRMLInlineNode, &nReadVRMLInlineNode);
    EXPECT_EQ(entries.nRidVRMLInlineNode, &nRidVRMLInlineNode);
    EXPECT_EQ(entries.InsertInline, &InsertInline);
}

TEST_F(InlineQueue, WorldsAreAskedForFirstAndOneAtATime)
{
    Read("Separator { Texture2 { filename \"t.gif\" } Cube {} } WWWInline { name \"in.wrl\" } WWWInline { name \"X.Wrl\" }");
    EXPECT_EQ(QueuedUrls(), (std::vector<std::string>{"http://host/a/t.gif", "http://host/a/in.wrl", "http://host/a/X.Wrl"}));
    // The world goes before the earlier texture; only one request is posted per scheduling.
    EXPECT_EQ(Posted(view->window), std::vector<std::string>{"http://host/a/in.wrl"});
    // A mixed-case extension is no world to the scheduler: the texture comes next, then "X.Wrl".
    QvScheduleNextRequest();
    EXPECT_EQ(Posted(view->window), std::vector<std::string>{"http://host/a/t.gif"});
    // Dropping a URL, in any case, deletes its records and schedules the next.
    nRidVRMLInlineNode("HTTP://HOST/A/IN.WRL");
    EXPECT_EQ(QueuedUrls(), (std::vector<std::string>{"http://host/a/t.gif", "http://host/a/X.Wrl"}));
    EXPECT_EQ(Posted(view->window), std::vector<std::string>{"http://host/a/X.Wrl"});
    // Every request was sent once: nothing is posted again.
    QvScheduleNextRequest();
    EXPECT_TRUE(Posted(view->window).empty());
    // "X.Wrl" is still served as a world.
    Log().clear();
    Deliver("http://host/a/X.Wrl", std::string(vrmltest::HEADER) + "Sphere {}");
    EXPECT_EQ(Matching("InlineBegin(http://host/a/X.Wrl)").size(), 1u);
    EXPECT_TRUE(Logged("SetShapeSphere"));
    EXPECT_EQ(QueuedUrls(), std::vector<std::string>{"http://host/a/t.gif"});
}

TEST_F(InlineQueue, PostedUrlTextStaysReadableAfterTheRecordIsGone)
{
    Read("WWWInline { name \"in.wrl\" }");
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, view->window, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE));
    nRidVRMLInlineNode("http://host/a/in.wrl");
    ASSERT_TRUE(QueuedUrls().empty());
    const std::unique_ptr<char[]> text = ovexkit::TakePostedText(msg.lParam);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "http://host/a/in.wrl");
}

TEST_F(InlineQueue, OneDeliveryBuildsIntoEveryPlaceholderThatAskedFromOneParse)
{
    Read("WWWInline { name \"in.wrl\" bboxCenter 0 0 2 } Separator { Translation { translation 5 0 0 } WWWInline { name \"IN.wrl\" } }");
    ASSERT_EQ(QueuedUrls().size(), 2u);
    Log().clear();
    // The stream is read once: a second parse would find it at its end and build nothing.
    Deliver("http://host/a/in.wrl", std::string(vrmltest::HEADER) + "Cube { width 7 }");
    for (const char* placeholder : {"view1", "view2"}) {
        SCOPED_TRACE(placeholder);
        const std::string name = placeholder;
        EXPECT_EQ(Matching(name + ".InlineBegin(").size(), 1u);
        EXPECT_EQ(Matching(name + ".InlineEnd(").size(), 1u);
        EXPECT_TRUE(Logged(name + ".InstantiateObject(")); // the content is built into the placeholder
    }
    EXPECT_EQ(Matching("SetShapeCube(7 ").size(), 2u);
    EXPECT_TRUE(QueuedUrls().empty());
    // Cameras of inline worlds are ignored; the view is drawn again.
    EXPECT_FALSE(Logged("CreateViewPoint"));
    EXPECT_TRUE(Logged("view.Render()"));
}

TEST_F(InlineQueue, AnswersThatAreNoWorldSoundOrImageEndTheirRequestsAndKeepTheBox)
{
    Read("WWWInline { name \"in.wrl\" }");
    Log().clear();
    Deliver("http://host/a/in.wrl", "<html><body>Not found</body></html>");
    EXPECT_EQ(Log(), (std::vector<std::string>{"view1.InlineEnd(http://host/a/in.wrl)", "view.Render()"}));
    EXPECT_TRUE(QueuedUrls().empty());

    Read("WWWInline { name \"new.wrl\" }");
    Log().clear();
    Deliver("http://host/a/new.wrl", "#VRML V2.0 utf8\nShape {}");
    EXPECT_FALSE(Logged("InlineBegin"));
    EXPECT_FALSE(Logged("DestroyShape"));
    EXPECT_TRUE(QueuedUrls().empty());
}

TEST_F(InlineQueue, WhatIsAskedForAsAWorldIsReadByItsContentAndAnythingElseEndsItsRequests)
{
    const std::string world = std::string(vrmltest::HEADER) + "Cube { width 7 }";
    struct Case {
        const char* name;
        std::string data;
        bool built;
    };
    const Case cases[] = {
        {"in.cgi", world, true},
        {"in.iv", Gzip(world), true},
        {"noextension", world, true},
        {"model.rwx", "modelbegin\nclumpbegin\nblock 1 1 1\nclumpend\nmodelend\n", false},
        {"zipped.rwx", Gzip("modelbegin\nmodelend\n"), false},
        {"broken.wrl", std::string("\x1f\x8b\x08\x00 not gzip at all", 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string("http://host/a/") + c.name;
        Read(std::string("WWWInline { name \"") + c.name + "\" bboxSize 2 2 2 } Texture2 { filename \"later.gif\" } Cube {}");
        ASSERT_EQ(Posted(view->window), std::vector<std::string>{url});
        Log().clear();
        Deliver(url, c.data);
        // Built or not, every request for the URL ended and the next one is asked for.
        EXPECT_EQ(Matching(".InlineEnd(" + url + ")").size(), 1u);
        EXPECT_EQ(Logged("SetShapeCube(7 "), c.built);
        // A placeholder that got nothing keeps its box.
        if (!c.built) {
            EXPECT_FALSE(Logged("DestroyShape"));
        }
        EXPECT_EQ(Posted(view->window), std::vector<std::string>{"http://host/a/later.gif"});
        nRidVRMLInlineNode("http://host/a/later.gif");
        EXPECT_TRUE(QueuedUrls().empty());
    }
}

namespace {

// The images told as refused while it lives, with the reason and the start of the last.
struct RefusedImages {
    static inline std::vector<std::string> names;
    static inline OvexTextureRefusal why{};
    static inline std::string start;
    static void Record(const char* name, OvexTextureRefusal refusal, std::string_view bytes)
    {
        names.emplace_back(name);
        why = refusal;
        start = bytes;
    }
    RefusedImages() : previous(OvexSetImageRefusedObserver(&Record)) { names.clear(); }
    ~RefusedImages() { OvexSetImageRefusedObserver(previous); }
    RefusedImages(const RefusedImages&) = delete;
    RefusedImages& operator=(const RefusedImages&) = delete;
    OvexImageRefusedObserver previous;
};

} // namespace

TEST_F(InlineQueue, AWorldDeliveredForAnImageIsNeverBuiltForItAndIsToldAsNoImage)
{
    const std::string world = std::string(vrmltest::HEADER) + "Cube { width 7 }";
    // Asked for as a texture alone, and as a texture and an inline world at once: the world is built only into
    // the inline's placeholder, never into the view for the texture.
    struct Case {
        const char* body;
        std::size_t built;
    };
    const Case cases[] = {
        {"Texture2 { filename \"fake.png\" } Cube {}", 0},
        {"Texture2 { filename \"fake.png\" } Cube {} WWWInline { name \"fake.png\" bboxSize 2 2 2 }", 1},
        {"WWWInline { name \"fake.png\" bboxSize 2 2 2 } Texture2 { filename \"fake.png\" } Cube {}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const RefusedImages refused;
        Read(c.body);
        ASSERT_EQ(Posted(view->window), std::vector<std::string>{"http://host/a/fake.png"});
        Log().clear();
        Deliver("http://host/a/fake.png", world);
        EXPECT_EQ(Matching("SetShapeCube(7 ").size(), c.built);
        EXPECT_TRUE(QueuedUrls().empty());
        ASSERT_EQ(RefusedImages::names, std::vector<std::string>{"http://host/a/fake.png"});
        EXPECT_EQ(RefusedImages::why, OvexTextureRefusal::NotAnImage);
        EXPECT_EQ(RefusedImages::start, world);
    }
}

TEST_F(InlineQueue, SoundsGetNoBoxAndTheirFileGoesToBothObjectsUntilTheSessionEnds)
{
    Read("WWWInline { name \"bell.wav\" }");
    EXPECT_FALSE(Logged("view1.own.SetShapeCube"));
    Log().clear();
    Deliver("http://host/a/bell.wav", "RIFF-sound-bytes");
    const std::string file = FileOf("view1.SetSoundFile");
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(Logged("view1.own.SetSoundFile(" + file + ")"));
    EXPECT_NE(fs::path(file).filename().string().find("wavfet"), std::string::npos);
    EXPECT_EQ(Contents(file), "RIFF-sound-bytes");
    EXPECT_FALSE(Logged("InlineBegin")); // sounds hear no inline commands
    EXPECT_TRUE(QueuedUrls().empty());
    UnInitVRML();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(InlineQueue, RemoteImagesGoToFilesOfTheirOwnAndLocalOnesAreUsedWhereTheyLie)
{
    Read("Texture2 { filename \"one.gif\" } Cube {} Texture2 { filename \"two.gif\" } Sphere {} "
         "Texture2 { filename \"file:///pics/three.gif\" } Cone {}");
    ASSERT_EQ(QueuedUrls().size(), 3u);
    Log().clear();
    Deliver("http://host/a/one.gif", "GIF89a-one");
    Deliver("http://host/a/two.gif", "GIF89a-two");
    const std::string one = FileOf("obj1.TextureMe");
    const std::string two = FileOf("obj2.TextureMe");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    EXPECT_EQ(Contents(one), "GIF89a-one");
    EXPECT_EQ(Contents(two), "GIF89a-two");
    EXPECT_TRUE(Logged("obj1.TextureMe(" + one + ",http://host/a/one.gif)")); // the URL names the texture
    EXPECT_TRUE(Logged("view.InlineBegin(http://host/a/one.gif)"));
    // A "file:" delivery is read where it lies, with nothing copied.
    Deliver("file:///pics/three.gif", "GIF89a-three", "file:///pics/three.gif");
    EXPECT_EQ(FileOf("obj3.TextureMe"), "C:\\pics\\three.gif");
    EXPECT_TRUE(QueuedUrls().empty());
    // The copies go with the view that shows them; a file that was read where it lies stays.
    view.reset();
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(two));
}

// A request of the test's own kind that counts the reads of its URL in `reads`, which outlives it (a served
// request is deleted): what serving the queue costs, seen from outside. A look-up that walks the queue reads the
// URL of every request it passes.
class CountedRequest : public QvUrlRecord {
public:
    CountedRequest(QvListNode* queue, long& reads) : QvUrlRecord(queue), reads(reads) {}
    const char* GetURL() const override
    {
        ++reads;
        return QvUrlRecord::GetURL();
    }

private:
    long& reads;
};

// Many shapes over a few textures: each delivery serves every shape of its URL in the order they asked, and
// finding them reads each request a few times, however long the queue, not once for each request served before
// it (a walk of the queue for each, which grows as the square of the shapes).
TEST_F(InlineQueue, ServingManyShapesOverFewTexturesLooksAtEachRequestOnce)
{
    constexpr int kTextures = 7;
    const auto url = [](int t) { return "http://host/a/t" + std::to_string(t) + ".gif"; };
    for (int shapes : {210, 840}) {
        SCOPED_TRACE(shapes);
        std::string world;
        for (int i = 0; i < shapes; ++i)
            world += "Separator { Texture2 { filename \"t" + std::to_string(i % kTextures) + ".gif\" } Cube {} }\n";
        Read(world);
        ASSERT_EQ(QueuedUrls().size(), static_cast<std::size_t>(shapes));
        Log().clear();
        for (int t = kTextures - 1; t >= 0; --t) {
            Deliver(url(t), "GIF89a");
            // The shapes of the URL get it, in the order they were read (their objects were made in that order).
            std::vector<int> textured;
            for (const std::string& line : Matching(".TextureMe("))
                if (line.find("," + url(t) + ")") != std::string::npos)
                    textured.push_back(std::stoi(line.substr(3, line.find('.') - 3)));
            ASSERT_EQ(textured.size(), static_cast<std::size_t>((shapes - t + kTextures - 1) / kTextures));
            EXPECT_TRUE(std::is_sorted(textured.begin(), textured.end()));
            Log().clear();
        }
        EXPECT_TRUE(QueuedUrls().empty());
    }
    // The same over requests that count the reads of their URLs: each is read as often in a queue four times as
    // long, and a few times at most.
    std::vector<long> mostReads;
    for (int requests : {210, 840}) {
        SCOPED_TRACE(requests);
        std::vector<long> reads(requests, 0);
        for (int i = 0; i < requests; ++i) {
            auto* request = new CountedRequest(QvRequestQueue, reads[i]);
            request->SetURL(url(i % kTextures).c_str());
            request->SetTarget(view.get());
            request->SetInner(view->pGetOwn3DObject());
            request->sent = 1; // asked for already: the delivery is its answer
        }
        for (int t = kTextures - 1; t >= 0; --t)
            Deliver(url(t), "GIF89a");
        EXPECT_EQ(Matching("view.TextureMe(").size(), static_cast<std::size_t>(requests));
        EXPECT_TRUE(QueuedUrls().empty());
        mostReads.push_back(*std::max_element(reads.begin(), reads.end()));
        EXPECT_LE(mostReads.back(), 4);
        Log().clear();
    }
    EXPECT_EQ(mostReads[0], mostReads[1]);
}

TEST_F(InlineQueue, SpritesAndBackgroundImagesGoToTheirPlaceholderAndCamera)
{
    Read("Sprite { texture \"s.gif\" } DEF BackgroundImage Info { string \"sky.gif\" }");
    ASSERT_EQ(QueuedUrls().size(), 2u);
    Log().clear();
    Deliver("http://host/a/s.gif", "GIF89a-s");
    const std::string sprite = FileOf("view1.CreateSprite");
    EXPECT_FALSE(sprite.empty());
    Deliver("http://host/a/sky.gif", "GIF89a-sky");
    const std::string sky = FileOf("view.SetImageFile");
    EXPECT_FALSE(sky.empty());
    EXPECT_NE(sprite, sky);
    EXPECT_TRUE(Logged("view.Size()"));
    EXPECT_TRUE(QueuedUrls().empty());
}

TEST_F(InlineQueue, RequestsOfDeadTargetsAreNeitherPostedNorServed)
{
    struct Case {
        const char* name;
        void (*kill)(recording::View* view, OvexObject* placeholder);
    };
    const Case cases[] = {
        {"placeholder deleted", [](recording::View*, OvexObject* placeholder) { delete placeholder; }},
        {"window destroyed", [](recording::View* view, OvexObject*) { DestroyWindow(view->window); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = session.NewView();
        view->window = NewWindow();
        view->SetURL("http://host/a/w.wrl");
        // The world is read while the texture is asked for, so the inline stays unsent.
        Read("Texture2 { filename \"t.gif\" } Cube {}");
        Posted(view->window);
        Read("WWWInline { name \"in.wrl\" }");
        Posted(view->window);
        ASSERT_EQ(QueuedUrls().size(), 2u);
        OvexObject* placeholder = nullptr;
        for (OvexLinkList* link = view->pGetFirstChild(); link; link = link->pGetNextSibling())
            if (dynamic_cast<recording::View*>(link))
                placeholder = static_cast<OvexObject*>(link);
        ASSERT_NE(placeholder, nullptr);
        c.kill(view.get(), placeholder);
        Log().clear();
        QvScheduleNextRequest();
        Deliver("http://host/a/in.wrl", std::string(vrmltest::HEADER) + "Cube {}");
        EXPECT_FALSE(Logged("InlineBegin"));
        EXPECT_FALSE(Logged("SetShapeCube"));
        if (IsWindow(view->window)) {
            EXPECT_TRUE(Posted(view->window).empty());
        }
        nRidVRMLInlineNode("http://host/a/t.gif");
        EXPECT_TRUE(QueuedUrls().empty());
    }
}

TEST_F(InlineQueue, AViewClosedOrTheUrlDroppedDuringAServeEndsItCleanly)
{
    struct Case {
        const char* name;
        std::function<void(recording::View*)> during;
    };
    const Case cases[] = {
        {"view closed", [](recording::View* v) { PostMessage(v->window, WM_CLOSE, 0, 0); }},
        {"URL dropped", [](recording::View*) { nRidVRMLInlineNode("http://host/a/in.wrl"); }},
        {"nested delivery", [](recording::View* v) {
             auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + "Sphere {}");
             nReadVRMLInlineNode("http://host/a/in.wrl", stream.get(), v, "http://host/a/in.wrl");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = session.NewView();
        view->window = NewWindow();
        view->SetURL("http://host/a/w.wrl");
        Read("WWWInline { name \"in.wrl\" } WWWInline { name \"in.wrl\" }");
        bool once = false;
        recording::AfterCall() = [&](const std::string& line) {
            if (!once && line.find("SetShapeCube(3 ") != std::string::npos) {
                once = true;
                c.during(view.get());
            }
        };
        Log().clear();
        Deliver("http://host/a/in.wrl", std::string(vrmltest::HEADER) + "Cube { width 3 } Cube { width 3 }");
        recording::AfterCall() = nullptr;
        EXPECT_TRUE(once);
        EXPECT_TRUE(QueuedUrls().empty());
    }
}

TEST_F(InlineQueue, InsertedInlinesArePlacedBoxedAndAskedFor)
{
    Ovex3DContainer* placeholder = InsertInline("http://host/b/in.wrl", "Inserted", view.get(), 1, 2, 3, 0, 0, 0, 4, 4, 4, 1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(Logged("view1.own.SetShapeCube(1 1 1) flags=0x800c sampling=2"));
    EXPECT_TRUE(Logged("view1.own.SetParams(Inserted)"));
    EXPECT_EQ(Posted(view->window), std::vector<std::string>{"http://host/b/in.wrl"});
    EXPECT_EQ(InsertInline("http://host/b/in.wrl", "", nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), nullptr);
    // Without a queue the placeholder is still made, and nothing is asked for.
    UnInitVRML();
    EXPECT_NE(InsertInline("http://host/b/in.wrl", "", view.get(), 0, 0, 0, 0, 0, 0, 1, 1, 1, 0), nullptr);
    EXPECT_TRUE(Posted(view->window).empty());
    EXPECT_EQ(nRidVRMLInlineNode("x"), 0);
}

// The view (and with it the placeholder) is deleted by a message handled while the placeholder's state is
// filled, which pumps messages: nothing of either is touched afterwards and the insert answers null.
namespace {

std::unique_ptr<recording::View>* gDoomedView = nullptr;
bool gDestroyItsWindow = false;
constexpr UINT kDeleteView = WM_USER + 37;

LRESULT CALLBACK DeleterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kDeleteView && gDoomedView != nullptr && *gDoomedView) {
        const HWND window = (*gDoomedView)->window;
        gDoomedView->reset();
        if (gDestroyItsWindow)
            DestroyWindow(window);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(InlineQueue, AViewDeletedWhileTheInsertedPlaceholderIsFilledEndsTheInsert)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DeleterProc;
    wc.lpszClassName = "InlineQueueDeleter";
    RegisterClass(&wc);
    const HWND deleter = CreateWindowEx(0, "InlineQueueDeleter", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    for (bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "its window destroyed too" : "its window kept");
        view = session.NewView();
        view->window = NewWindow();
        gDoomedView = &view;
        gDestroyItsWindow = withWindow;
        // The message is posted once the placeholder is made, so that the pump inside the fill handles it.
        recording::AfterCall() = [&](const std::string& line) {
            if (line.find("InstantiateObject(37)") != std::string::npos)
                PostMessage(deleter, kDeleteView, 0, 0);
        };
        Log().clear();
        EXPECT_EQ(InsertInline("http://host/b/in.wrl", "Inserted", view.get(), 1, 2, 3, 0, 0, 0, 4, 4, 4, 1), nullptr);
        recording::AfterCall() = nullptr;
        EXPECT_EQ(view.get(), nullptr);
        EXPECT_FALSE(Logged("SetShapeCube"));
        EXPECT_FALSE(Logged("SetParams"));
        // The request for the dead placeholder goes at the next scheduling.
        QvScheduleNextRequest();
        EXPECT_TRUE(QueuedUrls().empty());
    }
    gDoomedView = nullptr;
    DestroyWindow(deleter);
    view = session.NewView();
}
