#pragma once
// Sorting a container's child list in place, by relinking the objects (no object data moves).

class OvexObject;

// A comparison of two sibling objects: 1 when the first belongs before (or level with) the second.
using SiblingCompare = int (*)(void*, void*);

// Sorts the sibling list from `first` to its last sibling. Objects that the comparison puts level (each
// "before" the other) keep their order, so a comparison that answers 1 for every pair changes nothing.
void Qsort(OvexObject* first, SiblingCompare compare);

// The kit's order of children, chosen by the sort type of the first object's parent container: 1 title
// (folders first in the file views), 2 file name, 3 date (newest first), 4 size (largest first), 5 extension
// then file name, 7 group id then group order; any other type puts every pair in order.
int CompareChildObjects(void* a, void* b);
