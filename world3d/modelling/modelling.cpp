/*
 * Builds clump trees for model scripts on top of the render kit's matrix, material and clump
 * calls. One module-wide state holds a joint matrix stack and a chain of parse contexts, one per
 * script being read, with the last as the current one. Within a context, model, clump and
 * prototype begin/end calls must nest; each begin records the depths of the modelling, joint and
 * material stacks, and the matching end or an unwind pops back to them. Vertices and polygons go
 * to piece 0 of the innermost open clump; closing it merges its pieces into one clump, which
 * becomes a child of the enclosing clump or the result.
 */
#include "world3d/modelling/modelling.h"

#include "platform/win32/paths.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/mdlerrors.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Depth of the joint stack when the module opens; it grows when full.
constexpr int kJointStackDepth = 8;
// Room piece 0 starts with (a cube's vertices); it grows as vertices and polygons arrive, and builders of
// bigger shapes reserve what they need. A world of many small shapes makes thousands of pieces.
constexpr int kPieceVertexRoom = 24;
constexpr int kPiecePolygonRoom = 8;

// Owns the joint stack, which mdlOpen creates and mdlClose destroys, and every parse context; the
// modelling stack belongs to the kit.
struct Module {
    RkMatrixStack* joints = nullptr;
    std::vector<std::unique_ptr<MdlParseContext>> chain; // [0] is the base context
};

Module module;

RkMatrixStack* Matrices()
{
    return rkGetModellingStack();
}

// Pushes a stack and makes its new top the identity.
bool PushIdentity(RkMatrixStack* stack)
{
    if (!rkPushMatrix(stack))
        return false;
    rkIdentityMatrix(rkMatrixStackTop(stack));
    return true;
}

// Pops only when the stack is deeper than depth; a stack already at or below it counts as success,
// so stack at 3 and target 5 answers true with no pop.
bool PopTo(RkMatrixStack* stack, int depth)
{
    return rkMatrixStackDepth(stack) <= depth || rkPopMatrixToDepth(stack, depth);
}

bool PopMaterialTo(int depth)
{
    return rkMaterialStackDepth() <= depth || rkPopMaterialToDepth(depth);
}

void DestroyPieces(MdlCreationContext& clump)
{
    for (RkClump* piece : clump.pieces)
        if (piece)
            rkDestroyClump(piece);
    clump.pieces.clear();
}

// Destroys the innermost creation context: its pieces go, and the stacks return to its recorded depths.
bool DropClump(MdlParseContext& context)
{
    MdlCreationContext& clump = context.clumps.back();
    DestroyPieces(clump);
    // The && chain stops at the first stack that fails to pop, leaving the later ones as they are;
    // the clump leaves the context either way.
    const bool popped = PopTo(Matrices(), clump.matrixDepth) && PopTo(module.joints, clump.jointDepth)
        && PopMaterialTo(clump.materialDepth);
    context.clumps.pop_back();
    return popped;
}

void FreePrototypes(MdlParseContext& context)
{
    // A prototype whose clump is still null, one still being built, is skipped.
    for (MdlPrototype& prototype : context.prototypes)
        if (prototype.clump)
            rkDestroyClump(prototype.clump);
    context.prototypes.clear();
}

void SaveSettings(MdlParseContext& context)
{
    for (std::size_t i = 0; i < MDL_SAVED_SETTINGS.size(); ++i) {
        int value = 0;
        // A setting the kit would not report is marked unsaved, and RestoreSettings then leaves it
        // alone.
        context.settings[i].saved = rkGetSetting(MDL_SAVED_SETTINGS[i], &value) != 0;
        context.settings[i].value = value;
    }
}

void RestoreSettings(MdlParseContext& context)
{
    for (std::size_t i = 0; i < MDL_SAVED_SETTINGS.size(); ++i) {
        if (context.settings[i].saved)
            rkSetSetting(MDL_SAVED_SETTINGS[i], context.settings[i].value);
        // Clearing the flag makes a second restore write nothing, as when mdlModelEnd restores and
        // a later unwind runs again.
        context.settings[i].saved = false;
    }
}

bool PopModelStacks(MdlParseContext& context)
{
    const bool popped = PopTo(Matrices(), context.savedMatrixDepth) && PopTo(module.joints, context.savedJointDepth)
        && PopMaterialTo(context.savedMaterialDepth);
    // -1 marks that no model stacks are pushed; mdlUnwindContext tests savedMatrixDepth against
    // it.
    context.savedMatrixDepth = context.savedJointDepth = context.savedMaterialDepth = -1;
    return popped;
}

