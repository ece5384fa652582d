#include "world3d/modelling/mdlbudget.h"

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/sunraster.h"
#include "platform/win32/observerhook.h"
#include "world3d/modelling/mdlerrors.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// The pump runs once per this many vertices and polygons built: a few milliseconds of building, and next to
// nothing of the pump's cost.
constexpr std::uint64_t kItemsPerPump = 4096;

// The read under way: what it has built so far, and where it is.
struct Build {
    bool active = false;
    bool told = false;      // its refusal was told: the unwinding that follows tells nothing more
    bool abandoned = false; // the pump answered false
    std::uint64_t vertices = 0;
    std::uint64_t polygons = 0;
    std::uint64_t sincePump = 0;
    std::string file;
    const int* line = nullptr;
};

Build build;
MdlBuildLimits limits;
ObserverHook<MdlFileRefusedObserver> refused;

void Refuse(MdlRefusal why, std::uint64_t vertices, std::uint64_t polygons)
{
    mdlSetError(MDL_ERR_OUT_OF_MEMORY);
    if (std::exchange(build.told, true))
        return;
    refused.Post(MdlRefusedFile{build.file, build.line ? *build.line : 0, why, vertices, polygons});
}

// The messages the pump lets through may read shape files of their own: those are reads apart from this one,
// which is put back afterwards, however the pump ends.
bool Pump(std::uint64_t items)
{
    struct PutBack {
        Build saved;
        ~PutBack() { build = std::move(saved); }
    } putBack{std::exchange(build, Build{})};
    return limits.goesOn(items);
}

// The texels (four bytes each) of the BMP or Sun raster image whose header begins the file; 0 when the header
// is neither (the read then refuses it or the tally judges it once read).
std::uint64_t HeaderTexelBytes(const std::string& nativePath)
{
    std::array<unsigned char, 32> head{};
    std::ifstream in(nativePath, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return 0;
    std::int64_t width = 0, height = 0;
    if (head[0] == 'B' && head[1] == 'M') {
        if (imagecodecs::LoadLE32(&head[14]) == 12) { // the old core header
            width = imagecodecs::LoadLE16(&head[18]);
            height = static_cast<std::int16_t>(imagecodecs::LoadLE16(&head[20]));
        } else {
            width = static_cast<std::int32_t>(imagecodecs::LoadLE32(&head[18]));
            height = static_cast<std::int32_t>(imagecodecs::LoadLE32(&head[22]));
        }
    } else if (imagecodecs::LoadBE32(&head[0]) == imagecodecs::RAS_MAGIC) {
        width = imagecodecs::LoadBE32(&head[4]);
        height = imagecodecs::LoadBE32(&head[8]);
    }
    return static_cast<std::uint64_t>(std::llabs(width)) * static_cast<std::uint64_t>(std::llabs(height)) * 4;
}

} // namespace

MdlBuildLimits mdlSetBuildLimits(const MdlBuildLimits& given) { return std::exchange(limits, given); }

MdlFileRefusedObserver mdlSetFileRefusedObserver(MdlFileRefusedObserver observer) { return refused.Set(observer); }

MdlFileBuild::MdlFileBuild(std::string_view file, const int* line)
    : outermost(!build.active), previousFile(build.file), previousLine(build.line)
{
    if (outermost) {
        build = Build{};
        build.active = true;
    }
    if (!file.empty())
        build.file = file;
    build.line = line;
}

MdlFileBuild::~MdlFileBuild()
{
    if (outermost) {
        build = Build{};
        return;
    }
    build.file = std::move(previousFile);
    build.line = previousLine;
}

bool mdlFileBuildUnderWay() { return build.active; }

bool mdlBuildFits(std::uint64_t vertices, std::uint64_t polygons)
{
    if (!build.active)
        return true;
    if (build.abandoned || build.told)
        return mdlSetError(build.abandoned ? MDL_ERR_READ : MDL_ERR_OUT_OF_MEMORY);
    const std::uint64_t allVertices = build.vertices + vertices;
    const std::uint64_t allPolygons = build.polygons + polygons;
    if (limits.fits) {
        if (const MdlRefusal why = limits.fits(allVertices, allPolygons); why != MdlRefusal::None) {
            Refuse(why, allVertices, allPolygons);
            return false;
        }
    }
    build.vertices = allVertices;
    build.polygons = allPolygons;
    build.sincePump += vertices + polygons;
    if (build.sincePump < kItemsPerPump || !limits.goesOn)
        return true;
    if (!Pump(std::exchange(build.sincePump, 0))) {
        build.abandoned = true;
        return mdlSetError(MDL_ERR_READ);
    }
    return true;
}

void mdlBuildDropped(std::uint64_t vertices, std::uint64_t polygons)
{
    build.vertices -= std::min(build.vertices, vertices);
    build.polygons -= std::min(build.polygons, polygons);
}

bool mdlTextureFileFits(const std::string& nativePath)
{
    if (!build.active || !limits.texturesFit || limits.texturesFit(HeaderTexelBytes(nativePath)))
        return true;
    Refuse(MdlRefusal::TextureBudget, 0, 0);
    return false;
}

bool mdlTexturesWithinBudget()
{
    if (!build.active || !limits.texturesFit || limits.texturesFit(0))
        return true;
    Refuse(MdlRefusal::TextureBudget, 0, 0);
    return false;
}

void mdlBuildHadNoMemory()
{
    if (build.active)
        Refuse(MdlRefusal::NoMemory, 0, 0);
    else
        mdlSetError(MDL_ERR_OUT_OF_MEMORY);
}

void mdlBuildNestsTooDeep()
{
    if (build.active)
        Refuse(MdlRefusal::TooDeep, 0, 0);
    else
        mdlSetError(MDL_ERR_OUT_OF_MEMORY);
}

void mdlCountTree(RkClump* clump, std::uint64_t& vertices, std::uint64_t& polygons)
{
    std::pair<std::uint64_t, std::uint64_t> sum{0, 0};
    rkForAllClumpsInHierarchy(
        clump,
        [](RkClump* c, void* p) {
            auto* s = static_cast<std::pair<std::uint64_t, std::uint64_t>*>(p);
            s->first += static_cast<std::uint64_t>(rkGetClumpNumVertices(c));
            s->second += static_cast<std::uint64_t>(rkGetClumpNumPolygons(c));
            return c;
        },
        &sum);
    vertices = sum.first;
    polygons = sum.second;
}
