// Pixel access in every supported layout, the raster operations, and bounded reading of DIBs.
#include "platform/win32/gdi_internal.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace win32::gdi {

namespace {

// Each 5-bit channel is widened to 8 bits by repeating its top bits in the low ones, so 31 becomes
// 248 | 7 = 255 and 0 stays 0. Full white and black therefore survive a round trip through
// Pack555.
Rgb Expand555(unsigned v)
{
    auto five = [](unsigned c) { return (c << 3) | (c >> 2); };
    return five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
}

// Keeps the top five bits of each 8-bit channel: red from bits 19 to 23, green from 11 to 15 and
// blue from 3 to 7. The low three bits of each channel are lost.
unsigned Pack555(Rgb c) { return ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31); }

// Offset is tested before the subtraction, so an offset past the end cannot wrap the unsigned
// difference. On failure `out` is left untouched.
template <class T> bool ReadAt(std::span<const std::uint8_t> bytes, std::size_t offset, T* out)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}

} // namespace

Rgb PixelView::Get(int x, int y) const
{
    const std::uint8_t* row = RowBytes(y);
    // A palette index beyond the table reads as black instead of indexing past it.
    auto indexed = [&](unsigned index) { return index < colors.size() ? colors[index] : kBlack; };
    switch (bitCount) {
    // Packed formats store the leftmost pixel in the high bits. For x = 10 at 1 bpp that is byte
    // 1, bit 5; at 4 bpp an even x is the high nibble.
    case 1: return indexed((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case 8: return indexed(row[x]);
    case 16: return Expand555(row[2 * x] | row[2 * x + 1] << 8);
    // 24-bit rows hold blue, green, red in that byte order.
    case 24: return row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
    // 32-bit pixels keep only the low 24 bits; the fourth byte is ignored.
    default: return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
}

void PixelView::Set(int x, int y, Rgb value) const
{
    std::uint8_t* row = RowBytes(y);
    switch (bitCount) {
    case 1: {
        const int bit = 7 - (x & 7);
        // The nearest palette index is masked to the bit width, and only the one target bit is
        // replaced, leaving the other seven pixels of the byte alone.
        const unsigned index = static_cast<unsigned>(NearestIndex(colors, value)) & 1;
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << bit)) | index << bit);
        break;
    }
    case 4: {
        const unsigned index = static_cast<unsigned>(NearestIndex(colors, value)) & 15;
        std::uint8_t& b = row[x >> 1];
        // Odd x replaces the low nibble and even x the high one, matching the layout Get reads.
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | index) : static_cast<std::uint8_t>((b & 0x0F) | index << 4);
        break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(NearestIndex(colors, value)); break;
    case 16: {
        const unsigned v = Pack555(value);
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = static_cast<std::uint8_t>(value);
        row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    // The fourth byte of a 32-bit pixel is written as zero.
    default: reinterpret_cast<std::uint32_t*>(row)[x] = value & 0xFFFFFF; break;
    }
}

// Picks the entry with the smallest squared RGB distance. Ties keep the earlier index, because the
// test is strict. An exact match stops the scan. An empty table answers 0.
int NearestIndex(std::span<const Rgb> colors, Rgb value)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const long dr = static_cast<long>((colors[i] >> 16) & 0xFF) - static_cast<long>((value >> 16) & 0xFF);
        const long dg = static_cast<long>((colors[i] >> 8) & 0xFF) - static_cast<long>((value >> 8) & 0xFF);
        const long db = static_cast<long>(colors[i] & 0xFF) - static_cast<long>(value & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

Rgb Rop2(int mode, Rgb pen, Rgb dest)
{
    // The mode less one is a truth table over (pen bit, destination bit).
    const unsigned table = static_cast<unsigned>(mode - 1) & 15;
    Rgb result = 0;
    if (table & 1) result |= ~pen & ~dest;
    if (table & 2) result |= ~pen & dest;
    if (table & 4) result |= pen & ~dest;
    if (table & 8) result |= pen & dest;
    // Complements set the top byte, so the result is masked back to 24 bits.
    return result & 0xFFFFFF;
}

Rgb Rop3(std::uint8_t rop, Rgb p, Rgb s, Rgb d)
{
    // Common operations are answered directly. Each one matches what the general loop below would
    // give, for example 0xCC sets bits 2, 3, 6 and 7, whose indexes all have the source bit set,
    // so the result is the source.
    switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return p ^ d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
    }
    // Bit i of the operation gives the result for pattern, source and destination bits (i >> 2, i >> 1, i) & 1.
    Rgb result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i)))
            continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result & 0xFFFFFF;
}

bool IntersectRects(RECT* out, const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that only touch, or do not meet, give an empty result and a zeroed `out`.
    if (r.right <= r.left || r.bottom <= r.top) {
        *out = RECT{};
        return false;
    }
    *out = r;
    return true;
}

