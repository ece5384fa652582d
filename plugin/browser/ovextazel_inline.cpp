/*
 * Forwards the browser object's inline-object request to the given 3D view, passing that view
 * along with the placement and size arguments.
 */
#include "plugin/browser/ovextazel.h"

#include "world3d/view/ovex3dcontainer.h"

OvexObject* OvexTazel::AddInlineObject(const char* url, const char* name, Ovex3DContainer* view, float x, float y,
    float z, float roll, float pitch, float yaw, float sizeX, float sizeY, float sizeZ, int showBox)
{
    if (!view)
        return nullptr;
    return view->AddInlineObject(url, name, view, x, y, z, roll, pitch, yaw, sizeX, sizeY, sizeZ, showBox);
}
