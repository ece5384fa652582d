// Field syntax: multi-value lists, "~", booleans, enumerations, bit masks and images.

#include "vrml_reading.h"

#include <gtest/gtest.h>

#include <vector>

using vrmltest::ParsedWorld;

namespace {

// Copies the field's num values into a vector so EXPECT_EQ can compare whole lists; a field with
// num 0 gives an empty vector.
std::vector<std::int32_t> Values(const QvMFLong& f)
{
    return std::vector<std::int32_t>(f.values, f.values + f.num);
}

} // namespace

// A single value may stand without brackets, a trailing comma is accepted, and numbers follow C
// prefixes: 0x10 is 16 and the leading-zero 010 is octal 8. On a failure the test expects the
// values read so far. For "[1, x]" that includes a zero slot where x failed.
TEST(VrmlFields, MultiValueLists)
{
    struct Case {
        std::string_view body;
        bool fieldRead;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {"coordIndex 7", true, {7}},
        {"coordIndex []", true, {}},
        {"coordIndex [1, 2, 3,]", true, {1, 2, 3}},
        {"coordIndex [ 1 ,2 , 3 ]", true, {1, 2, 3}},
        {"coordIndex [0x10, 010, -1]", true, {16, 8, -1}},
        // Values inside brackets need commas; the field fails and keeps what it read.
        {"coordIndex [1 2]", false, {1}},
        {"coordIndex [1, x]", false, {1, 0}},
        {"coordIndex [1, 2 3]", false, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ParsedWorld w("IndexedFaceSet { " + std::string(c.body) + " } Cube { }");
        // A field error costs the rest of the node only: the cube after it is read in every case.
        auto* set = w.as<QvIndexedFaceSet>(0);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Values(set->coordIndex), c.values);
        // The error message must appear exactly when the field fails, and never in the cases that
        // read cleanly.
        EXPECT_EQ(w.said("Couldn't read value"), !c.fieldRead);
        if (c.fieldRead) {
            EXPECT_TRUE(w.ok);
            EXPECT_EQ(w.count(), 2);
        }
    }
    ParsedWorld w("IndexedFaceSet { coordIndex [1 2] }");
    // The message names the unexpected token and the index of the value that was read before it.
    EXPECT_TRUE(w.said("Expected ',' or ']' but got '2' while reading value 1"));
}

