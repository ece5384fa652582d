// Placing the shapes a build makes: QvFillShapeState and the transformations in effect.

#include "vrml/qvbuild.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qvnodes.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"

#include <algorithm>
#include <cmath>

namespace {

// Post-combining makes each call act after the operations already on the object, so the object
// composes the operations in the order ApplyOne issues them.
constexpr int COMBINE = OVEX3D_COMBINE_POST;
constexpr int NOT_LOCAL = 0;

// Places a 3D object: each operation acts after those already there.
class ObjectPlacer {
public:
    explicit ObjectPlacer(Ovex3DObject* object) : object(object) {}

    void Translate(float x, float y, float z)
    {
        const _Ovex3dTranslation t{x, y, z};
        object->Translate(&t, COMBINE, NOT_LOCAL);
    }
    void Rotate(const float axis[3], float angle)
    {
        const _Ovex3dRotation r{axis[0], axis[1], axis[2], angle};
        object->Rotate(&r, COMBINE, NOT_LOCAL);
    }
    void Scale(const float factor[3])
    {
        const _Ovex3dScale s{factor[0], factor[1], factor[2]};
        object->Scale(&s, COMBINE, NOT_LOCAL);
    }
    void Transform(const float m[16])
    {
        _Ovex3dMatrix matrix;
        std::copy_n(m, 16, matrix.m);
        object->TransformByMatrix(&matrix, COMBINE);
    }

private:
    Ovex3DObject* object;
};

// Gathers the same operations into one matrix, as the 3D objects combine them: points are rows, each
// operation multiplies on the right, and a rotation about an axis too short to turn by is left out.
class MatrixPlacer {
public:
    explicit MatrixPlacer(QvMatrix& matrix) : matrix(matrix) {}

    // Points are rows, so the offset sits in the fourth row: with x = 5, the point (1, 2, 3, 1)
    // becomes (6, 2, 3, 1).
    void Translate(float x, float y, float z)
    {
        QvMatrix t;
        t.m[3][0] = x;
        t.m[3][1] = y;
        t.m[3][2] = z;
        Transform(t);
    }
    void Rotate(const float axis[3], float angle) { Transform(QvRotationMatrix(axis, angle)); }
    void Scale(const float factor[3])
    {
        QvMatrix s;
        for (int i = 0; i < 3; ++i)
            s.m[i][i] = factor[i];
        Transform(s);
    }
    void Transform(const float m[16])
    {
        QvMatrix t;
        std::copy_n(m, 16, &t.m[0][0]);
        Transform(t);
    }

private:
    // Multiplying on the right makes the new operation act after those gathered so far, as
    // OVEX3D_COMBINE_POST does on the objects.
    void Transform(const QvMatrix& operation) { matrix = QvMultiply(matrix, operation); }
    QvMatrix& matrix;
};

template <class Placer>
void ApplyOne(const QvElement* element, Placer& placer)
{
    switch (element->type) {
    case QvElement::QV_ELEMENT_MATRIX:
        placer.Transform(&static_cast<const QvMatrixTransform*>(element->node)->matrix.value[0][0]);
        break;
    case QvElement::QV_ELEMENT_ROTATION: {
        const auto* node = static_cast<const QvRotation*>(element->node);
        placer.Rotate(node->rotation.axis, node->rotation.angle);
        break;
    }
    case QvElement::QV_ELEMENT_SCALE:
        placer.Scale(static_cast<const QvScale*>(element->node)->scaleFactor.value);
        break;
    // The steps scale about the centre in the scale orientation, then rotate about the centre,
    // then translate. With centre (1, 0, 0), scale 2 and no turns, the point (2, 0, 0) goes to (1,
    // 0, 0), then (2, 0, 0), then (3, 0, 0).
    case QvElement::QV_ELEMENT_TRANSFORM: {
        const auto* node = static_cast<const QvTransform*>(element->node);
        const float* c = node->center.value;
        placer.Translate(-c[0], -c[1], -c[2]);
        // This turn by the negated angle and the turn by the angle two steps later bracket the
        // scale, so the scale acts along the axes of the scale orientation.
        placer.Rotate(node->scaleOrientation.axis, -node->scaleOrientation.angle);
        placer.Scale(node->scaleFactor.value);
        placer.Rotate(node->scaleOrientation.axis, node->scaleOrientation.angle);
        placer.Rotate(node->rotation.axis, node->rotation.angle);
        placer.Translate(c[0], c[1], c[2]);
        const float* t = node->translation.value;
        placer.Translate(t[0], t[1], t[2]);
        break;
    }
    case QvElement::QV_ELEMENT_TRANSLATION: {
        const float* t = static_cast<const QvTranslation*>(element->node)->translation.value;
        placer.Translate(t[0], t[1], t[2]);
        break;
    }
    default: // the transform-separator marker and rotors place nothing
        break;
    }
}

// True for every type except the marker and rotors, including a Transform whose values leave
// points where they are; QvCurrentTransform uses it to tell apart a stack that holds only markers
// and rotors.
bool Places(const QvElement* element)
{
    return element->type != QvElement::QV_ELEMENT_TRANSFORM_MARKER && element->type != QvElement::QV_ELEMENT_ROTOR;
}

} // namespace

