#include "world3d/view/ovex3downers.h"

#include "world3d/view/ovex3dshape.h"

void* Ovex3DResolveOwner(std::uintptr_t word)
{
    void* candidate = reinterpret_cast<void*>(word);
    if (word == 0)
        return nullptr;
    if (Ovex3DShape::IsLiveShape(candidate))
        return candidate;
    return nullptr;
}
