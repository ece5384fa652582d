#pragma once
// Reading PNG files in tests: saved surfaces and reference pictures, through the one PNG reader of png_region.h.

#include "png_region.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Reads a PNG as 8-bit RGB into 0x00RRGGBB pixels, rows top-down; empty on failure.
inline std::vector<std::uint32_t> LoadPng(const std::string& path, int* width, int* height)
{
    pngregion::Image image = pngregion::Load(path);
    if (image.pixels.empty())
        return {};
    *width = image.width;
    *height = image.height;
    return std::move(image.pixels);
}
