// Worlds that use up many string handles, and a world cut at the build's step limit, through the whole
// program: a 64 x 64 texture on a cube instanced 65,536 times by nested DEF/USE; 70,000 anchors each around a
// cube, then one 1024 x 1024 texture on 200 cubes; a cube instanced 2^25 times. Each run is a process of its own;
// its exit (given 900 s before it times out), its time and its peak resident memory are printed, with how many textures it refused and the lines
// it told of cuts.
// usage: bench_string_handles [TAZEL [TAZEL...]]   (several programs: each runs the same worlds, one after the
// other, for figures side by side; each runs with the libraries beside it)

#include "tests/support/bmp_bytes.h"
#include "timed_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 24-bit BMP of one colour, `side` x `side`.
void WriteBmp(const fs::path& path, int side)
{
    std::ofstream(path, std::ios::binary) << UniformBmp24(side, side, 0x606060);
}

// A cube (textured with `texture` when given) instanced 2^`levels` times by nested DEF/USE.
std::string Instanced(int levels, const std::string& texture)
{
    std::string text = "#VRML V1.0 ascii\n";
    if (!texture.empty())
        text += "Texture2 { filename \"" + texture + "\" }\n";
    text += "DEF A0 Cube { width 0.1 height 0.1 depth 0.1 }\n";
    for (int i = 1; i <= levels; ++i)
        text += "DEF A" + std::to_string(i) + " Separator { Translation { translation " +
            std::to_string(i % 2 ? 0.15 : 0) + " " + std::to_string(i % 2 ? 0 : 0.15) + " 0 } USE A" +
            std::to_string(i - 1) + " USE A" + std::to_string(i - 1) + " }\n";
    return text;
}

std::string Anchors(int anchors, const std::string& texture)
{
    std::string text = "#VRML V1.0 ascii\n";
    for (int i = 0; i < anchors; ++i)
        text += "WWWAnchor { name \"http://example.com/a" + std::to_string(i) + ".html\" description \"anchor " +
            std::to_string(i) + "\" Cube {} }\n";
    text += "Texture2 { filename \"" + texture + "\" }\n";
    for (int i = 0; i < 200; ++i)
        text += "Separator { Translation { translation " + std::to_string(i % 20 * 2 - 20) + " " +
            std::to_string(i / 20 * 2 - 10) + " -10 } Cube {} }\n";
    return text;
}

fs::path Write(const fs::path& folder, const std::string& name, const std::string& text)
{
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void Show(const std::string& tazel, const fs::path& folder, const char* what, const fs::path& world)
{
    const fs::path errors = folder / "errors.txt";
    setenv("LD_LIBRARY_PATH", fs::path(tazel).parent_path().c_str(), 1);
    const bench::TimedRun r = bench::RunTimed({tazel, "--png", (folder / "shown.png").string(), "--size", "320x240",
                                               "--timeout", "900", world.string()},
                                              errors.string());
    int refused = 0;
    std::vector<std::string> cuts;
    std::string line;
    for (std::ifstream in(errors); std::getline(in, line);) {
        refused += line.find("refused") != line.npos;
        if (line.find("only part") != line.npos || line.find("nest") != line.npos)
            cuts.push_back(line);
    }
    std::printf("  %-44s exit %d after %6.1f s (%6.1f s processor), %7.0f MB peak, %d texture(s) refused\n", what,
                r.exitCode, r.seconds, r.cpu, r.peakMB, refused);
    for (const std::string& cut : cuts)
        std::printf("  %-44s told: %s\n", "", cut.substr(0, 140).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> programs = bench::ProgramsOf(argc, argv);
    bench::Folder folder("string-handles");
    WriteBmp(folder.path / "small.bmp", 64);
    WriteBmp(folder.path / "large.bmp", 1024);
    const fs::path textured = Write(folder.path, "textured.wrl", Instanced(16, "small.bmp"));
    const fs::path plain = Write(folder.path, "plain.wrl", Instanced(16, ""));
    const fs::path anchors = Write(folder.path, "anchors.wrl", Anchors(70000, "large.bmp"));
    const fs::path fewAnchors = Write(folder.path, "few-anchors.wrl", Anchors(5000, "large.bmp"));
    const fs::path cubes = Write(folder.path, "cubes.wrl", Instanced(25, ""));
    for (const std::string& tazel : programs) {
        std::printf("%s\n", tazel.c_str());
        Show(tazel, folder.path, "65,536 cubes, no texture", plain);
        Show(tazel, folder.path, "65,536 cubes, one 64 x 64 texture", textured);
        Show(tazel, folder.path, "5,000 anchors, 1024 x 1024 texture on 200", fewAnchors);
        Show(tazel, folder.path, "70,000 anchors, 1024 x 1024 texture on 200", anchors);
        Show(tazel, folder.path, "a cube instanced 2^25 times", cubes);
    }
    return 0;
}
