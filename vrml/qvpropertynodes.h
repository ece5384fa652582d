/*
 * Declares the property node classes. Each is a QvNodeClass over itself, so all instances of one
 * class share one field table. Each class holds its fields as public members, along with the enum
 * values its enum fields take.
 */
#pragma once
// Property nodes: coordinates, normals, materials, bindings, textures, fonts and settings.

#include "vrml/qvnodeclass.h"

class QvCoordinate3 : public QvNodeClass<QvCoordinate3> {
public:
    QvCoordinate3();
    void traverse(QvState* state) override;

    // One point at the origin until the world gives more.
    QvMFVec3f point;
};

class QvFontStyle : public QvNodeClass<QvFontStyle> {
public:
    // Family is a plain enum field; Style is held in a bit mask, so its values other than NONE are
    // powers of two.
    enum Family { SERIF = 0, SANS = 1, TYPEWRITER = 2 };
    enum Style { NONE = 0, BOLD = 1, ITALIC = 2 };

    QvFontStyle();
    void traverse(QvState* state) override;

    QvSFFloat size;
    QvSFEnum family;
    QvSFBitMask style;
};

class QvInfo : public QvNodeClass<QvInfo> {
public:
    QvInfo();
    void traverse(QvState* state) override;

    QvSFString string;
};

class QvBaseColor : public QvNodeClass<QvBaseColor> {
public:
    QvBaseColor();
    void traverse(QvState* state) override;

    QvMFColor rgb;
};

class QvAxisAlignment : public QvNodeClass<QvAxisAlignment> {
public:
    enum Alignment { NOAXISALIGNMENT = 0, ALIGNAXISZORIENTX = 1, ALIGNAXISZORIENTY = 2, ALIGNAXISXYZ = 3 };

    QvAxisAlignment();
    void traverse(QvState* state) override;

    // A bit mask field, although its four values run from 0 to 3.
    QvSFBitMask alignment;
};

class QvMaterial : public QvNodeClass<QvMaterial> {
public:
    QvMaterial();
    void traverse(QvState* state) override;

    // Every colour and number list here starts with one entry.
    QvMFColor ambientColor;
    QvMFColor diffuseColor;
    QvMFColor specularColor;
    QvMFColor emissiveColor;
    QvMFFloat shininess;
    QvMFFloat transparency;
};

class QvMaterialBinding : public QvNodeClass<QvMaterialBinding> {
public:
    // No enumerator takes the value 1: DEFAULT is 0 and the rest run from 2 to 8.
    enum Binding { DEFAULT = 0, OVERALL = 2, PER_PART = 3, PER_PART_INDEXED = 4, PER_FACE = 5, PER_FACE_INDEXED = 6, PER_VERTEX = 7, PER_VERTEX_INDEXED = 8 };

    QvMaterialBinding();
    void traverse(QvState* state) override;

    QvSFEnum value;
};

class QvNormal : public QvNodeClass<QvNormal> {
public:
    QvNormal();
    void traverse(QvState* state) override;

    QvMFVec3f vector;
};

class QvNormalBinding : public QvNodeClass<QvNormalBinding> {
public:
    // Same names and values as QvMaterialBinding::Binding, which the shared field registration in
    // the source depends on.
    enum Binding { DEFAULT = 0, OVERALL = 2, PER_PART = 3, PER_PART_INDEXED = 4, PER_FACE = 5, PER_FACE_INDEXED = 6, PER_VERTEX = 7, PER_VERTEX_INDEXED = 8 };

    QvNormalBinding();
    void traverse(QvState* state) override;

    QvSFEnum value;
};

class QvShapeHints : public QvNodeClass<QvShapeHints> {
public:
    enum VertexOrdering { UNKNOWN_ORDERING = 0, CLOCKWISE = 1, COUNTERCLOCKWISE = 2 };
    enum ShapeType { UNKNOWN_SHAPE_TYPE = 0, SOLID = 1 };
    enum FaceType { UNKNOWN_FACE_TYPE = 0, CONVEX = 1 };

    QvShapeHints();
    void traverse(QvState* state) override;

    QvSFEnum vertexOrdering;
    QvSFEnum shapeType;
    QvSFEnum faceType;
    QvSFFloat creaseAngle;
};

class QvTexture2 : public QvNodeClass<QvTexture2> {
public:
    // REPEAT is 0, which is also the starting value of both wrap fields.
    enum Wrap { REPEAT = 0, CLAMP = 1 };

    QvTexture2();
    void traverse(QvState* state) override;
    // A named file wins over an image in the body: the image is then marked as holding its default.
    bool readInstance(QvInput* in) override;

    QvSFString filename;
    QvSFImage image;
    QvSFEnum wrapS;
    QvSFEnum wrapT;
};

class QvTexture2Transform : public QvNodeClass<QvTexture2Transform> {
public:
    QvTexture2Transform();
    void traverse(QvState* state) override;

    QvSFVec2f translation;
    QvSFFloat rotation;
    QvSFVec2f scaleFactor;
    QvSFVec2f center;
};

class QvTextureCoordinate2 : public QvNodeClass<QvTextureCoordinate2> {
public:
    QvTextureCoordinate2();
    void traverse(QvState* state) override;

    // Two floats per value, starting with a single (0, 0) value.
    QvMFVec2f point;
};

class QvCollisionDetection : public QvNodeClass<QvCollisionDetection> {
public:
    QvCollisionDetection();
    void traverse(QvState* state) override;

    QvSFBool collision;
};

class QvGravity : public QvNodeClass<QvGravity> {
public:
    // Its own Binding enum, with values unrelated to those of the binding nodes: NONE is 1 here.
    enum Binding { DEFAULT = 0, NONE = 1, PLANE = 2, POINT = 3 };

    QvGravity();
    void traverse(QvState* state) override;

    QvSFEnum type;
    QvSFFloat value;
};
