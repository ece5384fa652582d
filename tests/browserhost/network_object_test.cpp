// The host's network automation object against a loopback server: what Open and GetStatus answer per route,
// byte-exact reads in steps of at most 32767, when IsFinished may say yes, refused schemes and redirects, and
// the checks of Invoke.

#include "dispatch_call.h"
#include "support/corpus.h"
#include "support/file_bytes.h"
#include "loopback_server.h"
#include "support/temp_folder.h"

#include "browserhost/networkobject.h"
#include "platform/ole/ole.h"
#include "platform/win32/codepage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace dispatchcall;
using namespace browserhost;

// The gzip world is copied into the served folder under world.wrl.gz, and DocumentsArriveByteExact
// expects the same compressed bytes back, so the object hands the body through without unpacking
// it.
const std::string kGzipWorld = kOwnCones + ".gz";

// Byte i is (i * 7 + i / 251) mod 256, so byte 1 is 7 and byte 251 is 1758 mod 256 = 222; the i /
// 251 term means the bytes at i and i + 256 always differ, so a chunk read 256 bytes out of place
// cannot compare equal.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The server's folder, written once for the whole suite.
class NetworkObjectTest : public ::testing::Test {
protected:
    // The folder and server are made once, through raw pointers, and live across every test. Only
    // these files are on disk; the other routes the cases open, such as slow, auth, hop/N and
    // cut.wrl, are answered by the server itself.
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        const fs::path root = folder->path;
        fs::create_directories(root / "dir");
        std::ofstream(root / "bytes256", std::ios::binary) << AllBytes();
        std::ofstream(root / "big100k", std::ios::binary) << Pattern(100 * 1024);
        // The temporary stream creates a zero-length file; the cases expect it to open with status
        // 0 and read as nothing.
        std::ofstream(root / "empty", std::ios::binary);
        fs::copy_file(kGzipWorld, root / "world.wrl.gz");
        // The server starts only after the files are written. A server that failed to start fails
        // each test's SetUp, not this set-up.
        server = new LoopbackServer(folder->path);
    }
    // The server goes first, so its process is killed and reaped before its folder is removed.
    static void TearDownTestSuite()
    {
        delete server;
        delete folder;
        server = nullptr;
        folder = nullptr;
    }

    // Each test gets a fresh object. The ProgID here differs in case from the one
    // FailuresAfterOpenEndWithTheErrorFlag uses, and both must resolve.
    void SetUp() override
    {
        ASSERT_TRUE(server->Running());
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        ASSERT_TRUE(RegisterNetworkObject());
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(u"netscape.NETWORK.1", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&net)), S_OK);
    }
    // The object is released before its class is revoked and OLE is uninitialised. The open wait
    // is reset because FailuresAfterOpenEndWithTheErrorFlag shortens it for every later object.
    void TearDown() override
    {
        if (net)
            net->Release();
        RevokeNetworkObject();
        SetNetworkOpenWait(kDefaultOpenWait);
        OleUninitialize();
    }

    // Always five arguments: with fewer, Invoke answers DISP_E_BADPARAMCOUNT. A nonzero second
    // argument with data is refused, as the last test shows.
    long Open(const std::string& url) { return CallInt(net, "Open", {Text(url), I2(0), Text(""), I4(0), Text("")}); }

    // Reads until IsFinished with nothing left, each step at most what BytesReady offers; checks the steps.
    // The reading ends with the download: its only limit is a safety net of minutes.
    std::string ReadAll()
    {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < end) {
            // IsFinished is asked before BytesReady. Whatever had come when it said yes is then
            // counted by BytesReady and read in the same pass; the other order could lose bytes
            // that arrive between the two calls.
            const bool finished = CallInt(net, "IsFinished") != 0;
            const long ready = CallInt(net, "BytesReady");
            EXPECT_GE(ready, 0);
            EXPECT_LE(ready, kMaxBytesReady);
            // The cast to short keeps the value, since ready has just been checked to be at most
            // kMaxBytesReady.
            if (ready > 0)
                bytes += ReadChunk(static_cast<short>(ready));
            if (finished)
                return bytes;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the download did not finish";
        return bytes;
    }

    // Read fills a BSTR passed by reference and returns its length as a VT_I2, which must match
    // the string and never exceed the count asked.
    std::string ReadChunk(short count)
    {
        BSTR buffer = nullptr;
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BSTR | VT_BYREF;
        ref.pbstrVal = &buffer;
        Variant result;
        EXPECT_EQ(Call(net, "Read", {ref, I2(count)}, &result), S_OK);
        EXPECT_EQ(result.v.vt, VT_I2);
        const UINT length = SysStringLen(buffer);
        EXPECT_EQ(static_cast<long>(length), result.v.iVal);
        EXPECT_LE(static_cast<long>(length), count);
        std::string bytes(length, '\0');
        // Each byte of the document travels as one UTF-16 unit. The byte-exact checks depend on
        // CP_ACP turning each unit back into one byte, into a buffer of exactly length bytes.
        if (length)
            WideCharToMultiByte(CP_ACP, 0, buffer, static_cast<int>(length), bytes.data(), static_cast<int>(length),
                nullptr, nullptr);
        // The string Read allocated is the caller's to free.
        SysFreeString(buffer);
        return bytes;
    }

    static TempFolder* folder;
    static LoopbackServer* server;
    IDispatch* net = nullptr;
};

