#include "imagecodecs/image/ovexbmpimage.h"

#include "interfaces/imageformats/bmpformat.h"
#include "imagecodecs/image/streamread.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <cstring>

namespace ovximage {

int OvexBmpImage::LoadFromStream(OvexStream* stream)
{
    ReplaceRecordIfLoaded();
    return LoadBmp(stream);
}

int OvexBmpImage::Load(const char* path)
{
    ReplaceRecordIfLoaded();
    if (!path)
        return 0;
    OvexStreamFile file(STREAM_FILE);
    if (!file.Open(path, 0, 0))
        return 0;
    return LoadBmp(&file);
}

int OvexBmpImage::LoadBmp(OvexStream* stream)
{
    if (stream && ReadBmp(*stream))
        return 1;
    ReplaceRecord();
    return 0;
}

bool OvexBmpImage::ReadBmp(OvexStream& stream)
{
    unsigned char info[imagecodecs::BMP_INFO_HEADER_BYTES];
    imagecodecs::BmpLayout layout;
    const std::uint64_t fileBytes = BytesLeft(stream);
    if (!ReadExact(stream, fileHeader, sizeof fileHeader) || !ReadExact(stream, info, sizeof info) ||
        !imagecodecs::ReadBmpHeaders(fileHeader, info, layout))
        return false;
    // The rows are stored as they are: a file without room for them all is refused before any is made.
    if (!imagecodecs::BmpFitsFile(layout, fileBytes))
        return RefusedPastLimits();
    // Only bottom-up, uncompressed images: the DIB this library hands out is always of that kind.
    if (!SkipExact(stream, layout.infoBytes - sizeof info))
        return false;

    if (!CreateDib(layout.width, layout.height, layout.bitCount, layout.colours, layout.clrUsed))
        return false;
    // Resolution fields are kept; the size, compression and image size are the DIB's own.
    std::memcpy(pGetDibData()->dib + 24, info + 24, 8);
    std::memcpy(pGetDibData()->dib + 36, info + 36, 4);
    if (!ReadExact(stream, pGetWritableColorTable(), imagecodecs::BMP_COLOUR_ENTRY_BYTES * layout.colours))
        return false;
    if (layout.RowsOffset() > layout.TablesEnd() && !SkipExact(stream, layout.RowsOffset() - layout.TablesEnd()))
        return false;

    unsigned char* bitsOut = pGetWritableBits();
    std::size_t remaining = static_cast<std::size_t>(ulGetStride()) * static_cast<std::size_t>(layout.height);
    while (remaining > 0) {
        const std::size_t piece = std::min<std::size_t>(remaining, FILE_PIECE_BYTES);
        // A large image takes a while: a stop signal or the run's end ends the read, so that the program can end.
        if (win32::StopOrDeadlineCame() || !ReadExact(stream, bitsOut, piece))
            return false;
        bitsOut += piece;
        remaining -= piece;
    }
    return true;
}

} // namespace ovximage
