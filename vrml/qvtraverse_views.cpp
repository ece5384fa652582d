// Building cameras and lights: cameras become viewpoints of the view, directional lights lights of its
// scene.

#include "kit/core/kittext.h"
#include "vrml/qvbuild.h"
#include "vrml/qvnodes.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int PROJECTION_PARALLEL = 1;
constexpr int PROJECTION_PERSPECTIVE = 2;
constexpr float MAX_FAR = 20000.0f;
constexpr float DEFAULT_ORTHOGRAPHIC_HEIGHT = 2.0f;
constexpr int LIGHT_DIRECTIONAL = 1;

// The values a camera node gives its viewpoint.
struct CameraValues {
    int projection = PROJECTION_PERSPECTIVE;
    _Ovex3dPoint position;
    _Ovex3dPoint lookAt; // the direction the camera looks in before its orientation turns it
    _Ovex3dPoint lookUp{0, 1, 0};
    _Ovex3dRotation orientation;
    bool clipping = false;
    float nearDistance = 0;
    float farDistance = 0;
    // Perspective: the height angle; parallel: half the height of the world shown.
    float viewWindowBase = 0;
};

void Apply(Ovex3DViewPoint* viewpoint, const CameraValues& v)
{
    viewpoint->nSetProjection(v.projection);
    viewpoint->ptSetPosition(v.position);
    viewpoint->ptSetLookAt(v.lookAt);
    viewpoint->ptSetLookUp(v.lookUp);
    viewpoint->ptSetOrientationAxis({v.orientation.x, v.orientation.y, v.orientation.z});
    viewpoint->fSetOrientationAngle(v.orientation.angle);
    if (v.clipping) {
        viewpoint->fSetNearClipping(v.nearDistance);
        viewpoint->fSetFarClipping(v.farDistance);
    }
    if (v.viewWindowBase > 0)
        viewpoint->fSetViewWindowBase(v.viewWindowBase);
}

// A new viewpoint of the view titled `title` with the camera's values, or null.
Ovex3DViewPoint* NewViewPoint(Ovex3DContainer* view, const char* title, const CameraValues& values)
{
    Ovex3DViewPoint* viewpoint = view->CreateViewPoint();
    if (!viewpoint)
        return nullptr;
    viewpoint->SetTitle(title);
    Apply(viewpoint, values);
    return viewpoint;
}

void GoTo(QvState* state, Ovex3DViewPoint* viewpoint, bool redraw)
{
    if (!viewpoint || !state->container)
        return;
    state->container->GoToViewPoint(viewpoint, 0);
    if (redraw)
        QvRedraw(state);
}

_Ovex3dRotation Orientation(const QvSFRotation& r) { return {r.axis[0], r.axis[1], r.axis[2], r.angle}; }

_Ovex3dPoint TransformVector(const QvMatrix& m, const _Ovex3dPoint& v, float w)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + w * m.m[3][2]};
}

