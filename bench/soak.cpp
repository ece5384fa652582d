// A long session of the real plug-in in this process: the frame is asked (CMD_OPENURL, as a click on an
// anchor asks) for corpus worlds again and again, one in three over http from a server on 127.0.0.1, the
// others as "file:" URLs. (The plug-in's frame hands a "file:" URL to the host as well, so every load is a
// host navigation: a new instance that reads its world, the old one torn down.) Prints the resident memory every N loads, and the
// descriptors and private files left at the end. A session that stays flat holds, after the 100th load,
// within 30 MB of what it held then, and leaves no files or descriptors behind.
// usage: bench_soak [LOADS=3000] [EVERY=100] [CORPUS]
// CORPUS is a folder of worlds whose "vrml_1" folders are loaded; by default the corpus the build found beside the
// checkout ("../shared/corpus/castle-demo-models", as the tests use it).

#include "tests/browserhost/loopback_server.h"

#include "kit/core/messageids.h"
#include "kit/core/postedtexts.h"
#include "browserhost/host.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovexprivatefolder.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kWaitMs = 60000;

long ResidentKb()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long Descriptors()
{
    long n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// The files in this process's private folders.
long PrivateFiles()
{
    long n = 0;
    const std::string mine = "-" + std::to_string(getpid()) + "-";
    std::error_code error;
    for (const auto& folder : fs::directory_iterator(OvexPrivateFolder::Parent(), error)) {
        const std::string name = folder.path().filename().string();
        if (!name.starts_with("tazel-") || name.find(mine) == std::string::npos)
            continue;
        for (const auto& file : fs::directory_iterator(folder.path(), error))
            n += file.path().filename() != kPrivateFolderLockName;
    }
    return n;
}

std::vector<std::string> CorpusWorlds(const fs::path& corpus)
{
    std::vector<std::string> worlds;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && entry.path().extension() == ".wrl" && entry.file_size() < 200 * 1024
            && path.find("/vrml_1/") != std::string::npos)
            worlds.push_back(fs::relative(entry.path(), corpus).string());
    }
    std::sort(worlds.begin(), worlds.end());
    return worlds;
}

} // namespace

int main(int argc, char** argv)
{
    const int loads = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int every = argc > 2 ? std::atoi(argv[2]) : 100;
    const fs::path corpus = argc > 3 ? argv[3] : TAZEL_CORPUS_DIR;
    std::error_code unreadable;
    if (corpus.empty() || !fs::is_directory(corpus, unreadable)) {
        // The corpus is not in the repository: without it (and none named) the soak is skipped, saying where it
        // comes from.
        std::fprintf(stderr,
            "skipped: no corpus folder%s%s: name one after LOADS and EVERY, or place the corpus of VRML 1.0 demo "
            "worlds at ../shared/corpus/castle-demo-models beside the clone (see README.md, For developers)\n",
            corpus.empty() ? "" : " ", corpus.c_str());
        return argc > 3 ? 1 : 0;
    }
    const std::vector<std::string> worlds = CorpusWorlds(corpus);
    if (worlds.empty()) {
        std::fprintf(stderr, "no corpus worlds in %s\n", corpus.c_str());
        return 1;
    }
    std::printf("corpus: %s (%zu worlds)\n", corpus.c_str(), worlds.size());
    LoopbackServer server(corpus.string());
    if (!server.Running())
        return 1;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    std::string error;
    const auto plugin = browserhost::LoadPluginLibrary((self.parent_path() / "npovx.so").string(), &error);
    if (!plugin) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const long descriptorsBefore = Descriptors();
    long files = 0;
    long descriptorsAtEnd = 0;
    {
        browserhost::Host host(*plugin, browserhost::HostOptions{320, 240, false});
        if (!host.Start(&error) || !host.Open("file://" + (corpus / worlds[0]).string()) || !host.RunUntilIdle(kWaitMs)) {
            std::fprintf(stderr, "the first world did not load: %s\n", error.c_str());
            return 1;
        }
        long at100 = 0;
        long highest = 0;
        std::printf("loads  resident MB  malloc in use MB  descriptors  private files\n");
        for (int i = 1; i <= loads; ++i) {
            const std::string& world = worlds[static_cast<std::size_t>(i) % worlds.size()];
            // One load in three over http, the others from files.
            const std::string url = i % 3 == 0 ? server.Url(world) : "file://" + (corpus / world).string();
            HWND frame = GetWindow(host.PluginWindow(), GW_CHILD);
            if (!frame || !ovexkit::PostTextMessage(frame, WM_OVEXCOMM, CMD_OPENURL, url, nullptr)) {
                std::fprintf(stderr, "load %d: no frame to ask\n", i);
                return 1;
            }
            if (!host.RunUntilIdle(kWaitMs))
                std::fprintf(stderr, "load %d (%s) did not come to rest\n", i, url.c_str());
            const long resident = ResidentKb();
            if (i >= 100)
                highest = std::max(highest, resident);
            if (i == 100)
                at100 = resident;
            if (i % every == 0 || i == loads) {
                const struct mallinfo2 info = mallinfo2();
                std::printf("%5d  %11.1f  %16.1f  %11ld  %13ld\n", i, resident / 1024.0, info.uordblks / 1048576.0,
                    Descriptors(), PrivateFiles());
                std::fflush(stdout);
            }
        }
        files = PrivateFiles();
        descriptorsAtEnd = Descriptors();
        if (at100)
            std::printf("growth after load 100: %+.1f MB at the end, %+.1f MB at the highest\n",
                (ResidentKb() - at100) / 1024.0, (highest - at100) / 1024.0);
    }
    std::printf("descriptors: %ld before, %ld at the end of the session, %ld after it\n", descriptorsBefore,
        descriptorsAtEnd, Descriptors());
    std::printf("private files: %ld at the end of the session, %ld after it\n", files, PrivateFiles());
    return 0;
}
