// Viewpoints and proximity level of detail of the 3D view. Safe stand-ins until the viewpoint code lands.

#include "world3d/view/ovex3dcontainer.h"

void Ovex3DContainer::CheckProximity() {}
Ovex3DViewPoint* Ovex3DContainer::CreateViewPoint() { return nullptr; }
int Ovex3DContainer::GoToViewPoint(Ovex3DViewPoint*, int) { return 1; }
int Ovex3DContainer::ComputeDefaultViewPoint(Ovex3DViewPoint*) { return 1; }
HMENU Ovex3DContainer::CreateViewPointMenu(HMENU) { return nullptr; }
void Ovex3DContainer::AddToProximityLOD(float, float, float) {}
