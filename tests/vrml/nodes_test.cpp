// Node types, their defaults and enumerations, DEF/USE, unknown types and the error rules of the reader.

#include "vrml_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>

using vrmltest::ParsedWorld;

namespace {

std::string Number(float f)
{
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, f);
    return std::string(text, r.ptr);
}

// Prints n floats from v, separated by single spaces.
std::string Numbers(const float* v, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + Number(v[i]);
    return out;
}

// Joins f.num items with ", " inside brackets; an empty field gives "[]". each maps an index to
// its text.
template <class F, class Each>
std::string List(const F& f, Each each)
{
    std::string out = "[";
    for (int i = 0; i < f.num; ++i)
        out += (i ? ", " : "") + each(i);
    return out + "]";
}

// A field's value as text: numbers in shortest form, lists in brackets, strings in quotes.
std::string Describe(QvField* f)
{
    // Tries each field class in turn, and the first cast that succeeds decides the text; a class
    // not listed gives "?". Enumerations print as integers, not names. An image prints as width x
    // height x components, without its pixels.
    if (auto* x = dynamic_cast<QvSFBool*>(f))
        return x->value ? "TRUE" : "FALSE";
    if (auto* x = dynamic_cast<QvSFLong*>(f))
        return std::to_string(x->value);
    if (auto* x = dynamic_cast<QvSFFloat*>(f))
        return Number(x->value);
    if (auto* x = dynamic_cast<QvSFVec2f*>(f))
        return Numbers(x->value, 2);
    if (auto* x = dynamic_cast<QvSFVec3f*>(f))
        return Numbers(x->value, 3);
    if (auto* x = dynamic_cast<QvSFColor*>(f))
        return Numbers(x->value, 3);
    if (auto* x = dynamic_cast<QvSFRotation*>(f))
        return Numbers(x->axis, 3) + " " + Number(x->angle);
    // The 4x4 matrix is read as 16 contiguous floats, in row order from value[0][0].
    if (auto* x = dynamic_cast<QvSFMatrix*>(f))
        return Numbers(&x->value[0][0], 16);
    if (auto* x = dynamic_cast<QvSFString*>(f))
        return "\"" + std::string(x->value.view()) + "\"";
    if (auto* x = dynamic_cast<QvSFEnum*>(f))
        return std::to_string(x->value);
    if (auto* x = dynamic_cast<QvSFImage*>(f))
        return std::to_string(x->size[0]) + "x" + std::to_string(x->size[1]) + "x" + std::to_string(x->numComponents);
    if (auto* x = dynamic_cast<QvMFLong*>(f))
        return List(*x, [&](int i) { return std::to_string(x->values[i]); });
    if (auto* x = dynamic_cast<QvMFFloat*>(f))
        return List(*x, [&](int i) { return Number(x->values[i]); });
    if (auto* x = dynamic_cast<QvMFVec2f*>(f))
        return List(*x, [&](int i) { return Numbers(x->values + 2 * i, 2); });
    if (auto* x = dynamic_cast<QvMFVec3f*>(f))
        return List(*x, [&](int i) { return Numbers(x->values + 3 * i, 3); });
    if (auto* x = dynamic_cast<QvMFColor*>(f))
        return List(*x, [&](int i) { return Numbers(x->values + 3 * i, 3); });
    if (auto* x = dynamic_cast<QvMFString*>(f))
        return List(*x, [&](int i) { return "\"" + std::string(x->values[i].view()) + "\""; });
    return "?";
}

// Every field of a node in registration order, "name=value" separated by "; ".
std::string DescribeNode(const QvNode& node)
{
    // Reads the fields by index through the class field data, so the text follows registration
    // order.
    const QvFieldData* data = node.getFieldData();
    std::string out;
    for (int i = 0; i < data->getNumFields(); ++i)
        out += (i ? "; " : "") + std::string(data->getFieldName(i).view()) + "=" + Describe(data->getField(&node, i));
    return out;
}

} // namespace

