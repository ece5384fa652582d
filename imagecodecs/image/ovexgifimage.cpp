/*
 * Decodes the first image of a GIF stream into a buffer of one index per pixel and then packs it
 * into a bottom-up DIB of 1, 4 or 8 bits. LoadFromStream clears the decoder fields, allocates the
 * LZW tables and runs ReadGif. ReadGif walks the screen descriptor and the extension blocks until
 * an image separator hands control to ReadImage. ReadImage checks the frame's size, then DecodeLZW
 * feeds PutPixel and BuildDib packs the result. The tables and the pixel buffer last for one load
 * only, and a failed load leaves the image with a fresh empty record.
 */
#include "imagecodecs/image/ovexgifimage.h"

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/image/streamread.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/stopsignals.h"

#include <new>

namespace ovximage {

namespace {

constexpr unsigned char GIF_EXTENSION = '!';
constexpr unsigned char GIF_IMAGE = ',';
constexpr unsigned char GIF_TRAILER = ';';
constexpr unsigned char GIF_GRAPHIC_CONTROL = 0xF9;
constexpr unsigned GIF_MIN_CODE_SIZE = 2;
constexpr unsigned GIF_MAX_CODE_SIZE = 8;

constexpr int HEADER_SIGNATURE = 0;
constexpr int HEADER_SCREEN = 6;
constexpr int HEADER_IMAGE = 13;
// These are offsets into `header`: 6 signature bytes, 7 bytes of the screen descriptor, 9 bytes of
// the image descriptor that follows the ',' separator and 4 bytes of the graphic control block, 26
// bytes in all.
constexpr int HEADER_CONTROL = 22;

// Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1. Index 0 is unused so that the pass number indexes directly.
constexpr int PASS_START[5] = {0, 0, 4, 2, 1};
constexpr int PASS_STEP[5] = {0, 8, 8, 4, 2};

// DIB bits per pixel for a GIF colour depth.
unsigned DibBitsForDepth(unsigned depth) { return depth <= 1 ? 1 : depth <= 4 ? 4 : 8; }

} // namespace

int OvexGifImage::Load(const char* path)
{
    if (!path)
        return 0;
    OvexStreamFile file(STREAM_FILE);
    if (!file.Open(path, 0, 0))
        return 0;
    return LoadFromStream(&file);
}

int OvexGifImage::LoadSize(const char* path, int* imageWidth, int* imageHeight)
{
    // With sizeOnly set, ReadImage returns right after its size checks, so a success leaves the
    // size in `width` and `height` and builds no DIB.
    sizeOnly = true;
    const int read = Load(path);
    sizeOnly = false;
    if (read && imageWidth)
        *imageWidth = width;
    if (read && imageHeight)
        *imageHeight = height;
    return read;
}

int OvexGifImage::LoadFromStream(OvexStream* stream)
{
    ResetDecoderState();
    ReplaceRecordIfLoaded();
    // Each table is zero-filled and allocated without throwing. A null table is reported through
    // RefusedNoMemory, whose result then decides whether the load goes on.
    prefixTable.reset(new (std::nothrow) std::uint16_t[LZW_TABLE_SIZE]());
    suffixTable.reset(new (std::nothrow) unsigned char[LZW_TABLE_SIZE]());
    outputStack.reset(new (std::nothrow) unsigned char[LZW_TABLE_SIZE + 1]());
    const bool tables = (prefixTable && suffixTable && outputStack) || RefusedNoMemory();
    const bool ok = stream && tables && ReadGif(*stream);
    // The tables are dropped on success and on failure alike, so DecodeLZW called outside a load
    // finds them null and returns false.
    prefixTable.reset();
    suffixTable.reset();
    outputStack.reset();
    pixelBuffer.reset();
    if (!ok) {
        ReplaceRecord();
        return 0;
    }
    return 1;
}

void OvexGifImage::ResetDecoderState()
{
    colorCount = 0;
    depth = 0;
    column = 0;
    row = 0;
    pass = 1;
    interlaced = false;
    transparentIndex = 0;
    transparentColor = 0;
    hasTransparency = false;
    blockLength = blockPosition = 0;
    bitBuffer = bitCount = 0;
    dataEnded = false;
}

bool OvexGifImage::ReadGif(OvexStream& stream)
{
    unsigned char* signature = header + HEADER_SIGNATURE;
    // Only the first four bytes are checked, so both GIF87a and GIF89a pass.
    if (!ReadExact(stream, signature, 6) || signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F' ||
        signature[3] != '8')
        return false;
    unsigned char* screen = header + HEADER_SCREEN;
    if (!ReadExact(stream, screen, 7))
        return false;
    // Bit 7 of the packed byte marks a global colour table of 2^(n+1) entries, where n is the low
    // three bits. For n = 7 that gives depth 8, 256 colours and 768 bytes, which fills the whole
    // of colorTable.
    if (screen[4] & 0x80) {
        depth = (screen[4] & 7) + 1;
        colorCount = 1u << depth;
        if (!ReadExact(stream, colorTable, 3 * colorCount))
            return false;
    }
    for (;;) {
        const int c = stream.Getc();
        if (c == STREAM_EOF || c == GIF_TRAILER)
            return false; // no image in the data
        if (c == GIF_IMAGE)
            return ReadImage(stream);
        if (c != GIF_EXTENSION)
            continue;
        const int label = stream.Getc();
        if (label == STREAM_EOF)
            return false;
        if (label == GIF_GRAPHIC_CONTROL ? !ReadGraphicControl(stream) : !SkipSubBlocks(stream))
            return false;
    }
}

bool OvexGifImage::SkipSubBlocks(OvexStream& stream)
{
    for (;;) {
        const int length = stream.Getc();
        if (length == STREAM_EOF)
            return false;
        if (length == 0)
            return true;
        if (!SkipExact(stream, static_cast<unsigned>(length)))
            return false;
    }
}

bool OvexGifImage::ReadGraphicControl(OvexStream& stream)
{
    const int size = stream.Getc();
    if (size == STREAM_EOF)
        return false;
    // The standard block is 4 bytes: packed flags, a 2-byte delay and the transparent index. A
    // block of any other size is skipped whole.
    if (size == 4) {
        unsigned char* control = header + HEADER_CONTROL;
        if (!ReadExact(stream, control, 4))
            return false;
        if (control[0] & 1) {
            transparentIndex = control[3];
            hasTransparency = true;
        } else {
            transparentIndex = 0;
        }
    } else if (!SkipExact(stream, static_cast<unsigned>(size))) {
        return false;
    }
    return SkipSubBlocks(stream);
}

bool OvexGifImage::ReadImage(OvexStream& stream)
{
    unsigned char* descriptor = header + HEADER_IMAGE;
    if (!ReadExact(stream, descriptor, 9))
        return false;
    // The 9 descriptor bytes hold left, top, width and height as 16-bit little-endian values, then
    // a packed byte. In that byte 0x40 means interlaced and 0x80 means a local colour table, sized
    // by the same rule as the global one.
    width = imagecodecs::LoadLE16(descriptor + 4);
    height = imagecodecs::LoadLE16(descriptor + 6);
    const unsigned char packed = descriptor[8];
    if (!imagecodecs::ImageSizeAllowed(width, height))
        return RefusedPastLimits();
    interlaced = (packed & 0x40) != 0;
    if (packed & 0x80) {
        depth = (packed & 7) + 1;
        colorCount = 1u << depth;
        if (!ReadExact(stream, colorTable, 3 * colorCount))
            return false;
    }
    // The LZW minimum code size must be 2 to 8; with 8, the first codes are 9 bits wide.
    const int codeSizeByte = stream.Getc();
    if (codeSizeByte == STREAM_EOF || codeSizeByte < static_cast<int>(GIF_MIN_CODE_SIZE) ||
        codeSizeByte > static_cast<int>(GIF_MAX_CODE_SIZE))
        return false;
    minCodeSize = static_cast<unsigned>(codeSizeByte);
    // The frame's size is only a claim: every pixel must come out of the LZW data that follows. Where the
    // position of the frame or the logical screen lie does not matter, as only the frame is read.
    if (!imagecodecs::DeclaredSizeFitsData(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height),
                                           BytesLeft(stream), imagecodecs::LZW_PIXELS_PER_BYTE))
        return RefusedPastLimits();
    if (sizeOnly)
        return true;
    // Without any colour table the indexes are as wide as the codes say; every colour is then white.
    if (depth == 0)
        depth = minCodeSize;
    pixelBuffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * height]());
    if (!pixelBuffer)
        return RefusedNoMemory();
    if (!DecodeLZW(&stream, pixelBuffer.get()))
        return false;
    return BuildDib(pixelBuffer.get());
}