TempFolder* NetworkObjectTest::folder = nullptr;
LoopbackServer* NetworkObjectTest::server = nullptr;

TEST_F(NetworkObjectTest, OpenAndStatusPerRoute)
{
    struct Case {
        std::string url;
        long opened;
        long status;
        long serverStatus;
    };
    // Each case gives Open's answer, then GetStatus and GetServerStatus after it. Refused schemes,
    // local files, relative names, closed ports and more than 5 redirects all fail with the plain
    // error flag and server status 0.
    std::vector<Case> cases = {
        {server->Url("world.wrl.gz"), 1, 0, 200},
        {server->Url("bytes256"), 1, 0, 200},
        {server->Url("empty"), 1, 0, 200},
        {server->Url("slow"), 1, 0, 200},
        {server->Url("hop/5/bytes256"), 1, 0, 200},
        {server->Url("auth"), 0, NETSTATUS_USERNAME_WANTED | NETSTATUS_PASSWORD_WANTED, 401},
        {server->Url("missing"), 0, NETSTATUS_SERVER_STATUS, 404},
        {server->Url("to-file"), 0, NETSTATUS_ERROR, 0},
        {server->Url("huge.wrl"), 0, NETSTATUS_ERROR, 0},  // over 256 MiB
        {server->Url("to-ftp"), 0, NETSTATUS_ERROR, 0},
        {server->Url("hop/6/bytes256"), 0, NETSTATUS_ERROR, 0},
        {"file://" + folder->path + "/bytes256", 0, NETSTATUS_ERROR, 0},
        {"ftp://127.0.0.1/x.wrl", 0, NETSTATUS_ERROR, 0},
        {"relative.wrl", 0, NETSTATUS_ERROR, 0},
        {"http://127.0.0.1:1/closed.wrl", 0, NETSTATUS_ERROR, 0},
    };
    // A server whose certificate nobody vouches for is refused.
    const std::string cert = folder->path + "/cert.pem";
    const std::string key = folder->path + "/key.pem";
    // When openssl or the TLS server fails, the https case is left out and the other cases still
    // run.
    const bool tls = MakeUnvouchedCertificate(cert, key);
    std::unique_ptr<LoopbackServer> secure;
    if (tls)
        secure = std::make_unique<LoopbackServer>(folder->path, cert, key);
    if (secure && secure->Running())
        cases.push_back({secure->Url("bytes256", "https"), 0, NETSTATUS_ERROR, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Open(c.url), c.opened);
        EXPECT_EQ(CallInt(net, "GetStatus"), c.status);
        EXPECT_EQ(CallInt(net, "GetServerStatus"), c.serverStatus);
        const std::string error = CallText(net, "GetErrorMessage", {I4(0)});
        // Statuses 0 and 3 are the only ones whose message must be empty; every other failure must
        // come with text.
        EXPECT_EQ(error.empty(), c.status == 0 || c.status == 3) << error;
    }
}

