// A world of many large textures through the whole program: 100 cubes, each with a one-colour 4096 x 4096
// JPEG of its own (about 257 KB each), shown by `tazel --png`; the 8 of them that fit the texture budget alone;
// and one cube with one 8192 x 8192 JPEG; 40 cubes with small JPEGs, and 40 with JPEGs cut inside their header
// (each known at its end and refused). The 92 that pass the budget are refused from their headers, so the
// 100 cost little more than the 8. Each run
// is a process of its own; its exit, its time and its peak resident memory are printed, with the lines it
// printed about the textures, and whether it left a private folder behind.
// usage: bench_many_textures [TAZEL [TAZEL...]]   (several programs: each runs the same worlds, one after the
// other, for figures side by side)

#include "tests/support/jpeg_writer.h"
#include "timed_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

// A one-colour JPEG of `side` x `side` pixels.
void WriteJpeg(const fs::path& path, int side, unsigned char r, unsigned char g, unsigned char b)
{
    ::WriteJpeg(path, side, 90, [side, r, g, b](int, unsigned char* row) {
        for (int x = 0; x < side; ++x) {
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
        }
    });
}

// `count` cubes in a row, each with the texture `tex<i>.jpg` of `side` pixels a side; or (`cut`) with a JPEG cut
// inside its header, six bytes whose one marker claims a length past the end.
fs::path WriteWorld(const fs::path& folder, const std::string& name, int count, int side, bool cut = false)
{
    std::string text = "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < count; ++i) {
        const std::string image = name + "-" + std::to_string(i) + ".jpg";
        if (cut)
            std::ofstream(folder / image, std::ios::binary) << std::string("\xFF\xD8\xFF\xE3\xFF\xFF", 6);
        else
            WriteJpeg(folder / image, side, static_cast<unsigned char>(i * 37), static_cast<unsigned char>(i * 91),
                      static_cast<unsigned char>(255 - i));
        text += "Separator { Translation { translation " + std::to_string((i % 10) * 3 - 13) + " " +
            std::to_string((i / 10) * 3 - 13) + " 0 } Texture2 { filename \"" + image + "\" } Cube { } }\n";
    }
    text += "}\n";
    const fs::path path = folder / (name + ".wrl");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The private folders of the program's own kinds in `parent` (the run is given a runtime directory of its own,
// so that nobody else's folders are counted).
int PrivateFolders(const fs::path& parent)
{
    int found = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(parent, error))
        found += entry.path().filename().string().starts_with("tazel-");
    return found;
}

void Show(const std::string& tazel, const fs::path& folder, const char* what, const fs::path& world)
{
    const fs::path errors = folder / "errors.txt";
    const fs::path runtime = folder / "runtime";
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const bench::TimedRun r = bench::RunTimed({tazel, "--png", (folder / "shown.png").string(), "--size", "320x240",
                                               world.string()},
                                              errors.string());
    const int left = PrivateFolders(runtime);
    fs::remove_all(runtime);
    int refused = 0;
    std::string line, first;
    for (std::ifstream in(errors); std::getline(in, line);)
        if (line.find("refused") != line.npos && ++refused == 1)
            first = line;
    std::printf("  %-38s exit %d after %6.1f s (%6.1f s processor), %7.0f MB peak, %d private folder(s) left\n",
                what, r.exitCode, r.seconds, r.cpu, r.peakMB, left);
    if (refused)
        std::printf("  %-38s %d texture(s) refused, first: %s\n", "", refused, first.substr(0, 100).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> programs = bench::ProgramsOf(argc, argv);
    bench::Folder folder("many-textures");
    const fs::path many = WriteWorld(folder.path, "many", 100, 4096);
    const fs::path eight = WriteWorld(folder.path, "eight", 8, 4096);
    const fs::path one = WriteWorld(folder.path, "one", 1, 8192);
    const fs::path good = WriteWorld(folder.path, "good", 40, 256);
    const fs::path cut = WriteWorld(folder.path, "cut", 40, 0, true);
    std::printf("100 cubes with a 4096 x 4096 JPEG each (%.0f KB each), one cube with an 8192 x 8192 JPEG\n",
                static_cast<double>(fs::file_size(folder.path / "many-0.jpg")) / 1024);
    for (const std::string& tazel : programs) {
        std::printf("%s\n", tazel.c_str());
        Show(tazel, folder.path, "one 8192 x 8192 texture", one);
        Show(tazel, folder.path, "8 textures of 4096 x 4096", eight);
        Show(tazel, folder.path, "100 textures of 4096 x 4096", many);
        Show(tazel, folder.path, "40 textures of 256 x 256", good);
        Show(tazel, folder.path, "40 JPEGs cut inside their header", cut);
    }
    return 0;
}
