// The viewpoint jump the kit's communications handlers use for a link within the shown world: the view's
// first viewpoint whose title is a prefix (without regard to case) of the link's fragment. Registered with
// the kit while this library is loaded.

#include "kit/core/ovexcreators.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <cctype>
#include <string_view>

namespace {

bool IsPrefixNoCase(std::string_view prefix, std::string_view text)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(prefix[i])) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

int JumpToViewPoint(OvexContainer* container, const char* fragment)
{
    auto* view = dynamic_cast<Ovex3DContainer*>(container);
    OvexContainer* viewpoints = view ? view->pGetViewPointsContainer() : nullptr;
    if (!viewpoints || !fragment)
        return 0;
    for (OvexLinkList* link = viewpoints->pGetFirstChild(); link; link = link->pGetNextSibling()) {
        auto* viewpoint = dynamic_cast<Ovex3DViewPoint*>(link);
        if (!viewpoint)
            continue;
        char title[OBJECT_TITLE_SIZE] = {};
        viewpoint->GetTitle(title, sizeof title);
        if (IsPrefixNoCase(title, fragment)) {
            view->GoToViewPoint(viewpoint, 0);
            view->Render(0, nullptr, nullptr);
            return 1;
        }
    }
    return 0;
}

struct ViewPointJumpRegistration {
    ViewPointJumpRegistration() { ovexkit::RegisterViewPointJump(&JumpToViewPoint); }
    ~ViewPointJumpRegistration()
    {
        if (ovexkit::FindViewPointJump() == &JumpToViewPoint)
            ovexkit::RegisterViewPointJump(nullptr);
    }
    ViewPointJumpRegistration(const ViewPointJumpRegistration&) = delete;
    ViewPointJumpRegistration& operator=(const ViewPointJumpRegistration&) = delete;
};

const ViewPointJumpRegistration registration;

} // namespace
