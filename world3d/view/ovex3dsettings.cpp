#include "world3d/view/ovex3dsettings.h"

#include "world3d/view/ovex3d.h"

long Ovex3DSessionOptions(OvexSessionMgr*) { return OVEX3D_DEFAULT_OPTIONS; }

// The dictionary holds its own reference, so there is nothing per acquisition to give back.
RkTexture* Ovex3DAcquireTexture(OvexSessionMgr*, const char* file, const char*)
{
    return Ovex3DReadTextureToStack(file);
}

void Ovex3DReleaseTexture(OvexSessionMgr*, const char*) {}
