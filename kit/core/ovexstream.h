#pragma once
// The kit's byte streams: folder files, downloads and worlds travel between the subsystems in them.
//
// Reads return the number of bytes copied (0 at the end of the data), `Getc` returns a byte 0-255 or
// STREAM_EOF, and a stream's length is the furthest byte ever written.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

inline constexpr unsigned STREAM_FILE = 3;
inline constexpr unsigned STREAM_HUGEMEMORY = 4;
inline constexpr unsigned STREAM_MEMORY = 5;

inline constexpr unsigned FILETYPE_UNKNOWN = 0;
inline constexpr unsigned FILETYPE_VRML = 1;
inline constexpr unsigned FILETYPE_INVENTOR = 2;
inline constexpr unsigned FILETYPE_OTHER = 3;
inline constexpr unsigned FILETYPE_GZIP = 10;

// Open flags of a file stream.
inline constexpr unsigned STREAM_OPEN_WRITE = 0x1;
inline constexpr unsigned STREAM_OPEN_READWRITE = 0x2;
inline constexpr unsigned STREAM_OPEN_CREATE = 0x1000;

// The end of the data, as `Getc` reports it.
inline constexpr int STREAM_EOF = -1;

// Size of a new memory stream when the caller names none, and of the buffer `Copy` moves data through.
inline constexpr unsigned long STREAM_DEFAULT_BYTES = 32000;
inline constexpr unsigned long STREAM_COPY_CHUNK = 30720;

class OvexStream {
public:
    explicit OvexStream(unsigned streamType = STREAM_FILE) : streamType(streamType) {}
    virtual ~OvexStream() = default;
    OvexStream(const OvexStream&) = delete;
    OvexStream& operator=(const OvexStream&) = delete;

    virtual unsigned uGetStreamType() { return streamType; }
    virtual unsigned uSetStreamType(unsigned type) { return streamType = type; }
    // Sniffs the first 20 bytes once: 1 VRML 1.0, 2 Inventor, 10 gzip, 3 anything else. The position is kept.
    virtual unsigned uGetFileType();
    virtual unsigned uSetFileType(unsigned type) { return fileType = type; }
    // Writes `count` bytes at the position; returns the number written (0 when nothing could be).
    virtual unsigned long StreamOut(const void* data, unsigned long count) { return 0; }
    // Reads up to `count` bytes from the position; returns the number read, 0 at the end.
    virtual unsigned long StreamIn(void* data, unsigned long count) { return 0; }
    // origin 0 from the start, 1 from the position, 2 from the end; 0 on success.
    virtual int Seek(long offset, int origin) { return -1; }
    virtual long Tell() { return 0; }
    virtual int Open(const char* name, unsigned flags, unsigned reserved) { return 0; }
    // The next byte (0-255), or STREAM_EOF at the end of the data.
    virtual int Getc() { return STREAM_EOF; }
    // Steps back over the byte last read; 1 when it could.
    virtual int Ungetc(int c) { return 0; }
    virtual int Feof() { return 1; }
    // Copies the rest of this stream into `target`; 1 when every byte read was written, else 0.
    virtual int Copy(OvexStream* target);
    // Reads a line of at most `limit` + 1 characters into `buffer` (which holds limit + 2 bytes) without its
    // line feed and terminates it; a carriage return before the line feed stays. Returns 1 for a line, also a
    // last line without line feed; 0 at the end of the data or for a longer line (the buffer then holds its
    // first limit + 1 characters and the rest of the line is consumed).
    virtual int Gets(char* buffer, int limit);
    virtual long lGetStreamSize() { return 0; }

private:
    unsigned streamType = STREAM_FILE;
    unsigned fileType = FILETYPE_UNKNOWN;
};

// A buffered standard-library file.
class OvexStreamFile : public OvexStream {
public:
    explicit OvexStreamFile(unsigned streamType = STREAM_FILE) : OvexStream(streamType) {}
    ~OvexStreamFile() override;

    unsigned long StreamOut(const void* data, unsigned long count) override;
    unsigned long StreamIn(void* data, unsigned long count) override;
    int Seek(long offset, int origin) override;
    long Tell() override;
    // Mode: "wb" with 0x1; "w+b" with 0x2 and 0x1000; "r+b" with 0x2 alone; "wb" with 0x1000 alone; else "rb".
    // The name is a path of the kit's form ("C:\DIR\FILE"); the stand-in's file layer maps it.
    int Open(const char* name, unsigned flags, unsigned reserved) override;
    int Getc() override;
    int Ungetc(int c) override;
    int Feof() override;
    long lGetStreamSize() override;

    bool IsOpen() const { return file != nullptr; }
    // Why the last Open failed, in the words a person is told ("no such file", "it is a named pipe, not a
    // file"...); empty after one that succeeded. A file to read is never waited for: a named pipe or a device is
    // refused at once.
    const std::string& WhyNotOpened() const { return whyNotOpened; }

private:
    [[maybe_unused]] int dosHandle = 0; // kept for the record's layout
    std::FILE* file = nullptr;
    std::string whyNotOpened;
};

// A growable block in memory; the kind the plug-in receives worlds into.
class OvexStreamHugeMemory : public OvexStream {
public:
    explicit OvexStreamHugeMemory(unsigned streamType = STREAM_HUGEMEMORY, unsigned long bytes = STREAM_DEFAULT_BYTES);

    unsigned long StreamOut(const void* data, unsigned long count) override;
    unsigned long StreamIn(void* data, unsigned long count) override;
    int Seek(long offset, int origin) override;
    long Tell() override { return static_cast<long>(position); }
    int Open(const char* name, unsigned flags, unsigned reserved) override { return 1; }
    int Getc() override;
    int Ungetc(int c) override;
    int Feof() override { return position >= length; }
    long lGetStreamSize() override { return static_cast<long>(length); }
    // Makes room for `extra` more bytes than are allocated; 1 on success, 0 when the block cannot grow (nor
    // pass the size limit).
    virtual int ExtendBuffer(unsigned long extra);

    // The most bytes the stream may ever hold and allocate (0: no limit); writes past it fail and leave the
    // stream as it was. A download of unknown length grows to its limit and no further.
    void SetSizeLimit(unsigned long bytes) { sizeLimit = bytes; }
    // Bytes allocated for the block.
    unsigned long ulGetAllocatedBytes() const { return allocated; }

    // Direct read access for parsers that scan the whole block.
    const unsigned char* pGetData() const { return block.get(); }
    unsigned long ulGetInitialSize() const { return initialSize; }

private:
    // The block grows by realloc: a large block is then moved by remapping its pages rather than copied, so
    // growing a block of hundreds of megabytes never holds the old and the new one at once. Bytes it grows by
    // are left as they are: nothing past the length is ever read (a seek never passes it).
    struct FreeBlock {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    bool Reallocate(std::size_t bytes);

    std::unique_ptr<unsigned char, FreeBlock> block;
    unsigned long allocated = 0;
    unsigned long sizeLimit = 0;
    unsigned long initialSize = 0;
    unsigned long position = 0;
    unsigned long length = 0;
};

// A heap buffer; the same behaviour as the huge-memory stream. The kit itself never makes one.
class OvexStreamMemory : public OvexStreamHugeMemory {
public:
    explicit OvexStreamMemory(unsigned long bytes = STREAM_DEFAULT_BYTES) : OvexStreamHugeMemory(STREAM_MEMORY, bytes) {}
};
