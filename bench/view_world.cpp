// A 3D view on the two generated worlds of the parse benchmark, in a 640 x 480 window once the kit's GL
// context exists:
//   Parse       the world through the reader's parser (QvReadScene);
//   Build       the same objects through the view's operations, as the reader makes them (InstantiateObject,
//               SetShape..., Translate, Rotate), plus the first Render;
//   Load        the whole load through FillWithPersistantObjects(stream) plus the first frame, when a reader
//               has registered its nReadVrmlFromMemory;
//   Render      the unchanged view again, beside KitFrame, the kit's own frame of the same scene and camera;
//   IdleTick    one timer tick with nothing moving (its "renders" counter must stay 0);
//   Terrain_Walk...  frames while walking over a 200 x 200 terrain of quads read from a file, textured (one
//               image over the whole terrain) and plain: the textured frame should cost at most 1.2 times
//               the plain one.

#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dreader.h"

#include "worldgen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include <unistd.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class CountingView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    void Render(unsigned int mode, HDC hdc, RECT* rect) override
    {
        ++renders;
        Ovex3DContainer::Render(mode, hdc, rect);
    }
    long renders = 0;
};

// The session, opened once: the kit's GL context lives as long as the session.
OvexSessionMgr* Session()
{
    static OvexSessionMgr* session = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    return session;
}

// A view in its own 640 x 480 window, set up as a loaded world's view is.
class ViewRig {
public:
    ViewRig()
    {
        window = CreateWindowEx(0, "3DOvexContainer", "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
        view = new CountingView(CID_3DCONTAINER, nullptr, nullptr, Session());
        view->hwndSetObject(window);
        view->AttachObjectToWindow(0);
        view->LightsCamerasAction();
        view->SizeViewport();
    }
    ~ViewRig() { delete view; }
    ViewRig(const ViewRig&) = delete;
    ViewRig& operator=(const ViewRig&) = delete;

    // Whether the view can draw: its set-up made a camera and a scene.
    bool Ready() const { return view->pGetCurrentCamera() != nullptr && view->pGetScenesContainer() != nullptr; }

    void LookAt(float x, float y, float z, float fromX, float fromY, float fromZ)
    {
        Ovex3DCamera* camera = view->pGetCurrentCamera();
        camera->SetPosition(fromX, fromY, fromZ);
        camera->Point(x, y, z);
    }

    CountingView* view = nullptr;
    HWND window = nullptr;
};

Ovex3DObject* NewObject(Ovex3DContainer& view)
{
    return Object3DFromObject(view.InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
}

const worldgen::GridMesh& FaceSetData()
{
    static const worldgen::GridMesh mesh = [] {
        worldgen::GridMesh m;
        worldgen::LargeFaceSet(10 * 1024 * 1024, &m);
        return m;
    }();
    return mesh;
}

const std::vector<worldgen::SmallObject>& SeparatorData()
{
    static const std::vector<worldgen::SmallObject> objects = [] {
        std::vector<worldgen::SmallObject> o;
        worldgen::ManySeparators(20000, &o);
        return o;
    }();
    return objects;
}

const std::string& FaceSetWorld()
{
    static const std::string world = worldgen::LargeFaceSet(10 * 1024 * 1024);
    return world;
}

const std::string& SeparatorWorld()
{
    static const std::string world = worldgen::ManySeparators(20000);
    return world;
}

void BuildFaceSet(ViewRig& rig)
{
    const worldgen::GridMesh& mesh = FaceSetData();
    _Ovex3dShapeIndexedPrimitive primitive;
    primitive.vertexCount = static_cast<std::uint32_t>(mesh.points.size() / 3);
    primitive.vertices = mesh.points.data();
    primitive.coordIndexCount = static_cast<std::uint32_t>(mesh.coordIndex.size());
    primitive.coordIndices = mesh.coordIndex.data();
    _Ovex3dState state;
    if (Ovex3DObject* object = NewObject(*rig.view))
        object->SetShapeIndexedPrimitive(&primitive, &state);
    rig.LookAt(128, 0, 128, 128, 120, 400);
}

void BuildSeparators(ViewRig& rig)
{
    for (const worldgen::SmallObject& o : SeparatorData()) {
        Ovex3DObject* object = NewObject(*rig.view);
        if (object == nullptr)
            continue;
        _Ovex3dState state;
        state.flags = OVEX3D_STATE_DIFFUSE;
        std::copy(o.diffuse, o.diffuse + 3, state.diffuseColor);
        if (o.cube)
            object->SetShapeCube(1, 2, 0.5f, &state);
        else
            object->SetShapeSphere(0.75f, &state);
        const _Ovex3dTranslation move{o.translation[0], o.translation[1], o.translation[2]};
        const _Ovex3dRotation turn{0, 1, 0, o.rotationY};
        object->Rotate(&turn, OVEX3D_COMBINE_POST, 0);
        object->Translate(&move, OVEX3D_COMBINE_POST, 0);
    }
    // The shapes lie along a line from (0, 0, 0) to (10000, 0, -5000): the camera looks at its middle from
    // the side, far enough for the whole line to fill the view's width, with the far plane behind its ends.
    rig.LookAt(5000, 0, -2500, 5000 + 0.447f * 9000, 0.3f * 9000, -2500 + 0.894f * 9000);
    rig.view->pGetCurrentCamera()->SetNearClipping(1);
    rig.view->pGetCurrentCamera()->SetFarClipping(40000);
}

using Builder = void (*)(ViewRig&);

void Parse(benchmark::State& state, const std::string& world)
{
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, world.size());
    stream.StreamOut(world.data(), world.size());
    for (auto _ : state) {
        stream.Seek(0, 0);
        if (!worldgen::ParseWorld(stream))
            state.SkipWithError("the generated world did not parse");
    }
}

void Build(benchmark::State& state, Builder build)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<ViewRig>();
        if (!rig->Ready()) {
            state.SkipWithError("the view's set-up made no camera or scene");
            return;
        }
        state.ResumeTiming();
        build(*rig);
        rig->view->Render(0, nullptr, nullptr);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}

