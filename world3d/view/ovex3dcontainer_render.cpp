// Rendering, timer, heads-up display and status of the 3D view. Safe stand-ins until the rendering code
// lands: nothing is drawn and no timer runs.

#include "world3d/view/ovex3dcontainer.h"


void Ovex3DContainer::Show(int showCommand, int force) { OvexContainer::Show(showCommand, force); }
void Ovex3DContainer::AssignImage() {}
void Ovex3DContainer::Render(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::RenderImageBackground(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::RenderImage(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::RenderTip(const char*) {}
void Ovex3DContainer::RenderStatus(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::InitializeStatus() {}
void Ovex3DContainer::RemoveStatus() {}
void Ovex3DContainer::RenderStatusGuage(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::InitializeStatusGuage() {}
void Ovex3DContainer::RemoveStatusGuage() {}
void Ovex3DContainer::SetStatusInfo(const char*) {}

char* Ovex3DContainer::GetStatusInfo(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return out;
}

void Ovex3DContainer::SizeViewport() {}
void Ovex3DContainer::CreateTimers() {}
void Ovex3DContainer::DestroyTimers() {}
int Ovex3DContainer::HandleTimer(HWND, UINT, TIMERPROC) { return 1; }
void Ovex3DContainer::RenderScene(Ovex3DScene*) {}
void Ovex3DContainer::RenderChildren(unsigned int mode, HDC hdc, RECT* rect)
{
    OvexContainer::RenderChildren(mode, hdc, rect, 0);
}
int Ovex3DContainer::AddToRenderList(OvexObject*) { return 0; }
int Ovex3DContainer::RemoveFromRenderList(OvexObject*) { return 0; }
