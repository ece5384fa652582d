/*
 * Checks the kit's streams, mostly through an in-memory stream that MemoryWith fills and rewinds
 * and ReadAll drains in 7-byte chunks. Through it the tests cover file-type sniffing, seeking,
 * byte and line reads, and copying into another stream. A size limit bounds how far that stream's
 * block may grow. File streams are opened on real files in temporary folders, including an
 * upper-cased Windows form of a path. Paths that name no regular file are refused, and the reason
 * for each refusal is read back.
 */
#include "kit/core/ovexstream.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// After writing, the stream seeks back to 0 so that callers read from the start. The unique_ptr
// keeps the stream at one address while tests hold a reference to it.
std::unique_ptr<OvexStreamHugeMemory> MemoryWith(std::string_view text)
{
    auto s = std::make_unique<OvexStreamHugeMemory>(STREAM_HUGEMEMORY, 8);
    s->StreamOut(text.data(), text.size());
    s->Seek(0, 0);
    return s;
}

// The 7-byte buffer makes longer contents take several calls. The loop ends on the first StreamIn
// that returns 0 bytes.
std::string ReadAll(OvexStream& s)
{
    std::string out;
    char buf[7];
    while (unsigned long n = s.StreamIn(buf, sizeof buf))
        out.append(buf, n);
    return out;
}



TEST(StreamFileType, SniffsHeadersAndKeepsPosition)
{
    struct Case {
        std::string data;
        unsigned type;
    };
    // Only a "#VRML V1.0" header counts as VRML; the V2.0 header gives other. Both Inventor
    // versions match, as do both binary starts. Empty and one-byte streams give other.
    const Case cases[] = {
        {"#VRML V1.0 ascii\nSeparator {}", FILETYPE_VRML},
        {"#VRML V1.0 ascii", FILETYPE_VRML},
        {"#VRML V2.0 utf8\n", FILETYPE_OTHER},
        {"#Inventor V1.0 ascii\n", FILETYPE_INVENTOR},
        {"#Inventor V2.0 ascii\n", FILETYPE_INVENTOR},
        {std::string("\x1F\x8B\x08\x00", 4), FILETYPE_GZIP},
        {std::string("\x1F\x9E", 2), FILETYPE_GZIP},
        {"", FILETYPE_OTHER},
        {"x", FILETYPE_OTHER},
    };
    for (const Case& c : cases) {
        auto ps = MemoryWith(c.data);
        auto& s = *ps;
        s.Seek(0, 2); // at the end: the sniff must come back here
        long before = s.Tell();
        EXPECT_EQ(s.uGetFileType(), c.type) << c.data;
        EXPECT_EQ(s.Tell(), before);
    }
}

TEST(StreamFileType, SetTypeWins)
{
    auto ps = MemoryWith("#VRML V1.0 ascii");
        auto& s = *ps;
    // A type set beforehand wins over what the header would give.
    s.uSetFileType(FILETYPE_GZIP);
    EXPECT_EQ(s.uGetFileType(), FILETYPE_GZIP);
}

TEST(HugeMemoryStream, LengthIsFurthestByteWritten)
{
    OvexStreamHugeMemory s(STREAM_HUGEMEMORY, 4);
    EXPECT_EQ(s.StreamOut("abcdefghij", 10), 10u);
    EXPECT_EQ(s.lGetStreamSize(), 10);
    s.Seek(2, 0);
    EXPECT_EQ(s.StreamOut("XY", 2), 2u);
    EXPECT_EQ(s.lGetStreamSize(), 10) << "overwriting inside the data must not lengthen it";
    s.Seek(0, 0);
    EXPECT_EQ(ReadAll(s), "abXYefghij");
}

TEST(HugeMemoryStream, ALimitedBlockGrowsToItsLimitAndNoFurther)
{
    // A download of unknown length: the block doubles as bytes come, but never allocates past its limit,
    // and a write that would pass it fails whole, leaving what arrived before.
    constexpr unsigned long kLimit = 1000;
    OvexStreamHugeMemory s(STREAM_HUGEMEMORY, 8);
    s.SetSizeLimit(kLimit);
    const std::string piece(90, 'p');
    unsigned long written = 0;
    // The 90-byte pieces go in while the total stays within 1000: 11 pieces make 990, and a
    // twelfth would reach 1080. The last 10 bytes then fill exactly to the limit.
    while (written + piece.size() <= kLimit) {
        ASSERT_EQ(s.StreamOut(piece.data(), piece.size()), piece.size());
        written += piece.size();
        ASSERT_LE(s.ulGetAllocatedBytes(), kLimit) << "after " << written << " bytes";
    }
    ASSERT_EQ(s.StreamOut(piece.data(), kLimit - written), kLimit - written);
    EXPECT_EQ(s.ulGetAllocatedBytes(), kLimit);
    EXPECT_EQ(s.StreamOut("x", 1), 0u);
    EXPECT_EQ(s.lGetStreamSize(), static_cast<long>(kLimit));
    s.Seek(0, 0);
    EXPECT_EQ(ReadAll(s), std::string(kLimit, 'p'));
}

