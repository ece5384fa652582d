#pragma once
// The records and enumerations that cross the Ovex3D interface: the VRML scene builder fills them and the 3D
// objects and shapes consume them. Declared here once; every library that uses them includes this header.

#include "platform/win32/wintypes.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------------------
// Enumerations. Values outside the named ones are accepted everywhere and mapped as each function says.

enum Ovex3dDrawMode : int {
    OVEX3D_DRAW_POINTCLOUD = 1,
    OVEX3D_DRAW_WIREFRAME = 2,
    OVEX3D_DRAW_SOLID = 3, // any value other than 1 and 2 draws solid
};

enum Ovex3dLightSampling : int {
    OVEX3D_LIGHT_FACET = 1,  // flat
    OVEX3D_LIGHT_VERTEX = 2, // any value other than 1: smooth
};

enum Ovex3dAxisAlignment : int {
    OVEX3D_ALIGN_NONE = 0, // any value other than 1..3
    OVEX3D_ALIGN_ZORIENTX = 1,
    OVEX3D_ALIGN_ZORIENTY = 2,
    OVEX3D_ALIGN_XYZ = 3,
};

// Parts of a cone or cylinder.
enum Ovex3dParts : int {
    OVEX3D_PART_SIDES = 1,
    OVEX3D_PART_TOP = 2,
    OVEX3D_PART_BOTTOM = 3,
    OVEX3D_PART_ALL = 0xFF,
};

// How a texture continues past its edges along one axis.
enum Ovex3dTextureWrap : int {
    OVEX3D_WRAP_REPEAT = 0, // it starts again
    OVEX3D_WRAP_CLAMP = 1,  // its edge stretches on
};

enum Ovex3dTextureMap : int {
    OVEX3D_TEXMAP_PLANAR = 1, // any value other than 3
    OVEX3D_TEXMAP_FROM_NORMALS = 3,
};

// Combine flag of the transform calls: how an operation joins a matrix already there.
inline constexpr int OVEX3D_COMBINE_PRE = 0;     // the operation acts first, in the existing frame
inline constexpr int OVEX3D_COMBINE_REPLACE = 2; // the operation replaces the matrix
inline constexpr int OVEX3D_COMBINE_POST = 1;    // any other value: the operation acts after the matrix

// Combine mode of the texture-coordinate matrix (UVScale, UVRotate, UVTranslate).
inline constexpr int OVEX3D_UV_PRE = 0;       // the new operation applies first
inline constexpr int OVEX3D_UV_POST = 1;      // the new operation applies after the matrix
inline constexpr int OVEX3D_UV_OVERWRITE = 2; // only the operation's own elements are written

// Projection of Ovex3DSetCameraProjection.
inline constexpr int OVEX3D_PROJECTION_PARALLEL = 1; // any other value: perspective

// Kind of an indexed primitive.
enum Ovex3dPrimitiveKind : int {
    OVEX3D_FACESET = 0,
    OVEX3D_LINESET = 1,
    OVEX3D_POINTSET = 2,
    OVEX3D_TRIANGLESTRIPSET = 3,
};

// VRML material binding values carried in `_Ovex3dState::materialBinding`.
enum Ovex3dBinding : int {
    OVEX3D_BIND_DEFAULT = 0,
    OVEX3D_BIND_OVERALL = 2,
    OVEX3D_BIND_PER_PART = 3,
    OVEX3D_BIND_PER_PART_INDEXED = 4,
    OVEX3D_BIND_PER_FACE = 5,
    OVEX3D_BIND_PER_FACE_INDEXED = 6,
    OVEX3D_BIND_PER_VERTEX = 7,
    OVEX3D_BIND_PER_VERTEX_INDEXED = 8,
};

// `_Ovex3dShapeIndexedPrimitive::textureIndexMode`: one texture coordinate index per coordinate index.
inline constexpr int OVEX3D_TEXINDEX_PER_CORNER = 8;

// Device information codes of Ovex3DGetDeviceInfo and the device control code of Ovex3DInit.
inline constexpr int OVEX3D_INFO_PALETTE_DEVICE = 3;
inline constexpr int OVEX3D_INFO_PALETTE = 4;
inline constexpr int OVEX3D_INFO_PALETTE_SIZE = 5;
inline constexpr int OVEX3D_INFO_FIRST_FREE_INDEX = 6;
inline constexpr int OVEX3D_INFO_LAST_FREE_INDEX = 7;
inline constexpr int OVEX3D_INFO_DIB_BUFFER = 1000;
inline constexpr int OVEX3D_INFO_DIB_BUFFER2 = 1001;
inline constexpr int OVEX3D_INFO_WING_BUFFER = 1002;
inline constexpr int OVEX3D_INFO_BACKGROUND_PALETTE = 1003;
inline constexpr int OVEX3D_CONTROL_BACKGROUND_PALETTE = 1001;

// ---------------------------------------------------------------------------------------------------------
// Flag bits of `_Ovex3dState::flags`: a member counts only when its bit is set.