// Each type is read from an empty body. It must be built in, be a QvGroup exactly when group is
// set, show the listed defaults and flag every field as default. Enumerations appear as numbers:
// renderCulling=2 is AUTO, and binding value=0 is DEFAULT in the tables of the next test.
TEST(VrmlNodeTypes, EveryTypeReadsToItsDefaults)
{
    struct Case {
        std::string_view type;
        bool group;
        std::string fields;
    };
    // Default texts shared by types that have the same fields.
    const std::string INDEXED = "coordIndex=[0]; materialIndex=[-1]; normalIndex=[-1]; textureCoordIndex=[-1]";
    const std::string TEXT = "string=[\"\"]; spacing=1; justification=0; width=[0]";
    const std::string LIGHT = "on=TRUE; intensity=1; color=1 1 1";
    const Case cases[] = {
        {"AsciiText", false, TEXT},
        {"AnnotationText", false, TEXT},
        {"Cone", false, "parts=3; bottomRadius=1; height=2"},
        {"Coordinate3", false, "point=[0 0 0]"},
        {"Cube", false, "width=2; height=2; depth=2"},
        {"Cylinder", false, "parts=7; radius=1; height=2"},
        {"DirectionalLight", false, LIGHT + "; direction=0 0 -1"},
        {"FontStyle", false, "size=10; family=0; style=0"},
        {"Group", true, ""},
        {"IndexedFaceSet", false, INDEXED},
        {"IndexedTriangleStripSet", false, INDEXED},
        {"IndexedLineSet", false, INDEXED},
        {"Info", false, "string=\"<Undefined info>\""},
        {"LOD", true, "range=[0]; center=0 0 0"},
        {"BaseColor", false, "rgb=[0.2 0.2 0.2]"},
        {"AxisAlignment", false, "alignment=0"},
        {"Material", false, "ambientColor=[0.2 0.2 0.2]; diffuseColor=[0.8 0.8 0.8]; specularColor=[0 0 0]; "
                            "emissiveColor=[0 0 0]; shininess=[0]; transparency=[0]"},
        {"MaterialBinding", false, "value=0"},
        {"MatrixTransform", false, "matrix=1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {"Normal", false, "vector=[0 0 1]"},
        {"NormalBinding", false, "value=0"},
        {"OrthographicCamera", false, "position=0 0 1; orientation=0 0 1 0; focalDistance=5; height=2"},
        {"PerspectiveCamera", false, "position=0 0 1; orientation=0 0 1 0; focalDistance=5; heightAngle=0.7853982; "
                                     "nearDistance=0.05; farDistance=20000"},
        {"PointLight", false, LIGHT + "; location=0 0 1"},
        {"PointSet", false, "startIndex=0; numPoints=-1"},
        {"Rotation", false, "rotation=0 0 1 0"},
        {"Scale", false, "scaleFactor=1 1 1"},
        {"Separator", true, "renderCulling=2; renderCaching=2"},
        {"ShapeHints", false, "vertexOrdering=0; shapeType=0; faceType=1; creaseAngle=0.5"},
        {"Sphere", false, "radius=1"},
        {"SpotLight", false, LIGHT + "; location=0 0 1; direction=0 0 -1; dropOffRate=0; cutOffAngle=0.7853982"},
        {"Sprite", false, "texture=\"\""},
        {"Switch", true, "whichChild=-1"},
        {"Texture2", false, "filename=\"\"; image=0x0x0; wrapS=0; wrapT=0"},
        {"Texture2Transform", false, "translation=0 0; rotation=0; scaleFactor=1 1; center=0 0"},
        {"TextureCoordinate2", false, "point=[0 0]"},
        {"Transform", false, "translation=0 0 0; rotation=0 0 1 0; scaleFactor=1 1 1; scaleOrientation=0 0 1 0; center=0 0 0"},
        {"TransformSeparator", true, ""},
        {"Translation", false, "translation=0 0 0"},
        {"WWWAnchor", true, "name=\"\"; description=\"\"; map=0; renderCulling=2; renderCaching=2"},
        {"WWWInline", true, "name=\"\"; bboxSize=0 0 0; bboxCenter=0 0 0"},
        {"HUD", true, "position=0 0 0; size=0 0 0"},
        {"CollisionDetection", false, "collision=FALSE"},
        {"Gravity", false, "type=0; value=9.8"},
        {"Blinker", true, "speed=30; on=TRUE"},
        {"Rotor", false, "speed=30; on=TRUE"},
    };
    // Pins the table at 46 types, so an entry dropped or doubled while editing fails here.
    ASSERT_EQ(std::size(cases), 46u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ParsedWorld w(std::string(c.type) + " { }");
        ASSERT_TRUE(w.ok);
        ASSERT_EQ(w.count(), 1);
        QvNode* node = w.child(0);
        EXPECT_TRUE(node->isBuiltIn);
        // Blinker reads as a group and Rotor does not, though both carry speed and on.
        EXPECT_EQ(dynamic_cast<QvGroup*>(node) != nullptr, c.group);
        EXPECT_EQ(DescribeNode(*node), c.fields);
        const QvFieldData* data = node->getFieldData();
        // Every field must be flagged as default after an empty body, not merely hold the default
        // value.
        for (int i = 0; i < data->getNumFields(); ++i)
            EXPECT_TRUE(data->getField(node, i)->isDefault()) << data->getFieldName(i).view();
    }
}

TEST(VrmlNodeTypes, Enumerations)
{
    struct Case {
        std::string_view type;
        std::string_view field;
        std::vector<std::pair<std::string_view, int>> values;
    };
    // The binding values skip 1, so numEnums counts enumerators rather than giving the largest
    // value: 8 names, with values up to 8.
    const std::vector<std::pair<std::string_view, int>> BINDING = {
        {"DEFAULT", 0}, {"OVERALL", 2}, {"PER_PART", 3}, {"PER_PART_INDEXED", 4},
        {"PER_FACE", 5}, {"PER_FACE_INDEXED", 6}, {"PER_VERTEX", 7}, {"PER_VERTEX_INDEXED", 8}};
    const std::vector<std::pair<std::string_view, int>> CULL = {{"ON", 1}, {"OFF", 0}, {"AUTO", 2}};
    const std::vector<std::pair<std::string_view, int>> JUSTIFICATION = {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}};
    const Case cases[] = {
        {"AsciiText", "justification", JUSTIFICATION},
        {"AnnotationText", "justification", JUSTIFICATION},
        {"Cone", "parts", {{"SIDES", 1}, {"BOTTOM", 2}, {"ALL", 3}}},
        {"Cylinder", "parts", {{"SIDES", 1}, {"TOP", 2}, {"BOTTOM", 4}, {"ALL", 7}}},
        {"FontStyle", "family", {{"SERIF", 0}, {"SANS", 1}, {"TYPEWRITER", 2}}},
        {"FontStyle", "style", {{"NONE", 0}, {"BOLD", 1}, {"ITALIC", 2}}},
        {"AxisAlignment", "alignment", {{"NOAXISALIGNMENT", 0}, {"ALIGNAXISZORIENTX", 1}, {"ALIGNAXISZORIENTY", 2}, {"ALIGNAXISXYZ", 3}}},
        {"MaterialBinding", "value", BINDING},
        {"NormalBinding", "value", BINDING},
        {"Separator", "renderCulling", CULL},
        {"Separator", "renderCaching", CULL},
        {"WWWAnchor", "renderCulling", CULL},
        {"WWWAnchor", "renderCaching", CULL},
        {"WWWAnchor", "map", {{"NONE", 0}, {"POINT", 1}}},
        {"ShapeHints", "vertexOrdering", {{"UNKNOWN_ORDERING", 0}, {"CLOCKWISE", 1}, {"COUNTERCLOCKWISE", 2}}},
        {"ShapeHints", "shapeType", {{"UNKNOWN_SHAPE_TYPE", 0}, {"SOLID", 1}}},
        {"ShapeHints", "faceType", {{"UNKNOWN_FACE_TYPE", 0}, {"CONVEX", 1}}},
        {"Texture2", "wrapS", {{"REPEAT", 0}, {"CLAMP", 1}}},
        {"Texture2", "wrapT", {{"REPEAT", 0}, {"CLAMP", 1}}},
        {"Gravity", "type", {{"DEFAULT", 0}, {"NONE", 1}, {"PLANE", 2}, {"POINT", 3}}},
    };
    // Builds one node per enumerator, one per line. numEnums must equal the listed count, so a
    // list here that misses an enumerator fails.
    for (const Case& c : cases) {
        std::string text;
        for (const auto& [name, value] : c.values)
            text += std::string(c.type) + " { " + std::string(c.field) + " " + std::string(name) + " }\n";
        ParsedWorld w(text);
        ASSERT_TRUE(w.ok) << c.type;
        ASSERT_EQ(w.count(), static_cast<int>(c.values.size()));
        for (int i = 0; i < w.count(); ++i) {
            SCOPED_TRACE(std::string(c.type) + "." + std::string(c.field) + " " + std::string(c.values[i].first));
            QvNode* node = w.child(i);
            const QvFieldData* data = node->getFieldData();
            // Finds the field by name through the class field data and requires it to be an
            // enumeration.
            auto* f = dynamic_cast<QvSFEnum*>(data->getField(node, data->findField(QvName(c.field))));
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->value, c.values[i].second);
            EXPECT_EQ(f->numEnums, static_cast<int>(c.values.size()));
        }
    }
    // Enumerators are case-sensitive.
    ParsedWorld lower("Texture2 { wrapS clamp }");
    // A lower-case enumerator is rejected with this message.
    EXPECT_TRUE(lower.said("Unknown QvSFEnum enumeration value \"clamp\""));
}

