// The model-script reader: one command per line, each calling the modelling interface.

#include "world3d/modelling/shapereader.h"

#include "platform/win32/paths.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/mdltokens.h"
#include "world3d/modelling/modelling.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>

namespace {

// Handler answers.
constexpr int kFail = 0;
// Run reads the next line after kGoOn, stops with success on kEnd and stops with failure on kFail;
// Result turns any nonzero interface answer into kGoOn, so only ModelEnd and ClumpEnd can end a
// script well.
constexpr int kGoOn = 1;
constexpr int kEnd = 2;

// Token sizes (the longest text kept plus one).
constexpr std::size_t kKeywordSize = 25;
// Prototype names are read with this size; kIncludeSize bounds include names, kTextureSize texture
// and mask names, and kWordSize every other word operand and clause word.
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kIncludeSize = 512;
constexpr std::size_t kTextureSize = 1023;
constexpr std::size_t kWordSize = 256;

// A word a flag operand may hold and the bit it adds to the result.
struct FlagName {
    const char* name;
    int value;
};

// Operands are lower-cased before they are compared, so these names must stay lower-case to be
// found.
constexpr FlagName kHintNames[] = {{"container", kRkHintContainer}, {"hs", kRkHintHs}, {"editable", kRkHintEditable}};
constexpr FlagName kTextureModeNames[] = {
    {"lit", kRkTextureLit}, {"foreshorten", kRkTextureForeshorten}, {"filter", kRkTextureFilter}};

// The names a flag command accepts, with the error codes for an unknown name and for a line that
// has no name at all.
struct FlagTable {
    std::span<const FlagName> names;
    int badName;
    int missing;
};

constexpr FlagTable kHints{kHintNames, MDL_ERR_HINT_NAME, MDL_ERR_HINT_MISSING};
constexpr FlagTable kTextureModes{kTextureModeNames, MDL_ERR_TEXTURE_MODE_NAME, MDL_ERR_TEXTURE_MODE_MISSING};

// Set replaces the current bits, Add ORs the new bits in, and Remove clears them from the current
// value.
enum class FlagChange { Set, Add, Remove };

// A word operand looked up after lower-casing; -1 when it is none of `words`.
int WordIndex(std::string_view word, std::initializer_list<const char*> words)
{
    // Candidates are compared with the lower-cased word, so each one must be written lower-case;
    // the answer is the candidate's position, e.g. "On" against {"off", "on"} gives 1.
    const std::string lower = mdlLowerAscii(word);
    int index = 0;
    for (const char* candidate : words) {
        if (lower == candidate)
            return index;
        ++index;
    }
    return -1;
}

// Reads a script one line at a time, sends each keyword to its handler and keeps all per-script
// state in `context`.
class ScriptReader {
public:
    // Both references are kept, so the text and the context must outlive the reader.
    ScriptReader(ShapeText& text, MdlParseContext& context) : in(text), context(context) {}

    // Runs the script to its end; true when it ended well.
    bool Run();

private:
    using Handler = int (ScriptReader::*)();
    struct Keyword {
        const char* name;
        Handler handler;
    };
    // Searched in order by Dispatch; the "ext" spellings and "texturemode"/"texturemodes" share a
    // handler with their plain forms.
    static const Keyword keywords[];

    int Dispatch(const std::string& keyword);

    // Operand reading.
    bool Word(std::string& word, std::size_t size);
    // Stops at the first value that does not read; the values before it are already written.
    bool Reals(float* values, int count);
    bool Ints(int* values, int count);
    bool OptionalTag(int& tag);
    int Flags(const FlagTable& table, int& bits);

    // Handlers return this straight to Run and OptionalTag returns it as a bool, so mdlSetError's
    // answer is what counts as kFail or false.
    int Fail(int code) { return mdlSetError(code); }
    static int Result(int ok) { return ok ? kGoOn : kFail; }