inline constexpr std::uint32_t OVEX3D_STATE_COLOR = 0x1;
inline constexpr std::uint32_t OVEX3D_STATE_EMISSIVE = 0x2;
inline constexpr std::uint32_t OVEX3D_STATE_AMBIENT = 0x4;
inline constexpr std::uint32_t OVEX3D_STATE_DIFFUSE = 0x8;
inline constexpr std::uint32_t OVEX3D_STATE_SPECULAR = 0x10;
inline constexpr std::uint32_t OVEX3D_STATE_SHININESS = 0x20;
inline constexpr std::uint32_t OVEX3D_STATE_TRANSPARENCY = 0x40;
inline constexpr std::uint32_t OVEX3D_STATE_TEXTURE = 0x1000;
inline constexpr std::uint32_t OVEX3D_STATE_PART_MATERIALS = 0x2000;
inline constexpr std::uint32_t OVEX3D_STATE_TEXCOORDS = 0x4000;
inline constexpr std::uint32_t OVEX3D_STATE_GEOMETRY_SAMPLING = 0x8000;
inline constexpr std::uint32_t OVEX3D_STATE_SHAPE_HINTS = 0x10000;
inline constexpr std::uint32_t OVEX3D_STATE_NORMALS = 0x20000;
inline constexpr std::uint32_t OVEX3D_STATE_COLLISION = 0x40000;
inline constexpr std::uint32_t OVEX3D_STATE_AXIS_ALIGNMENT = 0x80000;
inline constexpr std::uint32_t OVEX3D_STATE_LIGHT_SAMPLING = 0x100000;

// Shape hints: `vertexOrdering` 1 reverses the vertex order of faces; `shapeType` 1 means solid.
inline constexpr int OVEX3D_ORDER_REVERSED = 1;
inline constexpr int OVEX3D_SHAPE_SOLID = 1;

// ---------------------------------------------------------------------------------------------------------
// Records

struct _Ovex3dPoint {
    float x = 0;
    float y = 0;
    float z = 0;
};
struct _Ovex3dTranslation {
    float x = 0;
    float y = 0;
    float z = 0;
};
struct _Ovex3dScale {
    float x = 1;
    float y = 1;
    float z = 1;
};
// The axis and the angle in radians.
struct _Ovex3dRotation {
    float x = 0;
    float y = 0;
    float z = 1;
    float angle = 0;
};
// 16 floats row by row, the translation in the fourth row.
struct _Ovex3dMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The texture of a shape's appearance.
struct _Ovex3dTexturePart {
    int wrapS = 0; // Ovex3dTextureWrap
    int wrapT = 0; // Ovex3dTextureWrap
    int textureMap = 0; // Ovex3dTextureMap
    int reserved1 = 0;
    int reserved2 = 0;
    HBITMAP bitmap = nullptr;               // made by the reader, deleted by it after the shape is built
    std::string fileName;                   // the texture's absolute URL, whole however long
};

// The appearance of one shape; a default record is all zero, as the scene builder starts it. Colour arrays hold three floats (red, green, blue) per entry; each count is
// the number of entries of its array.
struct _Ovex3dState {
    std::uint32_t flags = 0;
    int geometrySampling = 0; // Ovex3dDrawMode
    float color[3] = {};
    float ambientColor[3] = {};
    float diffuseColor[3] = {};
    float specularColor[3] = {};
    float emissiveColor[3] = {};
    float shininess = 0;    // carried, not used by the shape code
    float transparency = 0; // 0 opaque .. 1 clear
    int materialBinding = 0; // Ovex3dBinding
    std::uint32_t materialIndexCount = 0;
    std::uint32_t ambientCount = 0;
    std::uint32_t diffuseCount = 0;
    std::uint32_t specularCount = 0;
    std::uint32_t emissiveCount = 0;
    std::uint32_t shininessCount = 0;
    std::uint32_t transparencyCount = 0;
    const int* materialIndices = nullptr;
    const float* ambientColors = nullptr;
    const float* diffuseColors = nullptr;
    const float* specularColors = nullptr;
    const float* emissiveColors = nullptr;
    const float* shininesses = nullptr;
    const float* transparencies = nullptr;
    _Ovex3dTexturePart texture;
    int vertexOrdering = 0; // OVEX3D_ORDER_REVERSED reverses faces
    int shapeType = 0;      // OVEX3D_SHAPE_SOLID: no back faces
    int faceType = 0;       // carried only
    int collision = 0;
    int axisAlignment = 0; // Ovex3dAxisAlignment
    int lightSampling = 0; // Ovex3dLightSampling
};

// The geometry of an indexed shape. Vertices and normals hold three floats each, texture coordinates two.
// In the coordinate index array -1 ends a face or a line. Normals, their indices and binding are carried
// only: the kit computes normals itself.
struct _Ovex3dShapeIndexedPrimitive {
    int kind = OVEX3D_FACESET; // Ovex3dPrimitiveKind
    std::uint32_t vertexCount = 0;
    std::uint32_t coordIndexCount = 0;
    std::uint32_t texCoordCount = 0;
    std::uint32_t texCoordIndexCount = 0;
    std::uint32_t normalCount = 0;
    std::uint32_t normalIndexCount = 0;
    const float* vertices = nullptr;
    const int* coordIndices = nullptr;
    const float* texCoords = nullptr;
    const int* texCoordIndices = nullptr;
    const float* normals = nullptr;
    const int* normalIndices = nullptr;
    int textureIndexMode = 0; // OVEX3D_TEXINDEX_PER_CORNER or 0
    int normalBinding = OVEX3D_BIND_DEFAULT;
};

// A 3D text request: lines of `text` are separated by newlines.
struct _Ovex3dShapeText {
    const char* text = nullptr;
    int stringCount = 0;
    const float* widths = nullptr; // carried only
    int widthCount = 0;            // carried only
    float spacing = 0;             // line advance
    float size = 0;                // scale of the glyphs
    int facesViewer = 0;           // nonzero builds the whole text as one clump
    int family = 0;                // carried only
    int style = 0;                 // carried only
    int justification = 0;         // 0 left, 1 centre, 2 right
    _Ovex3dState state;
};
