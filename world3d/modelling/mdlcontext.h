#pragma once
// The modelling module's state, shared by the modelling interface and the shape-file readers: a chain of
// parse contexts (a base one for direct calls and one per script being read, the newest current), each with
// its model, open clumps ("creation contexts") and prototypes.

#include "platform/renderkit/renderkit.h"
#include "world3d/modelling/shapepath.h"

#include <array>
#include <string>
#include <vector>

// One open clump. Piece 0 is the clump proper (vertices and polygons go into it); primitives, includes and
// prototype instances are further pieces, merged into one clump when it closes.
struct MdlCreationContext {
    RkMatrix matrix;
    RkMatrix joint;
    std::vector<RkClump*> pieces;
    int matrixDepth = 0;
    int jointDepth = 0;
    int materialDepth = 0;
};

struct MdlPrototype {
    std::string name;
    RkClump* clump = nullptr; // null until the prototype ends
};

struct MdlSavedSetting {
    bool saved = false;
    int value = 0;
};

// The kit settings a model saves at its begin and restores at its end.
inline constexpr std::array<RkSetting, 5> MDL_SAVED_SETTINGS = {RkSetting::Trace, RkSetting::TextureDithering,
    RkSetting::TextureGammaCorrection, RkSetting::TexturePerspective, RkSetting::TextureFiltering};

struct MdlParseContext {
    bool modelOpen = false;
    bool inPrototype = false;
    int savedMatrixDepth = -1;
    int savedJointDepth = -1;
    int savedMaterialDepth = -1;
    // The stack depths when a script's context was pushed: what the script began with is never popped, and
    // whatever it leaves pushed (a transform or material begun outside any model) goes when it is popped.
    // -1 in the base context.
    int entryMatrixDepth = -1;
    int entryJointDepth = -1;
    int entryMaterialDepth = -1;
    // Pushed while a long build lets messages through: the builds they start stand on it as on the base
    // context, apart from the model left open below it.
    bool buildBase = false;
    std::vector<MdlPrototype> prototypes;   // newest last
    std::vector<MdlCreationContext> clumps; // outermost first
    RkClump* result = nullptr;
    int line = -1;
    std::array<MdlSavedSetting, MDL_SAVED_SETTINGS.size()> settings;

    // The file being read: how far its names reach, its directory (Windows form) and its real path, by
    // which a file that includes itself is recognised.
    ShapeTrust trust = ShapeTrust::Local;
    std::string directory;
    std::string realPath;

    MdlCreationContext* CurrentClump() { return clumps.empty() ? nullptr : &clumps.back(); }
};

// Scripts being read may nest through includes this deep.
inline constexpr int MDL_MAX_SCRIPT_DEPTH = 16;

// The current parse context, or null while the module is closed.
MdlParseContext* mdlCurrentContext();
// The number of contexts in the chain (the base one included).
int mdlContextDepth();
// The number of contexts from the newest base one (the first, or one pushed as a build base) on.
int mdlScriptDepth();
// Whether a model is open in any context: a build is under way, perhaps letting messages through.
bool mdlAnyModelOpen();
// Makes a new context current; null (error 3 or 8) when it cannot. A build base stands as a base context for
// the builds started while it is current.
MdlParseContext* mdlPushContext(bool buildBase = false);
// Takes the current (non-base) context off the chain and unwinds it; false when unwinding failed.
bool mdlPopContext();
// Destroys everything a context holds and puts the stacks and kit settings back; false when a stack could
// not be put back.
bool mdlUnwindContext(MdlParseContext& context);

// Forgets the geometry remembered by mdlRememberShape (when the module closes).
void mdlForgetShapes();

// The joint matrix stack (its top is the current joint matrix), and the current modelling matrix.
RkMatrixStack* mdlJointStack();
RkMatrix* mdlCurrentMatrix();
RkMatrix* mdlCurrentJoint();

// Adds a finished clump as a new piece of the open clump (error 38 without one; the clump is then
// destroyed). The clump is first placed by the current matrix and, with `applyMaterial`, every polygon in
// it and below takes the current material.
int mdlAddPiece(RkClump* clump, bool applyMaterial);
// Copies the named prototype into the open clump.
int mdlInstancePrototype(const char* name, bool applyMaterial);
// The open clump's piece 0 (the clump proper); error 38 and null without one.
RkClump* mdlOpenClump();
// Pops a stack unless that would go below what the innermost open clump or model pushed: an unbalanced end
// in a script then leaves the stacks as they are.
int mdlPopMatrixGuarded();
int mdlPopJointGuarded();
int mdlPopMaterialGuarded();
// The texture of that name for the current script: from the kit's dictionaries, or read from the shape path
// (for a network script, also beside it). Null (with the kit error set) when there is none.
RkTexture* mdlResolveTexture(const char* name);
// Drops the reference a resolved texture came with when no dictionary holds it (none is pushed).
void mdlReleaseResolvedTexture(RkTexture* texture);
RkRaster* mdlResolveMaskRaster(const char* name);