void Load(benchmark::State& state, const std::string& world)
{
    if (Ovex3DGetReaderEntryPoints().nReadVrmlFromMemory == nullptr) {
        state.SkipWithError("no reader has registered nReadVrmlFromMemory");
        return;
    }
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, world.size());
    stream.StreamOut(world.data(), world.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<ViewRig>();
        stream.Seek(0, 0);
        state.ResumeTiming();
        rig->view->FillWithPersistantObjects(&stream);
        rig->view->Render(0, nullptr, nullptr);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}

// The rig's view built by `build` and rendered once, ready to be measured; false (the benchmark skipped) when
// the view's set-up made no camera or scene.
bool BuiltAndRendered(benchmark::State& state, ViewRig& rig, Builder build)
{
    if (!rig.Ready()) {
        state.SkipWithError("the view's set-up made no camera or scene");
        return false;
    }
    build(rig);
    rig.view->Render(0, nullptr, nullptr);
    return true;
}

// The unchanged view rendered again; `kitOnly` draws the same scene through the kit's own calls.
void Frame(benchmark::State& state, Builder build, bool kitOnly)
{
    ViewRig rig;
    if (!BuiltAndRendered(state, rig, build))
        return;
    RkCamera* camera = rig.view->pGetCurrentCamera()->pGetCamera();
    RkScene* scene = rig.view->pGetCurrentScene();
    HDC dc = GetDC(rig.window);
    for (auto _ : state) {
        if (kitOnly) {
            Ovex3DInvalidateCameraViewport(camera);
            Ovex3DBeginCameraUpdate(camera, rig.window);
            Ovex3DClearCameraViewport(camera);
            Ovex3DRenderScene(scene);
            Ovex3DEndCameraUpdate(camera);
            Ovex3DShowCameraImage(camera, dc);
        } else {
            rig.view->Render(0, dc, nullptr);
        }
    }
    ReleaseDC(rig.window, dc);
}

