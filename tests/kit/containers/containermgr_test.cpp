// The container manager: focus and capture and their clearing when objects die, the container cache and
// the global history.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexsessionmgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture: each test gets a session that knows a container manager and an instantiation manager,
// plus a windowless root container that holds every object the tests add.
class ContainerMgr : public ::testing::Test {
protected:
    // The handle array is set up first, and both managers are registered with the session before
    // the root container is made with that session.
    void SetUp() override
    {
        InitializeHandleArray();
        session.pSetOvexContainerMgr(containerMgr.get());
        session.pSetOvexInstantiationMgr(&factory);
        root = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    }
    void TearDown() override
    {
        // Teardown goes in reverse order. The root goes while the container manager still exists,
        // then the manager goes. Only after that does the session forget both managers and the
        // handle array get deleted.
        root.reset();
        containerMgr.reset();
        session.pSetOvexContainerMgr(nullptr);
        session.pSetOvexInstantiationMgr(nullptr);
        DeleteHandleArray();
    }

    // Makes a plain object under the root with the given title. Tests that delete it use a plain
    // delete, which the manager must notice.
    OvexObject* Add(const char* title = "")
    {
        auto* object = new OvexObject(CID_OBJECT, root.get(), nullptr, &session);
        object->SetTitle(title);
        return object;
    }

    // Walks the children from the first through each next sibling, so the order of the result is
    // list order. The tests rely on this to check the order of the cache and the history.
    static std::vector<std::string> Titles(OvexContainer* container)
    {
        std::vector<std::string> titles;
        for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            char title[OBJECT_TITLE_SIZE];
            titles.emplace_back(child->GetTitle(title, sizeof title));
        }
        return titles;
    }

    // Members are built in declaration order, so the session exists before the factory and the
    // manager that are given its address. The manager is held by pointer so that TearDown can
    // destroy it before the session.
    OvexSessionMgr session;
    OvexInstantiationMgr factory{&session};
    std::unique_ptr<OvexContainerMgr> containerMgr = std::make_unique<OvexContainerMgr>(&session);
    std::unique_ptr<OvexContainer> root;
};

// Setting the focus clears the focused bit of the object that had it. A null object clears the
// focus, and a released capture reads back as null.
TEST_F(ContainerMgr, FocusAndCaptureAreSetClearedAndForgottenWhenTheirObjectDies)
{
    OvexObject* first = Add("first");
    OvexObject* second = Add("second");
    containerMgr->SetFocusedObject(first, 0);
    EXPECT_EQ(containerMgr->GetFocusedObject(), first);
    EXPECT_NE(first->nGetState() & OBJECT_STATE_FOCUSED, 0);
    containerMgr->SetFocusedObject(second, 0);
    EXPECT_EQ(first->nGetState() & OBJECT_STATE_FOCUSED, 0);
    containerMgr->SetFocusedObject(nullptr, 0);
    EXPECT_EQ(containerMgr->GetFocusedObject(), nullptr);

    containerMgr->SetCapture(first);
    containerMgr->ReleaseCapture();
    EXPECT_EQ(containerMgr->GetCapture(), nullptr);

    // While the root is not focusable, none of its children can take the focus, so the request
    // leaves the focus empty.
    root->bSetFocusable(0);
    containerMgr->SetFocusedObject(first, 0);
    EXPECT_EQ(containerMgr->GetFocusedObject(), nullptr);
    root->bSetFocusable(1);

    containerMgr->SetFocusedObject(second, 0);
    containerMgr->SetCapture(second);
    containerMgr->SetChosenObject(second);
    // One delete must clear the capture and the chosen object, which both refer to the dying
    // object, and move the focus as well.
    delete second;
    EXPECT_EQ(containerMgr->GetCapture(), nullptr);
    EXPECT_EQ(containerMgr->GetChosenObject(), nullptr);
    EXPECT_EQ(containerMgr->GetFocusedObject(), first);  // the focus passes to a sibling
    delete first;
    EXPECT_EQ(containerMgr->GetFocusedObject(), nullptr);
}

