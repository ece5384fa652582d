/*
 * Checks the kit's gzip decoding against zlib's own reader and against gzip data built in the
 * test: a world file decoded byte-exact, members that follow each other, cut or damaged input
 * refused, and an output limit. StreamOf puts the test bytes into a memory stream, the decoder
 * reads it, and ReadAll drains what it gives; Uncompress also checks the failure reason that comes
 * back.
 */
#include "support/corpus.h"
#include "support/gzip_bytes.h"
#include "outside/gzip/ovxgzip.h"
#include "imagecodecs/imagetestutil.h"
#include "kit/core/ovexstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using imagetest::Bytes;

std::unique_ptr<OvexStreamHugeMemory> StreamOf(const Bytes& bytes)
{
    auto s = std::make_unique<OvexStreamHugeMemory>(STREAM_HUGEMEMORY, bytes.size() + 1);
    if (!bytes.empty())
        s->StreamOut(bytes.data(), bytes.size());
    // Rewound so that the decoder reads from the first byte written.
    s->Seek(0, 0);
    return s;
}

Bytes ReadAll(OvexStream& s)
{
    Bytes out;
    unsigned char buffer[4096];
    // Reads until StreamIn gives zero bytes.
    while (unsigned long n = s.StreamIn(buffer, sizeof buffer))
        out.insert(out.end(), buffer, buffer + n);
    return out;
}

// Damaged data must be told as damaged, never as too large.
std::unique_ptr<OvexStream> Uncompress(const Bytes& compressed)
{
    auto in = StreamOf(compressed);
    // Starts as TooLarge, so a call that never sets it fails the check below: a null stream must
    // come with Damaged, a stream with None.
    GzipFailure why = GzipFailure::TooLarge;
    std::unique_ptr<OvexStream> plain(GzipUncompress(in.get(), why));
    EXPECT_EQ(why, plain ? GzipFailure::None : GzipFailure::Damaged);
    return plain;
}

TEST(Gzip, AWorldFileDecompressesByteExact)
{
    const std::string path = kOwnCones + ".gz";
    // zlib's own reader gives the reference bytes.
    gzFile reference = gzopen(path.c_str(), "rb");
    ASSERT_NE(reference, nullptr);
    Bytes expected;
    unsigned char buffer[4096];
    for (int n; (n = gzread(reference, buffer, sizeof buffer)) > 0;)
        expected.insert(expected.end(), buffer, buffer + n);
    gzclose(reference);
    ASSERT_GT(expected.size(), 100u);

    OvexStreamFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0, 0), 1);
    ASSERT_EQ(file.uGetFileType(), FILETYPE_GZIP);
    std::unique_ptr<OvexStream> plain(nGzipUncompressFromMemory(&file));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Tell(), 0);
    EXPECT_EQ(plain->uGetFileType(), FILETYPE_VRML);
    EXPECT_EQ(ReadAll(*plain), expected);
}

TEST(Gzip, ConcatenatedMembersFollowEachOther)
{
    Bytes data = GzipBytes("#VRML V1.0 ascii\n");
    // The second member holds its text three times, as the expected output shows.
    const Bytes second = GzipBytes("Separator {}\n", 3);
    data.insert(data.end(), second.begin(), second.end());
    data.insert(data.end(), {0, 0, 0}); // padding after the last member is left alone
    auto plain = Uncompress(data);
    ASSERT_NE(plain, nullptr);
    const Bytes out = ReadAll(*plain);
    EXPECT_EQ(std::string(out.begin(), out.end()), "#VRML V1.0 ascii\nSeparator {}\nSeparator {}\nSeparator {}\n");
}

TEST(Gzip, DamagedDataGivesNoStream)
{
    const Bytes good = GzipBytes("#VRML V1.0 ascii\nSeparator { Cube {} }\n", 20);
    ASSERT_NE(Uncompress(good), nullptr);
    // Every prefix, from empty to one byte short of the whole, must be refused.
    for (std::size_t length = 0; length < good.size(); ++length)
        ASSERT_EQ(Uncompress(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))), nullptr) << length;
    Bytes badCrc = good;
    // The last eight bytes are the gzip trailer, CRC-32 then length, so size-6 flips a bit inside
    // the CRC.
    badCrc[badCrc.size() - 6] ^= 1;
    EXPECT_EQ(Uncompress(badCrc), nullptr);
    // The second magic byte is wrong; gzip's is 0x8B.
    EXPECT_EQ(Uncompress({0x1F, 0x9E, 1, 2, 3, 4}), nullptr);
    EXPECT_EQ(Uncompress({'#', 'V', 'R', 'M', 'L'}), nullptr);
    EXPECT_EQ(nGzipUncompressFromMemory(nullptr), nullptr);
}

TEST(Gzip, OutputBeyondTheLimitIsRefused)
{
    const std::string kibibyte(1024, '\0');
    // 4096 copies of a zero KiB, 4 MiB of output from under 64 KiB of input.
    const Bytes bomb = GzipBytes(kibibyte, 4096);
    ASSERT_LT(bomb.size(), 64u * 1024);
    auto in = StreamOf(bomb);
    GzipFailure why = GzipFailure::None;
    // A limit of 4194303 is one byte short of the 4194304 bytes the data expands to.
    EXPECT_EQ(std::unique_ptr<OvexStream>(GzipUncompressWithLimit(in.get(), (4 << 20) - 1, &why)), nullptr);
    EXPECT_EQ(why, GzipFailure::TooLarge);
    // The refused attempt read from the stream, so it is rewound before the next.
    in->Seek(0, 0);
    std::unique_ptr<OvexStream> exact(GzipUncompressWithLimit(in.get(), 4096 * 1024, &why));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(why, GzipFailure::None);
    EXPECT_EQ(exact->lGetStreamSize(), 4096 * 1024);
    EXPECT_EQ(GZIP_MAX_OUTPUT_BYTES, 256u << 20);
}

} // namespace