void IdleTick(benchmark::State& state, Builder build)
{
    ViewRig rig;
    if (!BuiltAndRendered(state, rig, build))
        return;
    rig.view->renders = 0;
    for (auto _ : state)
        rig.view->HandleTimer(rig.window, 0, nullptr);
    state.counters["renders"] = static_cast<double>(rig.view->renders);
}

// A terrain world written to a file once (the textured one beside its image), loaded by the reader from
// the file as a page's world is.
const std::string& TerrainFile(bool textured)
{
    static const std::string folder = [] {
        const std::string f = (std::filesystem::temp_directory_path() / ("tazel-bench-terrain-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(f);
        win32::Surface image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const std::uint32_t v = 120 + static_cast<std::uint32_t>(((x * 7) ^ (y * 13)) & 63);
                image.SetPixel(x, y, (v << 16) | ((v * 3 / 4) << 8) | (v / 2));
            }
        image.SavePng(f + "/terrain.png");
        std::ofstream(f + "/textured.wrl", std::ios::binary) << worldgen::Terrain(200, "terrain.png");
        std::ofstream(f + "/plain.wrl", std::ios::binary) << worldgen::Terrain(200);
        std::atexit([] { std::filesystem::remove_all(folder); });
        return f;
    }();
    static const std::string texturedFile = folder + "/textured.wrl", plainFile = folder + "/plain.wrl";
    return textured ? texturedFile : plainFile;
}

// Frames while walking over the terrain: every frame the camera steps forward along the world's z axis,
// 0.5 units, over 100 steps and back again.
void WalkTerrain(benchmark::State& state, bool textured)
{
    auto read = Ovex3DGetReaderEntryPoints().nReadVrmlFile;
    if (read == nullptr) {
        state.SkipWithError("no reader has registered nReadVrmlFile");
        return;
    }
    ViewRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("the view's set-up made no camera or scene");
        return;
    }
    read(rig.view, TerrainFile(textured).c_str());
    Ovex3DCamera* camera = rig.view->pGetCurrentCamera();
    _Ovex3dPoint start{};
    camera->GetPosition(&start);
    HDC dc = GetDC(rig.window);
    int step = 0;
    for (auto _ : state) {
        const int along = step < 100 ? step : 200 - step;
        step = (step + 1) % 200;
        camera->SetPosition(start.x, start.y, start.z - 0.5f * static_cast<float>(along));
        rig.view->Render(0, dc, nullptr);
    }
    ReleaseDC(rig.window, dc);
}

void BM_Terrain_WalkTextured(benchmark::State& state) { WalkTerrain(state, true); }
void BM_Terrain_WalkPlain(benchmark::State& state) { WalkTerrain(state, false); }

void BM_FaceSet_Parse(benchmark::State& state) { Parse(state, FaceSetWorld()); }
void BM_FaceSet_Build(benchmark::State& state) { Build(state, BuildFaceSet); }
void BM_FaceSet_Load(benchmark::State& state) { Load(state, FaceSetWorld()); }
void BM_FaceSet_Render(benchmark::State& state) { Frame(state, BuildFaceSet, false); }
void BM_FaceSet_KitFrame(benchmark::State& state) { Frame(state, BuildFaceSet, true); }
void BM_FaceSet_IdleTick(benchmark::State& state) { IdleTick(state, BuildFaceSet); }
void BM_Separators_Parse(benchmark::State& state) { Parse(state, SeparatorWorld()); }
void BM_Separators_Build(benchmark::State& state) { Build(state, BuildSeparators); }
void BM_Separators_Load(benchmark::State& state) { Load(state, SeparatorWorld()); }
void BM_Separators_Render(benchmark::State& state) { Frame(state, BuildSeparators, false); }
void BM_Separators_KitFrame(benchmark::State& state) { Frame(state, BuildSeparators, true); }
void BM_Separators_IdleTick(benchmark::State& state) { IdleTick(state, BuildSeparators); }

} // namespace

BENCHMARK(BM_FaceSet_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSet_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSet_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSet_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSet_KitFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSet_IdleTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Separators_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separators_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separators_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separators_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separators_KitFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separators_IdleTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Terrain_WalkTextured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Terrain_WalkPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
