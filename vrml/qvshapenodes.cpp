#include "vrml/qvshapenodes.h"

QvAsciiText::QvAsciiText()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("string", string);
    fields.field("spacing", spacing);
    fields.field("justification", justification);
    fields.field("width", width);
    string.setValue("");
    spacing.setValue(1);
    justification.setValue(LEFT);
    width.setValue({0});
    fields.enumValue("Justification", "LEFT", LEFT);
    fields.enumValue("Justification", "CENTER", CENTER);
    fields.enumValue("Justification", "RIGHT", RIGHT);
    fields.bindEnum(justification, "Justification");
}

QvAnnotationText::QvAnnotationText()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("string", string);
    fields.field("spacing", spacing);
    fields.field("justification", justification);
    fields.field("width", width);
    string.setValue("");
    spacing.setValue(1);
    justification.setValue(LEFT);
    width.setValue({0});
    fields.enumValue("Justification", "LEFT", LEFT);
    fields.enumValue("Justification", "CENTER", CENTER);
    fields.enumValue("Justification", "RIGHT", RIGHT);
    fields.bindEnum(justification, "Justification");
}

QvCone::QvCone()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("parts", parts);
    fields.field("bottomRadius", bottomRadius);
    fields.field("height", height);
    parts.setValue(ALL);
    bottomRadius.setValue(1);
    height.setValue(2);
    fields.enumValue("Part", "SIDES", SIDES);
    fields.enumValue("Part", "BOTTOM", BOTTOM);
    fields.enumValue("Part", "ALL", ALL);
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
    parts.setValue(ALL);
    radius.setValue(1);
    height.setValue(2);
    fields.enumValue("Part", "SIDES", SIDES);
    fields.enumValue("Part", "TOP", TOP);
    fields.enumValue("Part", "BOTTOM", BOTTOM);
    fields.enumValue("Part", "ALL", ALL);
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
    fields.field("coordIndex", coordIndex);
    fields.field("materialIndex", materialIndex);
    fields.field("normalIndex", normalIndex);
    fields.field("textureCoordIndex", textureCoordIndex);
    coordIndex.setValue({0});
    materialIndex.setValue({-1});
    normalIndex.setValue({-1});
    textureCoordIndex.setValue({-1});
}

QvIndexedTriangleStripSet::QvIndexedTriangleStripSet()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("coordIndex", coordIndex);
    fields.field("materialIndex", materialIndex);
    fields.field("normalIndex", normalIndex);
    fields.field("textureCoordIndex", textureCoordIndex);
    coordIndex.setValue({0});
    materialIndex.setValue({-1});
    normalIndex.setValue({-1});
    textureCoordIndex.setValue({-1});
}

QvIndexedLineSet::QvIndexedLineSet()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("coordIndex", coordIndex);
    fields.field("materialIndex", materialIndex);
    fields.field("normalIndex", normalIndex);
    fields.field("textureCoordIndex", textureCoordIndex);
    coordIndex.setValue({0});
    materialIndex.setValue({-1});
    normalIndex.setValue({-1});
    textureCoordIndex.setValue({-1});
}

QvPointSet::QvPointSet()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("startIndex", startIndex);
    fields.field("numPoints", numPoints);
    startIndex.setValue(0);
    numPoints.setValue(-1);
}

QvSprite::QvSprite()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("texture", texture);
}
