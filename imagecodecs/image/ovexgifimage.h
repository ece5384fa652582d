#pragma once
// A GIF file (GIF87a or GIF89a) read into the image's packed DIB: the first image of the file, its colour
// table, and the transparent colour of a graphic control block.

#include "imagecodecs/image/oveximage.h"

#include <memory>

namespace ovximage {

class OvexGifImage : public OvexImage {
public:
    int LoadFromStream(OvexStream* stream) override;
    int Load(const char* path) override;

    // Decodes the image data that follows the LZW minimum code size into `pixels` (one colour index per
    // pixel, top row first). False when the data is corrupt or ends before its terminator.
    bool DecodeLZW(OvexStream* stream, unsigned char* pixels);
    // Places the next decoded pixel, following the interlace passes; pixels past the last row are dropped.
    void PutPixel(unsigned char* pixels, unsigned index);

    // Reads the file's headers up to its first image's size, checked as a load checks it, without decoding the
    // image: 1 with the size in `width` and `height`, else 0 (past the limits the last error tells so).
    int LoadSize(const char* path, int* width, int* height);

    bool bHasTransparency() const { return hasTransparency; }
    int nGetTransparentIndex() const { return transparentIndex; }
    COLORREF crGetTransparentColor() const { return transparentColor; }
    bool bIsInterlaced() const { return interlaced; }

private:
    static constexpr int LZW_TABLE_SIZE = 4096;
    static constexpr int LZW_MAX_BITS = 12;

    void ResetDecoderState();
    bool ReadGif(OvexStream& stream);
    bool SkipSubBlocks(OvexStream& stream);
    bool ReadGraphicControl(OvexStream& stream);
    bool ReadImage(OvexStream& stream);
    bool BuildDib(const unsigned char* pixels);
    // The next code of `codeSize` bits, least significant bit first across the data sub-blocks.
    enum class CodeRead { Code, DataEnd, Truncated };
    CodeRead ReadCode(OvexStream& stream, unsigned& code);

    // Signature, logical screen descriptor, image descriptor, graphic control block.
    unsigned char header[26] = {};
    unsigned colorCount = 0;
    unsigned depth = 0;
    unsigned char colorTable[256 * 3] = {};

    unsigned minCodeSize = 0;
    unsigned codeSize = 0;
    unsigned clearCode = 0;
    unsigned endCode = 0;
    unsigned freeCode = 0;
    unsigned maxCode = 0;
    unsigned codeMask = 0;
    int previousCode = -1;
    unsigned firstChar = 0;
    unsigned stackCount = 0;
    std::unique_ptr<std::uint16_t[]> prefixTable;
    std::unique_ptr<unsigned char[]> suffixTable;
    std::unique_ptr<unsigned char[]> outputStack;

    // Bit reader over the data sub-blocks.
    unsigned char block[255] = {};
    unsigned blockLength = 0;
    unsigned blockPosition = 0;
    std::uint32_t bitBuffer = 0;
    unsigned bitCount = 0;
    bool dataEnded = false;

    int width = 0;
    int height = 0;
    int column = 0;
    int row = 0;
    int pass = 1;
    bool interlaced = false;
    std::unique_ptr<unsigned char[]> pixelBuffer;
    int transparentIndex = 0;
    COLORREF transparentColor = 0;
    bool hasTransparency = false;
    // The load stops once the image's size is read and checked.
    bool sizeOnly = false;
};

} // namespace ovximage