TEST(HugeMemoryStream, ReadsReturnBytesCopiedAndZeroAtEnd)
{
    auto ps = MemoryWith("hello");
        auto& s = *ps;
    char buf[16] = {};
    // "hello" is read as 3 bytes, then the remaining 2, then 0. Feof holds once a read has come
    // back empty.
    EXPECT_EQ(s.StreamIn(buf, 3), 3u);
    EXPECT_EQ(s.StreamIn(buf, 16), 2u);
    EXPECT_EQ(s.StreamIn(buf, 16), 0u);
    EXPECT_TRUE(s.Feof());
}

TEST(HugeMemoryStream, SeekClampsAndAllowsTheEnd)
{
    struct Case {
        long start;
        long offset;
        int origin;
        long expected;
    };
    // Seek returns 0 in every case. For example, from 4 an offset of -9 from the current position
    // stops at 0 and 99 stops at 10, the end itself being an allowed position.
    const Case cases[] = {
        {0, 5, 0, 5},   {0, -5, 0, 5},  {0, 10, 0, 10}, {0, 99, 0, 10}, {4, 3, 1, 7},   {4, -3, 1, 1},
        {4, -9, 1, 0},  {4, 99, 1, 10}, {0, 0, 2, 10},  {0, -3, 2, 7},  {0, 3, 2, 7},   {0, 99, 2, 0},
    };
    for (const Case& c : cases) {
        auto ps = MemoryWith("0123456789");
        auto& s = *ps;
        s.Seek(c.start, 0);
        EXPECT_EQ(s.Seek(c.offset, c.origin), 0);
        EXPECT_EQ(s.Tell(), c.expected) << c.start << " " << c.offset << " " << c.origin;
    }
    auto ps = MemoryWith("0123456789");
        auto& s = *ps;
    s.Seek(4, 0);
    // Origins other than 0, 1 and 2 still return 0 but leave the position at 4.
    for (int origin : {-1, 3, 7}) {
        EXPECT_EQ(s.Seek(1, origin), 0) << origin;
        EXPECT_EQ(s.Tell(), 4) << origin;
    }
}

TEST(HugeMemoryStream, GetcReportsEndAndReadsZeroBytes)
{
    // Bytes come back as unsigned values, so 0xFF is 255 and differs from STREAM_EOF. Ungetc after
    // the end steps back onto the last byte rather than yielding 'x', and on an empty stream it
    // returns 0.
    auto ps = MemoryWith(std::string("a\0\xFF", 3));
        auto& s = *ps;
    EXPECT_EQ(s.Getc(), 'a');
    EXPECT_EQ(s.Getc(), 0);
    EXPECT_EQ(s.Getc(), 0xFF);
    EXPECT_EQ(s.Getc(), STREAM_EOF);
    EXPECT_EQ(s.Ungetc('x'), 1);
    EXPECT_EQ(s.Getc(), 0xFF);
    OvexStreamHugeMemory empty(STREAM_HUGEMEMORY, 0);
    EXPECT_EQ(empty.Ungetc('x'), 0);
    EXPECT_EQ(empty.Getc(), STREAM_EOF);
}

TEST(StreamGets, LinesLimitsAndLastLine)
{
    struct Case {
        std::string data;
        int limit;
        int result;
        std::string line;
    };
    // A CRLF line keeps its carriage return. A last line without a newline still returns 1, and an
    // empty stream returns 0 with an empty buffer.
    const Case cases[] = {
        {"abcd\nnext", 3, 1, "abcd"},
        {"abcde\nnext", 3, 0, "abcd"},
        {"ab\r\n", 5, 1, "ab\r"},
        {"last", 5, 1, "last"},
        {"", 5, 0, ""},
        {"\n", 5, 1, ""},
        {std::string("a\xFF" "b\n", 4), 5, 1, "a\xFF" "b"},
    };
    for (const Case& c : cases) {
        auto ps = MemoryWith(c.data);
        auto& s = *ps;
        char buf[64];
        // Filling with 'Z' first means an unterminated result would show up as trailing Zs in the
        // compared string.
        std::memset(buf, 'Z', sizeof buf);
        EXPECT_EQ(s.Gets(buf, c.limit), c.result) << c.data;
        EXPECT_EQ(std::string(buf), c.line) << "the buffer is always terminated";
    }
    auto ps = MemoryWith("abcde\nnext");
        auto& s = *ps;
    char buf[8];
    // The first call reads the over-long "abcde" line, so the second call must start at "next".
    s.Gets(buf, 3);
    EXPECT_EQ(s.Gets(buf, 3), 1) << "an over-long line is consumed whole";
    EXPECT_STREQ(buf, "next");
}

