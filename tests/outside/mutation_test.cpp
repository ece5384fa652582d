// Damaged copies of the PNG and JPEG fixtures and of gzip data, with edits beyond the single flipped bytes and
// the cuts of the converter tests, read to a clean end: an output or a failure that leaves none; never a
// crash, a sanitizer report or a hang. PNG copies also get their chunk check sums made right again, so that
// the damage reaches the decoder instead of stopping at the first check sum.

#include "imagecodecs/imagetestutil.h"
#include "support/gzip_bytes.h"
#include "support/mutation.h"
#include "outside/gzip/ovxgzip.h"
#include "outside/jpeg/ovxjpeg.h"
#include "outside/outsideconvert.h"
#include "outside/png/ovxpng.h"
#include "kit/core/ovexstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using imagetest::Bytes;
using imagetest::FixturePath;

std::uint32_t Be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Rewrites the check sum of every whole chunk after the signature; stops at the first chunk that runs past
// the end.
void FixPngCrcs(Bytes& png)
{
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = Be32(png, at);
        if (length > png.size() - at - 12)
            break;
        const uLong crc = crc32(0, png.data() + at + 4, 4 + length);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

class MutatedOutsideImages : public testing::Test {
protected:
    imagetest::ScratchDir dir;
    std::string bmp = dir.File("texconv.bmp");
    std::string ras = dir.File("turkey.ras");
};

TEST_F(MutatedOutsideImages, PngConversionsGiveARasterOrNothing)
{
    const std::string input = dir.File("damaged.png");
    std::uint32_t seed = 505;
    for (const char* name : {"quadrants_rgb.png", "quadrants_palette.png", "quadrants_rgb16.png",
                             "quadrants_interlaced.png", "quadrants_rgba.png", "quadrants_grey.png"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 30; ++i) {
            const std::string what = std::string(name) + " case " + std::to_string(i);
            Bytes damaged = mutate(good);
            if (i % 3 != 0)
                FixPngCrcs(damaged);
            imagetest::WriteBytes(input, damaged);
            imagetest::WriteBytes(ras, {1, 2, 3});
            const int result = ConvertPngToRas(input.c_str(), ras.c_str());
            if (result == OUTSIDE_CONVERT_OK) {
                ASSERT_GE(std::filesystem::file_size(ras), 32u) << what;
            } else {
                ASSERT_EQ(result, OUTSIDE_CONVERT_BAD_IMAGE) << what;
                ASSERT_FALSE(std::filesystem::exists(ras)) << what;
            }
        }
    }
}

TEST_F(MutatedOutsideImages, JpegConversionsGiveABmpOrNothing)
{
    const std::string input = dir.File("damaged.jpg");
    std::uint32_t seed = 606;
    for (const char* name : {"quadrants.jpg", "quadrants_progressive.jpg", "quadrants_grey.jpg"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 40; ++i) {
            const std::string what = std::string(name) + " case " + std::to_string(i);
            imagetest::WriteBytes(input, mutate(good));
            imagetest::WriteBytes(bmp, {1, 2, 3});
            const int result = nJpegUncompressFromFile(input.c_str(), bmp.c_str(), 1);
            if (result == OUTSIDE_CONVERT_OK) {
                ASSERT_GE(std::filesystem::file_size(bmp), 54u) << what;
            } else {
                ASSERT_EQ(result, OUTSIDE_CONVERT_BAD_IMAGE) << what;
                ASSERT_FALSE(std::filesystem::exists(bmp)) << what;
            }
        }
    }
}

TEST(MutatedGzip, DamagedMembersGiveAStreamOrNone)
{
    std::string world = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 40; ++i)
        world += "Separator { Translation { translation " + std::to_string(i) + " 0 0 } Cube { width 2 } }\n";
    Bytes good = GzipBytes(world);
    // A second member, so that damage also lands between members.
    const Bytes second = GzipBytes("Sphere { radius 3 }\n");
    good.insert(good.end(), second.begin(), second.end());
    mutation::Mutator mutate(707);
    for (int i = 0; i < 150; ++i) {
        const Bytes damaged = mutate(good);
        auto in = imagetest::StreamOf(damaged);
        std::unique_ptr<OvexStream> plain(nGzipUncompressFromMemory(in.get()));
        if (!plain)
            continue;
        // What came out reads to its end.
        unsigned char buffer[4096];
        std::size_t total = 0;
        while (unsigned long n = plain->StreamIn(buffer, sizeof buffer)) {
            total += n;
            ASSERT_LE(total, GZIP_MAX_OUTPUT_BYTES) << "case " << i;
        }
        ASSERT_EQ(static_cast<long>(total), plain->lGetStreamSize()) << "case " << i;
    }
}

} // namespace
