// Icons and cursors: reading icon files, the shared resource table, drawing through masks.
#include "platform/win32/resources.h"

#include "platform/win32/bitmaps.h"
#include "platform/win32/folders.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/handletable.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace win32::gdi {

namespace {

// One decoded image stored row-major from the top: color and mask each hold width × height values
// at index y × width + x. The hotspot is the cursor's from the file, clamped inside the image, or
// the image centre for icons. shared marks entries from the named cache, which DestroyIcon leaves
// in place.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<Rgb> color;             // the XOR image
    std::vector<std::uint8_t> mask;     // the AND mask: 1 keeps the destination
    POINT hotspot;
    bool cursor = false;
    bool shared = false;
};

struct IconTable {
    HandleTable<HICON, Icon> icons;
    // Maps a key of kind, native file path and requested size to the id of an icon already loaded,
    // so repeated loads return the same handle.
    std::map<std::string, std::uintptr_t> sharedByName;
};

IconTable& Icons()
{
    static IconTable table;
    return table;
}

Icon* FindIcon(const void* handle) { return Icons().icons.Find(static_cast<HICON>(const_cast<void*>(handle))); }

std::uintptr_t AddIcon(Icon icon) { return IdFromHandle(Icons().icons.Add(std::move(icon))); }

constexpr std::size_t kMaxResourceBytes = 8 << 20;

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Only what the file holds, up to the limit: every start loads dozens of small resources.
    std::vector<std::uint8_t> bytes;
    std::error_code error;
    // The size only sets the reservation; reading goes on until the stream ends or the limit is
    // reached, so a file past 8 MiB is cut at the limit and a file whose size cannot be read is
    // still read.
    const std::uintmax_t size = std::filesystem::file_size(nativePath, error);
    if (!error)
        bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxResourceBytes)));
    char chunk[16384];
    while (bytes.size() < kMaxResourceBytes && in) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, kMaxResourceBytes - bytes.size())));
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    return bytes;
}

template <class T> bool ReadAt(std::span<const std::uint8_t> bytes, std::size_t offset, T* out)
{
    // Comparing offset first keeps bytes.size() - offset from wrapping below zero.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}

struct DirectoryEntry {
    int width = 0;
    int height = 0;
    WORD hotX = 0;
    WORD hotY = 0;
    DWORD size = 0;
    DWORD offset = 0;
};

// The entries of an icon or cursor file; empty when it is not one.
std::vector<DirectoryEntry> Directory(std::span<const std::uint8_t> bytes, bool* isCursor)
{
    WORD reserved = 0, type = 0, count = 0;
    // The six-byte header is reserved 0, type 1 for icons or 2 for cursors, then the entry count;
    // anything else yields no entries.
    if (!ReadAt(bytes, 0, &reserved) || !ReadAt(bytes, 2, &type) || !ReadAt(bytes, 4, &count) || reserved != 0 || (type != 1 && type != 2))
        return {};
    *isCursor = type == 2;
    std::vector<DirectoryEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        // Entries are 16 bytes each after the header; any entry running past the data discards the
        // whole directory.
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
        BYTE w = 0, h = 0;
        DirectoryEntry e;
        // The fields at +4 and +6 are the cursor hotspot; in an icon file the same bytes hold
        // planes and bit count, and they are used only when the file is a cursor.
        if (!ReadAt(bytes, at, &w) || !ReadAt(bytes, at + 1, &h) || !ReadAt(bytes, at + 4, &e.hotX) || !ReadAt(bytes, at + 6, &e.hotY)
            || !ReadAt(bytes, at + 8, &e.size) || !ReadAt(bytes, at + 12, &e.offset))
            return {};
        e.width = w ? w : 256;
        e.height = h ? h : 256;
        entries.push_back(e);
    }
    return entries;
}