TEST(VrmlFields, LongListShrinksWhenReadAgain)
{
    std::string list = "[";
    for (int i = 0; i < 1000; ++i)
        list += std::to_string(i) + ",";
    // The second coordIndex replaces the first, so the 1000-value storage must shrink to two. An
    // empty list must leave no storage at all: values is nullptr.
    ParsedWorld w("IndexedFaceSet { coordIndex " + list + "] coordIndex [5, 6] materialIndex [] }");
    auto* set = w.as<QvIndexedFaceSet>(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Values(set->coordIndex), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(set->materialIndex.num, 0);
    EXPECT_EQ(set->materialIndex.values, nullptr);
}

// allocValues(3) on a QvMFVec3f makes room for 9 floats. The value written before growth must
// survive, and shrinking to 1 and growing back must zero indices 1 to 8, including the 9 put at
// index 8. Strings behave the same way: the dropped one comes back as "".
TEST(VrmlFields, NewValuesAreZero)
{
    QvMFVec3f f;
    f.values[0] = 5;
    f.allocValues(3);
    f.values[8] = 9;
    f.allocValues(1);
    f.allocValues(3);
    EXPECT_EQ(f.values[0], 5);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(f.values[i], 0) << i;
    QvMFString s;
    s.values[0] = "kept";
    s.allocValues(2);
    s.values[1] = "dropped";
    s.allocValues(1);
    s.allocValues(2);
    EXPECT_EQ(s.values[0].view(), "kept");
    EXPECT_EQ(s.values[1].view(), "");
}

TEST(VrmlFields, IgnoreMarks)
{
    // "~" alone leaves the default radius 1 but marks the field ignored; "3 ~" sets the value and
    // also marks it ignored; only an explicit value with no mark clears isDefault.
    ParsedWorld w("Sphere { radius ~ } Sphere { radius 3 ~ } Sphere { radius 4 } Sphere { }");
    ASSERT_EQ(w.count(), 4);
    struct Expect {
        float radius;
        bool isDefault;
        bool ignored;
    };
    const Expect expected[] = {{1, true, true}, {3, false, true}, {4, false, false}, {1, true, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* s = w.as<QvSphere>(i);
        EXPECT_EQ(s->radius.value, expected[i].radius);
        EXPECT_EQ(s->radius.isDefault(), expected[i].isDefault);
        EXPECT_EQ(s->radius.isIgnored(), expected[i].ignored);
    }
}

TEST(VrmlFields, Booleans)
{
    struct Case {
        std::string_view value;
        bool ok;
        int result;
    };
    // Only TRUE, FALSE, 1 and 0 are accepted; anything else leaves the field at 0 and writes a
    // message.
    const Case cases[] = {{"TRUE", true, 1}, {"FALSE", true, 0}, {"1", true, 1}, {"0", true, 0},
                          {"2", false, 0}, {"true", false, 0}, {"-1", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ParsedWorld w("CollisionDetection { collision " + std::string(c.value) + " }");
        auto* node = w.as<QvCollisionDetection>(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->collision.value, c.result);
        EXPECT_EQ(w.messages().empty(), c.ok);
    }
    ParsedWorld two("CollisionDetection { collision 2 }");
    // Numbers and words fail with different messages: a number out of range quotes the number, and
    // an unknown word quotes the word.
    EXPECT_TRUE(two.said("Illegal value for QvSFBool: 2 (must be 0 or 1)"));
    ParsedWorld word("CollisionDetection { collision true }");
    EXPECT_TRUE(word.said("Unknown value (\"true\") for QvSFBool (must be TRUE or FALSE)"));
}

TEST(VrmlFields, EnumerationsAndBitMasks)
{
    ParsedWorld w("MaterialBinding { value PER_VERTEX }"
                  "Cone { parts (SIDES | BOTTOM) }"
                  "Cone { parts BOTTOM }"
                  "Cone { parts ( ) }"
                  "FontStyle { style (BOLD|ITALIC) family TYPEWRITER }"
                  "MaterialBinding { value 1 }"
                  "Cone { parts (SIDES BOTTOM) }"
                  "Cone { parts (SIDES | TOP) }");
    // Field errors cost only the field. The read still ends cleanly with all eight nodes, even
    // though three of them wrote messages.
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.count(), 8);
    EXPECT_EQ(w.as<QvMaterialBinding>(0)->value.value, QvMaterialBinding::PER_VERTEX);
    // "(SIDES | BOTTOM)" gives 3 and "BOTTOM" alone gives 2, so SIDES is bit 1 here; "( )" gives
    // an empty mask, 0.
    EXPECT_EQ(w.as<QvCone>(1)->parts.value, 3);
    EXPECT_EQ(w.as<QvCone>(2)->parts.value, 2);
    EXPECT_EQ(w.as<QvCone>(3)->parts.value, 0);
    EXPECT_EQ(w.as<QvFontStyle>(4)->style.value, 3);
    EXPECT_EQ(w.as<QvFontStyle>(4)->family.value, 2);
    // A number is not accepted where an enumeration name is expected. The value stays DEFAULT, and
    // the message quotes an empty name.
    EXPECT_EQ(w.as<QvMaterialBinding>(5)->value.value, QvMaterialBinding::DEFAULT);
    EXPECT_TRUE(w.said("Unknown QvSFEnum enumeration value \"\""));
    EXPECT_TRUE(w.said("Expected '|' or ')', got 'B' in QvSFBitMask value"));
    EXPECT_TRUE(w.said("Unknown QvSFBitMask bit mask value \"TOP\""));
}

TEST(VrmlFields, BitMaskWithoutParenthesesFailsAtTheBar)
{
    // SIDES is the whole value; the field list then ends at the bar, where the cone's closing brace is due.
    ParsedWorld w("Sphere { } Cone { parts SIDES | BOTTOM } Sphere { }");
    // Only the first sphere counts: a node-level error ends the read, so the sphere after the cone
    // is never reached.
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.count(), 1);
    EXPECT_TRUE(w.said("Expected '}'; got '|'"));
}

TEST(VrmlFields, Images)
{
    // An image is written as width, height and component count, then one integer per pixel. Each
    // integer is split into its component bytes, most significant first.
    ParsedWorld w("Texture2 { image 2 1 3 0xFF0000 0x00FF00 }"
                  "Texture2 { image 1 1 1 0x1FF }"
                  "Texture2 { image 0 0 0 }"
                  "Texture2 { image 2 2 4 0xAABBCCDD 1 }"
                  "Texture2 { image 2 1 5 1 2 }"
                  "Texture2 { image -2 1 3 1 2 }"
                  "Texture2 { image 32767 32767 4 1 }"
                  "Texture2 { filename \"a.gif\" image 1 1 1 5 }"
                  // Sizes the 16-bit fields cannot hold are refused as written, not as what 16 bits keep of them.
                  "Texture2 { image 100000 100000 4 }"
                  "Texture2 { image 65537 1 1 5 }");
    ASSERT_EQ(w.count(), 10);
    auto bytes = [&](int i) {
        const QvSFImage& im = w.as<QvTexture2>(i)->image;
        // The byte count is width × height × components; a refused image has no bytes and gives an
        // empty list.
        std::size_t n = im.bytes ? static_cast<std::size_t>(im.size[0]) * im.size[1] * im.numComponents : 0;
        return std::vector<int>(im.bytes.get(), im.bytes.get() + n);
    };
    EXPECT_EQ(bytes(0), (std::vector<int>{0xFF, 0, 0, 0, 0xFF, 0}));
    // With one component, 0x1FF keeps only its low byte, 0xFF.
    EXPECT_EQ(bytes(1), (std::vector<int>{0xFF}));
    EXPECT_EQ(bytes(2), (std::vector<int>{}));
    // "0 0 0" is an explicit empty image, so the field is no longer at its default.
    EXPECT_FALSE(w.as<QvTexture2>(2)->image.isDefault());
    // Pixels missing from the file are zero.
    EXPECT_EQ(bytes(3), (std::vector<int>{0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Five components, a negative width, 32767 × 32767 × 4 and both oversized images are each
    // refused: no bytes, zero width and zero components.
    for (int i : {4, 5, 6, 8, 9}) {
        SCOPED_TRACE(i);
        const QvSFImage& im = w.as<QvTexture2>(i)->image;
        EXPECT_EQ(im.bytes, nullptr);
        EXPECT_EQ(im.size[0], 0);
        EXPECT_EQ(im.numComponents, 0);
    }
    EXPECT_TRUE(w.said("Bad image size 2 x 1 with 5 components"));
    EXPECT_TRUE(w.said("Bad image size 100000 x 100000 with 4 components"));
    EXPECT_TRUE(w.said("Bad image size 65537 x 1 with 1 components"));
    // A named file wins over the image in the body.
    auto* named = w.as<QvTexture2>(7);
    EXPECT_EQ(named->filename.value.view(), "a.gif");
    // With a filename given, the image in the body is not kept, and the field stays at its
    // default.
    EXPECT_TRUE(named->image.isDefault());
    EXPECT_FALSE(w.as<QvTexture2>(0)->image.isDefault());
}

TEST(VrmlFields, CompoundValuesKeepWhatWasRead)
{
    ParsedWorld w("DirectionalLight { color 0.5 0.25 x direction 1 2 3 } Transform { rotation 1 0 0 1.5 center 1 2 3 }"
                  "MatrixTransform { matrix 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 }");
    ASSERT_EQ(w.count(), 3);
    auto* light = w.as<QvDirectionalLight>(0);
    // The color field fails at "x" after reading two numbers; those two are kept and the third
    // stays at its default, 1. The direction after it is not read either, so its z stays at the
    // default −1.
    EXPECT_EQ(light->color.value[0], 0.5f);
    EXPECT_EQ(light->color.value[1], 0.25f);
    EXPECT_EQ(light->color.value[2], 1.0f);
    EXPECT_EQ(light->direction.value[2], -1.0f);
    auto* t = w.as<QvTransform>(1);
    EXPECT_EQ(t->rotation.axis[0], 1.0f);
    EXPECT_EQ(t->rotation.angle, 1.5f);
    EXPECT_EQ(t->center.value[2], 3.0f);
    auto* m = w.as<QvMatrixTransform>(2);
    // The 16 numbers fill the matrix row by row: the second number goes to [0][1] and the last to
    // [3][3].
    EXPECT_EQ(m->matrix.value[0][1], 2.0f);
    EXPECT_EQ(m->matrix.value[3][3], 16.0f);
}
