#include "vrml/qverror.h"

#include "vrml/qvinput.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

QvErrorObserver errorObserver = nullptr;
QvReadBeginObserver readBeginObserver = nullptr;
QvReadEndObserver readEndObserver = nullptr;
QvInlineRefusedObserver inlineRefusedObserver = nullptr;
QvWorldUnpackFailedObserver worldUnpackFailedObserver = nullptr;

void Notify(const char* format, std::va_list args, int line)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    errorObserver(message, line);
}

} // namespace

void QvPostReadError(QvInput* in, const char* format, ...)
{
    if (!errorObserver)
        return;
    std::va_list args;
    va_start(args, format);
    Notify(format, args, in ? in->getLineNum() : 0);
    va_end(args);
}

void QvPostDebugError(const char* source, const char* format, ...)
{
    if (!errorObserver)
        return;
    std::va_list args;
    va_start(args, format);
    Notify(format, args, 0);
    va_end(args);
}

void QvPostBuildError(int line, const char* format, ...)
{
    if (!errorObserver)
        return;
    std::va_list args;
    va_start(args, format);
    Notify(format, args, line);
    va_end(args);
}

QvErrorObserver QvSetErrorObserver(QvErrorObserver observer)
{
    return std::exchange(errorObserver, observer);
}

void QvPostReadBegin(std::string_view url)
{
    if (readBeginObserver)
        readBeginObserver(url);
}

QvReadBeginObserver QvSetReadBeginObserver(QvReadBeginObserver observer)
{
    return std::exchange(readBeginObserver, observer);
}

void QvPostReadEnd(int nodes)
{
    if (readEndObserver)
        readEndObserver(nodes);
}

QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer)
{
    return std::exchange(readEndObserver, observer);
}

void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start, bool unpackFailed)
{
    if (inlineRefusedObserver)
        inlineRefusedObserver(url, namedBy, start, unpackFailed);
}

QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer)
{
    return std::exchange(inlineRefusedObserver, observer);
}

void QvPostWorldUnpackFailed(std::string_view url)
{
    if (worldUnpackFailedObserver)
        worldUnpackFailedObserver(url);
}

QvWorldUnpackFailedObserver QvSetWorldUnpackFailedObserver(QvWorldUnpackFailedObserver observer)
{
    return std::exchange(worldUnpackFailedObserver, observer);
}
