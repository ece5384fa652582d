#pragma once
// The two plain mesh formats of shape files, parsed into one mesh before any clump is made:
//
// Numeric text: the vertex count V and polygon count P, V vertices (x y z), then P polygons, each a vertex
// count n (3-256), n 1-based vertex numbers and, on the rest of the same line, optionally six reals (ambient,
// diffuse, specular, red, green, blue). A token beginning '#' comments out the rest of its line.
//
// Binary (big-endian, IEEE floats): "KVMB", the vertex entry count E, the polygon count P, an optional
// version word ("VN" in its two low bytes, then the tens and units digits), E vertex entries (x y z, or six
// words of which the first three are x y z when there is no version word) of which the first 8 are the
// kit's reserved slots, then P polygons: a 16-bit count, 16-bit vertex numbers, three coefficients and a
// colour. Whatever follows the polygons is the kit's own clump data; this kit derives all of it from the
// geometry, so it is not read.

#include "world3d/modelling/shapetext.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr std::uint32_t MDL_BINARY_MAGIC = 0x4B564D42; // "KVMB"
inline constexpr int MDL_BINARY_RESERVED_VERTICES = 8;
inline constexpr int MDL_POLYGON_MIN_VERTICES = 3;
inline constexpr int MDL_POLYGON_MAX_VERTICES = 256;

struct ShapeFilePolygon {
    std::uint32_t firstIndex = 0; // into ShapeFileMesh::indices
    std::uint16_t count = 0;
    bool hasMaterial = false;
    float ambient = 0, diffuse = 0, specular = 0;
    float red = 0, green = 0, blue = 0;
};

struct ShapeFileMesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<int> indices; // 1-based vertex numbers, checked against `vertices`
    std::vector<ShapeFilePolygon> polygons;
};

// True when the text begins with two integers (as "%d %d" reads them); `in` then stands after them.
bool mdlSniffNumericHeader(ShapeText& in, int& vertexCount, int& polygonCount);

// Reads the body of a numeric text shape after its header. False (with the kit error set) on failure.
bool mdlParseNumericShape(ShapeText& in, int vertexCount, int polygonCount, ShapeFileMesh& mesh);

// The binary shape's version from its version word (-1 without one); false when the word is not one.
bool mdlBinaryVersionFromWord(std::uint32_t word, int& version);

// Reads a whole binary shape, magic included. False (with the kit error set) on failure.
bool mdlParseBinaryShape(ShapeText& in, ShapeFileMesh& mesh);

// Reads `count` big-endian elements of `elementSize` bytes (1, 2 or 4) into `out`, swapped to host order.
// Error 81 for another size, error 10 when the data runs short.
bool mdlReadBigEndian(ShapeText& in, void* out, std::size_t elementSize, std::size_t count);
