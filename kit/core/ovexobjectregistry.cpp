#include "kit/core/ovexobjectregistry.h"

#include <unordered_set>

namespace {

// Never destroyed: objects may still die while the process's statics are torn down.
std::unordered_set<std::uintptr_t>& LiveObjects()
{
    static auto* live = new std::unordered_set<std::uintptr_t>;
    return *live;
}

std::uintptr_t Word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

} // namespace

void OvexObjectRegistry::Add(OvexObject* object)
{
    if (object != nullptr)
        LiveObjects().insert(Word(object));
}

void OvexObjectRegistry::Remove(OvexObject* object) { LiveObjects().erase(Word(object)); }

bool OvexObjectRegistry::IsLive(const void* object)
{
    return object != nullptr && LiveObjects().count(Word(object)) != 0;
}

OvexObject* OvexObjectRegistry::Resolve(std::uintptr_t word)
{
    if (word == 0 || LiveObjects().count(word) == 0)
        return nullptr;
    return reinterpret_cast<OvexObject*>(word);
}

int OvexObjectRegistry::nGetLiveCount() { return static_cast<int>(LiveObjects().size()); }

std::vector<OvexObject*> OvexObjectRegistry::Snapshot()
{
    std::vector<OvexObject*> objects;
    objects.reserve(LiveObjects().size());
    for (std::uintptr_t word : LiveObjects())
        objects.push_back(reinterpret_cast<OvexObject*>(word));
    return objects;
}
