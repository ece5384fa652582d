#pragma once
// The generated worlds of the benchmarks: one large IndexedFaceSet (a jittered grid mesh of quads) and many
// small Separators of cubes and spheres with transforms and materials. Each generator gives the VRML text
// and, when asked, the same geometry as data, so that a benchmark can build exactly what the text says.

#include "kit/core/ovexstream.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvnode.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace worldgen {

inline std::string Fixed(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    return text;
}

// The value a "%.4f" text reads back as.
inline float Rounded(float v) { return std::stof(Fixed(v)); }

struct GridMesh {
    std::vector<float> points;    // x, y, z per point
    std::vector<int> coordIndex;  // quads, each ended by -1
};

// A grid mesh of about `bytes` bytes: coordinates, then quads as indices (the grid's quads again and again
// until the size is reached).
inline std::string LargeFaceSet(std::size_t bytes, GridMesh* data = nullptr)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    std::string coords = "  Coordinate3 { point [\n";
    std::string faces = "  IndexedFaceSet { coordIndex [\n";
    constexpr int SIDE = 256;
    for (int z = 0; z < SIDE; ++z) {
        for (int x = 0; x < SIDE; ++x) {
            const float p[3] = {x + jitter(random), jitter(random), z + jitter(random)};
            coords += "    " + Fixed(p[0]) + " " + Fixed(p[1]) + " " + Fixed(p[2]) + ",\n";
            if (data != nullptr)
                for (float v : p)
                    data->points.push_back(Rounded(v));
        }
    }
    coords += "  ] }\n";
    std::string world = "#VRML V1.0 ascii\nSeparator {\n" + coords;
    for (int pass = 0; world.size() + faces.size() < bytes; ++pass) {
        for (int z = 0; z + 1 < SIDE && world.size() + faces.size() < bytes; ++z) {
            for (int x = 0; x + 1 < SIDE; ++x) {
                const int a = z * SIDE + x;
                const int quad[4] = {a, a + 1, a + SIDE + 1, a + SIDE};
                faces += "    " + std::to_string(quad[0]) + ", " + std::to_string(quad[1]) + ", " +
                         std::to_string(quad[2]) + ", " + std::to_string(quad[3]) + ", -1,\n";
                if (data != nullptr) {
                    data->coordIndex.insert(data->coordIndex.end(), quad, quad + 4);
                    data->coordIndex.push_back(-1);
                }
            }
        }
    }
    return world + faces + "  ] }\n}\n";
}

struct SmallObject {
    float translation[3];
    float rotationY; // radians about +y
    float diffuse[3];
    bool cube;       // else a sphere
};

inline std::string ManySeparators(int count, std::vector<SmallObject>* data = nullptr)
{
    std::string world = "#VRML V1.0 ascii\n# Many small objects\nSeparator {\n";
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        const SmallObject object{{f * 0.5f, 0, f * -0.25f}, f * 0.01f, {(i % 7) / 7.0f, 0.5f, (i % 3) / 3.0f}, i % 2 != 0};
        world += "  DEF Object" + std::to_string(i) + " Separator {\n"
                 "    Transform { translation " + Fixed(object.translation[0]) + " 0 " + Fixed(object.translation[2]) +
                 " rotation 0 1 0 " + Fixed(object.rotationY) + " }\n"
                 "    Material { diffuseColor " + Fixed(object.diffuse[0]) + " 0.5 " + Fixed(object.diffuse[2]) + " }\n"
                 "    " + (object.cube ? "Cube { width 1 height 2 depth 0.5 }" : "Sphere { radius 0.75 }") + "\n"
                 "  }\n";
        if (data != nullptr)
            data->push_back(object);
    }
    return world + "}\n";
}

// `count` cubes on a square grid, cube i dressed with the texture `tex<i mod textures>.bmp`: many shapes over a
// few textures, each cube asking for its texture.
inline std::string CubesOverTextures(int count, int textures)
{
    int side = 1;
    while (side * side < count)
        ++side;
    std::string world = "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < count; ++i)
        world += "Separator { Translation { translation " + std::to_string((i % side) * 2) + " " +
                 std::to_string((i / side) * 2) + " 0 } Texture2 { filename \"tex" + std::to_string(i % textures) +
                 ".bmp\" } Cube { } }\n";
    return world + "}\n";
}

// A terrain like a rover's landing site: a `side` x `side` grid of quads over a gently rolling height field,
// one IndexedFaceSet. With `textureFile` every corner carries a texture coordinate (the image spread once over
// the whole grid) and a Texture2 names the file; without, the same faces in one material.
inline std::string Terrain(int side, const std::string& textureFile = {})
{
    std::string world = "#VRML V1.0 ascii\n# A terrain of " + std::to_string(side) + " x " + std::to_string(side) +
                        " quads\nSeparator {\n"
                        "  PerspectiveCamera { position 0 " + Fixed(0.4f * side) + " " + Fixed(0.8f * side) +
                        " orientation 1 0 0 -0.4636 }\n"
                        "  ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n"
                        "  Material { diffuseColor 0.8 0.6 0.45 }\n";
    if (!textureFile.empty())
        world += "  Texture2 { filename \"" + textureFile + "\" }\n";
    const int n = side + 1;
    world += "  Coordinate3 { point [\n";
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float height = 0.6f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.25f * std::sin((x + z) * 0.31f);
            world += "    " + Fixed(static_cast<float>(x) - side / 2.0f) + " " + Fixed(height) + " " +
                     Fixed(static_cast<float>(z) - side / 2.0f) + ",\n";
        }
    world += "  ] }\n";
    if (!textureFile.empty()) {
        world += "  TextureCoordinate2 { point [\n";
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                world += "    " + Fixed(static_cast<float>(x) / side) + " " + Fixed(static_cast<float>(z) / side) + ",\n";
        world += "  ] }\n";
    }
    world += "  IndexedFaceSet { coordIndex [\n";
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const int a = z * n + x;
            world += "    " + std::to_string(a) + ", " + std::to_string(a + n) + ", " + std::to_string(a + n + 1) + ", " +
                     std::to_string(a + 1) + ", -1,\n";
        }
    world += "  ] }\n}\n";
    return world;
}

