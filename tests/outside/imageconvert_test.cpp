#include "outside/jpeg/ovxjpeg.h"
#include "outside/png/ovxpng.h"
#include "imagecodecs/imagetestutil.h"
#include "platform/win32/errors.h"
#include "support/passed_run_deadline.h"
#include "support/stop_signal_taken.h"
#include "support/uniform_png.h"
#include "platform/win32/timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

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

namespace {

// Where in the JPEG `bytes` each of its scans' data begins (past its start-of-scan marker and header).
std::vector<std::size_t> ScanData(const Bytes& bytes)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            starts.push_back(i + 2 + (bytes[i + 2] << 8 | bytes[i + 3]));
    return starts;
}

// Every row of the JPEG at `path` read a row at a time, as 0x00RRGGBB; empty when a row could not be read.
std::vector<std::uint32_t> JpegRows(const std::string& path)
{
    JpegRowReader rows(path.c_str());
    if (rows.Result() != OUTSIDE_CONVERT_OK)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rows.Width()) * rows.Height());
    for (int y = 0; y < rows.Height(); ++y)
        if (!rows.ReadRow(pixels.data() + static_cast<std::size_t>(y) * rows.Width(), y))
            return {};
    return pixels;
}

} // namespace

// A JPEG whose data are whole but whose end marker is missing is shown as the whole file is. One cut inside its
// data (anywhere from its first scan's to its last byte of data), or a progressive one cut between two scans, is
// refused as ending before its image does.
TEST_F(OutsideConversion, AJpegWithoutItsEndMarkerIsShownAndOneCutInItsDataIsRefusedAsCut)
{
    const std::string input = dir.File("in.jpg");
    for (const char* fixture : {"quadrants.jpg", "quadrants_progressive.jpg", "quadrants_grey.jpg"}) {
        SCOPED_TRACE(fixture);
        const Bytes whole = imagetest::ReadBytes(FixturePath(fixture));
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        ASSERT_EQ(whole[whole.size() - 1], 0xD9);
        ASSERT_EQ(nJpegUncompressFromFile(FixturePath(fixture).c_str(), bmp.c_str(), 1), OUTSIDE_CONVERT_OK);
        const Bytes expected = imagetest::ReadBytes(bmp);
        const std::vector<std::uint32_t> expectedRows = JpegRows(FixturePath(fixture));
        ASSERT_EQ(expectedRows.size(), 32u * 32u);
        // The rows read straight are the converted file's pixels.
        for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {5, 17}, {31, 31}}) {
            const auto rgb = BmpPixel(expected, x, y);
            EXPECT_EQ(expectedRows[static_cast<std::size_t>(y) * 32 + x],
                      static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
        }
        imagetest::WriteBytes(input, Bytes(whole.begin(), whole.end() - 2));
        ASSERT_EQ(nJpegUncompressFromFile(input.c_str(), bmp.c_str(), 1), OUTSIDE_CONVERT_OK);
        EXPECT_EQ(imagetest::ReadBytes(bmp), expected);
        EXPECT_EQ(JpegRows(input), expectedRows);

        const std::vector<std::size_t> scans = ScanData(whole);
        ASSERT_FALSE(scans.empty());
        std::vector<std::size_t> cuts;
        for (std::size_t length = scans.front(); length + 2 < whole.size(); ++length)
            cuts.push_back(length);
        // Between two scans: each later scan's marker cut off with what follows.
        for (std::size_t s = 1; s < scans.size(); ++s)
            for (std::size_t i = scans[s]; i-- > 0;)
                if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
                    cuts.push_back(i);
                    break;
                }
        for (const std::size_t length : cuts) {
            imagetest::WriteBytes(input, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            SetLastError(ERROR_SUCCESS);
            ASSERT_EQ(nJpegUncompressFromFile(input.c_str(), bmp.c_str(), 1), OUTSIDE_CONVERT_BAD_IMAGE)
                << "cut at " << length << " of " << whole.size();
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF)) << "cut at " << length;
            EXPECT_FALSE(std::filesystem::exists(bmp));
            SetLastError(ERROR_SUCCESS);
            EXPECT_TRUE(JpegRows(input).empty()) << "cut at " << length;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF)) << "cut at " << length;
        }
    }
}

