#pragma once
// The shape search path: one process-wide list of directories, separated by ';', on which shape files and
// the textures that scripts name are found.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int MDL_SHAPEPATH_REPLACE = 1;
inline constexpr int MDL_SHAPEPATH_PREPEND = 2;
inline constexpr int MDL_SHAPEPATH_APPEND = 3;

// The path's buffer holds 1023 characters and the terminator.
inline constexpr std::size_t MDL_SHAPEPATH_SIZE = 1024;

// The environment variable that replaces the path when the kit opens.
inline constexpr const char* MDL_SHAPEPATH_VARIABLE = "RWSHAPEPATH";

// Mode 1 replaces the path, 2 puts `path` in front, 3 appends it; on an empty path every mode replaces.
// Nonzero on success; on failure the kit error is set and the path is left as it was.
int mdlSetShapePath(const char* path, int mode);
const char* mdlGetShapePath();
// Lets "RWSHAPEPATH", when set, replace the path; the kit calls it when it opens.
void mdlApplyShapePathVariable();

// The full name of an existing shape file, or null. An absolute name is taken as given; any other is joined
// to each entry of the path in turn as entry + '\' + name. The answer lives until the next search.
const char* mdlFindShapeFile(const char* name);

// How far the names inside a shape file may reach. A script fetched from the network may name only files
// on the shape path or beside itself: absolute names and ".." components are refused.
enum class ShapeTrust { Local, Network };

// True for a name a network script may not use.
bool mdlIsConfinedNameRefused(std::string_view name);

// Finds `name` for a file that `trust` describes and that lies in `besideDirectory` (its Windows-form
// directory, empty when not known). Local files search as mdlFindShapeFile; network files search the
// path and then their own directory, and never reach outside those.
std::optional<std::string> mdlFindShapeFileFor(std::string_view name, ShapeTrust trust,
    std::string_view besideDirectory);

// The Ovex3D interface's setter of the path (mode 1); returns `path`.
const char* Ovex3DSetShapePath(const char* path);
