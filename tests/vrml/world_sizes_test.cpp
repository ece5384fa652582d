// Worlds of every size read into a real view: a world 0.0001 or 10,000,000 units across, seen from its Entry
// View or from its own camera (one standing far off, or an orthographic one), draws as the same world at a
// size the view's planes were made for; a face in front hides the one behind at every scale; and a small
// house beside a 100 km ground stays whole as the person walks up to it.

#include "real_view.h"
#include "support/temp_folder.h"
#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dcamera.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The worlds, each written for a scale: every length in it is a multiple of `s`.
enum class Kind {
    EntryView,        // a green cube with a red one behind and beside it, no camera
    FarCamera,        // a 5-unit green cube seen by a narrow camera 1,010 units away
    Orthographic,     // the entry world's cubes seen by an orthographic camera ten widths away
    FacesApart,       // a green slab a hundredth of its width in front of a red one of the same size
};

std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string Cube(double w, double h, double d)
{
    return "Cube { width " + Number(w) + " height " + Number(h) + " depth " + Number(d) + " }\n";
}

std::string Translation(double x, double y, double z)
{
    return "Translation { translation " + Number(x) + " " + Number(y) + " " + Number(z) + " }\n";
}

constexpr const char* GREEN = "Material { diffuseColor 0 1 0 }\n";
constexpr const char* RED = "Material { diffuseColor 1 0 0 }\n";
constexpr const char* BLUE = "Material { diffuseColor 0 0 1 }\n";

std::string WorldText(Kind kind, double s)
{
    std::string text = "#VRML V1.0 ascii\nSeparator {\n";
    switch (kind) {
    case Kind::EntryView:
        text += GREEN + Cube(s, s, s) + Translation(1.2 * s, 0.3 * s, -2 * s) + RED + Cube(s, s, s);
        break;
    case Kind::FarCamera:
        text += "PerspectiveCamera { position 0 0 " + Number(1010 * s) + " heightAngle 0.01 }\n";
        text += GREEN + Cube(5 * s, 5 * s, 5 * s);
        break;
    case Kind::Orthographic:
        text += "OrthographicCamera { position " + Number(0.5 * s) + " 0 " + Number(10 * s) + " height " +
                Number(4 * s) + " }\n";
        text += GREEN + Cube(s, s, s) + Translation(1.2 * s, 0.3 * s, -2 * s) + RED + Cube(s, s, s);
        break;
    case Kind::FacesApart:
        text += GREEN + Translation(0, 0, 0.005 * s) + Cube(s, s, 0.001 * s) + Translation(0, 0, -0.01 * s) + RED +
                Cube(s, s, 0.001 * s);
        break;
    }
    return text + "}\n";
}

// Pixels of the colour class, bright enough to stand out from the view's dark grey background.
int CountOf(const picture::Image& image, picture::Colour colour)
{
    constexpr int BRIGHT = 80;
    int count = 0;
    for (std::uint32_t p : image.pixels) {
        const int brightest = std::max({picture::Channel(p, 16), picture::Channel(p, 8), picture::Channel(p, 0)});
        if (brightest >= BRIGHT && picture::ClassOf(p) == colour)
            ++count;
    }
    return count;
}

// Pixels that differ by more than rounding between two pictures of the same size.
int Differing(const picture::Image& a, const picture::Image& b)
{
    constexpr int ROUNDING_LEVELS = 8;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        if (picture::Distance(a.pixels[i], b.pixels[i]) > ROUNDING_LEVELS)
            ++count;
    return count;
}

class WorldSizes : public RealView {
protected:
    // Reads the world written for scale `s` into a view of its own and returns what the window shows.
    picture::Image ShowAt(Kind kind, double s)
    {
        const std::string file = folder.path + "/world.wrl";
        std::ofstream(file) << WorldText(kind, s);
        view = NewView(WIDTH, HEIGHT);
        view->LightsCamerasAction();
        view->SizeViewport();
        window = view->hwndGetObject();
        nReadVrmlFile(view, file.c_str());
        ServeRequests();
        return Shown();
    }

    TempFolder folder;
};

struct Scaled {
    const char* name;
    Kind kind;
    double reference; // a scale the view's own planes show whole
    double scale;
};

void PrintTo(const Scaled& c, std::ostream* out) { *out << c.name; }

class ScaledWorlds : public WorldSizes, public ::testing::WithParamInterface<Scaled> {};

} // namespace