// A PNG cut short, anywhere from its signature to its end chunk, is refused as ending before its image does,
// by the conversion and by the row reader alike; a damaged one is refused too. libpng prints nothing of its own.
TEST_F(OutsideConversion, ACutPngIsRefusedAsCutAndLibpngPrintsNothing)
{
    const std::string input = dir.File("in.png");
    const std::string mask = dir.File("mask.ras");
    for (const char* fixture : {"quadrants_rgb.png", "quadrants_interlaced.png", "quadrants_rgba.png"}) {
        SCOPED_TRACE(fixture);
        const Bytes whole = imagetest::ReadBytes(FixturePath(fixture));
        for (std::size_t length = 1; length < whole.size(); length += 3) {
            imagetest::WriteBytes(input, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            testing::internal::CaptureStderr();
            SetLastError(ERROR_SUCCESS);
            char hasMask = 0;
            EXPECT_EQ(ConvertPngToRasAndMask(input.c_str(), ras.c_str(), mask.c_str(), &hasMask),
                      OUTSIDE_CONVERT_BAD_IMAGE) << "cut at " << length;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF)) << "cut at " << length;
            SetLastError(ERROR_SUCCESS);
            PngRowReader rows(input.c_str());
            bool read = rows.Result() == OUTSIDE_CONVERT_OK;
            if (read && !rows.Transparent() && !rows.Interlaced()) {
                std::vector<std::uint32_t> row(static_cast<std::size_t>(rows.Width()));
                for (int y = 0; read && y < rows.Height(); ++y)
                    read = rows.ReadRow(row.data(), y);
                EXPECT_FALSE(read) << "cut at " << length;
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF)) << "cut at " << length;
            }
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "cut at " << length;
            EXPECT_FALSE(std::filesystem::exists(ras));
        }
        // A byte of the image data changed: its chunk's sum no longer holds.
        Bytes damaged = whole;
        const auto idat = std::search(damaged.begin(), damaged.end(), std::begin("IDAT"), std::end("IDAT") - 1);
        ASSERT_LT(idat + 24, damaged.end());
        idat[20] ^= 0x55;
        imagetest::WriteBytes(input, damaged);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ConvertPngToRas(input.c_str(), ras.c_str()), OUTSIDE_CONVERT_BAD_IMAGE);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// An opaque PNG read a row at a time gives the pixels its conversion gives, as 0x00RRGGBB.
