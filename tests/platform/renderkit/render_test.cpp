// Drawing through OpenGL off-screen: these tests need an EGL display (Mesa's surfaceless platform serves
// without a GPU) and skip without one.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kitfixture.h"
#include "platform/renderkit/glcontext.h"
#include "platform/renderkit/rkobjects.h"
#include "platform/win32/stopsignals.h"
#include "platform/win32/timers.h"
#include "support/stop_signal_taken.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/surface.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const RkRaster* image, int x, int y)
{
    std::uint32_t p = rkGetRasterPixel(image, x, y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

class RenderTest : public SceneTest {
protected:
    RenderTest() : SceneTest(kWidth, kHeight) {}

    void SetUp() override
    {
        SceneTest::SetUp();
        if (!camera)
            return;
        rkSetCameraPosition(camera, 0, 0, 5);
        rkSetCameraViewWindow(camera, 0.4f * kWidth / kHeight, 0.4f);
        rkSetCameraBackColor(camera, 0, 0, 1); // blue
    }

    const RkRaster* Render()
    {
        EXPECT_TRUE(rkBeginCameraUpdate(camera, nullptr));
        EXPECT_TRUE(rkClearCameraViewport(camera));
        EXPECT_TRUE(rkRenderScene(scene));
        EXPECT_TRUE(rkEndCameraUpdate(camera));
        EXPECT_EQ(0, rkGetError());
        return rkGetCameraImage(camera);
    }

    // Where a world point lands in the viewport.
    void Project(RkV3d p, int& x, int& y) const
    {
        float depth = 5 - p.z;
        x = static_cast<int>(std::lround((p.x / depth / (0.4f * kWidth / kHeight) + 1) / 2 * kWidth));
        y = static_cast<int>(std::lround((1 - p.y / depth / 0.4f) / 2 * kHeight));
    }

    // A grid of `side` x `side` quads in the plane z = 0 from (-1.5, -1.5) to (1.5, 1.5), added to the scene;
    // null when a quad could not be added.
    RkClump* Grid(int side)
    {
        RkClump* grid = rkCreateClump((side + 1) * (side + 1), side * side);
        for (int row = 0; row <= side; ++row)
            for (int column = 0; column <= side; ++column)
                rkAddVertex(grid, -1.5f + 3.0f * column / side, 1.5f - 3.0f * row / side, 0);
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                const int top = row * (side + 1) + column + 1, bottom = top + side + 1;
                const int v[4] = {top, bottom, bottom + 1, top + 1};
                if (!rkAddPolygon(grid, 4, v))
                    return nullptr;
            }
        rkAddClumpToScene(scene, grid);
        return grid;
    }

    // A quad in the plane z = 0 from (x0, y0) to (x1, y1), counter-clockwise seen from +z unless flipped,
    // with texture coordinates (0, 0) at its top-left corner and (span, span) at its bottom-right one.
    RkClump* Quad(float x0, float y0, float x1, float y1, bool flipped = false, float span = 1)
    {
        RkClump* c = rkCreateClump(4, 1);
        const RkUV uv[4] = {{span, 0}, {0, 0}, {0, span}, {span, span}};
        const RkV3d p[4] = {{x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}, {x1, y0, 0}};
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = rkAddVertexExt(c, p[i], &uv[i], nullptr);
        if (flipped)
            std::swap(v[1], v[3]);
        rkAddPolygon(c, 4, v);
        rkAddClumpToScene(scene, c);
        return c;
    }
};

// A 2 x 2 texture: red, green on top; blue, yellow below.
RkTexture* Checker()
{
    const std::uint32_t texels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    RkRaster* raster = rkCreateRasterFromPixels(2, 2, texels, 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    return texture;
}

// The cube of side 2 with the face order and corner signs of the 3D layer's cube, each face textured with
// the whole texture upright.
RkClump* TexturedCube(RkTexture* texture)
{
    static const int signs[24][3] = {
        {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1},   {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1},
        {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1},
        {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1},   {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    const RkUV uv[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTexture(material, texture);
    rkSetMaterialTextureModes(material, kRkTextureLit);
    rkSetMaterialLightSampling(material, RkLightSampling::Facet);
    RkClump* cube = rkCreateClump(24, 6);
    for (int i = 0; i < 24; ++i) {
        RkV3d p{static_cast<float>(signs[i][0]), static_cast<float>(signs[i][1]), static_cast<float>(signs[i][2])};
        rkAddVertexExt(cube, p, &uv[i % 4], nullptr);
    }
    for (int f = 0; f < 6; ++f) {
        const int v[4] = {4 * f + 1, 4 * f + 2, 4 * f + 3, 4 * f + 4};
        rkAddPolygon(cube, 4, v);
    }
    return cube;
}

std::string OutputPath(const char* name)
{
    std::filesystem::path dir = std::filesystem::path(TAZEL_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST_F(RenderTest, LitTexturedCubeShowsItsTexelsShadedByTheLight)
{
    RkTexture* texture = Checker();
    RkClump* cube = TexturedCube(texture);
    RkMatrix turn;
    rkRotateMatrix(&turn, 0, 1, 0, 30, RkCombine::Replace); // the +z face turns right, the -x face shows left
    rkTransformClump(cube, &turn, RkCombine::Replace);
    rkAddClumpToScene(scene, cube);
    RkLight* light = rkCreateLight(RkLightKind::Directional, 0, 0, -1, 1); // shining from the camera
    rkAddLightToScene(scene, light);

    const RkRaster* image = Render();
    ASSERT_NE(nullptr, image);
    win32::Surface surface(kWidth, kHeight);
    ASSERT_TRUE(rkCopyCameraImage(camera, &surface, 0, 0));
    EXPECT_TRUE(surface.SavePng(OutputPath("renderkit-lit-textured-cube.png")));

    // Sample each quarter of both visible faces: face points in the cube's frame, turned like the cube.
    struct Sample {
        RkV3d local;
        int channel; // 0 red, 1 green, 2 blue, 3 yellow
        bool front;  // on the +z face (lit by cos 30) or the -x face (lit by cos 60)
    } samples[] = {
        {{-0.5f, 0.5f, 1}, 0, true}, {{0.5f, 0.5f, 1}, 1, true}, {{-0.5f, -0.5f, 1}, 2, true}, {{0.5f, -0.5f, 1}, 3, true},
        {{-1, 0.5f, -0.5f}, 0, false}, {{-1, 0.5f, 0.5f}, 1, false}, {{-1, -0.5f, -0.5f}, 2, false}, {{-1, -0.5f, 0.5f}, 3, false},
    };
    int frontLevel = 0, sideLevel = 0;
    for (const Sample& s : samples) {
        RkV3d world;
        rkTransformPoint(&turn, &s.local, &world);
        int x, y;
        Project(world, x, y);
        Rgb c = PixelOf(image, x, y);
        int level = std::max({c.r, c.g, c.b});
        SCOPED_TRACE(testing::Message() << "sample at " << x << "," << y << ": " << c.r << " " << c.g << " " << c.b);
        switch (s.channel) {
        case 0: EXPECT_TRUE(c.r > 60 && c.g < 10 && c.b < 10); break;
        case 1: EXPECT_TRUE(c.g > 60 && c.r < 10 && c.b < 10); break;
        case 2: EXPECT_TRUE(c.b > 60 && c.r < 10 && c.g < 10); break;
        case 3: EXPECT_TRUE(c.r > 60 && std::abs(c.r - c.g) < 4 && c.b < 10); break;
        }
        (s.front ? frontLevel : sideLevel) = level;
    }
    EXPECT_GT(frontLevel, sideLevel + 30); // the face turned towards the light is brighter
    Rgb corner = PixelOf(image, 2, 2);
    EXPECT_EQ(0, corner.r);
    EXPECT_EQ(255, corner.b); // the background
    rkDestroyTexture(texture);
}

TEST_F(RenderTest, ImageIsShownOnADeviceContextAtTheViewport)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    RkTexture* texture = Checker();
    RkClump* cube = TexturedCube(texture);
    rkAddClumpToScene(scene, cube);
    rkSetCameraViewport(camera, 10, 20, kWidth, kHeight); // clamped to the maximum size
    int x, y, w, h;
    rkGetCameraViewport(camera, &x, &y, &w, &h);
    EXPECT_EQ(kWidth - 10, w);
    EXPECT_EQ(kHeight - 20, h);
    Render();

    HDC dc = GetDC(nullptr);
    ASSERT_NE(nullptr, dc);
    win32::Surface& screen = win32::ScreenSurface();
    ASSERT_GE(screen.Width(), kWidth);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    rkInvalidateCameraViewport(camera);
    ASSERT_TRUE(rkShowCameraImage(camera, dc));
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(0xFFFFFFu, screen.Pixel(5, 5) & 0xFFFFFF);   // outside the viewport: untouched
    EXPECT_EQ(0x0000FFu, screen.Pixel(12, 22) & 0xFFFFFF); // the background colour at its corner
    const RkRaster* image = rkGetCameraImage(camera);
    for (auto [ix, iy] : {std::pair{150, 110}, std::pair{100, 60}, std::pair{200, 150}})
        EXPECT_EQ(rkGetRasterPixel(image, ix, iy), screen.Pixel(10 + ix, 20 + iy) & 0xFFFFFF);
    win32::Surface shown(kWidth, kHeight);
    for (int row = 0; row < kHeight; ++row)
        std::copy(screen.Row(row), screen.Row(row) + kWidth, shown.Row(row));
    EXPECT_TRUE(shown.SavePng(OutputPath("renderkit-shown-on-dc.png")));
    rkDestroyTexture(texture);
}

// Colours reach the kit scaled to a largest component of 0.5: the kit lights them twice as strong, as far as
// their largest component can rise to 1, and keeps their hue.
TEST_F(RenderTest, LitColoursShowTwiceAsStrongUpToFull)
{
    struct Case {
        RkColor colour;
        Rgb shown;
    } cases[] = {
        {{0.5f, 0, 0}, {255, 0, 0}},
        {{0, 0.5f, 0.5f}, {0, 255, 255}},
        {{0.25f, 0.25f, 0.25f}, {128, 128, 128}},
        {{1, 0.5f, 0}, {255, 128, 0}}, // already at full: unchanged
        {{1, 1, 1}, {255, 255, 255}},
    };
    rkSetSceneAmbient(scene, 1);
    int x, y;
    Project({0, 0, 0}, x, y);
    for (const Case& c : cases) {
        rkResetMaterial();
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialColor(material, c.colour.r, c.colour.g, c.colour.b);
        rkSetMaterialAmbient(material, 1);
        rkSetMaterialDiffuse(material, 0);
        RkClump* quad = Quad(-1, -1, 1, 1);
        const Rgb shown = PixelOf(Render(), x, y);
        EXPECT_NEAR(c.shown.r, shown.r, 2) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
        EXPECT_NEAR(c.shown.g, shown.g, 2) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
        EXPECT_NEAR(c.shown.b, shown.b, 2) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
        rkRemoveClumpFromScene(quad);
        rkDestroyClump(quad);
    }
}

TEST_F(RenderTest, BackFacesAreNotDrawn)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetSceneAmbient(scene, 1);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    Quad(-2, -1, -0.2f, 1);       // faces the camera: drawn
    Quad(0.2f, -1, 2, 1, true);   // faces away: culled
    const RkRaster* image = Render();
    int lx, ly, rx, ry;
    Project({-1, 0, 0}, lx, ly);
    Project({1, 0, 0}, rx, ry);
    EXPECT_GT(PixelOf(image, lx, ly).r, 200);
    EXPECT_EQ(0, PixelOf(image, rx, ry).r);
    EXPECT_EQ(255, PixelOf(image, rx, ry).b);
}

TEST_F(RenderTest, MaskedTexelsLetTheBackgroundThrough)
{
    const std::uint32_t texels[2] = {0xFF0000, 0x00FF00};
    const std::uint32_t mask[2] = {0x000000, 0xFFFFFF}; // black: masked
    RkRaster* raster = rkCreateRasterFromPixels(2, 1, texels, 0);
    RkRaster* maskRaster = rkCreateRasterFromPixels(2, 1, mask, 0);
    RkTexture* texture = rkCreateTexture(raster);
    ASSERT_TRUE(rkSetTextureMask(texture, maskRaster));
    rkDestroyRaster(maskRaster);
    rkDestroyRaster(raster);
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTexture(material, texture);
    rkSetMaterialTextureModes(material, 0); // unlit: texels as they are
    Quad(-1, -1, 1, 1);
    const RkRaster* image = Render();
    int lx, ly, rx, ry;
    Project({-0.5f, 0, 0}, lx, ly);
    Project({0.5f, 0, 0}, rx, ry);
    Rgb left = PixelOf(image, lx, ly), right = PixelOf(image, rx, ry);
    EXPECT_EQ(0, left.r);
    EXPECT_EQ(255, left.b); // the background through the masked red texel
    EXPECT_EQ(255, right.g);
    EXPECT_EQ(0, right.b);
    rkDestroyTexture(texture);
}

// A mask set on a texture already drawn (whose own texels were let go once GL held them) shows at the next
// draw, and one taken off shows every texel again.
TEST_F(RenderTest, AMaskSetOrTakenOffAfterTheTextureWasDrawnShowsAtTheNextDraw)
{
    const std::uint32_t texels[2] = {0xFF0000, 0x00FF00};
    const std::uint32_t mask[2] = {0x000000, 0xFFFFFF}; // black: masked
    RkRaster* raster = rkCreateRasterFromPixels(2, 1, texels, 0);
    RkRaster* maskRaster = rkCreateRasterFromPixels(2, 1, mask, 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTexture(material, texture);
    rkSetMaterialTextureModes(material, 0); // unlit: texels as they are
    Quad(-1, -1, 1, 1);
    int lx, ly, rx, ry;
    Project({-0.5f, 0, 0}, lx, ly);
    Project({0.5f, 0, 0}, rx, ry);
    struct Step {
        const RkRaster* mask;
        int leftRed, leftBlue; // the red texel, or the blue background through it
    };
    for (const Step& step : {Step{nullptr, 255, 0}, Step{maskRaster, 0, 255}, Step{nullptr, 255, 0}}) {
        SCOPED_TRACE(step.leftRed);
        ASSERT_TRUE(rkSetTextureMask(texture, step.mask));
        const RkRaster* image = Render();
        const Rgb left = PixelOf(image, lx, ly), right = PixelOf(image, rx, ry);
        EXPECT_EQ(step.leftRed, left.r);
        EXPECT_EQ(step.leftBlue, left.b);
        EXPECT_EQ(255, right.g);
        EXPECT_EQ(0, right.b);
    }
    rkDestroyRaster(maskRaster);
    rkDestroyTexture(texture);
}

// Textures GL refuses while a test needs it, and a hook of its own told of them; both put back however the
// test ends.
class RefusedUploads {
public:
    RefusedUploads() : previous_(rkSetTextureRefusedHook(&Record))
    {
        told.clear();
        rk::RefuseTextureUploads(true);
    }
    ~RefusedUploads()
    {
        rk::RefuseTextureUploads(false);
        rkSetTextureRefusedHook(previous_);
    }
    RefusedUploads(const RefusedUploads&) = delete;
    RefusedUploads& operator=(const RefusedUploads&) = delete;

    static inline std::vector<RkTexture*> told;

private:
    static void Record(RkTexture* texture) { told.push_back(texture); }
    RkTextureRefusedFunc previous_;
};

// A texture GL cannot take is told once, by the texture, and its faces are drawn in their plain colour; the
// frame itself is drawn without an error.
TEST_F(RenderTest, ATextureGLCannotTakeIsToldOnceAndItsFacesAreDrawnPlain)
{
    const RefusedUploads refused;
    RkTexture* texture = Checker();
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTexture(material, texture);
    rkSetMaterialTextureModes(material, 0);
    rkSetMaterialColor(material, 0.5f, 0.5f, 0.5f);
    rkSetMaterialAmbient(material, 1);
    Quad(-1, -1, 1, 1);
    int x, y;
    Project({-0.5f, 0.5f, 0}, x, y); // over the red texel
    for (int draw = 0; draw < 2; ++draw) {
        SCOPED_TRACE(draw);
        const Rgb c = PixelOf(Render(), x, y);
        EXPECT_EQ(c.r, c.g) << "grey, not the red texel";
        EXPECT_EQ(c.g, c.b);
        EXPECT_GT(c.r, 0);
        EXPECT_EQ(std::vector<RkTexture*>{texture}, RefusedUploads::told);
    }
    rkDestroyTexture(texture);
}

// A texture too large for GL to take at once is handed over in bands: every band lands where it belongs, and
// the smaller levels a quad drawn far smaller than the texture shows are made from the whole image. Eight
// stripes of 512 rows each, in four colours, on a quad about 150 pixels high.
TEST_F(RenderTest, ATextureHandedOverInBandsShowsEveryBandInItsPlaceAtEverySize)
{
    constexpr int kSide = 4096;
    constexpr int kStripes = 8;
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0xFFFF00, 0xFF00FF};
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        std::fill_n(texels.begin() + static_cast<std::ptrdiff_t>(y) * kSide, kSide,
                    colours[y / (kSide / kStripes) % 4]);
    RkRaster* raster = rkCreateRasterFromPixels(kSide, kSide, texels.data(), 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTexture(material, texture);
    rkSetMaterialTextureModes(material, kRkTextureFilter); // unlit, from the level that suits the quad's size
    Quad(-1, -1, 1, 1);
    const RkRaster* image = Render();
    for (int stripe = 0; stripe < kStripes; ++stripe) {
        SCOPED_TRACE(stripe);
        int x, y;
        Project({0, 1 - 2 * (stripe + 0.5f) / kStripes, 0}, x, y);
        const Rgb c = PixelOf(image, x, y);
        const std::uint32_t expected = colours[stripe % 4];
        EXPECT_NEAR(c.r, static_cast<int>(expected >> 16), 8);
        EXPECT_NEAR(c.g, static_cast<int>((expected >> 8) & 255), 8);
        EXPECT_NEAR(c.b, static_cast<int>(expected & 255), 8);
    }
    rkDestroyTexture(texture);
}

// The levels a texture is drawn from far away are those GL makes of it, wherever they are made: the kit makes
// them while halving is exact and GL makes the rest from the last one made. Textures of even, odd and thin sides,
// opaque and masked, small and handed over in many bands, of random texels, each on a quad of its own: every
// level GL holds is compared byte for byte with the levels GL makes of the same texels itself.
TEST_F(RenderTest, TheSmallerLevelsOfATextureAreThoseGLMakes)
{
    struct Case {
        int width, height;
        bool masked;
    };
    const Case cases[] = {{64, 64, false}, {640, 480, false}, {100, 75, false}, {96, 40, false}, {256, 4, false},
                          {16, 2, false},  {4, 6, false},     {8, 1, false},    {48, 12, true},  {30, 18, true},
                          {2000, 1000, false}};
    std::mt19937 random(1996);
    std::vector<RkTexture*> textures;
    std::vector<std::vector<std::uint32_t>> handed; // what GL is handed: the texels with their alpha
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(c.width) * c.height), mask(texels.size());
        for (std::size_t t = 0; t < texels.size(); ++t) {
            texels[t] = random() & 0xFFFFFF;
            mask[t] = random() % 3 ? 0xFFFFFF : 0;
        }
        RkRaster* raster = rkCreateRasterFromPixels(c.width, c.height, texels.data(), 0);
        RkTexture* texture = rkCreateTexture(raster);
        rkDestroyRaster(raster);
        for (std::size_t t = 0; t < texels.size(); ++t)
            texels[t] |= !c.masked || mask[t] ? 0xFF000000u : 0;
        if (c.masked) {
            RkRaster* maskRaster = rkCreateRasterFromPixels(c.width, c.height, mask.data(), 0);
            ASSERT_NE(nullptr, rkSetTextureMask(texture, maskRaster));
            rkDestroyRaster(maskRaster);
        }
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialTexture(material, texture);
        rkSetMaterialTextureModes(material, kRkTextureFilter);
        const float x0 = -2.2f + 0.44f * static_cast<float>(i);
        Quad(x0, -0.2f, x0 + 0.4f, 0.2f);
        textures.push_back(texture);
        handed.push_back(std::move(texels));
    }
    Render();
    const auto levels = [](int width, int height) {
        std::vector<std::vector<std::uint32_t>> all;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (int level = 0;; ++level) {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            all.emplace_back(static_cast<std::size_t>(w) * h);
            glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, all.back().data());
            if (w == 1 && h == 1)
                return all;
        }
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.masked ? ", masked" : ""));
        ASSERT_NE(0u, textures[i]->glName);
        glBindTexture(GL_TEXTURE_2D, textures[i]->glName);
        const auto held = levels(c.width, c.height);
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, c.masked ? GL_RGBA8 : GL_RGB8, c.width, c.height, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, handed[i].data());
        const auto made = levels(c.width, c.height);
        glDeleteTextures(1, &reference);
        EXPECT_EQ(GLenum{GL_NO_ERROR}, glGetError());
        ASSERT_EQ(made.size(), held.size());
        for (std::size_t level = 0; level < made.size(); ++level)
            EXPECT_TRUE(made[level] == held[level]) << "level " << level;
    }
    for (RkTexture* texture : textures)
        rkDestroyTexture(texture);
}