TEST(VrmlNodeTypes, ClassTablesAreSharedAndFreedWithTheLastInstance)
{
    {
        // Two instances share one field data table. The table is freed with the last instance and
        // rebuilt by the next read, which must still resolve OFF.
        ParsedWorld w("Separator { } Separator { }");
        ASSERT_EQ(w.count(), 2);
        EXPECT_EQ(w.child(0)->getFieldData(), w.child(1)->getFieldData());
        EXPECT_EQ(QvSeparator::liveInstances(), 2);
    }
    EXPECT_EQ(QvSeparator::liveInstances(), 0);
    EXPECT_EQ(QvSeparator::classFieldData(), nullptr);
    ParsedWorld again("Separator { renderCulling OFF }");
    EXPECT_EQ(again.as<QvSeparator>(0)->renderCulling.value, QvSeparator::OFF);
}

TEST(VrmlNodeTypes, DerivedTypesOwnOnlyTheirFields)
{
    // whichChild is no Blinker field: it is reported and passed over with its value.
    ParsedWorld blinker("Blinker { speed 5 whichChild 0 Cube { } }");
    ASSERT_TRUE(blinker.ok);
    ASSERT_EQ(blinker.count(), 1);
    EXPECT_EQ(blinker.as<QvBlinker>(0)->speed.value, 5.0f);
    EXPECT_EQ(blinker.as<QvBlinker>(0)->getNumChildren(), 1);
    EXPECT_TRUE(blinker.said("Unknown field \"whichChild\""));
    // rotation is no Rotor field: the rest of the body is skipped and the node kept.
    ParsedWorld rotor("Rotor { speed 5 rotation 1 0 0 1 on FALSE } Cube { }");
    ASSERT_TRUE(rotor.ok);
    ASSERT_EQ(rotor.count(), 2);
    auto* r = rotor.as<QvRotor>(0);
    EXPECT_EQ(r->speed.value, 5.0f);
    EXPECT_EQ(r->on.value, 1);
    // The Rotor's rotation member stays at its default axis 0 0 1 and angle 0, since the read
    // never reached the values given for it.
    EXPECT_EQ(r->rotation.axis[2], 1.0f);
    EXPECT_EQ(r->rotation.angle, 0.0f);
    EXPECT_TRUE(rotor.said("Unknown field \"rotation\""));
    ParsedWorld blinking("Blinker { speed 5 Cube { } }");
    ASSERT_TRUE(blinking.ok);
    auto* b = blinking.as<QvBlinker>(0);
    // whichChild, which is not a Blinker field, keeps -1 whatever the body holds.
    EXPECT_EQ(b->whichChild.value, -1);
    EXPECT_EQ(b->getNumChildren(), 1);
}

