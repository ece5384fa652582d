// Containers: defaults, copying, brush ownership, lookups, broadcasts, selection notices and scrolling,
// children from a directory search and from a class id, and Close.

#include "kit/containers/ovexcontainer.h"
#include "kit/object_texts.h"
#include "kit/core/kittext.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "support/passed_run_deadline.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One message caught by JournalProc: its id and both parameters, kept in the order they arrived.
struct Sent {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A function-local static shared by every test. SetUp clears it, and tests clear it again before
// the step they check, so earlier sends don't count.
std::vector<Sent>& Journal()
{
    static std::vector<Sent> journal;
    return journal;
}

// Window procedure of the "Journal" class registered in SetUp. It records only selection notices
// and vertical scrolls, then passes every message on to DefWindowProc so the window still behaves
// like a plain window.
LRESULT JournalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_OVEXSELECTNOTICE || msg == WM_VSCROLL)
        Journal().push_back({msg, wParam, lParam});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A child that answers every message with a fixed result and counts what it receives and its closing.
class Probe : public OvexObject {
public:
    // The answer defaults to 7. The class id decides how broadcasts treat the probe: the tests
    // build message handlers with CID_MESSAGEHANDLER and plain children with CID_OBJECT.
    Probe(int classId, OvexContainer* parent, OvexSessionMgr* mgr, LRESULT answer = 7)
        : OvexObject(static_cast<unsigned int>(classId), parent, nullptr, mgr), answer(answer)
    {
    }
    // Records each message id in order and always returns the fixed answer. The broadcast tests
    // rely on that answer: a handler that answers 1 lets a handler walk go on, and one that
    // answers 0 ends it.
    LRESULT MessageProc(HWND, UINT msg, WPARAM, LPARAM) override
    {
        received.push_back(msg);
        return answer;
    }
    // Counts the call and clears only the open flag, without the base Close, so the close test
    // sees exactly which children the container closed.
    void Close() override
    {
        ++closes;
        SetStateFlagOff(OBJECT_STATE_OPEN);
    }
    // Counts each read and still returns the real state. The timer test uses this count to show
    // how many children the container inspected before it found its target.
    int nGetState() override
    {
        ++stateReads;
        return OvexObject::nGetState();
    }
    LRESULT answer;
    std::vector<UINT> received;
    int closes = 0;
    int stateReads = 0;
};

// An auto-open child with a responder that counts what its container's walks ask of it.
class Counted : public OvexObject {
public:
    // Auto-open style puts it in OpenAutoOpenChildren's walk. A responder control id is set, and
    // the deadline test expects ConnectResponderObjects to then call pSetResponderObject on each
    // child.
    Counted(OvexContainer* parent, OvexSessionMgr* mgr) : OvexObject(CID_OBJECT, parent, nullptr, mgr)
    {
        SetStyleFlagOn(OBJECT_STYLE_AUTO_OPEN);
        nSetResponderControlID(99);
    }
    // Returns the running count of opens and makes no window, so 3000 children stay cheap.
    int Open(int, int, int, int, RECT*) override { return ++opens; }
    void Show(int, int) override { ++shows; }
    // Counts the connection and then lets the base class store the responder.
    void pSetResponderObject(OvexObject* object) override
    {
        ++connects;
        OvexObject::pSetResponderObject(object);
    }
    int opens = 0;
    int shows = 0;
    int connects = 0;
};

// A container that counts the broadcasts to message handlers that walk its children.
class Walked : public OvexContainer {
public:
    Walked(OvexContainer* parent, OvexSessionMgr* mgr) : OvexContainer(CID_CONTAINER, parent, nullptr, mgr) {}
    // Counts every call, recursive ones included, before the real walk. A container with walks
    // above zero after a tick was entered by the broadcast.
    LRESULT BroadcastToChildMessageHandlers(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        ++walks;
        return OvexContainer::BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam);
    }
    int walks = 0;
};

// An entry that opens into a given container when it is opened in the connected container.
class OpensInto : public OvexObject {
public:
    OpensInto(OvexContainer* parent, OvexSessionMgr* mgr, OvexContainer* into)
        : OvexObject(CID_OBJECT, parent, nullptr, mgr), into(into)
    {
    }
    // Records the open method it was asked for and always hands back the given container, null
    // included. The tree test expects method 7.
    OvexContainer* OpenInContainer(int method, int, int, int, RECT*, OvexContainer*) override
    {
        methods.push_back(method);
        return into;
    }
    OvexContainer* into;
    std::vector<int> methods;
};

// A directory search standing on one match.
class OneMatch : public OvexFind {
public:
    OneMatch(OvexSessionMgr* mgr, std::string name, unsigned long attributes)
        : OvexFind(mgr), name(std::move(name)), attributes(attributes)
    {
    }
    // Copies the stored name, cut to fit the buffer, and returns the buffer as the search's found
    // name.
    char* GetFoundName(char* out, std::size_t capacity) override
    {
        CopyText(name, out, capacity);
        return out;
    }
    unsigned long ulGetFoundAttributes() override { return attributes; }
    // A fixed size, which the classification test expects on every child it makes.
    long lGetFoundSize() override { return 1234; }

private:
    // Leaves room for the terminator. For example, "notes.exe.txt" (13 characters) with capacity 8
    // copies 7 characters and then '\0'.
    static void CopyText(const std::string& text, char* out, std::size_t capacity)
    {
        const std::size_t count = std::min(text.size(), capacity - 1);
        text.copy(out, count);
        out[count] = '\0';
    }
    std::string name;
    unsigned long attributes;
};

