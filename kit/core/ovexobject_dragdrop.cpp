// Mouse tracking and drag and drop of an object: the base answers until the drag-and-drop manager exists.

#include "kit/core/ovexobject.h"

void OvexObject::MouseEnter(HWND, long, long, unsigned short) {}

void OvexObject::MouseLeave(HWND, long, long, unsigned short) {}

// The dragged object does not handle the drop itself.
int OvexObject::DropThisObject(HWND, unsigned short, POINT*) { return 0; }

// Starts a drag through the drag-and-drop manager once there is one.
int OvexObject::PrepDrag(HWND, unsigned short, POINT*) { return 0; }

// Tells whether the dragged objects may be dropped here once the drag-and-drop manager exists.
int OvexObject::WillIAcceptTheDraggedObjects() { return 0; }

// Cancel on Escape, continue while the left button is down, else drop.
int OvexObject::QueryContinueDrag(int escape, unsigned long keys)
{
    constexpr int kDrop = 200;
    constexpr int kCancel = 201;
    constexpr int kContinue = 203;
    if (escape != 0)
        return kCancel;
    return (keys & 0x1) != 0 ? kContinue : kDrop;
}

// Draws the drag feedback once the drag-and-drop manager exists.
int OvexObject::GiveFeedback(unsigned long, HDC, int, int) { return 0; }

int OvexObject::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }

int OvexObject::DragOver(unsigned long, POINT*, unsigned long*) { return 0; }

int OvexObject::DragLeave() { return 0; }

int OvexObject::Drop(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }
