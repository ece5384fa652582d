// The registry of live kit objects and the sticky error code.

#include <unordered_map>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

std::unordered_map<const void*, Kind>& Live()
{
    static std::unordered_map<const void*, Kind> live;
    return live;
}

int pendingError = 0;

} // namespace

void Register(const void* object, Kind kind) { Live()[object] = kind; }

void Unregister(const void* object) { Live().erase(object); }

bool IsLive(const void* object, Kind kind)
{
    auto found = Live().find(object);
    return found != Live().end() && found->second == kind;
}

std::vector<void*> LiveObjects(Kind kind)
{
    std::vector<void*> objects;
    for (auto [object, k] : Live())
        if (k == kind)
            objects.push_back(const_cast<void*>(object));
    return objects;
}

bool Check(const void* object, Kind kind)
{
    if (!object)
        return Fail(RkError::NullArgument, false);
    if (!IsLive(object, kind))
        return Fail(RkError::BadHandle, false);
    return true;
}

} // namespace rk

int rkGetError() { return rk::pendingError; }

void rkClearError() { rk::pendingError = 0; }

int rkSetError(int code)
{
    if (rk::pendingError == 0 && code > 0)
        rk::pendingError = code > kRkMaxErrorCode ? kRkMaxErrorCode : code;
    return rk::pendingError;
}
