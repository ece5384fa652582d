// Laying out and drawing a balloon.

#include "world3d/view/ovexballoon.h"

void OvexBalloon::Layout(HDC, const char*) {}
void OvexBalloon::DrawBalloon(HDC, const char*) {}
void OvexBalloon::DrawLabel(HDC, const char*) {}
void OvexBalloon::Render(HDC) {}
