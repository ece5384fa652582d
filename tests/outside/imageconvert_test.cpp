#include "outside/jpeg/ovxjpeg.h"
#include "outside/png/ovxpng.h"
#include "imagecodecs/imagetestutil.h"
#include "support/stop_signal_taken.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using imagetest::Bytes;
using imagetest::FixturePath;

class OutsideConversion : public testing::Test {
protected:
    imagetest::ScratchDir dir;
    std::string bmp = dir.File("texconv.bmp");
    std::string ras = dir.File("turkey.ras");
};

std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// Pixel (x, y) of a 24-bit bottom-up BMP file, top row first, as red, green, blue.
std::array<int, 3> BmpPixel(const Bytes& file, int x, int y)
{
    const int width = static_cast<int>(Le32(file, 18));
    const int height = static_cast<int>(Le32(file, 22));
    const std::size_t stride = (3 * width + 3) / 4 * 4;
    const unsigned char* p = &file[54 + (height - 1 - y) * stride + 3 * x];
    return {p[2], p[1], p[0]};
}

TEST_F(OutsideConversion, JpegBecomesA24BitBmpOfItsColours)
{
    const imagetest::Rgb source = imagetest::ReadPpm("quadrants.ppm");
    for (const char* name : {"quadrants.jpg", "quadrants_progressive.jpg", "quadrants_grey.jpg"}) {
        ASSERT_EQ(nJpegUncompressFromFile(FixturePath(name).c_str(), bmp.c_str(), 1), OUTSIDE_CONVERT_OK) << name;
        const Bytes file = imagetest::ReadBytes(bmp);
        ASSERT_EQ(file.size(), 54u + 32 * 96);
        EXPECT_EQ(Le32(file, 18), 32u);
        EXPECT_EQ(Le32(file, 22), 32u);
        EXPECT_EQ(file[28], 24);
        const bool grey = std::string(name).find("grey") != std::string::npos;
        // Away from the quadrant edges a JPEG of quality 100 keeps its flat colours to within a few levels.
        for (auto [x, y] : {std::pair{4, 4}, {27, 4}, {4, 27}, {27, 27}}) {
            const auto got = BmpPixel(file, x, y);
            const auto want = source.At(x, y);
            if (grey) {
                EXPECT_EQ(got[0], got[1]);
                EXPECT_EQ(got[1], got[2]);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], 4) << name << " " << x << "," << y;
        }
    }
}

TEST_F(OutsideConversion, PngBecomesTheExpectedSunRaster)
{
    const Bytes expected = imagetest::ExpectedRaster(imagetest::ReadPpm("quadrants.ppm"));
    for (const char* name : {"quadrants_rgb.png", "quadrants_palette.png", "quadrants_rgb16.png",
                             "quadrants_interlaced.png", "quadrants_rgba.png"}) {
        ASSERT_EQ(ConvertPngToRas(FixturePath(name).c_str(), ras.c_str()), OUTSIDE_CONVERT_OK) << name;
        EXPECT_EQ(imagetest::ReadBytes(ras), expected) << name;
    }
    ASSERT_EQ(ConvertPngToRas(FixturePath("quadrants_grey.png").c_str(), ras.c_str()), OUTSIDE_CONVERT_OK);
    const Bytes grey = imagetest::ReadBytes(ras);
    ASSERT_EQ(grey.size(), expected.size());
    for (std::size_t i = 32; i < grey.size(); i += 3)
        ASSERT_TRUE(grey[i] == grey[i + 1] && grey[i + 1] == grey[i + 2]) << i;
}

TEST_F(OutsideConversion, BrokenFilesFailAndLeaveNoOutput)
{
    struct Case {
        const char* fixture;
        bool jpeg;
    };
    for (const Case c : {Case{"quadrants.jpg", true}, Case{"quadrants_progressive.jpg", true},
                         Case{"quadrants_rgb.png", false}, Case{"quadrants_interlaced.png", false}}) {
        const Bytes whole = imagetest::ReadBytes(FixturePath(c.fixture));
        const std::string input = dir.File(c.jpeg ? "in.jpg" : "in.png");
        const std::string& output = c.jpeg ? bmp : ras;
        auto convert = [&] {
            return c.jpeg ? nJpegUncompressFromFile(input.c_str(), output.c_str(), 1)
                          : ConvertPngToRas(input.c_str(), output.c_str());
        };
        // Every cut short of the image's end.
        for (std::size_t length = 0; length + 12 < whole.size(); length += 5) {
            imagetest::WriteBytes(input, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            imagetest::WriteBytes(output, {1, 2, 3});
            ASSERT_LT(convert(), 0) << c.fixture << " cut at " << length;
            ASSERT_FALSE(std::filesystem::exists(output));
        }
        std::uint32_t seed = 11;
        for (int round = 0; round < 100; ++round) {
            Bytes damaged = whole;
            seed = seed * 1664525 + 1013904223;
            damaged[(seed >> 8) % damaged.size()] ^= static_cast<unsigned char>(seed >> 24 | 1);
            imagetest::WriteBytes(input, damaged);
            convert(); // any result, within its buffers
        }
    }
    EXPECT_EQ(nJpegUncompressFromFile(dir.File("missing.jpg").c_str(), bmp.c_str(), 1), OUTSIDE_CONVERT_CANNOT_OPEN);
    EXPECT_EQ(ConvertPngToRas(dir.File("missing.png").c_str(), ras.c_str()), OUTSIDE_CONVERT_CANNOT_OPEN);
    EXPECT_EQ(ConvertPngToRas(FixturePath("quadrants.jpg").c_str(), ras.c_str()), OUTSIDE_CONVERT_BAD_IMAGE);
    EXPECT_EQ(nJpegUncompressFromFile(FixturePath("quadrants.jpg").c_str(), dir.File("no/dir/x.bmp").c_str(), 1),
              OUTSIDE_CONVERT_CANNOT_WRITE);
}

} // namespace

// A stop signal that came ends a conversion, which for a large image takes a while, and leaves no output; the
// same image converts once the signals are given back.
TEST_F(OutsideConversion, AStopSignalEndsAConversionAndLeavesNoOutput)
{
    for (const char* fixture :
         {"quadrants.jpg", "quadrants_progressive.jpg", "quadrants_rgb.png", "quadrants_interlaced.png"}) {
        SCOPED_TRACE(fixture);
        const bool jpeg = std::string(fixture).ends_with(".jpg");
        const std::string& output = jpeg ? bmp : ras;
        auto convert = [&] {
            const std::string input = FixturePath(fixture);
            return jpeg ? nJpegUncompressFromFile(input.c_str(), output.c_str(), 1)
                        : ConvertPngToRas(input.c_str(), output.c_str());
        };
        {
            const StopSignalTaken stop;
            EXPECT_LT(convert(), 0);
            EXPECT_FALSE(std::filesystem::exists(output));
        }
        EXPECT_EQ(convert(), OUTSIDE_CONVERT_OK);
        EXPECT_TRUE(std::filesystem::exists(output));
    }
}
