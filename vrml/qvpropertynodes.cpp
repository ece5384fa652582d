/*
 * Constructors of the property nodes. Each opens a QvFieldRegistrar on its class's shared field
 * table, registers its fields by name and gives them their starting values. For enum fields, it
 * lists the accepted words under a group name and binds the field to that group. QvTexture2 also
 * reads its body through the base reader, then marks its image as default when a filename was
 * given.
 */
#include "vrml/qvpropertynodes.h"

#include "vrml/qvinput.h"

QvCoordinate3::QvCoordinate3()
{
    // The registrar works on classFields, the table shared by every instance of this class,
    // together with this instance's fields.
    QvFieldRegistrar fields(classFields, this);
    fields.field("point", point);
    // A new node holds one point at the origin, not an empty list.
    point.setValue({0, 0, 0});
}

QvFontStyle::QvFontStyle()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("size", size);
    fields.field("family", family);
    fields.field("style", style);
    // The style is a bit mask, so NONE (0) means no bits set; a value of 3 would hold both BOLD
    // (1) and ITALIC (2).
    size.setValue(10);
    family.setValue(SERIF);
    style.setValue(NONE);
    fields.enumValue("Family", "SERIF", SERIF);
    fields.enumValue("Family", "SANS", SANS);
    fields.enumValue("Family", "TYPEWRITER", TYPEWRITER);
    fields.enumValue("Style", "NONE", NONE);
    fields.enumValue("Style", "BOLD", BOLD);
    fields.enumValue("Style", "ITALIC", ITALIC);
    // Each field is bound to the group its words were listed under: family to Family, style to
    // Style.
    fields.bindEnum(family, "Family");
    fields.bindEnum(style, "Style");
}

QvInfo::QvInfo()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("string", string);
    string.value = "<Undefined info>";
}

QvBaseColor::QvBaseColor()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("rgb", rgb);
    // A single colour of 0.2 in each channel.
    rgb.setValue({0.2f, 0.2f, 0.2f});
}

QvAxisAlignment::QvAxisAlignment()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("alignment", alignment);
    // Unlike the binding nodes, this enum is held in a bit mask field; ALIGNAXISXYZ (3) is
    // numerically ALIGNAXISZORIENTX (1) with ALIGNAXISZORIENTY (2).
    alignment.setValue(NOAXISALIGNMENT);
    fields.enumValue("Alignment", "NOAXISALIGNMENT", NOAXISALIGNMENT);
    fields.enumValue("Alignment", "ALIGNAXISZORIENTX", ALIGNAXISZORIENTX);
    fields.enumValue("Alignment", "ALIGNAXISZORIENTY", ALIGNAXISZORIENTY);
    fields.enumValue("Alignment", "ALIGNAXISXYZ", ALIGNAXISXYZ);
    fields.bindEnum(alignment, "Alignment");
}

QvMaterial::QvMaterial()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("ambientColor", ambientColor);
    fields.field("diffuseColor", diffuseColor);
    fields.field("specularColor", specularColor);
    fields.field("emissiveColor", emissiveColor);
    fields.field("shininess", shininess);
    fields.field("transparency", transparency);
    // Each colour field starts with one value; shininess and transparency start with one zero
    // each.
    ambientColor.setValue({0.2f, 0.2f, 0.2f});
    diffuseColor.setValue({0.8f, 0.8f, 0.8f});
    specularColor.setValue({0, 0, 0});
    emissiveColor.setValue({0, 0, 0});
    shininess.setValue({0});
    transparency.setValue({0});
}

namespace {

// The binding nodes' one field: how materials or normals bind to the parts of a shape.
template <class BindingNode>
void RegisterBindingField(QvFieldRegistrar& fields, BindingNode& node)
{
    using B = BindingNode;
    fields.field("value", node.value);
    node.value.setValue(B::DEFAULT);
    fields.enumValue("Binding", "DEFAULT", B::DEFAULT);
    fields.enumValue("Binding", "OVERALL", B::OVERALL);
    fields.enumValue("Binding", "PER_PART", B::PER_PART);
    fields.enumValue("Binding", "PER_PART_INDEXED", B::PER_PART_INDEXED);
    fields.enumValue("Binding", "PER_FACE", B::PER_FACE);
    fields.enumValue("Binding", "PER_FACE_INDEXED", B::PER_FACE_INDEXED);
    fields.enumValue("Binding", "PER_VERTEX", B::PER_VERTEX);
    fields.enumValue("Binding", "PER_VERTEX_INDEXED", B::PER_VERTEX_INDEXED);
    fields.bindEnum(node.value, "Binding");
}

} // namespace

