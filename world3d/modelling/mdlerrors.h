#pragma once
// The error codes the modelling module sets in the rendering kit's one sticky error. Codes the kit declares
// are taken from its table; the others are the modelling module's own.

#include "platform/renderkit/renderkit.h"

namespace mdl_detail {
constexpr int Code(RkError e) { return static_cast<int>(e); }
} // namespace mdl_detail

inline constexpr int MDL_ERR_NULL_ARGUMENT = mdl_detail::Code(RkError::NullArgument);          // 1
inline constexpr int MDL_ERR_SHAPEPATH_MODE = mdl_detail::Code(RkError::BadShapePathMode);     // 2
inline constexpr int MDL_ERR_OUT_OF_MEMORY = mdl_detail::Code(RkError::OutOfMemory);           // 3
inline constexpr int MDL_ERR_UNKNOWN_WORD = mdl_detail::Code(RkError::UnknownKeyword);         // 4
// An operand missing or unreadable; the end of the file inside a model.
inline constexpr int MDL_ERR_OPERAND = mdl_detail::Code(RkError::MissingOperand);              // 5
inline constexpr int MDL_ERR_EMPTY_CLUMP = mdl_detail::Code(RkError::EmptyClump);              // 7
inline constexpr int MDL_ERR_NOT_OPEN = mdl_detail::Code(RkError::NotOpen);                    // 8
inline constexpr int MDL_ERR_SHAPEPATH_TOO_LONG = mdl_detail::Code(RkError::ShapePathTooLong); // 9
inline constexpr int MDL_ERR_READ = mdl_detail::Code(RkError::ReadFailed);                     // 10
inline constexpr int MDL_ERR_PRIMITIVE = mdl_detail::Code(RkError::BadPrimitive);              // 11
inline constexpr int MDL_ERR_NOT_FOUND = mdl_detail::Code(RkError::FileNotFound);              // 13
inline constexpr int MDL_ERR_OPEN = mdl_detail::Code(RkError::CannotOpenFile);                 // 14
inline constexpr int MDL_ERR_VERTEX_NUMBER = mdl_detail::Code(RkError::VertexOutOfRange);      // 24
inline constexpr int MDL_ERR_GEOMETRY_SAMPLING = mdl_detail::Code(RkError::BadGeometrySampling); // 27
inline constexpr int MDL_ERR_LIGHT_SAMPLING = mdl_detail::Code(RkError::BadLightSampling);     // 29
inline constexpr int MDL_ERR_UNKNOWN_PROTOTYPE = mdl_detail::Code(RkError::UnknownPrototype);  // 30
inline constexpr int MDL_ERR_ZERO_VECTOR = mdl_detail::Code(RkError::ZeroVector);              // 31
inline constexpr int MDL_ERR_MODEL_OPEN = 32;             // model begun while a model or clump is open
inline constexpr int MDL_ERR_NOTHING_OPEN = 33;           // nothing open to end
inline constexpr int MDL_ERR_STILL_OPEN = 34;             // clump or prototype still open at model end
inline constexpr int MDL_ERR_PROTO_IN_CLUMP = 35;
inline constexpr int MDL_ERR_PROTO_OUTSIDE_MODEL = 36;
inline constexpr int MDL_ERR_PROTO_WITHOUT_CLUMP = 37;
inline constexpr int MDL_ERR_NO_CLUMP = 38;
inline constexpr int MDL_ERR_NO_RESULT = 39;              // script read without a model result
inline constexpr int MDL_ERR_POLYGON_TOO_SMALL = mdl_detail::Code(RkError::PolygonTooSmall);   // 40
inline constexpr int MDL_ERR_POLYGON_TOO_LARGE = mdl_detail::Code(RkError::PolygonTooLarge);   // 41
inline constexpr int MDL_ERR_HINT_BITS = mdl_detail::Code(RkError::BadHints);                  // 47
inline constexpr int MDL_ERR_AXIS_ALIGNMENT = mdl_detail::Code(RkError::BadAxisAlignment);     // 49
inline constexpr int MDL_ERR_TRACE_WORD = 52;
inline constexpr int MDL_ERR_HINT_NAME = 53;
inline constexpr int MDL_ERR_ALIGNMENT_WORD = 54;
inline constexpr int MDL_ERR_TEXTURE_MODE_BITS = mdl_detail::Code(RkError::BadTextureModes);   // 56
inline constexpr int MDL_ERR_TEXTURE_MODE_NAME = 57;
inline constexpr int MDL_ERR_HINT_MISSING = 58;
inline constexpr int MDL_ERR_TEXTURE_MODE_MISSING = 59;
inline constexpr int MDL_ERR_DITHERING_WORD = 67;
inline constexpr int MDL_ERR_GAMMA_WORD = 68;
// The kit keeps codes above 71 as 71; mdlGetLastError tells these apart.
inline constexpr int MDL_ERR_BINARY_VERSION = 75;
inline constexpr int MDL_ERR_FORMAT_LETTER = 80;
inline constexpr int MDL_ERR_ELEMENT_SIZE = 81;

// Sets the kit's sticky error (kept only when none is pending) and records the code as the module's last.
// Always returns 0, so that failures read `return mdlSetError(code);`.
int mdlSetError(int code);
// The code the module set last, whole (the kit caps its sticky code at 71); 0 after mdlClearLastError.
int mdlGetLastError();
void mdlClearLastError();
