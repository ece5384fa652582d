// The scene builder on the parse benchmark's two worlds (20,000 Separators of shapes, and a 10 MB face
// set): each parsed once, outside the timing, then built into a fresh 640 x 480 view as a load builds it
// (gauges, message pumps, "Entry View", every node, the redraw cadence, the view's initialisation and the
// framed "Entry View"). The counter "peak_MB" is the process's peak resident memory after the runs: run
// one benchmark per process (--benchmark_filter) to read it per world.
//   .../View    into the 3D view as it is;
//   .../Shapes  into a view whose InstantiateObject makes 3D objects with their shapes straight away (as the
//               view's own scene-building operations do), so that the shapes' geometry is built too.

#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "vrml/ovxvrml.h"
#include "vrml/qvbuild.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"

#include "worldgen.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

OvexSessionMgr* Session()
{
    static OvexSessionMgr* session = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    return session;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Makes 3D objects with a shape for every shape kind, as children of the view.
class ShapeView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    OvexObject* InstantiateObject(int classId, OvexObject* after, const char* title, const char* file) override
    {
        if (classId == CID_3DCONTAINER || classId < CID_3DOBJECT || classId > 7)
            return Ovex3DContainer::InstantiateObject(classId, after, title, file);
        auto* object = new Ovex3DObject(static_cast<unsigned>(classId), this, after, pGetSessionMgr());
        object->InitShape(0);
        return object;
    }
};

// A parsed world, kept for the whole benchmark.
class Parsed {
public:
    explicit Parsed(const std::string& text) : stream(STREAM_HUGEMEMORY, text.size())
    {
        stream.StreamOut(text.data(), text.size());
        stream.Seek(0, 0);
        QvNode::init();
        input.setStream(&stream);
        QvReadScene(&input, &root);
    }
    ~Parsed()
    {
        delete root;
        QvName::freeTable();
        QvNode::term();
    }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    OvexStreamHugeMemory stream;
    QvInput input;
    QvGroup* root = nullptr;
};

// The world's text goes once it is on the stream, as a load holds only the stream.
template <class View>
void Build(benchmark::State& state, std::string (*text)())
{
    if (!Session()) {
        state.SkipWithError("no kit session");
        return;
    }
    InitVRML("");
    Parsed world(text());
    state.counters["parsed_MB"] = PeakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        HWND window = CreateWindowEx(0, "3DOvexContainer", "view", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT, nullptr,
                                     nullptr, nullptr, nullptr);
        auto* view = new View(CID_3DCONTAINER, nullptr, nullptr, Session());
        view->hwndSetObject(window);
        view->AttachObjectToWindow(0);
        view->LightsCamerasAction();
        view->SizeViewport();
        state.ResumeTiming();
        {
            QvState build;
            build.container = view;
            build.window = window;
            QvBuildWorld(&build, world.root, world.input.nodeCount);
            if (!build.cameraSeen) {
                QvMakeEntryView(&build, 0);
                QvShowBuiltWorld(&build);
            }
        }
        state.PauseTiming();
        delete view;
        DestroyWindow(window);
        state.ResumeTiming();
    }
    UnInitVRML();
    state.counters["peak_MB"] = PeakMegabytes();
}

std::string Separators() { return worldgen::ManySeparators(20000); }
std::string FaceSet() { return worldgen::LargeFaceSet(10 * 1024 * 1024); }

void BM_Separators_View(benchmark::State& state) { Build<Ovex3DContainer>(state, Separators); }
void BM_Separators_Shapes(benchmark::State& state) { Build<ShapeView>(state, Separators); }
void BM_FaceSet_View(benchmark::State& state) { Build<Ovex3DContainer>(state, FaceSet); }
void BM_FaceSet_Shapes(benchmark::State& state) { Build<ShapeView>(state, FaceSet); }

} // namespace

BENCHMARK(BM_Separators_View)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Separators_Shapes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FaceSet_View)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FaceSet_Shapes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
