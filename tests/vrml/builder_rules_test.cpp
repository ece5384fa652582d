// The rules of the scene builder that need no view: element stacks, record trees, the colour rule, the
// appearance of shapes, parts, point ranges, level ranges, background colours, URL resolution and the
// refusal of non-finite numbers.

#include "vrml/qvlistnode.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "vrml/qvurl.h"
#include "vrml/qvurlrecord.h"
#include "vrml_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using vrmltest::ParsedWorld;

namespace {

// Pushes an element for the world's i-th top-level node on a stack.
void Push(QvState& state, const ParsedWorld& world, int i, int stack)
{
    // The element wraps the world's parsed node, so the world must outlive any use of the state
    // that reads it; each call adds exactly one element on top of the chosen stack.
    state.addElement(stack, new QvElement(world.child(i), QvElement::QV_ELEMENT_PROPERTY));
}

int StackSize(const QvState& state, int stack)
{
    // Counts by following `next` links down from the top; an empty stack has a null top and counts
    // 0.
    int n = 0;
    for (const QvElement* e = state.top(stack); e; e = e->next)
        ++n;
    return n;
}

} // namespace

TEST(QvStateStacks, PopDeletesWhatWasPushedDeeperOnEveryStack)
{
    ParsedWorld world("Material {} Coordinate3 {}");
    QvState state;
    Push(state, world, 0, QV_STACK_MATERIAL);
    // Each push raises the depth, so the two elements pushed after the second push stand at depth
    // 2.
    state.push();
    Push(state, world, 0, QV_STACK_MATERIAL);
    Push(state, world, 1, QV_STACK_COORDINATE3);
    state.push();
    Push(state, world, 1, QV_STACK_COORDINATE3);
    EXPECT_EQ(state.top(QV_STACK_COORDINATE3)->depth, 2);
    // The pop removes only what came after the second push: one material and one Coordinate3,
    // leaving 2 and 1.
    state.pop();
    EXPECT_EQ(StackSize(state, QV_STACK_MATERIAL), 2);
    EXPECT_EQ(StackSize(state, QV_STACK_COORDINATE3), 1);
    // The pop removes what came after the first push, leaving the first material alone and no
    // Coordinate3.
    state.pop();
    EXPECT_EQ(StackSize(state, QV_STACK_MATERIAL), 1);
    EXPECT_EQ(StackSize(state, QV_STACK_COORDINATE3), 0);
    state.popElement(QV_STACK_MATERIAL);
    state.popElement(QV_STACK_MATERIAL); // an empty stack stays empty
    EXPECT_EQ(state.top(QV_STACK_MATERIAL), nullptr);
    // Even the index QV_STACK_COUNT is expected to answer null rather than an element.
    EXPECT_EQ(state.top(QV_STACK_COUNT), nullptr);
    // A fresh state chooses no camera (-1) and already owns a parentless anchor root.
    EXPECT_EQ(state.cameraChoice, -1);
    ASSERT_NE(state.anchorRoot, nullptr);
    EXPECT_EQ(state.anchorRoot->pGetParent(), nullptr);
}

TEST(QvListNodeLinks, AppendMoveAndDeleteKeepBothEndsConsistent)
{
    QvListNode root;
    auto* a = new QvListNode(&root);
    auto* b = new QvListNode(&root);
    auto* c = new QvListNode(&root);
    // Walks the children both ways, so a broken previous or next link shows as a mismatch; the
    // count must agree with the walk.
    auto order = [&] {
        std::vector<QvListNode*> forward, backward;
        for (QvListNode* n = root.pGetFirstChild(); n; n = n->pGetNextSibling())
            forward.push_back(n);
        for (QvListNode* n = root.pGetLastChild(); n; n = n->pGetPreviousSibling())
            backward.insert(backward.begin(), n);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(root.ChildCount(), static_cast<long>(forward.size()));
        return forward;
    };
    EXPECT_EQ(order(), (std::vector<QvListNode*>{a, b, c}));
    // a moves to just after c: a, b, c becomes b, c, a.
    a->MoveAfter(c);
    EXPECT_EQ(order(), (std::vector<QvListNode*>{b, c, a}));
    // With null, c goes to the end of its siblings: b, c, a becomes b, a, c.
    c->MoveAfter(nullptr);
    EXPECT_EQ(order(), (std::vector<QvListNode*>{b, a, c}));
    // Moved to another parent and back.
    QvListNode other;
    // Re-parenting unlinks a from root and links it under other; setting root again appends it at
    // the end.
    a->pSetParent(&other);
    EXPECT_EQ(order(), (std::vector<QvListNode*>{b, c}));
    EXPECT_EQ(other.ChildCount(), 1);
    a->pSetParent(&root);
    EXPECT_EQ(order(), (std::vector<QvListNode*>{b, c, a}));
    EXPECT_EQ(other.ChildCount(), 0);
    // Deleting a child unlinks it from its parent, so the remaining siblings still walk
    // consistently.
    delete a;
    EXPECT_EQ(order(), (std::vector<QvListNode*>{b, c}));
    delete b;
    delete c;
    EXPECT_EQ(order(), std::vector<QvListNode*>{});
    // A child outlives a deleted parent as a root.
    auto* parent = new QvListNode(&root);
    // The orphan lives on the stack, so deleting its parent must detach it rather than delete it;
    // it is destroyed at the end of scope.
    QvListNode orphan(parent);
    delete parent;
    EXPECT_EQ(orphan.pGetParent(), nullptr);
}

