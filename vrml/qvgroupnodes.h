/*
 * Declares the grouping node classes. Each is a QvNodeClass over QvGroup, except QvBlinker, which
 * is built over QvSwitch. Each class holds its fields as members, and its constructor records
 * their offsets in the class table. The enumerations give the integer values that the QvSFEnum
 * fields hold and that the constructors register under type names.
 */
#pragma once
// Grouping nodes: their bodies hold fields, then child nodes.

#include "vrml/qvgroup.h"

class QvLOD : public QvNodeClass<QvLOD, QvGroup> {
public:
    QvLOD();
    void traverse(QvState* state) override;

    QvMFFloat range;
    QvSFVec3f center;
};

class QvSeparator : public QvNodeClass<QvSeparator, QvGroup> {
public:
    // OFF, ON and AUTO are 0, 1 and 2. The constructor registers them under both "CullEnabled" and
    // "CacheEnabled".
    enum CullEnabled { OFF = 0, ON = 1, AUTO = 2 };
    using CacheEnabled = CullEnabled;

    QvSeparator();
    void traverse(QvState* state) override;

    QvSFEnum renderCulling;
    QvSFEnum renderCaching;
};

class QvSwitch : public QvNodeClass<QvSwitch, QvGroup> {
public:
    QvSwitch();
    void traverse(QvState* state) override;

    // Starts at -1, as set in the constructor.
    QvSFLong whichChild;
};

class QvTransformSeparator : public QvNodeClass<QvTransformSeparator, QvGroup> {
public:
    QvTransformSeparator();
    void traverse(QvState* state) override;
};

class QvWWWAnchor : public QvNodeClass<QvWWWAnchor, QvGroup> {
public:
    enum Map { NONE = 0, POINT = 1 };
    // Repeats QvSeparator's values, so both classes use 0, 1 and 2 for these names.
    enum CullEnabled { OFF = 0, ON = 1, AUTO = 2 };
    using CacheEnabled = CullEnabled;

    QvWWWAnchor();
    void traverse(QvState* state) override;

    QvSFEnum renderCulling;
    QvSFEnum renderCaching;
    QvSFString name;
    QvSFString description;
    QvSFEnum map;
};

class QvWWWInline : public QvNodeClass<QvWWWInline, QvGroup> {
public:
    QvWWWInline();
    void traverse(QvState* state) override;

    QvSFString name;
    QvSFVec3f bboxSize;
    QvSFVec3f bboxCenter;
};

class QvHUD : public QvNodeClass<QvHUD, QvGroup> {
public:
    QvHUD();
    void traverse(QvState* state) override;

    QvSFVec3f position;
    QvSFVec3f size;
};

// A switch that blinks. Its table holds only speed and on: the whichChild it inherits keeps -1.
class QvBlinker : public QvNodeClass<QvBlinker, QvSwitch> {
public:
    QvBlinker();
    void traverse(QvState* state) override;

    QvSFFloat speed;
    QvSFBool on;
};
