// The kept triangles of the faces of a mesh that do not fan: made by the clump's builder or at the first draw.

#include "platform/renderkit/facesplit.h"

#include <algorithm>
#include <iterator>

#include "platform/renderkit/rkobjects.h"
#include "platform/win32/stopsignals.h"

namespace rk {
namespace {

// Whether face b's corners lie where face a's lie, taken the other way round: the back of a two-sided face.
bool RunsBack(const Mesh& mesh, const Face& a, const Face& b)
{
    if (a.count != b.count)
        return false;
    for (int k = 0; k < b.count; ++k) {
        const RkV3d& p = mesh.vertices[mesh.corners[b.first + k]].position;
        const RkV3d& q = mesh.vertices[mesh.corners[a.first + a.count - 1 - k]].position;
        if (p.x != q.x || p.y != q.y || p.z != q.z)
            return false;
    }
    return true;
}

bool HasSplit(const Mesh& mesh) { return mesh.split && mesh.split->MadeFor(mesh); }

bool Ask(const SplitPump& pump, std::uint64_t work) { return !pump.goesOn || pump.goesOn(pump.context, work); }

// The room the pump has for the slabs over a face of which `copies` are drawn (its back is the other).
struct SlabAsk {
    const SplitPump* pump;
    std::uint64_t copies;