TEST(QvUrlRecordTexts, KeepTextsOfAnyLengthWholeAndNullAsUnset)
{
    QvUrlRecord root(nullptr);
    QvUrlRecord record(&root);
    // A 2000-character text checks that URLs and descriptions come back whole, not cut to a fixed
    // buffer.
    const std::string longUrl = "http://example.org/" + std::string(2000, 'x') + ".wrl";
    record.SetURL(longUrl.c_str());
    record.SetAnchorUrl(longUrl.c_str());
    record.SetAnchorDescription(std::string(2000, 'd').c_str());
    EXPECT_EQ(std::string(record.GetURL()), longUrl);
    EXPECT_EQ(std::string(record.GetAnchorUrl()), longUrl);
    EXPECT_EQ(std::strlen(record.GetAnchorDescription()), 2000u);
    // Null clears the URL back to unset rather than storing an empty text.
    record.SetURL(nullptr);
    EXPECT_EQ(record.GetURL(), nullptr);
    // Constructing a record with a parent appends it as that parent's last child.
    EXPECT_EQ(root.pGetLastChild(), &record);
}

TEST(QvUrlRecordTexts, TellWhetherAnyRecordHoldsAUrlInAnyCase)
{
    const char* url = "http://holds.example/Part.WRL";
    // Before any record exists, no URL is held.
    EXPECT_FALSE(QvUrlRecordsHold(url));
    {
        QvUrlRecord queue(nullptr);
        auto* first = new QvUrlRecord(&queue);
        first->SetURL(url);
        auto second = std::make_unique<QvUrlRecord>(&queue);
        second->SetURL("HTTP://HOLDS.EXAMPLE/part.wrl");
        // Both stored spellings differ in case from the query, yet each still matches it.
        EXPECT_TRUE(QvUrlRecordsHold("http://holds.example/part.wrl"));
        delete first;
        // With first gone, the upper-case URL of second still holds the mixed-case query.
        EXPECT_TRUE(QvUrlRecordsHold(url));
        // A record given another URL no longer holds the first.
        second->SetURL("http://holds.example/other.wrl");
        EXPECT_FALSE(QvUrlRecordsHold(url));
        EXPECT_TRUE(QvUrlRecordsHold("http://holds.example/other.wrl"));
    }
    // second is declared after queue, so it is destroyed first; once the scope ends, no record
    // holds any URL.
    EXPECT_FALSE(QvUrlRecordsHold("http://holds.example/other.wrl"));
}

