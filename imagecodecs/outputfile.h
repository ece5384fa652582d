#pragma once
// The file a converter writes. Conversions overwrite fixed temporary names, and the caller loads whatever
// lies at that name afterwards, so an output that is not finished must not survive: the old file is
// removed when the conversion starts, and the new one unless `Commit` succeeds.

#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace imagecodecs {

// Removes what an earlier conversion left at an output path, so that it is never taken for this one's.
inline void RemoveImageOutput(const char* path)
{
    if (path)
        std::remove(win32::NativePath(path).c_str());
}

class ImageOutputFile {
public:
    // The path may have the kit's form ("C:\DIR\FILE.BMP") or be a Linux path.
    explicit ImageOutputFile(std::string_view path) : nativePath(win32::NativePath(path))
    {
        std::remove(nativePath.c_str());
        file = std::fopen(nativePath.c_str(), "wb");
    }
    ~ImageOutputFile()
    {
        if (file)
            std::fclose(file);
        if (!committed)
            std::remove(nativePath.c_str());
    }
    ImageOutputFile(const ImageOutputFile&) = delete;
    ImageOutputFile& operator=(const ImageOutputFile&) = delete;

    bool IsOpen() const { return file != nullptr; }

    // Writes in pieces, asking StopSignalCame before each: a large image takes a while to write, and once a
    // stop signal came it is not (false, and the file is not kept).
    bool Write(std::span<const unsigned char> bytes)
    {
        constexpr std::size_t kPiece = 8 << 20;
        std::size_t at = 0;
        do {
            const std::size_t piece = std::min(kPiece, bytes.size() - at);
            if (!file || win32::StopSignalCame() || std::fwrite(bytes.data() + at, 1, piece, file) != piece)
                return false;
            at += piece;
        } while (at < bytes.size());
        return true;
    }

    // Writes at `offset` from the start of the file: a converter whose rows come in another order than the
    // file holds them puts each where it belongs (a gap reads as zeros until written).
    bool WriteAt(std::uint64_t offset, std::span<const unsigned char> bytes)
    {
        return file && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && Write(bytes);
    }

    // Closes the file; it is kept only when every byte reached it.
    bool Commit()
    {
        if (!file)
            return false;
        const bool ok = std::ferror(file) == 0 && std::fclose(file) == 0;
        file = nullptr;
        committed = ok;
        return ok;
    }

private:
    std::string nativePath;
    std::FILE* file = nullptr;
    bool committed = false;
};

} // namespace imagecodecs
