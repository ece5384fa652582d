/*
 * Resolves a clump's user word to a live registered object, else to a live shape, else to null.
 */
#include "world3d/view/ovex3downers.h"

#include "kit/core/ovexobjectregistry.h"
#include "world3d/view/ovex3dshape.h"

void* Ovex3DResolveOwner(std::uintptr_t word)
{
    // A zero word names no owner.
    if (word == 0)
        return nullptr;
    if (OvexObject* object = OvexObjectRegistry::Resolve(word))
        return object;
    void* candidate = reinterpret_cast<void*>(word);
    return Ovex3DShape::IsLiveShape(candidate) ? candidate : nullptr;
}
