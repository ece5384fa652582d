// What the 3D library hands the kit when it is loaded: the kit makes the 3D layer's objects and sets its
// shape path through these registrations, so that the kit itself never links against this library. They
// are withdrawn when the library unloads, so that the kit never calls into an unmapped library.

#include "kit/core/ovexcreators.h"
#include "world3d/modelling/shapepath.h"

namespace {

struct Ovex3DLibraryRegistration {
    Ovex3DLibraryRegistration() { ovexkit::RegisterShapePathSetter(Ovex3DSetShapePath); }
    ~Ovex3DLibraryRegistration()
    {
        if (ovexkit::FindShapePathSetter() == Ovex3DSetShapePath)
            ovexkit::RegisterShapePathSetter(nullptr);
    }
    Ovex3DLibraryRegistration(const Ovex3DLibraryRegistration&) = delete;
    Ovex3DLibraryRegistration& operator=(const Ovex3DLibraryRegistration&) = delete;
};

const Ovex3DLibraryRegistration registration;

} // namespace
