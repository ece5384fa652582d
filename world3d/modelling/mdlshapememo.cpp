// Geometry of built-in shapes remembered by the arguments they were built from, so that a world of many
// equal shapes builds each kind once and the rest share its finished geometry.

#include "world3d/modelling/modelling.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/modelling/mdlcontext.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A few kinds are enough: worlds repeat one shape many times, rarely many shapes each many times.
constexpr std::size_t kRememberedShapes = 32;

struct Remembered {
    std::string key;          // the builder's key, then the current matrix it was built under
    RkClump* clump = nullptr; // holds the finished geometry; in no scene
};

std::vector<Remembered>& Memo()
{
    static std::vector<Remembered> memo;
    return memo;
}

// The open clump proper, or null when no clump is open; sets no error.
RkClump* OpenClumpQuietly()
{
    MdlParseContext* context = mdlCurrentContext();
    MdlCreationContext* open = context ? context->CurrentClump() : nullptr;
    return open && !open->pieces.empty() ? open->pieces.front() : nullptr;
}

bool Empty(const RkClump* clump) { return rkGetClumpNumVertices(clump) == 0 && rkGetClumpNumPolygons(clump) == 0; }

std::string KeyOf(const void* key, int size)
{
    std::string bytes(static_cast<const char*>(key), static_cast<std::size_t>(size));
    const RkMatrix* matrix = mdlCurrentMatrix();
    const RkMatrix identity;
    bytes.append(reinterpret_cast<const char*>((matrix ? matrix : &identity)->m), sizeof identity.m);
    return bytes;
}

} // namespace

int mdlRecallShape(const void* key, int size)
{
    RkClump* open = OpenClumpQuietly();
    if (!key || size <= 0 || !open || !Empty(open))
        return 0;
    const std::string wanted = KeyOf(key, size);
    auto& memo = Memo();
    for (auto it = memo.rbegin(); it != memo.rend(); ++it)
        if (it->key == wanted)
            return rkShareClumpGeometry(open, it->clump) ? 1 : 0;
    return 0;
}

int mdlRememberShape(const void* key, int size)
{
    RkClump* open = OpenClumpQuietly();
    if (!key || size <= 0 || !open || Empty(open))
        return 0;
    RkClump* held = rkCreateClump(0, 0);
    if (!held)
        return 0;
    if (!rkShareClumpGeometry(held, open) || !rkFinishClump(held)) {
        rkDestroyClump(held);
        return 0;
    }
    auto& memo = Memo();
    if (memo.size() >= kRememberedShapes) {
        rkDestroyClump(memo.front().clump);
        memo.erase(memo.begin());
    }
    memo.push_back({KeyOf(key, size), held});
    return 1;
}

void mdlForgetShapes()
{
    for (const Remembered& remembered : Memo())
        rkDestroyClump(remembered.clump);
    Memo().clear();
}
