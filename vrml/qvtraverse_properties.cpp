// Building the property nodes: each pushes an element that the shapes after it read.

#include "vrml/qvbuild.h"
#include "vrml/qvimagefiles.h"
#include "vrml/qvnodes.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcontainer.h"

namespace {

// The build step (dispatching messages or only advancing the gauge), then the element on its stack; a
// node with a non-finite number pushes nothing.
bool PushProperty(QvNode* node, QvState* state, int stack, bool dispatch, int type = QvElement::QV_ELEMENT_PROPERTY)
{
    if (!QvBuildStep(state, dispatch) || !QvNodeIsFinite(*node))
        return false;
    state->addElement(stack, new QvElement(node, type));
    return true;
}

constexpr bool DISPATCH = true;
constexpr bool GAUGE_ONLY = false;

} // namespace

void QvCoordinate3::traverse(QvState* state) { PushProperty(this, state, QV_STACK_COORDINATE3, DISPATCH); }
void QvFontStyle::traverse(QvState* state) { PushProperty(this, state, QV_STACK_FONT_STYLE, GAUGE_ONLY); }
void QvMaterialBinding::traverse(QvState* state) { PushProperty(this, state, QV_STACK_MATERIAL_BINDING, GAUGE_ONLY); }
void QvMaterial::traverse(QvState* state) { PushProperty(this, state, QV_STACK_MATERIAL, DISPATCH); }
void QvNormalBinding::traverse(QvState* state) { PushProperty(this, state, QV_STACK_NORMAL_BINDING, GAUGE_ONLY); }
void QvNormal::traverse(QvState* state) { PushProperty(this, state, QV_STACK_NORMAL, DISPATCH); }
void QvShapeHints::traverse(QvState* state) { PushProperty(this, state, QV_STACK_SHAPE_HINTS, GAUGE_ONLY); }
void QvTexture2Transform::traverse(QvState* state) { PushProperty(this, state, QV_STACK_TEXTURE2_TRANSFORM, GAUGE_ONLY); }
void QvTextureCoordinate2::traverse(QvState* state) { PushProperty(this, state, QV_STACK_TEXTURE_COORDINATE2, DISPATCH); }
void QvBaseColor::traverse(QvState* state) { PushProperty(this, state, QV_STACK_BASE_COLOR, GAUGE_ONLY); }
void QvCollisionDetection::traverse(QvState* state) { PushProperty(this, state, QV_STACK_COLLISION_DETECTION, DISPATCH); }
void QvGravity::traverse(QvState* state) { PushProperty(this, state, QV_STACK_GRAVITY, GAUGE_ONLY); }
void QvAxisAlignment::traverse(QvState* state) { PushProperty(this, state, QV_STACK_AXIS_ALIGNMENT, GAUGE_ONLY); }

void QvMatrixTransform::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_MATRIX);
}

void QvRotation::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_ROTATION);
}

void QvScale::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_SCALE);
}

void QvTransform::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_TRANSFORM);
}

void QvTranslation::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_TRANSLATION);
}

void QvRotor::traverse(QvState* state)
{
    PushProperty(this, state, QV_STACK_TRANSFORMATION, GAUGE_ONLY, QvElement::QV_ELEMENT_ROTOR);
}

void QvTexture2::traverse(QvState* state)
{
    if (!PushProperty(this, state, QV_STACK_TEXTURE2, DISPATCH))
        return;
    // An image in the body travels as a file, named once for the node: a second traversal finds the name.
    // A file name that names no image file would texture nothing: the image in the body stands instead.
    if (image.bytes && !QvNamesTextureImage(filename.value.view())) {
        const std::string url = QvWriteImageFile(image.size[0], image.size[1], image.numComponents, image.bytes.get());
        if (!url.empty())
            filename.value = url.c_str();
    }
    // The file stays while a view built with it lives.
    QvUseImageFile(filename.value.view(), state->container);
}
