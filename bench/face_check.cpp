// How often the tessellator's answer for a face that does not fan is refused and the face covered by slabs, and
// how often the triangles drawn are wrong: random small outlines on a grid (crossings, repeated corners, spikes,
// straight runs), each in the x-y plane, in the x-z plane and turned, scaled and moved at random. A face is
// wrong when a sample point inside it by the odd rule is not covered exactly once or one outside is covered.
// Then the time to split one face of 256 corners whose edges cross thousands of times (a star that joins every
// 101st point of a circle), in the x-y plane.
// usage: bench_face_check [FACES] [SEED]

#include "tests/platform/renderkit/odd_cover.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Tally {
    long faces = 0;
    long split = 0;  // faces that do not fan
    long slabs = 0;  // of those, faces covered by slabs after the tessellator's answer was refused
    long wrong = 0;  // faces some sample point of which is wrongly covered
    double seconds = 0;
};

// Whether the face's triangles are those of the slabs Tessellate falls back on.
bool AnsweredBySlabs(const std::vector<oddcover::Point>& outline, const oddcover::Frame& frame)
{
    const rk::Mesh mesh = oddcover::MeshOf(outline, frame);
    if (rk::FansExactly(mesh, mesh.faces[0]))
        return false;
    rk::FaceTriangles triangles, slabs;
    rk::Tessellate(mesh, mesh.faces[0], triangles);
    rk::CoverBySlabs(mesh, mesh.faces[0], slabs);
    // A face that covers nothing gets no triangles either way.
    return !triangles.corners.empty() && triangles.added.size() == slabs.added.size() &&
           triangles.corners == slabs.corners;
}

void Count(Tally& tally, const std::vector<oddcover::Point>& outline, const oddcover::Frame& frame)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<oddcover::Triangle> triangles = oddcover::TrianglesOf(outline, frame);
    tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++tally.faces;
    if (AnsweredBySlabs(outline, frame))
        ++tally.slabs;
    if (oddcover::WrongSamples(outline, triangles) > 0)
        ++tally.wrong;
}

void Print(const char* name, const Tally& t)
{
    std::printf("%-26s %7ld faces, %6ld covered by slabs (%.2f%%), %6ld drawn wrong (%.2f%%), %.1f us a face\n",
                name, t.faces, t.slabs, 100.0 * t.slabs / t.faces, t.wrong, 100.0 * t.wrong / t.faces,
                1e6 * t.seconds / t.faces);
}

// The time to split the star of 256 corners, best of five.
void Star()
{
    std::vector<oddcover::Point> star;
    for (int i = 0; i < 256; ++i) {
        const double angle = 2 * 3.14159265358979 * ((i * 101) % 256) / 256;
        star.push_back({std::cos(angle), std::sin(angle)});
    }
    double best = HUGE_VAL;
    std::size_t triangles = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        triangles = oddcover::TrianglesOf(star, oddcover::Frame{}).size();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-26s %7zu triangles, %.1f ms\n", "star of 256 corners", triangles, 1e3 * best);
}

} // namespace

int main(int argc, char** argv)
{
    const long faces = argc > 1 ? std::atol(argv[1]) : 52529;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 51);
    Tally flat, floor, turned;
    oddcover::Frame xz;
    xz.v = {0, 0, -1};
    for (long i = 0; i < faces; ++i) {
        const std::vector<oddcover::Point> outline = oddcover::RandomOutline(random);
        Count(flat, outline, oddcover::Frame{});
        Count(floor, outline, xz);
        Count(turned, outline, oddcover::RandomFrame(random));
    }
    Print("in the x-y plane", flat);
    Print("in the x-z plane", floor);
    Print("turned, scaled and moved", turned);
    Star();
    return 0;
}
