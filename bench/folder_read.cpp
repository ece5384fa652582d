// Opening a large folder: LoadHeader and Fill of a file of 2000 object records in a container without a
// window (window type 0). The aim is well under 50 ms per open.

#include "kit/containers/folderrecords.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The number of object records written, also the header's object total; each Fill must yield
// exactly this many objects, and the items per second are iterations times this count.
constexpr int kObjects = 2000;

// A ByteSink that gathers every written byte in memory, so the whole folder is built before one
// file write; Write always accepts all `count` bytes.
class VectorSink : public folderfile::ByteSink {
public:
    std::size_t Write(const void* data, std::size_t count) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + count);
        return count;
    }
    std::vector<std::uint8_t> out;
};

// A version-6 folder of `kObjects` file objects with titles, paths and parameters.
std::string WriteLargeFolder()
{
    VectorSink sink;
    VARIABLECONTAINERCTR_fstrUCT16 header;
    header.cVersion = FOLDER_FILE_VERSION;
    header.cViewType = 2;
    header.cShowIcons = 2;
    header.cShowText = 1;
    header.cFocusable = 1;
    header.nTotalPersistantObjects = kObjects;
    header.rcImageArea = FOLDERRECT{0, 0, 640, 480};
    VARIABLESTRINGSCONTAINERCTR_fstrUCT headerStrings;
    std::snprintf(headerStrings.szTitle, sizeof headerStrings.szTitle, "Large folder");
    // Layout written: the container record, a zero word, then the container's strings; each object
    // then follows as its record, a zero word, its strings and another zero word.
    folderfile::WriteContainerRecord(sink, header);
    folderfile::WriteWord(sink, 0);
    folderfile::WriteContainerStrings(sink, headerStrings);
    for (int i = 0; i < kObjects; ++i) {
        VARIABLEOBJECTCTR_fstrUCT16 record;
        record.nClassID = 256;
        // The control id is the loop index narrowed to 16 bits; with 2000 objects it never wraps.
        record.nControlID = static_cast<std::uint16_t>(i);
        record.nUseDefaultPaths = 5;
        // Image areas tile 32-pixel squares in rows of 20: object 45 gets {160, 64, 192, 96}.
        record.rcImageArea = FOLDERRECT{(i % 20) * 32, (i / 20) * 32, (i % 20) * 32 + 32, (i / 20) * 32 + 32};
        VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
        std::snprintf(strings.szTitle, sizeof strings.szTitle, "Object number %d", i);
        std::snprintf(strings.szFile, sizeof strings.szFile, "C:\\WORLDS\\WORLD%04d.WRL", i);
        std::snprintf(strings.szParams, sizeof strings.szParams, "http://example.org/worlds/world%04d.wrl", i);
        folderfile::WriteObjectRecord(sink, record);
        folderfile::WriteWord(sink, 0);
        folderfile::WriteObjectStrings(sink, strings);
        folderfile::WriteWord(sink, 0);
    }
    // A fixed name in the temp folder, so each run overwrites the last file; it is removed at the
    // end of the benchmark.
    const std::string path = (std::filesystem::temp_directory_path() / "tazel-bench-large.flr").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sink.out.data()),
                                                static_cast<std::streamsize>(sink.out.size()));
    return path;
}

void LoadHeaderAndFill(benchmark::State& state)
{
    // The native path is used to write and remove the file; its Windows form is what LoadHeader is
    // given.
    const std::string native = WriteLargeFolder();
    const std::string path = win32::WindowsPath(native);
    // The kit and container are set up once, outside the timed loop; every iteration reloads the
    // same container.
    OvexSessionMgr* mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    auto* container = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    for (auto _ : state) {
        container->LoadHeader(path.c_str());
        // Set on every iteration, between LoadHeader and Fill.
        container->nSetWindowType(WINDOW_TYPE_NONE);
        container->Fill(nullptr);
        if (container->nGetTotalObjects() != kObjects)
            state.SkipWithError("the folder did not fill");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // The container is deleted before the kit is shut down, since it was built on the manager's
    // session container.
    delete container;
    UninitOvexKit(mgr);
    std::filesystem::remove(native);
}
BENCHMARK(LoadHeaderAndFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
