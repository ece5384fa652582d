// Shapes built through the Ovex3D interface, drawn headless and saved as a PNG: a face set with a colour
// per face, a textured face set whose texture is turned a quarter about its centre, and textures repeated and
// clamped at coordinates below 0 and far out.

#include "ovex3dfixture.h"
#include "drawn_pictures.h"

#include "platform/win32/surface.h"
#include "support/bmp_bytes.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/view/ovex3dshape.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kViewHeight = 0.4f;
constexpr float kCameraZ = 5;

// A 2 x 2 24-bit BMP: red, green on top; blue, yellow below.
void WriteChecker(const std::filesystem::path& file)
{
    std::ofstream(file, std::ios::binary) << Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
}

class ShapeRenderTest : public Ovex3DSceneTest {
protected:
    ShapeRenderTest() : Ovex3DSceneTest({kWidth, kHeight, kViewHeight, kCameraZ}) {}
    void TearDown() override
    {
        shapes.clear();
        Ovex3DSceneTest::TearDown();
    }

    Ovex3DShape* NewShape()
    {
        shapes.push_back(std::make_unique<Ovex3DShape>(nullptr));
        Ovex3DShape* shape = shapes.back().get();
        shape->CreateNode();
        Ovex3DAddShapeToScene(scene, shape->pGetNode());
        return shape;
    }

    void Render(win32::Surface& surface)
    {
        ASSERT_TRUE(Ovex3DBeginCameraUpdate(camera, nullptr));
        Ovex3DClearCameraViewport(camera);
        ASSERT_TRUE(Ovex3DRenderScene(scene));
        ASSERT_TRUE(Ovex3DEndCameraUpdate(camera));
        ASSERT_TRUE(rkCopyCameraImage(camera, &surface, 0, 0));
    }

    // The colour where the world point (x, y, 0) lands.
    static Rgb At(const win32::Surface& surface, float x, float y)
    {
        const int px = static_cast<int>(std::lround((x / kCameraZ / (kViewHeight * kWidth / kHeight) + 1) / 2 * kWidth));
        const int py = static_cast<int>(std::lround((1 - y / kCameraZ / kViewHeight) / 2 * kHeight));
        const std::uint32_t p = surface.Pixel(px, py);
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }

    std::vector<std::unique_ptr<Ovex3DShape>> shapes;
};

enum class Hue { Red, Green, Blue, Yellow };

