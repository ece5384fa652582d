/*
 * Each of the five camera and light node constructors registers its fields by their file names
 * with a QvFieldRegistrar over the class's field table, then gives each field its default value.
 * Two helper templates register the fields that all cameras share and the fields that all lights
 * share, so each constructor adds only its own type's fields after them.
 */
#include "vrml/qvcameralightnodes.h"

namespace {

// The fields every camera starts with: where it is, where it looks and how far its focus lies.
template <class Camera>
void RegisterViewFields(QvFieldRegistrar& fields, Camera& camera)
{
    fields.field("position", camera.position);
    fields.field("orientation", camera.orientation);
    fields.field("focalDistance", camera.focalDistance);
    // A default camera stands at (0, 0, 1), turned by angle 0 about the z axis, with its focus
    // five units ahead.
    camera.position.setValue(0, 0, 1);
    camera.orientation.setValue(0, 0, 1, 0);
    camera.focalDistance.setValue(5);
}

// The fields every light starts with: switched on, full intensity, white.
template <class Light>
void RegisterLightFields(QvFieldRegistrar& fields, Light& light)
{
    fields.field("on", light.on);
    fields.field("intensity", light.intensity);
    fields.field("color", light.color);
    light.on.setValue(true);
    light.intensity.setValue(1);
    light.color.setValue(1, 1, 1);
}

} // namespace

QvOrthographicCamera::QvOrthographicCamera()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterViewFields(fields, *this);
    fields.field("height", height);
    height.setValue(2);
}

QvPerspectiveCamera::QvPerspectiveCamera()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterViewFields(fields, *this);
    fields.field("heightAngle", heightAngle);
    fields.field("nearDistance", nearDistance);
    fields.field("farDistance", farDistance);
    heightAngle.setValue(0.785398163f);
    nearDistance.setValue(0.05f);
    farDistance.setValue(20000);
}

QvDirectionalLight::QvDirectionalLight()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterLightFields(fields, *this);
    fields.field("direction", direction);
    // The directional light shines down the negative z axis. The spot light below uses the same
    // default direction and sits where a default point light sits.
    direction.setValue(0, 0, -1);
}

QvPointLight::QvPointLight()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterLightFields(fields, *this);
    fields.field("location", location);
    location.setValue(0, 0, 1);
}

QvSpotLight::QvSpotLight()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterLightFields(fields, *this);
    fields.field("location", location);
    fields.field("direction", direction);
    fields.field("dropOffRate", dropOffRate);
    fields.field("cutOffAngle", cutOffAngle);
    location.setValue(0, 0, 1);
    direction.setValue(0, 0, -1);
    dropOffRate.setValue(0);
    cutOffAngle.setValue(0.785398163f);
}
