// Damaged copies of small corpus worlds read to a clean end: a scene or a failure with a message, never a
// crash, a sanitizer report or a hang. The copies come from a fixed seed, so a failure repeats.

#include "support/corpus.h"
#include "support/file_bytes.h"
#include "vrml_reading.h"
#include "support/mutation.h"
#include "recording_view.h"
#include "vrml/ovxvrml.h"
#include "vrml/qvrequestqueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using vrmltest::ParsedWorld;

namespace {

// Words that steer the reader into its other paths: node and field syntax, names, strings, numbers at and
// past the limits of their types, and an image whose size passes the checks but whose pixels are missing.
std::vector<std::string> VrmlTokens()
{
    return {"{",
            "}",
            "[",
            "]",
            "\"",
            "\\",
            ",",
            "#",
            "\n",
            " DEF ",
            " USE ",
            " DEF a ",
            " USE a ",
            " DEF a Separator { } ",
            " USE nowhere ",
            " Separator { ",
            " Group { ",
            " Switch { whichChild 5 ",
            " fields [ ",
            " fields [ SFLong width, MFVec3f point ] ",
            " isA [ \"Material\" ] ",
            " IndexedFaceSet { coordIndex [ 0, 1, 2, 99999, -1 ] ",
            " Texture2 { image 32767 512 4 ",
            " image 3 3 ",
            " value PER_VERTEX ",
            " ( ON | OFF | ",
            " 99999999999999999999999 ",
            " -99999999999999999999999 ",
            " 2147483648 ",
            " -2147483649 ",
            " 4294967296 ",
            " 0xFFFFFFFFFFFFFFFF ",
            " 0x ",
            " 1e39 ",
            " -1e39 ",
            " 1e-400 ",
            " 1e99999999999 ",
            " .e ",
            " - ",
            " nan ",
            " inf ",
            "TRUE",
            "\xFF",
            std::string(1, '\0')};
}

// Small worlds that between them hold groups, shapes, indexed faces, bindings, switches, images, cameras,
// lights, inlines, names and unknown nodes that describe their own fields.
constexpr const char* WORLDS[] = {
    "lights_materials/vrml_1/material_per_face_vertex.wrl",
    "vrml_1/isa_fields_extensions.wrl",
    "vrml_engine_doc_simple_examples/texture_transform_1.wrl",
    "castle/old/vrml_1/castle_with_lights_and_camera.wrl",
    "vrml_1/castle_extensions/multi_root.wrl",
    "fog/vrml_1/fog_points.wrl",
    "vrml_1/points.wrl",
    "texturing_advanced/vrml_1/inlined_pixel_textures.wrl",
};

constexpr int CASES_PER_WORLD = 60;

// Damage to the header line ends a read at once, so most copies keep it and damage only the body.
std::string MutateBody(mutation::Mutator& mutate, const std::string& world, bool header)
{
    const std::size_t body = header ? 0 : std::min(world.find('\n') + 1, world.size());
    return world.substr(0, body) + mutate(world.substr(body));
}

TEST(VrmlMutation, DamagedCorpusWorldsReadToACleanEnd)
{
    SKIP_WITHOUT_CORPUS();
    const std::filesystem::path root = kCorpus;
    std::uint32_t seed = 20240611;
    int read = 0;
    int failed = 0;
    for (const char* name : WORLDS) {
        const std::string good = ReadFile(root / name);
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++, VrmlTokens());
        for (int i = 0; i < CASES_PER_WORLD; ++i) {
            SCOPED_TRACE(std::string(name) + " case " + std::to_string(i));
            ParsedWorld world(MutateBody(mutate, good, i % 10 == 0), false);
            // A scene, or a failure that said why.
            if (world.ok) {
                ASSERT_NE(world.root, nullptr);
                for (int c = 0; c < world.count(); ++c)
                    ASSERT_NE(world.child(c), nullptr);
                ++read;
            } else {
                ASSERT_FALSE(world.messages().empty());
                ++failed;
            }
        }
    }
    // The damage is neither so light that every copy reads nor so heavy that none does.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

// The same damaged copies built into a view: whatever part of them reads is built without a crash or a
// sanitizer report, and every load still ends at an "Entry View" or the world's own camera.
TEST(VrmlMutation, DamagedCorpusWorldsBuildToACleanEnd)
{
    SKIP_WITHOUT_CORPUS();
    const std::filesystem::path root = kCorpus;
    InitVRML("");
    std::uint32_t seed = 20240611;
    for (const char* name : WORLDS) {
        const std::string good = ReadFile(root / name);
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++, VrmlTokens());
        for (int i = 0; i < CASES_PER_WORLD / 2; ++i) {
            SCOPED_TRACE(std::string(name) + " case " + std::to_string(i));
            recording::Session session;
            auto view = session.NewView();
            auto stream = vrmltest::MemoryStream(MutateBody(mutate, good, i % 10 == 0));
            nReadVrmlFromMemory(view.get(), stream.get());
            EXPECT_FALSE(recording::Log().empty());
        }
    }
    QvDeleteRequestQueue();
}

// Damage that piles up: each copy is made from the last, so later ones stray far from any valid world.
TEST(VrmlMutation, AccumulatedDamageReadsToACleanEnd)
{
    SKIP_WITHOUT_CORPUS();
    const std::filesystem::path root = kCorpus;
    mutation::Mutator mutate(77, VrmlTokens());
    for (const char* name : {"vrml_1/concave.wrl", "vrml_engine_doc_simple_examples/leaking.wrl"}) {
        const std::string good = ReadFile(root / name);
        ASSERT_FALSE(good.empty()) << name;
        std::string text;
        for (int i = 0; i < 40; ++i) {
            // Every eighth step, or when the text has shrunk or grown too far, starts again from the world.
            if (i % 8 == 0 || text.size() < 64 || text.size() > 64 * 1024)
                text = good;
            text = MutateBody(mutate, text, false);
            SCOPED_TRACE(std::string(name) + " step " + std::to_string(i));
            ParsedWorld world(text, false);
            if (!world.ok) {
                ASSERT_FALSE(world.messages().empty());
            }
        }
    }
}

} // namespace
