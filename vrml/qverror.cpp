#include "vrml/qverror.h"

#include "vrml/qvinput.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

// One observer of one kind of notice: none, or the one most recently set.
template <typename Observer>
struct Hook {
    Observer observer = nullptr;

    template <typename... Args>
    void Post(Args&&... args) const
    {
        if (observer)
            observer(std::forward<Args>(args)...);
    }
    Observer Set(Observer next) { return std::exchange(observer, next); }
};

QvErrorObserver errorObserver = nullptr;
Hook<QvReadBeginObserver> readBegin;
Hook<QvReadEndObserver> readEnd;
Hook<QvInlineRefusedObserver> inlineRefused;
Hook<QvWorldUnpackFailedObserver> worldUnpackFailed;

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

void QvPostReadBegin(std::string_view url) { readBegin.Post(url); }

QvReadBeginObserver QvSetReadBeginObserver(QvReadBeginObserver observer) { return readBegin.Set(observer); }

void QvPostReadEnd(int nodes) { readEnd.Post(nodes); }

QvReadEndObserver QvSetReadEndObserver(QvReadEndObserver observer) { return readEnd.Set(observer); }

void QvPostInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start, bool unpackFailed)
{
    inlineRefused.Post(url, namedBy, start, unpackFailed);
}

QvInlineRefusedObserver QvSetInlineRefusedObserver(QvInlineRefusedObserver observer)
{
    return inlineRefused.Set(observer);
}

void QvPostWorldUnpackFailed(std::string_view url) { worldUnpackFailed.Post(url); }

QvWorldUnpackFailedObserver QvSetWorldUnpackFailedObserver(QvWorldUnpackFailedObserver observer)
{
    return worldUnpackFailed.Set(observer);
}