// The returned char* points into the local buffer, so it is turned into a std::string before the
// buffer goes out of scope.
std::string FileOf(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE];
    return object->GetFile(text, sizeof text);
}

// Each test gets a fresh session with its own resource, container and instantiation managers, and
// a root container bound to it.
class Container : public ::testing::Test {
protected:
    // Fake windows, the message queue, the journal and the handle array are reset first. The
    // managers are attached to the session before the root is built, so the root is constructed
    // against a fully wired session.
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        Journal().clear();
        InitializeHandleArray();
        WNDCLASS wc{};
        wc.lpfnWndProc = JournalProc;
        wc.lpszClassName = "Journal";
        RegisterClass(&wc);
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        session.pSetOvexResourceMgr(resources.get());
        session.pSetOvexContainerMgr(&containerMgr);
        session.pSetOvexInstantiationMgr(&factory);
        root = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    }
    // Runs in reverse order of SetUp. The root and its children are destroyed while the managers
    // are still attached, and only then are the managers detached and the resources freed.
    void TearDown() override
    {
        root.reset();
        session.pSetOvexInstantiationMgr(nullptr);
        session.pSetOvexContainerMgr(nullptr);
        session.pSetOvexResourceMgr(nullptr);
        resources.reset();
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // The child is created with new and joins the parent. The first test shows that destroying a
    // container also destroys the child containers it holds, so callers never delete these.
    OvexObject* Add(OvexContainer* parent, const char* title = nullptr)
    {
        auto* child = new OvexObject(CID_OBJECT, parent, nullptr, &session);
        if (title != nullptr)
            child->SetTitle(title);
        return child;
    }
    OvexContainer* AddContainer(OvexContainer* parent)
    {
        return new OvexContainer(CID_CONTAINER, parent, nullptr, &session);
    }
    // Gives the root a journalled window whose client area is 200 x 100.
    void GiveRootAWindow()
    {
        // A frameless popup, so its client height equals the 100-pixel window height. The scroll
        // test's arithmetic depends on this height.
        HWND hwnd = CreateWindowEx(0, "Journal", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        root->hwndSetObject(hwnd);
        ASSERT_EQ(root->nGetClientHeight(), 100);
    }
    // Copies the journalled sends of one message id, keeping their order.
    static std::vector<Sent> SentOf(UINT msg)
    {
        std::vector<Sent> found;
        for (const Sent& sent : Journal()) {
            if (sent.msg == msg)
                found.push_back(sent);
        }
        return found;
    }

    TempFolder config{true};
    // Declared before the managers because they take its address in their member initialisers, and
    // members are built in declaration order.
    OvexSessionMgr session;
    std::unique_ptr<OvexResourceMgr> resources;
    OvexContainerMgr containerMgr{&session};
    OvexInstantiationMgr factory{&session};
    // Declared last, so it would be destroyed first, but TearDown resets it explicitly while the
    // managers are still attached.
    std::unique_ptr<OvexContainer> root;
};

} // namespace

TEST_F(Container, DefaultsAccessorQuirksAndTheLivingCount)
{
    // The root already counts as a living container, so the check works from a baseline rather
    // than zero.
    const int before = containerMgr.nGetContainerCount();
    auto container = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    EXPECT_EQ(containerMgr.nGetContainerCount(), before + 1);
    EXPECT_EQ(container->nGetVersion(), 6);
    EXPECT_EQ(container->nGetWindowType(), WINDOW_TYPE_OVERLAPPED);
    EXPECT_EQ(container->nGetViewType(), 2);
    EXPECT_EQ(container->nGetShowIcons(), 2);
    EXPECT_EQ(container->nGetShowText(), 1);
    EXPECT_EQ(container->nGetFont(), 1);
    EXPECT_EQ(container->bGetFocusable(), 1);
    EXPECT_EQ(container->nGetBackgroundColor(), 15);
    EXPECT_EQ(container->bGetMultipleSelection(), 1);
    EXPECT_EQ(container->nGetTotalObjects(), 0);

    // The border style is read back through bGetShowObjectBorders and returns the stored 3
    // unchanged.
    container->nSetBorderStyle(3);
    EXPECT_EQ(container->bGetShowObjectBorders(), 3);
    container->nSetBottomMargin(static_cast<char>(-5));
    EXPECT_EQ(container->nGetBottomMargin(), static_cast<char>(-5));
    // The position is set before row mode is turned on. Once row mode is on, the later set to 9 is
    // ignored and the position stays 4.
    container->nSetVscrollPos(4);
    container->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    container->nSetVscrollPos(9);
    EXPECT_EQ(container->nGetVscrollPos(), 4) << "row mode keeps its position";

    Add(container.get());
    Add(container.get());
    // A child container raises the manager's count, so three children add one container. Resetting
    // the parent then removes both counts (before + 2 back to before).
    AddContainer(container.get());
    EXPECT_EQ(container->nGetTotalObjects(), 3);
    EXPECT_EQ(containerMgr.nGetContainerCount(), before + 2);
    container.reset();
    EXPECT_EQ(containerMgr.nGetContainerCount(), before);
}

TEST_F(Container, ACloneHasItsOwnTextsAndNoneOfTheSourcesLinks)
{
    root->SetFilter("*.wrl");
    root->SetSearchSpecs("c:\\worlds\\*.*", 1, "x", 0, nullptr, 0, nullptr, 0, nullptr, 0);
    root->nSetViewType(VIEW_TYPE_DETAILS);
    OvexObject* child = Add(root.get());
    root->SelectSingleObject(child, 0, 0);
    auto partner = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    root->pSetConnectedContainer(partner.get());
    partner->pSetConnectedContainer(root.get());
    root->pSetObjectOpenedFrom(child);

    // A parentless clone. ContainerFromObject gives its container view, and the clone is owned by
    // the unique_ptr.
    std::unique_ptr<OvexObject> clone(root->Clone(nullptr, nullptr));
    auto* copy = ContainerFromObject(clone.get());
    ASSERT_NE(copy, nullptr);
    char text[OBJECT_PATH_SIZE];
    EXPECT_STREQ(copy->GetFilter(text, sizeof text), "*.wrl");
    // Equal filter text but a different string index shows the copy holds its own text. The later
    // SetFilter on the source confirms it.
    EXPECT_NE(copy->nGetFilterStrIndex(), root->nGetFilterStrIndex());
    EXPECT_EQ(copy->GetSearchSpec(0, text, sizeof text), 1);
    EXPECT_STREQ(text, "c:\\worlds\\*.*");
    EXPECT_EQ(copy->nGetViewType(), VIEW_TYPE_DETAILS);
    EXPECT_EQ(copy->nGetTotalObjects(), 0) << "the count follows the copy's own empty list";
    for (OvexObject* link : {copy->pGetFirstObjectSelected(), copy->pGetLastObjectSelected(),
                             copy->pGetHighestObjectSelected(), copy->pGetLowestObjectSelected(),
                             copy->pGetCurrentObject(), copy->pGetObjectOpenedFrom()})
        EXPECT_EQ(link, nullptr);
    EXPECT_EQ(copy->pGetHistoryContainer(), nullptr);
    EXPECT_EQ(copy->pGetFind(), nullptr);
    EXPECT_EQ(copy->pGetHandlerContainer(), nullptr);
    EXPECT_EQ(copy->pGetConnectedContainer(), nullptr);

    root->SetFilter("*.flr");
    EXPECT_STREQ(copy->GetFilter(text, sizeof text), "*.wrl");
    clone.reset();
    EXPECT_EQ(partner->pGetConnectedContainer(), root.get()) << "the copy never touches the source's partner";
    // The root would otherwise still point at the local partner after the test ends, while the
    // fixture's root outlives it.
    root->pSetConnectedContainer(nullptr);
}

TEST_F(Container, SearchSpecsAnswerUpToTheirCount)
{
    // Specs are given as text and flag pairs. With flags 1, 2, 0, 0, 0 the count comes out at 2.
    root->SetSearchSpecs("a", 1, "b", 2, "c", 0, "d", 0, "e", 0);
    EXPECT_EQ(root->nGetTotalSearchSpecs(), 2);
    char text[OBJECT_PATH_SIZE] = "junk";
    // Past the count the call returns 0 and empties the caller's buffer ("junk" becomes "").
    EXPECT_EQ(root->GetSearchSpec(3, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(root->GetSearchSpec(2, text, sizeof text), 0) << "the position at the count answers, with no text";
    // With no buffer the call still returns the spec's flag, 2 here.
    EXPECT_EQ(root->GetSearchSpec(1, nullptr, 0), 2);
    EXPECT_EQ(root->GetSearchSpec(-1, text, sizeof text), 0);
    root->SetSearchSpec(1, "bb");
    EXPECT_EQ(root->GetSearchSpec(1, text, sizeof text), 2);
    EXPECT_STREQ(text, "bb");
}

TEST_F(Container, OnlyABrushTheContainerMadeIsDeletedWithIt)
{
    auto owner = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    // A container-made brush gets an index of 16 or more and becomes the container's background at
    // once.
    const int made = owner->nCreateBackgroundBrush(RGB(1, 2, 3));
    ASSERT_GE(made, 16);
    EXPECT_EQ(owner->nGetBackgroundColor(), made);
    ASSERT_NE(resources->hbrGetBrush(made), nullptr);

    // Another container showing the same index (as a folder file could say) never deletes it.
    auto borrower = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    // The borrower only names the index and did not create the brush, so destroying it leaves the
    // brush in the resource manager.
    borrower->nSetBackgroundColor(made);
    borrower.reset();
    EXPECT_NE(resources->hbrGetBrush(made), nullptr);

    owner.reset();
    EXPECT_EQ(resources->hbrGetBrush(made), nullptr);

    auto plain = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    plain.reset();
    EXPECT_NE(resources->hbrGetBrush(15), nullptr) << "the default brush stays";

    // Indexes out of the accepted range, such as 77 or -3, fall back to the default index for
    // drawing, while 49 is used as given.
    root->nSetBackgroundColor(77);
    EXPECT_EQ(root->nGetEffectiveColorIndex(), CONTAINER_DEFAULT_COLOR_INDEX);
    root->nSetBackgroundColor(-3);
    EXPECT_EQ(root->nGetEffectiveColorIndex(), CONTAINER_DEFAULT_COLOR_INDEX);
    root->nSetBackgroundColor(49);
    EXPECT_EQ(root->nGetEffectiveColorIndex(), 49);
}

TEST_F(Container, SearchCriteriaLookInsideChildContainersFirst)
{
    OvexContainer* inner = AddContainer(root.get());
    OvexObject* deep = Add(inner, "README");
    OvexObject* shallow = Add(root.get(), "readme");
    // The deep child also carries the file, so the file lookup below, given in another case, must
    // find it.
    deep->SetFile("c:\\x\\a.wrl");
    shallow->nSetControlID(5);
    deep->nSetControlID(5);

    // Title match ignores case. The inner container was added before the shallow child, and its
    // subtree is searched first, so deep wins over shallow.
    EXPECT_EQ(root->ChildObjectFromSearchCriteria(SEARCH_BY_TITLE, "readme"), deep);
    EXPECT_EQ(root->ChildObjectFromSearchCriteria(SEARCH_BY_FILE, "C:\\X\\A.WRL"), deep);
    // Search by address and by class id both match the root itself before any child.
    EXPECT_EQ(root->ChildObjectFromSearchCriteria(SEARCH_BY_ADDRESS, root.get()), root.get());
    EXPECT_EQ(root->ChildObjectFromSearchCriteria(SEARCH_BY_CLASS_ID, reinterpret_cast<void*>(CID_CONTAINER)),
              root.get());
    // An unknown criterion finds nothing rather than falling back to another kind of search.
    EXPECT_EQ(root->ChildObjectFromSearchCriteria(99, "readme"), nullptr);
    EXPECT_EQ(root->ChildObjectFromControlID(5), deep);
    // By title a child container's subtree comes before the later children, and the container's own title
    // before its subtree.
    EXPECT_EQ(root->ChildObjectFromTitle("README"), deep);
    inner->SetTitle("Readme");
    EXPECT_EQ(root->ChildObjectFromTitle("README"), inner);
    EXPECT_EQ(root->nGetChildIndex(shallow), 2);
    EXPECT_EQ(root->nGetChildIndex(deep), 0);
}

TEST_F(Container, BroadcastsStopWhereTheyAreTaken)
{
    OvexContainer* inner = AddContainer(root.get());
    auto* nested = new Probe(CID_OBJECT, inner, &session, 3);
    auto* first = new Probe(CID_OBJECT, root.get(), &session, 9);
    auto* second = new Probe(CID_OBJECT, root.get(), &session);
    // The nested probe hears it through the inner container. First's answer 9 ends the broadcast,
    // so second never receives it.
    EXPECT_EQ(root->BroadcastToChildren(nullptr, 4711, 0, 0), 9);
    EXPECT_EQ(nested->received.size(), 1U);
    EXPECT_EQ(first->received.size(), 1U);
    EXPECT_TRUE(second->received.empty());

    auto handlers = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    auto* plain = new Probe(CID_OBJECT, handlers.get(), &session, 0);
    auto* passes = new Probe(CID_MESSAGEHANDLER, handlers.get(), &session, 1);
    auto* takes = new Probe(CID_MESSAGEHANDLER, handlers.get(), &session, 0);
    auto* late = new Probe(CID_MESSAGEHANDLER, handlers.get(), &session, 0);
    // Plain objects are skipped. Passes answers 1 and the walk goes on; takes answers 0 and ends
    // it, so late never hears it and the result is 0.
    EXPECT_EQ(handlers->BroadcastToChildMessageHandlers(nullptr, 4711, 0, 0), 0);
    EXPECT_TRUE(plain->received.empty());
    EXPECT_EQ(passes->received.size(), 1U);
    EXPECT_EQ(takes->received.size(), 1U);
    EXPECT_TRUE(late->received.empty());
    // The root holds no message handler, and with nobody taking the message the walk returns 1.
    EXPECT_EQ(root->BroadcastToChildMessageHandlers(nullptr, 4711, 0, 0), 1) << "nobody took it";
}

// A timer tick goes to every message handler below the container, wherever children were added, moved or
// deleted and however class ids changed, and walks only the containers that hold a handler below them.
TEST_F(Container, TimerTicksReachEveryHandlerAndWalkOnlyTheSubtreesThatHoldOne)
{
    // Every Walked container in creation order. Tick reports the walked ones in this order, which
    // is why the expected lists follow it.
    std::vector<Walked*> walked;
    const auto walk = [&](OvexContainer* parent) { return walked.emplace_back(new Walked(parent, &session)); };
    // A wide subtree of rows, each holding a cell of three plain objects, and a small one with a handler at
    // its foot.
    Walked* wide = walk(root.get());
    std::vector<Walked*> rows;
    std::vector<Walked*> cells;
    // Twenty rows, each holding one cell of three plain probes. None is a handler, so at first the
    // whole wide subtree should be skipped.
    for (int i = 0; i < 20; ++i) {
        rows.push_back(walk(wide));
        cells.push_back(walk(rows.back()));
        for (int j = 0; j < 3; ++j)
            new Probe(CID_OBJECT, cells.back(), &session);
    }
    Walked* narrow = walk(root.get());
    Walked* foot = walk(narrow);
    auto* handler = new Probe(CID_MESSAGEHANDLER, foot, &session, 1);

    // Ticks the root; answers the containers walked, in the order they were made.
    const auto tick = [&] {
        for (Walked* container : walked)
            container->walks = 0;
        root->MessageProc(nullptr, WM_TIMER, 77, 0);
        std::vector<Walked*> seen;
        for (Walked* container : walked)
            if (container->walks > 0)
                seen.push_back(container);
        return seen;
    };
    const auto ticks = [](const Probe* probe) {
        return std::count(probe->received.begin(), probe->received.end(), WM_TIMER);
    };
    // The cast holds because each cell's first child is a Probe made in the loop above.
    const auto first = [](OvexContainer* cell) { return static_cast<Probe*>(cell->pGetFirstChild()); };

    EXPECT_EQ(tick(), (std::vector<Walked*>{narrow, foot}));
    EXPECT_EQ(ticks(handler), 1);

    // Moved into another container with the container it stands in.
    foot->Reparent(rows[5], nullptr);
    EXPECT_EQ(tick(), (std::vector<Walked*>{wide, rows[5], foot}));
    EXPECT_EQ(ticks(handler), 2);

    // A handler added, a plain object made one by its class id, another by taking a handler's attributes.
    auto* added = new Probe(CID_MESSAGEHANDLER, cells[12], &session, 1);
    first(cells[3])->nSetClassID(CID_MESSAGEHANDLER);
    // Taking the attributes of a handler is enough to make the child a handler: it then receives
    // its first tick.
    first(cells[7])->AbsorbAttributes(added, 1);
    const std::vector<Walked*> fourHandlers{wide, rows[3], cells[3], rows[5], rows[7], cells[7], rows[12], cells[12], foot};
    EXPECT_EQ(tick(), fourHandlers);
    EXPECT_EQ(ticks(handler), 3);
    EXPECT_EQ(ticks(added), 1);
    EXPECT_EQ(ticks(first(cells[3])), 1);
    EXPECT_EQ(ticks(first(cells[7])), 1);

    // A copy of a handler is one too, made where it goes.
    const std::unique_ptr<OvexObject> source(new Probe(CID_MESSAGEHANDLER, nullptr, &session));
    // The clone is made directly inside cells[19] as its fourth child, while the source stays
    // parentless and owned by the unique_ptr.
    source->Clone(cells[19], nullptr);
    std::vector<Walked*> fiveHandlers = fourHandlers;
    // rows[19] and cells[19] were made before foot, so they go just before foot's place at the end
    // of the list.
    fiveHandlers.insert(fiveHandlers.end() - 1, {rows[19], cells[19]});
    EXPECT_EQ(tick(), fiveHandlers);

    // Handlers that are none any more, deleted alone or with their container.
    first(cells[3])->nSetClassID(CID_OBJECT);
    first(cells[7])->nSetClassID(CID_OBJECT);
    delete added;
    // The fourth child of cells[19] is the clone, after the three plain probes.
    delete cells[19]->pGetFirstChild()->pGetNextSibling()->pGetNextSibling()->pGetNextSibling();
    delete foot;
    // Deleting foot also deletes the handler inside it. Foot leaves the list so tick never touches
    // freed memory.
    walked.erase(std::find(walked.begin(), walked.end(), foot));
    EXPECT_TRUE(tick().empty());
    // The counts stay at the 2 from the previous two ticks, so the last tick reached neither
    // former handler.
    EXPECT_EQ(ticks(first(cells[3])), 2);
    EXPECT_EQ(ticks(first(cells[7])), 2);
}

// A timer tick that no handler takes goes to the focused, current or selected child, and reads no child's
// state when there is none.
TEST_F(Container, TimerTicksReachTheSelectionWithoutReadingEveryChild)
{
    std::vector<Probe*> probes;
    for (int i = 0; i < 50; ++i)
        probes.push_back(new Probe(CID_OBJECT, root.get(), &session));
    OvexContainer* other = AddContainer(root.get());
    // Ticks the root; answers the children that heard it and how many states were read.
    const auto tick = [&] {
        for (Probe* probe : probes) {
            probe->received.clear();
            probe->stateReads = 0;
        }
        root->MessageProc(nullptr, WM_TIMER, 77, 0);
        std::vector<Probe*> heard;
        int reads = 0;
        for (Probe* probe : probes) {
            if (std::count(probe->received.begin(), probe->received.end(), WM_TIMER) != 0)
                heard.push_back(probe);
            reads += probe->stateReads;
        }
        return std::make_pair(heard, reads);
    };
    using Heard = std::pair<std::vector<Probe*>, int>;

    EXPECT_EQ(tick(), (Heard{{}, 0}));
    probes[30]->SetStateFlagOn(OBJECT_STATE_FOCUSED);
    // Reading stops at the focused child: probes[0] through probes[30] make 31 reads.
    EXPECT_EQ(tick(), (Heard{{probes[30]}, 31}));
    // Moved away still focused: no longer the root's.
    probes[30]->Reparent(other, nullptr);
    EXPECT_EQ(tick(), (Heard{{}, 0}));
    // Put back in its old place after probes[29] so that vector order matches child order for the
    // read counts that follow.
    probes[30]->Reparent(root.get(), probes[29]);
    probes[30]->nSetState(0);
    EXPECT_EQ(tick(), (Heard{{}, 0}));

    root->pSetCurrentObject(probes[10]);
    // The current object probes[10] gets the tick after 11 reads.
    EXPECT_EQ(tick(), (Heard{{probes[10]}, 11}));
    // Deleting the current object leaves the root without one, and the probe is dropped from the
    // vector so tick never touches it.
    delete probes[10];
    probes.erase(probes.begin() + 10);
    EXPECT_EQ(tick(), (Heard{{}, 0}));

    // Single selection mode. After the erase above, probes[40] is the root's 41st child, hence 41
    // reads.
    root->bSetMultipleSelection(0);
    probes[40]->SetStateFlagOn(OBJECT_STATE_SELECTED);
    EXPECT_EQ(tick(), (Heard{{probes[40]}, 41}));
    delete probes[40];
    probes.erase(probes.begin() + 40);
    EXPECT_EQ(tick(), (Heard{{}, 0}));
}

TEST_F(Container, SelectingOneRowSendsANoticeForEachChange)
{
    // The notices go to the root's window, so without one the journal would stay empty.
    GiveRootAWindow();
    root->nSetViewType(VIEW_TYPE_DETAILS);
    std::vector<OvexObject*> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(Add(root.get()));
    for (int i = 0; i < 3; ++i)
        rows[i]->SetStateFlagOn(OBJECT_STATE_SELECTED);
    Journal().clear();

    root->SelectSingleObject(rows[3], 0, 0);
    const auto notices = SentOf(WM_OVEXSELECTNOTICE);
    // Three deselections come first, in child order with wParam 0, then the new selection with
    // wParam 1.
    ASSERT_EQ(notices.size(), 4U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notices[i].wParam, 0U);
        EXPECT_EQ(notices[i].lParam, reinterpret_cast<LPARAM>(rows[i]));
    }
    EXPECT_EQ(notices[3].wParam, 1U);
    EXPECT_EQ(notices[3].lParam, reinterpret_cast<LPARAM>(rows[3]));
    EXPECT_EQ(root->GetTotalChildrenInState(OBJECT_STATE_SELECTED), 1);
    EXPECT_EQ(root->pGetCurrentObject(), rows[3]);

    Journal().clear();
    // The row is already the only selection, so calling again with the second argument 1 sends no
    // notice.
    root->SelectSingleObject(rows[3], 1, 0);
    EXPECT_TRUE(SentOf(WM_OVEXSELECTNOTICE).empty()) << "an already selected row changes nothing";
}

TEST_F(Container, SelectingAHiddenRowScrollsItIntoView)
{
    GiveRootAWindow();
    root->nSetViewType(VIEW_TYPE_DETAILS);
    root->nSetCellHeight(20);
    // The position is set before row mode because row mode keeps the position. Rows are 20 pixels
    // in a 100-pixel client, so five rows fit.
    root->nSetVscrollPos(4);
    root->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    std::vector<OvexObject*> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(Add(root.get()));

    // The third argument 1 asks for scrolling. Row 0 is above position 4, so one WM_VSCROLL is
    // sent, with scroll code 5 and position 0.
    root->SelectSingleObject(rows[0], 0, 1);
    auto scrolls = SentOf(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 1U);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), 5);
    EXPECT_EQ(HIWORD(scrolls[0].wParam), 0);

    Journal().clear();
    root->SelectSingleObject(rows[4], 0, 1);
    EXPECT_TRUE(SentOf(WM_VSCROLL).empty()) << "row 5 is the top row at position 4";

    Journal().clear();
    root->SelectSingleObject(rows[11], 0, 1);
    scrolls = SentOf(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 1U);
    // The expected position is 12 - 1 - 5 = 6: the last row's index 11 less the five rows that fit
    // in the client.
    EXPECT_EQ(HIWORD(scrolls[0].wParam), 12 - 1 - 5);

    // Without a row height nothing is divided by zero.
    root->nSetCellHeight(0);
    root->SelectSingleObject(rows[1], 0, 1);
    EXPECT_EQ(root->nGetChildViewPortIndex(rows[1]), 0);
}

