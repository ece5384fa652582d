#pragma once
// Shared helpers of the modelling tests: a scratch folder, files written into it, and a fixture that opens
// the rendering kit (which opens the modelling module) around each test.

#include "platform/renderkit/renderkit.h"
#include "platform/win32/paths.h"
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/shapepath.h"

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

// A 24-bit bottom-up BMP of the given 0xRRGGBB pixels, rows top-down in `pixels`.
inline std::string Bmp(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(rowBytes * height);
    std::string out;
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    auto le16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "BM";
    le32(size);
    le32(0);
    le32(54);
    le32(40);
    le32(static_cast<std::uint32_t>(width));
    le32(static_cast<std::uint32_t>(height));
    le16(1);
    le16(24);
    le32(0);
    le32(static_cast<std::uint32_t>(rowBytes * height));
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row * width + x)];
            line += static_cast<char>(p & 0xFF);
            line += static_cast<char>(p >> 8 & 0xFF);
            line += static_cast<char>(p >> 16 & 0xFF);
        }
        line.resize(static_cast<std::size_t>(rowBytes), '\0');
        out += line;
    }
    return out;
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