// One image of an icon file: a DIB of twice the height (colour image, then the 1-bit mask).
std::optional<Icon> ReadImage(std::span<const std::uint8_t> bytes, const DirectoryEntry& e, bool cursor)
{
    if (e.offset >= bytes.size() || bytes.size() - e.offset < e.size)
        return std::nullopt;
    // The image is copied so that patching its header below leaves the file bytes unchanged.
    std::vector<std::uint8_t> image(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    BITMAPINFOHEADER h;
    // The stored height covers colour image and mask together, so it must be positive and even.
    if (!ReadAt<BITMAPINFOHEADER>(image, 0, &h) || h.biSize < 40 || h.biHeight <= 0 || h.biHeight % 2)
        return std::nullopt;
    // Read the colour half as a DIB of half the height; the mask follows its bits.
    const LONG height = h.biHeight / 2;
    // biHeight sits 8 bytes into BITMAPINFOHEADER; halving it there, 64 to 32 for a 32 × 32 icon,
    // lets ReadPackedDib read only the colour image.
    std::memcpy(image.data() + 8, &height, sizeof height);
    DibImage colour;
    if (!ReadPackedDib(image, &colour))
        return std::nullopt;
    // Palette entries precede the bits: 16 for a 4-bit image with biClrUsed 0, otherwise the
    // smaller of biClrUsed and 2^bits, and none above 8 bits.
    const std::size_t colorCount = colour.bitCount <= 8 ? (h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, 1u << colour.bitCount) : (1u << colour.bitCount)) : 0;
    const std::size_t maskAt = h.biSize + colorCount * 4 + colour.bits.size();
    const std::size_t maskStride = static_cast<std::size_t>(DibStride(colour.width, 1));
    // A file too short for the whole mask loads with every mask bit 0, so when drawn the colour
    // image replaces the destination everywhere.
    const bool hasMask = maskAt <= image.size() && image.size() - maskAt >= maskStride * static_cast<std::size_t>(colour.height);
    Icon icon;
    icon.width = colour.width;
    icon.height = colour.height;
    icon.cursor = cursor;
    icon.hotspot = cursor ? POINT{std::min<LONG>(e.hotX, colour.width - 1), std::min<LONG>(e.hotY, colour.height - 1)} : POINT{colour.width / 2, colour.height / 2};
    const PixelView view = colour.View();
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            icon.color.push_back(view.Get(x, y));
            std::uint8_t keep = 0;
            if (hasMask) {
                // Mask rows are stored bottom-up, one bit per pixel, high bit first: x = 10 reads
                // byte 1 shifted right by 5.
                const std::uint8_t* row = image.data() + maskAt + static_cast<std::size_t>(icon.height - 1 - y) * maskStride;
                keep = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
            icon.mask.push_back(keep);
        }
    return icon;
}

std::optional<Icon> ReadIconFile(std::span<const std::uint8_t> bytes, std::optional<UINT> index, int cx, int cy)
{
    bool cursor = false;
    const std::vector<DirectoryEntry> entries = Directory(bytes, &cursor);
    if (entries.empty())
        return std::nullopt;
    std::size_t chosen = 0;
    if (index) {
        if (*index >= entries.size())
            return std::nullopt;
        chosen = *index;
    } else {
        // Without an index the entry closest to the wanted size wins, by width difference plus
        // height difference, with 32 used for a size of 0 or less; wanting 32 × 32, entries 16 ×
        // 16 and 48 × 48 both score 32 and the earlier one stays chosen.
        const int wantW = cx > 0 ? cx : 32, wantH = cy > 0 ? cy : 32;
        auto distance = [&](const DirectoryEntry& e) { return std::abs(e.width - wantW) + std::abs(e.height - wantH); };
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (distance(entries[i]) < distance(entries[chosen]))
                chosen = i;
    }
    return ReadImage(bytes, entries[chosen], cursor);
}

std::string ResourceFile(LPCSTR name, std::string_view extension)
{
    // Integer resource ids become decimal names, so 101 looks for 101.ico; names that are empty, .
    // or .., or that hold a slash, backslash or colon give an empty path, which callers treat as
    // not found.
    const std::string base = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<std::uintptr_t>(name)) : std::string(name);
    if (base.empty() || base.find_first_of("/\\:") != std::string::npos || base == "." || base == "..")
        return "";
    return NativePath(ResourceDirectory() + "/" + base + std::string(extension));
}

