// Model scripts whose prototypes multiply tenfold per level (a sphere of 2,048 triangles, ten copies of it,
// ten copies of those...): the time and peak resident memory of reading one as a 3D container reads a local
// script (Ovex3DCreateShapeFromFile), each read a process of its own, since one may end the process. Printed
// per script: its size, the process's time, processor time and peak, how it ended, and what it told.
// The script of five levels is read once more in an address space of 1 GB, where its memory runs out.
// usage: bench_model_scripts   (the environment is passed on: LD_LIBRARY_PATH picks another build's libovx3d
// for the reads, which use only what every build has)

#include "timed_run.h"

#include "platform/renderkit/renderkit.h"
#include "tests/world3d/modelling/instancing_script.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/modelling/shapepath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// The child: reads the script and tells on standard error what came of it. With `capMB` its address space is
// capped there, so that memory runs out as on a smaller machine.
int ReadOne(const std::string& folder, const std::string& name, long capMB)
{
    if (capMB > 0) {
        const rlimit cap{static_cast<rlim_t>(capMB) << 20, static_cast<rlim_t>(capMB) << 20};
        setrlimit(RLIMIT_AS, &cap);
    }
    if (!rkOpen("MSWindows"))
        return 2;
    rkPushTextureDictionary();
    mdlSetShapePath(folder.c_str(), MDL_SHAPEPATH_REPLACE);
    std::string upper = name;
    RkClump* clump = Ovex3DCreateShapeFromFile(upper.data());
    if (clump)
        std::fprintf(stderr, "built: %d vertices, %d polygons in its first clump below the top\n",
                     rkGetClumpNumVertices(rkGetFirstChildClump(clump) ? rkGetFirstChildClump(clump) : clump),
                     rkGetClumpNumPolygons(rkGetFirstChildClump(clump) ? rkGetFirstChildClump(clump) : clump));
    else
        std::fprintf(stderr, "refused: kit error %d\n", rkGetError());
    rkClose();
    return 0;
}

void Measure(const bench::Folder& folder, int levels, long capMB = 0)
{
    const std::string name = "LEVELS" + std::to_string(levels) + ".RWX";
    const std::string script = modelling_test::InstancingScript(levels);
    std::ofstream(folder.path / name, std::ios::binary) << script;
    const fs::path errors = folder.path / "errors.txt";
    const bench::TimedRun r = bench::RunTimed(
        {fs::read_symlink("/proc/self/exe").string(), "--read", folder.path.string(), name, std::to_string(capMB)},
        errors.string());
    std::ifstream in(errors);
    std::string told;
    std::getline(in, told);
    std::printf("%d levels (%zu bytes%s): %.2f s (%.2f s of processor), %.0f MB peak, exit %d: %s\n", levels,
                script.size(), capMB > 0 ? (", " + std::to_string(capMB) + " MB of address space").c_str() : "", r.seconds, r.cpu, r.peakMB, r.exitCode, told.empty() ? "nothing told" : told.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--read") == 0)
        return ReadOne(argv[2], argv[3], std::atol(argv[4]));
    const bench::Folder folder("model-scripts");
    for (const int levels : {3, 4, 5})
        Measure(folder, levels);
    Measure(folder, 5, 1024);
    return 0;
}