    int ModelBegin() { return Result(mdlModelBegin()); }
    // Returning kEnd makes Run stop at once, so nothing after "modelend" is read.
    int ModelEnd() { return mdlModelEnd() ? kEnd : kFail; }
    int ClumpBegin() { return Result(mdlClumpBegin()); }
    int ClumpEnd();
    int ProtoBegin();
    int ProtoEnd() { return Result(mdlProtoEnd()); }
    // The flag reaches mdlInstancePrototype as its material argument; IncludeFile passes the same
    // flag on to mdlAddPiece.
    int ProtoInstance() { return Instance(false); }
    int ProtoInstanceGeometry() { return Instance(true); }
    int Instance(bool applyMaterial);
    int Include() { return IncludeFile(false); }
    int IncludeGeometry() { return IncludeFile(true); }
    int IncludeFile(bool applyMaterial);
    int Vertex();
    int Triangle() { return FixedPolygon(3); }
    int Quad() { return FixedPolygon(4); }
    int FixedPolygon(int count);
    int Polygon();
    int AddPolygon(int count, const int* numbers);
    int Block();
    int Cylinder();
    int Cone();
    int Disc();
    int Sphere();
    int Hemisphere();
    int Tag();
    int Trace();
    int Hints() { return ChangeHints(FlagChange::Set); }
    int AddHint() { return ChangeHints(FlagChange::Add); }
    int RemoveHint() { return ChangeHints(FlagChange::Remove); }
    int ChangeHints(FlagChange change);
    int AxisAlignment();
    // Commands without operands still get the rest of their line skipped by Run.
    int MaterialBegin() { return Result(rkPushMaterial()); }
    int MaterialEnd() { return Result(mdlPopMaterialGuarded()); }
    int Color();
    int Ambient() { return OneReal(mdlAmbient); }
    int Diffuse() { return OneReal(mdlDiffuse); }
    int Specular() { return OneReal(mdlSpecular); }
    int Opacity() { return OneReal(mdlOpacity); }
    int OneReal(int (*set)(float));
    int Surface();
    int GeometrySampling();
    int LightSampling();
    int Texture();
    int TextureModes() { return ChangeTextureModes(FlagChange::Set); }
    int AddTextureMode() { return ChangeTextureModes(FlagChange::Add); }
    int RemoveTextureMode() { return ChangeTextureModes(FlagChange::Remove); }
    int ChangeTextureModes(FlagChange change);
    int TextureDithering();
    int TextureGammaCorrection();
    // Modelling and joint commands use separate stacks: Rotate, Identity and Transform act on
    // mdlCurrentMatrix, the joint forms on mdlCurrentJoint.
    int TransformBegin() { return Result(rkPushMatrix(rkGetModellingStack())); }
    int TransformEnd() { return Result(mdlPopMatrixGuarded()); }
    int Translate();
    int Scale();
    int Rotate() { return RotateTop(mdlCurrentMatrix()); }
    int Identity() { return Result(rkIdentityMatrix(mdlCurrentMatrix()) != nullptr); }
    int Transform() { return LoadTop(mdlCurrentMatrix()); }
    int JointTransformBegin() { return Result(rkPushMatrix(mdlJointStack())); }
    int JointTransformEnd() { return Result(mdlPopJointGuarded()); }
    int RotateJoint() { return RotateTop(mdlCurrentJoint()); }
    int IdentityJoint() { return Result(rkIdentityMatrix(mdlCurrentJoint()) != nullptr); }
    int TransformJoint() { return LoadTop(mdlCurrentJoint()); }
    int RotateTop(RkMatrix* top);
    int LoadTop(RkMatrix* top);