std::uintptr_t LoadShared(LPCSTR name, bool cursor, int cx, int cy)
{
    if (!name)
        return 0;
    const std::string file = ResourceFile(name, cursor ? ".cur" : ".ico");
    if (file.empty())
        return 0;
    // The key includes the requested size, so one file loaded at two sizes makes two shared
    // entries.
    const std::string key = (cursor ? "cur:" : "ico:") + file + ":" + std::to_string(cx) + "x" + std::to_string(cy);
    IconTable& t = Icons();
    if (auto it = t.sharedByName.find(key); it != t.sharedByName.end())
        return it->second;
    const auto bytes = ReadFile(file);
    if (!bytes)
        return 0;
    std::optional<Icon> icon = ReadIconFile(*bytes, std::nullopt, cx, cy);
    if (!icon)
        return 0;
    // DestroyIcon never removes a shared icon, so the id cached here stays valid.
    icon->shared = true;
    const std::uintptr_t id = AddIcon(std::move(*icon));
    t.sharedByName.emplace(key, id);
    return id;
}

HBITMAP BitmapFromDib(DibImage& dib, bool keepFormat)
{
    // keepFormat makes a DIB section with the source's bit depth, palette and row order (a
    // negative height marks top-down rows) and copies the packed bits unchanged.
    if (keepFormat) {
        std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + dib.colors.size() * sizeof(RGBQUAD));
        BITMAPINFOHEADER h;
        h.biWidth = dib.width;
        h.biHeight = dib.bottomUp ? dib.height : -dib.height;
        h.biBitCount = static_cast<WORD>(dib.bitCount);
        h.biClrUsed = static_cast<DWORD>(dib.colors.size());
        std::memcpy(info.data(), &h, sizeof h);
        for (std::size_t i = 0; i < dib.colors.size(); ++i) {
            const RGBQUAD q{BYTE(dib.colors[i]), BYTE(dib.colors[i] >> 8), BYTE(dib.colors[i] >> 16), 0};
            std::memcpy(info.data() + sizeof h + i * sizeof q, &q, sizeof q);
        }
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section && bits)
            std::memcpy(bits, dib.bits.data(), dib.bits.size());
        return section;
    }
    // Otherwise the pixels are copied one by one through views into a new bitmap from NewBitmap.
    HBITMAP bitmap = NewBitmap(dib.width, dib.height, false);
    const PixelView in = dib.View();
    const PixelView out = Find<Bitmap>(bitmap)->View();
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x)
            out.Set(x, y, in.Get(x, y));
    return bitmap;
}

HBITMAP LoadBitmapFile(const std::string& file, bool keepFormat)
{
    const auto bytes = ReadFile(file);
    DibImage dib;
    if (!bytes || !ReadBmpFile(*bytes, &dib))
        return nullptr;
    return BitmapFromDib(dib, keepFormat);
}

} // namespace

} // namespace win32::gdi

using namespace win32::gdi;

namespace win32 {

std::string ResourceDirectory() { return DataDirectory() + "/resources"; }

} // namespace win32

HICON LoadIcon(HINSTANCE, LPCSTR name) { return reinterpret_cast<HICON>(LoadShared(name, false, 0, 0)); }

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) { return reinterpret_cast<HCURSOR>(LoadShared(name, true, 0, 0)); }

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name)
{
    const std::string file = name ? ResourceFile(name, ".bmp") : "";
    return file.empty() ? nullptr : LoadBitmapFile(file, false);
}

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (!name)
        return nullptr;
    const bool fromFile = flags & LR_LOADFROMFILE;
    if (fromFile && IS_INTRESOURCE(name))
        return nullptr;
    if (type == IMAGE_BITMAP) {
        const std::string file = fromFile ? win32::NativePath(name) : ResourceFile(name, ".bmp");
        return file.empty() ? nullptr : reinterpret_cast<HANDLE>(LoadBitmapFile(file, flags & LR_CREATEDIBSECTION));
    }
    if (type != IMAGE_ICON && type != IMAGE_CURSOR)
        return nullptr;
    if (!fromFile)
        return reinterpret_cast<HANDLE>(LoadShared(name, type == IMAGE_CURSOR, cx, cy));
    // Icons read from a path bypass the shared cache: each call adds a new icon that DestroyIcon
    // can remove.
    const auto bytes = ReadFile(win32::NativePath(name));
    std::optional<Icon> icon = bytes ? ReadIconFile(*bytes, std::nullopt, cx, cy) : std::nullopt;
    return icon ? reinterpret_cast<HANDLE>(AddIcon(std::move(*icon))) : nullptr;
}

