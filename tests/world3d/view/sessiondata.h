#pragma once
// A session whose data directory is a folder of the test's own: the texture and text managers write their
// temporary files into it and read glyph files from it.

#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/paths.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

// A fresh folder under the system's temporary directory, removed with everything in it.
class ScratchFolder {
public:
    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(std::string_view name) const { return path / name; }
    void Write(std::string_view name, std::string_view text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
    }

private:
    TempFolder folder;
    const std::filesystem::path path{folder.path};
};

// A session manager that answers the data path with a folder given by the test, in the kit's path form.
class DataSessionMgr : public OvexSessionMgr {
public:
    explicit DataSessionMgr(const std::filesystem::path& folder) : dataPath(win32::WindowsPath(folder.string()) + "\\") {}
    char* GetDataPath(char* out, std::size_t capacity) override
    {
        if (out && capacity) {
            std::strncpy(out, dataPath.c_str(), capacity - 1);
            out[capacity - 1] = '\0';
        }
        return out;
    }

private:
    std::string dataPath;
};
