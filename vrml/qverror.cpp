/*
 * Keeps one observer hook per kind of reader and build notice and forwards each post to it. Read
 * and debug errors share PostError, which formats into a 512-byte buffer and passes the readable
 * text with a line number; build errors are formatted the same way with their URL. Each setter
 * swaps in a new observer and returns the old one. Formatting happens only when a read-error or
 * build-error observer is set.
 */
#include "vrml/qverror.h"

#include "platform/win32/observerhook.h"
#include "platform/win32/utf8.h"
#include "vrml/qvinput.h"

#include <cstdarg>
#include <cstdio>

namespace {

ObserverHook<QvErrorObserver> readError;
ObserverHook<QvBuildErrorObserver> buildError;
ObserverHook<QvBuildCutObserver> buildCut;
ObserverHook<QvReadBeginObserver> readBegin;
ObserverHook<QvReadEndObserver> readEnd;
ObserverHook<QvBuildEndObserver> buildEnd;
ObserverHook<QvInlineRefusedObserver> inlineRefused;
ObserverHook<QvWorldUnpackFailedObserver> worldUnpackFailed;

void PostError(int line, const char* format, std::va_list args)
{
    if (!readError)
        return;
    char message[512];
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    // Names and words quoted from the world are written readable: no message holds a control or a raw byte.
    readError.Post(win32::ReadableText(message), line);
}

} // namespace

// Named escapes come first, other printable ASCII stays as is, and anything else becomes \xNN, so
// byte 0x01 gives "\x01" and byte 0xE9 gives "\xE9".
std::string QvQuotedChar(char c)
{
    switch (c) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\\':
        return "\\\\";
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string(1, c);
    // Four characters for \x and two hex digits, plus the terminator.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    return escaped;
}

void QvPostReadError(QvInput* in, const char* format, ...)
{
    // The line is the one the error was found on, before the look for the end passes any blank lines. The look
    // is made whether or not anyone listens, so that the read goes on the same way either way.
    const int line = in ? in->getLineNum() : 0;
    if (in && in->endsInsideNode())
        return;
    std::va_list args;
    va_start(args, format);
    PostError(line, format, args);
    va_end(args);
}

// Unlike QvPostReadError, this makes no check for an input that ends inside a node.
void QvPostReadErrorEvenAtEnd(QvInput* in, const char* format, ...)
{
    if (!readError)
        return; // nobody to tell: the line number is not even looked up
    std::va_list args;
    va_start(args, format);
    PostError(in ? in->getLineNum() : 0, format, args);
    va_end(args);
}

void QvPostDebugError(const char*, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    PostError(0, format, args);
    va_end(args);
}

void QvPostBuildError(std::string_view url, int line, const char* format, ...)
{
    if (!buildError)
        return;
    char message[512];
    std::va_list args;
    va_start(args, format);
    // The arguments are consumed and closed here, before the hook is posted.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The url goes through unchanged; only the formatted message is made readable.
    buildError.Post(url, line, win32::ReadableText(message));
}

QvBuildErrorObserver QvSetBuildErrorObserver(QvBuildErrorObserver observer) { return buildError.Set(observer); }

void QvPostBuildCut(QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit)
{
    buildCut.Post(cut, url, inlineUrl, limit);
}

QvBuildCutObserver QvSetBuildCutObserver(QvBuildCutObserver observer) { return buildCut.Set(observer); }

QvErrorObserver QvSetErrorObserver(QvErrorObserver observer) { return readError.Set(observer); }

void QvPostReadBegin(std::string_view url) { readBegin.Post(url); }

QvReadBeginObserver QvSetReadBeginObserver(QvReadBeginObserver observer) { return readBegin.Set(observer); }

void QvPostReadEnd(int nodes) { readEnd.Post(nodes); }

QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer) { return readEnd.Set(observer); }

void QvPostBuildEnd(int shapes) { buildEnd.Post(shapes); }

QvBuildEndObserver QvSetBuildEndObserver(QvBuildEndObserver observer) { return buildEnd.Set(observer); }

void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start, GzipFailure unpack)
{
    inlineRefused.Post(url, namedBy, start, unpack);
}

QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer)
{
    return inlineRefused.Set(observer);
}

void QvPostWorldUnpackFailed(std::string_view url, GzipFailure why) { worldUnpackFailed.Post(url, why); }

QvWorldUnpackFailedObserver QvSetWorldUnpackFailedObserver(QvWorldUnpackFailedObserver observer)
{
    return worldUnpackFailed.Set(observer);
}