TEST_F(Container, ExtendingASelectionSelectsTheRunAndDropsTheRest)
{
    root->nSetViewType(VIEW_TYPE_DETAILS);
    root->nSetCellHeight(20);
    const RECT area{0, 0, 200, 100};
    // No window here, so the image area supplies the 200 x 100 view that row mode measures
    // against.
    root->rcSetImageArea(&area);
    root->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    OvexObject* a = Add(root.get());
    OvexObject* b = Add(root.get());
    OvexObject* c = Add(root.get());
    OvexObject* d = Add(root.get());
    root->SelectSingleObject(a, 0, 0);
    root->SelectAnObject(d);
    EXPECT_EQ(root->pGetHighestObjectSelected(), a);
    EXPECT_EQ(root->pGetLowestObjectSelected(), d);

    // Selects the run from a to c and drops d, which was outside it, leaving three rows selected.
    root->ExtendSelection(a, c, 1);
    for (OvexObject* row : {a, b, c})
        EXPECT_NE(row->nGetState() & OBJECT_STATE_SELECTED, 0);
    EXPECT_EQ(d->nGetState() & OBJECT_STATE_SELECTED, 0);
    EXPECT_EQ(root->GetTotalChildrenInState(OBJECT_STATE_SELECTED), 3);
}

TEST_F(Container, DirectoryEntriesAreClassedByTheirFinalExtension)
{
    struct Case {
        const char* name;
        unsigned long attributes;
        int classId;
    };
    // Only the last extension counts, in any case: "notes.exe.txt" is data and "a.flr.bak" is
    // data. Attribute 0x10 (the Win32 directory bit) makes a directory regardless of the name.
    const Case cases[] = {
        {"Setup.EXE", 0, CID_FILEPROGRAM}, {"run.bat", 0, CID_FILEPROGRAM},     {"notes.exe.txt", 0, CID_FILEDATA},
        {"Home.FLR", 0, CID_FILECONTAINER}, {"a.flr.bak", 0, CID_FILEDATA},     {"Worlds", 0x10, CID_FILEDIRECTORY},
        {"plain", 0, CID_FILEDATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->pSetFind(new OneMatch(&session, c.name, c.attributes));
        // Each search yields its single match under "C:\Data\". The title is lowercased while the
        // file path keeps the listed case.
        OvexObject* child = root->AddSearchSpecObject("C:\\Data\\", 0);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->nGetClassID(), c.classId);
        EXPECT_EQ(TitleOf(child), kittext::LowerCase(c.name));
        EXPECT_EQ(FileOf(child), std::string("C:\\Data\\") + c.name) << "the path keeps the listed name";
        EXPECT_EQ(child->lGetSize(), 1234);
        // The test frees each search itself and clears the pointer, so the next case and the
        // teardown never see a freed search.
        delete root->pGetFind();
        root->pSetFind(nullptr);
    }
}