void QvApplyTransforms(QvElement* element, Ovex3DObject* object, _Ovex3dState*, QvState* state)
{
    if (!QvPumpMessages(state) || !object)
        return;
    ObjectPlacer placer(object);
    // The walk runs from the newest element to the oldest and each step post-combines, so the
    // innermost transformation reaches points first. The walk stops at the first element seen with
    // a null state->container.
    for (; element && state->container; element = element->next)
        ApplyOne(element, placer);
}

// Axis (0, 0, 2) normalises to (0, 0, 1); at angle pi/2, c = 0 and s = 1, so row 0 is (0, 1, 0)
// and the row point (1, 0, 0) goes to (0, 1, 0). An axis such as (0.02, 0.02, 0) sums to 0.04 and
// gives the identity, and the length test also turns away a NaN length.
QvMatrix QvRotationMatrix(const float axis[3], float angle)
{
    QvMatrix r;
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (std::fabs(axis[0]) + std::fabs(axis[1]) + std::fabs(axis[2]) < QV_MIN_AXIS_LENGTH || !(length > 0))
        return r;
    const float x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Right-handed, for points as rows: the transpose of the form for columns.
    r.m[0][0] = t * x * x + c;     r.m[0][1] = t * x * y + s * z; r.m[0][2] = t * x * z - s * y;
    r.m[1][0] = t * x * y - s * z; r.m[1][1] = t * y * y + c;     r.m[1][2] = t * y * z + s * x;
    r.m[2][0] = t * x * z + s * y; r.m[2][1] = t * y * z - s * x; r.m[2][2] = t * z * z + c;
    return r;
}

QvMatrix QvMultiply(const QvMatrix& a, const QvMatrix& b)
{
    QvMatrix product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    return product;
}

// Starts from the identity and runs the same steps as QvApplyTransforms, newest to oldest, so the
// result matches the placement the object gets. ApplyOne runs for every element even once placed
// is true, and an empty stack leaves the identity and false.
bool QvCurrentTransform(const QvState& state, QvMatrix& matrix)
{
    matrix = QvMatrix{};
    bool placed = false;
    MatrixPlacer placer(matrix);
    for (const QvElement* element = state.top(QV_STACK_TRANSFORMATION); element; element = element->next) {
        placed = placed || Places(element);
        ApplyOne(element, placer);
    }
    return placed;
}

// Every element of this stack is read as a QvTexture2Transform. Each one scales and rotates the UV
// coordinates about its centre and then translates them, and each step is appended after the UV
// operations already on the object.
void QvApplyTextureTransforms(QvElement* element, Ovex3DObject* object, _Ovex3dState*, QvState* state)
{
    if (!object)
        return;
    for (; element && state->container; element = element->next) {
        const auto* node = static_cast<const QvTexture2Transform*>(element->node);
        const float* centre = node->center.value;
        object->UVScale(node->scaleFactor.value[0], node->scaleFactor.value[1], centre[0], centre[1], OVEX3D_UV_POST);
        object->UVRotate(node->rotation.value, centre[0], centre[1], OVEX3D_UV_POST);
        object->UVTranslate(node->translation.value[0], node->translation.value[1], OVEX3D_UV_POST);
    }
}

void QvSetParamsAndTitle(Ovex3DObject* object, const char* params, const char* title)
{
    if (!object)
        return;
    if (params && *params)
        object->SetParams(params);
    if (title && *title)
        object->SetTitle(title);
}

void QvFillShapeState(QvState* state, Ovex3DObject* object, Ovex3DContainer* placeholder, _Ovex3dState* record)
{
    if (!QvPumpMessages(state) || !record)
        return;
    // The appearance comes first: it returns the texture URL that the request below needs.
    const std::string texture = QvFillAppearance(*state, *record);
    // The world's own pictures (written beside the reader) texture the shape once it is built; others are
    // asked for.
    if (!texture.empty() && QvWrittenImagePath(texture).empty()) {
        // When object is the placeholder's own 3D object, the placeholder receives the request;
        // otherwise the build's container does.
        const bool ownObject = placeholder && placeholder->pGetOwn3DObject() == object;
        OvexObject* target = ownObject ? static_cast<OvexObject*>(placeholder) : state->container;
        QvQueueRequest(state, texture, object, target, false);
    }
    if (QvElement* transforms = state->top(QV_STACK_TRANSFORMATION))
        QvApplyTransforms(transforms, object, record, state);
    if (QvElement* uv = state->top(QV_STACK_TEXTURE2_TRANSFORM); uv && object && state->container) {
        // UV calls post-combine, so the matrix is reset first to make the result depend only on
        // the texture transforms in effect; with no such element the UV matrix is left as it is.
        object->ResetUVMatrix();
        QvApplyTextureTransforms(uv, object, record, state);
    }
}
