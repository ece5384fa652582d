#pragma once
// A lit, textured sphere clump for the rendering benchmarks.

#include "platform/renderkit/renderkit.h"

#include <cmath>
#include <numbers>

namespace benchsphere {

// A sphere of rings x segments quads split into triangles: 2 x rings x segments triangles.
inline RkClump* Sphere(int rings, int segments, float radius)
{
    RkClump* clump = rkCreateClump((rings + 1) * (segments + 1), 2 * rings * segments);
    for (int i = 0; i <= rings; ++i) {
        const double phi = std::numbers::pi * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const double theta = 2 * std::numbers::pi * j / segments;
            RkV3d n{static_cast<float>(std::sin(phi) * std::cos(theta)), static_cast<float>(std::cos(phi)),
                    static_cast<float>(-std::sin(phi) * std::sin(theta))};
            RkV3d p{n.x * radius, n.y * radius, n.z * radius};
            RkUV uv{static_cast<float>(j) / segments, static_cast<float>(i) / rings};
            rkAddVertexExt(clump, p, &uv, &n);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * (segments + 1) + j + 1, b = a + segments + 1;
            const int first[3] = {a, b, b + 1}, second[3] = {a, b + 1, a + 1};
            rkAddPolygon(clump, 3, first);
            rkAddPolygon(clump, 3, second);
        }
    return clump;
}

} // namespace benchsphere
