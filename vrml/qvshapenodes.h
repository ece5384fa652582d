/*
 * Declares the shape node classes. Each derives from QvNodeClass over itself, exposes its fields
 * as public members that its constructor registers and defaults, and overrides traverse. The two
 * text classes share one field layout and the three indexed classes share four index lists, which
 * lets one template fill either group. Cone and cylinder parts are bit masks read as OR-ed names.
 */
#pragma once
// Shape nodes: text, primitives, indexed sets, point sets and sprites.

#include "vrml/qvnodeclass.h"

class QvAsciiText : public QvNodeClass<QvAsciiText> {
public:
    // These numbers are what reading a justification name stores, and they match
    // QvAnnotationText's.
    enum Justification { LEFT = 0, CENTER = 1, RIGHT = 2 };

    QvAsciiText();
    void traverse(QvState* state) override;

    QvMFString string;
    QvSFFloat spacing;
    QvSFEnum justification;
    QvMFFloat width;
};

class QvAnnotationText : public QvNodeClass<QvAnnotationText> {
public:
    enum Justification { LEFT = 0, CENTER = 1, RIGHT = 2 };

    QvAnnotationText();
    void traverse(QvState* state) override;

    QvMFString string;
    QvSFFloat spacing;
    QvSFEnum justification;
    QvMFFloat width;
};

class QvCone : public QvNodeClass<QvCone> {
public:
    // Single bits so they can be OR-ed: SIDES 1, BOTTOM 2, ALL 3.
    enum Part { SIDES = 1, BOTTOM = 2, ALL = SIDES | BOTTOM };

    QvCone();
    void traverse(QvState* state) override;

    // A bit mask, so that any combination of parts can be given.
    QvSFBitMask parts;
    QvSFFloat bottomRadius;
    QvSFFloat height;
};

class QvCube : public QvNodeClass<QvCube> {
public:
    QvCube();
    void traverse(QvState* state) override;

    QvSFFloat width;
    QvSFFloat height;
    QvSFFloat depth;
};

class QvCylinder : public QvNodeClass<QvCylinder> {
public:
    // SIDES 1, TOP 2, BOTTOM 4, ALL 7; for example, "(TOP | BOTTOM)" reads as 6.
    enum Part { SIDES = 1, TOP = 2, BOTTOM = 4, ALL = SIDES | TOP | BOTTOM };

    QvCylinder();
    void traverse(QvState* state) override;

    QvSFBitMask parts;
    QvSFFloat radius;
    QvSFFloat height;
};

class QvSphere : public QvNodeClass<QvSphere> {
public:
    QvSphere();
    void traverse(QvState* state) override;

    QvSFFloat radius;
};

class QvIndexedFaceSet : public QvNodeClass<QvIndexedFaceSet> {
public:
    QvIndexedFaceSet();
    void traverse(QvState* state) override;

    // These member names are repeated in each indexed class because the shared registration
    // template refers to them by name.
    QvMFLong coordIndex;
    QvMFLong materialIndex;
    QvMFLong normalIndex;
    QvMFLong textureCoordIndex;
};

class QvIndexedTriangleStripSet : public QvNodeClass<QvIndexedTriangleStripSet> {
public:
    QvIndexedTriangleStripSet();
    void traverse(QvState* state) override;

    QvMFLong coordIndex;
    QvMFLong materialIndex;
    QvMFLong normalIndex;
    QvMFLong textureCoordIndex;
};

class QvIndexedLineSet : public QvNodeClass<QvIndexedLineSet> {
public:
    QvIndexedLineSet();
    void traverse(QvState* state) override;

    QvMFLong coordIndex;
    QvMFLong materialIndex;
    QvMFLong normalIndex;
    QvMFLong textureCoordIndex;
};

class QvPointSet : public QvNodeClass<QvPointSet> {
public:
    QvPointSet();
    void traverse(QvState* state) override;

    QvSFLong startIndex;
    QvSFLong numPoints;
};

class QvSprite : public QvNodeClass<QvSprite> {
public:
    QvSprite();
    void traverse(QvState* state) override;

    QvSFString texture;
};