// ---- the node reader ----

TEST(VrmlReader, EmptyWorlds)
{
    // ParsedWorld adds the header unless its second argument is false. A header alone, or comments
    // alone, is a whole empty world.
    ParsedWorld header("");
    EXPECT_TRUE(header.ok);
    EXPECT_EQ(header.count(), 0);
    ParsedWorld comments("# nothing\n\n   # at all");
    EXPECT_TRUE(comments.ok);
    ParsedWorld none("Cube { }", false);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(none.said("File does not have a valid header string"));
}

TEST(VrmlReader, DefAndUseShareOneNode)
{
    // Seven children: Cube, USE A, the Separator, Sphere, USE 1x, Cone and USE A. The final NULL
    // adds nothing and, being last, ends the read without error. The Cube is held twice by the
    // root and once by the Separator, which gives a reference count of 3.
    ParsedWorld w("DEF A Cube { width 3 } USE A Separator { USE A } DEF 1x Sphere { } USE 1x DEF A Cone { } USE A NULL");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.count(), 7);
    QvNode* cube = w.child(0);
    EXPECT_EQ(w.child(1), cube);
    EXPECT_EQ(w.as<QvGroup>(2)->getChild(0), cube);
    EXPECT_EQ(cube->getRefCount(), 3);
    EXPECT_EQ(cube->getName().view(), "A");
    // The node carries the name made valid; USE repeats it as written.
    EXPECT_EQ(w.child(3)->getName().view(), "_1x");
    EXPECT_EQ(w.child(4), w.child(3));
    // A later DEF of the same name replaces the earlier one.
    EXPECT_EQ(w.child(6), w.child(5));
    EXPECT_TRUE(w.messages().empty());
}

