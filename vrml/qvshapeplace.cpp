// Placing the shapes a build makes: QvFillShapeState and the transformations in effect.

#include "vrml/qvbuild.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qvnodes.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"

namespace {

constexpr int COMBINE = OVEX3D_COMBINE_POST;
constexpr int NOT_LOCAL = 0;

void Translate(Ovex3DObject* object, float x, float y, float z)
{
    const _Ovex3dTranslation t{x, y, z};
    object->Translate(&t, COMBINE, NOT_LOCAL);
}

void Rotate(Ovex3DObject* object, const float axis[3], float angle)
{
    const _Ovex3dRotation r{axis[0], axis[1], axis[2], angle};
    object->Rotate(&r, COMBINE, NOT_LOCAL);
}

void Scale(Ovex3DObject* object, const float factor[3])
{
    const _Ovex3dScale s{factor[0], factor[1], factor[2]};
    object->Scale(&s, COMBINE, NOT_LOCAL);
}

void ApplyOne(const QvElement* element, Ovex3DObject* object)
{
    switch (element->type) {
    case QvElement::QV_ELEMENT_MATRIX: {
        const auto* node = static_cast<const QvMatrixTransform*>(element->node);
        _Ovex3dMatrix m;
        std::copy_n(&node->matrix.value[0][0], 16, m.m);
        object->TransformByMatrix(&m, COMBINE);
        break;
    }
    case QvElement::QV_ELEMENT_ROTATION: {
        const auto* node = static_cast<const QvRotation*>(element->node);
        Rotate(object, node->rotation.axis, node->rotation.angle);
        break;
    }
    case QvElement::QV_ELEMENT_SCALE:
        Scale(object, static_cast<const QvScale*>(element->node)->scaleFactor.value);
        break;
    case QvElement::QV_ELEMENT_TRANSFORM: {
        const auto* node = static_cast<const QvTransform*>(element->node);
        const float* c = node->center.value;
        Translate(object, -c[0], -c[1], -c[2]);
        Rotate(object, node->scaleOrientation.axis, -node->scaleOrientation.angle);
        Scale(object, node->scaleFactor.value);
        Rotate(object, node->scaleOrientation.axis, node->scaleOrientation.angle);
        Rotate(object, node->rotation.axis, node->rotation.angle);
        Translate(object, c[0], c[1], c[2]);
        const float* t = node->translation.value;
        Translate(object, t[0], t[1], t[2]);
        break;
    }
    case QvElement::QV_ELEMENT_TRANSLATION: {
        const float* t = static_cast<const QvTranslation*>(element->node)->translation.value;
        Translate(object, t[0], t[1], t[2]);
        break;
    }
    default: // the transform-separator marker and rotors place nothing
        break;
    }
}

} // namespace

void QvApplyTransforms(QvElement* element, Ovex3DObject* object, _Ovex3dState*, QvState* state)
{
    if (!QvPumpMessages(state) || !object)
        return;
    for (; element && state->container; element = element->next)
        ApplyOne(element, object);
}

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
    const std::string texture = QvFillAppearance(*state, *record);
    // The world's own pictures (written beside the reader) texture the shape once it is built; others are
    // asked for.
    if (!texture.empty() && QvWrittenImagePath(texture).empty()) {
        const bool ownObject = placeholder && placeholder->pGetOwn3DObject() == object;
        OvexObject* target = ownObject ? static_cast<OvexObject*>(placeholder) : state->container;
        QvQueueRequest(state, texture, object, target, false);
    }
    if (QvElement* transforms = state->top(QV_STACK_TRANSFORMATION))
        QvApplyTransforms(transforms, object, record, state);
    if (QvElement* uv = state->top(QV_STACK_TEXTURE2_TRANSFORM); uv && object && state->container) {
        object->ResetUVMatrix();
        QvApplyTextureTransforms(uv, object, record, state);
    }
}