TEST(StreamCopy, CopiesIntoMemoryStreams)
{
    std::string big(100000, 'q');
    // A single '!' deep in 100000 bytes makes the comparison fail if any copied chunk lands out of
    // place.
    big[12345] = '!';
    auto psrc = MemoryWith(big);
    auto& src = *psrc;
    OvexStreamMemory dst(16);
    EXPECT_EQ(src.Copy(&dst), 1);
    EXPECT_EQ(dst.lGetStreamSize(), static_cast<long>(big.size()));
    dst.Seek(0, 0);
    EXPECT_EQ(ReadAll(dst), big);
    EXPECT_EQ(src.Copy(nullptr), 0);
}

TEST(StreamCopy, FailureIsReported)
{
    auto psrc = MemoryWith("data");
    auto& src = *psrc;
    OvexStream nowhere; // the base writes nothing
    EXPECT_EQ(src.Copy(&nowhere), 0);
}

TEST(FileStream, OpenModesAndRoundTrip)
{
    // The folder is named after the process id so runs do not share files, and it is removed at
    // the end.
    auto dir = std::filesystem::temp_directory_path() / ("tazel-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "plugin.flr").string();
    {
        OvexStreamFile out;
        // Before Open there is no file, so a read returns 0 bytes even with a null buffer.
        EXPECT_EQ(out.StreamIn(nullptr, 1), 0u) << "no file open";
        ASSERT_EQ(out.Open(path.c_str(), STREAM_OPEN_READWRITE | STREAM_OPEN_CREATE, 0), 1);
        EXPECT_EQ(out.StreamOut("#VRML V1.0 ascii\nrest", 21), 21u);
        EXPECT_EQ(out.lGetStreamSize(), 21);
        out.Seek(0, 0);
        EXPECT_EQ(out.uGetFileType(), FILETYPE_VRML);
    }
    // The kit's upper-cased Windows form of the same path opens it.
    std::string windowsForm = "C:" + (dir / "PLUGIN.FLR").string();
    for (char& c : windowsForm)
        if (c == '/')
            c = '\\';
    OvexStreamFile in;
    ASSERT_EQ(in.Open(windowsForm.c_str(), 0, 0), 1);
    char line[64];
    // Gets strips the newline from the header line, and the final "rest" line, with no newline
    // after it, still reads as 1.
    EXPECT_EQ(in.Gets(line, 60), 1);
    EXPECT_STREQ(line, "#VRML V1.0 ascii");
    EXPECT_EQ(in.Gets(line, 60), 1);
    EXPECT_STREQ(line, "rest");
    EXPECT_EQ(in.Getc(), STREAM_EOF);
    OvexStreamFile missing;
    EXPECT_EQ(missing.Open((dir / "none").c_str(), 0, 0), 0);
    std::filesystem::remove_all(dir);
}

TEST(FileStream, AFileToReadIsNeverWaitedForAndWhatIsNoFileIsToldWhy)
{
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    const std::string fifo = (dir / "pipe.wrl").string();
    // The fifo, folder, device link and two-link loop each give Open a path that is no regular
    // file.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::filesystem::create_directory(dir / "folder.wrl");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    std::filesystem::create_symlink("loop.b", dir / "loop.a");
    std::filesystem::create_symlink("loop.a", dir / "loop.b");
    struct Case {
        const char* name;
        const char* why;
    };
    // A named pipe with no writer would hold an open for reading until one came: it is refused at once.
    const Case cases[] = {{"pipe.wrl", "it is a named pipe, not a file"}, {"folder.wrl", "it is a folder"},
        {"zero.png", "it is a device, not a file"}, {"loop.a", "too many levels of symbolic links"},
        {"none.wrl", "no such file"}, {"none/inside.wrl", "no such file"}};
    // Each name must fail to open, report not open, and give exactly the listed reason text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OvexStreamFile stream;
        EXPECT_EQ(0, stream.Open((dir / c.name).c_str(), 0, 0));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(c.why, stream.WhyNotOpened());
    }
    // A file opens, and says nothing.
    {
        std::FILE* file = std::fopen((dir / "w.wrl").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fputs("#VRML V1.0 ascii\n", file);
        std::fclose(file);
    }
    OvexStreamFile stream;
    ASSERT_EQ(1, stream.Open((dir / "w.wrl").c_str(), 0, 0));
    // A stream that opened gives an empty reason, and its header still sniffs as VRML.
    EXPECT_EQ("", stream.WhyNotOpened());
    EXPECT_EQ(FILETYPE_VRML, stream.uGetFileType());
    // Permissions refuse nobody who runs as root: the unreadable file is tried only for others.
    if (::geteuid() != 0) {
        ::chmod((dir / "w.wrl").c_str(), 0);
        OvexStreamFile locked;
        // With mode 0 the same file can no longer be opened, and the reason names the permission.
        EXPECT_EQ(0, locked.Open((dir / "w.wrl").c_str(), 0, 0));
        EXPECT_EQ("permission denied", locked.WhyNotOpened());
    }
}

} // namespace
