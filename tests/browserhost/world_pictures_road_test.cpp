// Small worlds of our own shown by the program's code, each checked by the colours of regions of its picture: concave,
// keyhole, spiked and self-crossing faces, a window cut into a wall, textures with clear parts, local files
// that are missing, and pictures larger than the screen.

#include "in_process_run.h"
#include "support/png_region.h"
#include "program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kWorlds = std::string(TAZEL_SOURCE_DIR) + "/tests/browserhost/worlds/";

// Whether the pixel is clearly of the hue of one channel (16 red, 8 green, 0 blue): that channel is bright
// and both others are well below it.
bool OfHue(std::uint32_t pixel, int shift)
{
    const int main = static_cast<int>((pixel >> shift) & 0xFF);
    for (int other : {0, 8, 16})
        if (other != shift && static_cast<int>((pixel >> other) & 0xFF) * 2 > main)
            return false;
    return main >= 96;
}

// The share of the box's pixels of the hue of channel `shift`.
double HueShare(const pngregion::Image& image, pngregion::Box box, int shift)
{
    int count = 0, all = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x, ++all)
            count += OfHue(image.Pixel(x, y), shift) ? 1 : 0;
    return all > 0 ? static_cast<double>(count) / all : 0;
}

constexpr int kRed = 16, kGreen = 8, kBlue = 0;

// The world's picture at the size given ("WxH"), saved by the program's code in the test's process; empty when
// it failed.
pngregion::Image Shown(const TempFolder& folder, const std::string& world, const std::string& size,
                       ProgramRun* run = nullptr)
{
    const std::string png = folder.path + "/shown.png";
    ProgramRun done = RunInProcess({"--png", png, "--size", size, "--embed", kWorlds + world});
    EXPECT_EQ(done.exitCode, 0) << done.errors;
    if (run)
        *run = done;
    return pngregion::Load(png);
}

// A small box of an 800 x 600 picture around the point (x, y) of the plane z = 0, which the worlds' camera
// (10 units away on the z axis) shows about 51 pixels to a unit around the picture's centre.
pngregion::Box At(double x, double y, int half = 6)
{
    const int px = 400 + static_cast<int>(x * 51), py = 300 - static_cast<int>(y * 51);
    return {px - half, py - half, px + half, py + half};
}

} // namespace

TEST(WorldPicturesRoad, ConcaveAndKeyholeFacesShowTheirNotchAndHole)
{
    TempFolder folder;
    const pngregion::Image shown = Shown(folder, "concave_faces.wrl", "800x600");
    ASSERT_EQ(shown.width, 800);
    auto at = [](double x, double y) { return At(x, y); };
    // The L (left, centred at x = -2.5): its foot and its upright are red, the notch above the foot is not.
    EXPECT_GT(HueShare(shown, at(-2.5 + 1.5, -1.5), kRed), 0.9) << "the end of the foot";
    EXPECT_GT(HueShare(shown, at(-2.5 - 1.5, 1.5), kRed), 0.9) << "the top of the upright";
    EXPECT_LT(HueShare(shown, at(-2.5 + 0.8, 0.8), kRed), 0.1) << "the notch";
    EXPECT_LT(HueShare(shown, at(-2.5 + 1.5, 1.5), kRed), 0.1) << "the notch's far corner";
    // The keyhole (right, centred at x = 2.5): the frame is red, the hole is not.
    EXPECT_GT(HueShare(shown, at(2.5 - 1.5, 0), kRed), 0.9) << "the frame's left side";
    EXPECT_GT(HueShare(shown, at(2.5 + 1.5, 0), kRed), 0.9) << "the frame's right side";
    EXPECT_GT(HueShare(shown, at(2.5, 1.5), kRed), 0.9) << "the frame's top";
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{0.6, 0.6}, std::pair{-0.6, -0.6}, std::pair{0.6, -0.6}})
        EXPECT_LT(HueShare(shown, at(2.5 + x, y), kRed), 0.1) << "the hole at " << x << ", " << y;
}

// An office's blue front wall with a window cut from its left edge along the window's lower side, and a green
// desk behind it: the desk shows through the window, and so does the background around it.
TEST(WorldPicturesRoad, AWindowCutAlongAnEdgeShowsTheRoomBehind)
{
    TempFolder folder;
    const pngregion::Image shown = Shown(folder, "office_window.wrl", "800x600");
    ASSERT_EQ(shown.width, 800);
    EXPECT_GT(HueShare(shown, At(0, 0), kGreen), 0.9) << "the desk through the window";
    const std::uint32_t background = shown.Pixel(5, 5);
    for (auto [x, y] : {std::pair{-1.8, 0.8}, std::pair{1.8, -0.8}, std::pair{-1.8, -0.8}})
        EXPECT_GT(pngregion::Share(shown, At(x, y, 3), background, 8), 0.9)
            << "the window beside the desk at " << x << ", " << y;
    for (auto [x, y] : {std::pair{-4.0, 2.0}, std::pair{-4.0, -2.0}, std::pair{4.0, 0.0}, std::pair{0.0, 2.0},
                        std::pair{0.0, -2.0}})
        EXPECT_GT(HueShare(shown, At(x, y), kBlue), 0.9) << "the wall at " << x << ", " << y;
}