::testing::AssertionResult Shows(Hue hue, Rgb c)
{
    const int margin = 40;
    bool ok = false;
    switch (hue) {
    case Hue::Red: ok = c.r > c.g + margin && c.r > c.b + margin; break;
    case Hue::Green: ok = c.g > c.r + margin && c.g > c.b + margin; break;
    case Hue::Blue: ok = c.b > c.r + margin && c.b > c.g + margin; break;
    case Hue::Yellow: ok = c.r > c.b + margin && c.g > c.b + margin && std::abs(c.r - c.g) < margin; break;
    }
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST_F(ShapeRenderTest, PerFaceColoursAndATurnedTextureLandWhereTheyShould)
{
    // Top: two quads of one face set, red on the left and green on the right.
    const std::vector<float> top = {-2, 0.2f, 0, 0, 0.2f, 0, 0, 1.8f, 0, -2, 1.8f, 0, 2, 0.2f, 0, 2, 1.8f, 0};
    const std::vector<int> topFaces = {0, 1, 2, 3, -1, 1, 4, 5, 2, -1};
    const float colours[] = {1, 0, 0, 0, 1, 0};
    _Ovex3dShapeIndexedPrimitive coloured;
    coloured.vertexCount = 6;
    coloured.vertices = top.data();
    coloured.coordIndexCount = static_cast<std::uint32_t>(topFaces.size());
    coloured.coordIndices = topFaces.data();
    _Ovex3dState perFace;
    perFace.flags = OVEX3D_STATE_PART_MATERIALS;
    perFace.materialBinding = OVEX3D_BIND_PER_FACE;
    perFace.diffuseColors = colours;
    perFace.diffuseCount = 2;
    ASSERT_NE(nullptr, NewShape()->SetShapeIndexedPrimitive(&coloured, &perFace));

    // Bottom: a textured square with default texture coordinates, its texture turned a quarter about the
    // centre, as a world's Texture2Transform { rotation 1.5708 center 0.5 0.5 } asks.
    const std::vector<float> bottom = {-1, -1.9f, 0, 1, -1.9f, 0, 1, -0.1f, 0, -1, -0.1f, 0};
    const std::vector<int> bottomFace = {0, 1, 2, 3, -1};
    _Ovex3dShapeIndexedPrimitive textured;
    textured.vertexCount = 4;
    textured.vertices = bottom.data();
    textured.coordIndexCount = static_cast<std::uint32_t>(bottomFace.size());
    textured.coordIndices = bottomFace.data();
    const std::filesystem::path dir = OutputDir() / "ovex3d-textures";
    std::filesystem::create_directories(dir);
    WriteChecker(dir / "checker.bmp");
    Ovex3DSetShapePath(dir.string().c_str());
    Ovex3DShape* square = NewShape();
    square->ResetUVMatrix();
    square->UVScale(1, 1, 0.5f, 0.5f, OVEX3D_UV_POST);
    square->UVRotate(std::numbers::pi_v<float> / 2, 0.5f, 0.5f, OVEX3D_UV_POST);
    square->UVTranslate(0, 0, OVEX3D_UV_POST);
    _Ovex3dState plain;
    ASSERT_NE(nullptr, square->SetShapeIndexedPrimitive(&textured, &plain));
    ASSERT_NE(nullptr, square->TextureMe("checker.bmp", nullptr, 0, 0));

    win32::Surface surface(kWidth, kHeight);
    Render(surface);
    EXPECT_TRUE(surface.SavePng((OutputDir() / "ovex3d-faceset-materials-texture-transform.png").string()));

    EXPECT_TRUE(Shows(Hue::Red, At(surface, -1, 1)));
    EXPECT_TRUE(Shows(Hue::Green, At(surface, 1, 1)));
    const Rgb background = At(surface, 2.4f, 0);
    EXPECT_LT(background.r + background.g + background.b, 30);
    // Unturned the square would show red, green over blue, yellow. With its texture coordinates turned a
    // quarter counter-clockwise about the centre, each quarter shows the texel a quarter turn on: blue, red over
    // yellow, green.
    EXPECT_TRUE(Shows(Hue::Blue, At(surface, -0.5f, -0.55f)));
    EXPECT_TRUE(Shows(Hue::Red, At(surface, 0.5f, -0.55f)));
    EXPECT_TRUE(Shows(Hue::Yellow, At(surface, -0.5f, -1.45f)));
    EXPECT_TRUE(Shows(Hue::Green, At(surface, 0.5f, -1.45f)));
}

TEST_F(ShapeRenderTest, RepeatedTexturesTileAtEveryCoordinateAndClampedOnesHoldTheirEdges)
{
    const std::filesystem::path dir = OutputDir() / "ovex3d-texture-wrap";
    std::filesystem::create_directories(dir);
    WriteChecker(dir / "checker.bmp");
    Ovex3DSetShapePath(dir.string().c_str());
    constexpr float kHalf = 0.45f;
    // A square centred on (cx, cy) whose corners take the texture coordinates (u0, v0) to (u1, v1).
    const auto square = [&](float cx, float cy, float u0, float v0, float u1, float v1, int wrap) {
        const std::vector<float> corners = {cx - kHalf, cy - kHalf, 0, cx + kHalf, cy - kHalf, 0,
                                            cx + kHalf, cy + kHalf, 0, cx - kHalf, cy + kHalf, 0};
        const std::vector<float> coordinates = {u0, v0, u1, v0, u1, v1, u0, v1};
        const std::vector<int> face = {0, 1, 2, 3, -1};
        _Ovex3dShapeIndexedPrimitive p;
        p.vertexCount = 4;
        p.vertices = corners.data();
        p.coordIndexCount = static_cast<std::uint32_t>(face.size());
        p.coordIndices = face.data();
        p.texCoordCount = 4;
        p.texCoords = coordinates.data();
        _Ovex3dState state;
        state.flags = OVEX3D_STATE_TEXCOORDS;
        state.texture.wrapS = state.texture.wrapT = wrap;
        Ovex3DShape* shape = NewShape();
        ASSERT_NE(nullptr, shape->SetShapeIndexedPrimitive(&p, &state));
        ASSERT_NE(nullptr, shape->TextureMe("checker.bmp", nullptr, 0, 0));
    };
    // One repeat of the texture moved by whole numbers, below 0 and far out: each shows it as at (0, 0).
    const float moves[][2] = {{0, 0}, {-1, -1}, {-3, 2}, {1000, -2000}, {-1000000, 1000000}, {16777, -8191}};
    const float xs[] = {-2.2f, -1.1f, 0, 1.1f, 2.2f};
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const float cx = xs[i % 5], cy = i < 5 ? 1.3f : 0.1f;
        square(cx, cy, moves[i][0], moves[i][1], moves[i][0] + 1, moves[i][1] + 1, OVEX3D_WRAP_REPEAT);
    }
    // Coordinates from -1 to 1 repeat it twice each way; clamped, the texture's own texels lie between 0 and
    // 1 and its edges hold beyond them.
    square(-1.1f, -1.2f, -1, -1, 1, 1, OVEX3D_WRAP_REPEAT);
    square(1.1f, -1.2f, -1, -1, 1, 1, OVEX3D_WRAP_CLAMP);

    win32::Surface surface(kWidth, kHeight);
    Render(surface);
    EXPECT_TRUE(surface.SavePng((OutputDir() / "ovex3d-texture-wrap.png").string()));

    const float q = kHalf / 2;
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const float cx = xs[i % 5], cy = i < 5 ? 1.3f : 0.1f;
        EXPECT_TRUE(Shows(Hue::Red, At(surface, cx - q, cy + q))) << moves[i][0] << ", " << moves[i][1];
        EXPECT_TRUE(Shows(Hue::Green, At(surface, cx + q, cy + q))) << moves[i][0] << ", " << moves[i][1];
        EXPECT_TRUE(Shows(Hue::Blue, At(surface, cx - q, cy - q))) << moves[i][0] << ", " << moves[i][1];
        EXPECT_TRUE(Shows(Hue::Yellow, At(surface, cx + q, cy - q))) << moves[i][0] << ", " << moves[i][1];
    }
    // Repeated: four whole checkers, the quarter of each at its own corner.
    const float e = 3 * kHalf / 4, m = kHalf / 4;
    EXPECT_TRUE(Shows(Hue::Red, At(surface, -1.1f - e, -1.2f + e)));
    EXPECT_TRUE(Shows(Hue::Yellow, At(surface, -1.1f + e, -1.2f - e)));
    EXPECT_TRUE(Shows(Hue::Blue, At(surface, -1.1f + m, -1.2f + m))); // the top right checker's bottom left
    EXPECT_TRUE(Shows(Hue::Green, At(surface, -1.1f - m, -1.2f - m))); // the bottom left checker's top right
    // Clamped: at (-0.5, -0.5) below and left of the texture, its bottom left texel; at (0.75, 0.75) within it,
    // its top right one; past its top at the left, the top left one.
    EXPECT_TRUE(Shows(Hue::Blue, At(surface, 1.1f - kHalf / 2, -1.2f - kHalf / 2)));
    EXPECT_TRUE(Shows(Hue::Green, At(surface, 1.1f + 3 * kHalf / 4, -1.2f + 3 * kHalf / 4)));
    EXPECT_TRUE(Shows(Hue::Yellow, At(surface, 1.1f + 3 * kHalf / 4, -1.2f - kHalf / 2)));
    EXPECT_TRUE(Shows(Hue::Red, At(surface, 1.1f - kHalf / 2, -1.2f + 3 * kHalf / 4)));
}

