#include "platform/win32/surface.h"

#include "platform/win32/stopsignals.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace win32 {

bool Surface::SavePng(const std::string& nativePath, int left, int top, int partWidth, int partHeight) const
{
    if (partWidth <= 0 || partHeight <= 0)
        return false;
    // The columns of the part the surface holds, the same in every row.
    const int from = std::clamp(-left, 0, partWidth);
    const int to = std::clamp(width - left, from, partWidth);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(nativePath.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(partWidth) * 3, 0xFF);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, partWidth, partHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < partHeight; ++y) {
        // A large picture takes a while: a stop signal ends the write, and the caller removes what was written.
        // The run's time-out does not: this is the picture it saves.
        if (StopSignalCameAtRow(y)) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        const int sy = top + y;
        if (sy < 0 || sy >= height) {
            std::fill(row.begin(), row.end(), png_byte{0xFF});
        } else {
            const std::uint32_t* src = Row(sy);
            for (int x = from; x < to; ++x) {
                const std::uint32_t pixel = src[left + x];
                row[x * 3 + 0] = static_cast<png_byte>(pixel >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(pixel);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

} // namespace win32