// The local frame of a piece: its joint and modelling matrices together.
RkMatrix PieceLocal(const RkClump* piece)
{
    // The product is formed as rkMultiplyMatrix combines joint and matrix, in that order.
    RkMatrix joint, matrix, local;
    rkGetClumpJointMatrix(piece, &joint);
    rkGetClumpMatrix(piece, &matrix);
    rkMultiplyMatrix(&joint, &matrix, &local);
    return local;
}

bool IsIdentity(const RkMatrix& m)
{
    // A default-constructed RkMatrix is the comparison value, compared byte for byte.
    static const RkMatrix identity;
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// Moves every child of `piece` under `target`, each first placed by the piece's local frame.
bool AdoptChildren(RkClump* target, RkClump* piece, const RkMatrix& local)
{
    // Each pass takes the piece's current first child; once it has been added under target the
    // next child comes first, and the loop ends when the piece has none. A failed add returns with
    // the remaining children still under the piece.
    while (RkClump* child = rkGetFirstChildClump(piece)) {
        if (!IsIdentity(local))
            rkTransformClump(child, &local, RkCombine::Postconcat);
        if (!rkAddChildClump(target, child))
            return false;
    }
    return true;
}

// How many clumps are open in the build under way: those of the scripts that include one another, each
// included file's tree going into its includer's open clump.
int OpenClumpDepth()
{
    int depth = 0;
    // Walks from the innermost context outward and stops after the first that starts a build, so
    // with [base, A(buildBase, 2 clumps), B(1 clump)] the depth is 1 + 2 = 3.
    for (auto at = module.chain.rbegin(); at != module.chain.rend(); ++at) {
        depth += static_cast<int>((*at)->clumps.size());
        if ((*at)->buildBase)
            break;
    }
    return depth;
}

// How many levels the clump's tree holds (1 for a clump alone), found without recursion: a tree handed in
// is not yet known to be shallow.
int TreeHeight(const RkClump* root)
{
    int height = 0;
    int depth = 1;
    // A pre-order walk: descend to a first child when there is one, otherwise climb until a parent
    // has a next sibling; root, child and grandchild give height 3.
    for (const RkClump* at = root; at;) {
        height = std::max(height, depth);
        if (const RkClump* child = rkGetFirstChildClump(at)) {
            at = child;
            ++depth;
            continue;
        }
        while (at != root && !rkGetNextSiblingClump(at)) {
            at = rkGetClumpParent(at);
            --depth;
        }
        at = at == root ? nullptr : rkGetNextSiblingClump(at);
    }
    return height;
}

// Merges the pieces of the innermost open clump into one new clump.
RkClump* MergePieces(const MdlCreationContext& context)
{
    int vertices = 0, polygons = 0;
    for (const RkClump* piece : context.pieces) {
        vertices += rkGetClumpNumVertices(piece);
        polygons += rkGetClumpNumPolygons(piece);
    }
    // Room is the sum of the pieces' vertices and polygons, at least 1 of each, so pieces with no
    // geometry still get a clump.
    RkClump* merged = rkCreateClump(std::max(vertices, 1), std::max(polygons, 1));
    if (!merged)
        return nullptr;
    bool ok = true;
    try {
        for (RkClump* piece : context.pieces) {
            const RkMatrix local = PieceLocal(piece);
            // Once a step fails, the short-circuit skips every later append and adoption; the
            // geometry goes in placed by each piece's local frame, none passed for the identity.
            ok = ok && rkAppendClumpGeometry(merged, piece, IsIdentity(local) ? nullptr : &local);
            ok = ok && AdoptChildren(merged, piece, local);
        }
    } catch (const std::bad_alloc&) {
        rkDestroyClump(merged);
        throw;
    }
    const RkClump* proper = context.pieces.front();
    // The merged geometry is in the clump's own frame; the matrix and joint recorded at
    // mdlClumpBegin then place the whole clump.
    ok = ok && rkTransformClump(merged, &context.matrix, RkCombine::Replace)
        && rkTransformClumpJoint(merged, &context.joint, RkCombine::Replace);
    if (ok) {
        // Data, tag, hints and alignment were set through mdlHints and the like on piece 0, the
        // clump proper, and pass to the merged clump from it.
        rkSetClumpData(merged, rkGetClumpData(proper));
        rkSetClumpTag(merged, rkGetClumpTag(proper));
        rkSetClumpHints(merged, rkGetClumpHints(proper));
        rkSetClumpAxisAlignment(merged, rkGetClumpAxisAlignment(proper));
    }
    if (!ok) {
        rkDestroyClump(merged);
        return nullptr;
    }
    return merged;
}

// A clump of one piece in the clump's own frame is that piece as it stands: it is taken out of the
// context, instead of copied polygon by polygon into a new clump, and given the clump's matrices. Null
// when the clump has other pieces or the piece a frame of its own (they are merged).
RkClump* KeepSolePiece(MdlCreationContext& context)
{
    if (context.pieces.size() != 1 || !IsIdentity(PieceLocal(context.pieces.front())))
        return nullptr;
    RkClump* piece = context.pieces.front();
    if (!rkTransformClump(piece, &context.matrix, RkCombine::Replace)
        || !rkTransformClumpJoint(piece, &context.joint, RkCombine::Replace))
        return nullptr;
    // Emptying the list keeps DropClump from destroying the piece now being returned.
    context.pieces.clear();
    return piece;
}

bool IsEmptyClump(const MdlCreationContext& context)
{
    // Only a clump still holding just its own piece can be empty; any added piece, even an empty
    // one, makes it non-empty.
    if (context.pieces.size() != 1)
        return false;
    const RkClump* proper = context.pieces.front();
    return rkGetClumpNumVertices(proper) == 0 && rkGetClumpNumPolygons(proper) == 0
        && rkGetFirstChildClump(proper) == nullptr;
}

// Closes the innermost clump: its pieces become one clump, a child of the enclosing clump when there is
// one, and otherwise the answer.
RkClump* FinishClump(MdlParseContext& context)
{
    MdlCreationContext* open = context.CurrentClump();
    if (!open) {
        mdlSetError(MDL_ERR_NOTHING_OPEN);
        return nullptr;
    }
    if (IsEmptyClump(*open)) {
        // An empty clump is discarded with its stacks popped, and the error reports it to the
        // caller.
        DropClump(context);
        mdlSetError(MDL_ERR_EMPTY_CLUMP);
        return nullptr;
    }
    RkClump* merged = KeepSolePiece(*open);
    if (!merged)
        merged = MergePieces(*open);
    // The context is dropped whether or not merging worked, so the stacks always return to the
    // clump's recorded depths.
    const bool dropped = DropClump(context);
    if (!merged)
        return nullptr;
    // A clump whose stacks could not be restored is not kept.
    if (!dropped) {
        rkDestroyClump(merged);
        return nullptr;
    }
    if (MdlCreationContext* enclosing = context.CurrentClump()) {
        // The finished clump is hung under the enclosing clump's piece 0, and the pointer handed
        // back is then one that tree owns.
        if (!rkAddChildClump(enclosing->pieces.front(), merged)) {
            rkDestroyClump(merged);
            return nullptr;
        }
        return merged;
    }
    // mdlProtoEnd clears inPrototype before calling here, so this is reached when mdlClumpEnd
    // closes a prototype's own clump; the tree is destroyed and the error set.
    if (context.inPrototype) {
        rkDestroyClump(merged);
        mdlSetError(MDL_ERR_STILL_OPEN);
        return nullptr;
    }
    return merged;
}

RkClump* FinishOne(RkClump* clump, void* failed)
{
    if (rkFinishClump(clump))
        return clump;
    *static_cast<bool*>(failed) = true;
    return nullptr;
}

// Computes the derived data of a finished tree; false when any clump of it fails.
bool FinishTree(RkClump* clump)
{
    bool failed = false;
    rkForAllClumpsInHierarchy(clump, FinishOne, &failed);
    return !failed;
}

MdlParseContext* ContextOrError()
{
    MdlParseContext* context = mdlCurrentContext();
    if (!context)
        mdlSetError(MDL_ERR_NOT_OPEN);
    return context;
}

// The floor below which a stack may not be popped: what the innermost open clump or model pushed, and
// outside both what the script found when it began.
int MatrixFloor(const MdlParseContext& c, int MdlCreationContext::*clumpDepth, int savedDepth, int entryDepth)
{
    // Beginning a clump pushes one level above its recorded depth, so that level stays: with a
    // recorded depth of 2 the floor is 3, and a stack at 3 is not popped.
    if (!c.clumps.empty())
        return c.clumps.back().*clumpDepth + 1;
    if (c.modelOpen)
        return savedDepth + 1;
    // Outside any clump or model the floor is what the stack held when the script began, never
    // below 1, so the bottom level is kept.
    return std::max(1, entryDepth);
}

MdlPrototype* FindPrototype(MdlParseContext& context, const char* name)
{
    // Searched from the back, so the latest prototype of a name hides earlier ones.
    for (auto it = context.prototypes.rbegin(); it != context.prototypes.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

RkMaterial* MaterialForChange()
{
    return rkGetCurrentMaterialForChange();
}

int Ok(const void* p)
{
    return p != nullptr;
}

int OpenModule()
{
    return mdlOpen();
}

void CloseModule()
{
    mdlClose();
}

int ReplaceShapePath(const char* path)
{
    // The hook replaces the shape path rather than adding to it.
    return mdlSetShapePath(path, MDL_SHAPEPATH_REPLACE);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The context chain

MdlParseContext* mdlCurrentContext()
{
    return module.chain.empty() ? nullptr : module.chain.back().get();
}

int mdlContextDepth()
{
    return static_cast<int>(module.chain.size());
}

int mdlScriptDepth()
{
    // Counts contexts from the innermost out, including the first that starts a build; with none,
    // the whole chain.
    int depth = 0;
    for (auto at = module.chain.rbegin(); at != module.chain.rend(); ++at) {
        ++depth;
        if ((*at)->buildBase)
            break;
    }
    return depth;
}

bool mdlAnyModelOpen()
{
    return std::any_of(module.chain.begin(), module.chain.end(),
                       [](const std::unique_ptr<MdlParseContext>& context) { return context->modelOpen; });
}

MdlParseContext* mdlPushContext(bool buildBase)
{
    // mdlOpen must have made the base context first.
    if (module.chain.empty()) {
        mdlSetError(MDL_ERR_NOT_OPEN);
        return nullptr;
    }
    try {
        module.chain.push_back(std::make_unique<MdlParseContext>());
    } catch (const std::bad_alloc&) {
        mdlSetError(MDL_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    MdlParseContext* context = module.chain.back().get();
    context->buildBase = buildBase;
    // The entry depths let mdlPopContext return every stack to where this script found it, and
    // bound the guarded pops.
    context->entryMatrixDepth = rkMatrixStackDepth(Matrices());
    context->entryJointDepth = rkMatrixStackDepth(module.joints);
    context->entryMaterialDepth = rkMaterialStackDepth();
    return context;
}

bool mdlPopContext()
{
    // The base context is never popped.
    if (module.chain.size() < 2)
        return false;
    // The context leaves the chain before it is unwound, and the unique_ptr destroys it on return.
    std::unique_ptr<MdlParseContext> context = std::move(module.chain.back());
    module.chain.pop_back();
    const bool unwound = mdlUnwindContext(*context);
    // Unwinding has already run; the stack pops then stop at the first that fails.
    return PopTo(Matrices(), context->entryMatrixDepth) && PopTo(module.joints, context->entryJointDepth)
        && PopMaterialTo(context->entryMaterialDepth) && unwound;
}

bool mdlUnwindContext(MdlParseContext& context)
{
    bool ok = true;
    while (!context.clumps.empty())
        ok = DropClump(context) && ok;
    FreePrototypes(context);
    // A non-negative saved depth means mdlModelBegin pushed the model's stack levels.
    if (context.savedMatrixDepth >= 0)
        ok = PopModelStacks(context) && ok;
    if (context.result) {
        rkDestroyClump(context.result);
        context.result = nullptr;
    }
    RestoreSettings(context);
    context.modelOpen = false;
    context.inPrototype = false;
    context.line = -1;
    return ok;
}

RkMatrixStack* mdlJointStack()
{
    return module.joints;
}

RkMatrix* mdlCurrentMatrix()
{
    return rkMatrixStackTop(Matrices());
}

RkMatrix* mdlCurrentJoint()
{
    return rkMatrixStackTop(module.joints);
}

RkClump* mdlOpenClump()
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return nullptr;
    MdlCreationContext* open = context->CurrentClump();
    if (!open) {
        mdlSetError(MDL_ERR_NO_CLUMP);
        return nullptr;
    }
    // Piece 0 is the clump proper, where vertices, polygons and clump settings go.
    return open->pieces.front();
}

int mdlAddPiece(RkClump* clump, bool applyMaterial)
{
    MdlParseContext* context = mdlCurrentContext();
    MdlCreationContext* open = context ? context->CurrentClump() : nullptr;
    if (!open) {
        // The piece is owned from the call on: every refusal destroys it.
        rkDestroyClump(clump);
        return mdlSetError(context ? MDL_ERR_NO_CLUMP : MDL_ERR_NOT_OPEN);
    }
    // The piece merges into the open clump, its children becoming the clump's.
    if (OpenClumpDepth() + TreeHeight(clump) - 1 > MDL_MAX_CLUMP_DEPTH) {
        rkDestroyClump(clump);
        mdlBuildNestsTooDeep();
        return 0;
    }
    // The piece is placed by the current modelling matrix and takes the current material when
    // asked.
    if (!rkTransformClump(clump, mdlCurrentMatrix(), RkCombine::Preconcat)
        || (applyMaterial && !rkSetClumpMaterial(clump, rkGetCurrentMaterial()))) {
        rkDestroyClump(clump);
        return 0;
    }
    try {
        open->pieces.push_back(clump);
    } catch (const std::bad_alloc&) {
        rkDestroyClump(clump);
        return mdlSetError(MDL_ERR_OUT_OF_MEMORY);
    }
    return 1;
}

int mdlInstancePrototype(const char* name, bool applyMaterial)
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    if (!name)
        return mdlSetError(MDL_ERR_NULL_ARGUMENT);
    const MdlPrototype* prototype = FindPrototype(*context, name);
    if (!prototype)
        return mdlSetError(MDL_ERR_UNKNOWN_PROTOTYPE);
    if (!prototype->clump)
        return mdlSetError(MDL_ERR_PROTO_WITHOUT_CLUMP);
    // Counted before it is copied: prototypes instanced tenfold within each other are refused before the
    // copies' memory is spent.
    std::uint64_t vertices = 0, polygons = 0;
    mdlCountTree(prototype->clump, vertices, polygons);
    // mdlCountTree totals the whole prototype tree, so nested instances are judged by everything
    // they would copy.
    if (!mdlBuildFits(vertices, polygons))
        return 0;
    RkClump* copy = nullptr;
    try {
        copy = rkCopyClump(prototype->clump);
    } catch (const std::bad_alloc&) {
        mdlBuildHadNoMemory();
        return 0;
    }
    if (!copy)
        return 0;
    return mdlAddPiece(copy, applyMaterial);
}

int mdlPopMatrixGuarded()
{
    const MdlParseContext* c = ContextOrError();
    if (!c)
        return 0;
    const int floor = MatrixFloor(*c, &MdlCreationContext::matrixDepth, c->savedMatrixDepth, c->entryMatrixDepth);
    // At the floor the pop is skipped yet reported as success, so a script's extra pop does
    // nothing.
    if (rkMatrixStackDepth(Matrices()) <= floor)
        return 1;
    return rkPopMatrix(Matrices());
}

int mdlPopJointGuarded()
{
    const MdlParseContext* c = ContextOrError();
    if (!c)
        return 0;
    const int floor = MatrixFloor(*c, &MdlCreationContext::jointDepth, c->savedJointDepth, c->entryJointDepth);
    if (rkMatrixStackDepth(module.joints) <= floor)
        return 1;
    return rkPopMatrix(module.joints);
}

int mdlPopMaterialGuarded()
{
    const MdlParseContext* c = ContextOrError();
    if (!c)
        return 0;
    const int floor = MatrixFloor(*c, &MdlCreationContext::materialDepth, c->savedMaterialDepth, c->entryMaterialDepth);
    if (rkMaterialStackDepth() <= floor)
        return 1;
    return rkPopMaterial();
}

RkTexture* mdlResolveTexture(const char* name)
{
    const MdlParseContext* context = mdlCurrentContext();
    // Without a context the lookup counts as local.
    const bool local = !context || context->trust == ShapeTrust::Local;
    // Local requests outside a file build go straight to the kit's named-texture reader.
    if (local && !mdlFileBuildUnderWay())
        return rkReadNamedTexture(name);
    if (!name) {
        mdlSetError(MDL_ERR_NULL_ARGUMENT);
        return nullptr;
    }
    // A non-local script's name is checked by mdlIsConfinedNameRefused before any lookup.
    if (!local && mdlIsConfinedNameRefused(name)) {
        mdlSetError(MDL_ERR_NOT_FOUND);
        return nullptr;
    }
    // A texture already in the dictionary is returned without reading a file.
    if (RkTexture* known = rkFindNamedTexture(name))
        return known;
    std::optional<std::string> file;
    if (local) {
        if (const char* found = mdlFindShapeFile(name))
            file = found;
    } else {
        // A non-local script's files are sought by its trust and directory.
        file = mdlFindShapeFileFor(name, context->trust, context->directory);
    }
    if (!file) {
        mdlSetError(MDL_ERR_NOT_FOUND);
        return nullptr;
    }
    // A shape file's texture is asked against the textures' budget by its header before it is read, and the
    // tally once it is.
    if (!mdlTextureFileFits(win32::NativePath(*file)))
        return nullptr;
    RkTexture* texture = rkReadTexture(file->c_str());
    // The header check cannot see the full cost, so the texture budget is checked again once the
    // texture is read.
    if (texture && !mdlTexturesWithinBudget()) {
        rkDestroyTexture(texture);
        return nullptr;
    }
    if (texture && rkAddNamedTexture(texture, name))
        rkDestroyTexture(texture); // the dictionary holds it now
    return texture;
}

void mdlReleaseResolvedTexture(RkTexture* texture)
{
    // A texture is destroyed only when rkTextureDictionaryDepth is 0; otherwise it is left as it
    // is.
    if (texture && rkTextureDictionaryDepth() == 0)
        rkDestroyTexture(texture);
}

RkRaster* mdlResolveMaskRaster(const char* name)
{
    const MdlParseContext* context = mdlCurrentContext();
    // A local script's name goes straight to the reader; others must resolve to a file through
    // their trust and directory.
    if (!context || context->trust == ShapeTrust::Local)
        return rkReadMaskRaster(name);
    const std::optional<std::string> file = mdlFindShapeFileFor(name, context->trust, context->directory);
    if (!file) {
        mdlSetError(MDL_ERR_NOT_FOUND);
        return nullptr;
    }
    return rkReadMaskRaster(file->c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Opening and closing

int mdlOpen()
{
    // Opening is idempotent: a chain that exists means the module is open, and nothing is created
    // again.
    if (!module.chain.empty())
        return 1;
    module.joints = rkCreateMatrixStack(kJointStackDepth);
    if (!module.joints)
        return 0;
    module.chain.push_back(std::make_unique<MdlParseContext>());
    return 1;
}

void mdlClose()
{
    // Remembered shapes go first, then each context innermost first, each with its stacks unwound.
    mdlForgetShapes();
    while (!module.chain.empty()) {
        mdlUnwindContext(*module.chain.back());
        module.chain.pop_back();
    }
    if (module.joints) {
        rkDestroyMatrixStack(module.joints);
        module.joints = nullptr;
    }
}

void mdlRegisterWithKit()
{
    RkModuleHooks hooks;
    hooks.open = OpenModule;
    hooks.close = CloseModule;
    hooks.setShapePath = ReplaceShapePath;
    hooks.findFile = mdlFindShapeFile;
    rkSetModuleHooks(hooks);
}

namespace {
// libovx3d hands the kit its hooks as it loads, before anything can open the kit.
const bool registeredWithKit = (mdlRegisterWithKit(), true);
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Models, clumps and prototypes

int mdlModelBegin()
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    // Models do not nest, and none may begin inside an open clump.
    if (context->modelOpen || !context->clumps.empty())
        return mdlSetError(MDL_ERR_MODEL_OPEN);
    // Depths are recorded before the pushes, so PopModelStacks can undo a push that stopped
    // partway.
    context->savedMatrixDepth = rkMatrixStackDepth(Matrices());
    context->savedJointDepth = rkMatrixStackDepth(module.joints);
    context->savedMaterialDepth = rkMaterialStackDepth();
    if (!PushIdentity(Matrices()) || !PushIdentity(module.joints) || !rkPushMaterial() || !rkResetMaterial()) {
        PopModelStacks(*context);
        return 0;
    }
    // Settings are saved after the pushes and prototypes of an earlier model are freed, so each
    // model starts with none.
    SaveSettings(*context);
    FreePrototypes(*context);
    context->modelOpen = true;
    return 1;
}

int mdlModelEnd()
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    if (!context->modelOpen)
        return mdlSetError(MDL_ERR_NOTHING_OPEN);
    context->modelOpen = false;
    // Ending with clumps or a prototype still open unwinds the whole context, destroying them,
    // before the error is set.
    if (!context->clumps.empty() || context->inPrototype) {
        mdlUnwindContext(*context);
        return mdlSetError(MDL_ERR_STILL_OPEN);
    }
    const bool popped = PopModelStacks(*context);
    RestoreSettings(*context);
    FreePrototypes(*context);
    return popped;
}

int mdlClumpBegin()
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    if (OpenClumpDepth() >= MDL_MAX_CLUMP_DEPTH) {
        mdlBuildNestsTooDeep();
        return 0;
    }
    // A free clump, outside any model and clump, keeps the creation context's default matrix and
    // joint and starts from a reset material; others take the current matrix and joint, which
    // place the finished clump.
    const bool free = !context->modelOpen && context->clumps.empty();
    MdlCreationContext clump;
    if (!free) {
        clump.matrix = *mdlCurrentMatrix();
        clump.joint = *mdlCurrentJoint();
    }
    // The depths are recorded before this clump's pushes, so DropClump pops exactly those pushes.
    clump.matrixDepth = rkMatrixStackDepth(Matrices());
    clump.jointDepth = rkMatrixStackDepth(module.joints);
    clump.materialDepth = rkMaterialStackDepth();
    RkClump* proper = rkCreateClump(kPieceVertexRoom, kPiecePolygonRoom);
    if (!proper)
        return 0;
    try {
        clump.pieces.reserve(8);
        clump.pieces.push_back(proper);
        context->clumps.push_back(std::move(clump));
    } catch (const std::bad_alloc&) {
        rkDestroyClump(proper);
        return mdlSetError(MDL_ERR_OUT_OF_MEMORY);
    }
    // The material is pushed and reset only for a free clump, so nested clumps inherit the
    // material; fresh identity tops make vertices clump-local.
    const bool pushed = rkPushMaterial() && (!free || rkResetMaterial()) && PushIdentity(Matrices())
        && PushIdentity(module.joints);
    if (!pushed) {
        // DropClump destroys piece 0 and pops whatever of the pushes succeeded.
        DropClump(*context);
        return 0;
    }
    return 1;
}

RkClump* mdlClumpEnd(RkClump** clump)
{
    // The out-parameter is cleared first, so on any failure it reads null.
    if (clump)
        *clump = nullptr;
    MdlParseContext* context = ContextOrError();
    if (!context)
        return nullptr;
    RkClump* finished = FinishClump(*context);
    if (!finished)
        return nullptr;
    // A tree read from an included file is finished by its includer's pass.
    if (mdlScriptDepth() <= 2 && context->clumps.empty() && !FinishTree(finished)) {
        rkDestroyClump(finished);
        return nullptr;
    }
    if (clump)
        *clump = finished;
    return finished;
}

int mdlProtoBegin(const char* name)
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    if (!context->modelOpen)
        return mdlSetError(MDL_ERR_PROTO_OUTSIDE_MODEL);
    if (!context->clumps.empty())
        return mdlSetError(MDL_ERR_PROTO_IN_CLUMP);
    if (!name)
        return mdlSetError(MDL_ERR_NULL_ARGUMENT);
    try {
        // The record goes in before its clump begins and is removed again if the clump cannot
        // begin.
        context->prototypes.push_back(MdlPrototype{name, nullptr});
    } catch (const std::bad_alloc&) {
        return mdlSetError(MDL_ERR_OUT_OF_MEMORY);
    }
    if (!mdlClumpBegin()) {
        context->prototypes.pop_back();
        return 0;
    }
    context->inPrototype = true;
    return 1;
}

int mdlProtoEnd()
{
    MdlParseContext* context = ContextOrError();
    if (!context)
        return 0;
    if (!context->modelOpen)
        return mdlSetError(MDL_ERR_PROTO_OUTSIDE_MODEL);
    if (!context->inPrototype || context->clumps.empty())
        return mdlSetError(MDL_ERR_NOTHING_OPEN);
    // The prototype's own clump must be the one that closes: ending it with a clump still open inside would
    // store a child of that clump as the prototype.
    if (context->clumps.size() > 1)
        return mdlSetError(MDL_ERR_STILL_OPEN);
    // inPrototype is cleared first, since FinishClump refuses an outermost clump closed while it
    // is set.
    context->inPrototype = false;
    RkClump* clump = FinishClump(*context);
    if (!clump) {
        context->prototypes.pop_back();
        return 0;
    }
    // The prototype keeps the tree, in no scene, until FreePrototypes destroys it.
    context->prototypes.back().clump = clump;
    return 1;
}

int mdlProtoInstance(const char* name)
{
    return mdlInstancePrototype(name, true);
}

// ---------------------------------------------------------------------------------------------------------
// Vertices and polygons

int mdlVertex(float x, float y, float z, const float* uv, const float* normal)
{
    RkClump* proper = mdlOpenClump();
    // The build budget is asked for one vertex before anything is added.
    if (!proper || !mdlBuildFits(1, 0))
        return 0;
    const RkMatrix* current = mdlCurrentMatrix();
    const RkV3d position{x, y, z};
    RkV3d placed;
    // The point is placed by the current modelling matrix, which inside a clump is relative to its
    // identity push.
    rkTransformPoint(current, &position, &placed);
    RkUV coordinates;
    if (uv)
        coordinates = RkUV{uv[0], uv[1]};
    RkV3d turned;
    if (normal) {
        // A zero normal has no direction, so it is refused before being turned by the matrix.
        if (normal[0] == 0 && normal[1] == 0 && normal[2] == 0)
            return mdlSetError(MDL_ERR_ZERO_VECTOR);
        const RkV3d given{normal[0], normal[1], normal[2]};
        rkTransformVector(current, &given, &turned);
    }
    return rkAddVertexExt(proper, placed, uv ? &coordinates : nullptr, normal ? &turned : nullptr);
}

int mdlReserveVertices(int count)
{
    RkClump* proper = mdlOpenClump();
    return proper && rkReserveVertices(proper, count) ? 1 : 0;
}

int mdlReservePolygons(int polygons, int corners)
{
    RkClump* proper = mdlOpenClump();
    return proper && rkReservePolygons(proper, polygons, corners) ? 1 : 0;
}

namespace {

// Adds the polygon to the open clump; the clump and the polygon's index, or a null clump when refused.
std::pair<RkClump*, int> AddOpenPolygon(int count, const int* indices)
{
    RkClump* proper = mdlOpenClump();
    if (!proper)
        return {nullptr, -1};
    if (!indices) {
        mdlSetError(MDL_ERR_NULL_ARGUMENT);
        return {nullptr, -1};
    }
    if (count < 3) {
        mdlSetError(MDL_ERR_POLYGON_TOO_SMALL);
        return {nullptr, -1};
    }
    if (count > kRkMaxPolygonVertices) {
        mdlSetError(MDL_ERR_POLYGON_TOO_LARGE);
        return {nullptr, -1};
    }
    const int defined = rkGetClumpNumVertices(proper);
    for (int i = 0; i < count; ++i) {
        // Vertex numbers start at 1: with 4 vertices defined, 1 to 4 pass and 0 or 5 set the
        // error.
        if (indices[i] < 1 || indices[i] > defined) {
            mdlSetError(MDL_ERR_VERTEX_NUMBER);
            return {nullptr, -1};
        }
    }
    if (!mdlBuildFits(0, 1))
        return {nullptr, -1};
    const int added = rkAddClumpPolygon(proper, count, indices);
    // A negative index from the kit means the polygon was not added.
    return {added < 0 ? nullptr : proper, added};
}

} // namespace

RkPolygon* mdlPolygon(int count, const int* indices)
{
    const auto [clump, index] = AddOpenPolygon(count, indices);
    return clump ? rkGetClumpPolygon(clump, index) : nullptr;
}

int mdlAddPolygon(int count, const int* indices) { return AddOpenPolygon(count, indices).first ? 1 : 0; }

// ---------------------------------------------------------------------------------------------------------
// Material and clump state

int mdlColor(float r, float g, float b)
{
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialColor(m, r, g, b));
}

int mdlAmbient(float a)
{
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialAmbient(m, a));
}

int mdlDiffuse(float d)
{
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialDiffuse(m, d));
}