// One texture on four quads whose coordinates run from 0 to 2, each material with its own wrapping: a
// clamped axis shows the texture's last column or row past 1, a repeating one starts the texture again.
TEST_F(RenderTest, ClampedAxesHoldTheTextureEdgeWhereRepeatingOnesStartAgain)
{
    struct Case {
        int modes;
        Rgb expected; // at (u, v) = (1.25, 1.25)
    };
    const Case cases[] = {{0, {255, 0, 0}},
                          {kRkTextureClampU, {0, 255, 0}},
                          {kRkTextureClampV, {0, 0, 255}},
                          {kRkTextureClampU | kRkTextureClampV, {255, 255, 0}}};
    RkTexture* texture = Checker();
    constexpr float kLeft = -2.2f, kSide = 1, kGap = 0.1f;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialTexture(material, texture);
        ASSERT_NE(nullptr, rkSetMaterialTextureModes(material, cases[i].modes)); // unlit: texels as they are
        const float x0 = kLeft + static_cast<float>(i) * (kSide + kGap);
        Quad(x0, -kSide / 2, x0 + kSide, kSide / 2, false, 2);
    }
    const RkRaster* image = Render();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].modes);
        const float x0 = kLeft + static_cast<float>(i) * (kSide + kGap);
        int x, y;
        Project({x0 + 0.625f * kSide, kSide / 2 - 0.625f * kSide, 0}, x, y);
        const Rgb c = PixelOf(image, x, y);
        EXPECT_EQ(cases[i].expected.r, c.r);
        EXPECT_EQ(cases[i].expected.g, c.g);
        EXPECT_EQ(cases[i].expected.b, c.b);
    }
    rkDestroyTexture(texture);
}

