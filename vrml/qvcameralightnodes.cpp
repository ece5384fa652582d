#include "vrml/qvcameralightnodes.h"

QvOrthographicCamera::QvOrthographicCamera()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("position", position);
    fields.field("orientation", orientation);
    fields.field("focalDistance", focalDistance);
    fields.field("height", height);
    position.setValue(0, 0, 1);
    orientation.setValue(0, 0, 1, 0);
    focalDistance.setValue(5);
    height.setValue(2);
}

QvPerspectiveCamera::QvPerspectiveCamera()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("position", position);
    fields.field("orientation", orientation);
    fields.field("focalDistance", focalDistance);
    fields.field("heightAngle", heightAngle);
    fields.field("nearDistance", nearDistance);
    fields.field("farDistance", farDistance);
    position.setValue(0, 0, 1);
    orientation.setValue(0, 0, 1, 0);
    focalDistance.setValue(5);
    heightAngle.setValue(0.785398163f);
    nearDistance.setValue(0.05f);
    farDistance.setValue(20000);
}

QvDirectionalLight::QvDirectionalLight()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("on", on);
    fields.field("intensity", intensity);
    fields.field("color", color);
    fields.field("direction", direction);
    on.setValue(true);
    intensity.setValue(1);
    color.setValue(1, 1, 1);
    direction.setValue(0, 0, -1);
}

QvPointLight::QvPointLight()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("on", on);
    fields.field("intensity", intensity);
    fields.field("color", color);
    fields.field("location", location);
    on.setValue(true);
    intensity.setValue(1);
    color.setValue(1, 1, 1);
    location.setValue(0, 0, 1);
}

QvSpotLight::QvSpotLight()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("on", on);
    fields.field("intensity", intensity);
    fields.field("color", color);
    fields.field("location", location);
    fields.field("direction", direction);
    fields.field("dropOffRate", dropOffRate);
    fields.field("cutOffAngle", cutOffAngle);
    on.setValue(true);
    intensity.setValue(1);
    color.setValue(1, 1, 1);
    location.setValue(0, 0, 1);
    direction.setValue(0, 0, -1);
    dropOffRate.setValue(0);
    cutOffAngle.setValue(0.785398163f);
}