    static int Fits(void* context, const SplitCost& beyond)
    {
        const auto* ask = static_cast<const SlabAsk*>(context);
        return ask->pump->slabsFit(ask->pump->context, beyond.addedPoints * ask->copies,
                                   beyond.addedTriangles * ask->copies);
    }
    static bool Made(void* context, const SplitCost& added, bool taken)
    {
        const auto* ask = static_cast<const SlabAsk*>(context);
        return !ask->pump->slabsMade || ask->pump->slabsMade(ask->pump->context, added.addedPoints * ask->copies,
                                                             added.addedTriangles * ask->copies, taken);
    }
};

// The work (about the cost of building a vertex each) done between two asks of the pump.
constexpr std::uint64_t kWorkBetweenAsks = 256;

} // namespace

SplitFace FaceSplit::FindKept(std::uint32_t f) const
{
    const auto at = std::lower_bound(kept_.begin(), kept_.end(), f,
                                     [](const Kept& kept, std::uint32_t face) { return kept.face < face; });
    if (at == kept_.end() || at->face != f)
        return {};
    const std::size_t corners = at == kept_.begin() ? 0 : std::prev(at)->cornersEnd;
    const std::size_t added = at == kept_.begin() ? 0 : std::prev(at)->addedEnd;
    return {std::span(corners_).subspan(corners, at->cornersEnd - corners),
            std::span(added_).subspan(added, at->addedEnd - added), true};
}

void FaceSplit::Keep(std::uint32_t f, int count, const FaceTriangles& triangles)
{
    corners_.insert(corners_.end(), triangles.corners.begin(), triangles.corners.end());
    added_.insert(added_.end(), triangles.added.begin(), triangles.added.end());
    EndFace(f, count);
}

void FaceSplit::EndFace(std::uint32_t f, int count)
{
    const std::size_t from = kept_.empty() ? 0 : kept_.back().cornersEnd;
    const std::size_t triangles = (corners_.size() - from) / 3;
    const auto fan = static_cast<std::size_t>(std::max(count - 2, 0));
    addedTriangles_ += triangles > fan ? triangles - fan : 0;
    kept_.push_back({f, corners_.size(), added_.size()});
}

void FaceSplit::KeepMirrorOfLast(std::uint32_t f, int count)
{
    const std::size_t cornersFrom = kept_.size() > 1 ? kept_[kept_.size() - 2].cornersEnd : 0;
    const std::size_t addedFrom = kept_.size() > 1 ? kept_[kept_.size() - 2].addedEnd : 0;
    const std::size_t cornersTo = kept_.back().cornersEnd;
    const std::size_t addedTo = kept_.back().addedEnd;
    // Corner k of the face is corner count - 1 - k of the other; added points keep their numbers.
    const auto mirrored = [count](int point) { return point >= 0 && point < count ? count - 1 - point : point; };
    corners_.reserve(corners_.size() + (cornersTo - cornersFrom));
    for (std::size_t i = cornersFrom; i + 2 < cornersTo; i += 3) {
        const int a = corners_[i], b = corners_[i + 1], c = corners_[i + 2];
        corners_.insert(corners_.end(), {mirrored(a), mirrored(c), mirrored(b)});
    }
    added_.reserve(added_.size() + (addedTo - addedFrom));
    for (std::size_t i = addedFrom; i < addedTo; ++i) {
        AddedPoint point = added_[i];
        for (int& from : point.from)
            from = mirrored(from);
        added_.push_back(point);
    }
    EndFace(f, count);
}

bool MakeFaceSplit(const Mesh& mesh, FaceSplit& split, const SplitPump& pump)
{
    split.SetFaceCount(mesh.faces.size());
    FaceTriangles triangles;
    bool lastFans = false;
    // Whether the face kept last was split with its back, whose room was asked with it.
    bool lastPaysBack = false;
    std::uint64_t pending = 0; // work done since the pump was last asked
    for (std::uint32_t f = 0; f < mesh.faces.size(); ++f) {
        const Face& face = mesh.faces[f];
        auto work = static_cast<std::uint64_t>(face.count);
        // The back of a two-sided face (its outline the other way round, just after it) fans as its front does:
        // whether a fan covers exactly depends neither on the corner it starts from nor on the way round.
        const bool back = f > 0 && RunsBack(mesh, mesh.faces[f - 1], face);
        const bool fans = back ? lastFans : FansExactly(mesh, face);
        lastFans = fans;
        if (!fans) {
            // Only the back the face before asked room for: the face after a back runs back along it too (a
            // two-sided face copied), but its slabs' room was asked for by none.
            if (back && lastPaysBack && split.LastIs(f - 1)) {
                split.KeepMirrorOfLast(f, face.count);
                lastPaysBack = false;
            } else {
                // A face left out for want of room for its slabs is kept with no triangles, and so is its back.
                const bool hasBack = f + 1 < mesh.faces.size() && RunsBack(mesh, face, mesh.faces[f + 1]);
                SlabAsk ask{&pump, hasBack ? 2u : 1u};
                const SlabRoom room{pump.slabsFit ? SlabAsk::Fits : nullptr, &ask, SlabAsk::Made};
                if (!Tessellate(mesh, face, triangles, room))
                    split.NoteLeftOut();
                split.Keep(f, face.count, triangles);
                lastPaysBack = hasBack;
                // The tessellator's sweep, and the check of its answer, which tries every pair of edges.
                work += triangles.corners.size() / 3 + triangles.added.size() + work * work / 32;
            }
        }
        // The pump is asked once some work has gathered: a face that fans is far less work than one call.
        pending += work;
        if (pending >= kWorkBetweenAsks) {
            if (!Ask(pump, pending))
                return false;
            pending = 0;
        }
    }
    return pending == 0 || Ask(pump, pending);
}

std::shared_ptr<const FaceSplit> SplitOf(Mesh& mesh)
{
    if (HasSplit(mesh))
        return mesh.split;
    auto split = std::make_shared<FaceSplit>();
    // A look at the stop note (a stop signal, the run's deadline) between every few hundred corners' work.
    const SplitPump pump{[](void*, std::uint64_t) { return !win32::StopOrDeadlineCame(); }, nullptr};
    if (MakeFaceSplit(mesh, *split, pump))
        mesh.split = split;
    return split;
}

namespace {

bool SplitTree(RkClump* clump, const SplitPump& pump)
{
    // A mesh shared with a shape built before keeps its split, unless faces of it were left out for want of
    // room for their slabs: this build may have the room, and is told of them otherwise.
    const bool cut = clump->mesh && HasSplit(*clump->mesh) && clump->mesh->split->LeftOut() > 0;
    if (clump->mesh && (!HasSplit(*clump->mesh) || (cut && pump.slabsFit))) {
        auto split = std::make_shared<FaceSplit>();
        if (!MakeFaceSplit(*clump->mesh, *split, pump))
            return false;
        // What its builder counted before was the most the faces could add; now it is known.
        SetSplitCost(*clump->mesh, split->AddedPoints(), split->AddedTriangles());
        clump->mesh->split = std::move(split);
    }
    for (RkClump* child = clump->firstChild; child; child = child->next)
        if (!SplitTree(child, pump))
            return false;
    return true;
}

} // namespace
} // namespace rk

bool rkSplitClumpFaces(RkClump* clump, bool (*goesOn)(void* context, std::uint64_t work), void* context,
                       int (*slabsFit)(void* context, std::uint64_t vertices, std::uint64_t triangles),
                       bool (*slabsMade)(void* context, std::uint64_t vertices, std::uint64_t triangles, bool taken))
{
    if (!rk::Check(clump, rk::Kind::Clump))
        return false;
    return rk::SplitTree(clump, rk::SplitPump{goesOn, context, slabsFit, slabsMade});
}
