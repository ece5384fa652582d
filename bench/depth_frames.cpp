// The cost of a frame with the view's depth fitting, through the rendering kit alone, at 640 x 480: worlds of
// 7,000 and 56,000 cubes (each its own clump, 56,000 as a CAD export groups them: assemblies of parts of
// faces), seen whole from outside (the camera's own planes hold them), and walked through from inside (the
// geometry crosses near and far). Each frame is what the 3D view does: begin, clear, fit the planes to the
// scene (rkFitCameraClipping), draw, end with the image read back; "no fitting" leaves the fitting out (the
// frame as it was before there was any), and "fit only" times the fitting alone: as the camera moves through a
// world that stays put (its boxes kept from frame to frame), and "after a move", when one clump has moved since the
// last frame (as in an animated world: every box is gathered again).
//
// usage: bench_depth_frames [LIBDIR...] [--rounds N]
//   With folders of built libraries (each holding a libovx3d.so) the program runs itself once for each, in
//   turn, N rounds (default 3), and prints the processor time per frame of each side by side (the median of
//   the rounds); the fitting is left out where a library has none. Without folders it runs the worlds on the
//   library it was linked with.

#include "platform/renderkit/renderkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Libraries from before the fitting have no such function: the frame is then drawn without it.
__attribute__((weak)) RkCamera* rkFitCameraClipping(RkCamera* camera, RkScene* const* scenes, int count, float ratio);

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kRatio = 20000;

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A unit cube of six quads.
RkClump* Cube()
{
    RkClump* c = rkCreateClump(8, 6);
    for (int i = 0; i < 8; ++i)
        rkAddVertex(c, i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (const auto& f : faces)
        rkAddPolygon(c, 4, f);
    return c;
}

void Place(RkClump* c, float x, float y, float z)
{
    RkMatrix m;
    rkTranslateMatrix(&m, x, y, z, RkCombine::Replace);
    rkTransformClump(c, &m, RkCombine::Replace);
}

// `count` cubes on a square floor grid two units apart, grouped as assemblies of 8 parts of 7 cubes when
// `grouped` (clump trees three deep), else each a root.
RkScene* Cubes(int count, bool grouped, float& side, RkClump*& first)
{
    RkScene* scene = rkCreateScene();
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Directional, -1, -1, -1, 1));
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    side = perRow * 2.0f;
    RkClump* assembly = nullptr;
    RkClump* part = nullptr;
    for (int i = 0; i < count; ++i) {
        rkSetMaterialColor(rkGetCurrentMaterialForChange(), 0.3f + 0.1f * (i % 7), 0.5f, 0.4f);
        RkClump* cube = Cube();
        if (i == 0)
            first = cube;
        const float x = (i % perRow) * 2.0f - side / 2, z = (i / perRow) * 2.0f - side / 2;
        if (!grouped) {
            Place(cube, x, 0, z);
            rkAddClumpToScene(scene, cube);
            continue;
        }
        if (i % 56 == 0) {
            assembly = rkCreateClump(0, 0);
            rkAddClumpToScene(scene, assembly);
        }
        if (i % 7 == 0) {
            part = rkCreateClump(0, 0);
            rkAddChildClump(assembly, part);
        }
        Place(cube, x, 0, z);
        rkAddChildClump(part, cube);
    }
    return scene;
}

struct Result {
    std::string name;
    double msPerFrame;
};

// Frames of the scene from a camera at `position` looking at `target`.
enum class Mode { Frame, FrameWithoutFitting, FitOnly, FitAfterAMove };

Result Frames(const std::string& name, RkScene* scene, RkV3d position, RkV3d target, Mode mode, int frames,
              RkClump* mover = nullptr)
{
    RkCamera* camera = rkCreateCamera(kWidth, kHeight, nullptr);
    rkSetCameraViewport(camera, 0, 0, kWidth, kHeight);
    rkSetCameraViewWindow(camera, 0.785f, 0.785f * kHeight / kWidth);
    rkSetCameraPosition(camera, position.x, position.y, position.z);
    rkSetCameraLookAt(camera, target.x - position.x, target.y - position.y, target.z - position.z);
    rkSetCameraNearClipping(camera, 1);
    rkSetCameraFarClipping(camera, 20000);
    const auto frame = [&] {
        const bool fit = rkFitCameraClipping && mode != Mode::FrameWithoutFitting;
        if (mode == Mode::FitOnly || mode == Mode::FitAfterAMove) {
            if (mode == Mode::FitAfterAMove) {
                const RkMatrix same; // moves it nowhere, but it has moved as far as the kit knows
                rkTransformClump(mover, &same, RkCombine::Postconcat);
            }
            if (fit)
                rkFitCameraClipping(camera, &scene, 1, kRatio);
            return;
        }
        rkBeginCameraUpdate(camera, nullptr);
        rkClearCameraViewport(camera);
        if (fit)
            rkFitCameraClipping(camera, &scene, 1, kRatio);
        rkRenderScene(scene);
        rkEndCameraUpdate(camera);
    };
    frame(); // lays out the draw caches
    const double start = CpuMs();
    for (int i = 0; i < frames; ++i)
        frame();
    const double ms = (CpuMs() - start) / frames;
    rkDestroyCamera(camera);
    return {name, ms};
}

