// Building indexed face sets through Ovex3DShape: a grid of quads, with shared vertices (one per grid
// point) and with a vertex per corner, one-sided and two-sided; and the grid with texture coordinates far out
// (a repeat per quad, thousands from 0), which the shape moves toward 0 once built.

#include <benchmark/benchmark.h>

#include "platform/renderkit/renderkit.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dshape.h"

#include <vector>

namespace {

struct Grid {
    std::vector<float> vertices;
    std::vector<int> indices;
};

// Builds (side+1)² points in the z=0 plane and one quad per cell, each ended by -1; for side 2
// that is 9 points, row 3, four quads, the first 0, 1, 4, 3, -1.
Grid MakeGrid(int side)
{
    Grid g;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            g.vertices.insert(g.vertices.end(), {static_cast<float>(x), static_cast<float>(y), 0});
    const int row = side + 1;
    // Each quad goes (x,y), (x+1,y), (x+1,y+1), (x,y+1), counterclockwise seen from +z, so every
    // face of the grid winds the same way.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            g.indices.insert(g.indices.end(), {y * row + x, y * row + x + 1, (y + 1) * row + x + 1, (y + 1) * row + x, -1});
    return g;
}

void BuildGrid(benchmark::State& state, bool perCorner, bool twoSided, bool farCoordinates = false)
{
    Ovex3dDevice device;
    Ovex3DInit(&device, nullptr);
    const Grid grid = MakeGrid(static_cast<int>(state.range(0)));
    std::vector<float> coordinates;
    // One texture coordinate pair per grid point, shifted to x+5000 and y-3000, so each quad spans
    // one repeat while all values lie thousands from 0.
    for (std::size_t i = 0; i < grid.vertices.size(); i += 3)
        coordinates.insert(coordinates.end(), {grid.vertices[i] + 5000, grid.vertices[i + 1] - 3000});
    _Ovex3dShapeIndexedPrimitive primitive;
    primitive.vertexCount = static_cast<std::uint32_t>(grid.vertices.size() / 3);
    primitive.vertices = grid.vertices.data();
    primitive.coordIndexCount = static_cast<std::uint32_t>(grid.indices.size());
    primitive.coordIndices = grid.indices.data();
    // The shape and its node are made once, and every iteration sets the geometry again on them,
    // so the loop times only the Set call.
    Ovex3DShape shape(nullptr);
    shape.CreateNode();
    for (auto _ : state) {
        _Ovex3dState appearance;
        appearance.flags = OVEX3D_STATE_SHAPE_HINTS;
        // Two-sided grids get shape type 0 and one-sided ones OVEX3D_SHAPE_SOLID, and bSetSolid
        // below is given the same choice.
        appearance.shapeType = twoSided ? 0 : OVEX3D_SHAPE_SOLID;
        if (farCoordinates) {
            appearance.flags |= OVEX3D_STATE_TEXCOORDS;
            primitive.texCoordCount = static_cast<std::uint32_t>(coordinates.size() / 2);
            primitive.texCoords = coordinates.data();
        }
        shape.bSetSolid(twoSided ? 0 : 1);
        // perCorner selects the build with a vertex per face corner, and otherwise the one that
        // shares the grid's points.
        RkClump* clump = perCorner ? shape.SetShapeIndexedFaceSetByVertex(&primitive, &appearance)
                                   : shape.SetShapeIndexedPrimitive(&primitive, &appearance);
        benchmark::DoNotOptimize(clump);
    }
    // The counter is the quad count, 128 × 128 = 16384 for Arg(128), and items processed counts
    // that many quads per iteration.
    state.counters["quads"] = static_cast<double>(state.range(0) * state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    Ovex3DUninit(&device);
}

void SharedVertices(benchmark::State& state) { BuildGrid(state, false, false); }
void SharedVerticesTwoSided(benchmark::State& state) { BuildGrid(state, false, true); }
void VertexPerCorner(benchmark::State& state) { BuildGrid(state, true, false); }
void FarTextureCoordinates(benchmark::State& state) { BuildGrid(state, false, false, true); }

BENCHMARK(SharedVertices)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(SharedVerticesTwoSided)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexPerCorner)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(FarTextureCoordinates)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