TEST_F(RenderTest, TranslucentMaterialsBlendWithWhatIsBehind)
{
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialColor(material, 1, 0, 0);
    rkSetMaterialAmbient(material, 1);
    rkSetMaterialOpacity(material, 0.5f);
    rkSetSceneAmbient(scene, 1);
    Quad(-1, -1, 1, 1);
    const RkRaster* image = Render();
    int x, y;
    Project({0, 0, 0}, x, y);
    Rgb c = PixelOf(image, x, y);
    EXPECT_NEAR(128, c.r, 3);
    EXPECT_NEAR(128, c.b, 3);
}

// An uneven bow-tie whose edges cross at (0.3, -0.3), textured red on its left half and green on its right
// (u = (x + 1.5) / 3): both lobes are drawn, the point where the edges cross takes the texture coordinate of
// its place (u = 0.6, green), and it is picked like the rest. Drawn as points it shows its corners alone.
TEST_F(RenderTest, BothLobesOfAFaceWhoseEdgesCrossAreDrawnAndPicked)
{
    const std::uint32_t texels[2] = {0xFF0000, 0x00FF00};
    RkRaster* raster = rkCreateRasterFromPixels(2, 1, texels, 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    const struct {
        const char* name;
        RkGeometrySampling geometry;
        RkLightSampling light;
    } cases[] = {{"lit at vertices", RkGeometrySampling::Solid, RkLightSampling::Vertex},
                 {"lit by facet", RkGeometrySampling::Solid, RkLightSampling::Facet},
                 {"points", RkGeometrySampling::PointCloud, RkLightSampling::Vertex}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialTexture(material, texture);
        rkSetMaterialTextureModes(material, 0); // unlit: texels as they are
        rkSetMaterialGeometrySampling(material, k.geometry);
        rkSetMaterialLightSampling(material, k.light);
        RkClump* bowTie = rkCreateClump(4, 1);
        const RkV3d corners[4] = {{1.5f, -1.5f, 0}, {-1.5f, 1.5f, 0}, {-1.5f, -1.5f, 0}, {1.5f, 0.5f, 0}};
        int v[4];
        for (int i = 0; i < 4; ++i) {
            const RkUV uv{(corners[i].x + 1.5f) / 3, 0.5f};
            v[i] = rkAddVertexExt(bowTie, corners[i], &uv, nullptr);
        }
        rkAddPolygon(bowTie, 4, v);
        rkAddClumpToScene(scene, bowTie);
        const RkRaster* image = Render();
        auto at = [&](float x, float y) {
            int px, py;
            Project({x, y, 0}, px, py);
            return PixelOf(image, px, py);
        };
        auto picked = [&](float x, float y) {
            int px, py;
            Project({x, y, 0}, px, py);
            RkPickRecord record;
            rkPickScene(scene, px, py, camera, &record);
            return record.clump == bowTie;
        };
        const bool solid = k.geometry == RkGeometrySampling::Solid;
        EXPECT_EQ(solid ? 255 : 0, at(-1, 0).r) << "the larger lobe";
        EXPECT_EQ(solid ? 255 : 0, at(1.1f, -0.45f).g) << "the smaller lobe";
        EXPECT_EQ(solid ? 255 : 0, at(0.42f, -0.3f).g) << "the smaller lobe beside the crossing";
        EXPECT_EQ(255, at(0.3f, 0.5f).b) << "between the lobes";
        EXPECT_EQ(255, at(0.3f, -1.2f).b) << "between the lobes";
        if (solid) {
            EXPECT_TRUE(picked(1.1f, -0.45f)) << "the smaller lobe";
            EXPECT_TRUE(picked(-1, 0)) << "the larger lobe";
            EXPECT_FALSE(picked(0.3f, 0.5f)) << "between the lobes";
        } else {
            EXPECT_EQ(255, at(0.3f, -0.3f).b) << "where the edges cross: no point of its own";
        }
        rkDestroyClump(bowTie);
    }
    rkDestroyTexture(texture);
}

TEST_F(RenderTest, PointsAreDotsOfAFewPixelsAtAnyDistanceAndPickingHitsThem)
{
    // Two points drawn as points, one near the camera and one 10,000 units behind the origin, each a degenerate
    // triangle of three corners at the point.
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialGeometrySampling(material, RkGeometrySampling::PointCloud);
    rkSetMaterialColor(material, 1, 1, 1);
    rkSetMaterialAmbient(material, 1);
    const RkV3d points[2] = {{0.5f, 0.25f, 4}, {-4000, 2000, -10000}};
    RkClump* dots = rkCreateClump(6, 2);
    for (const RkV3d& p : points) {
        int v[3];
        for (int& corner : v)
            corner = rkAddVertexExt(dots, p, nullptr, nullptr);
        rkAddPolygon(dots, 3, v);
    }
    rkAddClumpToScene(scene, dots);
    rkSetCameraFarClipping(camera, 20000);
    const RkRaster* image = Render();
    for (const RkV3d& p : points) {
        SCOPED_TRACE(p.z);
        int x, y;
        Project(p, x, y);
        // A square of kPointPixels (3) around the point's pixel, and the background beside it.
        int lit = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                lit += PixelOf(image, x + dx, y + dy).b < 255; // not the blue background
        EXPECT_EQ(9, lit);
        RkPickRecord record;
        rkPickScene(scene, x, y, camera, &record);
        EXPECT_EQ(dots, record.clump);
        rkPickScene(scene, x + 3, y, camera, &record);
        EXPECT_EQ(nullptr, record.clump);
    }
    rkDestroyClump(dots);
}

TEST_F(RenderTest, PickHitsTheFrontCubeAndMissesEmptySpace)
{
    RkClump* back = TexturedCube(nullptr);
    RkClump* front = rkCopyClump(back);
    RkMatrix move;
    rkTranslateMatrix(&move, 0, 0, -4, RkCombine::Replace);
    rkTransformClump(back, &move, RkCombine::Replace);
    rkAddClumpToScene(scene, back);
    rkAddClumpToScene(scene, front);
    rkSetClumpData(front, 42);

    RkPickRecord record;
    ASSERT_TRUE(rkPickScene(scene, kWidth / 2, kHeight / 2, camera, &record));
    EXPECT_EQ(RkPickKind::Clump, record.kind);
    EXPECT_EQ(front, record.clump);
    EXPECT_EQ(42u, rkGetClumpData(record.clump));
    EXPECT_EQ(front, rkGetPolygonClump(record.polygon));
    EXPECT_NEAR(1, record.point.z, 1e-4f); // on the +z face
    EXPECT_NEAR(4, record.distance, 1e-3f);

    ASSERT_TRUE(rkPickScene(scene, 3, 3, camera, &record));
    EXPECT_EQ(RkPickKind::Nothing, record.kind);
    EXPECT_EQ(nullptr, record.clump);
    EXPECT_EQ(0, rkGetError());

    // With the front cube gone the ray reaches the back one.
    rkDestroyClump(front);
    rkPickScene(scene, kWidth / 2, kHeight / 2, camera, &record);
    EXPECT_EQ(back, record.clump);
    EXPECT_NEAR(-3, record.point.z, 1e-4f);
}

// A quad 0.005 units before the eye (its own near plane at 1) and two quads ten million units
// away, one a hundred units in front of the other: fitted to them, the camera shows all three, the near one
// whole and the nearer far one over the other, and picks the near one. Without float depth the fallback
// still shows the near quad, and cuts what is far instead.
TEST_F(RenderTest, FittedDepthShowsWhatIsNearTheEyeAndSeparatesWhatIsFar)
{
    rkSetSceneAmbient(scene, 1);
    const auto colouredQuad = [&](float r, float g, float b, float x0, float y0, float x1, float y1, float z) {
        rkResetMaterial();
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialColor(material, r, g, b);
        rkSetMaterialAmbient(material, 1);
        rkSetMaterialDiffuse(material, 0);
        RkClump* quad = Quad(x0, y0, x1, y1);
        RkMatrix move;
        rkTranslateMatrix(&move, 0, 0, z, RkCombine::Replace);
        rkTransformClump(quad, &move, RkCombine::Replace);
        return quad;
    };
    constexpr float FAR = 1e7f;
    colouredQuad(1, 0, 0, -6e6f, -5e6f, 6e6f, 5e6f, 5 - FAR);         // red, all across
    colouredQuad(1, 1, 0, -6e6f, -5e6f, 0, 5e6f, 5 - FAR + 100);      // yellow, the left half, in front
    RkClump* nearQuad = colouredQuad(0, 1, 0, -5e-4f, -5e-4f, 5e-4f, 5e-4f, 5 - 0.005f); // green
    rkSetCameraNearClipping(camera, 1);
    rkSetCameraFarClipping(camera, 20000);
    const auto classOf = [](Rgb p) {
        return p.g > 200 && p.r < 60 ? 'g' : p.r > 200 && p.g > 200 ? 'y' : p.r > 200 ? 'r' : p.b > 200 ? 'b' : '?';
    };
    struct Case {
        const char* what;
        bool floatDepth;
        char centre, left, right;
    } const cases[] = {
        {"float depth", true, 'g', 'y', 'r'},
        {"no float depth: far is cut", false, 'g', 'b', 'b'},
    };
    for (const Case& c : cases) {
        rk::PretendNoFloatDepth(!c.floatDepth);
        ASSERT_EQ(camera, rkFitCameraClipping(camera, &scene, 1, 20000)) << c.what;
        const RkClipPlanes drawn = rkGetCameraDrawnClipping(camera);
        EXPECT_LE(drawn.nearClip, 0.005f) << c.what;
        const RkRaster* image = Render();
        EXPECT_EQ(c.centre, classOf(PixelOf(image, kWidth / 2, kHeight / 2))) << c.what;
        EXPECT_EQ(c.left, classOf(PixelOf(image, kWidth / 8, kHeight / 2))) << c.what;
        EXPECT_EQ(c.right, classOf(PixelOf(image, kWidth * 7 / 8, kHeight / 2))) << c.what;
        RkPickRecord record;
        ASSERT_TRUE(rkPickScene(scene, kWidth / 2, kHeight / 2, camera, &record));
        EXPECT_EQ(nearQuad, record.clump) << c.what;
    }
    rk::PretendNoFloatDepth(false);
    // Its own planes again: the near quad is cut, as the camera asks, and the frame is drawn as always.
    rkSetCameraNearClipping(camera, 1);
    EXPECT_EQ('b', classOf(PixelOf(Render(), kWidth / 2, kHeight / 2)));
}

TEST_F(RenderTest, DestroyingClumpsAndLightsInASceneIsClean)
{
    RkClump* parent = TexturedCube(nullptr);
    RkClump* child = rkCopyClump(parent);
    rkAddChildClump(parent, child);
    rkAddClumpToScene(scene, parent);
    RkLight* light = rkCreateLight(RkLightKind::Point, 0, 3, 3, 1);
    rkAddLightToScene(scene, light);
    Render();
    rkDestroyClump(child);  // out of its parent, which stays in the scene
    Render();
    rkDestroyLight(light);
    rkDestroyClump(parent); // out of the scene
    EXPECT_EQ(0, rkGetSceneNumClumps(scene));
    Render();
    RkClump* left = TexturedCube(nullptr);
    rkAddClumpToScene(scene, left);
    rkDestroyScene(scene); // takes what is still in it
    scene = nullptr;
    EXPECT_EQ(0, rkGetClumpNumVertices(left));
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    rkClearError();
}

// A roof of two slopes meeting at a ridge, sharing the ridge's vertices, in the current material.
RkClump* Roof(RkScene* scene)
{
    RkClump* c = rkCreateClump(6, 2);
    const float corners[6][3] = {{-1.5f, -1, 0}, {0, -1, 1}, {1.5f, -1, 0}, {-1.5f, 1, 0}, {0, 1, 1}, {1.5f, 1, 0}};
    for (const auto& p : corners)
        rkAddVertex(c, p[0], p[1], p[2]);
    const int left[4] = {1, 2, 5, 4};
    const int right[4] = {2, 3, 6, 5};
    rkAddPolygon(c, 4, left);
    rkAddPolygon(c, 4, right);
    rkAddClumpToScene(scene, c);
    return c;
}

std::vector<std::uint32_t> Pixels(const RkRaster* image)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(rkGetRasterPixel(image, x, y));
    return pixels;
}

