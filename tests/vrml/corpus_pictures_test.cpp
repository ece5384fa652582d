// Every world of the corpus read into a real 800 x 450 view; what the window shows is saved under
// corpus-pictures/ in the build directory and, where another browser's screenshot exists, compared coarsely
// with it. A row drops a check only for the reason it states.

#include "support/corpus.h"
#include "picture_compare.h"
#include "support/png_region.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexstream.h"
#include "kit/core/postedtexts.h"
#include "vrml/ovxvrml.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "world3d/view/kitsession.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"
#include "real_view.h"
#include "vrml_reading.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
    const char* world; // path in the corpus
    bool background = true;
    bool box = true;
    bool cells = true;
    const char* reason = ""; // why a check is dropped
};

constexpr const char* BACKGROUND_NODE = "Background is none of the 46 node types";
constexpr const char* FOG_NODE = "Fog and Background are none of the 46 node types";
constexpr const char* COLOURED_LIGHTS = "its coloured PointLight and SpotLight make no light: only a DirectionalLight makes one";
constexpr const char* LIT_TEXTURES = "the reference lights its textures, darkening them to grey; ours shows a texture's own colours, unlit";
// The castle worlds behind a sky or in fog: their castle comes by an inline that adds coloured PointLights.
constexpr const char* SKY_OVER_CASTLE = "Background is none of the 46 node types; and in the cells, the castle's coloured PointLights make "
                                        "no light and the reference lights its textures, darkening them, where ours shows them unlit";
constexpr const char* FOG_OVER_CASTLE = "Fog and Background are none of the 46 node types; and in the cells, the castle's coloured PointLights "
                                        "make no light and the reference lights its textures, darkening them, where ours shows them unlit";
constexpr const char* TEXT_AS_BOXES = "the reference draws every glyph as a box filled with the texture; our glyphs are letter strokes, too thin to fill a cell";

const Row SCREENSHOTS[] = {
    {"background/vrml_1/background_alpha_tex.wrl", false, true, false, SKY_OVER_CASTLE},
    {"background/vrml_1/background_colors.wrl", false, true, false, SKY_OVER_CASTLE},
    {"background/vrml_1/background_one_color.wrl", false, true, false, BACKGROUND_NODE},
    {"background/vrml_1/background_texture1.wrl", false, true, false, SKY_OVER_CASTLE},
    {"background/vrml_1/background_texture2.wrl", false, true, false, SKY_OVER_CASTLE},
    {"background/vrml_1/empty_with_background.wrl", false, false, false, BACKGROUND_NODE},
    {"background/vrml_1/empty_with_background_ortho.wrl", false, false, false, BACKGROUND_NODE},
    {"fog/vrml_1/fog_exponential.wrl", false, true, false, FOG_OVER_CASTLE},
    {"fog/vrml_1/fog_linear.wrl", false, true, false, FOG_OVER_CASTLE},
    {"fog/vrml_1/fog_linear_locally_disabled.wrl", false, true, false, FOG_OVER_CASTLE},
    {"fog/vrml_1/fog_points.wrl", true, true, false, FOG_NODE},
    {"lights_materials/vrml_1/lights.wrl", true, true, false, COLOURED_LIGHTS},
    {"lights_materials/vrml_1/material_per_face_problematic_on_nvidia_gf_5200.wrl"},
    {"lights_materials/vrml_1/material_per_face_vertex.wrl"},
    {"lights_materials/vrml_1/materials.wrl"},
    {"lights_materials/vrml_1/materials_parts_primitives.wrl"},
    {"lights_materials/vrml_1/normals.wrl"},
    {"lights_materials/vrml_1/transparent_materials.wrl"},
    {"text/vrml_1/text.wrl"},
    {"text/vrml_1/text_textured.wrl", true, true, false, TEXT_AS_BOXES},
    {"texturing_advanced/vrml_1/inlined_pixel_textures.wrl", true, true, false, "the reference draws its images of two and four components opaque; ours leaves out their clear texels, as its comments ask"},
    {"vrml_engine_doc_simple_examples/group_1.wrl"},
    {"vrml_engine_doc_simple_examples/leaking.wrl"},
    {"vrml_engine_doc_simple_examples/material_state.wrl"},
    {"vrml_engine_doc_simple_examples/simplest_sphere_1.wrl"},
    {"vrml_engine_doc_simple_examples/texture_transform_1.wrl", true, true, false, LIT_TEXTURES},
};