// The object's error messages tell a failure in the host's words, as its other messages are written.
TEST_F(NetworkObjectTest, FailuresAreToldInOurWords)
{
    const struct {
        std::string url;
        std::string told;
    } cases[] = {
        {"http://127.0.0.1:1/closed.wrl", "Cannot connect to 127.0.0.1 port 1."},
        {"http://nonexistent.invalid/w.wrl", "No such host."},
        {server->Url("hop/6/bytes256"), "More than 5 redirects."},
        {server->Url("to-file"), "It redirects to a local file, which a web world may not name."},
        {server->Url("huge.wrl"), "It holds more than 256 MiB, more than a download may."},
    };
    // Each failure here is refused by Open itself, so its message is ready at once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Open(c.url), 0);
        EXPECT_EQ(CallText(net, "GetErrorMessage", {I4(0)}), c.told);
    }
    // The failure of cut.wrl only shows once its body has been read: Open succeeds, and the
    // message counts the bytes still missing when the connection closed.
    ASSERT_EQ(Open(server->Url("cut.wrl")), 1);
    ReadAll();
    EXPECT_EQ(CallText(net, "GetErrorMessage", {I4(0)}), "The connection closed 990 bytes early.");
}

TEST_F(NetworkObjectTest, DocumentsArriveByteExact)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bytes256", AllBytes()},
        {"big100k", Pattern(100 * 1024)},
        {"world.wrl.gz", ReadFile(kGzipWorld)},
        {"empty", ""},
        {"slow", std::string(4000, 's')},
        {"hop/1/bytes256", AllBytes()},
    };
    // GetStatus is checked after the whole read, so a transfer that fails partway also fails its
    // case.
    for (const auto& [route, expected] : cases) {
        SCOPED_TRACE(route);
        ASSERT_EQ(Open(server->Url(route)), 1);
        EXPECT_EQ(ReadAll(), expected);
        EXPECT_EQ(CallInt(net, "GetStatus"), 0);
    }
    ASSERT_EQ(Open(server->Url("bytes256")), 1);
    // The length and type come from the response headers of a fresh Open; the last-modified date
    // only has to be non-empty.
    EXPECT_EQ(CallInt(net, "GetContentLength"), 256);
    EXPECT_EQ(CallText(net, "GetContentType"), "application/octet-stream");
    EXPECT_NE(CallText(net, "getlastmodified"), "");
}

TEST_F(NetworkObjectTest, IsFinishedOnlyWhenTheRestFitsOneBytesReady)
{
    ASSERT_EQ(Open(server->Url("big100k")), 1);
    // Each step waits until a whole BytesReady's worth has come; however far the download has got, more than
    // that is left of the document (or still coming), so it is not finished.
    const auto waitUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    std::string bytes;
    for (int step = 0; step < 3; ++step) {
        // A BytesReady of exactly the maximum means at least that many bytes are waiting; it is
        // capped, not the whole remainder.
        ASSERT_TRUE(waitUntil([&] { return CallInt(net, "BytesReady") == kMaxBytesReady; })) << step;
        EXPECT_EQ(CallInt(net, "IsFinished"), 0) << step;
        bytes += ReadChunk(kMaxBytesReady);
    }
    // 102400 - 3 * 32767 = 4099 bytes are left: once they have all come, they fit one BytesReady.
    ASSERT_TRUE(waitUntil([&] { return CallInt(net, "BytesReady"), CallInt(net, "IsFinished") == 1; }));
    EXPECT_EQ(CallInt(net, "BytesReady"), 4099);
    // The request asks for more than is waiting; Read returns only the 4099 bytes there, which
    // ReadChunk checks against the count.
    bytes += ReadChunk(8000);
    EXPECT_EQ(bytes, Pattern(100 * 1024));
    // Everything has been read, so nothing is left to offer.
    EXPECT_EQ(CallInt(net, "BytesReady"), 0);

    // A slow body is not finished while it is still coming.
    ASSERT_EQ(Open(server->Url("slow")), 1);
    // Straight after Open, the slow body cannot yet be whole.
    EXPECT_EQ(CallInt(net, "IsFinished"), 0);
}

TEST_F(NetworkObjectTest, FailuresAfterOpenEndWithTheErrorFlag)
{
    ASSERT_EQ(Open(server->Url("cut.wrl")), 1);
    ReadAll();
    // A transfer cut short still finishes, but with the error flag rather than status 0.
    EXPECT_EQ(CallInt(net, "IsFinished"), 1);
    EXPECT_EQ(CallInt(net, "GetStatus"), NETSTATUS_ERROR);
    EXPECT_NE(CallText(net, "GetErrorMessage", {I4(0)}), "");

    // The shorter wait is set before the second object is made; TearDown puts the default back.
    SetNetworkOpenWait(std::chrono::milliseconds(300));
    IDispatch* quick = nullptr;
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"Netscape.Network.1", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&quick)), S_OK);
    const auto start = std::chrono::steady_clock::now();
    // With the server holding its answer, Open returns 0 once its own wait runs out.
    EXPECT_EQ(CallInt(quick, "Open", {Text(server->Url("slow.wrl")), I2(0), Text(""), I4(0), Text("")}), 0);
    // The server answers after 30 seconds: Open gave up long before, after its own wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(CallInt(quick, "GetStatus"), NETSTATUS_ERROR);
    // The second object is released here; TearDown only releases net.
    quick->Release();
}

