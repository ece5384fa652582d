// Programs and shell requests, file drops, recorded sounds and in-process DDE.
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Waits until the file is there; the limit is only a safety net of minutes for a program that never runs.
bool WaitForFile(const std::string& path)
{
    // Polls every 10 ms until the deadline. The final exists call decides, so a file that appears
    // at the deadline still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

TEST(Shell, WinExecStartsProgramsWithoutAShell)
{
    TempFolder folder;
    // Shell requests are recorded process-wide. Clearing first makes the count of three below
    // cover only this test's calls.
    win32::ClearShellRequests();
    // No shell parses this command, so the semicolon stays inside an argument. touch receives
    // "<folder>/a;touch" and "<folder>/b" and creates exactly those two files.
    const std::string command = "C:\\usr\\bin\\touch " + folder.path + "/a;touch " + folder.path + "/b";
    EXPECT_GE(WinExec(command.c_str(), 5), 32u);
    ASSERT_TRUE(WaitForFile(folder.path + "/b"));
    EXPECT_TRUE(std::filesystem::exists(folder.path + "/a;touch"));
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/a"));
    // Neither program exists, so both calls return below 32 but are still recorded, with started
    // false.
    EXPECT_LT(WinExec("Netscape.exe", 5), 32u);
    EXPECT_LT(WinExec("c:\\netscape\\netscape.exe", 5), 32u);
    ASSERT_EQ(win32::ShellRequests().size(), 3u);
    EXPECT_TRUE(win32::ShellRequests()[0].started);
    EXPECT_FALSE(win32::ShellRequests()[1].started);
    // Quotes group words into one argument, and a run of blanks separates words without producing
    // an empty one.
    EXPECT_EQ(win32::SplitCommandLine("a \"b c\"  d"), (std::vector<std::string>{"a", "b c", "d"}));
}

TEST(Shell, PrintingADocumentIsRecorded)
{
    win32::ClearShellRequests();
    // A PRINT request is recorded rather than carried out. It reports success (above 32) while
    // started stays false.
    HINSTANCE result = ShellExecute(nullptr, "PRINT", "C:\\docs\\world.wrl", nullptr, "C:\\docs", 5);
    EXPECT_GT(IdFromHandle(result), 32u);
    ASSERT_EQ(win32::ShellRequests().size(), 1u);
    const win32::ShellRequest& r = win32::ShellRequests()[0];
    EXPECT_EQ(r.operation, "PRINT");
    EXPECT_EQ(r.file, "C:\\docs\\world.wrl");
    EXPECT_EQ(r.directory, "C:\\docs");
    EXPECT_FALSE(r.started);
}

// Builds a drop block: a DROPFILES header, then each name with its NUL, then one more NUL that
// ends the list.
HDROP MakeDrop(const std::vector<std::string>& files, POINT pt)
{
    std::string names;
    for (const std::string& f : files)
        names += f + '\0';
    names += '\0';
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    auto* base = static_cast<char*>(GlobalLock(memory));
    DROPFILES header;
    header.pt = pt;
    std::memcpy(base, &header, sizeof header);
    std::memcpy(base + sizeof header, names.data(), names.size());
    GlobalUnlock(memory);
    return reinterpret_cast<HDROP>(memory);
}

TEST(Shell, DropBlocksAreReadWithinTheirBounds)
{
    HDROP drop = MakeDrop({"C:\\a\\one.wrl", "C:\\two.flr"}, POINT{7, 9});
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[8];
    // A null buffer gives the name's length without its NUL; "C:\a\one.wrl" is 12 characters.
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 12u);
    // An 8-byte buffer takes 7 characters plus the NUL, and the return is the 7 characters copied.
    EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 7u);
    EXPECT_STREQ(name, "C:\\a\\on");
    // Index 5 lies past the two files, so the call returns 0.
    EXPECT_EQ(DragQueryFile(drop, 5, name, sizeof name), 0u);
    POINT pt;
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    EXPECT_EQ(pt.x, 7);
    DragFinish(drop);
    // A block whose list is not terminated and whose offset lies outside gives nothing.
    HGLOBAL bad = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + 4);
    auto* base = static_cast<char*>(GlobalLock(bad));
    DROPFILES header;
    // The list offset points far beyond the 4 bytes after the header, and those bytes hold no NUL,
    // so the count must come back 0.
    header.pFiles = 0xFFFFFF;
    std::memcpy(base, &header, sizeof header);
    std::memset(base + sizeof header, 'x', 4);
    GlobalUnlock(bad);
    EXPECT_EQ(DragQueryFile(reinterpret_cast<HDROP>(bad), 0xFFFFFFFF, nullptr, 0), 0u);
    DragFinish(reinterpret_cast<HDROP>(bad));
}