TEST_F(OutsideConversion, APngReadARowAtATimeGivesTheConvertedPixels)
{
    const imagetest::Rgb source = imagetest::ReadPpm("quadrants.ppm");
    for (const char* name : {"quadrants_rgb.png", "quadrants_palette.png", "quadrants_rgb16.png"}) {
        SCOPED_TRACE(name);
        PngRowReader rows(FixturePath(name).c_str());
        ASSERT_EQ(rows.Result(), OUTSIDE_CONVERT_OK);
        ASSERT_FALSE(rows.Transparent() || rows.Interlaced());
        ASSERT_EQ(rows.Width(), 32);
        ASSERT_EQ(rows.Height(), 32);
        std::vector<std::uint32_t> row(32);
        for (int y = 0; y < 32; ++y) {
            ASSERT_TRUE(rows.ReadRow(row.data(), y));
            for (int x = 0; x < 32; ++x) {
                const auto want = source.At(x, y);
                ASSERT_EQ(row[x], static_cast<std::uint32_t>(want[0] << 16 | want[1] << 8 | want[2])) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(PngRowReader(FixturePath("quadrants_rgba.png").c_str()).Transparent());
    EXPECT_TRUE(PngRowReader(FixturePath("quadrants_interlaced.png").c_str()).Interlaced());
}

// The run's end, as a stop signal does, ends a conversion and an image read a row at a time at their first look, and
// leaves no output: the time-out ends the run within moments. The same images convert once the run has no end.
TEST_F(OutsideConversion, TheRunsEndEndsAConversionAndLeavesNoOutput)
{
    for (const char* fixture :
         {"quadrants.jpg", "quadrants_progressive.jpg", "quadrants_rgb.png", "quadrants_interlaced.png"}) {
        SCOPED_TRACE(fixture);
        const bool jpeg = std::string(fixture).ends_with(".jpg");
        const std::string& output = jpeg ? bmp : ras;
        const std::string input = FixturePath(fixture);
        auto convert = [&] {
            return jpeg ? nJpegUncompressFromFile(input.c_str(), output.c_str(), 1)
                        : ConvertPngToRas(input.c_str(), output.c_str());
        };
        {
            const PassedRunDeadline passed;
            EXPECT_LT(convert(), 0);
            EXPECT_FALSE(std::filesystem::exists(output));
            std::vector<std::uint32_t> row(32);
            if (jpeg)
                EXPECT_FALSE(JpegRowReader(input.c_str()).ReadRow(row.data(), 0));
            else
                EXPECT_FALSE(PngRowReader(input.c_str()).ReadRow(row.data(), 0));
        }
        EXPECT_EQ(convert(), OUTSIDE_CONVERT_OK);
    }
}

namespace {

// A clock that moves on by a millisecond at every read, installed for the life of the object: a look at the stop
// note reads it once (while a deadline is set), so that a deadline `n` ahead passes at the n-th look from now.
class LookCountingClock final : public win32::Clock {
public:
    LookCountingClock() : previous_(win32::SetClock(std::shared_ptr<win32::Clock>(this, [](win32::Clock*) {}))) {}
    ~LookCountingClock() override
    {
        win32::SetRunDeadline(0);
        win32::SetClock(previous_);
    }
    LookCountingClock(const LookCountingClock&) = delete;
    LookCountingClock& operator=(const LookCountingClock&) = delete;

    std::uint64_t NowMs() const override { return ++reads_; }
    bool AdvancesByItself() const override { return false; }
    // The looks since the last call, the deadline set to pass at the `n`-th look from now (never for 0).
    std::uint64_t PassAtLook(std::uint64_t n)
    {
        const std::uint64_t looks = reads_ - since_;
        since_ = reads_;
        win32::SetRunDeadline(n ? reads_ + n : std::numeric_limits<std::uint64_t>::max());
        return looks;
    }

private:
    mutable std::uint64_t reads_ = 0;
    std::uint64_t since_ = 0;
    std::shared_ptr<win32::Clock> previous_;
};

} // namespace

// A conversion of a large image gives up at its first look at the stop note once the stop came, wherever in the
// image that is, and leaves no output: the run's deadline passing at its first, a middle and its last look ends it
// at that very look. It looks at least every 64 rows, so that the stop comes within 64 rows of work.
TEST_F(OutsideConversion, AConversionGivesUpAtItsNextLookWhereverTheStopComes)
{
    constexpr int kRows = 1024;
    const std::string png = dir.File("large.png");
    std::ofstream(png, std::ios::binary) << UniformGreyPng(64, kRows, true);
    const std::string mask = dir.File("mask.ras");
    char hasMask = 0;
    LookCountingClock clock;
    clock.PassAtLook(0);
    ASSERT_EQ(ConvertPngToRasAndMask(png.c_str(), ras.c_str(), mask.c_str(), &hasMask), OUTSIDE_CONVERT_OK);
    const std::uint64_t looks = clock.PassAtLook(0);
    EXPECT_GE(looks, static_cast<std::uint64_t>(kRows / 64));
    for (const std::uint64_t at : {std::uint64_t{1}, looks / 2, looks}) {
        SCOPED_TRACE("the deadline at look " + std::to_string(at) + " of " + std::to_string(looks));
        clock.PassAtLook(at);
        EXPECT_LT(ConvertPngToRasAndMask(png.c_str(), ras.c_str(), mask.c_str(), &hasMask), 0);
        EXPECT_EQ(clock.PassAtLook(0), at) << "it did not give up at the look the deadline passed at";
        EXPECT_FALSE(std::filesystem::exists(ras));
        EXPECT_FALSE(std::filesystem::exists(mask));
    }
}