    // Token source; every operand read advances it within the current line.
    ShapeText& in;
    // Per-script state: line counter, open clumps, the result, trust, directory and real path.
    MdlParseContext& context;
};

const ScriptReader::Keyword ScriptReader::keywords[] = {
    {"modelbegin", &ScriptReader::ModelBegin},
    {"clumpbegin", &ScriptReader::ClumpBegin},
    {"protobegin", &ScriptReader::ProtoBegin},
    {"vertex", &ScriptReader::Vertex},
    {"vertexext", &ScriptReader::Vertex},
    {"triangle", &ScriptReader::Triangle},
    {"triangleext", &ScriptReader::Triangle},
    {"quad", &ScriptReader::Quad},
    {"quadext", &ScriptReader::Quad},
    {"polygon", &ScriptReader::Polygon},
    {"polygonext", &ScriptReader::Polygon},
    {"block", &ScriptReader::Block},
    {"include", &ScriptReader::Include},
    {"includegeometry", &ScriptReader::IncludeGeometry},
    {"protoinstance", &ScriptReader::ProtoInstance},
    {"protoinstancegeometry", &ScriptReader::ProtoInstanceGeometry},
    {"cylinder", &ScriptReader::Cylinder},
    {"cone", &ScriptReader::Cone},
    {"disc", &ScriptReader::Disc},
    {"sphere", &ScriptReader::Sphere},
    {"hemisphere", &ScriptReader::Hemisphere},
    {"tag", &ScriptReader::Tag},
    {"trace", &ScriptReader::Trace},
    {"hints", &ScriptReader::Hints},
    {"addhint", &ScriptReader::AddHint},
    {"removehint", &ScriptReader::RemoveHint},
    {"axisalignment", &ScriptReader::AxisAlignment},
    {"materialbegin", &ScriptReader::MaterialBegin},
    {"color", &ScriptReader::Color},
    {"ambient", &ScriptReader::Ambient},
    {"diffuse", &ScriptReader::Diffuse},
    {"specular", &ScriptReader::Specular},
    {"surface", &ScriptReader::Surface},
    {"geometrysampling", &ScriptReader::GeometrySampling},
    {"lightsampling", &ScriptReader::LightSampling},
    {"texture", &ScriptReader::Texture},
    {"textureext", &ScriptReader::Texture},
    {"texturemode", &ScriptReader::TextureModes},
    {"texturemodes", &ScriptReader::TextureModes},
    {"addtexturemode", &ScriptReader::AddTextureMode},
    {"removetexturemode", &ScriptReader::RemoveTextureMode},
    {"opacity", &ScriptReader::Opacity},
    {"texturedithering", &ScriptReader::TextureDithering},
    {"texturegammacorrection", &ScriptReader::TextureGammaCorrection},
    {"materialend", &ScriptReader::MaterialEnd},
    {"transformbegin", &ScriptReader::TransformBegin},
    {"translate", &ScriptReader::Translate},
    {"scale", &ScriptReader::Scale},
    {"rotate", &ScriptReader::Rotate},
    {"identity", &ScriptReader::Identity},
    {"transform", &ScriptReader::Transform},
    {"transformend", &ScriptReader::TransformEnd},
    {"jointtransformbegin", &ScriptReader::JointTransformBegin},
    {"rotatejoint", &ScriptReader::RotateJoint},
    {"identityjoint", &ScriptReader::IdentityJoint},
    {"transformjoint", &ScriptReader::TransformJoint},
    {"jointtransformend", &ScriptReader::JointTransformEnd},
    {"protoend", &ScriptReader::ProtoEnd},
    {"clumpend", &ScriptReader::ClumpEnd},
    {"modelend", &ScriptReader::ModelEnd},
};

bool ScriptReader::Run()
{
    std::string token;
    for (;;) {
        // Counted before reading, so the counter names the line being handled and stays on it when
        // the run stops; MdlFileBuild is given its address.
        ++context.line;
        const int read = mdlReadToken(in, token, kKeywordSize);
        // Running out of text is an error: a script ends well only through a command answering
        // kEnd.
        if (read == MDL_TOKEN_END)
            return mdlSetError(MDL_ERR_OPERAND);
        // Lines with no token and lines starting with '#' are skipped; keywords are lower-cased
        // first, so "ModelBegin" and "modelbegin" match.
        if (read == MDL_TOKEN_READ && !token.empty() && token[0] != '#') {
            const int answer = Dispatch(mdlLowerAscii(token));
            if (answer == kFail)
                return false;
            if (answer == kEnd)
                return true;
        }
        // Whatever a handler left unread on its line is dropped here, which is how a polygon of a
        // wrong size is discarded.
        in.SkipLine();
    }
}

int ScriptReader::Dispatch(const std::string& keyword)
{
    for (const Keyword& k : keywords)
        if (keyword == k.name)
            return (this->*k.handler)();
    // An unknown keyword ends the whole script with failure.
    return Fail(MDL_ERR_UNKNOWN_WORD);
}

bool ScriptReader::Word(std::string& word, std::size_t size)
{
    // False at the end of the line or at a '#', which starts a comment; callers use false as the
    // end of their optional clauses.
    return mdlReadToken(in, word, size) == MDL_TOKEN_READ && !word.empty() && word[0] != '#';
}

bool ScriptReader::Reals(float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!mdlReadReal(in, values[i]))
            return false;
    return true;
}

