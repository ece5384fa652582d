#pragma once
// How the Ovex3D interface's values become the rendering kit's. Internal to the interface and the shapes.

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dtypes.h"

#include <cmath>

namespace ovex3d {

// Combine flag: 0 pre-multiply, 2 replace, any other value post-multiply.
constexpr RkCombine MapCombine(int flag)
{
    if (flag == OVEX3D_COMBINE_PRE)
        return RkCombine::Preconcat;
    if (flag == OVEX3D_COMBINE_REPLACE)
        return RkCombine::Replace;
    return RkCombine::Postconcat;
}

constexpr RkGeometrySampling MapDrawMode(int mode)
{
    if (mode == OVEX3D_DRAW_POINTCLOUD)
        return RkGeometrySampling::PointCloud;
    if (mode == OVEX3D_DRAW_WIREFRAME)
        return RkGeometrySampling::Wireframe;
    return RkGeometrySampling::Solid;
}

constexpr RkLightSampling MapLightSampling(int mode)
{
    return mode == OVEX3D_LIGHT_FACET ? RkLightSampling::Facet : RkLightSampling::Vertex;
}

constexpr RkAxisAlignment MapAxisAlignment(int alignment)
{
    switch (alignment) {
    case OVEX3D_ALIGN_ZORIENTX: return RkAxisAlignment::ZOrientX;
    case OVEX3D_ALIGN_ZORIENTY: return RkAxisAlignment::ZOrientY;
    case OVEX3D_ALIGN_XYZ: return RkAxisAlignment::XYZ;
    default: return RkAxisAlignment::None;
    }
}

constexpr RkTextureMap MapTextureMap(int map)
{
    return map == OVEX3D_TEXMAP_FROM_NORMALS ? RkTextureMap::FromNormals : RkTextureMap::Planar;
}

// The kit's clamp bits of a texture's wrapping along s (the kit's u) and t (v).
inline constexpr int kTextureWrapBits = kRkTextureClampU | kRkTextureClampV;
constexpr int MapTextureWrap(int wrapS, int wrapT)
{
    return (wrapS == OVEX3D_WRAP_CLAMP ? kRkTextureClampU : 0) | (wrapT == OVEX3D_WRAP_CLAMP ? kRkTextureClampV : 0);
}

// Axes and directions shorter than this (sum of the absolute components) are refused.
inline constexpr float kMinAxisLength = 0.05f;

inline bool AxisLongEnough(float x, float y, float z)
{
    return std::fabs(x) + std::fabs(y) + std::fabs(z) >= kMinAxisLength;
}

inline constexpr float kDegreesPerRadian = 180.0f / 3.1415926f;

} // namespace ovex3d
