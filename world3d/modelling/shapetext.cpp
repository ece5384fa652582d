/*
 * Loads a whole file into a ShapeText in 64 KiB chunks under a size cap, and moves its cursor past
 * lines.
 */
#include "world3d/modelling/shapetext.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool ShapeText::Load(const std::string& nativePath)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(nativePath.c_str(), "rb"));
    if (!file)
        return false;
    std::string data;
    char chunk[65536];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) {
        if (data.size() + n > MDL_MAX_SHAPE_FILE_BYTES)
            return false;
        data.append(chunk, n);
    }
    if (std::ferror(file.get()))
        return false;
    // The contents and the cursor change only on success, so a failed Load leaves the previous
    // text as it was.
    bytes = std::move(data);
    position = 0;
    return true;
}

void ShapeText::SkipLine()
{
    while (position < bytes.size())
        if (bytes[position++] == '\n')
            return;
}