bool ScriptReader::Ints(int* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!mdlReadInt(in, values[i]))
            return false;
    return true;
}

// An optional "tag n" after a polygon's vertex numbers: false (with the error set) for anything else.
bool ScriptReader::OptionalTag(int& tag)
{
    // Zero when no clause follows.
    tag = 0;
    std::string word;
    // Several "tag n" clauses are accepted; the last one read wins.
    while (Word(word, kWordSize)) {
        if (mdlLowerAscii(word) != "tag")
            return Fail(MDL_ERR_UNKNOWN_WORD);
        if (!mdlReadInt(in, tag))
            return Fail(MDL_ERR_OPERAND);
    }
    return true;
}

// Flag names up to the end of the line or a '#': "null" alone gives no bits.
int ScriptReader::Flags(const FlagTable& table, int& bits)
{
    bits = 0;
    std::string word;
    // A command with no flag name at all fails with the table's own code.
    if (!Word(word, kWordSize))
        return Fail(table.missing);
    // "null" must stand alone: "null lit" fails as a bad name.
    if (mdlLowerAscii(word) == "null")
        return Word(word, kWordSize) ? Fail(table.badName) : kGoOn;
    do {
        const std::string lower = mdlLowerAscii(word);
        bool known = false;
        for (const FlagName& flag : table.names) {
            if (lower == flag.name) {
                // Repeating a name just sets the same bit again.
                bits |= flag.value;
                known = true;
            }
        }
        if (!known)
            return Fail(table.badName);
    } while (Word(word, kWordSize));
    return kGoOn;
}

int ScriptReader::ClumpEnd()
{
    // Checked before mdlClumpEnd closes the clump; only the outermost clump, the one closed while
    // the stack held a single entry, becomes the script's result.
    const bool enclosed = context.clumps.size() > 1;
    RkClump* clump = mdlClumpEnd();
    if (!clump)
        return kFail;
    if (enclosed)
        return kGoOn;
    // A second outermost clump replaces the first: the old one's vertex and polygon counts are
    // handed back to the budget by mdlBuildDropped before it is destroyed.
    if (context.result) {
        std::uint64_t vertices = 0, polygons = 0;
        mdlCountTree(context.result, vertices, polygons);
        mdlBuildDropped(vertices, polygons);
        rkDestroyClump(context.result);
    }
    context.result = clump;
    // Outside modelbegin/modelend the first outermost clumpend ends the script; inside a model
    // more clumps may follow, each replacing the last.
    return context.modelOpen ? kGoOn : kEnd;
}

int ScriptReader::ProtoBegin()
{
    std::string name;
    if (!Word(name, kNameSize))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlProtoBegin(name.c_str()));
}

int ScriptReader::Instance(bool applyMaterial)
{
    std::string name;
    if (!Word(name, kNameSize))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlInstancePrototype(name.c_str(), applyMaterial));
}