TEST(VrmlReader, DefNamesAreMadeValid)
{
    // A first byte that cannot start a name gets a '_' in front, and a space or a '+' becomes '_'.
    // So "1a b" gives "_1a_b" and "a+b" gives "a_b". A quoted string serves as a name, and
    // non-ASCII bytes are kept after the added '_'.
    ParsedWorld w("DEF \"1a b\" Cube { } DEF _ok Cube { } DEF a+b Cube { } DEF \xC3\xA9t\xC3\xA9 Cube { }");
    ASSERT_EQ(w.count(), 4);
    EXPECT_EQ(w.child(0)->getName().view(), "_1a_b");
    EXPECT_EQ(w.child(1)->getName().view(), "_ok");
    EXPECT_EQ(w.child(2)->getName().view(), "a_b");
    EXPECT_EQ(w.child(3)->getName().view(), "_\xC3\xA9t\xC3\xA9");
}

TEST(VrmlReader, ReferenceErrorsEndTheRead)
{
    struct Case {
        std::string_view text;
        int kept;
        std::string_view message;
    };
    // A brace written against a USE name becomes part of it, so "A}" is looked up and not found.
    // kept counts the top-level nodes read before the error.
    const Case cases[] = {
        {"Cube { } USE B DEF B Cube { }", 1, "Unknown reference \"B\""},
        {"DEF A Cube { } Separator { USE A} }", 1, "Unknown reference \"A}\""},
        {"Cube { } USE", 1, "Premature end of file after USE"},
        {"Cube { } DEF", 1, "Premature end of file after DEF"},
        {"Cube { } DEF \"\" Cube { }", 1, "No name given after DEF"},
        {"Cube { } DEF A { }", 1, "Invalid definition of A"},
        {"Cube { } Cube", 1, "Expected '{'; got EOF"},
        {"Cube { } Cube ( }", 1, "Expected '{'; got '('"},
        {"Cube { } } Cube { }", 1, "Extra characters ('}') found in input"},
        {"Cube { } 12", 1, "Extra characters ('1') found in input"},
        // A top-level NULL ends the read; what follows it is quoted on the message's one line.
        {"Cube { } NULL\nCube { }", 1, "Extra characters ('\\n') found in input"},
        {"Cube { } NULL\tCube { }", 1, "Extra characters ('\\t') found in input"},
        {"Cube { } Cube \x01 }", 1, "Expected '{'; got '\\x01'"},
        // A node cannot be used inside its own body.
        {"Cube { } DEF A Separator { Cube { } USE A } USE A", 1, "Unknown reference \"A\""},
        {"DEF A Separator { DEF B Group { USE A } }", 0, "Unknown reference \"A\""},
    };
    // Each error fails the read. In the last case, the outer Separator itself is dropped, so
    // nothing is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedWorld w(c.text);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.count(), c.kept);
        EXPECT_TRUE(w.said(c.message));
    }
}

