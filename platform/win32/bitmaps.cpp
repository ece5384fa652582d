// Bitmaps, DIB conversion and the block transfers.
#include "platform/win32/bitmaps.h"

#include "platform/win32/gdi_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win32::gdi {

namespace {

} // namespace

// True only for sides of 1 to kMaxBitmapSide with at most kMaxBitmapPixels pixels; the area is
// multiplied in long long so that two large sides cannot overflow int before the comparison.
bool ValidBitmapSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide
        && static_cast<long long>(width) * height <= kMaxBitmapPixels;
}

HBITMAP NewBitmap(int width, int height, bool monochrome)
{
    // Colour bitmaps are always 32 bits per pixel whatever depth was asked for, and monochrome
    // ones 1 bit with a two-entry table of black then white, so index 0 is black and index 1
    // white.
    Bitmap bm;
    bm.width = width;
    bm.height = height;
    bm.monochrome = monochrome;
    bm.bitCount = monochrome ? 1 : 32;
    bm.stride = DibStride(width, bm.bitCount);
    if (monochrome)
        bm.colors = {kBlack, kWhite};
    // Monochrome bitmaps start black, colour ones black too: Windows leaves them uninitialised, callers
    // always draw before they show.
    bm.storage.assign(static_cast<std::size_t>(bm.stride) * static_cast<std::size_t>(height), 0);
    return AddObject(std::move(bm));
}

} // namespace win32::gdi

using namespace win32::gdi;

