#pragma once
// How far the build of one shape file may go. While a shape file is read (its includes with it), everything
// it builds is counted before it is made: vertices, polygons, primitives, the copies of its prototypes and the
// meshes of numeric and binary files. The count is asked against the budgets the layer above gives (that of
// one shape and what is left of the world's), so that a script whose prototypes multiply tenfold per level is
// refused before its memory is spent; its textures are asked against the textures' budget before they are
// read; and every few thousand items the build lets the layer's pump through. A file past a budget, or one
// whose memory cannot be had, is refused with the kit's error 3 (out of memory) and told, with the file and
// line it was refused at, to the observer; what the caller shows besides it goes on.

#include "platform/renderkit/renderkit.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class MdlRefusal {
    None,
    ShapeBudget,   // the file would build more than one shape may hold
    WorldBudget,   // more than is left of the world's budget
    TextureBudget, // one of its textures would pass the textures' budget
    NoMemory,      // its memory could not be had
    TooDeep,       // its clumps would nest deeper than MDL_MAX_CLUMP_DEPTH
};

// What the layer above answers. Each may be null: nothing is refused for it, no pump runs.
struct MdlBuildLimits {
    // Whether a shape holding this much fits the budgets; the reason when it does not.
    MdlRefusal (*fits)(std::uint64_t vertices, std::uint64_t polygons) = nullptr;
    // Lets waiting messages through (and looks for a stop signal); false abandons the read.
    bool (*goesOn)(std::uint64_t items) = nullptr;
    // Whether textures holding `texelBytes` more than now fit the textures' budget.
    bool (*texturesFit)(std::uint64_t texelBytes) = nullptr;
};
// Gives the module its limits (the 3D interface does as its library loads); returns the previous ones.
MdlBuildLimits mdlSetBuildLimits(const MdlBuildLimits& limits);

// A shape file refused. `file` is the one being read when it was refused (an include's own name when the
// include went past), `line` its line (0 for a numeric or binary file); the counts are what the file would
// have held (the geometry budgets only).
struct MdlRefusedFile {
    std::string file;
    int line = 0;
    MdlRefusal why = MdlRefusal::None;
    std::uint64_t vertices = 0;
    std::uint64_t polygons = 0;
};
using MdlFileRefusedObserver = void (*)(const MdlRefusedFile& refused);
// Sets the observer of refused files and returns the previous one; null: nobody is told.
MdlFileRefusedObserver mdlSetFileRefusedObserver(MdlFileRefusedObserver observer);

// The read of one shape file, from its start to its end: made around every read, it starts the count when no
// other read is under way and joins that one otherwise (an include). `line`, when given, is the read's line
// counter, by which a refusal is placed.
class MdlFileBuild {
public:
    MdlFileBuild(std::string_view file, const int* line);
    ~MdlFileBuild();
    MdlFileBuild(const MdlFileBuild&) = delete;
    MdlFileBuild& operator=(const MdlFileBuild&) = delete;

private:
    bool outermost;
    std::string previousFile;
    const int* previousLine;
};

// For the builders: counts this much more geometry of the file being read and asks the budgets; false (the
// kit error set and the refusal told) when it does not fit or the pump abandoned the read. True when no file
// is being read.
bool mdlBuildFits(std::uint64_t vertices, std::uint64_t polygons);
// Counts out geometry the file's read destroyed (a result replaced by a later one).
void mdlBuildDropped(std::uint64_t vertices, std::uint64_t polygons);
// Whether a texture read from `nativePath` fits the textures' budget, judged by its image's header before
// it is read (true when no file is being read). False sets the error and tells the refusal.
bool mdlTextureFileFits(const std::string& nativePath);
// Whether the textures, with one just read, are still within their budget (true when no file is being read).
bool mdlTexturesWithinBudget();
// The file's memory could not be had: the error is set and the refusal told.
void mdlBuildHadNoMemory();
// The file's clumps would nest deeper than they may: the error is set and the refusal told.
void mdlBuildNestsTooDeep();
// Whether a shape file is being read.
bool mdlFileBuildUnderWay();
// The vertices and polygons of a clump and every clump below it.
void mdlCountTree(RkClump* clump, std::uint64_t& vertices, std::uint64_t& polygons);
