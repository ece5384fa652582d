// The function table with the real kit behind it: an instance's outer container in the host's window, worlds
// collected from writes and opened in a frame, modes per instance, and nothing left after an instance ends.

#include "support/corpus.h"
#include "support/file_bytes.h"
#include "plugin/browser/ovextazel.h"
#include "plugin/map/qxmap.h"
#include "plugin/map/qxmaptable.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Declared with C linkage so the tests reach the plug-in's entry points by the table's own symbol;
// every test here goes through its function pointers rather than any direct call.
extern "C" tagQXMapFunctionTable QXMapTable;

namespace {


// Hands every message to the default procedure, so the host windows only give the container
// something to be a child of.
LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Each test gets a fresh window set and message queue, a visible 400 by 300 top-level host window,
// and the kit started through pfnInitialize, which must leave a browser instance behind; TearDown
// shuts the table down and checks that this instance is gone.
class MapTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        WNDCLASS wc{};
        wc.lpfnWndProc = &HostWindowProc;
        wc.lpszClassName = "MapTableHost";
        RegisterClass(&wc);
        top = CreateWindow("MapTableHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
            nullptr);
        liveBefore = OvexObjectRegistry::nGetLiveCount();
        ASSERT_EQ(QXMapTable.pfnInitialize(nullptr), NPERR_NO_ERROR);
        ASSERT_NE(OvexTazel::pGetInstance(), nullptr);
        // The count with the kit running is the baseline: an instance that ends cleanly must bring
        // the live object count back to exactly this.
        liveWithKit = OvexObjectRegistry::nGetLiveCount();
    }
    void TearDown() override
    {
        QXMapTable.pfnShutdown();
        EXPECT_EQ(OvexTazel::pGetInstance(), nullptr);
        DestroyWindow(top);
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // The host's side of one plug-in instance. pfnNew stores the table's record in npp.pdata and
    // pfnDestroy clears it, so Record() is null before Start and after destruction.
    struct Instance {
        NPP_t npp;
        NPWindow window;
        HWND hwnd = nullptr;
        QxMapInstance* Record() { return static_cast<QxMapInstance*>(npp.pdata); }
    };

    // pfnNew runs first, so the record exists in npp.pdata before pfnSetWindow hands it the 400 by
    // 300 child window; either step failing stops the test.
    void Start(Instance& instance, std::uint16_t mode)
    {
        instance.hwnd = CreateWindow("MapTableHost", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, top, nullptr, nullptr,
            nullptr);
        instance.window.window = instance.hwnd;
        instance.window.width = 400;
        instance.window.height = 300;
        ASSERT_EQ(QXMapTable.pfnNew(nullptr, &instance.npp, mode, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
        ASSERT_EQ(QXMapTable.pfnSetWindow(&instance.npp, &instance.window), NPERR_NO_ERROR);
    }

    // Streams `bytes` in three writes whose offsets come out of order, then ends the stream.
    void Stream(Instance& instance, const std::string& url, const std::string& bytes, NPReason reason,
        NPNetscapeFuncs* host = nullptr)
    {
        NPStream stream;
        stream.url = url.c_str();
        std::uint16_t type = 0;
        ASSERT_EQ(QXMapTable.pfnNewStream(&instance.npp, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
        EXPECT_EQ(type, NP_NORMAL);
        EXPECT_EQ(QXMapTable.pfnWriteReady(&instance.npp, &stream), WRITE_READY_SIZE);
        // The last part takes the remainder: 25 bytes give parts of 8, 8 and 9. The offsets 500, 0
        // and 7 do not match these positions, and each write must still report its whole length as
        // taken.
        const std::size_t third = bytes.size() / 3;
        const std::string parts[] = {bytes.substr(0, third), bytes.substr(third, third), bytes.substr(2 * third)};
        const std::int32_t offsets[] = {500, 0, 7};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QXMapTable.pfnWrite(&instance.npp, &stream, offsets[i], static_cast<std::int32_t>(parts[i].size()),
                          const_cast<char*>(parts[i].data())),
                static_cast<std::int32_t>(parts[i].size()));
        EXPECT_EQ(QXMapTable.pfnDestroyStream(&instance.npp, &stream, reason, host), NPERR_NO_ERROR);
        // Ending the stream must also clear the table's per-stream state in pdata.
        EXPECT_EQ(stream.pdata, nullptr);
    }

    HWND top = nullptr;
    int liveBefore = 0;
    int liveWithKit = 0;
};

TEST_F(MapTable, AStreamedWorldBecomesA3DViewInThePluginWindow)
{
    Instance instance;
    Start(instance, NP_FULL);
    ASSERT_NE(instance.Record(), nullptr);
    OvexContainer* outer = instance.Record()->pOuter.Get();
    ASSERT_NE(outer, nullptr);
    // The outer container's window sits inside the plug-in window and keeps a pointer to the same
    // NPWindow.
    EXPECT_TRUE(IsChild(instance.hwnd, outer->hwndGetObject()));
    EXPECT_EQ(outer->pHostWindow, &instance.window);
    // The container covers the plug-in window to its last pixel.
    RECT covered{};
    GetWindowRect(outer->hwndGetObject(), &covered);
    EXPECT_EQ(covered.right - covered.left, 400);
    EXPECT_EQ(covered.bottom - covered.top, 300);

    const std::string world = kOwnCones;
    NPNetscapeFuncs host;
    // The host function table passed to pfnDestroyStream is the one the handler is later expected
    // to hold.
    Stream(instance, "file://" + world, ReadFile(world), NPRES_DONE, &host);
    OvexContainer* frame = instance.Record()->pFrame.Get();
    ASSERT_NE(frame, nullptr);
    OvexContainer* view = frame->pGetViewContainer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nGetClassID(), CID_3DCONTAINER);
    EXPECT_TRUE(IsChild(instance.hwnd, view->hwndGetObject()));

    // The instance's handler, with the host's services, was there for the read.
    auto* handler = dynamic_cast<OvexNetscapeCommunicationsHandler*>(
        outer->ChildObjectFromTitle(HANDLER_NETSCAPE_COMMUNICATIONS));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->pNetscapeFuncs, &host);
    EXPECT_EQ(handler->pNPInstance, &instance.npp);
    EXPECT_EQ(handler->pNPWindow, &instance.window);

    // With an inline pending, the next stream is that inline, not a new world; a failed one is given up.
    for (NPReason reason : {NPRES_DONE, NPRES_NETWORK_ERR}) {
        handler->bInlinePending = 1;
        Stream(instance, "http://h/inline.wrl", "#VRML V1.0 ascii\nCube {}\n", reason, &host);
        EXPECT_EQ(handler->bInlinePending, 0);
        EXPECT_EQ(instance.Record()->pFrame.Get(), frame);
        EXPECT_EQ(frame->pGetViewContainer(), view);
    }

    // Destroying the instance clears pdata and frees every object made for it, so the count drops
    // back to the one with only the kit.
    EXPECT_EQ(QXMapTable.pfnDestroy(&instance.npp, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(instance.npp.pdata, nullptr);
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), liveWithKit);
}

TEST_F(MapTable, AnErrorEndedStreamBuildsNothing)
{
    Instance instance;
    Start(instance, NP_FULL);
    // Counted after Start, so only what the stream would build is measured.
    const int live = OvexObjectRegistry::nGetLiveCount();
    Stream(instance, "http://h/world.wrl", "#VRML V1.0 ascii\nCube {}\n", NPRES_NETWORK_ERR);
    EXPECT_EQ(instance.Record()->pFrame.Get(), nullptr);
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), live);
    QXMapTable.pfnDestroy(&instance.npp, nullptr);
}

