// The primitives of the modelling interface. Each is built as a piece of its own in the primitive's frame and
// then placed by the current matrix, which is the same as placing every vertex through it.

#include "world3d/modelling/modelling.h"

#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/mdlerrors.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// A piece under construction, destroyed unless it is handed to the open clump. Its size is counted against
// the budgets of a shape file being read before it is made: none is made past them.
class Piece {
public:
    Piece(int vertices, int polygons)
        : clump(mdlBuildFits(static_cast<std::uint64_t>(vertices), static_cast<std::uint64_t>(polygons))
                    ? rkCreateClump(vertices, polygons)
                    : nullptr)
    {
    }
    ~Piece()
    {
        if (clump)
            rkDestroyClump(clump);
    }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    explicit operator bool() const { return clump != nullptr; }

    bool Vertex(const RkMatrix& frame, float x, float y, float z)
    {
        const RkV3d point{x, y, z};
        RkV3d placed;
        rkTransformPoint(&frame, &point, &placed);
        return rkAddVertex(clump, placed.x, placed.y, placed.z) != 0;
    }

    bool Polygon(std::initializer_list<int> vertices)
    {
        const std::vector<int> numbers(vertices);
        return rkAddClumpPolygon(clump, static_cast<int>(numbers.size()), numbers.data()) >= 0;
    }

    // Hands the piece to the open clump, placed by the current matrix.
    int Add()
    {
        RkClump* built = clump;
        clump = nullptr;
        return mdlAddPiece(built, false);
    }

private:
    RkClump* clump = nullptr;
};

bool BadSides(int sides)
{
    return sides < 3 || sides > MDL_MAX_PRIMITIVE_SIDES;
}

// The rotation that carries one step of a ring to the next: 360 / sides degrees about y (about -y when the
// radius is negative), acting before what the frame already holds.
void TurnStep(RkMatrix& frame, int sides, float radius)
{
    const float axis = radius < 0 ? -1.0f : 1.0f;
    rkRotateMatrix(&frame, 0, axis, 0, 360.0f / static_cast<float>(sides), RkCombine::Preconcat);
}

// A cone from `frame`: the apex, then the base ring, and triangles from the apex.
int BuildCone(RkMatrix frame, float height, float radius, int sides)
{
    Piece piece(sides + 1, sides);
    if (!piece)
        return 0;
    if (!piece.Vertex(frame, 0, height, 0))
        return 0;
    for (int i = 0; i < sides; ++i) {
        if (!piece.Vertex(frame, radius, 0, 0))
            return 0;
        TurnStep(frame, sides, radius);
    }
    for (int i = 0; i < sides; ++i)
        if (!piece.Polygon({1, 2 + i, 2 + (i + 1) % sides}))
            return 0;
    return piece.Add();
}

// The unit octahedron's surface, subdivided `level` times along each edge and pushed out to the unit sphere,
// from the top pole down. Rings of the upper half hold 4k points (k = 1..level), starting on +x and running
// towards -z; the lower half mirrors them.
struct Octasphere {
    std::vector<std::array<float, 3>> points;
    std::vector<int> ringStart; // index of each ring's first point; ring 0 is the top pole
    std::vector<int> ringSize;
};

void AddRing(Octasphere& sphere, int level, int k, float y)
{
    sphere.ringStart.push_back(static_cast<int>(sphere.points.size()));
    sphere.ringSize.push_back(k == 0 ? 1 : 4 * k);
    if (k == 0) {
        sphere.points.push_back({0, y, 0});
        return;
    }
    static constexpr float corners[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    const float reach = static_cast<float>(k) / static_cast<float>(level);
    for (int side = 0; side < 4; ++side) {
        for (int j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k);
            const float x = reach * (corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t);
            const float z = reach * (corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t);
            const float length = std::sqrt(x * x + y * y + z * z);
            sphere.points.push_back({x / length, y / length, z / length});
        }
    }
}

Octasphere MakeOctasphere(int level, bool whole)
{
    Octasphere sphere;
    const float n = static_cast<float>(level);
    for (int k = 0; k <= level; ++k)
        AddRing(sphere, level, k, (n - static_cast<float>(k)) / n);
    if (whole)
        for (int k = level - 1; k >= 0; --k)
            AddRing(sphere, level, k, -(n - static_cast<float>(k)) / n);
    return sphere;
}

// Triangles between a ring of 4(k-1) points (the pole when k is 1) and the next ring of 4k points; `below`
// turns them to face outward on the lower half, where the smaller ring lies beneath.
bool JoinRings(Piece& piece, const Octasphere& s, int smallRing, int largeRing, int k, bool below)
{
    const int small = s.ringStart[smallRing] + 1; // 1-based vertex numbers
    const int large = s.ringStart[largeRing] + 1;
    const int smallSize = s.ringSize[smallRing];
    const int largeSize = s.ringSize[largeRing];
    auto a = [&](int i) { return large + i % largeSize; };
    auto b = [&](int i) { return small + i % smallSize; };
    for (int side = 0; side < 4; ++side) {
        for (int j = 0; j < k; ++j) {
            const int bj = k == 1 ? small : b(side * (k - 1) + j);
            const int aj = a(side * k + j);
            const int aNext = a(side * k + j + 1);
            if (!(below ? piece.Polygon({bj, aNext, aj}) : piece.Polygon({bj, aj, aNext})))
                return false;
            if (j + 1 < k) {
                const int bNext = b(side * (k - 1) + j + 1);
                if (!(below ? piece.Polygon({bj, bNext, aNext}) : piece.Polygon({bj, aNext, bNext})))
                    return false;
            }
        }
    }
    return true;
}