OvexGifImage::CodeRead OvexGifImage::ReadCode(OvexStream& stream, unsigned& code)
{
    // Whole bytes are added above the bits already held until a full code is there, and codes are
    // taken from the low end. For example, with codeSize 3 and a first byte 0xB5, the first code
    // is 5 and the next code starts at bit 3.
    while (bitCount < codeSize) {
        if (blockPosition == blockLength) {
            if (dataEnded)
                return CodeRead::DataEnd;
            const int length = stream.Getc();
            if (length == STREAM_EOF)
                return CodeRead::Truncated;
            if (length == 0) {
                dataEnded = true;
                return CodeRead::DataEnd;
            }
            if (!ReadExact(stream, block, static_cast<unsigned>(length)))
                return CodeRead::Truncated;
            blockLength = static_cast<unsigned>(length);
            blockPosition = 0;
        }
        bitBuffer |= static_cast<std::uint32_t>(block[blockPosition++]) << bitCount;
        bitCount += 8;
    }
    code = bitBuffer & codeMask;
    bitBuffer >>= codeSize;
    bitCount -= codeSize;
    return CodeRead::Code;
}

bool OvexGifImage::DecodeLZW(OvexStream* stream, unsigned char* pixels)
{
    if (!stream || !pixels || !prefixTable || !suffixTable || !outputStack || minCodeSize < GIF_MIN_CODE_SIZE ||
        minCodeSize > GIF_MAX_CODE_SIZE)
        return false;
    clearCode = 1u << minCodeSize;
    endCode = clearCode + 1;
    auto resetTable = [this] {
        codeSize = minCodeSize + 1;
        maxCode = 1u << codeSize;
        codeMask = maxCode - 1;
        freeCode = clearCode + 2;
        previousCode = -1;
    };
    resetTable();
    // Stop as soon as the image is full: what follows cannot change it. A large image takes a while: a stop
    // signal or the run's end ends the decode, so that the program can end.
    for (unsigned codes = 0; row < height; ++codes) {
        if (win32::StopOrDeadlineCameAtStep(codes, 65536))
            return false;
        unsigned code = 0;
        const CodeRead read = ReadCode(*stream, code);
        if (read == CodeRead::Truncated)
            return false;
        // Running out of data, or meeting an end code, before the last row is not an error: the
        // rows never reached keep index 0.
        if (read == CodeRead::DataEnd || code == endCode)
            return true;
        if (code == clearCode) {
            resetTable();
            continue;
        }
        if (previousCode < 0) {
            // The first code after a clear is a colour of its own; keep it one.
            code &= clearCode - 1;
            PutPixel(pixels, code);
            // No string is added for this code. The next code defines the first table entry, with
            // this code as its prefix.
            previousCode = static_cast<int>(code);
            firstChar = code;
            continue;
        }
        if (code > freeCode)
            return false;
        stackCount = 0;
        unsigned current = code;
        if (code == freeCode) {
            // The code being defined: the previous string plus its own first character.
            outputStack[stackCount++] = static_cast<unsigned char>(firstChar);
            current = static_cast<unsigned>(previousCode);
        }
        // Codes above endCode are table strings. Their suffixes are stacked last character first
        // while the prefix chain is followed down to a root code; the stack limit stops a chain
        // that loops.
        while (current > endCode) {
            if (stackCount >= LZW_TABLE_SIZE)
                return false;
            outputStack[stackCount++] = suffixTable[current];
            current = prefixTable[current];
        }
        if (current >= clearCode)
            return false;
        firstChar = current;
        outputStack[stackCount++] = static_cast<unsigned char>(current);
        while (stackCount > 0)
            PutPixel(pixels, outputStack[--stackCount]);
        // The new entry is the previous string plus the first character of this string. Once 4096
        // entries exist, no more are added and codes stay 12 bits wide until a clear.
        if (freeCode < LZW_TABLE_SIZE) {
            prefixTable[freeCode] = static_cast<std::uint16_t>(previousCode);
            suffixTable[freeCode] = static_cast<unsigned char>(firstChar);
            ++freeCode;
            // For minimum size 2, codes start at 3 bits with freeCode at 6. After slots 6 and 7
            // are filled, freeCode reaches 8 and the next code is read with 4 bits.
            if (freeCode == maxCode && codeSize < LZW_MAX_BITS) {
                ++codeSize;
                maxCode <<= 1;
                codeMask = maxCode - 1;
            }
        }
        previousCode = static_cast<int>(code);
    }
    return true;
}

