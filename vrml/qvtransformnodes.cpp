/*
 * Each constructor registers its fields by name in the class's field table through a
 * QvFieldRegistrar bound to this node, and then sets the field defaults.
 */
#include "vrml/qvtransformnodes.h"

QvMatrixTransform::QvMatrixTransform()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("matrix", matrix);
    // The matrix defaults to identity, so a node with no matrix given leaves the placement
    // unchanged.
    matrix.makeIdentity();
}

QvRotation::QvRotation()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("rotation", rotation);
    rotation.setValue(0, 0, 1, 0);
}

QvScale::QvScale()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("scaleFactor", scaleFactor);
    scaleFactor.setValue(1, 1, 1);
}

QvTransform::QvTransform()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("translation", translation);
    fields.field("rotation", rotation);
    fields.field("scaleFactor", scaleFactor);
    fields.field("scaleOrientation", scaleOrientation);
    fields.field("center", center);
    translation.setValue(0, 0, 0);
    rotation.setValue(0, 0, 1, 0);
    scaleFactor.setValue(1, 1, 1);
    scaleOrientation.setValue(0, 0, 1, 0);
    center.setValue(0, 0, 0);
}

QvTranslation::QvTranslation()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("translation", translation);
    translation.setValue(0, 0, 0);
}

// Only speed and on are registered here. The rotation field is not registered or set in this
// constructor.
QvRotor::QvRotor()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("speed", speed);
    fields.field("on", on);
    // The speed defaults to 30 and the rotor starts on.
    speed.setValue(30);
    on.setValue(true);
}