namespace {

// A source of pixels for a transfer, with what turns its colours into the destination's.
struct Source {
    PixelView view;
    bool monochrome = false;
    Rgb bkColor = kWhite;  // colour pixels equal to this become white in a monochrome destination
};

// The source colour as the destination sees it.
Rgb Convert(const Source& src, Rgb value, const Dc& dest, bool destMono)
{
    // A monochrome source drawn in colour takes its black pixels in the destination's text colour
    // and every other pixel in its background colour.
    if (src.monochrome && !destMono)
        return value == kBlack ? dest.state.textColor : dest.state.bkColor;
    // A colour source drawn into a monochrome destination turns pixels equal to the source
    // context's background colour white and all others black; same-kind transfers pass colours
    // unchanged.
    if (!src.monochrome && destMono)
        return value == src.bkColor ? kWhite : kBlack;
    return value;
}

// A destination counts as monochrome only when it is 1 bit deep with exactly two colours, so a
// 1-bit view with another table size takes the colour path.
bool DestMonochrome(const Target& t) { return t.view.bitCount == 1 && t.view.colors.size() == 2; }

// Moves pixels from `src` (pixel rectangle sx, sy, sw, sh of its view; null for pattern-only operations)
// to the pixel rectangle (x, y, w, h) of the destination, stretching by nearest pixel; negative sizes
// mirror.
void Transfer(Dc& dc, const Target& t, int x, int y, int w, int h, const Source* src, int sx, int sy, int sw, int sh,
    std::uint8_t rop)
{
    if (w == 0 || h == 0 || (src && (sw == 0 || sh == 0)))
        return;
    // The picture is mirrored only when exactly one of the destination and source sizes is
    // negative; two negative sizes cancel out.
    const bool flipX = (w < 0) != (src && sw < 0);
    const bool flipY = (h < 0) != (src && sh < 0);
    const int dw = std::abs(w), dh = std::abs(h);
    // A negative size counts back from x: x = 10, w = -3 gives left = 8, covering columns 8 to 10.
    const int left = w < 0 ? x + w + 1 : x, top = h < 0 ? y + h + 1 : y;
    const int srcW = std::abs(sw), srcH = std::abs(sh);
    const int srcLeft = sw < 0 ? sx + sw + 1 : sx, srcTop = sh < 0 ? sy + sh + 1 : sy;
    RECT area;
    // Only the part of the destination inside the target's bounds is touched; nothing happens when
    // they do not meet.
    if (!IntersectRects(&area, RECT{left, top, left + dw, top + dh}, t.bounds))
        return;
    const PixelView& dv = t.view;
    const bool destMono = DestMonochrome(t);
    const Brush& brush = SelectedBrush(dc);
    const bool usesPattern = RopUsesPattern(rop);

    // With no source (PatBlt and source-free raster operations) the area is filled from the
    // selected brush by the raster operation.
    if (!src) {
        FillPixels(dc, t, area, brush, rop);
        return;
    }
    // Source pixels are read before any is written: source and destination may be the same pixels.
    auto srcColumn = [&](int dx) {
        // Nearest-pixel scaling by integer division: dw = 4 and srcW = 2 send destination offsets
        // 0 and 1 to source column 0, offsets 2 and 3 to column 1; the long long product keeps
        // large sizes from overflowing.
        int i = static_cast<int>((static_cast<long long>(dx - left) * srcW) / dw);
        return srcLeft + (flipX ? srcW - 1 - i : i);
    };
    auto srcRow = [&](int dy) {
        int j = static_cast<int>((static_cast<long long>(dy - top) * srcH) / dh);
        return srcTop + (flipY ? srcH - 1 - j : j);
    };
    const int areaW = area.right - area.left, areaH = area.bottom - area.top;
    // The fast path needs both views 32-bit, no monochrome conversion and different pixel buffers,
    // since it reads and writes row by row without a snapshot.
    if (src->view.Is32() && dv.Is32() && !src->monochrome && !destMono && src->view.bits != dv.bits) {
        // Separate 32-bit pixels: no conversion and no overlap, so rows go straight across.
        std::vector<int> columns(static_cast<std::size_t>(areaW));
        for (int i = 0; i < areaW; ++i) {
            const int sxx = srcColumn(area.left + i);
            // Source columns are worked out once for the whole area; -1 marks a column that falls
            // outside the source view and is skipped on every row.
            columns[static_cast<std::size_t>(i)] = sxx >= 0 && sxx < src->view.width ? sxx : -1;
        }
        for (int dy = area.top; dy < area.bottom; ++dy) {
            const int syy = srcRow(dy);
            if (syy < 0 || syy >= src->view.height)
                continue;
            const std::uint32_t* in = src->view.Row32(syy);
            std::uint32_t* out = dv.Row32(dy) + area.left;
            for (int i = 0; i < areaW; ++i) {
                const int sxx = columns[static_cast<std::size_t>(i)];
                if (sxx < 0 || t.Excluded(area.left + i, dy))
                    continue;
                Rgb p = 0;
                if (usesPattern && !BrushColorAt(dc, brush, area.left + i - t.origin.x, dy - t.origin.y, &p))
                    continue;
                // Index 0xCC is the plain source copy (SRCCOPY), which needs neither pattern nor
                // destination; the top byte is masked off each value so only the colour takes
                // part.
                out[i] = rop == 0xCC ? (in[sxx] & 0xFFFFFF) : Rop3(rop, p, in[sxx] & 0xFFFFFF, out[i] & 0xFFFFFF);
            }
        }
        return;
    }
    // The general path first converts every source pixel it needs into the snapshot and only then
    // writes, so an overlapping source and destination read original pixels; `present` marks
    // destination pixels whose source fell outside the view.
    std::vector<Rgb> snapshot(static_cast<std::size_t>(areaW) * static_cast<std::size_t>(areaH));
    std::vector<bool> present(snapshot.size());
    for (int dy = area.top; dy < area.bottom; ++dy) {
        const int syy = srcRow(dy);
        if (syy < 0 || syy >= src->view.height)
            continue;
        for (int dx = area.left; dx < area.right; ++dx) {
            const int sxx = srcColumn(dx);
            if (sxx < 0 || sxx >= src->view.width)
                continue;
            const std::size_t k = static_cast<std::size_t>(dy - area.top) * areaW + static_cast<std::size_t>(dx - area.left);
            snapshot[k] = Convert(*src, src->view.Get(sxx, syy), dc, destMono);
            present[k] = true;
        }
    }
    for (int dy = area.top; dy < area.bottom; ++dy)
        for (int dx = area.left; dx < area.right; ++dx) {
            const std::size_t k = static_cast<std::size_t>(dy - area.top) * areaW + static_cast<std::size_t>(dx - area.left);
            if (!present[k] || t.Excluded(dx, dy))
                continue;
            Rgb p = 0;
            if (usesPattern && !BrushColorAt(dc, brush, dx - t.origin.x, dy - t.origin.y, &p))
                continue;
            // A plain copy does not read the destination, saving a Get per pixel.
            const Rgb d = rop == 0xCC ? 0 : dv.Get(dx, dy);
            dv.Set(dx, dy, Rop3(rop, p, snapshot[k], d));
        }
}

// Same-size copy of 32-bit pixels: rows moved directly, in an order safe for overlap.
bool FastCopy(const Target& t, int x, int y, int w, int h, const PixelView& sv, int sx, int sy)
{
    // False means the caller must use Transfer instead: only 32-bit views, positive sizes and
    // targets with no excluded pixels are copied here.
    if (!t.view.Is32() || !sv.Is32() || w <= 0 || h <= 0 || !t.excluded.empty())
        return false;
    RECT area;
    // True here means the copy is done: nothing of it lies inside the target.
    if (!IntersectRects(&area, RECT{x, y, x + w, y + h}, t.bounds))
        return true;
    // Keep only the part whose source lies inside the source view.
    RECT srcArea{area.left - x + sx, area.top - y + sy, area.right - x + sx, area.bottom - y + sy};
    RECT inside;
    if (!IntersectRects(&inside, srcArea, RECT{0, 0, sv.width, sv.height}))
        return true;
    // The area is shrunk back to the destination pixels whose source rows and columns exist,
    // keeping source and destination offsets equal.
    area = RECT{inside.left - sx + x, inside.top - sy + y, inside.right - sx + x, inside.bottom - sy + y};
    const int rows = area.bottom - area.top, cols = area.right - area.left;
    // When copying within the same pixels and the source lies above the destination, rows go
    // bottom first so none is overwritten before it is read; memmove handles overlap within a row.
    const bool upward = sv.bits == t.view.bits && inside.top < area.top;
    for (int i = 0; i < rows; ++i) {
        const int r = upward ? rows - 1 - i : i;
        std::memmove(t.view.Row32(area.top + r) + area.left, sv.Row32(inside.top + r) + inside.left,
            static_cast<std::size_t>(cols) * 4);
    }
    return true;
}

// Fails for an unknown context or one with no pixels; the source's monochrome flag and background
// colour come from that context for Convert.
bool SourceOf(HDC dc, Source* out, POINT* origin, Dc** dcOut)
{
    Dc* d = FindDc(dc);
    if (!d)
        return false;
    Target t = TargetOf(*d);
    if (!t.view.bits)
        return false;
    out->view = t.view;
    out->monochrome = DestMonochrome(t);
    out->bkColor = d->state.bkColor;
    *origin = t.origin;
    *dcOut = d;
    return true;
}

BOOL Blt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop, bool stretch)
{
    Dc* d = FindDc(dest);
    if (!d)
        return FALSE;
    const std::uint8_t r = RopIndex(rop);
    Target t = TargetOf(*d);
    const POINT p = ToPixel(*d, t, x, y);
    // The drawn area is noted before the source is looked up, so a transfer that then fails for
    // its source still counts as drawn.
    if (t.Valid())
        NoteDrawn(*d, t, p.x, p.y, w, h);
    if (!RopUsesSource(r)) {
        if (t.Valid())
            Transfer(*d, t, p.x, p.y, w, h, nullptr, 0, 0, 0, 0, r);
        return TRUE;
    }
    Source src;
    POINT origin;
    Dc* s = nullptr;
    if (!SourceOf(source, &src, &origin, &s))
        return FALSE;
    // The source point is turned into pixels through the source context's own mapping, with a
    // target built from its view and origin.
    const POINT sp = ToPixel(*s, Target{src.view, origin, {}, {}}, sx, sy);
    if (!t.Valid())
        return TRUE;
    // BitBlt copies at the same size: the source rectangle takes the destination's size, negative
    // sizes included.
    if (!stretch) {
        sw = w;
        sh = h;
    }
    // A same-size SRCCOPY between pixels of the same kind tries the direct row copy first and
    // falls back to Transfer when FastCopy declines.
    if (r == 0xCC && sw == w && sh == h && src.monochrome == DestMonochrome(t) && FastCopy(t, p.x, p.y, w, h, src.view, sp.x, sp.y))
        return TRUE;
    Transfer(*d, t, p.x, p.y, w, h, &src, sp.x, sp.y, sw, sh, r);
    return TRUE;
}