// The corpus's worlds; without the corpus one name, "missing", whose test skips saying so.
std::vector<std::string> CorpusWorlds()
{
    if (!CorpusFound())
        return {"missing"};
    std::vector<std::string> worlds;
    const fs::path root(kCorpus);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && (name.ends_with(".wrl") || name.ends_with(".wrl.gz")))
            worlds.push_back(fs::relative(it->path(), root).generic_string());
    }
    std::sort(worlds.begin(), worlds.end());
    return worlds;
}

const Row* ScreenshotRow(const std::string& world)
{
    for (const Row& row : SCREENSHOTS)
        if (world == row.world)
            return &row;
    return nullptr;
}

class CorpusPictures : public RealView, public ::testing::WithParamInterface<std::string> {};

} // namespace

TEST_P(CorpusPictures, LoadsAndShowsTheWorld)
{
    SKIP_WITHOUT_CORPUS();
    const std::string world = GetParam();
    nReadVrmlFile(view, (fs::path(kCorpus) / world).string().c_str());
    ServeRequests();
    const picture::Image shown = Shown();
    const fs::path saved = fs::current_path() / "corpus-pictures" / (world + ".png");
    fs::create_directories(saved.parent_path());
    EXPECT_TRUE(Surface().SavePng(saved.string())) << saved;

    const Row* row = ScreenshotRow(world);
    if (!row)
        return;
    if (!CanRender())
        GTEST_SKIP() << "the view builds no scene yet (its set-up makes no scene), so there is nothing to compare";
    OvexContainer* viewpoints = view->pGetViewPointsContainer();
    if (!viewpoints || !viewpoints->pGetFirstChild())
        GTEST_SKIP() << "the view makes no viewpoints yet: nothing frames the world, so there is nothing to compare";
    picture::Image reference;
    pngregion::Image screenshot = pngregion::Load((fs::path(kCorpus) / (world + "_screenshot.png")).string());
    reference.width = screenshot.width;
    reference.height = screenshot.height;
    reference.pixels = std::move(screenshot.pixels);
    ASSERT_FALSE(reference.pixels.empty());
    const picture::Verdict verdict = picture::Compare(picture::Summarise(shown), picture::Summarise(reference));
    SCOPED_TRACE(verdict.details + (*row->reason ? std::string("; dropped checks: ") + row->reason : std::string()));
    EXPECT_TRUE(verdict.background || !row->background);
    EXPECT_TRUE(verdict.box || !row->box);
    EXPECT_TRUE(verdict.cells || !row->cells);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusPictures, ::testing::ValuesIn(CorpusWorlds()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(PictureCompare, AgreesOnTheSameSceneAndTellsApartOthers)
{
    auto draw = [](int w, int h, std::uint32_t background, int x0, int y0, int x1, int y1, std::uint32_t colour) {
        picture::Image image{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, background)};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image.pixels[static_cast<std::size_t>(y) * w + x] = colour;
        return image;
    };
    const auto reference = picture::Summarise(draw(160, 90, 0x000000, 60, 20, 100, 70, 0xE02020));
    // The same red box somewhat larger in a bigger picture on a nearly black background: agrees.
    const auto ours = picture::Summarise(draw(800, 450, 0x0A0A0A, 290, 90, 510, 360, 0xC01010));
    const auto same = picture::Compare(ours, reference);
    EXPECT_TRUE(same.background && same.box && same.cells) << same.details;
    // A blue box, a wide red strip, a white background: each check fails on its own.
    EXPECT_FALSE(picture::Compare(picture::Summarise(draw(160, 90, 0, 60, 20, 100, 70, 0x2020E0)), reference).cells);
    EXPECT_FALSE(picture::Compare(picture::Summarise(draw(160, 90, 0, 10, 40, 150, 50, 0xE02020)), reference).box);
    EXPECT_FALSE(picture::Compare(picture::Summarise(draw(160, 90, 0xFFFFFF, 60, 20, 100, 70, 0xE02020)), reference).background);
    // Colour classes.
    EXPECT_EQ(picture::ClassOf(0x808080), picture::Colour::Grey);
    EXPECT_EQ(picture::ClassOf(0xFFFF00), picture::Colour::Yellow);
    EXPECT_EQ(picture::ClassOf(0x00FFFF), picture::Colour::Cyan);
    EXPECT_EQ(picture::ClassOf(0xFF00FF), picture::Colour::Magenta);
    EXPECT_EQ(picture::ClassOf(0x10C010), picture::Colour::Green);
}

// The whole road: the view's own fill hands a world stream to the registered reader, which builds its
// shapes as the view's 3D objects, and the window then shows them.
TEST_F(RealView, AViewFilledFromAStreamShowsTheWorldsShapes)
{
    auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) +
                                         "Separator { Translation { translation -1.5 0 0 } Material { diffuseColor 1 0 0 } Cube {} }"
                                         "Separator { Translation { translation 1.5 0 0 } Material { diffuseColor 0 0 1 } Sphere {} }");
    EXPECT_EQ(view->FillWithPersistantObjects(stream.get()), 1);
    int shapes = 0;
    for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling())
        shapes += Object3DFromObject(static_cast<OvexObject*>(child)) != nullptr ? 1 : 0;
    EXPECT_EQ(shapes, 2);
    const picture::Summary shown = picture::Summarise(Shown());
    EXPECT_FALSE(shown.empty) << "the window shows only its background";
}