TEST_F(Container, DirectoryEntriesThatMakeNoChild)
{
    root->pSetFind(new OneMatch(&session, "..", 0x10));
    // The parent-directory entry ".." makes no child.
    EXPECT_EQ(root->AddSearchSpecObject("C:\\", 0), nullptr);
    delete root->pGetFind();

    root->pSetFind(new OneMatch(&session, "file.txt", 0));
    const std::string longDirectory = "C:\\" + std::string(150, 'd') + "\\";
    // 150 characters of directory plus the name is too long for the path, so the entry is skipped.
    EXPECT_EQ(root->AddSearchSpecObject(longDirectory.c_str(), 0), nullptr) << "a path that does not fit is skipped";

    OvexObject* first = root->AddSearchSpecObject("C:\\", 0);
    ASSERT_NE(first, nullptr);
    first->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    // With the first entry placed, the same name under "c:\" in another case and second argument 1
    // is refused as already listed.
    EXPECT_EQ(root->AddSearchSpecObject("c:\\", 1), nullptr) << "already listed";

    // A directories-only spec refuses the plain file, leaving the single child made earlier.
    root->SetSearchSpecs("*.*", SEARCH_SPEC_DIRECTORIES_ONLY, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(root->AddSearchSpecObject("C:\\", 0), nullptr) << "directories only";
    EXPECT_EQ(root->nGetTotalObjects(), 1);
}

TEST_F(Container, NewFoldersGetUniqueTitlesAndFolderFiles)
{
    TempFolder folder;
    const std::string system = folder.path + "/";
    session.szSetSystemPath(system.c_str());
    root->nSetWindowType(WINDOW_TYPE_NONE);
    // Two existing titles make the next free suffix :2.
    Add(root.get(), "Folder");
    Add(root.get(), "Folder:1");

    // With no title or file given, a folder gets the next free "Folder" title, a generated .FLR
    // file name, the placed style, and a place at the end of the children.
    OvexObject* made = root->InstantiateObject(CID_FILECONTAINER, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TitleOf(made), "Folder:2");
    const std::string file = FileOf(made);
    EXPECT_NE(file.find("FOLDER"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 4), ".FLR");
    EXPECT_NE(made->nGetStyle() & OBJECT_STYLE_PLACED, 0);
    EXPECT_EQ(root->pGetLastChild(), made);

    OvexObject* named = root->InstantiateObject(CID_FILE, root->pGetFirstChild(), "Mine", "c:\\x.wrl");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(TitleOf(named), "Mine");
    EXPECT_EQ(root->nGetChildIndex(named), 2);
    // A plain object without a title gets the default title.
    EXPECT_EQ(TitleOf(root->InstantiateObject(CID_OBJECT, nullptr, nullptr, nullptr)), "New Object");
}

TEST_F(Container, CloseTellsTheChildrenAndClosesAutoOpenOnes)
{
    // Told answers 7, which ends the closing broadcast at it, so the later auto-open probe never
    // receives WM_OVEXCLOSING.
    auto* told = new Probe(CID_OBJECT, root.get(), &session);
    auto* autoOpen = new Probe(CID_OBJECT, root.get(), &session);
    autoOpen->SetStyleFlagOn(OBJECT_STYLE_AUTO_OPEN);
    autoOpen->SetStateFlagOn(OBJECT_STATE_OPEN);
    auto* plainOpen = new Probe(CID_OBJECT, root.get(), &session);
    plainOpen->SetStateFlagOn(OBJECT_STATE_OPEN);
    OvexObject* opener = Add(root.get());
    opener->SetStateFlagOn(OBJECT_STATE_OPEN);
    auto shown = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    shown->pSetObjectOpenedFrom(opener);
    root->nSetMode(CONTAINER_MODE_EDIT);
    // Close restores the saved colour index 3 over the current 20, and clears edit mode and edit
    // snap.
    root->nSetSavedColorIndex(3);
    root->nSetBackgroundColor(20);
    root->nSetEditSnap(CONTAINER_EDIT_SNAP);

    root->Close();
    ASSERT_EQ(told->received.size(), 1U);
    EXPECT_EQ(told->received[0], WM_OVEXCLOSING);
    EXPECT_TRUE(autoOpen->received.empty()) << "the broadcast ends at the first plain child";
    EXPECT_EQ(autoOpen->closes, 1);
    EXPECT_EQ(plainOpen->closes, 0);
    EXPECT_EQ(root->nGetBackgroundColor(), 3);
    EXPECT_EQ(root->nGetMode() & CONTAINER_MODE_EDIT, 0);
    EXPECT_EQ(root->nGetEditSnap(), 0);

    shown->Close();
    // Closing a container clears the open flag of the object it was opened from.
    EXPECT_EQ(opener->nGetState() & OBJECT_STATE_OPEN, 0);
}

TEST_F(Container, AnObjectWithoutAFileIsNeverAlreadyOpen)
{
    GiveRootAWindow();
    OvexObject* nameless = Add(root.get());
    // With no file, the object is never found open, even though the root has a window.
    EXPECT_EQ(root->IsObjectAlreadyOpenOnTheScreen(nameless, 0, 0), 0);
    root->SetFile("c:\\worlds\\home.flr");
    OvexObject* same = Add(root.get());
    same->SetFile("C:\\WORLDS\\HOME.FLR");
    // The file matches the root's own file in another case, and the root is on screen, so it
    // counts as already open.
    EXPECT_EQ(root->IsObjectAlreadyOpenOnTheScreen(same, 0, 0), 1);
    // Without a window type the root no longer counts as shown.
    root->nSetWindowType(WINDOW_TYPE_NONE);
    EXPECT_EQ(root->IsObjectAlreadyOpenOnTheScreen(same, 0, 0), 0);
}

TEST_F(Container, MenuSelectionKeepsTheChosenSubMenu)
{
    root->nSetViewType(VIEW_TYPE_MENU);
    OvexContainer* open = AddContainer(root.get());
    OvexContainer* chosen = AddContainer(root.get());
    // In menu view, selecting one sub-menu drops the other child container, so only the chosen one
    // is left.
    root->SelectSingleObject(chosen, 0, 0);
    EXPECT_EQ(root->nGetTotalObjects(), 1);
    EXPECT_EQ(root->pGetFirstChild(), chosen);
    (void)open;
}

TEST_F(Container, OpeningFromATreeShowsTheOpenedContainersOwnScrollBars)
{
    root->nSetViewType(VIEW_TYPE_TREE);
    // Parentless, so the test deletes it at the end after unlinking it from the root.
    OvexContainer* connected = AddContainer(nullptr);
    root->pSetConnectedContainer(connected);
    HWND hwnd = CreateWindowEx(0, "Journal", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    connected->hwndSetObject(hwnd);
    connected->nSetVscrollMax(300);
    connected->nSetVscrollPos(40);
    connected->nSetHscrollMax(90);
    connected->nSetHscrollPos(15);

    auto* entry = new OpensInto(root.get(), &session, connected);
    // Opening the entry from the tree (second argument 1) copies the opened container's stored
    // ranges and positions to its window's scroll bars.
    root->SelectSingleObject(entry, 1, 0);
    EXPECT_EQ(entry->methods, std::vector<int>{7});
    struct Bar {
        int bar, min, max, pos;
    };
    for (const Bar& expected : {Bar{SB_VERT, 0, 300, 40}, Bar{SB_HORZ, 0, 90, 15}}) {
        int min = -1, max = -1;
        EXPECT_TRUE(GetScrollRange(hwnd, expected.bar, &min, &max));
        EXPECT_EQ(min, expected.min) << expected.bar;
        EXPECT_EQ(max, expected.max) << expected.bar;
        EXPECT_EQ(GetScrollPos(hwnd, expected.bar), expected.pos) << expected.bar;
    }

    // An entry that opens into nothing changes no scroll bar.
    auto* nothing = new OpensInto(root.get(), &session, nullptr);
    // The stored position is changed before opening into nothing. The window still shows 40, so no
    // bar was touched.
    connected->nSetVscrollPos(0);
    root->SelectSingleObject(nothing, 1, 0);
    EXPECT_EQ(nothing->methods, std::vector<int>{7});
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 40);

    root->pSetConnectedContainer(nullptr);
    delete connected;
}

// A walk over a container's children gives up once the run is ending (here: its time is over), since a world's
// million objects would hold the end back by seconds; otherwise it visits every child.
TEST_F(Container, ItsWalksOverTheChildrenGiveUpOnceTheRunIsEnding)
{
    std::vector<Counted*> children;
    for (int i = 0; i < 3000; ++i)
        children.push_back(new Counted(root.get(), &session));
    struct Walk {
        const char* name;
        std::function<void()> run;
        // A pointer to member picks which counter a walk raises, so one check serves all three
        // walks.
        int Counted::*count;
    };
    const Walk walks[] = {
        {"opening the auto-open children", [&] { root->OpenAutoOpenChildren(); }, &Counted::opens},
        {"showing", [&] { root->Show(SW_SHOW, 1); }, &Counted::shows},
        {"connecting the responders", [&] { root->ConnectResponderObjects(); }, &Counted::connects},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        auto visited = [&] {
            int count = 0;
            for (Counted* child : children)
                count += child->*walk.count;
            return count;
        };
        {
            // While this object lives the run counts as ending, so each walk must visit no child;
            // after the scope the same walk visits all 3000.
            const PassedRunDeadline ending;
            walk.run();
        }
        EXPECT_EQ(visited(), 0);
        walk.run();
        EXPECT_EQ(visited(), 3000);
    }
}
