/*
 * Declares the five camera and light node classes, each a QvNodeClass over itself, with a
 * constructor that registers and defaults its fields and a traverse override for the build.
 */
#pragma once
// Camera and light nodes.

#include "vrml/qvnodeclass.h"

class QvOrthographicCamera : public QvNodeClass<QvOrthographicCamera> {
public:
    QvOrthographicCamera();
    void traverse(QvState* state) override;

    QvSFVec3f position;
    QvSFRotation orientation;
    QvSFFloat focalDistance;
    // The orthographic camera's view height, which the constructor defaults to 2.
    QvSFFloat height;
};

class QvPerspectiveCamera : public QvNodeClass<QvPerspectiveCamera> {
public:
    QvPerspectiveCamera();
    void traverse(QvState* state) override;

    QvSFVec3f position;
    QvSFRotation orientation;
    QvSFFloat focalDistance;
    QvSFFloat heightAngle;
    QvSFFloat nearDistance;
    QvSFFloat farDistance;
};

class QvDirectionalLight : public QvNodeClass<QvDirectionalLight> {
public:
    QvDirectionalLight();
    void traverse(QvState* state) override;

    QvSFBool on;
    QvSFFloat intensity;
    QvSFColor color;
    QvSFVec3f direction;
};

class QvPointLight : public QvNodeClass<QvPointLight> {
public:
    QvPointLight();
    void traverse(QvState* state) override;

    QvSFBool on;
    QvSFFloat intensity;
    QvSFColor color;
    QvSFVec3f location;
};

class QvSpotLight : public QvNodeClass<QvSpotLight> {
public:
    QvSpotLight();
    void traverse(QvState* state) override;

    QvSFBool on;
    QvSFFloat intensity;
    QvSFColor color;
    QvSFVec3f location;
    QvSFVec3f direction;
    // Defaults to 0; the cut-off angle below defaults to the same value as the perspective
    // camera's heightAngle.
    QvSFFloat dropOffRate;
    QvSFFloat cutOffAngle;
};