bool IsFinite(const _Ovex3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float Length(const _Ovex3dPoint& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// A camera is placed by the transformations above it, as shapes are: its position goes through the matrix,
// and its look and up directions, turned by its orientation first, through the matrix's linear part. The
// viewpoint then holds the placed directions and no orientation of its own. A matrix that flattens the
// directions (a scale of 0) or makes no finite numbers leaves the camera as written.
void PlaceByTransforms(const QvState& state, CameraValues& v)
{
    QvMatrix placement;
    if (!QvCurrentTransform(state, placement))
        return;
    const float axis[3] = {v.orientation.x, v.orientation.y, v.orientation.z};
    const QvMatrix turned = QvMultiply(QvRotationMatrix(axis, v.orientation.angle), placement);
    const _Ovex3dPoint position = TransformVector(placement, v.position, 1);
    const _Ovex3dPoint look = TransformVector(turned, v.lookAt, 0);
    const _Ovex3dPoint up = TransformVector(turned, {0, 1, 0}, 0);
    if (!IsFinite(position) || !IsFinite(look) || !IsFinite(up) || !(Length(look) > 1e-6f) || !(Length(up) > 1e-6f))
        return;
    const _Ovex3dPoint across{look.y * up.z - look.z * up.y, look.z * up.x - look.x * up.z, look.x * up.y - look.y * up.x};
    if (!(Length(across) > 1e-6f * Length(look) * Length(up)))
        return;
    v.position = position;
    v.lookAt = look;
    v.lookUp = up;
    v.orientation = {0, 0, 1, 0};
    // A parallel camera's height is a length of the world, scaled as its up direction is.
    if (v.projection == PROJECTION_PARALLEL)
        v.viewWindowBase *= Length(up);
}

// Cameras of a world (never of inline content): outside a "Cameras" switch each replaces "Entry View";
// inside one, each becomes a named viewpoint and the chosen one is where the view starts.
void BuildCamera(QvNode* node, QvState* state, int elementType, CameraValues values)
{
    if (!QvBuildStep(state, true) || state->inlineMode || !QvNodeIsFinite(*node))
        return;
    PlaceByTransforms(*state, values);
    state->addElement(QV_STACK_CAMERA, new QvElement(node, elementType));
    Ovex3DContainer* view = state->container;
    const bool perspective = values.projection == PROJECTION_PERSPECTIVE;
    if (!state->insideCameras) {
        QvDeleteViewPoint(view, QV_ENTRY_VIEW);
        Ovex3DViewPoint* viewpoint = NewViewPoint(view, QV_ENTRY_VIEW, values);
        state->cameraSeen = 1;
        GoTo(state, viewpoint, true);
        return;
    }
    const std::string defName(node->getName().view());
    const std::string title = defName.empty() && perspective ? QV_ENTRY_VIEW : defName;
    Ovex3DViewPoint* viewpoint = NewViewPoint(view, title.c_str(), values);
    if (perspective && !kittext::EqualsNoCase(title, QV_ENTRY_VIEW))
        QvDeleteViewPoint(view, QV_ENTRY_VIEW);
    if (state->cameraIndex == state->cameraChoice) {
        state->cameraSeen = 1;
        GoTo(state, viewpoint, perspective);
    }
    ++state->cameraIndex;
}

// Pushes a light's element; false when the node builds nothing.
bool PushLight(QvNode* node, QvState* state, int type)
{
    if (!QvBuildStep(state, true) || !QvNodeIsFinite(*node))
        return false;
    state->addElement(QV_STACK_LIGHT, new QvElement(node, type));
    return true;
}

} // namespace

void QvPerspectiveCamera::traverse(QvState* state)
{
    CameraValues v;
    v.projection = PROJECTION_PERSPECTIVE;
    v.position = {position.value[0], position.value[1], position.value[2]};
    const float z = position.value[2];
    // The camera looks along -z; a focal distance of 0 or less with the camera at or behind 0 would give no
    // direction at all.
    const float ahead = std::min(-z, z - focalDistance.value);
    v.lookAt = {0, 0, ahead < 0 ? ahead : -1.0f};
    v.orientation = Orientation(orientation);
    v.clipping = true;
    v.nearDistance = nearDistance.value;
    v.farDistance = std::min(2 * farDistance.value, MAX_FAR);
    v.viewWindowBase = heightAngle.value;
    BuildCamera(this, state, QvElement::QV_ELEMENT_PERSPECTIVE, v);
}

void QvOrthographicCamera::traverse(QvState* state)
{
    CameraValues v;
    v.projection = PROJECTION_PARALLEL;
    v.position = {position.value[0], position.value[1], position.value[2]};
    // A direction, as for every viewpoint: the camera looks along -z wherever it stands.
    v.lookAt = {0, 0, focalDistance.value > 0 ? -focalDistance.value : -1.0f};
    v.orientation = Orientation(orientation);
    // The camera shows `height` units of the world from bottom to top; a height that is no length shows the
    // field's default.
    const float shown = height.value > 0 && std::isfinite(height.value) ? height.value : DEFAULT_ORTHOGRAPHIC_HEIGHT;
    v.viewWindowBase = shown / 2;
    BuildCamera(this, state, QvElement::QV_ELEMENT_ORTHOGRAPHIC, v);
}

void QvDirectionalLight::traverse(QvState* state)
{
    if (!PushLight(this, state, QvElement::QV_ELEMENT_DIRECTIONAL))
        return;
    Ovex3DContainer* view = state->container;
    view->DeleteDefaultLights();
    view->DeleteHeadLight();
    Ovex3DLight* light = view->CreateLight(LIGHT_DIRECTIONAL, direction.value[0], direction.value[1], direction.value[2], intensity.value);
    if (!light)
        return;
    light->bSetOn(on.value);
    if (on.value)
        Ovex3DAddLightToScene(view->pGetCurrentScene(), light->pGetLight());
}

void QvPointLight::traverse(QvState* state) { PushLight(this, state, QvElement::QV_ELEMENT_POINT); }

void QvSpotLight::traverse(QvState* state) { PushLight(this, state, QvElement::QV_ELEMENT_SPOT); }