namespace {

struct ShownColour {
    const char* name;
    const char* world;       // the body of a world that draws one shape (a square, mostly) before the camera
    picture::Colour colour;  // the class of its strongest pixel
    int level;               // the least that pixel's largest channel reaches
};

// The strongest pixel that stands in front of the background.
std::uint32_t StrongestPixel(const picture::Image& image)
{
    const std::uint32_t background = picture::Summarise(image).background;
    std::uint32_t best = background;
    int bestLevel = -1;
    for (std::uint32_t p : image.pixels) {
        const int level = std::max({picture::Channel(p, 16), picture::Channel(p, 8), picture::Channel(p, 0)});
        if (picture::Distance(p, background) > picture::FOREGROUND_LEVELS && level > bestLevel)
            best = p, bestLevel = level;
    }
    return best;
}

void PrintTo(const ShownColour& c, std::ostream* out) { *out << c.world; }

class ShownColours : public RealView, public ::testing::WithParamInterface<ShownColour> {};

} // namespace

// A square facing the head light shows its material's colour at nearly full strength (a world's colours are
// not left at the half scale the kit receives them in), and a face set's last face needs no closing -1; a
// textured shape shows its texture's colour.
TEST_P(ShownColours, ASquareFacingTheLightShowsItsColourStrongly)
{
    const ShownColour& c = GetParam();
    auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) +
                                         "Coordinate3 { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } " + c.world);
    EXPECT_EQ(view->FillWithPersistantObjects(stream.get()), 1);
    const std::uint32_t strongest = StrongestPixel(Shown());
    const int level = std::max({picture::Channel(strongest, 16), picture::Channel(strongest, 8), picture::Channel(strongest, 0)});
    EXPECT_EQ(picture::ClassOf(strongest), c.colour) << std::hex << strongest;
    EXPECT_GE(level, c.level) << std::hex << strongest;
}