int ScriptReader::IncludeFile(bool applyMaterial)
{
    std::string name;
    if (!Word(name, kIncludeSize))
        return Fail(MDL_ERR_OPERAND);
    // An include needs an open clump to take the piece; without one the command fails before any
    // file is looked for.
    if (!mdlOpenClump())
        return kFail;
    // The search uses this script's trust and directory; an unfound name sets its own error code.
    const std::optional<std::string> file = mdlFindShapeFileFor(name, context.trust, context.directory);
    if (!file)
        return Fail(MDL_ERR_NOT_FOUND);
    // The included file is read with the same trust and added like a primitive piece; if it fails
    // to read, nothing is added.
    RkClump* clump = mdlReadShapeFile(*file, context.trust);
    if (!clump)
        return kFail;
    return Result(mdlAddPiece(clump, applyMaterial));
}

int ScriptReader::Vertex()
{
    float position[3];
    if (!Reals(position, 3))
        return Fail(MDL_ERR_OPERAND);
    float uv[2];
    float normal[3];
    // Clauses may come in any order; a repeated one overwrites its earlier values, e.g. "vertex 1
    // 2 3 uv 0 1" passes a uv and no normal.
    bool hasUV = false, hasNormal = false;
    std::string word;
    while (Word(word, kWordSize)) {
        const std::string clause = mdlLowerAscii(word);
        if (clause == "uv") {
            if (!Reals(uv, 2))
                return Fail(MDL_ERR_OPERAND);
            hasUV = true;
        } else if (clause == "normal") {
            if (!Reals(normal, 3))
                return Fail(MDL_ERR_OPERAND);
            hasNormal = true;
        } else {
            return Fail(MDL_ERR_UNKNOWN_WORD);
        }
    }
    return Result(mdlVertex(position[0], position[1], position[2], hasUV ? uv : nullptr, hasNormal ? normal : nullptr));
}

int ScriptReader::AddPolygon(int count, const int* numbers)
{
    int tag = 0;
    // The tag is read before the polygon is made, so a stray word after the numbers leaves no
    // polygon behind.
    if (!OptionalTag(tag))
        return kFail;
    RkPolygon* polygon = mdlPolygon(count, numbers);
    if (!polygon)
        return kFail;
    // Only the low 16 bits are kept: tag 65537 is stored as 1.
    rkSetPolygonTag(polygon, static_cast<std::uint16_t>(tag));
    return kGoOn;
}

int ScriptReader::FixedPolygon(int count)
{
    // Four is enough because FixedPolygon is only called with 3 or 4.
    int numbers[4];
    if (!Ints(numbers, count))
        return Fail(MDL_ERR_OPERAND);
    return AddPolygon(count, numbers);
}

int ScriptReader::Polygon()
{
    int count = 0;
    if (!mdlReadInt(in, count))
        return Fail(MDL_ERR_OPERAND);
    // A polygon of a wrong size is dropped with its line; the read goes on.
    if (count < 3) {
        mdlSetError(MDL_ERR_POLYGON_TOO_SMALL);
        return kGoOn;
    }
    if (count > kRkMaxPolygonVertices) {
        mdlSetError(MDL_ERR_POLYGON_TOO_LARGE);
        return kGoOn;
    }
    // Sized for the largest count allowed, which the check above enforces before any number is
    // read.
    std::array<int, kRkMaxPolygonVertices> numbers;
    if (!Ints(numbers.data(), count))
        return Fail(MDL_ERR_OPERAND);
    return AddPolygon(count, numbers.data());
}

int ScriptReader::Block()
{
    float size[3];
    if (!Reals(size, 3))
        return Fail(MDL_ERR_OPERAND);
    // The interface refuses a flat block without a code; a script says why it stopped.
    if (size[0] == 0 || size[1] == 0 || size[2] == 0)
        return Fail(MDL_ERR_PRIMITIVE);
    return Result(mdlBlock(size[0], size[1], size[2]));
}

int ScriptReader::Cylinder()
{
    float values[3];
    int sides = 0;
    if (!Reals(values, 3) || !mdlReadInt(in, sides))
        return Fail(MDL_ERR_OPERAND);
    // Operand order is height, bottom radius, top radius and then the side count.
    return Result(mdlCylinder(values[0], values[1], values[2], sides));
}