// The queue's index of requests by URL follows the queue's order through everything that changes it: requests
// joining, taken out and put back, moved, given another URL, and the queue's end.
TEST(QvUrlRecordTexts, QueueFindsTheFirstRequestOfAUrlInQueueOrder)
{
    // Deleting and remaking gives an empty queue, whatever earlier tests left in it.
    QvDeleteRequestQueue();
    QvMakeRequestQueue();
    const auto request = [](const char* url) {
        auto* record = new QvUrlRecord(QvRequestQueue);
        record->SetURL(url);
        return record;
    };
    const char* t = "http://q.example/t.gif";
    const char* other = "http://q.example/other.gif";
    QvUrlRecord* a = request(t);
    QvUrlRecord* b = request(other);
    // Differs only in case from t, so it counts as a request for t.
    QvUrlRecord* c = request("HTTP://Q.EXAMPLE/T.GIF");
    QvUrlRecord* d = request(nullptr);
    EXPECT_EQ(QvFirstQueuedRecord(t), a);
    // Taken out, a record is no request; its URL is still held.
    std::unique_ptr<QvUrlRecord> taken(a);
    // Detaching from the queue makes a no request, while the unique_ptr keeps it alive and owned.
    a->pSetParent(nullptr);
    EXPECT_EQ(QvFirstQueuedRecord(t), c);
    EXPECT_TRUE(QvUrlRecordsHold(t));
    // Given its URL late, a record stands where it joined the queue.
    d->SetURL(t);
    // Order b, c, d becomes b, d, c, so d is now the first request for t.
    c->MoveAfter(d);
    EXPECT_EQ(QvFirstQueuedRecord(t), d);
    // d leaves t for other: c is first for t again, and b comes before d for other.
    d->SetURL(other);
    EXPECT_EQ(QvFirstQueuedRecord(t), c);
    EXPECT_EQ(QvFirstQueuedRecord(other), b);
    // Order d, c, b: d now comes first for other.
    b->MoveAfter(c);
    EXPECT_EQ(QvFirstQueuedRecord(other), d);
    // Put back, a record joins at the end.
    taken.release()->pSetParent(QvRequestQueue);
    EXPECT_EQ(QvFirstQueuedRecord(t), c);
    // Deleting c leaves a as the only request for t.
    delete c;
    EXPECT_EQ(QvFirstQueuedRecord(t), a);
    // A record of another tree is no request.
    QvUrlRecord root(nullptr);
    QvUrlRecord outside(&root);
    outside.SetURL("http://q.example/outside.gif");
    EXPECT_EQ(QvFirstQueuedRecord("http://q.example/outside.gif"), nullptr);
    // With the queue, its requests go from the index.
    QvDeleteRequestQueue();
    EXPECT_EQ(QvFirstQueuedRecord(t), nullptr);
    EXPECT_EQ(QvFirstQueuedRecord(other), nullptr);
}

