// Small worlds of our own (tests/vrml/worlds/) read into a real view: where their cameras stand and look,
// what a level of detail and an inline show, how a world without a camera is framed once its inlines have
// arrived, how points show near and far, and background images of every kind, all judged by the colours the
// window shows in a few regions.

#include "real_view.h"
#include "support/temp_folder.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "outside/png/ovxpng.h"
#include "vrml/qverror.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovextexturemgr.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string World(const char* name) { return std::string(TAZEL_SOURCE_DIR) + "/tests/vrml/worlds/" + name; }

// A region of the picture as fractions of its width and height.
struct Region {
    float left, top, right, bottom;
};
constexpr Region MIDDLE{0.47f, 0.45f, 0.53f, 0.55f};
constexpr Region LEFT_HALF{0.0f, 0.0f, 0.5f, 1.0f};
constexpr Region RIGHT_HALF{0.5f, 0.0f, 1.0f, 1.0f};

// How many pixels of the region are of the colour class (strong enough to stand out from the background).
int CountOf(const picture::Image& image, Region r, picture::Colour colour)
{
    const std::uint32_t background = picture::Summarise(image).background;
    int count = 0;
    for (int y = static_cast<int>(r.top * image.height); y < static_cast<int>(r.bottom * image.height); ++y)
        for (int x = static_cast<int>(r.left * image.width); x < static_cast<int>(r.right * image.width); ++x) {
            const std::uint32_t p = image.at(x, y);
            if (picture::Distance(p, background) > picture::FOREGROUND_LEVELS && picture::ClassOf(p) == colour)
                ++count;
        }
    return count;
}

int Area(const picture::Image& image, Region r)
{
    return static_cast<int>((r.right - r.left) * image.width) * static_cast<int>((r.bottom - r.top) * image.height);
}

class WorldPictures : public RealView {
protected:
    void SetUp() override
    {
        RealView::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        previous = QvSetErrorObserver([](std::string_view message, int line) {
            Said().push_back(std::string(message) + " @" + std::to_string(line));
        });
        Said().clear();
    }
    void TearDown() override
    {
        QvSetErrorObserver(previous);
        RealView::TearDown();
    }

    static std::vector<std::string>& Said()
    {
        static std::vector<std::string> said;
        return said;
    }

    // Reads the world, answers its requests and returns what the window shows (saved beside the build, to
    // look at).
    picture::Image Show(const char* name) { return ShowFile(World(name), name); }
    picture::Image ShowFile(const std::string& path, const std::string& name)
    {
        nReadVrmlFile(view, path.c_str());
        ServeRequests();
        const picture::Image shown = Shown();
        const std::filesystem::path saved = std::filesystem::current_path() / "world-pictures" / (name + ".png");
        std::filesystem::create_directories(saved.parent_path());
        Surface().SavePng(saved.string());
        return shown;
    }

    QvErrorObserver previous = nullptr;
};

struct CameraWorld {
    const char* world;
};

void PrintTo(const CameraWorld& c, std::ostream* out) { *out << c.world; }

class CameraPictures : public WorldPictures, public ::testing::WithParamInterface<CameraWorld> {};

} // namespace