int BuildOctasphere(float radius, int level, bool whole)
{
    const Octasphere sphere = MakeOctasphere(level, whole);
    const int triangles = (whole ? 8 : 4) * level * level;
    Piece piece(static_cast<int>(sphere.points.size()), triangles);
    if (!piece)
        return 0;
    RkMatrix frame;
    rkScaleMatrix(&frame, radius, radius, radius, RkCombine::Replace);
    for (const auto& p : sphere.points)
        if (!piece.Vertex(frame, p[0], p[1], p[2]))
            return 0;
    for (int k = 1; k <= level; ++k)
        if (!JoinRings(piece, sphere, k - 1, k, k, false))
            return 0;
    if (whole) {
        // Below the equator (ring `level`), ring level + m holds 4(level - m) points.
        for (int m = 1; m <= level; ++m) {
            const int k = level - m + 1;
            if (!JoinRings(piece, sphere, level + m, level + m - 1, k, true))
                return 0;
        }
    }
    return piece.Add();
}

bool RequireOpenClump()
{
    return mdlOpenClump() != nullptr;
}

} // namespace

int mdlCylinder(float height, float bottomRadius, float topRadius, int sides)
{
    if (!RequireOpenClump())
        return 0;
    if (BadSides(sides) || bottomRadius == 0 || topRadius == 0 || (bottomRadius < 0) != (topRadius < 0))
        return mdlSetError(MDL_ERR_PRIMITIVE);
    Piece piece(2 * sides, sides);
    if (!piece)
        return 0;
    RkMatrix frame;
    for (int i = 0; i < sides; ++i) {
        if (!piece.Vertex(frame, bottomRadius, 0, 0) || !piece.Vertex(frame, topRadius, height, 0))
            return 0;
        TurnStep(frame, sides, bottomRadius);
    }
    for (int i = 0; i < sides; ++i) {
        const int next = (i + 1) % sides;
        if (!piece.Polygon({2 * i + 1, 2 * next + 1, 2 * next + 2, 2 * i + 2}))
            return 0;
    }
    return piece.Add();
}

int mdlCone(float height, float radius, int sides)
{
    if (!RequireOpenClump())
        return 0;
    if (BadSides(sides) || radius == 0)
        return mdlSetError(MDL_ERR_PRIMITIVE);
    return BuildCone(RkMatrix{}, height, radius, sides);
}

int mdlDisc(float y, float radius, int sides)
{
    if (!RequireOpenClump())
        return 0;
    if (BadSides(sides) || radius == 0)
        return mdlSetError(MDL_ERR_PRIMITIVE);
    RkMatrix frame;
    rkTranslateMatrix(&frame, 0, y, 0, RkCombine::Replace);
    return BuildCone(frame, 0, radius, sides);
}

int mdlBlock(float width, float height, float depth)
{
    if (!RequireOpenClump())
        return 0;
    // A flat block is refused without an error code.
    if (width == 0 || height == 0 || depth == 0)
        return 0;
    Piece piece(8, 6);
    if (!piece)
        return 0;
    RkMatrix frame;
    rkScaleMatrix(&frame, width / 2, height / 2, depth / 2, RkCombine::Replace);
    for (int k = 0; k < 8; ++k) {
        const float x = (k & 4) ? 1.0f : -1.0f;
        const float y = (k & 2) ? 1.0f : -1.0f;
        const float z = (k & 1) ? 1.0f : -1.0f;
        if (!piece.Vertex(frame, x, y, z))
            return 0;
    }
    // Corner numbers from 1; each face runs counter-clockwise seen from outside, so none is culled there.
    static constexpr int faces[6][4] = {
        {4, 3, 1, 2}, {7, 8, 6, 5}, {4, 8, 7, 3}, {5, 6, 2, 1}, {3, 7, 5, 1}, {8, 4, 2, 6}};
    for (const auto& f : faces)
        if (!piece.Polygon({f[0], f[1], f[2], f[3]}))
            return 0;
    return piece.Add();
}

int mdlHemisphere(float radius, int level)
{
    if (!RequireOpenClump())
        return 0;
    if (level < 1 || level > MDL_MAX_SPHERE_LEVEL || radius == 0)
        return mdlSetError(MDL_ERR_PRIMITIVE);
    return BuildOctasphere(radius, level, false);
}

int mdlSphere(float radius, int level)
{
    if (!RequireOpenClump())
        return 0;
    if (level < 0 || level > MDL_MAX_SPHERE_LEVEL || radius == 0)
        return mdlSetError(MDL_ERR_PRIMITIVE);
    if (level == 0)
        return mdlBlock(radius, radius, radius);
    return BuildOctasphere(radius, level, true);
}