TEST(QvMaterialColour, FollowsTheColourRule)
{
    struct Case {
        const char* material;
        bool coloured;
        float r, g, b;
    };
    // Traced expectations: a non-black diffuse is used with emissive added (1 0 0 plus 0 0 0.5
    // gives 1 0 0.5); a black diffuse alone gives no colour, while ambient or specular supplies
    // one; of several diffuse values the first counts.
    const Case cases[] = {
        {"diffuseColor 0.8 0.8 0.8", true, 0.8f, 0.8f, 0.8f},
        {"diffuseColor 0 0 0", false, 0, 0, 0},
        {"diffuseColor 1 0 0 emissiveColor 0 0 0.5", true, 1, 0, 0.5f},
        {"emissiveColor 0 1 0", true, 0, 1, 0},
        {"diffuseColor 0 0 0 ambientColor 0.5 0 0", true, 0.5f, 0, 0},
        {"diffuseColor 0 0 0 specularColor 0 0 1", true, 0, 0, 1},
        {"diffuseColor [] emissiveColor []", false, 0, 0, 0}, // the default ambient grey fails its test
        {"diffuseColor [] ambientColor 0.5 0.5 0", true, 0.5f, 0.5f, 0},
        {"diffuseColor [] emissiveColor [] ambientColor [] specularColor []", false, 0, 0, 0},
        {"diffuseColor [0.1 0.2 0.3, 1 1 1]", true, 0.1f, 0.2f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        ParsedWorld world(std::string("Material { ") + c.material + " }");
        auto* material = world.as<QvMaterial>(0);
        ASSERT_NE(material, nullptr);
        // Starting at -1 keeps a case from passing on zeros the call never wrote.
        float colour[3] = {-1, -1, -1};
        ASSERT_EQ(QvMaterialColour(*material, colour), c.coloured);
        if (c.coloured) {
            EXPECT_FLOAT_EQ(colour[0], c.r);
            EXPECT_FLOAT_EQ(colour[1], c.g);
            EXPECT_FLOAT_EQ(colour[2], c.b);
        }
    }
}

TEST(QvFillAppearance, BaseColourWinsMaterialStillGivesAmbientAndDiffuse)
{
    // BaseColor yellow goes to the record's colour, while the material's blue diffuse and grey
    // ambient still fill their own fields.
    ParsedWorld world("BaseColor { rgb 1 1 0 } Material { diffuseColor 0 0 1 ambientColor 0.1 0.1 0.1 }");
    QvState state;
    Push(state, world, 0, QV_STACK_BASE_COLOR);
    Push(state, world, 1, QV_STACK_MATERIAL);
    _Ovex3dState record;
    QvFillAppearance(state, record);
    EXPECT_TRUE(record.flags & OVEX3D_STATE_COLOR);
    EXPECT_EQ((std::vector<float>(record.color, record.color + 3)), (std::vector<float>{1, 1, 0}));
    EXPECT_FLOAT_EQ(record.diffuseColor[2], 1);
    EXPECT_FLOAT_EQ(record.ambientColor[0], 0.1f);
    EXPECT_TRUE(record.flags & OVEX3D_STATE_AMBIENT);
    EXPECT_TRUE(record.flags & OVEX3D_STATE_DIFFUSE);
}

TEST(QvFillAppearance, WithoutMaterialDefaultsAndNoColour)
{
    QvState state;
    _Ovex3dState record;
    // With nothing on the stacks no texture name is returned, and only ambient and diffuse are
    // flagged, at defaults 0.2 and 0.8.
    EXPECT_TRUE(QvFillAppearance(state, record).empty());
    EXPECT_EQ(record.flags, OVEX3D_STATE_AMBIENT | OVEX3D_STATE_DIFFUSE);
    EXPECT_FLOAT_EQ(record.ambientColor[0], 0.2f);
    EXPECT_FLOAT_EQ(record.diffuseColor[0], 0.8f);
}

TEST(QvFillAppearance, BindingArraysKeepTheirOwnCountsAndEmptyFieldsAreAbsent)
{
    ParsedWorld world("MaterialBinding { value PER_FACE } "
                      "Material { diffuseColor [1 0 0, 0 1 0, 0 0 1] ambientColor [] transparency [0.5, 0.25] }");
    QvState state;
    Push(state, world, 0, QV_STACK_MATERIAL_BINDING);
    Push(state, world, 1, QV_STACK_MATERIAL);
    _Ovex3dState record;
    QvFillAppearance(state, record);
    // PER_FACE binding marks the shape as having per-part materials.
    EXPECT_TRUE(record.flags & OVEX3D_STATE_PART_MATERIALS);
    EXPECT_EQ(record.materialBinding, OVEX3D_BIND_PER_FACE);
    EXPECT_EQ(record.diffuseCount, 3u);
    EXPECT_EQ(record.ambientCount, 0u);
    // An empty field yields count 0 and a null array, not an empty allocation.
    EXPECT_EQ(record.ambientColors, nullptr);
    EXPECT_EQ(record.transparencyCount, 2u);
    EXPECT_FLOAT_EQ(record.transparencies[1], 0.25f);
    EXPECT_FLOAT_EQ(record.ambientColor[0], 0.2f); // absent ambient: the default
}

TEST(QvFillAppearance, TexturesOfImageTypesAreNamedAbsolutely)
{
    struct Case {
        const char* texture;
        const char* base;
        const char* expected; // empty: no texture
    };
    // Relative names resolve against the world's URL, "../" included; an .rgb name and an empty
    // name give no texture.
    const Case cases[] = {
        {"filename \"wood.gif\"", "http://host/worlds/a.wrl", "http://host/worlds/wood.gif"},
        {"filename \"../t/WOOD.JPG\"", "file:///w/x/a.wrl", "file:///w/t/WOOD.JPG"},
        {"filename \"http://other/b.png\"", "file:///w/a.wrl", "http://other/b.png"},
        {"filename \"sky.rgb\"", "file:///w/a.wrl", ""},
        {"filename \"\"", "file:///w/a.wrl", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        ParsedWorld world(std::string("Texture2 { ") + c.texture + " wrapS CLAMP }");
        QvState state;
        state.baseUrl = c.base;
        Push(state, world, 0, QV_STACK_TEXTURE2);
        _Ovex3dState record;
        // The returned name is the same text stored in the record's texture.
        EXPECT_EQ(QvFillAppearance(state, record), c.expected);
        EXPECT_EQ(record.texture.fileName, std::string(c.expected));
        // The texture flag is set exactly when a texture name is expected.
        EXPECT_EQ((record.flags & OVEX3D_STATE_TEXTURE) != 0, *c.expected != 0);
        // The case asks for wrapS CLAMP and expects 1 in wrapS; every texture here maps planar.
        EXPECT_EQ(record.texture.wrapS, 1);
        EXPECT_EQ(record.texture.textureMap, OVEX3D_TEXMAP_PLANAR);
    }
}

TEST(QvShapeRules, PartsOfConesAndCylinders)
{
    // Cone bits: 1 sides, 2 bottom; both bits, and 0, give all parts.
    const std::pair<int, int> cones[] = {{1, OVEX3D_PART_SIDES}, {2, OVEX3D_PART_BOTTOM}, {3, OVEX3D_PART_ALL}, {0, OVEX3D_PART_ALL}};
    for (auto [bits, parts] : cones)
        EXPECT_EQ(QvConeParts(bits), parts) << bits;
    // Cylinder bits 1, 2 and 4 select sides, top and bottom; every tested combination of two or
    // more bits gives all parts.
    const std::pair<int, int> cylinders[] = {{1, OVEX3D_PART_SIDES}, {2, OVEX3D_PART_TOP}, {4, OVEX3D_PART_BOTTOM}, {3, OVEX3D_PART_ALL}, {7, OVEX3D_PART_ALL}, {6, OVEX3D_PART_ALL}};
    for (auto [bits, parts] : cylinders)
        EXPECT_EQ(QvCylinderParts(bits), parts) << bits;
}

TEST(QvShapeRules, PointSetRanges)
{
    struct Case {
        int coords, start, num, expectStart, expectCount;
    };
    // Traced rules: a negative num takes the rest (start 2 of 10 gives 8); a count past the end is
    // clamped (100 gives 10); a negative start becomes 0; a start at the end or no coordinates
    // gives 0.
    const Case cases[] = {
        {10, 2, -1, 2, 8}, {10, 2, 3, 2, 3}, {10, 0, 100, 0, 10}, {10, -5, -1, 0, 10},
        {10, -5, 4, 0, 4}, {10, 0, -7, 0, 10}, {10, 10, -1, 0, 0}, {0, 0, -1, 0, 0}, {10, 9, 0, 9, 0},
    };
    for (const Case& c : cases) {
        QvPointRange r = QvPointSetRange(c.coords, c.start, c.num);
        EXPECT_EQ(r.count, c.expectCount) << c.coords << " " << c.start << " " << c.num;
        // A zero count has no meaningful start, so the start is checked only when points remain.
        if (r.count > 0) {
            EXPECT_EQ(r.start, c.expectStart);
        }
    }
}

TEST(QvShapeRules, LevelRangesContinueTheSpacing)
{
    const float one[] = {10};
    const float two[] = {10, 25};
    const float three[] = {10, 25, 0};
    // One range repeats its gap from zero: 10 gives 10, 20.
    EXPECT_EQ(QvLodRanges(one, 1, 2), (std::vector<float>{10, 20}));
    // Two ranges repeat their last gap: 10, 25 gives 40 as the third.
    EXPECT_EQ(QvLodRanges(two, 2, 3), (std::vector<float>{10, 25, 40}));
    // A trailing 0 among the given ranges is replaced the same way, by 40.
    EXPECT_EQ(QvLodRanges(three, 3, 3), (std::vector<float>{10, 25, 40}));
    EXPECT_EQ(QvLodRanges(two, 2, 2), (std::vector<float>{10, 25}));
    EXPECT_EQ(QvLodRanges(nullptr, 0, 1), (std::vector<float>{0}));
    // Asking for three more than given fills zeros instead of continuing the spacing.
    EXPECT_EQ(QvLodRanges(two, 2, 5), (std::vector<float>{10, 25, 0, 0, 0}));
}

TEST(QvShapeRules, BackgroundColourWords)
{
    struct Case {
        const char* text;
        float r, g, b;
    };
    // Words are split on any whitespace; missing channels become 0, extras are ignored, values
    // clamp to 0..1, and nan, inf, overflowing numbers and non-numbers give 0.
    const Case cases[] = {
        {"0.5 0.25 1", 0.5f, 0.25f, 1}, {"  1\t0\n0.5 9", 1, 0, 0.5f}, {"0.3", 0.3f, 0, 0},
        {"nan inf 0.2", 0, 0, 0.2f},    {"2 -1 0.5", 1, 0, 0.5f},        {"red green blue", 0, 0, 0},
        {"1e999 -1e999 0.1", 0, 0, 0.1f}, {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        float colour[3] = {-1, -1, -1};
        QvParseBackgroundColour(c.text, colour);
        EXPECT_EQ((std::vector<float>(colour, colour + 3)), (std::vector<float>{c.r, c.g, c.b})) << c.text;
    }
}

TEST(QvUrl, ResolvesReferencesAgainstTheBase)
{
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // Dot segments are removed, "/" keeps only the host, "//" replaces the host, and ".." never
    // climbs above the root.
    const Case cases[] = {
        {"http://h/a/b/c.wrl", "d.wrl", "http://h/a/b/d.wrl"},
        {"http://h/a/b/c.wrl", "../d.wrl", "http://h/a/d.wrl"},
        {"http://h/a/b/c.wrl", "./x/../d.wrl", "http://h/a/b/d.wrl"},
        {"http://h/a/b/c.wrl", "/d.wrl", "http://h/d.wrl"},
        {"http://h/a/b/c.wrl", "//g/d.wrl", "http://g/d.wrl"},
        {"http://h/a/b/c.wrl", "ftp://g/d.wrl", "ftp://g/d.wrl"},
        {"http://h/a/b/c.wrl", "#top", "http://h/a/b/c.wrl#top"},
        {"http://h/a/b/c.wrl?q=1", "", "http://h/a/b/c.wrl?q=1"},
        {"http://h", "d.wrl", "http://h/d.wrl"},
        {"http://h/a/c.wrl", "../../../d.wrl", "http://h/d.wrl"},
        {"file:///w/x/c.wrl", "t.jpg", "file:///w/x/t.jpg"},
        // "." and ".." after two slashes name no host: authored worlds mean a relative name.
        {"file:///w/x/c.wrl", "//../textures/t.png", "file:///w/textures/t.png"},
        {"http://h/a/b/c.wrl", "//./t.png", "http://h/a/b/t.png"},
        {"", "t.jpg", "t.jpg"},
        {"C:\\w\\c.wrl", "t.jpg", "t.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvResolveUrl(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
    EXPECT_TRUE(QvHasScheme("http://x"));
    // A drive letter is not a scheme, nor a colon that follows a slash.
    EXPECT_FALSE(QvHasScheme("C:\\x"));
    EXPECT_FALSE(QvHasScheme("a/b:c"));
    // A Windows path turns into a file URL without its drive letter and with forward slashes; "./"
    // segments are dropped.
    EXPECT_EQ(QvFileUrl("C:\\w\\x\\c.wrl"), "file:///w/x/c.wrl");
    EXPECT_EQ(QvFileUrl("/w/./x/c.wrl"), "file:///w/x/c.wrl");
}

TEST(QvNodeIsFinite, InfiniteNumbersInAnyNumberFieldAreRefused)
{
    // 1e999 reads as infinite and is refused in any numeric field; 1e30 stays finite, a string
    // holding "1e999" is not a number, and an empty point list passes.
    const std::pair<const char*, bool> cases[] = {
        {"Cube { width 1e999 }", false},
        {"Translation { translation 0 -1e999 0 }", false},
        {"Rotation { rotation 0 1 0 1e999 }", false},
        {"Coordinate3 { point [0 0 0, 1 1e999 1] }", false},
        {"MatrixTransform { matrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1e999 }", false},
        {"Material { diffuseColor 1 1 1e999 }", false},
        {"Texture2Transform { center 1e999 0 }", false},
        {"Cube { width 1e30 }", true},
        {"Info { string \"1e999\" }", true},
        {"Coordinate3 { point [] }", true},
    };
    for (auto [text, finite] : cases) {
        ParsedWorld world(text);
        // Each text must parse to exactly one node, so the finiteness check is not made on a
        // missing child.
        ASSERT_EQ(world.count(), 1) << text;
        EXPECT_EQ(QvNodeIsFinite(*world.child(0)), finite) << text;
    }
}
