// Every kind of JPEG that photo and print tools write, made here through libjpeg's own compressor and read back
// a row at a time and through the conversion to BMP: RGB (baseline, progressive, arithmetic-coded), grey, CMYK
// (with Adobe's marker or without) and YCCK. Kinds the decoder does not take are named by kind.

#include "outside/jpeg/ovxjpeg.h"
#include "imagecodecs/imagetestutil.h"
#include "platform/win32/errors.h"
#include "platform/win32/imagerefusal.h"
#include "support/jpeg_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 16; // four flat 8 x 8 quadrants, each whole blocks of the coder

// The colour a quadrant shows, 0xRRGGBB, and the samples written for it in each input space.
struct Quadrant {
    std::uint32_t rgb;
    std::array<unsigned char, 4> inks; // amounts of cyan, magenta, yellow and black that print it
};
const Quadrant kQuadrants[4] = {
    {0xFF0000, {0, 255, 255, 0}},  // red
    {0x00FF00, {255, 0, 255, 0}},  // green
    {0x808080, {0, 0, 0, 127}},    // grey from black ink alone
    {0x800000, {0, 255, 255, 127}}, // dark red: black ink over red
};
int QuadrantAt(int x, int y) { return (y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0); }

// Fills a row of the quadrants in the kind's input space; CMYK inks are stored inverted, as Adobe's are.
JpegRowFiller Filler(const JpegKind& kind)
{
    return [kind](int y, unsigned char* row) {
        for (int x = 0; x < kSide; ++x) {
            const Quadrant& q = kQuadrants[QuadrantAt(x, y)];
            unsigned char* p = row + x * kind.components;
            if (kind.input == JCS_GRAYSCALE) {
                p[0] = static_cast<unsigned char>(q.rgb >> 8 & 0xFF);
            } else if (kind.input == JCS_CMYK) {
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<unsigned char>(255 - q.inks[c]);
            } else {
                p[0] = static_cast<unsigned char>(q.rgb >> 16);
                p[1] = static_cast<unsigned char>(q.rgb >> 8);
                p[2] = static_cast<unsigned char>(q.rgb);
            }
        }
    };
}

// The colour a pixel of the quadrant should show: grey images show the green channel of each.
std::uint32_t Expected(const JpegKind& kind, int quadrant)
{
    const std::uint32_t rgb = kQuadrants[quadrant].rgb;
    const std::uint32_t g = rgb >> 8 & 0xFF;
    return kind.input == JCS_GRAYSCALE ? g << 16 | g << 8 | g : rgb;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

struct Case {
    const char* what;
    JpegKind kind;
};

JpegKind Rgb(bool progressive, bool arithmetic)
{
    JpegKind kind;
    kind.progressive = progressive;
    kind.arithmetic = arithmetic;
    return kind;
}
JpegKind Grey()
{
    JpegKind kind;
    kind.input = JCS_GRAYSCALE;
    kind.components = 1;
    return kind;
}
JpegKind Cmyk(J_COLOR_SPACE stored, bool adobeMarker)
{
    JpegKind kind;
    kind.input = JCS_CMYK;
    kind.components = 4;
    kind.stored = stored;
    kind.adobeMarker = adobeMarker;
    return kind;
}

TEST(JpegKinds, EveryKindIsReadToItsColoursARowAtATimeAndThroughTheConversion)
{
    const Case cases[] = {
        {"baseline RGB", Rgb(false, false)},
        {"progressive RGB", Rgb(true, false)},
        {"arithmetic-coded RGB", Rgb(false, true)},
        {"progressive arithmetic-coded RGB", Rgb(true, true)},
        {"grey", Grey()},
        {"Adobe CMYK, inks inverted", Cmyk(JCS_CMYK, true)},
        {"Adobe YCCK", Cmyk(JCS_YCCK, true)},
        {"CMYK without Adobe's marker, read as the tools that write CMYK store it", Cmyk(JCS_CMYK, false)},
    };
    imagetest::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("kind.jpg");
        WriteJpegOf(path, c.kind, kSide, kSide, Filler(c.kind));

        JpegRowReader rows(path.c_str());
        ASSERT_EQ(OUTSIDE_CONVERT_OK, rows.Result());
        ASSERT_EQ(kSide, rows.Width());
        std::vector<std::uint32_t> image(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            ASSERT_TRUE(rows.ReadRow(image.data() + y * kSide, y)) << y;

        const std::string bmp = dir.File("kind.bmp");
        ASSERT_EQ(OUTSIDE_CONVERT_OK, nJpegUncompressFromFile(path.c_str(), bmp.c_str(), 1));
        std::ifstream in(bmp, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(54u + kSide * kSide * 3, file.size());

        // Each quadrant's middle, well inside its flat blocks.
        for (const int y : {3, 12})
            for (const int x : {3, 12}) {
                const std::uint32_t want = Expected(c.kind, QuadrantAt(x, y));
                const std::uint32_t got = image[static_cast<std::size_t>(y * kSide + x)];
                EXPECT_TRUE(Near(want, got, 6)) << std::hex << want << " at " << x << "," << y << ": " << got;
                const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + 54 +
                    static_cast<std::size_t>((kSide - 1 - y) * kSide + x) * 3;
                EXPECT_EQ(got, std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]) << "the BMP's pixel";
            }
    }
}

TEST(JpegKinds, KindsTheDecoderDoesNotTakeAreNamedAndNotCalledDamaged)
{
    imagetest::ScratchDir dir;
    const std::string made = dir.File("made.jpg");
    WriteJpegOf(made, Rgb(false, false), kSide, kSide, Filler(Rgb(false, false)));
    std::ifstream in(made, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    const std::size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);

    // The same file claiming 12 bits a sample; a lossless and a hierarchical frame; a file whose marker
    // segment runs past the next marker.
    std::string twelve = good;
    twelve[sof + 4] = 12;
    std::string lossless = good;
    lossless[sof + 1] = static_cast<char>(0xC3);
    std::string hierarchical = good;
    hierarchical[sof + 1] = static_cast<char>(0xC5);
    std::string damaged = good;
    damaged[sof + 1] = static_cast<char>(0x01);
    struct Refused {
        std::string bytes;
        long error;
        const char* kind;
    };
    const Refused cases[] = {
        {twelve, ERROR_NOT_SUPPORTED, "a JPEG of 12 bits a sample"},
        {lossless, ERROR_NOT_SUPPORTED, "a lossless JPEG"},
        {hierarchical, ERROR_NOT_SUPPORTED, "a hierarchical JPEG"},
        {damaged, ERROR_SUCCESS, ""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = dir.File("refused.jpg");
        std::ofstream(path, std::ios::binary) << c.bytes;
        SetLastError(ERROR_SUCCESS);
        win32::RefusedKindWords().clear();
        JpegRowReader rows(path.c_str());
        std::vector<std::uint32_t> row(kSide);
        EXPECT_FALSE(rows.Result() == OUTSIDE_CONVERT_OK && rows.ReadRow(row.data(), 0));
        EXPECT_EQ(c.error, static_cast<long>(GetLastError()));
        EXPECT_EQ(c.kind, win32::RefusedKindWords());
    }
}

} // namespace
