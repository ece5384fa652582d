#include "kit/core/ovexobjectregistry.h"

#include "platform/win32/messages.h"

#include <unordered_map>

namespace {

struct Registry {
    std::unordered_map<std::uintptr_t, std::uint64_t> serials;
    std::uint64_t lastSerial = 0;
};

std::uintptr_t Word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// A posted message whose lParam is the address of a live object is stamped with that object's serial, and
// the queue drops it if the object dies before it is taken: a receiver resolving the address later could
// otherwise meet a new object the allocator put in the dead one's place.
std::uint64_t StampPostedObject(UINT, WPARAM, LPARAM lParam)
{
    return OvexObjectRegistry::nGetSerial(reinterpret_cast<const void*>(lParam));
}

bool PostedObjectLives(LPARAM lParam, std::uint64_t serial)
{
    return OvexObjectRegistry::IsLive(reinterpret_cast<const void*>(lParam), serial);
}

// Never destroyed: objects may still die while the process's statics are torn down.
Registry& LiveObjects()
{
    static auto* live = [] {
        win32::SetPostedObjectGuard(StampPostedObject, PostedObjectLives);
        return new Registry;
    }();
    return *live;
}

} // namespace

void OvexObjectRegistry::Add(OvexObject* object)
{
    if (object == nullptr)
        return;
    Registry& live = LiveObjects();
    // An object registered twice keeps its first serial: references to it stay good.
    live.serials.try_emplace(Word(object), ++live.lastSerial);
}

void OvexObjectRegistry::Remove(OvexObject* object) { LiveObjects().serials.erase(Word(object)); }

bool OvexObjectRegistry::IsLive(const void* object)
{
    return object != nullptr && LiveObjects().serials.count(Word(object)) != 0;
}

bool OvexObjectRegistry::IsLive(const void* object, std::uint64_t serial)
{
    return serial != 0 && nGetSerial(object) == serial;
}

std::uint64_t OvexObjectRegistry::nGetSerial(const void* object)
{
    if (object == nullptr)
        return 0;
    const auto& serials = LiveObjects().serials;
    const auto it = serials.find(Word(object));
    return it != serials.end() ? it->second : 0;
}

OvexObject* OvexObjectRegistry::Resolve(std::uintptr_t word)
{
    if (word == 0 || LiveObjects().serials.count(word) == 0)
        return nullptr;
    return reinterpret_cast<OvexObject*>(word);
}

int OvexObjectRegistry::nGetLiveCount() { return static_cast<int>(LiveObjects().serials.size()); }

std::vector<OvexObject*> OvexObjectRegistry::Snapshot()
{
    std::vector<OvexObject*> objects;
    const auto& serials = LiveObjects().serials;
    objects.reserve(serials.size());
    for (const auto& [word, serial] : serials)
        objects.push_back(reinterpret_cast<OvexObject*>(word));
    return objects;
}