int ScriptReader::Cone()
{
    float values[2];
    int sides = 0;
    if (!Reals(values, 2) || !mdlReadInt(in, sides))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlCone(values[0], values[1], sides));
}

int ScriptReader::Disc()
{
    float values[2];
    int sides = 0;
    if (!Reals(values, 2) || !mdlReadInt(in, sides))
        return Fail(MDL_ERR_OPERAND);
    // The first operand is the disc's height on y, the second its radius.
    return Result(mdlDisc(values[0], values[1], sides));
}

int ScriptReader::Sphere()
{
    float radius = 0;
    int level = 0;
    if (!mdlReadReal(in, radius) || !mdlReadInt(in, level))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlSphere(radius, level));
}

int ScriptReader::Hemisphere()
{
    float radius = 0;
    int level = 0;
    if (!mdlReadReal(in, radius) || !mdlReadInt(in, level))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlHemisphere(radius, level));
}

// A script's "tag" is a number from the file: it goes to the clump's tag, never to the user-data word,
// which holds the clump's owning object.
int ScriptReader::Tag()
{
    int tag = 0;
    if (!mdlReadInt(in, tag))
        return Fail(MDL_ERR_OPERAND);
    // A tag needs an open clump; without one the command fails.
    RkClump* proper = mdlOpenClump();
    return Result(proper && rkSetClumpTag(proper, tag));
}

int ScriptReader::Trace()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    const int index = WordIndex(word, {"off", "on"});
    if (index < 0)
        return Fail(MDL_ERR_TRACE_WORD);
    // "off" sends 1 and "on" sends 2.
    return Result(rkSetSetting(RkSetting::Trace, index + 1));
}

int ScriptReader::ChangeHints(FlagChange change)
{
    // Needed because Add and Remove start from the open clump's current hints.
    RkClump* proper = mdlOpenClump();
    if (!proper)
        return kFail;
    int bits = 0;
    if (Flags(kHints, bits) == kFail)
        return kFail;
    const int old = rkGetClumpHints(proper);
    // With old = container|hs, removing "hs" leaves container, adding it keeps both and setting it
    // leaves hs alone.
    const int hints = change == FlagChange::Set ? bits : change == FlagChange::Add ? (old | bits) : (old & ~bits);
    return Result(mdlHints(hints));
}

int ScriptReader::AxisAlignment()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    // "zorientx", "zorienty" and "xyz" keep their positions 2, 3 and 4.
    int alignment = WordIndex(word, {"null", "none", "zorientx", "zorienty", "xyz"});
    if (alignment < 0)
        return Fail(MDL_ERR_ALIGNMENT_WORD);
    alignment = alignment == 0 ? 1 : alignment; // "null" and "none" are both 1
    return Result(mdlAxisAlignment(alignment));
}

int ScriptReader::Color()
{
    float rgb[3];
    if (!Reals(rgb, 3))
        return Fail(MDL_ERR_OPERAND);
    return Result(mdlColor(rgb[0], rgb[1], rgb[2]));
}

int ScriptReader::OneReal(int (*set)(float))
{
    float value = 0;
    if (!mdlReadReal(in, value))
        return Fail(MDL_ERR_OPERAND);
    return Result(set(value));
}

int ScriptReader::Surface()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    // Compared as written, unlike the other words: any other spelling is parsed as the first
    // coefficient, and "Intrinsic" leaves the material unchanged.
    if (word == "Intrinsic")
        return kGoOn;
    float coefficients[3];
    // The first coefficient was already read as a word, so it is parsed from it; the other two
    // come from the line.
    if (!mdlParseReal(word, coefficients[0]) || !Reals(coefficients + 1, 2))
        return Fail(MDL_ERR_OPERAND);
    // The setters run in order and stop at the first failure, so those before it stay applied.
    return Result(mdlAmbient(coefficients[0]) && mdlDiffuse(coefficients[1]) && mdlSpecular(coefficients[2]));
}

