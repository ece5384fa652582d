// Opening a viewpoint, which asks the application window to move there, and its icon.

#include "world3d/view/ovex3dviewpoint.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"


namespace {

constexpr char ICON_SMALL[] = "OVEXMVIEWPOINT";
constexpr char ICON_LARGE[] = "OVEXVIEWPOINT";

} // namespace

// The command of the viewpoint's place among its siblings goes to the application window, which hands it on
// to the view whose viewpoint it is. Only places whose command fits in 16 bits can be named.
int Ovex3DViewPoint::Open(int, int, int, int, RECT*)
{
    const OvexResourceMgr* resources = pGetOvexResourceMgr();
    const HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    OvexContainer* parent = pGetParentContainer();
    if (application == nullptr || parent == nullptr)
        return 0;
    int place = 0;
    for (OvexObject* child = parent->pGetFirstChild(); child != nullptr && child != this; child = child->pGetNextSibling())
        ++place;
    const long command = static_cast<long>(CMD_VIEWPOINT_BASE) + place;
    if (command > 0xFFFF)
        return 0;
    PostMessage(application, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return 1;
}

char* Ovex3DViewPoint::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr || parent->nGetShowIcons() == 0 || parent->nGetWindowType() == WINDOW_TYPE_NONE)
        return nullptr;
    if (parent->nGetShowIcons() == 1) {
        kittext::CopyBounded(out, capacity, ICON_SMALL);
        return out;
    }
    if (parent->nGetShowIcons() == 2) {
        GetImageFile(out, capacity);
        if (out != nullptr && capacity > 0 && out[0] == '\0')
            kittext::CopyBounded(out, capacity, ICON_LARGE);
        return out;
    }
    return nullptr;
}
