// Every VRML 1.0 world of the demo corpus parses, with the count of its top-level nodes.

#include "support/corpus.h"
#include "support/file_bytes.h"
#include "vrml_reading.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using vrmltest::ParsedWorld;

namespace {

// Reads the whole gzip file through zlib in 16 KiB chunks. The loop stops at end of file (0) or on
// a read error (negative) and keeps what it read. A file that cannot be opened yields "", which
// EveryWorldParses rejects with ASSERT_FALSE(text.empty()).
std::string Gunzip(const std::filesystem::path& path)
{
    std::string out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return out;
    char chunk[16384];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0)
        out.append(chunk, static_cast<std::size_t>(n));
    gzclose(f);
    return out;
}

// Holds what ParsedWorld reports for one world: count() of its top-level nodes and ok, which tells
// whether the whole text was read.
struct Expected {
    int topLevel;
    bool complete;
};

// Path below the corpus folder -> top-level nodes and whether the whole file was read. The two worlds read
// only in part give a WWWInline a "separate" field it does not have: in a group that name starts a child
// node, which then fails for want of its opening brace, and the read ends there.
const std::map<std::string, Expected>& Worlds()
{
    // Built once, on the first call. Its keys are paths relative to the corpus with forward
    // slashes, the same form made from each file found below, so the lookups match on any
    // platform.
    static const std::map<std::string, Expected> worlds = {
        {"background/vrml_1/background_alpha_tex.wrl", {1, true}},
        {"background/vrml_1/background_colors.wrl", {1, true}},
        {"background/vrml_1/background_one_color.wrl", {1, true}},
        {"background/vrml_1/background_texture1.wrl", {1, true}},
        {"background/vrml_1/background_texture2.wrl", {1, true}},
        {"background/vrml_1/empty_with_background.wrl", {1, true}},
        {"background/vrml_1/empty_with_background_ortho.wrl", {1, true}},
        {"castle/old/vrml_1/castle.wrl", {1, true}},
        {"castle/old/vrml_1/castle_with_lights.wrl", {1, true}},
        {"castle/old/vrml_1/castle_with_lights_and_camera.wrl", {1, true}},
        {"castle/old/vrml_1/castle_with_lights_and_camera_ortho.wrl", {1, true}},
        {"fog/vrml_1/fog_exponential.wrl", {1, true}},
        {"fog/vrml_1/fog_linear.wrl", {1, true}},
        {"fog/vrml_1/fog_linear_locally_disabled.wrl", {1, true}},
        {"fog/vrml_1/fog_points.wrl", {1, true}},
        {"lights_materials/vrml_1/lights.wrl", {1, true}},
        {"lights_materials/vrml_1/material_per_face_problematic_on_nvidia_gf_5200.wrl", {4, true}},
        {"lights_materials/vrml_1/material_per_face_vertex.wrl", {10, true}},
        {"lights_materials/vrml_1/materials.wrl", {1, true}},
        {"lights_materials/vrml_1/materials_parts_primitives.wrl", {19, true}},
        {"lights_materials/vrml_1/normals.wrl", {1, true}},
        {"lights_materials/vrml_1/transparent_materials.wrl", {2, true}},
        {"text/vrml_1/text.wrl", {1, true}},
        {"text/vrml_1/text_textured.wrl", {1, true}},
        {"texturing_advanced/vrml_1/inlined_pixel_textures.wrl", {1, true}},
        {"vrml_1/castle_extensions/inline_not_separate.wrl", {1, true}},
        {"vrml_1/castle_extensions/multi_root.wrl", {5, true}},
        {"vrml_1/concave.wrl", {1, true}},
        {"vrml_1/cones.wrl", {1, true}},
        {"vrml_1/cones_gzip_compressed.wrl.gz", {1, true}},
        {"vrml_1/empty.wrl", {1, true}},
        {"vrml_1/flat_triangles_octree_test.wrl", {4, true}},
        {"vrml_1/inline_test.wrl", {1, true}},
        {"vrml_1/isa_fields_extensions.wrl", {1, true}},
        {"vrml_1/kings_head.wrl", {1, true}},
        {"vrml_1/kings_head_transparent.wrl", {1, true}},
        {"vrml_1/points.wrl", {12, true}},
        {"vrml_1/relative_names.wrl", {1, true}},
        {"vrml_1/shape_hints.wrl", {1, true}},
        {"vrml_1/subdir1/relative_inline2.wrl", {1, true}},
        {"vrml_1/subdir1/subdir2/texture_test.wrl", {1, true}},
        {"vrml_engine_doc_simple_examples/group_1.wrl", {1, true}},
        {"vrml_engine_doc_simple_examples/leaking.wrl", {5, true}},
        {"vrml_engine_doc_simple_examples/material_state.wrl", {1, true}},
        {"vrml_engine_doc_simple_examples/simplest_sphere_1.wrl", {1, true}},
        {"vrml_engine_doc_simple_examples/texture_transform_1.wrl", {1, true}},
    };
    return worlds;
}

} // namespace

TEST(VrmlCorpus, EveryWorldParses)
{
    SKIP_WITHOUT_CORPUS();
    const std::filesystem::path root = kCorpus;
    std::map<std::string, Expected> seen;
    // The iterator is built without an error_code, so it throws if the corpus folder cannot be
    // walked, and that fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        bool gzip = name.ends_with(".wrl.gz") || name.ends_with(".wrz");
        if (!entry.is_regular_file() || !(gzip || name.ends_with(".wrl")))
            continue;
        std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        SCOPED_TRACE(rel);
        std::string text = gzip ? Gunzip(entry.path()) : ReadFile(entry.path());
        ASSERT_FALSE(text.empty());
        ParsedWorld w(text, false);
        // seen is keyed by the same relative path as the table, so a file counts once even if the
        // walk returns its entries in another order.
        seen[rel] = {w.count(), w.ok};
    }
    // The size check catches a row whose world is no longer in the corpus; the loop below catches
    // files that have no row.
    EXPECT_EQ(seen.size(), Worlds().size());
    for (const auto& [rel, got] : seen) {
        SCOPED_TRACE(rel);
        auto it = Worlds().find(rel);
        if (it == Worlds().end()) {
            // The message is written as a ready table row; the bool is streamed as 1 or 0, which
            // is valid as an initializer.
            ADD_FAILURE() << "not in the table: {\"" << rel << "\", {" << got.topLevel << ", " << got.complete << "}},";
            continue;
        }
        EXPECT_EQ(got.topLevel, it->second.topLevel);
        EXPECT_EQ(got.complete, it->second.complete);
    }
}