int ScriptReader::GeometrySampling()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    const int index = WordIndex(word, {"pointcloud", "wireframe", "solid"});
    if (index < 0)
        return Fail(MDL_ERR_GEOMETRY_SAMPLING);
    // "pointcloud" sends 1, "wireframe" 2 and "solid" 3.
    return Result(mdlGeometrySampling(index + 1));
}

int ScriptReader::LightSampling()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    const int index = WordIndex(word, {"facet", "vertex"});
    if (index < 0)
        return Fail(MDL_ERR_LIGHT_SAMPLING);
    // "facet" sends 1 and "vertex" 2.
    return Result(mdlLightSampling(index + 1));
}

int ScriptReader::Texture()
{
    std::string name;
    if (!Word(name, kTextureSize))
        return Fail(MDL_ERR_OPERAND);
    // "null" clears the texture and the rest of the line is ignored.
    if (mdlLowerAscii(name) == "null")
        return Result(mdlTexture(nullptr));
    std::string maskName;
    std::string word;
    // Optional "mask name" clauses; the last one wins.
    while (Word(word, kWordSize)) {
        if (mdlLowerAscii(word) != "mask")
            return Fail(MDL_ERR_UNKNOWN_WORD);
        if (!Word(maskName, kTextureSize))
            return Fail(MDL_ERR_OPERAND);
    }
    RkRaster* mask = maskName.empty() ? nullptr : mdlResolveMaskRaster(maskName.c_str());
    RkTexture* texture = mdlResolveTexture(name.c_str());
    if (!texture) {
        // The mask raster is destroyed on this path too, so a failed texture leaves nothing
        // behind.
        if (mask)
            rkDestroyRaster(mask);
        return kFail;
    }
    if (mask) {
        rkSetTextureMask(texture, mask);
        // The texture is given the mask before the raster is destroyed here.
        rkDestroyRaster(mask);
    }
    RkMaterial* material = rkGetCurrentMaterialForChange();
    const bool set = material && rkSetMaterialTexture(material, texture);
    // Released whether or not the material took it.
    mdlReleaseResolvedTexture(texture);
    return Result(set);
}

int ScriptReader::ChangeTextureModes(FlagChange change)
{
    int bits = 0;
    if (Flags(kTextureModes, bits) == kFail)
        return kFail;
    // Unlike hints, no open clump is needed: the change starts from the current material's modes.
    const int old = rkGetMaterialTextureModes(rkGetCurrentMaterial());
    const int modes = change == FlagChange::Set ? bits : change == FlagChange::Add ? (old | bits) : (old & ~bits);
    return Result(mdlTextureModes(modes));
}

int ScriptReader::TextureDithering()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    const int index = WordIndex(word, {"on", "off", "auto"});
    if (index < 0)
        return Fail(MDL_ERR_DITHERING_WORD);
    // "on" sends 1, "off" 2 and "auto" 3.
    return Result(rkSetSetting(RkSetting::TextureDithering, index + 1));
}

int ScriptReader::TextureGammaCorrection()
{
    std::string word;
    if (!Word(word, kWordSize))
        return Fail(MDL_ERR_OPERAND);
    const int index = WordIndex(word, {"off", "on"});
    if (index < 0)
        return Fail(MDL_ERR_GAMMA_WORD);
    // "off" sends 1 and "on" 2.
    return Result(rkSetSetting(RkSetting::TextureGammaCorrection, index + 1));
}

int ScriptReader::Translate()
{
    float v[3];
    if (!Reals(v, 3))
        return Fail(MDL_ERR_OPERAND);
    // Preconcat makes the translation act before what the matrix already holds, in the frame later
    // pieces are built in.
    return Result(rkTranslateMatrix(mdlCurrentMatrix(), v[0], v[1], v[2], RkCombine::Preconcat) != nullptr);
}

