#include "kit/core/ovexmarkedobjects.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexobject.h"

#include <cstdint>
#include <unordered_set>

namespace {

struct Registry {
    std::unordered_set<const OvexClass*> handlers;
    // Every container with a handler somewhere below it, as of `holdersAt`.
    std::unordered_set<const OvexLinkList*> holders;
    // A handler whose object is not whole yet (or no longer) cannot be placed: then no container is passed
    // over.
    bool unplaced = false;
    std::uint64_t changes = 1;
    std::uint64_t holdersAt = 0;
};

// The registries are never destroyed: objects may still die while the process's statics are torn down.
Registry& Handlers()
{
    static auto* registry = new Registry;
    return *registry;
}

std::unordered_set<const OvexObject*>& Selected()
{
    static auto* selected = new std::unordered_set<const OvexObject*>;
    return *selected;
}

void FindHolders(Registry& registry)
{
    registry.holders.clear();
    registry.unplaced = false;
    for (const OvexClass* handler : registry.handlers) {
        auto* object = dynamic_cast<OvexObject*>(const_cast<OvexClass*>(handler));
        if (object == nullptr) {
            registry.unplaced = true;
            break;
        }
        // A container met before has its own containers in the set already (and a cycle ends here).
        for (OvexContainer* holder = object->pGetParentContainer(); holder != nullptr;
             holder = holder->pGetParentContainer())
            if (!registry.holders.insert(holder).second)
                break;
    }
    registry.holdersAt = registry.changes;
}

} // namespace

void OvexHandlerRegistry::NoteClassID(const OvexClass* object, int classId)
{
    Registry& registry = Handlers();
    const bool changed = classId == CID_MESSAGEHANDLER ? registry.handlers.insert(object).second
                                                       : registry.handlers.erase(object) != 0;
    if (changed)
        ++registry.changes;
}

void OvexHandlerRegistry::Forget(const OvexClass* object) { NoteClassID(object, 0); }

void OvexHandlerRegistry::NoteTreeChange() { ++Handlers().changes; }

bool OvexHandlerRegistry::MayHoldHandler(const OvexLinkList* container)
{
    Registry& registry = Handlers();
    if (registry.handlers.empty())
        return false;
    if (registry.holdersAt != registry.changes)
        FindHolders(registry);
    return registry.unplaced || registry.holders.count(container) != 0;
}

void OvexSelectedRegistry::NoteState(const OvexObject* object, int state)
{
    if ((state & (OBJECT_STATE_FOCUSED | OBJECT_STATE_SELECTED)) != 0)
        Selected().insert(object);
    else
        Selected().erase(object);
}

void OvexSelectedRegistry::Forget(const OvexObject* object) { Selected().erase(object); }

bool OvexSelectedRegistry::MayHoldSelected(const OvexContainer* container)
{
    for (const OvexObject* object : Selected())
        if (const_cast<OvexObject*>(object)->pGetParentContainer() == container)
            return true;
    return false;
}
