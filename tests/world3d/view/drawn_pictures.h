#pragma once
// What the view's tests draw: the folder their pictures are written to for a person to look at, and a pixel's
// colour by channel.

#include <cstdint>
#include <filesystem>

// test-output/ beside the build's bin folder, made when it is missing.
inline std::filesystem::path OutputDir()
{
    std::filesystem::path dir = std::filesystem::path(TAZEL_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Rgb {
    int r, g, b;
};

// The colour of a pixel written 0xRRGGBB.
inline Rgb ColourOf(std::uint32_t p)
{
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}
