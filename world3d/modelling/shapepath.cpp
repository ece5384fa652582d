/*
 * Holds the process-wide shape path and finds shape files on it. mdlSetShapePath edits the one
 * string. Each search splits it on ';' and joins each entry and the name with a backslash; stat
 * then tests whether a regular file exists there, after win32::NativePath translates the name.
 * Local names may be absolute and then skip the path, while network names are screened by
 * mdlIsConfinedNameRefused and may also be found beside their own file.
 */
#include "world3d/modelling/shapepath.h"

#include "platform/win32/paths.h"
#include "world3d/modelling/mdlerrors.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

std::string shapePath;      // at most MDL_SHAPEPATH_SIZE - 1 characters
std::string lastFoundName;  // mdlFindShapeFile's answer

// A replacing path may have up to 1022 characters, while prepending or appending can reach 1023
// with the added ';'.
constexpr std::size_t kMaxReplaceLength = MDL_SHAPEPATH_SIZE - 2;

bool IsAbsoluteName(std::string_view name)
{
    if (name.empty())
        return false;
    if (name[0] == '\\' || name[0] == '/')
        return true;
    // A drive letter and colon count as absolute even without a separator, so "C:x" is absolute.
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

bool IsRegularFile(std::string_view windowsName)
{
    struct stat st;
    const std::string native = win32::NativePath(windowsName);
    // Directories, and names that stat cannot reach, count as not found.
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(std::string_view directory, std::string_view name)
{
    std::string joined(directory);
    joined += '\\';
    joined += name;
    return joined;
}

// The first entry of the path under which `name` exists. An empty entry ends the search.
std::optional<std::string> SearchPath(std::string_view name)
{
    std::string_view rest = shapePath;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        // For example, with "a;;b" the search never looks in b.
        if (entry.empty())
            break;
        std::string joined = Join(entry, name);
        if (IsRegularFile(joined))
            return joined;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> FindLocal(std::string_view name)
{
    if (IsAbsoluteName(name)) {
        if (IsRegularFile(name))
            return std::string(name);
        return std::nullopt;
    }
    return SearchPath(name);
}

} // namespace

int mdlSetShapePath(const char* path, int mode)
{
    if (!path)
        return mdlSetError(MDL_ERR_NULL_ARGUMENT);
    const std::size_t length = std::strlen(path);
    // Appending to an empty path would otherwise give ";x", whose empty first entry would stop
    // every search.
    if (shapePath.empty())
        mode = MDL_SHAPEPATH_REPLACE;
    switch (mode) {
    case MDL_SHAPEPATH_REPLACE:
        if (length > kMaxReplaceLength)
            return mdlSetError(MDL_ERR_SHAPEPATH_TOO_LONG);
        shapePath.assign(path, length);
        return 1;
    case MDL_SHAPEPATH_PREPEND:
    case MDL_SHAPEPATH_APPEND:
        // The sum plus the ';' must stay within 1023. For example, a 1000-character path can take
        // up to 22 more characters.
        if (shapePath.size() + length >= MDL_SHAPEPATH_SIZE - 1)
            return mdlSetError(MDL_ERR_SHAPEPATH_TOO_LONG);
        shapePath = mode == MDL_SHAPEPATH_PREPEND ? std::string(path, length) + ';' + shapePath
                                                  : shapePath + ';' + std::string(path, length);
        return 1;
    default:
        return mdlSetError(MDL_ERR_SHAPEPATH_MODE);
    }
}

const char* mdlGetShapePath()
{
    return shapePath.c_str();
}

void mdlApplyShapePathVariable()
{
    // A value that is too long is refused by mdlSetShapePath, and the path stays as it was.
    if (const char* value = std::getenv(MDL_SHAPEPATH_VARIABLE))
        mdlSetShapePath(value, MDL_SHAPEPATH_REPLACE);
}

const char* mdlFindShapeFile(const char* name)
{
    if (!name)
        return nullptr;
    std::optional<std::string> found = FindLocal(name);
    if (!found)
        return nullptr;
    // The answer is kept here so the returned pointer stays valid; a failed search leaves the
    // previous answer untouched.
    lastFoundName = std::move(*found);
    return lastFoundName.c_str();
}

bool mdlIsConfinedNameRefused(std::string_view name)
{
    // A ':' is refused anywhere in the name, not only after a drive letter.
    if (name.empty() || IsAbsoluteName(name) || name.find(':') != std::string_view::npos)
        return true;
    std::size_t start = 0;
    // Splits on both separators, up to and including the last component. Only a component that is
    // exactly ".." is refused, so "a..b" passes and "a/../b" does not.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::string> mdlFindShapeFileFor(std::string_view name, ShapeTrust trust,
    std::string_view besideDirectory)
{
    // Local names, absolute ones included, are searched as mdlFindShapeFile searches them.
    if (trust == ShapeTrust::Local)
        return FindLocal(name);
    if (mdlIsConfinedNameRefused(name))
        return std::nullopt;
    if (std::optional<std::string> found = SearchPath(name))
        return found;
    if (besideDirectory.empty())
        return std::nullopt;
    // The file's own directory is tried only after every path entry.
    std::string beside = Join(besideDirectory, name);
    if (IsRegularFile(beside))
        return beside;
    return std::nullopt;
}

const char* Ovex3DSetShapePath(const char* path)
{
    // The result is ignored, so `path` is returned even when it was refused.
    mdlSetShapePath(path, MDL_SHAPEPATH_REPLACE);
    return path;
}