int ScriptReader::Scale()
{
    float v[3];
    if (!Reals(v, 3))
        return Fail(MDL_ERR_OPERAND);
    return Result(rkScaleMatrix(mdlCurrentMatrix(), v[0], v[1], v[2], RkCombine::Preconcat) != nullptr);
}

int ScriptReader::RotateTop(RkMatrix* top)
{
    // The first three numbers are the axis and the fourth the angle, in the degrees rkRotateMatrix
    // also takes from the primitives.
    float v[4];
    if (!Reals(v, 4))
        return Fail(MDL_ERR_OPERAND);
    if (v[0] == 0 && v[1] == 0 && v[2] == 0)
        return Fail(MDL_ERR_ZERO_VECTOR);
    return Result(rkRotateMatrix(top, v[0], v[1], v[2], v[3], RkCombine::Preconcat) != nullptr);
}

int ScriptReader::LoadTop(RkMatrix* top)
{
    float elements[16];
    if (!Reals(elements, 16))
        return Fail(MDL_ERR_OPERAND);
    return Result(rkLoadMatrix(top, elements) != nullptr);
}

// The Windows-form directory of a full name, and the real path by which the file is recognised when a
// script includes it again.
void DescribeFile(MdlParseContext& context, std::string_view fullName)
{
    // Either kind of slash counts: "a\\b/c.scr" gives the directory "a\\b", and a bare name gives
    // an empty one.
    const std::size_t slash = fullName.find_last_of("\\/");
    context.directory = slash == std::string_view::npos ? std::string() : std::string(fullName.substr(0, slash));
    const std::string native = win32::NativePath(fullName);
    // realpath with a null buffer returns memory from malloc, hence free; if it fails, the native
    // path stands in as the identity.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.c_str(), nullptr), &std::free);
    context.realPath = real ? real.get() : native;
}

} // namespace

// The contexts of the scripts being read, newest last, for recognising a file that includes itself.
namespace {
// Filled by mdlReadScript while a reader runs and emptied in the same order.
std::vector<const MdlParseContext*> readingNow;
}

RkClump* mdlReadScript(ShapeText& text, ShapeTrust trust, std::string_view fullName)
{
    // Checked before a context is pushed, so a too-deep include fails with nothing to undo.
    if (mdlContextDepth() > MDL_MAX_SCRIPT_DEPTH) {
        mdlSetError(MDL_ERR_READ);
        return nullptr;
    }
    MdlParseContext* context = mdlPushContext();
    if (!context)
        return nullptr;
    context->trust = trust;
    context->line = 0;
    // With no full name the real path stays empty and the self-include check below skips this
    // script.
    if (!fullName.empty())
        DescribeFile(*context, fullName);
    for (const MdlParseContext* reading : readingNow) {
        if (!context->realPath.empty() && reading->realPath == context->realPath) {
            mdlSetError(MDL_ERR_READ);
            // A script already being read is refused, and its new context is popped at once.
            mdlPopContext();
            return nullptr;
        }
    }

    readingNow.push_back(context);
    bool ok = false;
    {
        // Scoped by the braces so it ends before readingNow and the context that holds its line
        // counter are popped.
        const MdlFileBuild build(fullName, &context->line);
        // Only allocation failure is caught; ok stays false and no result is taken.
        try {
            ok = ScriptReader(text, *context).Run();
        } catch (const std::bad_alloc&) {
            // What the script built so far goes with its context below; the caller goes on without it.
            mdlBuildHadNoMemory();
        }
    }
    readingNow.pop_back();

    RkClump* result = nullptr;
    if (ok) {
        // Taken only after a good run and cleared in the context; after a failure the result stays
        // with the context.
        result = context->result;
        context->result = nullptr;
        // E.g. "modelbegin" then "modelend" with no clump ends well but gives null with this
        // error.
        if (!result)
            mdlSetError(MDL_ERR_NO_RESULT);
    }
    // If the context cannot be popped, a result already taken is destroyed and null returned.
    if (!mdlPopContext() && result) {
        rkDestroyClump(result);
        result = nullptr;
    }
    return result;
}
