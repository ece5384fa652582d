/*
 * Implements the kit's streams: the base class's file-type sniffing, copying and line reading,
 * which are built only on the virtual primitives; a stream over a standard-library FILE; and a
 * growable block in memory. uGetFileType reads the head of the data once and caches the result,
 * while Copy and Gets work on any subclass through StreamIn and Getc. The memory stream keeps a
 * position and a length inside an allocated block that ExtendBuffer grows, bounded by an optional
 * size limit.
 */
#include "kit/core/ovexstream.h"

#include "kit/core/ovexlocalfile.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

constexpr char VRML_HEADER[] = "#VRML V1.0 ascii";
constexpr char INVENTOR1_HEADER[] = "#Inventor V1.0 ascii";
constexpr char INVENTOR2_HEADER[] = "#Inventor V2.0 ascii";
constexpr std::size_t SNIFF_BYTES = 20;

// The text headers are tried first, then two magic bytes; a head shorter than a header can never
// match that header.
unsigned SniffFileType(const unsigned char* head, std::size_t n)
{
    auto startsWith = [&](const char* text) {
        std::size_t len = std::strlen(text);
        return n >= len && std::memcmp(head, text, len) == 0;
    };
    if (startsWith(VRML_HEADER))
        return FILETYPE_VRML;
    if (startsWith(INVENTOR1_HEADER) || startsWith(INVENTOR2_HEADER))
        return FILETYPE_INVENTOR;
    if (n >= 2 && head[0] == 0x1F && (head[1] == 0x8B || head[1] == 0x9E))
        return FILETYPE_GZIP;
    return FILETYPE_OTHER;
}

unsigned long Magnitude(long offset)
{
    // |LONG_MIN| does not fit a long; it fits an unsigned long.
    return offset < 0 ? 0UL - static_cast<unsigned long>(offset) : static_cast<unsigned long>(offset);
}

} // namespace

// ---- OvexStream ----

unsigned OvexStream::uGetFileType()
{
    // A type already set by uSetFileType or by an earlier sniff is returned without reading
    // anything.
    if (fileType != FILETYPE_UNKNOWN)
        return fileType;
    long saved = Tell();
    unsigned char head[SNIFF_BYTES] = {};
    std::size_t n = 0;
    // If the seek to the start fails, the head stays empty, which sniffs as the other type, and
    // that answer is cached as well.
    if (Seek(0, 0) == 0)
        n = StreamIn(head, SNIFF_BYTES);
    // The position is restored even when the seek to the start failed.
    Seek(saved, 0);
    fileType = SniffFileType(head, std::min(n, SNIFF_BYTES));
    return fileType;
}