TEST(VrmlReader, AWorldCutShortKeepsWhatWasReadAsIfItsNodesWereClosed)
{
    // A download cut off, or the last braces missing: the nodes open at the end are kept as if closed there,
    // the words after the last whole node are dropped (a word or value cut short is no error of the world), and
    // the end is told once, and alone, whether the world's last line ends or not.
    struct Case {
        std::string_view text;
        int children;  // of the first top-level node
        int open;      // nodes left open
    };
    // "Separator { Cube { } Sphe" keeps the Cube, drops the cut word and has one node open. In
    // "Sphere { radius" the Sphere is kept as if closed, so the Separator has 2 children and 2
    // nodes are open. A DEF or USE that does not reach a whole node is dropped without an
    // unknown-reference error, even "USE Tower" inside the open body of Tower.
    const Case cases[] = {
        {"Separator { Cube { } Sphere { }", 2, 1},
        {"Separator { Cube { } Separator { Sphere { } Cone {", 2, 3},
        {"Separator { Cube { } Sphe", 1, 1},
        {"Separator { Sph", 0, 1},
        {"Separator { Sphere", 0, 1},
        {"Separator { Cube { } Sphere { radius", 2, 2},
        {"Separator { Cube { } Sphere { radius 1e", 2, 2},
        {"Separator { Cube { } Sphere { 5", 2, 2},
        {"Separator { Cube { } DEF", 1, 1},
        {"Separator { Cube { } DEF A", 1, 1},
        {"Separator { Cube { } DEF A Cube", 1, 1},
        {"Separator { Cube { } DEF A Cube x", 1, 1},
        {"Separator { Cube { } USE", 1, 1},
        {"Separator { DEF Tower Cube { } USE Tow", 1, 1},
        {"Separator { DEF Tower Separator { USE Tower", 1, 2},
        {"Separator { Cube { } Coordinate3 { point [ 1 2 3, 4 5", 2, 2},
        {"Separator { Cube { } Coordinate3 { point [ 1 2 3 4", 2, 2},
        {"Separator { Cube { width 2 } # a comment at the end", 1, 1},
        {"Separator { Cube { } Separator { renderCulling", 2, 2},
        {"Separator { Cube { } Separator { renderCulling AU", 2, 2},
        {"Separator { Cube { } Cylinder { parts (SIDES | TO", 2, 2},
        {"Separator { Cube { } ShapeHints { vertexOrdering COUNTER", 2, 2},
        {"Switch { whichChild", 0, 1},
        {"Separator { Cube { } Texture2 { image 100000 100000 4", 2, 2},
    };
    for (const Case& c : cases) {
        // Each text ends in three ways: at its last word, with a line end, and with a CR LF
        // followed by a comment.
        for (std::string_view lineEnd : {"", "\n", "\r\n  # a last comment"}) {
            SCOPED_TRACE(std::string(c.text) + std::string(lineEnd));
            ParsedWorld w(std::string(c.text) + std::string(lineEnd));
            EXPECT_TRUE(w.ok);
            ASSERT_EQ(w.count(), 1);
            auto* top = dynamic_cast<QvGroup*>(w.child(0));
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->getNumChildren(), c.children);
            // One open node takes the singular wording; any other count takes the plural.
            const std::string told = "the world ends before " + std::to_string(c.open) +
                (c.open == 1 ? " node is" : " nodes are") + " closed ('}' missing): what was read is shown";
            EXPECT_EQ(w.messages(), std::vector<std::string>{told});
        }
    }
    // The cut is told at the world's last line; an error before it is told as ever, at its own line, and a node
    // type read whole is told unknown even when its body is cut.
    ParsedWorld lined("Separator { Cube { } Sphere { radius\n\n");
    EXPECT_EQ(vrmltest::LinedMessages(),
              std::vector<std::string>{"4: the world ends before 2 nodes are closed ('}' missing): what was read is shown"});
    ParsedWorld wrong("Separator { Sphere { radius x }\n Sphere { radius 1e\n }\n Cube { width 2\n");
    EXPECT_EQ(vrmltest::LinedMessages(), (std::vector<std::string>{
        "2: Couldn't read value for field \"radius\"", "3: Couldn't read value for field \"radius\"",
        "6: the world ends before 2 nodes are closed ('}' missing): what was read is shown"}));
    // The unknown type is told before the cut, and it counts among the open nodes.
    ParsedWorld unknown("Separator { Cubx {");
    EXPECT_EQ(unknown.messages(), (std::vector<std::string>{"Unknown node type \"Cubx\": skipped",
        "the world ends before 2 nodes are closed ('}' missing): what was read is shown"}));
    // A top-level node cut short is kept as well; a word at the top level that begins no node is an error, as
    // anywhere else, and what came before it stays.
    ParsedWorld open("Cube { } Cube { width 3");
    EXPECT_TRUE(open.ok);
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.as<QvCube>(1)->width.value, 3.0f);
    // A bare type name at the top level is an error, unlike the same cut inside an open group. The
    // Cube before it stays.
    ParsedWorld word("Cube { } Cube");
    EXPECT_FALSE(word.ok);
    EXPECT_EQ(word.count(), 1);
    EXPECT_TRUE(word.said("Expected '{'; got EOF"));
}

