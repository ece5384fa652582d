#pragma once
// Reading shape files: the dispatch that chooses a reader by content (the binary magic "KVMB", two integers
// for a numeric text shape, anything else a model script), and the readers' entry points.

#include "platform/renderkit/renderkit.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/modelling/shapetext.h"

#include <string_view>

// Finds `name` (as mdlFindShapeFile) and reads it; the clump, or null with the kit error set (13 not found,
// 10 too short, 14 cannot be read). `trust` says how far the names inside the file may reach: a script
// fetched from the network is read with ShapeTrust::Network.
RkClump* mdlReadShape(const char* name, ShapeTrust trust = ShapeTrust::Local);

// Reads the file whose full name (Windows form) is given, choosing the reader by content.
RkClump* mdlReadShapeFile(std::string_view fullName, ShapeTrust trust);

// Reads one model script from `text` and returns its clump, or null. The script's names reach as `trust`
// allows; `fullName` is the script's own file (empty for text without one).
RkClump* mdlReadScript(ShapeText& text, ShapeTrust trust = ShapeTrust::Local, std::string_view fullName = {});

// The plain mesh formats: numeric text (`text` standing after its two counts) and binary (from the start).
RkClump* mdlReadNumericShape(ShapeText& text, int vertexCount, int polygonCount);
RkClump* mdlReadBinaryShape(ShapeText& text);
