#pragma once
// The SGI image library: images of the SGI format (magic 474, verbatim or run-length encoded, 1 or 2 bytes
// per sample, up to three dimensions) read and written a row at a time, and converted into 24-bit Sun raster
// and BMP files.
//
// Files are read in either byte order: a standard file is big-endian, and one written on a little-endian
// machine without swapping holds the magic in that machine's order. Files are written big-endian.

#include <cstdint>
#include <cstdio>
#include <vector>

inline constexpr unsigned short SGI_MAGIC = 474;
// Image data, and the run-length tables, start here; the header fills the bytes before.
inline constexpr long SGI_DATA_OFFSET = 512;
inline constexpr unsigned SGI_HEADER_BYTES = 108;
inline constexpr int SGI_READ = 1;
inline constexpr int SGI_WRITE = 2;
// Channels an image may have; colour images have 3 or 4.
inline constexpr unsigned short SGI_MAX_CHANNELS = 256;

// The type word: high byte 1 for run-length encoding, low byte the bytes per sample.
constexpr unsigned short SGI_TYPE_RLE = 0x0100;
constexpr unsigned short SGI_TYPE_VERBATIM = 0x0000;
constexpr unsigned short SgiType(bool rle, unsigned bytesPerSample)
{
    return static_cast<unsigned short>((rle ? SGI_TYPE_RLE : SGI_TYPE_VERBATIM) | bytesPerSample);
}
constexpr bool SgiIsRle(unsigned short type) { return (type & 0xFF00) == SGI_TYPE_RLE; }
constexpr unsigned SgiBytesPerSample(unsigned short type) { return type & 0x00FF; }

struct SgiImage {
    // The format's header fields, in file order.
    unsigned short imagic = 0;
    unsigned short type = 0;
    unsigned short dim = 0;
    unsigned short xsize = 0;
    unsigned short ysize = 0;
    unsigned short zsize = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::uint32_t wastebytes = 0;
    char name[80] = {};
    std::uint32_t colormap = 0;

    // Run-time state.
    std::FILE* file = nullptr;
    int flags = 0;
    // The file's values are little-endian (it was written without swapping on such a machine).
    bool littleEndian = false;
    unsigned short y = 0;
    unsigned short z = 0;
    std::vector<unsigned char> rowBuffer;
    // Position of the file, or -1 when unknown after a short transfer.
    long offset = 0;
    std::uint32_t rleEnd = 0;
    std::vector<std::uint32_t> rowStart;
    std::vector<std::int32_t> rowSize;
};

// Opens an image for reading (mode "r") or creates one (mode "w") from a path or a file descriptor; the
// type and sizes are used only when writing. Null when the file cannot be opened, is not an SGI image or
// has sizes out of range.
SgiImage* imgopen(int descriptor, const char* path, const char* mode, unsigned short type, unsigned short dim,
                  unsigned short xsize, unsigned short ysize, unsigned short zsize);
SgiImage* iopen(const char* path, const char* mode, unsigned short type = 0, unsigned short dim = 0,
                unsigned short xsize = 0, unsigned short ysize = 0, unsigned short zsize = 0);
SgiImage* fiopen(int descriptor, const char* mode, unsigned short type = 0, unsigned short dim = 0,
                 unsigned short xsize = 0, unsigned short ysize = 0, unsigned short zsize = 0);
// Writes the header (and run-length tables) of a written image, closes the file and frees the image. The
// result of closing the file, or -1 when a write failed.
int iclose(SgiImage* image);
// 0, or -1 when pending data could not be written.
int iflush(SgiImage* image);

// Row y of channel z into `buffer` (xsize samples). xsize, or -1 when the image is not open for reading,
// the row is out of range, the file is short or a run-length row is corrupt.
int getrow(SgiImage* image, unsigned short* buffer, unsigned y, unsigned z);
// Writes row y of channel z from `buffer` (xsize samples). xsize, or -1.
int putrow(SgiImage* image, const unsigned short* buffer, unsigned y, unsigned z);

// Positions the file at a row; the offset, or -1 for a bad row.
long img_seek(SgiImage* image, unsigned y, unsigned z);
// Non-zero unless y < ysize and z < zsize.
int img_badrow(const SgiImage* image, unsigned y, unsigned z);
// Transfers at the current offset; the count moved, or -1 after a short transfer (the offset is then unknown).
long img_read(SgiImage* image, void* buffer, std::size_t count);
long img_write(SgiImage* image, const void* buffer, std::size_t count);
// Seeks only when the offset differs from the current one; the offset, or -1.
long img_optseek(SgiImage* image, long offset);
// Length of the current row in the run-length table.
long img_getrowsize(const SgiImage* image);
// Records a new run-length row of `length` bytes at the end of the data so far.
void img_setrowsize(SgiImage* image, std::uint32_t length, unsigned y, unsigned z);

// Run-length codes `count` samples of `inputBytes` bytes each into `output` (count units of `outputBytes`
// bytes, big-endian when 2) of at most `capacity` bytes. The length in bytes, or -1 when it does not fit.
long img_rle_compact(const void* input, int inputBytes, void* output, int outputBytes, std::size_t count,
                     std::size_t capacity);
// Expands one run-length row of at most `inputLength` bytes into at most `outputCount` samples. The number of
// samples written, or -1 when the row overruns either buffer or ends without its terminating count.
long img_rle_expand(const void* input, int inputBytes, std::size_t inputLength, void* output, int outputBytes,
                    std::size_t outputCount);

// Swap the byte order of 16-bit or 32-bit values in place.
void cvtshorts(unsigned short* buffer, long byteCount);
void cvtlongs(std::uint32_t* buffer, long byteCount);
// Swaps the header fields of an image.
void cvtimage(SgiImage* image);

// Pack the low byte of each channel's samples into blue, green, red triples.
void swizzle24(const unsigned short* red, const unsigned short* green, const unsigned short* blue,
               unsigned char* output, std::size_t count);
void Swizzle24ForBmp(const unsigned short* red, const unsigned short* green, const unsigned short* blue,
                     unsigned char* output, std::size_t count);
// `swizzle24`, then writes `rowLength` bytes of `output` to the file; the count written.
std::size_t outrow(std::FILE* file, unsigned char* output, const unsigned short* red, const unsigned short* green,
                   const unsigned short* blue, std::size_t count, std::size_t rowLength);
void MakeBufferData(unsigned char* output, const unsigned short* red, const unsigned short* green,
                    const unsigned short* blue, std::size_t count, std::size_t rowLength);
void CopyBufferData(unsigned char* destination, const unsigned char* source, std::size_t count);

// Convert an SGI image into a 24-bit Sun raster file (top row first) or BMP file (bottom row first). An
// image of one or two channels gives grey; of 2-byte samples, each sample's high byte is used. 0 on
// success; -1 when the SGI file cannot be read or the output not written, and then no output file is left.
// Exported by name (C linkage), so that a caller may also bind them at run time.
extern "C" {
int ConvertRGBToRAS(const char* sgiPath, const char* rasterPath);
int ConvertRGBToBMP(const char* sgiPath, const char* bmpPath);

// Entry points the library keeps for its callers, exported by these names, that do nothing: no error
// handler can be installed (`i_errhdlr`), a bitmap is never copied from an image (`CopyBitmapFromRGB`
// answers 0) and rows are never printed as text (`asciirow`).
void i_errhdlr(const char* format, int a, int b, int c, int d);
int CopyBitmapFromRGB(void* source, void* target);
void asciirow(void* output, void* row, int count);
}