TEST_F(NetworkObjectTest, CloseAndANewOpenAbortTheRunningTransfer)
{
    ASSERT_EQ(Open(server->Url("slow")), 1);
    // Opening again while slow is still running replaces that transfer, so ReadAll sees bytes256
    // alone, with nothing of slow mixed in.
    ASSERT_EQ(Open(server->Url("bytes256")), 1);
    EXPECT_EQ(ReadAll(), AllBytes());
    ASSERT_EQ(Open(server->Url("slow")), 1);
    // After Close, nothing is offered and the object reports finished, though slow never
    // completed.
    Call(net, "Close", {});
    EXPECT_EQ(CallInt(net, "BytesReady"), 0);
    EXPECT_EQ(CallInt(net, "IsFinished"), 1);
}

TEST_F(NetworkObjectTest, PropertiesResolveAndTheChecksOfInvoke)
{
    // Property names match in any case, as username and Password read back what Username and
    // PASSWORD stored.
    EXPECT_EQ(Call(net, "Username", {Text("ann")}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(Call(net, "PASSWORD", {Text("wrong")}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(CallText(net, "username"), "ann");
    EXPECT_EQ(CallText(net, "Password"), "wrong");
    // The stored name and password go with every Open until they change.
    EXPECT_EQ(Open(server->Url("auth")), 0);
    EXPECT_EQ(CallInt(net, "GetStatus"), NETSTATUS_USERNAME_WANTED | NETSTATUS_PASSWORD_WANTED);
    EXPECT_EQ(Call(net, "Password", {Text("secret")}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(Open(server->Url("auth")), 1);
    EXPECT_EQ(ReadAll(), "welcome");
    EXPECT_EQ(Open(server->Url("auth")), 1);
    EXPECT_EQ(CallText(net, "Username"), "ann");
    EXPECT_EQ(Call(net, "FlagFancyFTP", {I2(1)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(CallInt(net, "FlagFancyFTP"), 1);
    EXPECT_EQ(CallInt(net, "FlagShowAllNews"), 0);

    // Resolve joins a relative reference to its base, climbing out of dir with "..", and leaves an
    // absolute URL as it is.
    EXPECT_EQ(CallText(net, "Resolve", {Text("http://h/dir/page.html"), Text("../w/scene.wrl")}),
        "http://h/w/scene.wrl");
    EXPECT_EQ(CallText(net, "Resolve", {Text("http://h/a/"), Text("https://x/y")}), "https://x/y");

    EXPECT_EQ(IdOf(net, "NoSuchMember"), DISPID_UNKNOWN);
    EXPECT_EQ(IdOf(net, "bytesready"), IdOf(net, "BytesReady"));
    EXPECT_EQ(Call(net, "Open", {Text("http://h/")}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(net, "BytesReady", {I2(1)}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(net, "Open", {I2(1), I2(0), Text(""), I4(0), Text("")}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(net, "Read", {Text("not by reference"), I2(10)}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(net, "Username", {I2(3)}, nullptr, DISPATCH_PROPERTYPUT), DISP_E_TYPEMISMATCH);
    // Close is a method, so a property put on it is not found.
    EXPECT_EQ(Call(net, "Close", {I2(3)}, nullptr, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(net->Invoke(9999, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
        DISP_E_MEMBERNOTFOUND);
    // Invoke accepts only IID_NULL as its riid; any other interface ID is answered with
    // DISP_E_UNKNOWNINTERFACE.
    EXPECT_EQ(net->Invoke(IdOf(net, "Close"), IID_IDispatch, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
        DISP_E_UNKNOWNINTERFACE);
    // Only GET.
    EXPECT_EQ(CallInt(net, "Open", {Text(server->Url("bytes256")), I2(1), Text("x=1"), I4(3), Text("")}), 0);
    EXPECT_EQ(CallInt(net, "GetStatus"), NETSTATUS_ERROR);
}

} // namespace
