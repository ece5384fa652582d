/*
 * Declares the transformation nodes. Each is a QvNodeClass of itself with public fields, and its
 * traverse pushes one element of its own type onto the transformation stack.
 */
#pragma once
// Transformation nodes.

#include "vrml/qvnodeclass.h"

class QvMatrixTransform : public QvNodeClass<QvMatrixTransform> {
public:
    QvMatrixTransform();
    void traverse(QvState* state) override;

    // Defaults to identity.
    QvSFMatrix matrix;
};

class QvRotation : public QvNodeClass<QvRotation> {
public:
    QvRotation();
    void traverse(QvState* state) override;

    QvSFRotation rotation;
};

class QvScale : public QvNodeClass<QvScale> {
public:
    QvScale();
    void traverse(QvState* state) override;

    // Defaults to 1 1 1.
    QvSFVec3f scaleFactor;
};

// Holds five fields, each pushed together as a single transform element.
class QvTransform : public QvNodeClass<QvTransform> {
public:
    QvTransform();
    void traverse(QvState* state) override;

    QvSFVec3f translation;
    QvSFRotation rotation;
    QvSFVec3f scaleFactor;
    QvSFRotation scaleOrientation;
    QvSFVec3f center;
};

class QvTranslation : public QvNodeClass<QvTranslation> {
public:
    QvTranslation();
    void traverse(QvState* state) override;

    QvSFVec3f translation;
};

// A rotation that spins. Its table holds only speed and on: the rotation it inherits keeps 0 0 1 0.
class QvRotor : public QvNodeClass<QvRotor, QvRotation> {
public:
    QvRotor();
    void traverse(QvState* state) override;

    // Defaults to 30.
    QvSFFloat speed;
    // Defaults to true.
    QvSFBool on;
};