// A clump already drawn, whose material then changes how it samples geometry or light, is drawn as a clump
// made in the changed material from the start.
TEST_F(RenderTest, AClumpDrawnAgainAfterItsMaterialChangesSamplingShowsTheChange)
{
    struct Sampling {
        RkGeometrySampling geometry;
        RkLightSampling light;
    };
    const struct Case {
        const char* name;
        Sampling from, to;
    } cases[] = {
        {"vertex to facet", {RkGeometrySampling::Solid, RkLightSampling::Vertex},
         {RkGeometrySampling::Solid, RkLightSampling::Facet}},
        {"facet to vertex", {RkGeometrySampling::Solid, RkLightSampling::Facet},
         {RkGeometrySampling::Solid, RkLightSampling::Vertex}},
        {"solid to wireframe", {RkGeometrySampling::Solid, RkLightSampling::Vertex},
         {RkGeometrySampling::Wireframe, RkLightSampling::Vertex}},
        {"wireframe to solid", {RkGeometrySampling::Wireframe, RkLightSampling::Facet},
         {RkGeometrySampling::Solid, RkLightSampling::Vertex}},
        {"solid to points", {RkGeometrySampling::Solid, RkLightSampling::Vertex},
         {RkGeometrySampling::PointCloud, RkLightSampling::Vertex}},
    };
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Directional, 1, -0.2f, -0.5f, 1));
    const auto apply = [](RkMaterial* material, Sampling sampling) {
        rkSetMaterialColor(material, 1, 1, 0);
        rkSetMaterialGeometrySampling(material, sampling.geometry);
        rkSetMaterialLightSampling(material, sampling.light);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        apply(rkGetCurrentMaterialForChange(), k.from);
        RkClump* changed = Roof(scene);
        const std::vector<std::uint32_t> before = Pixels(Render());
        apply(rkGetPolygonMaterial(rkGetClumpPolygon(changed, 0)), k.to);
        const std::vector<std::uint32_t> after = Pixels(Render());
        rkDestroyClump(changed);
        apply(rkGetCurrentMaterialForChange(), k.to);
        RkClump* fresh = Roof(scene);
        const std::vector<std::uint32_t> expected = Pixels(Render());
        rkDestroyClump(fresh);
        EXPECT_NE(before, expected);
        EXPECT_TRUE(after == expected);
    }
}

