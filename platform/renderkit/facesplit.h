#pragma once
// The triangles of the faces of a mesh that do not fan, made once and kept with the mesh. A face whose edges
// cross many times takes a while to split, and a shape may hold thousands of them: its builder makes them with
// its pump running between faces, so that a world's time-out, a window closed and the stop signals get
// through; a mesh built otherwise has them made at its first draw or pick.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/renderkit/triangulate.h"

namespace rk {

// The triangles of one face (positions as in FaceTriangles), or none when the face fans. A face that covers
// nothing is split into no triangles at all.
struct SplitFace {
    std::span<const int> corners;
    std::span<const AddedPoint> added;
    bool split = false;

    bool Fans() const { return !split; }
};

// Calls emit(a, b, c) for every triangle of a face of `count` corners: the fan, or its split's triangles.
template <class Emit> void ForEachTriangle(int count, const SplitFace& split, Emit&& emit)
{
    if (split.Fans())
        ForEachFanTriangle(count, emit);
    else
        ForEachListedTriangle(split.corners, emit);
}

// The triangles of every face of a mesh that does not fan, end to end: a mesh may have very many such faces.
class FaceSplit {
public:
    // The triangles of face f: none when it fans (as nearly every face of nearly every mesh does).
    SplitFace Find(std::uint32_t f) const { return kept_.empty() ? SplitFace{} : FindKept(f); }
    // Whether it was made for these faces: a face added since is in none.
    bool MadeFor(const Mesh& mesh) const { return faceCount_ == mesh.faces.size(); }

    // Keeps the triangles of face f, which comes after every face kept so far.
    void Keep(std::uint32_t f, int count, const FaceTriangles& triangles);
    // Keeps for face f the triangles of the face kept last, whose outline f runs the other way round (the
    // back of a two-sided face): the same triangles, each wound the other way.
    void KeepMirrorOfLast(std::uint32_t f, int count);
    // Whether the face kept last is face f.
    bool LastIs(std::uint32_t f) const { return !kept_.empty() && kept_.back().face == f; }
    void SetFaceCount(std::size_t faces) { faceCount_ = faces; }

    // What the kept faces add to the mesh's geometry when drawn: their added points, and their triangles
    // beyond the corners less two of a face that fans.
    std::uint64_t AddedPoints() const { return added_.size(); }
    std::uint64_t AddedTriangles() const { return addedTriangles_; }
    // The faces left out for want of room for their slabs (each kept with no triangles).
    std::uint64_t LeftOut() const { return leftOut_; }
    void NoteLeftOut() { ++leftOut_; }

private:
    struct Kept {
        std::uint32_t face;
        std::size_t cornersEnd; // where its triangles and added points end in the stores
        std::size_t addedEnd;
    };
    std::vector<Kept> kept_;
    std::vector<int> corners_;
    std::vector<AddedPoint> added_;
    std::size_t faceCount_ = 0;
    std::uint64_t addedTriangles_ = 0;
    std::uint64_t leftOut_ = 0;

    void EndFace(std::uint32_t f, int count);
    SplitFace FindKept(std::uint32_t f) const;
};

// What splitting faces asks after every face, told the work done since (about the cost of building a vertex
// each): whether it goes on. And, before the slabs cover a face, whether there is room for what they add at
// most beyond what its builder counted (both sides of a two-sided face together); without room the face is
// not covered (without `slabsFit`, there always is); its answers are those of rkSplitClumpFaces. Once they are
// made, `slabsMade` (when given) is told what they truly add and whether the most was taken, and answers
// whether they are kept.
struct SplitPump {
    bool (*goesOn)(void* context, std::uint64_t work) = nullptr;
    void* context = nullptr;
    int (*slabsFit)(void* context, std::uint64_t vertices, std::uint64_t triangles) = nullptr;
    bool (*slabsMade)(void* context, std::uint64_t vertices, std::uint64_t triangles, bool taken) = nullptr;
};

// Splits the faces of the mesh that do not fan into `split`. False when the pump stopped it: `split` then
// holds the faces split so far, and the rest fan.
bool MakeFaceSplit(const Mesh& mesh, FaceSplit& split, const SplitPump& pump);

// The split the mesh keeps, made now when it has none for its faces. A stop signal that comes meanwhile fans
// the rest, so that the program ends within moments; such a split is used once and not kept.
std::shared_ptr<const FaceSplit> SplitOf(Mesh& mesh);

} // namespace rk
