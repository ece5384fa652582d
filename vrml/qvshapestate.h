#pragma once
// The appearance and placement of the shapes a build makes: QvFillShapeState and its parts (the colour
// rule, the material bindings, the textures, the transformations in effect), and the small rules the shape
// and grouping traversals share.

#include "world3d/view/ovex3dtypes.h"

#include <string>
#include <string_view>
#include <vector>

class Ovex3DContainer;
class Ovex3DObject;
class QvElement;
class QvMaterial;
class QvNode;
class QvState;

// Fills a zeroed record for `object` from the elements in effect and places the object by the
// transformations in effect. `placeholder` is the container whose own 3D object `object` is, or null for
// ordinary shapes. Queues the request for a texture the record names.
void QvFillShapeState(QvState* state, Ovex3DObject* object, Ovex3DContainer* placeholder, _Ovex3dState* record);

// Appearance only: shape hints, colours, collision, alignment, material, texture name and modes and the
// material bindings, from the newest elements. Returns the absolute URL of the texture the record names
// (flag OVEX3D_STATE_TEXTURE), or an empty text.
std::string QvFillAppearance(const QvState& state, _Ovex3dState& record);

// True when a Texture2 `filename` names an image file the builder textures with (by its extension).
bool QvNamesTextureImage(std::string_view name);

// The colour a material gives a shape when no base colour does (see the rule in the .cpp); false for none.
bool QvMaterialColour(const QvMaterial& material, float colour[3]);

// Calls the transformations from `element` (the newest) to the oldest on the object.
void QvApplyTransforms(QvElement* element, Ovex3DObject* object, _Ovex3dState* record, QvState* state);
void QvApplyTextureTransforms(QvElement* element, Ovex3DObject* object, _Ovex3dState* record, QvState* state);

// A placement as 4 x 4 numbers: points are rows, so a point p goes to p x m and the translation is the
// fourth row.
struct QvMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
// Axes shorter than this (sum of the absolute components) turn nothing, as in the 3D objects.
inline constexpr float QV_MIN_AXIS_LENGTH = 0.05f;
// A right-handed turn by `angle` radians about the axis; the identity for an axis too short.
QvMatrix QvRotationMatrix(const float axis[3], float angle);
// a x b: b acts after a.
QvMatrix QvMultiply(const QvMatrix& a, const QvMatrix& b);
// The transformations in effect as the one matrix a shape built now would be placed by; false (and the
// identity) when none of them places anything.
bool QvCurrentTransform(const QvState& state, QvMatrix& matrix);

void QvSetParamsAndTitle(Ovex3DObject* object, const char* params, const char* title);

// Parts of a cone or a cylinder from the node's `parts` bits.
int QvConeParts(int vrmlParts);
int QvCylinderParts(int vrmlParts);

// The points a PointSet shows of `coordCount` coordinates: a negative start counts as 0, any negative
// number of points means all.
struct QvPointRange {
    int start = 0;
    int count = 0;
};
QvPointRange QvPointSetRange(int coordCount, int startIndex, int numPoints);

// The range of each level of an LOD with `childCount` children: the i-th range, 0 past the list; a last
// range of at most 0.00001 continues the spacing of the ranges before it.
std::vector<float> QvLodRanges(const float* ranges, int rangeCount, int childCount);

// The colour of an Info "BackgroundColor": the first three words as decimal numbers, a word that is not a
// finite number and a missing word read 0; each component clamps to 0..1.
void QvParseBackgroundColour(std::string_view text, float colour[3]);

// True when every number in the node's fields is finite: a node holding an infinite or undefined number
// builds nothing.
bool QvNodeIsFinite(const QvNode& node);
