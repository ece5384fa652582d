#pragma once
// The few objects that walks over a container's children look for, kept apart so that a walk can tell at
// once that it would find none: a 3D view holds thousands of children and containers, and its timer asks
// fifty times a second for its message handlers (class id CID_MESSAGEHANDLER) and its selection.

class OvexClass;
class OvexContainer;
class OvexLinkList;
class OvexObject;

// The objects whose class id is CID_MESSAGEHANDLER. The class part of every object notes its class id here
// whenever it is set and forgets it when the object goes; the link part notes every change of a parent.
// Which containers hold a handler below them is worked out again, from the handlers upwards, on the first
// question after such a change.
class OvexHandlerRegistry {
public:
    // `object`'s class id is now `classId`.
    static void NoteClassID(const OvexClass* object, int classId);
    static void Forget(const OvexClass* object);
    // Some object changed its parent or its place in a child list.
    static void NoteTreeChange();
    // False only when no object of class id CID_MESSAGEHANDLER lies below `container` (among its children
    // and theirs): a broadcast to its message handlers would find nobody.
    static bool MayHoldHandler(const OvexLinkList* container);
};

// The objects whose state is focused or selected, noted by the object whenever its state is set.
class OvexSelectedRegistry {
public:
    static void NoteState(const OvexObject* object, int state);
    static void Forget(const OvexObject* object);
    // False only when no child of `container` is focused or selected.
    static bool MayHoldSelected(const OvexContainer* container);
};