// A camera stands and looks where the transformations above it put it, as a shape would, and looks along its
// orientation's -z wherever it stands: the middle of the picture is the green cube. Unplaced, the camera would
// see the red cube at the origin (or, looking away, nothing).
TEST_P(CameraPictures, TheCameraSeesTheGreenCube)
{
    const picture::Image shown = Show(GetParam().world);
    EXPECT_GT(CountOf(shown, MIDDLE, picture::Colour::Green), Area(shown, MIDDLE) * 3 / 4);
    EXPECT_EQ(CountOf(shown, MIDDLE, picture::Colour::Red), 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, CameraPictures,
                         ::testing::Values(CameraWorld{"camera_translation.wrl"}, CameraWorld{"camera_rotation.wrl"},
                                           CameraWorld{"camera_transform.wrl"}, CameraWorld{"camera_matrix.wrl"},
                                           CameraWorld{"camera_switch.wrl"}, CameraWorld{"camera_orthographic_placed.wrl"},
                                           CameraWorld{"camera_orthographic_far.wrl"},
                                           CameraWorld{"camera_orthographic_aside.wrl"}),
                         [](const auto& info) {
                             std::string name = info.param.world;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The steps after a build (the gauge's removal, the view's initialisation, the entry view's framing) only
// invalidate, and the load's end paints once: a world of one green cube draws the empty entry view, the cube
// as it is built and the finished world, and nothing more once the waiting messages are dispatched; the
// window already shows the framed cube, with no paint asked for.
TEST_F(WorldPictures, AFinishedWorldIsDrawnOnce)
{
    RkCamera* camera = view->pGetCurrentCamera() ? view->pGetCurrentCamera()->pGetCamera() : nullptr;
    ASSERT_NE(camera, nullptr);
    win32::PumpWaitingMessages(); // the new window's first paint
    const long before = rkGetCameraFrameCount(camera);
    nReadVrmlFile(view, World("inline_green.wrl").c_str());
    win32::PumpWaitingMessages();
    EXPECT_EQ(rkGetCameraFrameCount(camera) - before, 3);
    const win32::Surface& surface = Surface();
    const picture::Image shown{surface.Width(), surface.Height(), surface.Pixels()};
    EXPECT_GT(CountOf(shown, MIDDLE, picture::Colour::Green), Area(shown, MIDDLE) * 3 / 4);
}

// A world's textures are served one after another, and the view is drawn at the pace of those serves: not
// once more for every texture, nor for every change of the requests' progress line. Twelve cubes with a
// texture each draw about as many frames as the same cubes without (a dozen and more frames more before),
// and every texture shows.
TEST_F(WorldPictures, TexturesServedOneAfterAnotherDoNotDrawTheViewEachTime)
{
    RkCamera* camera = view->pGetCurrentCamera() ? view->pGetCurrentCamera()->pGetCamera() : nullptr;
    ASSERT_NE(camera, nullptr);
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    constexpr int kCubes = 12;
    std::string plain = "#VRML V1.0 ascii\nSeparator {\n", textured = plain;
    for (int i = 0; i < kCubes; ++i) {
        win32::Surface image(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.SetPixel(x, y, i % 2 == 0 ? 0x20D020u : 0x2020D0u);
        const std::string name = "t" + std::to_string(i) + ".png";
        ASSERT_TRUE(image.SavePng(folder.path + "/" + name));
        const std::string place = "  Separator { Transform { translation " + std::to_string(2.5 * i) + " 0 0 } ";
        plain += place + "Cube { } }\n";
        textured += place + "Texture2 { filename \"" + name + "\" } Cube { } }\n";
    }
    plain += "}\n";
    textured += "}\n";
    const auto framesOf = [&](const std::string& text, const std::string& name) {
        const std::string path = folder.path + "/" + name;
        std::ofstream(path) << text;
        win32::PumpWaitingMessages();
        const long before = rkGetCameraFrameCount(camera);
        nReadVrmlFile(view, path.c_str());
        ServeRequests();
        win32::PumpWaitingMessages();
        return rkGetCameraFrameCount(camera) - before;
    };
    const long withoutTextures = framesOf(plain, "plain.wrl");
    const long withTextures = framesOf(textured, "textured.wrl");
    EXPECT_LE(withTextures, withoutTextures + 5);
    const picture::Image shown = Shown();
    EXPECT_GT(CountOf(shown, {0.0f, 0.0f, 1.0f, 1.0f}, picture::Colour::Green), 50);
    EXPECT_GT(CountOf(shown, {0.0f, 0.0f, 1.0f, 1.0f}, picture::Colour::Blue), 50);
}

// From a server that takes its time over each answer, inlines served one at a time draw the view as what
// has arrived grows, not as the clock goes: four times as many inlines draw well under four times as many
// frames (else the waiting would cost more the more has arrived). When the server goes quiet, what has
// arrived is drawn all the same, once.
TEST_F(WorldPictures, InlinesFromAServerThatTakesItsTimeDrawAsTheWorldGrowsNotAsTheClockGoes)
{
    RkCamera* camera = view->pGetCurrentCamera() ? view->pGetCurrentCamera()->pGetCamera() : nullptr;
    ASSERT_NE(camera, nullptr);
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const win32::ScopedManualClock clock;
    const auto worldOf = [&](int count) {
        std::string world = "#VRML V1.0 ascii\nSeparator {\n";
        for (int i = 0; i < count; ++i) {
            const std::string name = "c" + std::to_string(i) + ".wrl";
            std::ofstream(folder.path + "/" + name) << "#VRML V1.0 ascii\nCube { }\n";
            world += "  Separator { Translation { translation " + std::to_string(i % 20 * 3) + " " +
                     std::to_string(i / 20 * 3) + " 0 } WWWInline { name \"" + name + "\" } }\n";
        }
        const std::string path = folder.path + "/w" + std::to_string(count) + ".wrl";
        std::ofstream(path) << world << "}\n";
        return path;
    };
    // Reads a world of `count` inlines whose answers come 25 ms after their requests, the server going quiet
    // for five seconds before the answer `quietAt`; the frames drawn, and those drawn while it was quiet.
    const auto framesOf = [&](int count, int quietAt) {
        const std::string path = worldOf(count);
        win32::PumpWaitingMessages();
        const long before = rkGetCameraFrameCount(camera);
        long quiet = 0;
        nReadVrmlFile(view, path.c_str());
        ServeRequests([&](int served) {
            const long start = rkGetCameraFrameCount(camera);
            win32::StepClock(served == quietAt ? 5000 : 25);
            if (served == quietAt)
                quiet = rkGetCameraFrameCount(camera) - start;
        });
        win32::PumpWaitingMessages();
        return std::make_pair(rkGetCameraFrameCount(camera) - before, quiet);
    };
    const long few = framesOf(100, -1).first;
    const long many = framesOf(400, -1).first;
    EXPECT_LT(many, few * 5 / 2) << few << " frames for 100 inlines, " << many << " for 400";
    EXPECT_EQ(framesOf(400, 300).second, 1);
}

// Fields a group does not have (and one of an inline) are passed over, each reported once with its name and
// line; an extension node described by its fields is an empty node, told as skipped; everything after them is
// built: the green cube left and the blue one right.
TEST_F(WorldPictures, UnknownFieldsOfGroupsArePassedOverAndTheWorldGoesOn)
{
    const picture::Image shown = Show("unknown_field_in_group.wrl");
    EXPECT_GT(CountOf(shown, LEFT_HALF, picture::Colour::Green), 1000);
    EXPECT_GT(CountOf(shown, RIGHT_HALF, picture::Colour::Blue), 1000);
    const std::vector<std::string> expected = {"Unknown field \"someField\" @5", "Unknown field \"otherField\" @6",
                                               "Unknown field \"wordField\" @6", "Unknown field \"stringField\" @6",
                                               "Unknown field \"someField\" @7",
                                               "Unknown node type \"MyNode\": skipped @8"};
    EXPECT_EQ(Said(), expected);
}

// A level of detail seen from near shows its first level only; the second, larger one would fill the
// surroundings of the middle with red.
TEST_F(WorldPictures, ALevelOfDetailShowsOneLevel)
{
    const picture::Image shown = Show("lod_levels.wrl");
    EXPECT_GT(CountOf(shown, MIDDLE, picture::Colour::Green), Area(shown, MIDDLE) * 3 / 4);
    EXPECT_EQ(CountOf(shown, {0.0f, 0.0f, 1.0f, 1.0f}, picture::Colour::Red), 0);
}

// An inline's content follows the transformations of its placeholder: the green cube stands right of the
// middle, and the middle shows nothing.
TEST_F(WorldPictures, InlineContentFollowsThePlaceholdersTransformations)
{
    const picture::Image shown = Show("inline_placed.wrl");
    EXPECT_EQ(CountOf(shown, MIDDLE, picture::Colour::Green), 0);
    EXPECT_GT(CountOf(shown, RIGHT_HALF, picture::Colour::Green), 1000);
}

// Without a camera, the world is framed anew on everything once the inline has arrived: both of its cubes are
// in the picture (framed on the placeholder box alone, neither is).
TEST_F(WorldPictures, AWorldWithoutACameraIsFramedOnItsInlinesOnceTheyArrive)
{
    const picture::Image shown = Show("inline_only.wrl");
    EXPECT_GT(CountOf(shown, LEFT_HALF, picture::Colour::Green), 200);
    EXPECT_GT(CountOf(shown, RIGHT_HALF, picture::Colour::Blue), 200);
}

// The camera stays where it is when the inlines arrive: the world's own camera, and a camera the user moved.
TEST_F(WorldPictures, ACameraOfTheWorldOrOfTheUserIsNeverFramedAnew)
{
    if (!CanRender())
        GTEST_SKIP() << "no camera";
    Show("inline_only_with_camera.wrl");
    _Ovex3dPoint position;
    view->pGetCurrentCamera()->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.z, 2.5f);

    nReadVrmlFile(view, World("inline_only.wrl").c_str());
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    camera->SetPosition(0, 0, 4);
    ServeRequests();
    camera->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.z, 4.0f);
}

// Every point of a point set shows as a dot of a few pixels, however near or far: 200 points near the origin,
// two sets of five a few hundredths apart seen from 0.3 units away, 25 points seen from 100,000 units. (Squares
// sized by the first two points left the cloud a few specks, and the sets and the far grid nothing.)
TEST_F(WorldPictures, EveryPointInViewShowsHoweverNearOrFar)
{
    struct Case {
        const char* world;
        picture::Colour colour;
        int points;
    };
    const Case cases[] = {
        {"points_cloud.wrl", picture::Colour::Yellow, 200},
        {"points_near.wrl", picture::Colour::Red, 5},
        {"points_near.wrl", picture::Colour::Green, 5},
        {"points_far.wrl", picture::Colour::Cyan, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        const picture::Image shown = Show(c.world);
        // A point covers at least a pixel, and here a few each.
        EXPECT_GE(CountOf(shown, {0.0f, 0.0f, 1.0f, 1.0f}, c.colour), 4 * c.points);
    }
}

namespace {

// Writes a `width` x `height` image of one colour as the kind `extension` names, with the writers of the
// image libraries.
bool WriteImage(const std::filesystem::path& path, const std::string& extension, int width, int height)
{
    const unsigned char colour[3] = {40, 90, 230};
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), std::begin(colour), std::end(colour));
    if (extension == "bmp")
        return Texture2Bmp(path.c_str(), width, height, 3, pixels.data()) == 0;
    if (extension == "ras")
        return Texture2Ras(path.c_str(), width, height, 3, pixels.data()) == 0;
    if (extension == "png")
        return WriteImagePng(path.c_str(), width, height, 3, pixels.data()) == OUTSIDE_CONVERT_OK;
    if (extension == "rgb") {
        SgiImage* image = iopen(path.c_str(), "w", 1, 3, static_cast<unsigned short>(width),
                                static_cast<unsigned short>(height), 3);
        if (!image)
            return false;
        std::vector<unsigned short> row(static_cast<std::size_t>(width));
        for (unsigned z = 0; z < 3; ++z) {
            std::fill(row.begin(), row.end(), colour[z]);
            for (int y = 0; y < height; ++y)
                putrow(image, row.data(), static_cast<unsigned>(y), z);
        }
        return iclose(image) == 0;
    }
    return false;
}

struct BackdropKind {
    const char* file; // the image the world names
    const char* fixture; // copied from the image fixtures, or null to be written
    int width, height;
};

void PrintTo(const BackdropKind& k, std::ostream* out) { *out << k.file; }

class BackdropPictures : public WorldPictures, public ::testing::WithParamInterface<BackdropKind> {};

} // namespace

// A world's "BackgroundImage" shows behind it whatever kind of image it is, as a BMP does: the image's own
// pixels at the top left of the view, and nothing told.
TEST_P(BackdropPictures, TheImageShowsBehindTheWorld)
{
    const BackdropKind& kind = GetParam();
    const TempFolder folder;
    const std::filesystem::path image = std::filesystem::path(folder.path) / kind.file;
    const std::string extension = image.extension().string().substr(1);
    if (kind.fixture)
        std::filesystem::copy_file(std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures/" + kind.fixture, image);
    else
        ASSERT_TRUE(WriteImage(image, extension, kind.width, kind.height));
    const std::string world = folder.path + "/backdrop.wrl";
    std::ofstream(world) << "#VRML V1.0 ascii\nPerspectiveCamera { position 0 0 10 }\n"
                         << "DEF BackgroundImage Info { string \"" << kind.file << "\" }\n";
    static std::vector<std::string> refused;
    refused.clear();
    const OvexImageRefusedObserver before =
        OvexSetImageRefusedObserver([](const char* name, OvexTextureRefusal, std::string_view) { refused.push_back(name); });
    const picture::Image shown = ShowFile(world, std::string("backdrop-") + extension);
    OvexSetImageRefusedObserver(before);
    EXPECT_TRUE(refused.empty());
    const std::uint32_t background = picture::Summarise(shown).background;
    int drawn = 0;
    for (int y = 0; y < kind.height; ++y)
        for (int x = 0; x < kind.width; ++x)
            drawn += picture::Distance(shown.at(x, y), background) > picture::FOREGROUND_LEVELS;
    EXPECT_GT(drawn, kind.width * kind.height * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BackdropPictures,
                         ::testing::Values(BackdropKind{"sky.bmp", nullptr, 48, 40}, BackdropKind{"sky.ras", nullptr, 48, 40},
                                           BackdropKind{"sky.png", nullptr, 48, 40}, BackdropKind{"sky.rgb", nullptr, 48, 40},
                                           BackdropKind{"sky.jpg", "quadrants.jpg", 32, 32},
                                           BackdropKind{"sky.gif", "gif8.gif", 64, 48}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(name.find('.') + 1);
                         });

// A background image that cannot be read is told by its name as a texture's is, and the view shows its world.
TEST_F(WorldPictures, ABackgroundImageThatCannotBeReadIsTold)
{
    const TempFolder folder;
    std::ofstream(folder.path + "/sky.gif") << "GIF89a and nothing more";
    const std::string world = folder.path + "/backdrop.wrl";
    std::ofstream(world) << "#VRML V1.0 ascii\nDEF BackgroundImage Info { string \"sky.gif\" }\nCube { }\n";
    static std::vector<std::pair<std::string, OvexTextureRefusal>> refused;
    refused.clear();
    const OvexImageRefusedObserver before = OvexSetImageRefusedObserver(
        [](const char* name, OvexTextureRefusal why, std::string_view) { refused.emplace_back(name, why); });
    ShowFile(world, "backdrop-broken");
    OvexSetImageRefusedObserver(before);
    ASSERT_EQ(1u, refused.size());
    EXPECT_NE(std::string::npos, refused[0].first.find("sky.gif")) << refused[0].first;
    EXPECT_EQ(OvexTextureRefusal::Damaged, refused[0].second);
    if (CanRender()) {
        EXPECT_EQ(nullptr, Ovex3DGetCameraBackdrop(view->pGetCurrentCamera()->pGetCamera()));
    }
}
