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
    picture::Image ShowAt(Kind kind, double s) { return ShowWorld(WorldText(kind, s)); }

    // Reads the world `text` into a view of its own and returns what the window shows.
    picture::Image ShowWorld(const std::string& text)
    {
        const std::string file = folder.path + "/world.wrl";
        std::ofstream(file) << text;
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
                      Scaled{"FarCamera_1000", Kind::FarCamera, 0.001, 1000},
                      Scaled{"Orthographic_0_0001", Kind::Orthographic, 1, 0.0001},
                      Scaled{"Orthographic_1000000", Kind::Orthographic, 1, 1e6},
                      Scaled{"Orthographic_10000000", Kind::Orthographic, 1, 1e7}),
    [](const auto& info) { return std::string(info.param.name); });

// An orthographic camera shows its height of the world from bottom to top, and its width by the window's
// shape: the cube of its world, a quarter of the height, is as many pixels high as a quarter of the picture.
TEST_F(WorldSizes, AnOrthographicCameraShowsItsHeightOfTheWorld)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    const picture::Image shown = ShowAt(Kind::Orthographic, 1);
    int top = shown.height, bottom = -1;
    const int column = shown.width / 2 - shown.height / 8; // the green cube's middle: half a unit left of the camera
    for (int y = 0; y < shown.height; ++y)
        if (picture::ClassOf(shown.at(column, y)) == picture::Colour::Green) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(bottom - top + 1, shown.height / 4, 3);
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
        RkCamera* camera = view->pGetCurrentCamera()->pGetCamera();
        EXPECT_LE(rkGetCameraDrawnClipping(camera).nearClip, rkGetCameraNearClipping(camera)) << scale;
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
// edge, and near never lies beyond the house's wall.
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
        EXPECT_LE(planes.nearClip, distance - 2.5f) << distance;
    }
}

namespace {

// Pixels of the colour class anywhere in the picture (any brightness a lit face has).
int Shows(const picture::Image& image, picture::Colour colour)
{
    int count = 0;
    for (std::uint32_t p : image.pixels)
        count += picture::ClassOf(p) == colour && picture::Distance(p, 0x333333) > picture::FOREGROUND_LEVELS;
    return count;
}

} // namespace

// What is near the eye shows whole beside what is far, as it shows alone: a red cube 1.05 units ahead of an eye
// inside a sphere of radius 15,000 (turned 45 degrees, so that the sphere's box reaches 21,213 deep), and a
// 1 m red ball 2.6 m from an eye beside a house and a person on a ground 100 km long.
TEST_F(WorldSizes, WhatIsNearTheEyeShowsWholeBesideWhatIsFar)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    struct Case {
        const char* what;
        std::string camera, nearThing, farThings;
    } const cases[] = {
        {"a cube inside a sphere", "PerspectiveCamera { position 0 0 0 orientation 0 1 0 0.785398 }\n",
         "Translation { translation -0.742462 0 -0.742462 }\n" + std::string(RED) + Cube(0.1, 0.1, 0.1),
         std::string(BLUE) + "Sphere { radius 15000 }\n"},
        {"a ball beside a house on a huge ground", "PerspectiveCamera { position 0 1.6 2.6 }\n",
         std::string(RED) + Translation(0, 0.5, 0) + "Sphere { radius 0.5 }\n",
         "Separator { " + std::string(BLUE) + Translation(0, -0.5, 0) + Cube(100000, 1, 100000) + "}\n" +
             "Separator { " + GREEN + Translation(-6, 2.5, -15) + Cube(6, 5, 6) + "}\n" + "Separator { " + GREEN +
             Translation(2, 0.9, -4) + "Cylinder { radius 0.3 height 1.8 } }\n"},
    };
    for (const Case& c : cases) {
        const auto show = [&](bool withFarThings) {
            return ShowWorld("#VRML V1.0 ascii\nSeparator {\n" + c.camera + (withFarThings ? c.farThings : "") +
                             "Separator { " + c.nearThing + "}\n}\n");
        };
        const int alone = Shows(show(false), picture::Colour::Red);
        ASSERT_GT(alone, 500) << c.what;
        const picture::Image shown = show(true);
        EXPECT_GT(Shows(shown, picture::Colour::Red), alone * 98 / 100) << c.what;
        RkCamera* camera = view->pGetCurrentCamera()->pGetCamera();
        EXPECT_LE(rkGetCameraDrawnClipping(camera).nearClip, rkGetCameraNearClipping(camera)) << c.what;
    }
}

// A CAD export of its time: a perspective camera, then an orthographic one of height 219.123 around a part of
// that size. The part shows whole in the middle of the picture, from the load, from the ViewPoints menu's
// command and after the window changes size; walking forward shows it larger, and back smaller again.
TEST_F(WorldSizes, ACadExportEndingWithAnOrthographicCameraShowsThePart)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    const picture::Image loaded = ShowWorld(std::string("#VRML V1.0 ascii\nSeparator {\n") +
                                            "PerspectiveCamera { position 0 0 1000 }\n" +
                                            "OrthographicCamera { position 40 -20 600 focalDistance 600 height 219.123 }\n" +
                                            GREEN + Translation(40, -20, 0) + Cube(150, 150, 150) + "}\n");
    // 150 of 219.123 units high: about 0.68 of the picture's height, square.
    const auto partHeight = [](const picture::Image& image) {
        int top = image.height, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            if (picture::ClassOf(image.at(image.width / 2, y)) == picture::Colour::Green) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return bottom - top + 1;
    };
    const int expected = static_cast<int>(loaded.height * 150 / 219.123);
    EXPECT_NEAR(partHeight(loaded), expected, 3);
    EXPECT_NE(picture::ClassOf(loaded.at(4, loaded.height / 2)), picture::Colour::Green); // not a flat view
    // From the menu: the camera elsewhere, then the viewpoint's command.
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    camera->SetPosition(0, 0, 5);
    camera->fSetViewWindowBase(0.785f);
    camera->FitViewWindow(view->lGetViewportWidth(), view->lGetViewportHeight(), true);
    int index = 0;
    for (OvexObject* child = view->pGetViewPointsContainer()->pGetFirstChild(); child; child = child->pGetNextSibling())
        ++index;
    SendMessage(window, WM_COMMAND, CMD_VIEWPOINT_BASE + index - 1, 0);
    EXPECT_NEAR(partHeight(Shown()), expected, 3);
    // Walking forward shows it larger; walking back as far shows it as before.
    const float base = camera->fGetViewWindowBase();
    camera->SetAxis(CAMERA_AXIS_Z, Ovex3DCameraAxis{});
    camera->fSetStep(CAMERA_AXIS_Z, 30);
    camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    camera->StepMotion();
    EXPECT_LT(camera->fGetViewWindowBase(), base);
    EXPECT_GT(partHeight(Shown()), expected * 11 / 10);
    camera->fSetStep(CAMERA_AXIS_Z, -30);
    camera->StepMotion();
    camera->nSetAnimationModeFlagOff(CAMERA_MOTION_TRANSLATE);
    EXPECT_FLOAT_EQ(camera->fGetViewWindowBase(), base);
    EXPECT_NEAR(partHeight(Shown()), expected, 3);
}