// The colour table a DIB of `bitCount` bits gets from a bitmap that has none of that size.
std::vector<Rgb> StandardColors(int bitCount)
{
    std::vector<Rgb> colors;
    // 1 and 4 bits get fixed tables; every other count gets 256 entries.
    if (bitCount == 1)
        return {kBlack, kWhite};
    if (bitCount == 4)
        return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
            0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // A 6 x 6 x 6 colour cube followed by greys.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors.push_back(static_cast<Rgb>(r * 51) << 16 | static_cast<Rgb>(g * 51) << 8 | static_cast<Rgb>(b * 51));
    // After the 216 entries of the cube, 40 greys fill the table to 256, from 8 rising by 6 to
    // 242.
    for (int i = 0; colors.size() < 256; ++i) {
        const Rgb g = static_cast<Rgb>(8 + i * 6);
        colors.push_back(g << 16 | g << 8 | g);
    }
    return colors;
}

void WriteColorTable(BITMAPINFO* info, const std::vector<Rgb>& colors)
{
    // The colour table follows the header, found by its declared size; the caller must leave room
    // for every entry written.
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(info) + info->bmiHeader.biSize);
    for (std::size_t i = 0; i < colors.size(); ++i)
        table[i] = RGBQUAD{BYTE(colors[i]), BYTE(colors[i] >> 8), BYTE(colors[i] >> 16), 0};
}