TEST_F(MapTable, InstancesKeepTheirOwnModes)
{
    Instance embedded;
    Instance full;
    Start(embedded, NP_EMBED);
    Start(full, NP_FULL);
    ASSERT_NE(embedded.Record()->pOuter.Get(), nullptr);
    ASSERT_NE(full.Record()->pOuter.Get(), nullptr);
    EXPECT_EQ(embedded.Record()->nMode, NP_EMBED);
    EXPECT_EQ(full.Record()->nMode, NP_FULL);
    // Both bits of 0x18 are set for the embedded instance but only 0x10 for the full one, showing
    // that each instance keeps its own mode.
    EXPECT_EQ(embedded.Record()->pOuter.Get()->nGetContainerClassFlags() & 0x18, 0x18);
    EXPECT_EQ(full.Record()->pOuter.Get()->nGetContainerClassFlags() & 0x18, 0x10);
    QXMapTable.pfnDestroy(&embedded.npp, nullptr);
    QXMapTable.pfnDestroy(&full.npp, nullptr);
    EXPECT_EQ(OvexObjectRegistry::nGetLiveCount(), liveWithKit);
}

TEST_F(MapTable, ChecksItsArgumentsAndBoundsTheStream)
{
    NPWindow window;
    NPP_t bare;
    // Null instances are refused with the invalid-instance error; an instance given no window gets
    // the generic error.
    EXPECT_EQ(QXMapTable.pfnNew(nullptr, nullptr, NP_FULL, 0, nullptr, nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(QXMapTable.pfnSetWindow(&bare, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(QXMapTable.pfnSetWindow(nullptr, &window), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(QXMapTable.pfnNewStream(nullptr, nullptr, nullptr, 0, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(QXMapTable.pfnDestroy(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);

    Instance instance;
    Start(instance, NP_FULL);
    NPStream stream;
    stream.url = "http://h/big.wrl";
    std::uint16_t type = 0;
    ASSERT_EQ(QXMapTable.pfnNewStream(&instance.npp, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
    // 256 writes of 1 MiB, all at offset 0, add up to 268,435,456 bytes, and all are taken; the
    // bound is therefore on the bytes gathered, not on offsets.
    std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(QXMapTable.pfnWrite(&instance.npp, &stream, 0, static_cast<std::int32_t>(chunk.size()), chunk.data()),
            static_cast<std::int32_t>(chunk.size()));
    // One byte past 256 MiB is refused; the host then ends the stream with an error.
    EXPECT_EQ(QXMapTable.pfnWrite(&instance.npp, &stream, 0, 1, chunk.data()), -1);
    EXPECT_EQ(QXMapTable.pfnDestroyStream(&instance.npp, &stream, NPRES_NETWORK_ERR, nullptr), NPERR_NO_ERROR);
    // After the refused write and the error end, no frame is built.
    EXPECT_EQ(instance.Record()->pFrame.Get(), nullptr);
    // A stream the table never made gets nothing written.
    NPStream stranger;
    // A stream never passed to pfnNewStream has no table state, so the write is refused with -1.
    EXPECT_EQ(QXMapTable.pfnWrite(&instance.npp, &stranger, 0, 1, chunk.data()), -1);
    QXMapTable.pfnDestroy(&instance.npp, nullptr);
}

} // namespace
