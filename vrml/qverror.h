#pragma once
// The reader's error hooks. Every parse error is handed to QvPostReadError, every node the build refuses to
// QvPostBuildError and every consistency message of the node-name registry to QvPostDebugError; none shows
// anything. An observer, when one is set, receives each message formatted (tests and debugging tools use it);
// without one nothing is formatted.

#include <string_view>

class QvInput;

void QvPostReadError(QvInput* in, const char* format, ...) __attribute__((format(printf, 2, 3)));
void QvPostDebugError(const char* source, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A node of the world that the build could not show, told as a parse error at the node's line.
void QvPostBuildError(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Receives the formatted message; `line` is the input's line for parse errors, 0 for debug messages.
using QvErrorObserver = void (*)(std::string_view message, int line);
// Sets the observer and returns the previous one; null silences the hooks again.
QvErrorObserver QvSetErrorObserver(QvErrorObserver observer);

// The end of every parse of a world or inline: how many nodes the tree it hands on to be built holds at its top
// (0: nothing of it will be built, whatever the parse made before an error).
void QvPostReadEnd(int nodes);
using QvReadEndObserver = void (*)(int nodes);
// Sets the observer of read ends and returns the previous one; null: nothing is told.
QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer);

// An inline world was asked for and delivered, but what came is no world the reader builds (a newer VRML, an X3D
// or HTML page, a picture, nothing at all): `url` is the inline's, `namedBy` that of the world that names it (empty
// when the view itself asked), `start` the first bytes delivered, as they came. Its placeholders keep their boxes.
void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start);
using QvInlineRefusedObserver = void (*)(std::string_view url, std::string_view namedBy, std::string_view start);
// Sets the observer of refused inlines and returns the previous one; null: nothing is told.
QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer);