std::vector<Result> RunWorlds()
{
    std::vector<Result> results;
    if (!rkOpen("MSWindows") || !rkRenderingAvailable()) {
        std::fprintf(stderr, "no EGL display for off-screen OpenGL\n");
        return results;
    }
    for (int count : {7000, 56000}) {
        for (bool grouped : {false, true}) {
            if (count == 7000 && grouped)
                continue;
            float side = 0;
            RkClump* first = nullptr;
            RkScene* scene = Cubes(count, grouped, side, first);
            const std::string world = std::to_string(count) + (grouped ? " cubes in assemblies" : " cubes");
            const RkV3d outside{0, side * 0.6f, side * 1.2f}, centre{0, 0, 0};
            const RkV3d inside{-side / 4, 1.5f, side / 4}, ahead{side / 4, 0, -side / 4};
            const int frames = count > 10000 ? 8 : 20;
            results.push_back(Frames(world + ", whole view", scene, outside, centre, Mode::Frame, frames));
            results.push_back(
                Frames(world + ", whole view, no fitting", scene, outside, centre, Mode::FrameWithoutFitting, frames));
            results.push_back(Frames(world + ", walking inside", scene, inside, ahead, Mode::Frame, frames));
            results.push_back(
                Frames(world + ", walking inside, no fitting", scene, inside, ahead, Mode::FrameWithoutFitting, frames));
            results.push_back(Frames(world + ", fit only", scene, inside, ahead, Mode::FitOnly, frames * 10));
            results.push_back(
                Frames(world + ", fit only, after a move", scene, inside, ahead, Mode::FitAfterAMove, frames * 2, first));
            rkDestroyScene(scene);
        }
    }
    rkClose();
    return results;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> libraries;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (word == "--child")
            libraries.clear();
        else
            libraries.push_back(word);
    }
    if (libraries.empty()) {
        for (const Result& r : RunWorlds())
            std::printf("%s\t%.3f\n", r.name.c_str(), r.msPerFrame);
        return 0;
    }
    // name -> per library, the rounds' figures
    std::map<std::string, std::vector<std::vector<double>>> figures;
    std::vector<std::string> order;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t lib = 0; lib < libraries.size(); ++lib) {
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0)
                return 1;
            const pid_t child = fork();
            if (child == 0) {
                dup2(pipeEnds[1], 1);
                close(pipeEnds[0]);
                setenv("LD_LIBRARY_PATH", libraries[lib].c_str(), 1);
                execl("/proc/self/exe", argv[0], nullptr);
                _exit(127);
            }
            close(pipeEnds[1]);
            FILE* in = fdopen(pipeEnds[0], "r");
            char line[512];
            while (in && std::fgets(line, sizeof line, in)) {
                std::string text(line);
                const auto tab = text.find('\t');
                if (tab == std::string::npos)
                    continue;
                const std::string name = text.substr(0, tab);
                if (!figures.count(name)) {
                    figures[name].resize(libraries.size());
                    order.push_back(name);
                }
                figures[name][lib].push_back(std::atof(text.c_str() + tab + 1));
            }
            if (in)
                std::fclose(in);
            int status = 0;
            waitpid(child, &status, 0);
        }
    }
    std::printf("ms of processor time per frame, median of %d rounds\n%-40s", rounds, "world");
    for (const std::string& lib : libraries)
        std::printf("  %s", lib.c_str());
    std::printf("\n");
    for (const std::string& name : order) {
        std::printf("%-40s", name.c_str());
        for (auto& values : figures[name]) {
            std::sort(values.begin(), values.end());
            std::printf("  %10.3f", values.empty() ? 0.0 : values[values.size() / 2]);
        }
        std::printf("\n");
    }
    return 0;
}