QvMaterialBinding::QvMaterialBinding()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterBindingField(fields, *this);
}

QvNormal::QvNormal()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("vector", vector);
    vector.setValue({0, 0, 1});
}

QvNormalBinding::QvNormalBinding()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterBindingField(fields, *this);
}

QvShapeHints::QvShapeHints()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("vertexOrdering", vertexOrdering);
    fields.field("shapeType", shapeType);
    fields.field("faceType", faceType);
    fields.field("creaseAngle", creaseAngle);
    vertexOrdering.setValue(UNKNOWN_ORDERING);
    shapeType.setValue(UNKNOWN_SHAPE_TYPE);
    faceType.setValue(CONVEX);
    // creaseAngle starts at 0.5, and faceType starts at CONVEX although UNKNOWN_FACE_TYPE is also
    // a listed word.
    creaseAngle.setValue(0.5f);
    fields.enumValue("VertexOrdering", "UNKNOWN_ORDERING", UNKNOWN_ORDERING);
    fields.enumValue("VertexOrdering", "CLOCKWISE", CLOCKWISE);
    fields.enumValue("VertexOrdering", "COUNTERCLOCKWISE", COUNTERCLOCKWISE);
    fields.enumValue("ShapeType", "UNKNOWN_SHAPE_TYPE", UNKNOWN_SHAPE_TYPE);
    fields.enumValue("ShapeType", "SOLID", SOLID);
    fields.enumValue("FaceType", "UNKNOWN_FACE_TYPE", UNKNOWN_FACE_TYPE);
    fields.enumValue("FaceType", "CONVEX", CONVEX);
    fields.bindEnum(vertexOrdering, "VertexOrdering");
    fields.bindEnum(shapeType, "ShapeType");
    fields.bindEnum(faceType, "FaceType");
}

QvTexture2::QvTexture2()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("filename", filename);
    fields.field("image", image);
    fields.field("wrapS", wrapS);
    fields.field("wrapT", wrapT);
    wrapS.setValue(REPEAT);
    wrapT.setValue(REPEAT);
    fields.enumValue("Wrap", "REPEAT", REPEAT);
    fields.enumValue("Wrap", "CLAMP", CLAMP);
    fields.bindEnum(wrapS, "Wrap");
    fields.bindEnum(wrapT, "Wrap");
}

QvTexture2Transform::QvTexture2Transform()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("translation", translation);
    fields.field("rotation", rotation);
    fields.field("scaleFactor", scaleFactor);
    fields.field("center", center);
    translation.setValue(0, 0);
    rotation.setValue(0);
    // scaleFactor starts at 1 in both components, the other three fields at zero.
    scaleFactor.setValue(1, 1);
    center.setValue(0, 0);
}

QvTextureCoordinate2::QvTextureCoordinate2()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("point", point);
    point.setValue({0, 0});
}

QvCollisionDetection::QvCollisionDetection()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("collision", collision);
    collision.setValue(false);
}

QvGravity::QvGravity()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("type", type);
    fields.field("value", value);
    type.setValue(DEFAULT);
    // Gravity starts at 9.8 with type DEFAULT. Its words use a group also named Binding, but in
    // this class's own table.
    value.setValue(9.8f);
    fields.enumValue("Binding", "DEFAULT", DEFAULT);
    fields.enumValue("Binding", "NONE", NONE);
    fields.enumValue("Binding", "PLANE", PLANE);
    fields.enumValue("Binding", "POINT", POINT);
    fields.bindEnum(type, "Binding");
}

bool QvTexture2::readInstance(QvInput* in)
{
    // QvNode::readInstance skips the rest of the body on a field error and still returns true, so
    // ok holds whenever that base reader is the one run.
    bool ok = QvNode::readInstance(in);
    // This is checked after the whole body is read, so field order in the world does not matter:
    // an image read before or after filename is marked either way.
    if (ok && !filename.isDefault())
        image.setDefault(true);
    return ok;
}
