#pragma once
// Who may own a clump: the clump's user word names its owner (a 3D object, or a shape until its object takes
// the clump over), and is read as one only while that owner is alive. A number placed there by anyone else,
// or left behind by a deleted owner, resolves to nothing.

#include <cstdint>

// The owner named by `word`, or null when no live owner has that address.
void* Ovex3DResolveOwner(std::uintptr_t word);
