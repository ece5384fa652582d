// Opening a viewpoint and its icon. Safe stand-ins until the viewpoint code lands: opening does nothing and
// there is no recommended icon.

#include "world3d/view/ovex3dviewpoint.h"

int Ovex3DViewPoint::Open(int, int, int, int, RECT*) { return 0; }

char* Ovex3DViewPoint::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return nullptr;
}