HICON ExtractIcon(HINSTANCE, LPCSTR file, UINT index)
{
    if (!file)
        return nullptr;
    const auto bytes = ReadFile(win32::NativePath(file));
    if (!bytes)
        return nullptr;
    // Index 0xFFFFFFFF asks for the image count, returned as the handle's value; it is 0 when the
    // file is not an icon or cursor file.
    if (index == 0xFFFFFFFF) {
        bool cursor = false;
        return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(Directory(*bytes, &cursor).size()));
    }
    std::optional<Icon> icon = ReadIconFile(*bytes, index, 0, 0);
    return icon ? reinterpret_cast<HICON>(AddIcon(std::move(*icon))) : nullptr;
}

BOOL DestroyIcon(HICON icon)
{
    Icon* i = FindIcon(icon);
    if (!i)
        return FALSE;
    // Shared icons stay in the table and still report success, since other loads of the same name
    // hold the same handle.
    if (!i->shared)
        Icons().icons.Remove(icon);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(reinterpret_cast<HICON>(cursor)); }

HICON CopyIcon(HICON icon)
{
    Icon* i = FindIcon(icon);
    if (!i)
        return nullptr;
    Icon copy = *i;
    // The copy is never shared, so DestroyIcon can remove it even when the source came from the
    // cache.
    copy.shared = false;
    return reinterpret_cast<HICON>(AddIcon(std::move(copy)));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    Icon* i = FindIcon(icon);
    if (!i || !info)
        return FALSE;
    info->fIcon = i->cursor ? FALSE : TRUE;
    info->xHotspot = static_cast<DWORD>(i->hotspot.x);
    info->yHotspot = static_cast<DWORD>(i->hotspot.y);
    // Both bitmaps are new on every call; the mask is white where the destination is kept and
    // black where the colour replaces it.
    info->hbmColor = NewBitmap(i->width, i->height, false);
    info->hbmMask = NewBitmap(i->width, i->height, true);
    const PixelView color = Find<Bitmap>(info->hbmColor)->View();
    const PixelView mask = Find<Bitmap>(info->hbmMask)->View();
    for (int y = 0; y < i->height; ++y)
        for (int x = 0; x < i->width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * i->width + x;
            color.Set(x, y, i->color[k]);
            mask.Set(x, y, i->mask[k] ? kWhite : kBlack);
        }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    Dc* d = FindDc(dc);
    const Icon* i = FindIcon(icon);
    if (!d || !i)
        return FALSE;
    Target t = TargetOf(*d);
    // A context with nothing to draw on accepts the call and draws nothing.
    if (!t.Valid())
        return TRUE;
    const POINT origin = ToPixel(*d, t, x, y);
    // The whole icon rectangle is reported before pixels outside the target are skipped.
    NoteDrawn(*d, t, origin.x, origin.y, i->width, i->height);
    for (int row = 0; row < i->height; ++row)
        for (int col = 0; col < i->width; ++col) {
            const int px = origin.x + col, py = origin.y + row;
            if (!t.Inside(px, py))
                continue;
            const std::size_t k = static_cast<std::size_t>(row) * i->width + col;
            const Rgb dest = t.view.Get(px, py);
            // Mask 0 gives the colour itself; mask 1 XORs the colour into the destination, so
            // colour 0 leaves the pixel and white inverts it. The top byte is cleared.
            t.view.Set(px, py, ((i->mask[k] ? dest : kBlack) ^ i->color[k]) & 0xFFFFFF);
        }
    return TRUE;
}