// Clumps that reach into the view only just, across any of its sides or from behind the camera, are drawn.
TEST_F(RenderTest, ClumpsReachingIntoTheViewAcrossItsEdgesAreDrawn)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    // At z = 0 the view reaches x = +-2.67 and y = +-2.
    const struct Case {
        const char* name;
        float x0, y0, x1, y1;
        RkV3d seen;
    } cases[] = {
        {"left", -10, -0.5f, -2.55f, 0.5f, {-2.62f, 0, 0}},
        {"right", 2.55f, -0.5f, 10, 0.5f, {2.62f, 0, 0}},
        {"bottom", -0.5f, -10, 0.5f, -1.9f, {0, -1.96f, 0}},
        {"top", -0.5f, 1.9f, 0.5f, 10, {0, 1.96f, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RkClump* quad = Quad(k.x0, k.y0, k.x1, k.y1);
        const RkRaster* image = Render();
        int x, y;
        Project(k.seen, x, y);
        EXPECT_GT(PixelOf(image, x, y).r, 200);
        EXPECT_EQ(0, PixelOf(image, kWidth / 2, kHeight / 2).r);
        rkDestroyClump(quad);
    }
    // A floor below the camera, from far ahead to behind it.
    RkClump* floor = rkCreateClump(4, 1);
    const float corners[4][3] = {{-3, -1, 20}, {3, -1, 20}, {3, -1, -20}, {-3, -1, -20}};
    for (const auto& p : corners)
        rkAddVertex(floor, p[0], p[1], p[2]);
    const int v[4] = {1, 2, 3, 4};
    rkAddPolygon(floor, 4, v);
    rkAddClumpToScene(scene, floor);
    const RkRaster* image = Render();
    EXPECT_GT(PixelOf(image, kWidth / 2, kHeight - 2).r, 200);
    EXPECT_EQ(0, PixelOf(image, kWidth / 2, 2).r);
}

// Clumps of one finished geometry each draw in their own material and place, also once one of them has
// changed its geometry.
TEST_F(RenderTest, IdenticalClumpsDrawInTheirOwnMaterialsAndPlaces)
{
    rkSetSceneAmbient(scene, 1);
    const auto coloured = [&](float r, float g, float b, float x) {
        RkClump* quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f);
        RkMaterial* material = rkCreateMaterial();
        rkSetMaterialColor(material, r, g, b);
        rkSetMaterialAmbient(material, 1);
        rkSetClumpMaterial(quad, material);
        rkDestroyMaterial(material);
        rkFinishClump(quad);
        RkMatrix at;
        rkTranslateMatrix(&at, x, 0, 0, RkCombine::Replace);
        rkTransformClump(quad, &at, RkCombine::Replace);
        return quad;
    };
    RkClump* red = coloured(1, 0, 0, -1);
    coloured(0, 1, 0, 1);
    int lx, rx, y;
    Project({-1, 0, 0}, lx, y);
    Project({1, 0, 0}, rx, y);
    const RkRaster* image = Render();
    EXPECT_GT(PixelOf(image, lx, y).r, 200);
    EXPECT_LT(PixelOf(image, lx, y).g, 50);
    EXPECT_GT(PixelOf(image, rx, y).g, 200);
    EXPECT_LT(PixelOf(image, rx, y).r, 50);
    // The red quad's corners move down out of its centre: the green one stays whole.
    for (int v = 1; v <= 4; ++v) {
        RkV3d p;
        rkGetVertex(red, v, &p, nullptr, nullptr);
        rkSetVertexPosition(red, v, p.x, p.y - 1.5f, p.z);
    }
    image = Render();
    EXPECT_LT(PixelOf(image, lx, y).r, 50);
    EXPECT_GT(PixelOf(image, rx, y).g, 200);
    int below;
    Project({-1, -1.5f, 0}, lx, below);
    EXPECT_GT(PixelOf(image, lx, below).r, 200);
}