// A flat grid of `side` x `side` vertices and its quads, one two-sided IndexedFaceSet (no ShapeHints): with a
// side of 1,000 it takes two million vertices and almost two million polygons, the most one shape may hold.
inline std::string FlatGrid(int side)
{
    std::string world = "#VRML V1.0 ascii\nSeparator {\n  Coordinate3 { point [\n";
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            world += std::to_string(x) + " " + std::to_string(z) + " 0,\n";
    world += "  ] }\n  IndexedFaceSet { coordIndex [\n";
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            const int a = z * side + x;
            world += std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + side + 1) + "," +
                     std::to_string(a + side) + ",-1,\n";
        }
    return world + "  ] }\n}\n";
}

// The flat grid with a camera above it looking down at it at an angle, one directional light and a material.
inline std::string LitFlatGrid(int side)
{
    std::string world = FlatGrid(side);
    const std::string scene = "Separator {\n";
    const std::string view = "  PerspectiveCamera { position 200 -110 450 orientation 1 0 0 0.6 }\n"
                             "  DirectionalLight { direction 0.3 0.4 -1 }\n"
                             "  Material { diffuseColor 0.7 0.6 0.4 }\n";
    world.insert(world.find(scene) + scene.size(), view);
    return world;
}

// A cloud of `points` points in a box ten wide, two decimals each (about 16 bytes a point), and `pointSets`
// PointSets of all of them (none: the coordinates alone).
inline std::string PointCloud(std::size_t points, int pointSets = 1)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> hundredths(0, 999);
    std::string world = "#VRML V1.0 ascii\n# A cloud of " + std::to_string(points) + " points\nSeparator {\n"
                        "  Coordinate3 { point [\n";
    world.reserve(world.size() + 16 * points + 64);
    char line[48];
    for (std::size_t i = 0; i < points; ++i) {
        const int x = hundredths(random), y = hundredths(random), z = hundredths(random);
        std::snprintf(line, sizeof line, "%d.%02d %d.%02d %d.%02d,\n", x / 100, x % 100, y / 100, y % 100, z / 100,
                      z % 100);
        world += line;
    }
    world += "  ] }\n";
    for (int i = 0; i < pointSets; ++i)
        world += "  PointSet { }\n";
    return world + "}\n";
}

// One cloud of `points` points (as PointCloud) and `pointSets` PointSets of `each` points, the k-th starting
// at point k: a small world of much geometry, every PointSet of its own.
inline std::string ShiftedPointSets(std::size_t points, int pointSets, std::size_t each)
{
    std::string world = PointCloud(points, 0);
    world.resize(world.size() - 2); // the Separator's closing brace
    for (int k = 0; k < pointSets; ++k)
        world += "  PointSet { startIndex " + std::to_string(k) + " numPoints " + std::to_string(each) + " }\n";
    return world + "}\n";
}

// One IndexedFaceSet of a face for each step, the star that joins every one of `corners` corners of a circle
// to the one `step` further on: corners x (step - 1) crossings a face. Two-sided: SOLID without a vertex
// ordering says nothing of which side faces out.
inline std::string StarFaces(int corners, const std::vector<int>& steps)
{
    std::string world = "#VRML V1.0 ascii\nSeparator {\n  ShapeHints { shapeType SOLID }\n  Coordinate3 { point [\n";
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * 3.14159265358979 * i / corners;
        world += "    " + Fixed(static_cast<float>(std::cos(angle))) + " " + Fixed(static_cast<float>(std::sin(angle))) +
                 " 0,\n";
    }
    world += "  ] }\n  IndexedFaceSet { coordIndex [\n";
    for (int step : steps) {
        for (int i = 0; i < corners; ++i)
            world += std::to_string(i * step % corners) + ",";
        world += "-1,\n";
    }
    return world + "  ] }\n}\n";
}

// The same with `faces` faces of one step.
inline std::string StarFaces(int corners, int step, int faces)
{
    return StarFaces(corners, std::vector<int>(static_cast<std::size_t>(faces), step));
}

// One AsciiText of `strings` strings of `letters` letters each (the alphabet over and over, a blank every
// seventh letter): a world of much text in few bytes.
inline std::string ManyStrings(std::size_t strings, std::size_t letters)
{
    std::string world = "#VRML V1.0 ascii\nSeparator {\n  AsciiText { string [\n";
    world.reserve(world.size() + strings * (letters + 5) + 16);
    std::size_t next = 0;
    for (std::size_t s = 0; s < strings; ++s) {
        world += "\"";
        for (std::size_t i = 0; i < letters; ++i, ++next)
            world += next % 7 == 6 ? ' ' : static_cast<char>('a' + next % 26);
        world += "\",\n";
    }
    return world + "  ] }\n}\n";
}

// Parses the world on `stream` with the VRML reader's parser and frees what it read; false when it did
// not parse.
inline bool ParseWorld(OvexStream& stream)
{
    QvNode::init();
    QvInput in;
    in.setStream(&stream);
    QvGroup* root = nullptr;
    const bool parsed = QvReadScene(&in, &root) != 0;
    delete root;
    QvName::freeTable();
    QvNode::term();
    return parsed;
}

} // namespace worldgen