int OvexStream::Copy(OvexStream* target)
{
    if (!target)
        return 0;
    std::vector<unsigned char> chunk;
    // A chunk that cannot be allocated fails the copy before anything is read.
    try {
        chunk.resize(STREAM_COPY_CHUNK);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (;;) {
        // Copying starts at the current position and ends at the first read of 0 bytes; a short
        // write returns 0 and leaves the target holding whatever was written.
        unsigned long got = StreamIn(chunk.data(), STREAM_COPY_CHUNK);
        if (got == 0)
            return 1;
        if (target->StreamOut(chunk.data(), got) != got)
            return 0;
    }
}

int OvexStream::Gets(char* buffer, int limit)
{
    // A limit of 0 still stores one character, while a negative limit or a null buffer reads
    // nothing.
    if (!buffer || limit < 0)
        return 0;
    int stored = 0;
    bool tooLong = false;
    for (;;) {
        int c = Getc();
        if (c == STREAM_EOF) {
            buffer[stored] = '\0';
            // An empty last line at the end of the data returns 0, so data ending in a line feed
            // yields no extra line.
            return stored > 0 && !tooLong ? 1 : 0;
        }
        if (c == '\n') {
            buffer[stored] = '\0';
            return tooLong ? 0 : 1;
        }
        // For example, with limit 3, "abcdef\n" stores "abcd", drops "ef" and returns 0.
        if (stored <= limit)
            buffer[stored++] = static_cast<char>(c);
        else
            tooLong = true;
    }
}

// ---- OvexStreamFile ----

OvexStreamFile::~OvexStreamFile()
{
    if (file)
        std::fclose(file);
}

int OvexStreamFile::Open(const char* name, unsigned flags, unsigned)
{
    if (!name)
        return 0;
    const char* mode = "rb";
    if (flags & STREAM_OPEN_WRITE)
        mode = "wb";
    else if ((flags & STREAM_OPEN_READWRITE) && (flags & STREAM_OPEN_CREATE))
        mode = "w+b";
    else if (flags & STREAM_OPEN_READWRITE)
        mode = "r+b";
    else if (flags & STREAM_OPEN_CREATE)
        mode = "wb";
    // A stream that is already open is closed first, so Open can be called again on the same
    // object.
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    whyNotOpened.clear();
    const std::string path = win32::NativePath(name);
    // Write and create modes go straight to fopen, which creates the file or truncates an existing
    // one.
    if (mode[0] != 'r') {
        file = std::fopen(path.c_str(), mode);
        if (!file)
            whyNotOpened = OvexWhyNotOpened(path, errno);
        return file ? 1 : 0;
    }
    // A file to read (and perhaps change) is opened once, without waiting: a named pipe or a device is refused
    // at once, with its reason, and the stream is made on the very descriptor that was judged a file.
    OvexLocalFile opened = OvexOpenLocalFile(path, false, std::strcmp(mode, "rb") != 0);
    if (opened.fd < 0) {
        whyNotOpened = opened.why;
        return 0;
    }
    // On success fdopen takes over the descriptor; only when it fails is the descriptor closed
    // here.
    file = ::fdopen(opened.fd, mode);
    if (!file) {
        whyNotOpened = OvexWhyNotOpened(path, errno);
        ::close(opened.fd);
    }
    return file ? 1 : 0;
}

unsigned long OvexStreamFile::StreamOut(const void* data, unsigned long count)
{
    return file && data ? std::fwrite(data, 1, count, file) : 0;
}

unsigned long OvexStreamFile::StreamIn(void* data, unsigned long count)
{
    return file && data ? std::fread(data, 1, count, file) : 0;
}

int OvexStreamFile::Seek(long offset, int origin)
{
    if (!file)
        return -1;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Origins outside 0 to 2 fail with -1 before fseek is reached.
    if (origin < 0 || origin > 2)
        return -1;
    return std::fseek(file, offset, whence[origin]);
}

long OvexStreamFile::Tell() { return file ? std::ftell(file) : 0; }

int OvexStreamFile::Getc()
{
    if (!file)
        return STREAM_EOF;
    int c = std::fgetc(file);
    return c == EOF ? STREAM_EOF : c;
}

int OvexStreamFile::Ungetc(int c)
{
    if (!file || c == STREAM_EOF)
        return 0;
    return std::ungetc(c, file) == EOF ? 0 : 1;
}

int OvexStreamFile::Feof() { return file ? std::feof(file) != 0 : 1; }

long OvexStreamFile::lGetStreamSize()
{
    if (!file)
        return 0;
    // The size is measured by seeking to the end and back; a failed ftell gives 0.
    long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

// ---- OvexStreamHugeMemory ----

OvexStreamHugeMemory::OvexStreamHugeMemory(unsigned streamType, unsigned long bytes)
    : OvexStream(streamType), initialSize(bytes)
{
    // A size of 0 allocates nothing, and the first write then grows the block to exactly what it
    // needs.
    Reallocate(bytes);
}

bool OvexStreamHugeMemory::Reallocate(std::size_t bytes)
{
    if (bytes == 0)
        return true;
    // realloc of a null block allocates a new one, and when it fails the old block stays owned and
    // unchanged.
    void* grown = std::realloc(block.get(), bytes);
    if (!grown)
        return false;
    (void)block.release();
    block.reset(static_cast<unsigned char*>(grown));
    allocated = static_cast<unsigned long>(bytes);
    return true;
}

int OvexStreamHugeMemory::ExtendBuffer(unsigned long extra)
{
    if (extra > std::numeric_limits<unsigned long>::max() - allocated)
        return 0;
    const unsigned long wanted = allocated + extra;
    if (sizeLimit != 0 && wanted > sizeLimit)
        return 0;
    // Grow at least geometrically so that many small writes stay linear in time, never past the limit.
    unsigned long grown = allocated <= std::numeric_limits<unsigned long>::max() / 2 ? allocated * 2 : wanted;
    if (sizeLimit != 0)
        grown = std::min(grown, sizeLimit);
    // When the larger size cannot be had, exactly the size needed is tried before giving up.
    return Reallocate(std::max(wanted, grown)) || Reallocate(wanted) ? 1 : 0;
}

unsigned long OvexStreamHugeMemory::StreamOut(const void* data, unsigned long count)
{
    if (!data || count == 0)
        return 0;
    // A write whose end would overflow fails and writes nothing.
    if (count > std::numeric_limits<unsigned long>::max() - position)
        return 0;
    unsigned long end = position + count;
    // A failed growth leaves the position, the length and the content unchanged.
    if (end > allocated && !ExtendBuffer(end - allocated))
        return 0;
    std::memcpy(block.get() + position, data, count);
    position = end;
    // A write after a seek back overwrites bytes in place and changes the length only when it
    // passes the old end.
    length = std::max(length, end);
    return count;
}

unsigned long OvexStreamHugeMemory::StreamIn(void* data, unsigned long count)
{
    if (!data || position >= length)
        return 0;
    // Reads stop at the length: with 10 bytes left, a request for 100 returns 10.
    unsigned long n = std::min(count, length - position);
    std::memcpy(data, block.get() + position, n);
    position += n;
    return n;
}

int OvexStreamHugeMemory::Seek(long offset, int origin)
{
    unsigned long target = 0;
    switch (origin) {
    case 0:
        // The distance from the start; a negative offset counts the same as a positive one.
        target = std::min(Magnitude(offset), length);
        break;
    case 1:
        // Moves from the position are clamped to 0 and to the length; for example, at position 10
        // of a length of 50, -20 gives 0 and +45 gives 50.
        if (offset < 0)
            target = Magnitude(offset) > position ? 0 : position - Magnitude(offset);
        else
            target = Magnitude(offset) > length - position ? length : position + Magnitude(offset);
        break;
    case 2:
        // The distance back from the end; the sign is ignored as for origin 0.
        target = Magnitude(offset) > length ? 0 : length - Magnitude(offset);
        break;
    default:
        // An origin of no meaning leaves the position where it is.
        return 0;
    }
    position = target;
    return 0;
}

int OvexStreamHugeMemory::Getc()
{
    if (position >= length)
        return STREAM_EOF;
    // The byte comes from an unsigned char, so it is always 0 to 255 and can never be STREAM_EOF.
    return block.get()[position++];
}

int OvexStreamHugeMemory::Ungetc(int)
{
    // Only the position moves back: the byte passed in is ignored and the block keeps its content.
    if (position == 0)
        return 0;
    --position;
    return 1;
}