// Each of the six containers is a child of the root and gets one cache reference. The cache kind
// holding them exists only once something has been cached in it.
TEST_F(ContainerMgr, TheContainerCacheKeepsItsLimitAndCountsReferences)
{
    std::vector<OvexContainer*> cached;
    for (int i = 0; i < 6; ++i) {
        cached.push_back(new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session));
        cached.back()->SetTitle(("world " + std::to_string(i)).c_str());
        EXPECT_EQ(containerMgr->AddObjectToCache(cached.back(), CACHE_CONTAINERS), 1);
        EXPECT_NE(cached.back()->nGetState() & OBJECT_STATE_CACHED, 0);
    }
    OvexContainer* kind = containerMgr->pGetCacheContainer(CACHE_CONTAINERS);
    ASSERT_NE(kind, nullptr);
    // With four allowed, the sixth addition first drops the oldest entry.
    EXPECT_EQ(Titles(kind), (std::vector<std::string>{"world 1", "world 2", "world 3", "world 4", "world 5"}));
    EXPECT_EQ(containerMgr->pGetCacheContainer(CACHE_PROXIMITY_CONTAINERS), nullptr);

    // Adding again counts; the kind is over its limit, so the oldest entry goes first here too. One removal
    // leaves the object cached, the last deletes it.
    EXPECT_EQ(containerMgr->AddObjectToCache(cached[3], CACHE_CONTAINERS), 2);
    EXPECT_EQ(Titles(kind), (std::vector<std::string>{"world 2", "world 3", "world 4", "world 5"}));
    EXPECT_EQ(containerMgr->RemoveObjectFromCache(cached[3], CACHE_CONTAINERS), 1);
    EXPECT_EQ(containerMgr->RemoveObjectFromCache(cached[3], CACHE_CONTAINERS), 0);
    EXPECT_EQ(Titles(kind), (std::vector<std::string>{"world 2", "world 4", "world 5"}));
    // The root's children are now worlds 0, 1, 2, 4 and 5. The entries dropped for the limit left
    // their objects alive, but the last removal deleted world 3, so the fourth child is world 4.
    EXPECT_EQ(root->pGetFirstChild()->pGetNextSibling()->pGetNextSibling()->pGetNextSibling(), cached[4]);
    EXPECT_EQ(containerMgr->RemoveObjectFromCache(cached[3], CACHE_CONTAINERS), 0);

    // An entry is dropped without its object, and a cached object that dies elsewhere takes its entry along.
    EXPECT_EQ(containerMgr->DeleteObjectFromCache(cached[2]), 1);
    EXPECT_EQ(containerMgr->DeleteObjectFromCache(cached[2]), 0);
    delete cached[4];
    // Only world 5 is left: world 2's entry was dropped and world 4 died while cached.
    EXPECT_EQ(Titles(kind), (std::vector<std::string>{"world 5"}));
}

// Entries go in front, and an entry whose title is already present is skipped rather than moved.
TEST_F(ContainerMgr, GlobalHistoryEntriesAreAddedNewestFirst)
{
    containerMgr->OpenGlobalHistory("C:\\TMP\\GLOBHIST.FLR");
    OvexContainer* history = containerMgr->pGetGlobalHistoryContainer();
    ASSERT_NE(history, nullptr);

    OvexObject* castle = Add("Castle");
    castle->SetFile("C:\\worlds\\castle.wrl");
    OvexObject* tower = Add("Tower");
    tower->SetFile("C:\\worlds\\tower.wrl");
    tower->SetURL("http://example.org/tower.wrl");
    OvexObject* folder = Add("Folder");
    folder->SetFile("C:\\worlds\\page.flr");
    OvexObject* itself = Add("History");
    itself->SetFile("c:\\tmp\\globhist.flr");
    // Titles compare without regard to case.
    OvexObject* shouting = Add("CASTLE");
    shouting->SetFile("C:\\worlds\\other.wrl");

    // The history ends up holding only Tower and Castle. Folder has a folder file, History names
    // the history's own file in other case, and CASTLE matches Castle by title. The second Castle
    // is a plain duplicate and stays where it is. The null object is ignored.
    for (OvexObject* object : {castle, tower, folder, itself, castle, shouting})
        containerMgr->AddGlobalHistoryObject(object);
    containerMgr->AddGlobalHistoryObject(nullptr);
    ASSERT_EQ(Titles(history), (std::vector<std::string>{"Tower", "Castle"}));

    OvexObject* newest = history->pGetFirstChild();
    char text[OBJECT_TITLE_SIZE];
    // The entry for Tower is a URL-class object carrying Tower's URL. Castle has no URL, so its
    // entry carries its file path in that place instead.
    EXPECT_EQ(newest->nGetClassID(), static_cast<unsigned>(CID_URL));
    EXPECT_STREQ(newest->GetURL(text, sizeof text), "http://example.org/tower.wrl");
    EXPECT_STREQ(newest->pGetNextSibling()->GetURL(text, sizeof text), "C:\\worlds\\castle.wrl");
    EXPECT_NE(newest->nGetStyle() & OBJECT_STYLE_PLACED, 0);
}

} // namespace
