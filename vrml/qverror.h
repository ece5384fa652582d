#pragma once
// The reader's error hooks. Every parse error is handed to QvPostReadError, every node the build refuses to
// QvPostBuildError, every part of a world the build leaves out at one of its limits to QvPostBuildCut and
// every consistency message of the node-name registry to QvPostDebugError; none shows anything. An observer,
// when one is set, receives each message formatted, in the readable form of win32::ReadableText (a name or word
// quoted from the world keeps its UTF-8 characters and writes control characters and other bytes as "\xNN"), so
// that a message is one line that writes no terminal control; without an observer nothing is formatted.

#include "outside/gzip/ovxgzip.h"

#include <string>
#include <string_view>

class QvInput;

// A character of the input as a read error quotes it: itself when printable, else escaped as C writes it
// (\n, \t, \x01), so that a message stays one line whatever the input holds.
std::string QvQuotedChar(char c);

// How the message of a world that ends inside its nodes ends: what was read is built as if they were closed there.
inline constexpr char kQvCutReadShown[] = "what was read is shown";

// A parse error, at the input's line. One found where the input ends inside a node (nothing but white space
// and comments follow) is not told: it is the end's doing, a word or value cut short with the world, and the
// read tells the end once, for all the nodes it leaves open.
void QvPostReadError(QvInput* in, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A parse error about what was read whole (a node type followed by its brace, a nesting too deep), told
// wherever the input ends.
void QvPostReadErrorEvenAtEnd(QvInput* in, const char* format, ...) __attribute__((format(printf, 2, 3)));
void QvPostDebugError(const char* source, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A node of the document at `url` (as the build resolves names against it) that the build could not show
// whole, told at the node's line.
void QvPostBuildError(std::string_view url, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
using QvBuildErrorObserver = void (*)(std::string_view url, int line, std::string_view message);
// Sets the observer of the build's errors and returns the previous one; null: nothing is told.
QvBuildErrorObserver QvSetBuildErrorObserver(QvBuildErrorObserver observer);

// What the build leaves out at one of its limits.
enum class QvBuildCut {
    StepLimit,    // the rest of the document: its build used up `limit` traversal steps
    InlineDepth,  // the inline `inlineUrl`: it would nest more than `limit` deep
    SelfInline,   // the inline `inlineUrl`, the document itself: it is shown `limit` deep and no deeper
};
// Tells of a cut made while the document at `url` was built (`inlineUrl` is empty for a step limit).
void QvPostBuildCut(QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit);
using QvBuildCutObserver = void (*)(QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit);
// Sets the observer of cuts and returns the previous one; null: nothing is told.
QvBuildCutObserver QvSetBuildCutObserver(QvBuildCutObserver observer);

// Receives the formatted message; `line` is the input's line for parse errors, 0 for debug messages.
using QvErrorObserver = void (*)(std::string_view message, int line);
// Sets the observer and returns the previous one; null silences the hooks again.
QvErrorObserver QvSetErrorObserver(QvErrorObserver observer);

// The start of every parse of a world or inline: the parse errors until its end are about the document at `url`
// (as the reader resolved it; empty when it does not know). A local inline is read as soon as it is asked for,
// while the world's document is still being handed over: only these notices tell its errors from the world's.
// Should a parse begin inside another, each end closes the latest begin.
void QvPostReadBegin(std::string_view url);
using QvReadBeginObserver = void (*)(std::string_view url);
// Sets the observer of read beginnings and returns the previous one; null: nothing is told.
QvReadBeginObserver QvSetReadBeginObserver(QvReadBeginObserver observer);

// The end of every parse of a world or inline: how many nodes the tree it hands on to be built holds at its top
// (0: nothing of it will be built, whatever the parse made before an error).
void QvPostReadEnd(int nodes);
using QvReadEndObserver = void (*)(int nodes);
// Sets the observer of read ends and returns the previous one; null: nothing is told.
QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer);

// The end of the build of a world a view was asked to read (its own build, not its inlines'), which came to its
// end: how many shapes with faces and placeholders of inlines and sprites it made (0: nothing of the world is
// drawn).
void QvPostBuildEnd(int shapes);
using QvBuildEndObserver = void (*)(int shapes);
// Sets the observer of build ends and returns the previous one; null: nothing is told.
QvBuildEndObserver QvSetBuildEndObserver(QvBuildEndObserver observer);

// An inline world was asked for and delivered, but what came is no world the reader builds (a newer VRML, an X3D
// or HTML page, a picture, nothing at all, gzip data that cannot be unpacked whole): `url` is the inline's,
// `namedBy` that of the world that names it (empty when the view itself asked), `start` the first bytes delivered,
// as they came; `unpack` why they could not be unpacked whole when they are gzip-compressed (damaged or too large:
// their start may well unpack), else GzipFailure::None. Its placeholders keep their boxes.
void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start, GzipFailure unpack);
using QvInlineRefusedObserver =
    void (*)(std::string_view url, std::string_view namedBy, std::string_view start, GzipFailure unpack);
// Sets the observer of refused inlines and returns the previous one; null: nothing is told.
QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer);

// A world a view was asked to read is gzip-compressed and cannot be unpacked whole (`why`: damaged, or too large;
// its start may well unpack): nothing of it is parsed or built. `url` is the world's as the reader knows it
// (empty when it does not).
void QvPostWorldUnpackFailed(std::string_view url, GzipFailure why);
using QvWorldUnpackFailedObserver = void (*)(std::string_view url, GzipFailure why);
// Sets the observer of worlds that cannot be unpacked and returns the previous one; null: nothing is told.
QvWorldUnpackFailedObserver QvSetWorldUnpackFailedObserver(QvWorldUnpackFailedObserver observer);
