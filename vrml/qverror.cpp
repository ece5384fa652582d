#include "vrml/qverror.h"

#include "vrml/qvinput.h"

#include <cstdarg>
#include <cstdio>

namespace {

QvErrorObserver errorObserver = nullptr;
QvReadEndObserver readEndObserver = nullptr;
QvInlineRefusedObserver inlineRefusedObserver = nullptr;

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
    QvErrorObserver previous = errorObserver;
    errorObserver = observer;
    return previous;
}

void QvPostReadEnd(int nodes)
{
    if (readEndObserver)
        readEndObserver(nodes);
}

QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer)
{
    QvReadEndObserver previous = readEndObserver;
    readEndObserver = observer;
    return previous;
}

void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start)
{
    if (inlineRefusedObserver)
        inlineRefusedObserver(url, namedBy, start);
}

QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer)
{
    QvInlineRefusedObserver previous = inlineRefusedObserver;
    inlineRefusedObserver = observer;
    return previous;
}