bool ReadPackedDib(std::span<const std::uint8_t> bytes, DibImage* out, std::size_t bitsOffset)
{
    DWORD headerSize = 0;
    // Together with the checks below, headerSize is at least 12 and fits in `bytes`. That
    // guarantees the core fields read at offsets 4 to 11, and the 40-byte header memcpy for the
    // longer form, lie inside the buffer.
    if (!ReadAt(bytes, 0, &headerSize) || headerSize < 12 || headerSize > bytes.size())
        return false;
    int width = 0, height = 0, bitCount = 0;
    DWORD compression = BI_RGB, used = 0;
    // A 12-byte header is the core form: 16-bit sizes and 3-byte colour table entries. Any other
    // header is read as the 40-byte form with 4-byte entries.
    bool core = headerSize == 12;
    if (core) {
        std::uint16_t w = 0, h = 0, planes = 0, bpp = 0;
        ReadAt(bytes, 4, &w), ReadAt(bytes, 6, &h), ReadAt(bytes, 8, &planes), ReadAt(bytes, 10, &bpp);
        width = w, height = h, bitCount = bpp;
    } else {
        if (headerSize < 40)
            return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes.data(), sizeof h);
        width = h.biWidth, height = h.biHeight, bitCount = h.biBitCount, compression = h.biCompression;
        used = h.biClrUsed;
    }
    // A negative height marks a top-down image.
    const bool bottomUp = height > 0;
    // Negating INT_MIN would overflow, so it is refused before the absolute value is taken.
    if (height == std::numeric_limits<int>::min())
        return false;
    height = height < 0 ? -height : height;
    if (!ValidBitmapSize(width, height))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
        return false;
    std::size_t tableAt = headerSize;
    if (compression == BI_BITFIELDS && headerSize == 40)
        tableAt += 12;  // the three masks; the common 5-5-5 and 8-8-8 layouts are assumed
    const std::size_t maxColors = bitCount <= 8 ? (1u << bitCount) : 0;
    // biClrUsed limits how many entries are read only when it is nonzero and below the maximum.
    // For example, 8 bpp with 16 used reads 16 entries, and the table is then padded with black to
    // 256.
    const std::size_t colorCount = bitCount <= 8 ? (used && used < maxColors ? used : maxColors) : 0;
    const std::size_t entry = core ? 3 : 4;
    if (tableAt + colorCount * entry > bytes.size())
        return false;
    out->colors.assign(colorCount, kBlack);
    for (std::size_t i = 0; i < colorCount; ++i) {
        const std::uint8_t* e = bytes.data() + tableAt + i * entry;
        out->colors[i] = static_cast<Rgb>(e[2]) << 16 | e[1] << 8 | e[0];
    }
    if (bitCount <= 8)
        out->colors.resize(maxColors, kBlack);
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, bitCount));
    const std::size_t size = stride * static_cast<std::size_t>(height);
    // A nonzero bitsOffset, relative to the start of `bytes`, overrides the default position,
    // which is right after the colour table.
    const std::size_t at = bitsOffset ? bitsOffset : tableAt + colorCount * entry;
    // Checks the offset first, so the subtraction cannot wrap.
    if (at > bytes.size() || bytes.size() - at < size)
        return false;
    out->bits.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    out->width = width;
    out->height = height;
    out->bitCount = bitCount;
    out->bottomUp = bottomUp;
    return true;
}

bool ReadBmpFile(std::span<const std::uint8_t> bytes, DibImage* out)
{
    BITMAPFILEHEADER file;
    // The file header must fit and carry the BMP signature. This also makes the subspan below
    // valid.
    if (!ReadAt(bytes, 0, &file) || file.bfType != 0x4D42)
        return false;
    std::span<const std::uint8_t> dib = bytes.subspan(sizeof file);
    // bfOffBits counts from the file's start, but the DIB span starts after the file header. An
    // offset inside the header falls back to 0, which means the bits follow the table.
    const std::size_t bitsOffset = file.bfOffBits > sizeof file ? file.bfOffBits - sizeof file : 0;
    return ReadPackedDib(dib, out, bitsOffset);
}

bool DibView(const BITMAPINFO* info, UINT usage, const void* bits, PixelView* view, std::vector<Rgb>* colors)
{
    if (!info || !bits)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bitCount = h.biBitCount;
    // Comparing with -kMaxBitmapSide before negating keeps the negation of a large negative height
    // from overflowing.
    if (h.biSize < 40 || h.biHeight < -kMaxBitmapSide || !ValidBitmapSize(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return false;
    // The palette is built in the caller's vector, which must outlive the view. Entries beyond
    // biClrUsed stay black.
    colors->clear();
    if (bitCount <= 8) {
        const std::size_t maxColors = 1u << bitCount;
        const std::size_t count = h.biClrUsed && h.biClrUsed < maxColors ? h.biClrUsed : maxColors;
        const auto* table = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
        colors->assign(maxColors, kBlack);
        for (std::size_t i = 0; i < count; ++i) {
            if (usage == DIB_PAL_COLORS) {
                // Indexes into a palette the context does not realize: shown as greys of that index.
                std::uint16_t index = 0;
                std::memcpy(&index, table + 2 * i, 2);
                const Rgb g = index & 0xFF;
                (*colors)[i] = g << 16 | g << 8 | g;
            } else {
                const std::uint8_t* e = table + 4 * i;
                (*colors)[i] = static_cast<Rgb>(e[2]) << 16 | e[1] << 8 | e[0];
            }
        }
    }
    // The view points at the caller's bits without copying them.
    view->bits = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    view->width = h.biWidth;
    view->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    view->bitCount = bitCount;
    view->stride = DibStride(h.biWidth, bitCount);
    view->bottomUp = h.biHeight > 0;
    view->monochrome = false;
    view->colors = *colors;
    return true;
}

} // namespace win32::gdi