int mdlSpecular(float s)
{
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialSpecular(m, s));
}

int mdlOpacity(float o)
{
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialOpacity(m, o));
}

int mdlGeometrySampling(int sampling)
{
    // Only 1 to 3 are accepted before the value is cast to RkGeometrySampling.
    if (sampling < 1 || sampling > 3)
        return mdlSetError(MDL_ERR_GEOMETRY_SAMPLING);
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialGeometrySampling(m, static_cast<RkGeometrySampling>(sampling)));
}

int mdlLightSampling(int sampling)
{
    if (sampling < 1 || sampling > 2)
        return mdlSetError(MDL_ERR_LIGHT_SAMPLING);
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialLightSampling(m, static_cast<RkLightSampling>(sampling)));
}

int mdlTexture(const char* name)
{
    RkTexture* texture = nullptr;
    // A null name clears the material's texture; a name that does not resolve fails with the
    // material unchanged.
    if (name && !(texture = mdlResolveTexture(name)))
        return 0;
    RkMaterial* m = MaterialForChange();
    const int ok = m && Ok(rkSetMaterialTexture(m, texture));
    // The texture is released after the material has been set.
    mdlReleaseResolvedTexture(texture);
    return ok;
}

int mdlTextureModes(int bits)
{
    if (bits < 0 || bits >= kRkTextureModeLimit)
        return mdlSetError(MDL_ERR_TEXTURE_MODE_BITS);
    RkMaterial* m = MaterialForChange();
    return m && Ok(rkSetMaterialTextureModes(m, bits));
}

int mdlHints(int bits)
{
    RkClump* proper = mdlOpenClump();
    if (!proper)
        return 0;
    // The open clump is checked before the bits, so with no clump the error comes from
    // mdlOpenClump.
    if (bits < 0 || bits >= kRkHintLimit)
        return mdlSetError(MDL_ERR_HINT_BITS);
    return Ok(rkSetClumpHints(proper, bits));
}

int mdlAxisAlignment(int alignment)
{
    RkClump* proper = mdlOpenClump();
    if (!proper)
        return 0;
    if (alignment < 1 || alignment > 4)
        return mdlSetError(MDL_ERR_AXIS_ALIGNMENT);
    return Ok(rkSetClumpAxisAlignment(proper, static_cast<RkAxisAlignment>(alignment)));
}
