#pragma once
// Readers of the raster files that textures, masks and backdrops come from: Windows BMP and Sun raster.

#include <cstdint>
#include <span>
#include <string>

#include "platform/renderkit/rkobjects.h"

namespace rk {

// The largest raster the kit makes, from a file or from pixels: a side of at most 16384 and at most 64
// million pixels (256 MB of texels).
bool RasterSizeAllowed(std::int64_t width, std::int64_t height);

// Decodes a BMP or Sun raster image held in memory; false for anything else or anything malformed.
bool DecodeRaster(std::span<const std::uint8_t> bytes, Raster& raster);
// Reads and decodes a file (by its native path); sets the kit error on failure.
bool ReadRasterFile(const std::string& nativePath, Raster& raster);
// The size a BMP or Sun raster file's header declares, checked as a read checks it, without reading its rows;
// sets the kit error on failure (past the limits the last error tells so).
bool ReadRasterFileSize(const std::string& nativePath, int& width, int& height);

} // namespace rk