TEST(Sounds, RequestsAreRecordedWithWhetherTheFileExists)
{
    TempFolder folder;
    std::filesystem::path wav = folder.path + "/drop.wav";
    { std::ofstream(wav) << "RIFF"; }
    win32::ClearPlayedSounds();
    // sndPlaySound reports success even for a missing file. Each call is recorded along with
    // whether its file exists.
    EXPECT_TRUE(sndPlaySound(win32::WindowsPath(wav.string()).c_str(), SND_ASYNC));
    EXPECT_TRUE(sndPlaySound("C:\\nowhere\\missing.wav", SND_ASYNC));
    // PlaySound with SND_NODEFAULT returns FALSE for a missing file, yet it still adds the third
    // record.
    EXPECT_FALSE(PlaySound("C:\\nowhere\\missing.wav", nullptr, SND_FILENAME | SND_NODEFAULT));
    ASSERT_EQ(win32::PlayedSounds().size(), 3u);
    EXPECT_TRUE(win32::PlayedSounds()[0].found);
    EXPECT_FALSE(win32::PlayedSounds()[1].found);
    EXPECT_EQ(win32::PlayedSounds()[1].flags, SND_ASYNC);
}

class DdeTest : public ::testing::Test {
protected:
    // A client-only instance is created; if it fails, the test stops before any other DDE call.
    void SetUp() override { ASSERT_EQ(DdeInitialize(&instance, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR); }
    void TearDown() override
    {
        DdeUninitialize(instance);
        // Servers are registered process-wide, so each test removes this one in case it added it.
        win32::UnregisterDdeServer("NETSCAPE");
    }
    // The absolute URL as the caller reads it: the answer without its quotes, empty on any failure.
    std::string Resolve(const std::string& item)
    {
        HSZ service = DdeCreateStringHandle(instance, "NETSCAPE", CP_WINANSI);
        HSZ topic = DdeCreateStringHandle(instance, "WWW_ParseAnchor", CP_WINANSI);
        HSZ itemHandle = DdeCreateStringHandle(instance, item.c_str(), CP_WINANSI);
        std::string out;
        if (HCONV conv = DdeConnect(instance, service, topic, nullptr)) {
            if (HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, itemHandle, CF_TEXT, XTYP_REQUEST, 100000, nullptr)) {
                char buffer[256] = {};
                // DdeGetData's count includes the trailing NUL, so n - 1 is the text length. The
                // spare buffer byte keeps the text terminated. For example, a quoted 18-character
                // URL arrives as 21 bytes and is stripped to 18.
                const DWORD n = DdeGetData(data, reinterpret_cast<LPBYTE>(buffer), sizeof buffer - 1, 0);
                const std::string answer(buffer, n ? n - 1 : 0);
                // An answer shorter than two characters cannot hold both quotes, so it yields an
                // empty result.
                if (answer.size() >= 2)
                    out = answer.substr(1, answer.size() - 2);
                DdeFreeDataHandle(data);
            }
            DdeDisconnect(conv);
        }
        DdeFreeStringHandle(instance, service);
        DdeFreeStringHandle(instance, topic);
        DdeFreeStringHandle(instance, itemHandle);
        return out;
    }
    DWORD instance = 0;
};

TEST_F(DdeTest, RequestReachesTheRegisteredServer)
{
    win32::DdeServer server;
    server.topics = {"WWW_ParseAnchor"};
    server.request = [](std::string_view, std::string_view item, UINT format) -> std::optional<std::string> {
        if (format != CF_TEXT)
            return std::nullopt;
        const std::size_t comma = item.find(',');
        std::string base(item.substr(0, comma));
        return "\"" + base.substr(0, base.rfind('/') + 1) + std::string(item.substr(comma + 1)) + "\"";
    };
    // The server is registered as "netscape" but reached as "NETSCAPE", so service names match
    // regardless of case.
    win32::RegisterDdeServer("netscape", server);
    EXPECT_EQ(Resolve("http://h/w/main.wrl,tex.gif"), "http://h/w/tex.gif");
    HSZ service = DdeCreateStringHandle(instance, "NETSCAPE", CP_WINANSI);
    HSZ wrongTopic = DdeCreateStringHandle(instance, "WWW_Other", CP_WINANSI);
    // A known service with an unregistered topic gives no conversation and sets
    // DMLERR_NO_CONV_ESTABLISHED.
    EXPECT_EQ(DdeConnect(instance, service, wrongTopic, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(instance), DMLERR_NO_CONV_ESTABLISHED);
    char name[16];
    // The returned length excludes the NUL: 8 for "NETSCAPE".
    EXPECT_EQ(DdeQueryString(instance, service, name, sizeof name, CP_WINANSI), 8u);
    EXPECT_STREQ(name, "NETSCAPE");
}

TEST_F(DdeTest, WithoutAServerEverythingFailsQuietly)
{
    EXPECT_EQ(Resolve("http://h/main.wrl,x.gif"), "");
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, nullptr, nullptr, CF_TEXT, XTYP_REQUEST, 0, nullptr), nullptr);
    EXPECT_EQ(DdeGetData(nullptr, nullptr, 0, 0), 0u);
    EXPECT_FALSE(DdeFreeDataHandle(nullptr));
    // An instance id other than the one DdeInitialize handed out is expected to be rejected.
    EXPECT_EQ(DdeCreateStringHandle(instance + 1000, "x", CP_WINANSI), nullptr);
}

} // namespace
