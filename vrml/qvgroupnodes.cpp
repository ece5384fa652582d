/*
 * Builds the grouping nodes. Each constructor registers its fields by name through
 * QvFieldRegistrar and sets their starting values. Nodes with enumerated fields add each
 * enumeration's names and values by type name, then bind each field to its type. The registrar
 * lives only for the constructor; its work on the shared class table is done at most once per
 * table.
 */
#include "vrml/qvgroupnodes.h"

QvLOD::QvLOD()
{
    // Even with no fields of its own, the registrar counts this instance in the class table.
    QvFieldRegistrar fields(classFields, this);
    fields.field("range", range);
    fields.field("center", center);
    // The range list starts with one value, 0.
    range.setValue({0});
    center.setValue(0, 0, 0);
}

QvSeparator::QvSeparator()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("renderCulling", renderCulling);
    fields.field("renderCaching", renderCaching);
    renderCulling.setValue(AUTO);
    renderCaching.setValue(AUTO);
    // The same names ON, OFF and AUTO go into two separate types, and each type keeps its own
    // copy.
    fields.enumValue("CullEnabled", "ON", ON);
    fields.enumValue("CullEnabled", "OFF", OFF);
    fields.enumValue("CullEnabled", "AUTO", AUTO);
    fields.enumValue("CacheEnabled", "ON", ON);
    fields.enumValue("CacheEnabled", "OFF", OFF);
    fields.enumValue("CacheEnabled", "AUTO", AUTO);
    // Binding comes after the values are added, because bindEnum looks the type up in the table
    // that enumValue filled.
    fields.bindEnum(renderCulling, "CullEnabled");
    fields.bindEnum(renderCaching, "CacheEnabled");
}

QvSwitch::QvSwitch()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("whichChild", whichChild);
    // -1 is its starting value.
    whichChild.setValue(-1);
}

QvTransformSeparator::QvTransformSeparator()
{
    // Registers no fields, so every name in the body is either a child or an unknown field.
    QvFieldRegistrar fields(classFields, this);
}

QvWWWAnchor::QvWWWAnchor()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("name", name);
    fields.field("description", description);
    fields.field("map", map);
    fields.field("renderCulling", renderCulling);
    fields.field("renderCaching", renderCaching);
    map.setValue(NONE);
    renderCulling.setValue(AUTO);
    renderCaching.setValue(AUTO);
    fields.enumValue("Map", "NONE", NONE);
    fields.enumValue("Map", "POINT", POINT);
    fields.enumValue("CullEnabled", "ON", ON);
    fields.enumValue("CullEnabled", "OFF", OFF);
    fields.enumValue("CullEnabled", "AUTO", AUTO);
    fields.enumValue("CacheEnabled", "ON", ON);
    fields.enumValue("CacheEnabled", "OFF", OFF);
    fields.enumValue("CacheEnabled", "AUTO", AUTO);
    // The Map type has two values; the field starts at NONE.
    fields.bindEnum(map, "Map");
    fields.bindEnum(renderCulling, "CullEnabled");
    fields.bindEnum(renderCaching, "CacheEnabled");
}

QvWWWInline::QvWWWInline()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("name", name);
    fields.field("bboxSize", bboxSize);
    fields.field("bboxCenter", bboxCenter);
    bboxSize.setValue(0, 0, 0);
    bboxCenter.setValue(0, 0, 0);
}

QvHUD::QvHUD()
{
    QvFieldRegistrar fields(classFields, this);
    fields.field("position", position);
    fields.field("size", size);
    position.setValue(0, 0, 0);
    size.setValue(0, 0, 0);
}

QvBlinker::QvBlinker()
{
    // Only speed and on are registered here.
    QvFieldRegistrar fields(classFields, this);
    fields.field("speed", speed);
    fields.field("on", on);
    speed.setValue(30);
    on.setValue(true);
}