// A lit square with a spike that comes back on itself draws like the same square without it, and both lobes
// of a bow-tie are drawn.
TEST(WorldPicturesRoad, SpikedFacesDrawWithoutTheirSpikeAndCrossingFacesWithBothLobes)
{
    TempFolder folder;
    const pngregion::Image shown = Shown(folder, "spiked_and_crossing_faces.wrl", "800x600");
    ASSERT_EQ(shown.width, 800);
    // The spiked square at x = -5, the plain one at x = -1.5.
    const std::uint32_t plain = shown.Pixel(400 - static_cast<int>(1.5 * 51), 300);
    EXPECT_TRUE(OfHue(plain, kRed));
    // Beside the spike, below it and where the black triangle of two opposite ones stood.
    for (auto [x, y] : {std::pair{-0.7, 1.0}, std::pair{0.7, 1.0}, std::pair{-0.2, 0.4}, std::pair{0.2, 0.4},
                        std::pair{0.0, -1.0}}) {
        EXPECT_GT(pngregion::Share(shown, At(-5 + x, y, 4), plain, 8), 0.95) << "spiked, at " << x << ", " << y;
        EXPECT_GT(pngregion::Share(shown, At(-1.5 + x, y, 4), plain, 8), 0.95) << "plain, at " << x << ", " << y;
    }
    // The bow-tie, corners (1.5, -1.5), (4.5, 1.5), (4.5, -1.5) and (1.5, 0.5), crossing at (2.7, -0.3).
    EXPECT_GT(HueShare(shown, At(4.0, 0.0), kRed), 0.9) << "the larger lobe";
    EXPECT_GT(HueShare(shown, At(1.8, -0.5, 3), kRed), 0.9) << "the smaller lobe";
    const std::uint32_t background = shown.Pixel(5, 5);
    EXPECT_GT(pngregion::Share(shown, At(2.7, -1.0, 3), background, 8), 0.9) << "below the crossing";
    EXPECT_GT(pngregion::Share(shown, At(3.0, 1.0, 3), background, 8), 0.9) << "above the crossing";
}

// Three panels 3 units wide at x = -3.5, 0 and 3.5, each clear on its left half, before a green wall.
TEST(WorldPicturesRoad, ClearPartsOfTexturesShowWhatIsBehind)
{
    TempFolder folder;
    const pngregion::Image shown = Shown(folder, "alpha_textures.wrl", "800x600");
    ASSERT_EQ(shown.width, 800);
    auto at = [](double x, double y) { return At(x, y); };
    const struct {
        const char* panel;
        double centre;
        int opaqueHue;
    } panels[] = {{"PNG file", -3.5, kBlue}, {"four components", 0, kBlue}};
    for (const auto& p : panels) {
        EXPECT_GT(HueShare(shown, at(p.centre - 0.75, 0), kGreen), 0.9) << p.panel << ": the wall through its clear half";
        EXPECT_GT(HueShare(shown, at(p.centre + 0.75, 0), p.opaqueHue), 0.9) << p.panel << ": its opaque half";
    }
    // Grey and alpha: the clear half shows the wall, the opaque half is white.
    EXPECT_GT(HueShare(shown, at(3.5 - 0.75, 0), kGreen), 0.9) << "two components: the wall through its clear half";
    const pngregion::Box white = at(3.5 + 0.75, 0);
    EXPECT_GT(pngregion::Share(shown, white, 0xFFFFFF, 48), 0.9) << "two components: its opaque half";
}

TEST(WorldPicturesRoad, MissingLocalFilesAreReportedAndThePlaceholderStays)
{
    TempFolder folder;
    ProgramRun run;
    const pngregion::Image shown = Shown(folder, "missing_files.wrl", "800x600", &run);
    ASSERT_EQ(shown.width, 800);
    for (const char* name : {"no_such_world.wrl", "no_such_picture.png"}) {
        std::size_t lines = 0;
        for (std::size_t at = run.errors.find(name); at != std::string::npos; at = run.errors.find(name, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << name << " in:\n" << run.errors;
    }
    // The placeholder box's outline (at x = -2) and the cube (at x = 2) both show over the background.
    const std::uint32_t background = shown.Pixel(5, 5);
    const pngregion::Box placeholder = At(-2, 0, 70);
    const int area = 140 * 140;
    EXPECT_GT(area - pngregion::Count(shown, placeholder, background, 8), 200) << "the placeholder box";
    EXPECT_LT(pngregion::Share(shown, At(2, 0), background, 8), 0.5) << "the cube";
}

// Quarters of four colours meet at the centre of the view: at every size the picture shows them meeting at
// its own centre, each filling its quarter out to the corners.
TEST(WorldPicturesRoad, PicturesOfAnySizeShowTheWholeView)
{
    for (const char* size : {"320x200", "1600x1000", "1280x1024"}) {
        SCOPED_TRACE(size);
        TempFolder folder;
        const pngregion::Image shown = Shown(folder, "large_picture.wrl", size);
        ASSERT_FALSE(shown.pixels.empty());
        const int w = shown.width, h = shown.height;
        const int m = 12; // away from the edges and the centre lines
        EXPECT_GT(HueShare(shown, {m, m, w / 2 - m, h / 2 - m}, kRed), 0.95) << "top left";
        EXPECT_GT(HueShare(shown, {w / 2 + m, m, w - m, h / 2 - m}, kGreen), 0.95) << "top right";
        EXPECT_GT(HueShare(shown, {m, h / 2 + m, w / 2 - m, h - m}, kBlue), 0.95) << "bottom left";
        EXPECT_GT(pngregion::Share(shown, {w / 2 + m, h / 2 + m, w - m, h - m}, 0xFFFFFF, 64), 0.95) << "bottom right";
    }
}