// Clumps smaller than a pixel are left out only where they could give no pixel at all. Thousands of tiny
// triangles scattered over the view, at many depths, some over pixel centres and most between them, draw
// exactly the same picture each as a clump of its own as all in one clump (which is never left out), in
// either projection.
TEST_F(RenderTest, ClumpsSmallerThanAPixelDrawWhatTheyCover)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    struct Triangle {
        RkV3d corners[3];
    };
    std::vector<Triangle> triangles;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    // A pixel is 0.013 to 0.027 units across at these depths (0.017 in the parallel view).
    for (int i = 0; i < 3000; ++i) {
        const float x = -2.5f + 5 * next(), y = -1.9f + 3.8f * next(), z = -3 + 4 * next();
        const float size = 0.002f + 0.01f * next();
        triangles.push_back({{{x, y, z}, {x + size, y, z}, {x, y + size, z}}});
    }
    const auto picture = [&](bool apart) {
        std::vector<RkClump*> made;
        for (const Triangle& t : triangles) {
            if (made.empty() || apart) {
                made.push_back(rkCreateClump(3, 1));
                rkAddClumpToScene(scene, made.back());
            }
            RkClump* clump = made.back();
            int v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = rkAddVertex(clump, t.corners[k].x, t.corners[k].y, t.corners[k].z);
            rkAddPolygon(clump, 3, v);
        }
        const RkRaster* image = Render();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(rkGetRasterPixel(image, x, y));
        for (RkClump* clump : made)
            rkDestroyClump(clump);
        return pixels;
    };
    for (RkProjection projection : {RkProjection::Perspective, RkProjection::Parallel}) {
        SCOPED_TRACE(projection == RkProjection::Perspective ? "perspective" : "parallel");
        rkSetCameraProjection(camera, projection);
        if (projection == RkProjection::Parallel)
            rkSetCameraViewWindow(camera, 2.67f, 2);
        const std::vector<std::uint32_t> whole = picture(false);
        const std::vector<std::uint32_t> apart = picture(true);
        const auto red = std::count_if(whole.begin(), whole.end(), [](std::uint32_t p) { return (p >> 16) > 200; });
        EXPECT_GT(red, 100);  // some triangles cover a pixel centre
        EXPECT_LT(red, 2000); // most lie between them
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differing += whole[i] != apart[i];
        EXPECT_EQ(0u, differing);
    }
}

// A mesh of more triangles than GL is handed at once, and of more vertices than 16-bit indices reach, is
// drawn whole: its last rows as well as its first.
TEST_F(RenderTest, AMeshOfVeryManyTrianglesIsDrawnWhole)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    constexpr int kSide = 260; // 68,121 vertices, 135,200 triangles
    ASSERT_NE(nullptr, Grid(kSide));
    const RkRaster* image = Render();
    for (RkV3d p : {RkV3d{-1.4f, 1.4f, 0}, RkV3d{0, 0, 0}, RkV3d{1.4f, -1.4f, 0}, RkV3d{-1.4f, -1.4f, 0}}) {
        int x, y;
        Project(p, x, y);
        EXPECT_GT(PixelOf(image, x, y).r, 200) << p.x << "," << p.y;
        EXPECT_LT(PixelOf(image, x, y).b, 50) << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, DrawingOutsideAnUpdateFails)
{
    EXPECT_EQ(0, rkRenderScene(scene));
    EXPECT_EQ(static_cast<int>(RkError::NotInUpdate), rkGetError());
    rkClearError();
    EXPECT_EQ(nullptr, rkEndCameraUpdate(camera));
    rkClearError();
}

} // namespace

// A clock that moves on by a millisecond at every read, installed for the life of the object: a deadline one read
// ahead passes between a draw's first look and its next.
class ClockMovingAtEveryRead final : public win32::Clock {
public:
    ClockMovingAtEveryRead() = default;
    std::uint64_t NowMs() const override { return now++; }
    bool AdvancesByItself() const override { return false; }

private:
    mutable std::uint64_t now = 1000;
};

// A draw gives up while it lays out a mesh of many faces, not only between clumps (a point set of hundreds of
// thousands of points takes a good part of a second to lay out), and shows nothing of it; the next draw lays it
// out again and shows it whole.
TEST_F(RenderTest, ADrawGivesUpWhileItLaysOutALargeMeshAndTheNextDrawShowsItWhole)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    const std::vector<std::uint32_t> before = Pixels(Render());
    constexpr int kSide = 100; // 10,000 quads
    ASSERT_NE(nullptr, Grid(kSide));
    {
        auto clock = std::make_shared<ClockMovingAtEveryRead>();
        const std::shared_ptr<win32::Clock> previous = win32::SetClock(clock);
        // This read, then the draw's first look and the layout's look before it takes its buffers (both before
        // the deadline), then the layout's first look among its faces (at it).
        win32::SetRunDeadline(clock->NowMs() + 3);
        EXPECT_EQ(Pixels(Render()), before) << "the draw did not give up, or was shown";
        win32::SetRunDeadline(0);
        win32::SetClock(previous);
    }
    int x, y;
    Project({0, 0, 0}, x, y);
    EXPECT_GT(PixelOf(Render(), x, y).r, 200) << "the next draw is not whole";
}

// A draw asked to stop (a stop signal came, or the run's deadline passed) gives up before its first clump, and
// half a picture is never shown: a camera that drew before keeps its last whole picture, a new one shows only
// its background.
TEST_F(RenderTest, ADrawAskedToStopGivesUpAndKeepsTheLastWholePicture)
{
    rkSetMaterialColor(rkGetCurrentMaterialForChange(), 1, 0, 0);
    rkSetMaterialAmbient(rkGetCurrentMaterialForChange(), 1);
    rkSetSceneAmbient(scene, 1);
    RkClump* left = Quad(-2, -1, -0.2f, 1);
    int lx, ly, rx, ry;
    Project({-1, 0, 0}, lx, ly);
    Project({1, 0, 0}, rx, ry);
    const struct Case {
        const char* name;
        bool deadline;
    } cases[] = {{"a stop signal", false}, {"the run's deadline", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RkCamera* fresh = rkCreateCamera(kWidth, kHeight, nullptr);
        rkSetCameraPosition(fresh, 0, 0, 5);
        rkSetCameraViewWindow(fresh, 0.4f * kWidth / kHeight, 0.4f);
        rkSetCameraBackColor(fresh, 0, 0, 1);
        const std::vector<std::uint32_t> before = Pixels(Render());
        ASSERT_GT(PixelOf(rkGetCameraImage(camera), lx, ly).r, 200);
        RkClump* right = Quad(0.2f, -1, 2, 1);
        {
            std::optional<StopSignalTaken> stop;
            std::optional<win32::ScopedManualClock> clock;
            if (c.deadline) {
                clock.emplace();
                win32::SetRunDeadline(clock->Clock().NowMs());
            } else {
                stop.emplace();
            }
            EXPECT_EQ(Pixels(Render()), before) << "the given-up draw was shown";
            std::swap(camera, fresh);
            const RkRaster* first = Render();
            std::swap(camera, fresh);
            EXPECT_EQ(PixelOf(first, lx, ly).b, 255) << "a clump was drawn after the stop";
            win32::SetRunDeadline(0);
        }
        EXPECT_GT(PixelOf(Render(), rx, ry).r, 200) << "the next draw is whole again";
        rkDestroyClump(right);
        rkDestroyCamera(fresh);
    }
    rkDestroyClump(left);
}

namespace {

// Watches the pieces of texture hand-overs (rk::HandOverPiece): counts each kind, raises the stop note (the run's
// deadline, passed) as the piece numbered `stopAt` of kind `stopKind` comes, and counts every piece after it.
struct HandOverWatch {
    static inline std::array<int, 3> counts{};
    static inline rk::HandOverPiece stopKind = rk::HandOverPiece::Rows;
    static inline int stopAt = -1;
    static inline bool stopped = false;
    static inline int piecesAfter = 0;
    static inline int rowsAfter = 0; // rows given by a row source once the stop note was raised

    static void Observe(rk::HandOverPiece piece, std::size_t)
    {
        if (stopped) {
            ++piecesAfter;
            return;
        }
        const int number = counts[static_cast<std::size_t>(piece)]++;
        if (piece == stopKind && number == stopAt) {
            win32::SetRunDeadline(1);
            stopped = true;
        }
    }

    static void Watch(rk::HandOverPiece kind, int at)
    {
        counts = {};
        stopKind = kind;
        stopAt = at;
        stopped = false;
        piecesAfter = 0;
        rowsAfter = 0;
    }

    // A row source of one colour, counting the rows it gives once the stop note was raised.
    static bool Row(void*, std::uint32_t* row, int y)
    {
        rowsAfter += stopped ? 1 : 0;
        std::fill_n(row, kRowWidth, 0x3366CCu);
        return true;
    }
    static inline int kRowWidth = 0;
};

} // namespace

// A texture's hand-over to GL, as it is read (rows handed over as they come) or as the kit holds it (at its first
// draw), gives up at the next look at the stop note whatever piece it is at: while it writes the room GL takes
// for a large texture, while it hands over its bands of rows (and the levels the kit makes of them), and while GL
// makes the smaller levels past those. No piece (a megabyte of room or of rows, one level) follows the one the
// stop came in, and no row is read past that band. A draw it cut short is given up (the last whole picture
// stays); the next one shows it whole.
TEST_F(RenderTest, ATextureHandOverStopsWithinOnePieceOfWhereverTheStopCame)
{
    const struct Case {
        int width, height;
    } cases[] = {
        {2048, 2048}, // room written first (where the heap keeps it), 16 bands, every level made by the kit
        {1022, 2048}, // 8 bands, two levels made by the kit and ten by GL
    };
    const rk::HandOverObserver previous = rk::ObserveHandOver(&HandOverWatch::Observe);
    RkMaterial* material = rkGetCurrentMaterialForChange();
    rkSetMaterialTextureModes(material, 0);
    RkClump* quad = Quad(-1, -1, 1, 1);
    int cx, cy;
    Project({0, 0, 0}, cx, cy);
    for (const Case& c : cases) {
        HandOverWatch::kRowWidth = c.width;
        const int band = 262144 / c.width & ~1;
        for (const bool asRead : {true, false}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                         (asRead ? ", as read" : ", at its first draw"));
            // A texture handed over as read, or made from a raster and handed over by a draw: true when whole.
            auto handOver = [&]() -> bool {
                if (asRead) {
                    RkTexture* texture =
                        rkCreateTextureFromRows("rows", c.width, c.height, &HandOverWatch::Row, nullptr);
                    if (!texture) {
                        rkClearError();
                        return false;
                    }
                    rkSetMaterialTexture(material, texture);
                    rkDestroyTexture(texture); // the material holds it
                    return true;
                }
                const std::vector<std::uint32_t> texels(static_cast<std::size_t>(c.width) * c.height, 0x3366CC);
                RkRaster* raster = rkCreateRasterFromPixels(c.width, c.height, texels.data(), 0);
                RkTexture* texture = rkCreateTexture(raster);
                rkDestroyRaster(raster);
                rkSetMaterialTexture(material, texture);
                rkDestroyTexture(texture);
                const Rgb seen = PixelOf(Render(), cx, cy);
                return seen.r == 0x33 && seen.g == 0x66 && seen.b == 0xCC;
            };
            HandOverWatch::Watch(rk::HandOverPiece::Rows, -1);
            ASSERT_TRUE(handOver());
            const std::array<int, 3> whole = HandOverWatch::counts;
            // A stop in the last piece of all leaves nothing to give up.
            const rk::HandOverPiece lastKind =
                whole[static_cast<std::size_t>(rk::HandOverPiece::Level)] > 0 ? rk::HandOverPiece::Level
                                                                               : rk::HandOverPiece::Rows;
            EXPECT_EQ(whole[static_cast<std::size_t>(rk::HandOverPiece::Rows)], (c.height + band - 1) / band);
            for (const rk::HandOverPiece kind :
                 {rk::HandOverPiece::Room, rk::HandOverPiece::Rows, rk::HandOverPiece::Level}) {
                const int count = whole[static_cast<std::size_t>(kind)];
                for (const int at : {0, count / 2, count - 1}) {
                    if (at < 0 || at >= count)
                        continue;
                    SCOPED_TRACE("stopped at piece " + std::to_string(at) + " of " + std::to_string(count) +
                                 " of kind " + std::to_string(static_cast<int>(kind)));
                    rkSetMaterialTexture(material, nullptr);
                    const std::vector<std::uint32_t> before = Pixels(Render());
                    HandOverWatch::Watch(kind, at);
                    const bool handed = handOver();
                    if (kind != lastKind || at != count - 1) {
                        EXPECT_FALSE(handed) << "it did not give up";
                    }
                    EXPECT_TRUE(HandOverWatch::stopped);
                    EXPECT_EQ(HandOverWatch::piecesAfter, 0) << "pieces went on after the stop";
                    EXPECT_LE(HandOverWatch::rowsAfter, band) << "rows were read past the band of the stop";
                    if (!asRead && !handed) {
                        EXPECT_EQ(Pixels(Render()), before) << "the draw cut short was shown";
                    }
                    win32::SetRunDeadline(0);
                    if (!asRead) {
                        const Rgb next = PixelOf(Render(), cx, cy);
                        EXPECT_EQ(next.b, 0xCC) << "the next draw does not show it whole";
                    }
                }
            }
        }
    }
    rkSetMaterialTexture(material, nullptr);
    rkDestroyClump(quad);
    rk::ObserveHandOver(previous);
}