void OvexGifImage::PutPixel(unsigned char* pixels, unsigned index)
{
    if (row >= height || column >= width)
        return;
    pixels[static_cast<std::size_t>(row) * width + column] = static_cast<unsigned char>(index);
    if (++column < width)
        return;
    column = 0;
    if (!interlaced) {
        ++row;
        return;
    }
    // Interlace example for height 10. Pass 1 writes rows 0 and 8, pass 2 writes row 4, pass 3
    // writes rows 2 and 6, and pass 4 writes rows 1, 3, 5, 7 and 9. After that, row stays at 11,
    // which ends DecodeLZW's loop.
    row += PASS_STEP[pass];
    while (row >= height && pass < 4) {
        ++pass;
        row = PASS_START[pass];
    }
}

bool OvexGifImage::BuildDib(const unsigned char* pixels)
{
    // Depth 1 gives 1 bit, depths 2 to 4 give 4 bits and depths 5 to 8 give 8 bits. A 3-bit GIF
    // with 8 colours therefore becomes a 16-entry DIB whose last 8 entries are white.
    const unsigned bits = DibBitsForDepth(depth);
    const unsigned colours = 1u << bits;
    if (!CreateDib(width, height, static_cast<WORD>(bits), colours, 0))
        return false;
    unsigned char* table = pGetWritableColorTable();
    for (unsigned i = 0; i < colours; ++i) {
        unsigned char* entry = table + 4 * i;
        if (i < colorCount) {
            // GIF colours are stored red, green, blue, while DIB entries are blue, green, red with
            // a fourth byte left zero.
            entry[0] = colorTable[3 * i + 2];
            entry[1] = colorTable[3 * i + 1];
            entry[2] = colorTable[3 * i];
        } else {
            entry[0] = entry[1] = entry[2] = 0xFF;
        }
    }
    // GIF rows run top to bottom, DIB rows bottom to top; each byte holds 8 / bits pixels, first pixel in
    // its most significant bits.
    const unsigned mask = colours - 1;
    const unsigned perByte = 8 / bits;
    unsigned char* out = pGetWritableBits();
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = pixels + static_cast<std::size_t>(y) * width;
        unsigned char* dest = out + static_cast<std::size_t>(height - 1 - y) * ulGetStride();
        for (int x = 0; x < width; ++x) {
            // With 4 bits, x = 0 gets shift 4, the high nibble of byte 0, and x = 1 gets shift 0,
            // the low nibble. The OR works because a new DIB comes zero-filled.
            const unsigned shift = 8 - bits * (x % perByte + 1);
            dest[x / perByte] |= static_cast<unsigned char>((source[x] & mask) << shift);
        }
    }
    // The transparent colour is read back from the DIB's table, so an index past the GIF's own
    // colours gives white.
    if (hasTransparency && static_cast<unsigned>(transparentIndex) < colours) {
        const unsigned char* entry = table + 4 * transparentIndex;
        transparentColor = RGB(entry[2], entry[1], entry[0]);
    }
    depth = bits;
    colorCount = colours;
    return true;
}

} // namespace ovximage