INSTANTIATE_TEST_SUITE_P(Worlds, ShownColours, ::testing::Values(
    ShownColour{"RedWithoutLastMark", "Material { diffuseColor 1 0 0 } IndexedFaceSet { coordIndex [0, 1, 2, 3] }", picture::Colour::Red, 110},
    ShownColour{"Cyan", "Material { diffuseColor 0 1 1 } IndexedFaceSet { coordIndex [0, 1, 2, 3, -1] }", picture::Colour::Cyan, 140},
    ShownColour{"DefaultMaterial", "Material { } IndexedFaceSet { coordIndex [0, 1, 2, 3] }", picture::Colour::Grey, 150},
    ShownColour{"NoMaterial", "IndexedFaceSet { coordIndex [0, 1, 2, 3] }", picture::Colour::Grey, 150},
    ShownColour{"PerFaceIndexed", "MaterialBinding { value PER_FACE_INDEXED } Material { diffuseColor [0 0 1, 1 1 0] } "
                "IndexedFaceSet { coordIndex [0, 1, 2, 3] materialIndex [1] }", picture::Colour::Yellow, 140},
    // A picture held in the world itself (written beside the reader) textures the square, nothing fetched.
    ShownColour{"InLinePicture", "Texture2 { image 1 1 3 0x00FF00 } IndexedFaceSet { coordIndex [0, 1, 2, 3] }",
                picture::Colour::Green, 110},
    // A file name that names no image leaves the picture held in the node to texture the shape.
    ShownColour{"InLinePictureBesideAFileNameOfNoImage",
                "Texture2 { filename \"no_such_picture\" image 1 1 3 0x00FF00 } IndexedFaceSet { coordIndex [0, 1, 2, 3] }",
                picture::Colour::Green, 110},
    // Green but for a black top-left texel: wrapped round a cone or a cylinder the picture shows its green.
    ShownColour{"InLinePictureOnACone", "Texture2 { image 2 2 3 0x00FF00 0x00FF00 0 0x00FF00 } Cone { }",
                picture::Colour::Green, 110},
    ShownColour{"InLinePictureOnACylinder", "Texture2 { image 2 2 3 0x00FF00 0x00FF00 0 0x00FF00 } Cylinder { }",
                picture::Colour::Green, 110},
    // Text takes the texture on every glyph.
    ShownColour{"TexturedText", "Texture2 { image 1 1 3 0xFF0000 } AsciiText { string \"MW\" }", picture::Colour::Red, 110},
    // Texture coordinates from 1.2 to 1.8: repeating, the square would show every texel, the red ones too;
    // clamped, only the texture's last column (s), top row (t) or top-right texel (both), dark green.
    ShownColour{"ClampedAlongS", "Texture2 { image 2 2 3 0xFF0000 0x00A000 0xFF0000 0x00A000 wrapS CLAMP } "
                "TextureCoordinate2 { point [1.2 1.2, 1.8 1.2, 1.8 1.8, 1.2 1.8] } "
                "IndexedFaceSet { coordIndex [0, 1, 2, 3] textureCoordIndex [0, 1, 2, 3] }", picture::Colour::Green, 90},
    ShownColour{"ClampedAlongT", "Texture2 { image 2 2 3 0xFF0000 0xFF0000 0x00A000 0x00A000 wrapT CLAMP } "
                "TextureCoordinate2 { point [1.2 1.2, 1.8 1.2, 1.8 1.8, 1.2 1.8] } "
                "IndexedFaceSet { coordIndex [0, 1, 2, 3] textureCoordIndex [0, 1, 2, 3] }", picture::Colour::Green, 90},
    ShownColour{"ClampedBothWays", "Texture2 { image 2 2 3 0xFF0000 0xFF0000 0xFF0000 0x00A000 wrapS CLAMP wrapT CLAMP } "
                "TextureCoordinate2 { point [1.2 1.2, 1.8 1.2, 1.8 1.8, 1.2 1.8] } "
                "IndexedFaceSet { coordIndex [0, 1, 2, 3] textureCoordIndex [0, 1, 2, 3] }", picture::Colour::Green, 90}),
    [](const auto& info) { return std::string(info.param.name); });
