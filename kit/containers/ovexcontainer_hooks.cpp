// The container operations still to be built (status display, tool and status bars) and the few that are
// the object's: each does nothing harmful, doing what the object does, or nothing, and answering 0 or null.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/kittext.h"
#include "platform/win32/windows.h"

// The 3D view reads inline worlds; a plain container takes none.
int OvexContainer::StreamInline(OvexStream*, const char*, const char*) { return 0; }


void OvexContainer::ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity)
{
    OvexObject::ResolveURL(base, relative, out, capacity);
}

void OvexContainer::RenderStatus(unsigned int, HDC, RECT*) {}
void OvexContainer::InitializeStatus() {}
void OvexContainer::RemoveStatus() {}
void OvexContainer::RenderStatusGuage(unsigned int, HDC, RECT*) {}
void OvexContainer::InitializeStatusGuage() {}
void OvexContainer::RemoveStatusGuage() {}



void OvexContainer::InitToolBar() {}
void OvexContainer::InitStatusBar() {}

void OvexContainer::SetStatusInfo(const char*) {}
char* OvexContainer::GetStatusInfo(char* out, std::size_t capacity) 
{
    kittext::CopyBounded(out, capacity, {});
    return out;
}
long OvexContainer::lSetStatusMax(long, int) { return 0; }
long OvexContainer::lGetStatusMax(int) { return 0; }
long OvexContainer::lSetStatusCurrent(long, int) { return 0; }
long OvexContainer::lGetStatusCurrent(int) { return 0; }
int OvexContainer::bSetDisplayStatusOn(int) { return 0; }
int OvexContainer::bSetDisplayStatusOff(int) { return 0; }
int OvexContainer::bGetDisplayStatus(int) { return 0; }