// The picture does not depend on the unit the world was written in: at every scale it is the picture of the
// world at a size the view's own planes were made for, but for rounding at the edges.
TEST_P(ScaledWorlds, DrawAsTheSameWorldAtAnotherScale)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    const Scaled& c = GetParam();
    const picture::Image reference = ShowAt(c.kind, c.reference);
    const int green = CountOf(reference, picture::Colour::Green);
    ASSERT_GT(green, 2000) << "the reference world shows its green cube";
    const picture::Image scaled = ShowAt(c.kind, c.scale);
    EXPECT_GT(CountOf(scaled, picture::Colour::Green), green * 9 / 10);
    EXPECT_LT(Differing(reference, scaled), static_cast<int>(reference.pixels.size()) / 200);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ScaledWorlds,
    ::testing::Values(Scaled{"EntryView_0_0001", Kind::EntryView, 1, 0.0001}, Scaled{"EntryView_0_01", Kind::EntryView, 1, 0.01},
                      Scaled{"EntryView_11000", Kind::EntryView, 1, 11000},
                      Scaled{"EntryView_1000000", Kind::EntryView, 1, 1e6},
                      Scaled{"EntryView_10000000", Kind::EntryView, 1, 1e7},
                      Scaled{"FarCamera_1", Kind::FarCamera, 0.001, 1},
                      Scaled{"FarCamera_0_0001", Kind::FarCamera, 0.001, 0.0001},
                      Scaled{"FarCamera_1000", Kind::FarCamera, 0.001, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// An orthographic camera shows about one unit across whatever the world's size (its height is not used), so
// its pictures do not scale; standing ten widths before a cube a million or ten million units across it sees
// the cube's face, as before one a unit across.
TEST_F(WorldSizes, AnOrthographicCameraFarFromAHugeWorldSeesIt)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    for (double scale : {1.0, 1e6, 1e7}) {
        const picture::Image shown = ShowAt(Kind::Orthographic, scale);
        EXPECT_EQ(picture::ClassOf(shown.at(shown.width / 4, shown.height / 2)), picture::Colour::Green) << scale;
        EXPECT_GT(CountOf(shown, picture::Colour::Green), shown.width * shown.height / 4) << scale;
    }
}

// A face in front hides the one behind it, a hundredth of the faces' width away, in a world written in
// metres as in the same world written in millimetres or in micrometres: no red shows through the green.
TEST_F(WorldSizes, AFaceInFrontHidesTheOneBehindAtEveryScale)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    for (double scale : {0.001, 1.0, 1000.0, 1e6}) {
        const picture::Image shown = ShowAt(Kind::FacesApart, scale);
        EXPECT_GT(CountOf(shown, picture::Colour::Green), 10000) << scale;
        EXPECT_EQ(CountOf(shown, picture::Colour::Red), 0) << scale;
        const RkClipPlanes planes = rkGetCameraDrawnClipping(view->pGetCurrentCamera()->pGetCamera());
        EXPECT_LE(planes.farClip, planes.nearClip * 400'000) << scale; // the widest the view's own planes are
    }
}

namespace {

// Pixels of the lower half of the picture that stand out from the view's background: the ground, whose top
// the head light leaves dark and whose near side it lights.
int GroundBelowTheHorizon(const picture::Image& image)
{
    constexpr std::uint32_t BACKGROUND = 0x333333;
    int count = 0;
    for (int y = image.height / 2 + 1; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (picture::Distance(image.at(x, y), BACKGROUND) > picture::FOREGROUND_LEVELS)
                ++count;
    return count;
}

} // namespace

// A small green house on a blue ground 100 km long: walking up to the house from 2 km away, to 5.5 units
// from its wall, the house stays whole in the middle of the picture, the ground shows beneath it to the far
// edge, and the planes never lie further apart than 20,000 : 1.
TEST_F(WorldSizes, ASmallHouseBesideAHugeGroundStaysWholeAsThePersonWalksUp)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    const std::string file = folder.path + "/house.wrl";
    std::ofstream(file) << "#VRML V1.0 ascii\nSeparator {\n"
                        << "PerspectiveCamera { position 0 2.5 2010 }\n"
                        << BLUE << "Separator { " << Translation(0, -0.5, -45000) << Cube(100000, 1, 100000) << "}\n"
                        << GREEN << Translation(0, 2.5, 10) << Cube(5, 5, 5) << "}\n";
    nReadVrmlFile(view, file.c_str());
    ServeRequests();
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    for (float distance : {2000.0f, 200.0f, 40.0f, 15.0f, 8.0f}) {
        camera->SetPosition(0, 2.5f, 10 + distance);
        const picture::Image shown = Shown();
        const std::uint32_t middle = shown.at(shown.width / 2, shown.height / 2);
        EXPECT_EQ(picture::ClassOf(middle), picture::Colour::Green) << distance;
        EXPECT_GT(GroundBelowTheHorizon(shown), shown.width * 8) << distance;
        const RkClipPlanes planes = rkGetCameraDrawnClipping(camera->pGetCamera());
        EXPECT_GE(planes.farClip, 95010 + distance) << distance; // the ground's far edge
        EXPECT_LE(planes.farClip, planes.nearClip * 20001) << distance;
    }
}
