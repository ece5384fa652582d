#include "world3d/view/ovexprivatefolder.h"

#include "platform/win32/paths.h"

#include <stdlib.h>
#include <system_error>
#include <vector>

OvexPrivateFolder::~OvexPrivateFolder()
{
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string OvexPrivateFolder::FilePath(std::string_view parent, std::string_view name)
{
    if (folder.empty()) {
        std::error_code error;
        const bool made = (!parent.empty() && MakeIn(win32::NativePath(parent)))
            || MakeIn(std::filesystem::temp_directory_path(error));
        if (!made)
            return {};
    }
    return (folder / name).string();
}

// mkdtemp makes the folder with a name nobody could have predicted, readable and writable by this user alone.
bool OvexPrivateFolder::MakeIn(const std::filesystem::path& parent)
{
    if (parent.empty())
        return false;
    const std::string pattern = (parent / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return false;
    folder = name.data();
    return true;
}