// Copies rows between a bitmap and a DIB band of `lines` rows starting at DIB row `start` (DIB order).
int CopyRows(Bitmap& bm, const PixelView& dib, UINT start, UINT lines, bool toDib)
{
    // Rows are copied only between a bitmap and a DIB of the same width; the count returned is the
    // rows of the band that exist, even when some fall outside the bitmap.
    if (dib.width != bm.width)
        return 0;
    const int total = dib.height;
    if (start >= static_cast<UINT>(total))
        return 0;
    // The band is clipped to the DIB: 100 rows, start = 90, lines = 20 copies 10.
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(total) - start));
    const PixelView bv = bm.View();
    for (int i = 0; i < count; ++i) {
        // Row `start + i` in DIB order is, top-down, this row of the picture.
        const int dibRow = static_cast<int>(start) + i;
        // In a bottom-up DIB band row 0 is the picture's last row: with 100 rows, DIB row 0 is
        // picture row 99.
        const int pictureRow = dib.bottomUp ? total - 1 - dibRow : dibRow;
        if (pictureRow < 0 || pictureRow >= bm.height)
            continue;
        for (int x = 0; x < bm.width; ++x) {
            if (toDib)
                dib.Set(x, pictureRow, bv.Get(x, pictureRow));
            else
                bv.Set(x, pictureRow, dib.Get(x, pictureRow));
        }
    }
    return count;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Only one plane and 1 to 32 bits per pixel are accepted.
    if (!ValidBitmapSize(width, height) || planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return nullptr;
    const bool mono = bitsPerPixel == 1;
    HBITMAP handle = NewBitmap(width, height, mono);
    if (!bits)
        return handle;
    Bitmap& bm = *Find<Bitmap>(handle);
    // Bitmap bits given here have rows padded to a multiple of 2 bytes: 10 pixels at 1 bit take 2
    // bytes, 3 pixels at 24 bits take 10.
    const int srcStride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    if (mono) {
        for (int y = 0; y < height; ++y)
            std::memcpy(bm.storage.data() + static_cast<std::size_t>(y) * bm.stride, src + static_cast<std::size_t>(y) * srcStride,
                static_cast<std::size_t>((width + 7) / 8));
        return handle;
    }
    // Colour bits of depths other than 16, 24 and 32 are ignored, leaving the new bitmap black.
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return handle;
    PixelView in{const_cast<std::uint8_t*>(src), width, height, static_cast<int>(bitsPerPixel), srcStride, false, false, {}};
    const PixelView out = bm.View();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.Set(x, y, in.Get(x, y));
    return handle;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    return bitmap ? CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    Dc* d = FindDc(dc);
    if (!d)
        return nullptr;
    // A zero size gives a 1 x 1 monochrome bitmap, as Windows does.
    if (width == 0 || height == 0)
        return NewBitmap(1, 1, true);
    if (!ValidBitmapSize(width, height))
        return nullptr;
    // The new bitmap is monochrome only when the context is a memory context whose selected bitmap
    // is monochrome; other contexts give 32-bit colour.
    const Bitmap* current = d->kind == DcKind::Memory ? Find<Bitmap>(d->state.bitmap) : nullptr;
    return NewBitmap(width, height, current && current->monochrome);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits)
        *bits = nullptr;
    PixelView view;
    std::vector<Rgb> colors;
    // DibView is given a placeholder pointer because the section's pixels do not exist yet; only
    // its layout and colours are taken from it.
    static const std::uint8_t kDummy = 0;
    if (!DibView(info, usage, &kDummy, &view, &colors))
        return nullptr;
    Bitmap bm;
    bm.width = view.width;
    bm.height = view.height;
    bm.bitCount = view.bitCount;
    bm.stride = view.stride;
    bm.bottomUp = view.bottomUp;
    bm.dibSection = true;
    bm.colors = std::move(colors);
    bm.storage.assign(static_cast<std::size_t>(bm.stride) * static_cast<std::size_t>(bm.height), 0);
    HBITMAP handle = AddObject(std::move(bm));
    // *bits points into the bitmap's own storage, so the caller's writes through it change the
    // bitmap's pixels directly.
    if (bits)
        *bits = Find<Bitmap>(handle)->storage.data();
    return handle;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!header)
        return nullptr;
    // A negative biHeight marks a top-down DIB; the bitmap takes its absolute value.
    const int width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (!ValidBitmapSize(width, height))
        return nullptr;
    // The bitmap is compatible with the context: a memory context still holding a monochrome bitmap gives
    // a monochrome one.
    Dc* d = FindDc(dc);
    const Bitmap* current = d && d->kind == DcKind::Memory ? Find<Bitmap>(d->state.bitmap) : nullptr;
    HBITMAP handle = NewBitmap(width, height, current && current->monochrome);
    // Without CBM_INIT the bitmap stays black and `bits` is not read.
    if (init & CBM_INIT)
        SetDIBits(dc, handle, 0, static_cast<UINT>(height), bits, info, usage);
    return handle;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    Bitmap* bm = Find<Bitmap>(bitmap);
    // The header must be at least the 40 bytes of a BITMAPINFOHEADER.
    if (!bm || !info || info->bmiHeader.biSize < 40)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // With no buffer the call only describes the bitmap: a zero bit count asks for the bitmap's
    // own format, then the image size and colour table are filled in and the height returned.
    if (!bits) {
        if (h.biBitCount == 0) {
            h.biWidth = bm->width;
            h.biHeight = bm->height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(bm->bitCount);
            h.biCompression = BI_RGB;
        }
        if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
            return 0;
        h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount)) * static_cast<DWORD>(std::abs(h.biHeight));
        if (h.biBitCount <= 8 && usage == DIB_RGB_COLORS)
            WriteColorTable(info, bm->bitCount == h.biBitCount && !bm->colors.empty() ? bm->colors : StandardColors(h.biBitCount));
        return bm->height;
    }
    // The table is written before the pixels so that DibView, given DIB_RGB_COLORS, reads the same
    // colours the rows are converted to.
    if (h.biBitCount <= 8 && usage == DIB_RGB_COLORS)
        WriteColorTable(info, bm->bitCount == h.biBitCount && !bm->colors.empty() ? bm->colors : StandardColors(h.biBitCount));
    PixelView view;
    std::vector<Rgb> colors;
    if (!DibView(info, DIB_RGB_COLORS, bits, &view, &colors))
        return 0;
    return CopyRows(*bm, view, start, lines, true);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    Bitmap* bm = Find<Bitmap>(bitmap);
    PixelView view;
    std::vector<Rgb> colors;
    if (!bm || !DibView(info, usage, bits, &view, &colors))
        return 0;
    return CopyRows(*bm, view, start, lines, false);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits)
{
    Bitmap* bm = Find<Bitmap>(bitmap);
    if (!bm || size <= 0 || !bits)
        return 0;
    // The raw storage is copied as is, in the bitmap's own padded stride, up to `size` bytes.
    const LONG n = std::min<LONG>(size, static_cast<LONG>(bm->storage.size()));
    std::memcpy(bits, bm->storage.data(), static_cast<std::size_t>(n));
    return n;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size)
{
    if (!Find<Bitmap>(bitmap) || !size)
        return FALSE;
    *size = SIZE{};
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return Blt(dest, x, y, width, height, source, sx, sy, width, height, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight, DWORD rop)
{
    return Blt(dest, x, y, width, height, source, sx, sy, swidth, sheight, rop, true);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // PatBlt refuses any raster operation that needs a source.
    if (RopUsesSource(RopIndex(rop)))
        return FALSE;
    return Blt(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight, const void* bits,
    const BITMAPINFO* info, UINT usage, DWORD rop)
{
    Dc* d = FindDc(dc);
    Source src;
    std::vector<Rgb> colors;
    if (!d || !DibView(info, usage, bits, &src.view, &colors))
        return 0;
    // A bottom-up DIB's source rectangle is measured from its bottom row.
    const int top = src.view.bottomUp ? src.view.height - sy - sheight : sy;
    Target t = TargetOf(*d);
    if (t.Valid()) {
        const POINT p = ToPixel(*d, t, x, y);
        NoteDrawn(*d, t, p.x, p.y, width, height);
        const bool plainCopy = rop == SRCCOPY && width == swidth && height == sheight;
        if (!plainCopy || !FastCopy(t, p.x, p.y, width, height, src.view, sx, top))
            Transfer(*d, t, p.x, p.y, width, height, &src, sx, top, swidth, sheight, RopIndex(rop));
    }
    // Returns the number of destination rows asked for, whether or not the context has pixels.
    return std::abs(height);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT start, UINT lines,
    const void* bits, const BITMAPINFO* info, UINT usage)
{
    Dc* d = FindDc(dc);
    Source src;
    std::vector<Rgb> colors;
    if (!d || !DibView(info, usage, bits, &src.view, &colors) || lines == 0)
        return 0;
    const int fullHeight = src.view.height;
    if (start >= static_cast<UINT>(fullHeight))
        return 0;
    // The band is clipped to the DIB's rows, and the view is shortened to it because `bits` holds
    // only those rows.
    lines = std::min<UINT>(lines, static_cast<UINT>(fullHeight) - start);
    // `bits` holds only the band of `lines` rows from DIB row `start`.
    src.view.height = static_cast<int>(lines);
    // Width and height are clamped to kMaxBitmapSide so that the unsigned sizes fit an int.
    const int w = static_cast<int>(std::min<DWORD>(width, kMaxBitmapSide)), h = static_cast<int>(std::min<DWORD>(height, kMaxBitmapSide));
    int top = 0;
    if (src.view.bottomUp)
        top = static_cast<int>(lines) - (sy - static_cast<int>(start)) - h;
    else
        top = sy - static_cast<int>(start);
    Target t = TargetOf(*d);
    if (t.Valid()) {
        const POINT p = ToPixel(*d, t, x, y);
        NoteDrawn(*d, t, p.x, p.y, w, h);
        if (!FastCopy(t, p.x, p.y, w, h, src.view, sx, top))
            Transfer(*d, t, p.x, p.y, w, h, &src, sx, top, w, h, RopIndex(SRCCOPY));
    }
    return static_cast<int>(lines);
}