TEST_F(Ovex3DTest, SpriteAndBackdropComeFromTextureFiles)
{
    const std::filesystem::path dir = OutputDir() / "ovex3d-sprite";
    std::filesystem::create_directories(dir);
    WriteChecker(dir / "face.bmp");
    Ovex3DSetShapePath(dir.string().c_str());

    Ovex3DShape shape(nullptr);
    EXPECT_EQ(nullptr, shape.CreateSprite("face.bmp", nullptr, 0, 0)); // no node to hang it on
    shape.CreateNode();
    EXPECT_EQ(nullptr, shape.CreateSprite("", nullptr, 0, 0));
    RkClump* sprite = shape.CreateSprite("face.bmp", nullptr, 0, 0);
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(4, Ovex3DGetShapeNumVertices(sprite));
    EXPECT_EQ(shape.pGetNode(), rkGetClumpParent(sprite));
    EXPECT_EQ(&shape, Ovex3DShapeGetDataPointer(sprite));

    RkCamera* camera = Ovex3DCreateCamera(32, 32, nullptr);
    RkRaster* backdrop = Ovex3DSetCameraBackdrop(camera, "face.bmp", nullptr);
    ASSERT_NE(nullptr, backdrop);
    EXPECT_EQ(backdrop, Ovex3DGetCameraBackdrop(camera));
    EXPECT_EQ(2, Ovex3DGetRasterWidth(backdrop));
    EXPECT_EQ(nullptr, Ovex3DSetCameraBackdrop(camera, "none.bmp", nullptr));
    EXPECT_EQ(nullptr, Ovex3DGetCameraBackdrop(camera)); // the old one went first
    Ovex3DSetCameraBackdrop(camera, "face.bmp", nullptr);
    Ovex3DDestroyCameraBackdrop(camera);
    EXPECT_EQ(nullptr, Ovex3DGetCameraBackdrop(camera));
    Ovex3DDestroyCamera(camera);
}

} // namespace
