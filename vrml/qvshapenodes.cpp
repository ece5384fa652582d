/*
 * Constructors of the shape nodes register each field under its file name through a
 * QvFieldRegistrar bound to the class's field table, then set the field's default. For enum and
 * bit-mask fields they also declare named values under an enumeration name and bind the field to
 * it. Two templates share this work between the two text nodes and between the three indexed
 * shapes, whose members have the same names.
 */
#include "vrml/qvshapenodes.h"

namespace {

// The fields of the two text nodes, with their defaults: no strings, single spacing, left-justified, no width.
template <class TextNode>
void RegisterTextFields(QvFieldRegistrar& fields, TextNode& node)
{
    fields.field("string", node.string);
    fields.field("spacing", node.spacing);
    fields.field("justification", node.justification);
    fields.field("width", node.width);
    // Defaults are set after the fields are registered: an empty string, spacing 1, LEFT, and a
    // width list holding a single 0.
    node.string.setValue("");
    node.spacing.setValue(1);
    // TextNode::LEFT resolves to each class's own enumerator; both classes number LEFT, CENTER and
    // RIGHT alike.
    node.justification.setValue(TextNode::LEFT);
    node.width.setValue({0});
    fields.enumValue("Justification", "LEFT", TextNode::LEFT);
    fields.enumValue("Justification", "CENTER", TextNode::CENTER);
    fields.enumValue("Justification", "RIGHT", TextNode::RIGHT);
    // Binds the field to the three names declared under "Justification", so that reading "CENTER"
    // stores 1.
    fields.bindEnum(node.justification, "Justification");
}

// The four index lists of the indexed shapes, with their defaults: the coordinates from 0, and -1 (none) for
// materials, normals and texture coordinates.
template <class IndexedShape>
void RegisterIndexFields(QvFieldRegistrar& fields, IndexedShape& shape)
{
    fields.field("coordIndex", shape.coordIndex);
    fields.field("materialIndex", shape.materialIndex);
    fields.field("normalIndex", shape.normalIndex);
    fields.field("textureCoordIndex", shape.textureCoordIndex);
    // The coordinate list defaults to a single 0, and the other three lists to a single -1.
    shape.coordIndex.setValue({0});
    shape.materialIndex.setValue({-1});
    shape.normalIndex.setValue({-1});
    shape.textureCoordIndex.setValue({-1});
}

} // namespace

QvAsciiText::QvAsciiText()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterTextFields(fields, *this);
}

QvAnnotationText::QvAnnotationText()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterTextFields(fields, *this);
}

QvCone::QvCone()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("parts", parts);
    fields.field("bottomRadius", bottomRadius);
    fields.field("height", height);
    // The cone's ALL is SIDES | BOTTOM, which is 3.
    parts.setValue(ALL);
    bottomRadius.setValue(1);
    height.setValue(2);
    fields.enumValue("Part", "SIDES", SIDES);
    fields.enumValue("Part", "BOTTOM", BOTTOM);
    fields.enumValue("Part", "ALL", ALL);
    // Because parts is a bit mask, a file may write "(SIDES | BOTTOM)" as well as a single name.
    fields.bindEnum(parts, "Part");
}

QvCube::QvCube()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("width", width);
    fields.field("height", height);
    fields.field("depth", depth);
    width.setValue(2);
    height.setValue(2);
    depth.setValue(2);
}

QvCylinder::QvCylinder()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("parts", parts);
    fields.field("radius", radius);
    fields.field("height", height);
    // The cylinder's ALL is SIDES | TOP | BOTTOM, which is 7.
    parts.setValue(ALL);
    radius.setValue(1);
    height.setValue(2);
    fields.enumValue("Part", "SIDES", SIDES);
    fields.enumValue("Part", "TOP", TOP);
    fields.enumValue("Part", "BOTTOM", BOTTOM);
    fields.enumValue("Part", "ALL", ALL);
    // The enumeration name "Part" is reused here with the cylinder's own values, and is bound to
    // this class's field.
    fields.bindEnum(parts, "Part");
}

QvSphere::QvSphere()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("radius", radius);
    radius.setValue(1);
}

QvIndexedFaceSet::QvIndexedFaceSet()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterIndexFields(fields, *this);
}

QvIndexedTriangleStripSet::QvIndexedTriangleStripSet()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterIndexFields(fields, *this);
}

QvIndexedLineSet::QvIndexedLineSet()
{
    QvFieldRegistrar fields(classFields, this);
    RegisterIndexFields(fields, *this);
}

QvPointSet::QvPointSet()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("startIndex", startIndex);
    fields.field("numPoints", numPoints);
    startIndex.setValue(0);
    // startIndex defaults to 0 and numPoints to -1.
    numPoints.setValue(-1);
}

QvSprite::QvSprite()
{
    QvFieldRegistrar fields(classFields, this);
    // Only registered here: texture is given no default.
    fields.field("texture", texture);
}