namespace {

// Counts the bands of camera read-backs (rk::ObserveReadBack), raising the stop note (the run's deadline, passed)
// as the band numbered `stopAt` comes, and counting every band after it.
struct ReadBackWatch {
    static inline int bands = 0;
    static inline int stopAt = -1;
    static inline int bandsAfter = 0;

    static void Observe(std::size_t)
    {
        if (stopAt >= 0 && bands > stopAt)
            ++bandsAfter;
        if (bands++ == stopAt)
            win32::SetRunDeadline(1);
    }
    static void Watch(int at)
    {
        bands = 0;
        stopAt = at;
        bandsAfter = 0;
    }
};

// A camera of `width` x `height` pixels looking at a checker-textured quad off the centre (its four colours and
// the background differ between top and bottom, left and right), drawn through `viewport` of it.
struct BigCamera {
    RkCamera* camera = nullptr;
    RkTexture* texture = nullptr;
    RkClump* quad = nullptr;

    BigCamera(RkScene* scene, int width, int height, RkRect viewport)
    {
        camera = rkCreateCamera(width, height, nullptr);
        rkSetCameraPosition(camera, 0, 0, 5);
        rkSetCameraViewWindow(camera, 0.4f * viewport.w / viewport.h, 0.4f);
        rkSetCameraBackColor(camera, 0, 0, 1);
        rkSetCameraViewport(camera, viewport.x, viewport.y, viewport.w, viewport.h);
        RkMaterial* material = rkGetCurrentMaterialForChange();
        rkSetMaterialAmbient(material, 1);
        rkSetSceneAmbient(scene, 1);
        texture = Checker();
        rkSetMaterialTexture(material, texture);
        quad = rkCreateClump(4, 1);
        const RkUV uv[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
        const RkV3d p[4] = {{1.7f, 1.2f, 0}, {-0.9f, 1.2f, 0}, {-0.9f, -0.6f, 0}, {1.7f, -0.6f, 0}};
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = rkAddVertexExt(quad, p[i], &uv[i], nullptr);
        rkAddPolygon(quad, 4, v);
        rkAddClumpToScene(scene, quad);
    }
    ~BigCamera()
    {
        rkSetMaterialTexture(rkGetCurrentMaterialForChange(), nullptr);
        rkDestroyClump(quad);
        rkDestroyTexture(texture);
        rkDestroyCamera(camera);
    }
    BigCamera(const BigCamera&) = delete;
    BigCamera& operator=(const BigCamera&) = delete;

    // Whether the frame was begun and drawn.
    bool BeginAndDraw(RkScene* scene) const
    {
        return rkBeginCameraUpdate(camera, nullptr) && rkClearCameraViewport(camera) && rkRenderScene(scene);
    }
};

std::vector<std::uint32_t> AllPixels(const RkRaster* image)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rkGetRasterHeight(image); ++y)
        for (int x = 0; x < rkGetRasterWidth(image); ++x)
            pixels.push_back(rkGetRasterPixel(image, x, y));
    return pixels;
}

} // namespace

// A picture several bands tall (its last band of an odd number of rows), drawn through a viewport that leaves a
// margin on every side, is read back in bands into the same pixels, top-down, as one read of all its rows gives.
TEST_F(RenderTest, APictureReadBackInBandsHoldsTheSamePixelsAsOneRead)
{
    const rk::ReadBackObserver previous = rk::ObserveReadBack(&ReadBackWatch::Observe);
    const RkRect viewport{7, 13, 1000, 1101}; // bands of 524 rows: 524, 524 and 53
    BigCamera big(scene, 1011, 1120, viewport);
    ASSERT_TRUE(big.BeginAndDraw(scene));
    std::vector<std::uint32_t> once(static_cast<std::size_t>(viewport.w) * viewport.h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(viewport.x, 1120 - viewport.y - viewport.h, viewport.w, viewport.h, GL_BGRA, GL_UNSIGNED_BYTE,
                 once.data());
    std::vector<std::uint32_t> topDown;
    for (int row = viewport.h - 1; row >= 0; --row)
        for (int x = 0; x < viewport.w; ++x)
            topDown.push_back(once[static_cast<std::size_t>(row) * viewport.w + x] & 0xFFFFFF);
    ReadBackWatch::Watch(-1);
    ASSERT_TRUE(rkEndCameraUpdate(big.camera));
    EXPECT_EQ(ReadBackWatch::bands, 3);
    const RkRaster* image = rkGetCameraImage(big.camera);
    ASSERT_EQ(rkGetRasterWidth(image), viewport.w);
    ASSERT_EQ(rkGetRasterHeight(image), viewport.h);
    EXPECT_TRUE(AllPixels(image) == topDown) << "the bands differ from one read";
    EXPECT_NE(std::count(topDown.begin(), topDown.end(), 0xFF0000u), 0) << "the quad was not drawn";
    rk::ObserveReadBack(previous);
}

// A large picture's frame buffer and read-back give up at the stop note (the run's deadline, passed): a camera
// asked to stop before its frame buffer is made begins no frame, and a read-back asked to stop before it or at
// any band reads no band past that one and leaves no picture. Once the stop is gone, the next frame is whole.
TEST_F(RenderTest, ALargePictureGivesUpAtTheStopBeforeItsBuffersAndBetweenItsBands)
{
    constexpr int kSide = 2048; // 16 MB a buffer: large
    const rk::ReadBackObserver previous = rk::ObserveReadBack(&ReadBackWatch::Observe);
    BigCamera big(scene, kSide, kSide, {0, 0, kSide, kSide});
    win32::SetRunDeadline(1);
    EXPECT_FALSE(rkBeginCameraUpdate(big.camera, nullptr)) << "the frame buffer was made after the stop";
    rkClearError();
    win32::SetRunDeadline(0);
    ReadBackWatch::Watch(-1);
    ASSERT_TRUE(big.BeginAndDraw(scene));
    ASSERT_TRUE(rkEndCameraUpdate(big.camera));
    const int bands = ReadBackWatch::bands;
    const std::vector<std::uint32_t> whole = AllPixels(rkGetCameraImage(big.camera));
    ASSERT_EQ(bands, 8);
    // -1: a stop that came after the draw, before the read-back.
    for (const int at : {-1, 0, bands / 2, bands - 2}) {
        SCOPED_TRACE("stopped at band " + std::to_string(at));
        ASSERT_TRUE(big.BeginAndDraw(scene));
        ReadBackWatch::Watch(at);
        if (at < 0)
            win32::SetRunDeadline(1);
        EXPECT_FALSE(rkEndCameraUpdate(big.camera)) << "the read-back did not give up";
        rkClearError();
        EXPECT_EQ(ReadBackWatch::bands, at + 1);
        EXPECT_EQ(ReadBackWatch::bandsAfter, 0) << "bands were read after the stop";
        EXPECT_EQ(rkGetRasterWidth(rkGetCameraImage(big.camera)), 0) << "half a picture was left";
        win32::SetRunDeadline(0);
        ReadBackWatch::Watch(-1);
        ASSERT_TRUE(big.BeginAndDraw(scene));
        ASSERT_TRUE(rkEndCameraUpdate(big.camera));
        EXPECT_TRUE(AllPixels(rkGetCameraImage(big.camera)) == whole) << "the next frame is not whole";
    }
    rk::ObserveReadBack(previous);
}
