// A balloon's text, flags and anchor.

#include "world3d/view/ovexballoon.h"

#include "kit/core/handlearray.h"

OvexBalloon::OvexBalloon(OvexSessionMgr* mgr, HWND window) : OvexSession(mgr), hwnd(window) {}

OvexBalloon::~OvexBalloon()
{
    // Index 0 means no cached text, so nothing is freed for it.
    if (nTextStrIndex != 0)
        FreeStringHandle(nTextStrIndex);
    nTextStrIndex = 0;
}

void OvexBalloon::SetText(const char* text)
{
    if (nTextStrIndex != 0)
        FreeStringHandle(nTextStrIndex);
    // Null or empty text keeps no handle, so GetText then gives "".
    nTextStrIndex = text != nullptr && text[0] != '\0' ? AddStringCopy(text) : 0;
}

char* OvexBalloon::GetText(char* out, std::size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return out;
    // Terminated first, so the result is "" whenever no text is cached.
    out[0] = '\0';
    if (nTextStrIndex != 0)
        CopyStringHandle(nTextStrIndex, out, capacity);
    return out;
}

void OvexBalloon::SetAnchor(int x, int y)
{
    // Takes effect on the next Render, which lays out from it.
    nAnchorX = x;
    nAnchorY = y;
}