TEST(VrmlReader, UnknownTypesAreSkipped)
{
    // Unknown bodies are skipped whole, nested braces and brackets included. Type names are
    // case-sensitive, so "cube" is unknown too.
    ParsedWorld w("Fog { color 1 0 0 nested { a [ 1, 2 ] { } } } cube { width 5 } Separator { Background { } Cube { } }");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.count(), 3);
    auto* fog = w.as<QvUnknownNode>(0);
    ASSERT_NE(fog, nullptr);
    // The skipped node stays in the scene as a QvUnknownNode with no fields and no children.
    EXPECT_FALSE(fog->isBuiltIn);
    EXPECT_EQ(fog->getNumChildren(), 0);
    EXPECT_EQ(fog->getFieldData()->getNumFields(), 0);
    EXPECT_NE(w.as<QvUnknownNode>(1), nullptr);
    auto* sep = w.as<QvSeparator>(2);
    ASSERT_EQ(sep->getNumChildren(), 2);
    EXPECT_NE(dynamic_cast<QvUnknownNode*>(sep->getChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<QvCube*>(sep->getChild(1)), nullptr);
    // Each is skipped without failing the read, and told.
    for (const char* type : {"Fog", "cube", "Background"})
        EXPECT_TRUE(w.said("Unknown node type \"" + std::string(type) + "\": skipped")) << type;
}

TEST(VrmlReader, FieldErrorsSkipOnlyTheirNode)
{
    // A bad value ends its node's body: shininess fails, so transparency 0.5 is never read. The
    // Material is still kept and the read goes on. Values read before the failure stay, as
    // diffuseColor shows.
    ParsedWorld w("Material { diffuseColor 1 0 0 shininess oops transparency 0.5 } Material { ambientColor 0 0 1 }"
                  "Sphere { radius 2 height 5 } Separator { Cube { depth x } Sphere { } }");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.count(), 4);
    auto* bad = w.as<QvMaterial>(0);
    EXPECT_EQ(bad->diffuseColor.values[0], 1.0f);
    EXPECT_EQ(bad->transparency.values[0], 0.0f);
    EXPECT_TRUE(bad->transparency.isDefault());
    EXPECT_EQ(w.as<QvMaterial>(1)->ambientColor.values[2], 1.0f);
    EXPECT_EQ(w.as<QvSphere>(2)->radius.value, 2.0f);
    EXPECT_TRUE(w.said("Unknown field \"height\""));
    EXPECT_EQ(w.as<QvSeparator>(3)->getNumChildren(), 2);
}

TEST(VrmlReader, GroupErrorsEndTheReadAndKeepEarlierNodes)
{
    struct Case {
        std::string_view text;
        int kept;
    };
    // A field or reference error inside a group fails the whole read. kept counts the top-level
    // nodes before that group.
    const Case cases[] = {
        {"Cube { } Separator { renderCulling MAYBE Cube { } } Sphere { }", 1},
        {"Cube { } Separator { Separator { Cube { } USE X } } Sphere { }", 1},
        {"Cube { } Cone { } Switch { whichChild x } Sphere { }", 2},
        {"Cube { } LOD { range [1 2] } Sphere { }", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedWorld w(c.text);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.count(), c.kept);
        // Each kept node is held only by the root, so the dropped group left no reference to it.
        for (int i = 0; i < w.count(); ++i)
            EXPECT_EQ(w.child(i)->getRefCount(), 1);
    }
}

TEST(VrmlReader, GroupsReadFieldsThenChildren)
{
    // A group's fields come before its children, and DEF names inside a group stay on their nodes.
    ParsedWorld w("Separator { renderCaching OFF Cube { } DEF S Sphere { } } Group { Cone { } } "
                  "TransformSeparator { Cube { } } Switch { whichChild 1 Cube { } Sphere { } }");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.count(), 4);
    auto* sep = w.as<QvSeparator>(0);
    EXPECT_EQ(sep->renderCaching.value, QvSeparator::OFF);
    EXPECT_EQ(sep->getNumChildren(), 2);
    EXPECT_EQ(sep->getChild(1)->getName().view(), "S");
    EXPECT_EQ(w.as<QvGroup>(1)->getNumChildren(), 1);
    EXPECT_EQ(w.as<QvTransformSeparator>(2)->getNumChildren(), 1);
    EXPECT_EQ(w.as<QvSwitch>(3)->whichChild.value, 1);
    EXPECT_EQ(w.as<QvSwitch>(3)->getNumChildren(), 2);
}

TEST(VrmlReader, NestingIsBounded)
{
    // Wraps a Cube in depth Separators and places it between two Spheres.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "Separator { ";
        text += "Cube { }";
        for (int i = 0; i < depth; ++i)
            text += " }";
        return "Sphere { } " + text + " Sphere { }";
    };
    // One level under the limit reads whole. 50 levels past it fails and keeps only the first
    // Sphere.
    ParsedWorld deep(nested(QV_MAX_NODE_DEPTH - 1));
    EXPECT_TRUE(deep.ok);
    EXPECT_EQ(deep.count(), 3);
    ParsedWorld tooDeep(nested(QV_MAX_NODE_DEPTH + 50));
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_EQ(tooDeep.count(), 1);
    EXPECT_TRUE(tooDeep.said("Nodes nested deeper than"));
}

TEST(VrmlReader, BeforeNodeHookRunsOncePerNodeCreated)
{
    static int calls;
    // The hook lambda captures nothing, so the counter is a static, reset here.
    calls = 0;
    auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + "Separator { Cube { } Fog { } } DEF C Cone { } USE C");
    // The read is bracketed by QvNode::init and term. The root is deleted and the names freed
    // before term.
    QvNode::init();
    QvInput in;
    in.setStream(stream.get());
    // The hook sees nodeCount before it is raised, so it reads 0 on the first call. Separator,
    // Cube, Fog and Cone make 4 calls; USE C creates no node.
    in.beforeNodeHook = [](QvInput& input) { ++calls; EXPECT_EQ(input.nodeCount, calls - 1); };
    QvGroup* root = nullptr;
    EXPECT_TRUE(QvReadScene(&in, &root));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(in.nodeCount, 4);
    delete root;
    QvName::freeTable();
    QvNode::term();
}

TEST(VrmlReader, NestedReadKeepsTheOuterNamesAlive)
{
    // The hook starts a whole second read, as a message dispatched during a load can; the outer read's names,
    // registry and class tables must survive its end.
    static bool nestedDone;
    nestedDone = false;
    auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) +
                                         "DEF Outer Separator { DEF Kid Cube { } Sphere { } } USE Kid USE Outer");
    QvNode::init();
    QvInput in;
    in.setStream(stream.get());
    in.beforeNodeHook = [](QvInput& input) {
        // nodeCount is 2 when the hook runs for the Sphere, after Outer and Kid were created.
        // nestedDone limits the inner read to one run.
        if (nestedDone || input.nodeCount != 2)
            return;
        nestedDone = true;
        // The inner world defines its own Kid and ends, freeing what it made, while the outer read
        // is still inside the body of Outer.
        ParsedWorld inner("DEF Kid Cone { } DEF Other Separator { Cube { } }");
        EXPECT_TRUE(inner.ok);
    };
    QvGroup* root = nullptr;
    EXPECT_TRUE(QvReadScene(&in, &root));
    EXPECT_TRUE(nestedDone);
    ASSERT_EQ(root->getNumChildren(), 3);
    auto* outer = dynamic_cast<QvSeparator*>(root->getChild(0));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getName().view(), "Outer");
    // USE Kid, read after the inner world ended, still finds the outer Cube and not the inner
    // Cone. The enumerator names in the class tables are still intact.
    EXPECT_EQ(root->getChild(1), outer->getChild(0));
    EXPECT_EQ(root->getChild(2), outer);
    EXPECT_EQ(outer->getChild(0)->getName().view(), "Kid");
    EXPECT_EQ(outer->renderCulling.enumNames[0].view(), "ON");
    delete root;
    QvName::freeTable();
    QvNode::term();
}

TEST(VrmlReader, RegistryStaysConsistent)
{
    // A is defined three times, once inside the body of B, without any message.
    ParsedWorld w("DEF A Cube { } DEF A Sphere { } DEF B Separator { DEF A Cone { } }");
    ASSERT_TRUE(w.ok);
    QvNode* cube = w.child(0);
    // The first Cube is renamed and then has its name cleared, though a later DEF already took its
    // name A. The registry must stay consistent and report nothing.
    cube->setName(QvName("Renamed"));
    EXPECT_EQ(cube->getName().view(), "Renamed");
    cube->setName(QvName());
    EXPECT_TRUE(cube->getName().isEmpty());
    EXPECT_TRUE(w.messages().empty());
}
