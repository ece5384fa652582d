#pragma once
// Shared helpers of the modelling tests: a scratch folder, files written into it, and a fixture that opens
// the rendering kit (which opens the modelling module) around each test.

#include "platform/renderkit/renderkit.h"
#include "platform/win32/paths.h"
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/shapepath.h"

#include "support/bmp_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace modelling_test {

inline std::string FixtureDir()
{
    return std::string(TAZEL_SOURCE_DIR) + "/tests/world3d/modelling/fixtures";
}

class ScratchDir {
public:
    const std::string& Path() const { return folder.path; }
    // The folder in the kit's path form ("C:\tmp\...").
    std::string WindowsPath() const { return win32::WindowsPath(folder.path); }

    std::string Write(std::string_view name, std::string_view bytes) const
    {
        const std::string file = folder.path + "/" + std::string(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    TempFolder folder;
};

// Big-endian words for binary shape files.
inline void PutWord(std::string& out, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(word >> shift & 0xFF);
}

inline void PutHalf(std::string& out, std::uint16_t half)
{
    out += static_cast<char>(half >> 8);
    out += static_cast<char>(half & 0xFF);
}

inline void PutFloat(std::string& out, float value)
{
    std::uint32_t word;
    static_assert(sizeof word == sizeof value);
    std::memcpy(&word, &value, sizeof word);
    PutWord(out, word);
}

// Opens the kit (and with it the modelling module) for each test, with an empty shape path and no error
// pending; closes it afterwards, which must free everything the test left.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rkOpen("MSWindows"));
        rkPushTextureDictionary();
        mdlSetShapePath("", MDL_SHAPEPATH_REPLACE);
        rkClearError();
        mdlClearLastError();
    }
    void TearDown() override { rkClose(); }
};

} // namespace modelling_test
