// Viewpoints and proximity level of detail of the 3D view: making a viewpoint, framing the world in a
// default one, moving the camera to one (at once or over timer ticks), the "&ViewPoints" pop-up, and
// showing one level of a level-of-detail view by the camera's distance from its centre.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "platform/win32/menus.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcommands.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <cmath>
#include <vector>

namespace {

// Restricted operations of a viewpoint: copy, delete, drop on, drag, menu and open are refused.
constexpr int VIEWPOINT_RESTRICTED_OPS = 235;
// Above these render times (ms) of the last timer render an animated visit takes half the ticks, or jumps.
constexpr long HALVE_STEPS_MS = 300;
constexpr long JUMP_MS = 450;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// Near clipping below this is replaced: by the small value in a world less than SHALLOW_WORLD deep, else by
// the large one.
constexpr float NEAR_MINIMUM = 0.051f;
constexpr float NEAR_DEEP_WORLD = 1.0f;
constexpr int SHALLOW_WORLD = 11;
// The default viewpoint looks this many box widths beyond the box's far face.
constexpr float DEFAULT_LOOK_BEYOND = 20.0f;
// A look-at point this close to the origin, in a world with no width or height, means an empty world, which
// gets the fall-back viewpoint. A world of some width is framed however small it is.
constexpr float EMPTY_LOOK_AT = 0.05f;
constexpr _Ovex3dPoint FALLBACK_POSITION{0, 0, 2};
constexpr _Ovex3dPoint FALLBACK_LOOK_AT{0, 0, -3};
constexpr _Ovex3dPoint LOOK_ALONG_MINUS_Z{0, 0, -1};

struct Box {
    _Ovex3dPoint min{}, max{};
    _Ovex3dPoint Centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }
};

Box BoxOf(Ovex3DContainer& view)
{
    Box box;
    view.GetBBox(&box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
    return box;
}

// The levels of a level-of-detail view: its children that are 3D views, in child order.
std::vector<Ovex3DContainer*> LevelsOf(Ovex3DContainer& view)
{
    std::vector<Ovex3DContainer*> levels;
    for (OvexObject* child = view.pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (Ovex3DContainer* level = View3DFromObject(child))
            levels.push_back(level);
    }
    return levels;
}

bool Hidden(Ovex3DContainer* level) { return (level->nGetState() & OBJECT_STATE_3D_HIDDEN) != 0; }

void PlayChildSounds(Ovex3DContainer& level)
{
    OvexMultiMediaMgr* media = level.pGetOvexMultiMediaMgr();
    if (media == nullptr)
        return;
    for (OvexObject* child = level.pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        char file[OBJECT_PATH_SIZE] = {};
        child->GetSoundFile(file, sizeof file);
        if (file[0] != '\0')
            media->PlaySoundFile(file, 1);
    }
}

} // namespace

_Ovex3dPoint View3DDirection(const _Ovex3dPoint& from, const _Ovex3dPoint& to, const _Ovex3dPoint& fallback)
{
    const _Ovex3dPoint d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0) || !std::isfinite(length))
        return fallback;
    return {d.x / length, d.y / length, d.z / length};
}

Ovex3DViewPoint* Ovex3DContainer::CreateViewPoint()
{
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (factory == nullptr || pGetViewPointsContainer() == nullptr)
        return nullptr;
    OvexObject* made = factory->NewObjectEx(CID_3DNODE, "", pGetViewPointsContainer(), nullptr, CIDEX_VIEWPOINT);
    auto* viewpoint = dynamic_cast<Ovex3DViewPoint*>(made);
    if (viewpoint == nullptr) {
        // Something else answered the extended id: it is no viewpoint and has no place in the container.
        delete made;
        return nullptr;
    }
    viewpoint->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    viewpoint->nSetRestrictedOp(VIEWPOINT_RESTRICTED_OPS);
    viewpoint->AssignImage();
    return viewpoint;
}

// The camera stands in front of the box, on its centre line, far enough back to see all of it, and looks
// along -z toward a point far behind it. The look-at of a viewpoint is a direction, so the direction to that
// point is stored: a world far from the origin is framed as well as one around it.
int Ovex3DContainer::ComputeDefaultViewPoint(Ovex3DViewPoint* viewpoint)
{
    if (viewpoint == nullptr)
        return 1;
    const Box box = BoxOf(*this);
    const _Ovex3dPoint c = box.Centre();
    const float dx = box.max.x - box.min.x;
    const float dy = box.max.y - box.min.y;
    _Ovex3dPoint position{c.x, c.y, box.max.z + dx + dy};
    _Ovex3dPoint target{c.x, c.y, box.min.z - DEFAULT_LOOK_BEYOND * dx};
    if (std::fabs(target.x) + std::fabs(target.y) + std::fabs(target.z) < EMPTY_LOOK_AT && !(dx + dy > 0)) {
        position = FALLBACK_POSITION;
        target = FALLBACK_LOOK_AT;
    }
    viewpoint->ptSetPosition(position);
    viewpoint->ptSetLookAt(View3DDirection(position, target, LOOK_ALONG_MINUS_Z));
    return 1;
}

int Ovex3DContainer::GoToViewPoint(Ovex3DViewPoint* viewpoint, int steps)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (viewpoint == nullptr || camera == nullptr)
        return 1;
    if (steps > 0) {
        if (lLastRenderDuration >= JUMP_MS)
            steps = 0;
        else if (lLastRenderDuration >= HALVE_STEPS_MS)
            steps /= 2;
    }
    const bool animate = steps > 0;
    _Ovex3dPoint startPosition{}, startLookAt{}, startLookUp{};
    if (animate) {
        camera->GetPosition(&startPosition);
        camera->GetLookAt(&startLookAt);
        camera->GetLookUp(&startLookUp);
    }

    const _Ovex3dPoint lookAt = viewpoint->ptGetLookAt();
    const _Ovex3dPoint position = viewpoint->ptGetPosition();
    const _Ovex3dPoint lookUp = viewpoint->ptGetLookUp();
    const _Ovex3dPoint axis = viewpoint->ptGetOrientationAxis();
    camera->SetLookAt(lookAt.x, lookAt.y, lookAt.z);
    camera->SetPosition(position.x, position.y, position.z);
    camera->SetLookUp(lookUp.x, lookUp.y, lookUp.z);
    camera->TransformOrientation(axis.x, axis.y, axis.z, viewpoint->fGetOrientationAngle() * RADIANS_TO_DEGREES);
    // A move by nothing: the head light turns to shine where the camera looks from the viewpoint.
    camera->VCMove(0, 0, 0);

    _Ovex3dPoint targetPosition{}, targetLookAt{}, targetLookUp{};
    if (animate) {
        camera->GetPosition(&targetPosition);
        camera->GetLookAt(&targetLookAt);
        camera->GetLookUp(&targetLookUp);
        camera->SetLookAt(startLookAt.x, startLookAt.y, startLookAt.z);
        camera->SetPosition(startPosition.x, startPosition.y, startPosition.z);
        camera->SetLookUp(startLookUp.x, startLookUp.y, startLookUp.z);
    }

    // A viewpoint without a view-window base of its own keeps the camera's (a base of 0 would leave a 0 x 0
    // view window), unless the projection changes: a parallel base is a length of the world, a perspective
    // one a slope, and neither means anything as the other.
    const bool parallel = viewpoint->nGetProjection() == OVEX3D_PROJECTION_PARALLEL;
    if (viewpoint->fGetViewWindowBase() > 0)
        camera->fSetViewWindowBase(viewpoint->fGetViewWindowBase());
    else if (camera->bParallel() != parallel)
        camera->fSetViewWindowBase(CAMERA_VIEW_WINDOW_BASE);
    camera->SetProjection(viewpoint->nGetProjection());

    if (viewpoint->fGetNearClipping() < NEAR_MINIMUM) {
        const Box box = BoxOf(*this);
        const long depth = static_cast<long>(std::fabs(box.min.z - box.max.z));
        viewpoint->fSetNearClipping(depth < SHALLOW_WORLD ? NEAR_MINIMUM : NEAR_DEEP_WORLD);
    }
    camera->SetNearClipping(viewpoint->fGetNearClipping());
    camera->SetFarClipping(viewpoint->fGetFarClipping());

    camera->FitViewWindow(lViewportWidth, lViewportHeight, (lClassFlags & VIEW3D_CLASS_PRESERVE_ASPECT) != 0);

    camera->fSetPanTotal(0);
    camera->fSetTiltTotal(0);
    camera->fSetBankAngle(0);
    if (animate)
        camera->AnimateTo(0, targetPosition.x, targetPosition.y, targetPosition.z, targetLookAt.x, targetLookAt.y,
                          targetLookAt.z, targetLookUp.x, targetLookUp.y, targetLookUp.z, steps);
    return 1;
}

HMENU Ovex3DContainer::CreateViewPointMenu(HMENU menu)
{
    if (hViewPointMenu != nullptr)
        DestroyMenu(hViewPointMenu);
    hViewPointMenu = nullptr;
    if (menu == nullptr)
        hViewPointMenu = CreatePopupMenu();
    HMENU target = menu != nullptr ? menu : hViewPointMenu;
    if (target == nullptr || pGetViewPointsContainer() == nullptr)
        return hViewPointMenu;
    long command = CMD_VIEWPOINT_BASE;
    for (OvexObject* child = pGetViewPointsContainer()->pGetFirstChild(); child != nullptr;
         child = child->pGetNextSibling(), ++command) {
        // Commands are 16-bit: a viewpoint beyond that cannot be named by one.
        if (command > VIEW3D_LAST_VIEWPOINT_COMMAND)
            break;
        char title[OBJECT_TITLE_SIZE] = {};
        child->GetTitle(title, sizeof title);
        AppendMenu(target, MF_STRING, static_cast<UINT_PTR>(command), title);
    }
    return menu != nullptr ? nullptr : hViewPointMenu;
}

void Ovex3DContainer::AddToProximityLOD(float x, float y, float z)
{
    nProximityType = PROXIMITY_LOD;
    ptProximityCenter = {x, y, z};
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->AddObjectToCache(this, CACHE_PROXIMITY_CONTAINERS);
}

void Ovex3DContainer::CheckProximity()
{
    if (nProximityType != PROXIMITY_LOD && nProximityType != PROXIMITY_LOD_CROSSFADE)
        return;
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (camera == nullptr)
        return;
    const std::vector<Ovex3DContainer*> levels = LevelsOf(*this);
    if (levels.empty())
        return;
    const bool crossFade = nProximityType == PROXIMITY_LOD_CROSSFADE;
    _Ovex3dPoint eye{};
    camera->GetPosition(&eye);
    const float d = Ovex3DGetPointDistance(&eye, &ptProximityCenter);

    // The first level whose range exceeds the distance is shown; those before it are hidden (a plain
    // switch keeps the last one up meanwhile), those after it too.
    std::size_t chosen = levels.size();
    bool appears = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Ovex3DContainer* level = levels[i];
        if (chosen != levels.size()) {
            level->HideObject();
        } else if (level->fGetLevelRange() > d) {
            appears = Hidden(level);
            level->ShowObject();
            chosen = i;
        } else if (crossFade || i + 1 != levels.size()) {
            level->HideObject();
        }
    }
    if (chosen == levels.size()) {
        chosen = levels.size() - 1;
        appears = Hidden(levels[chosen]);
        levels[chosen]->ShowObject();
    }
    Ovex3DContainer* level = levels[chosen];

    if (!crossFade) {
        if (appears)
            PlayChildSounds(*level);
        return;
    }
    // Cross-fading: in the nearer half of the band between the previous level's range and the chosen one's,
    // both are shown, each partly transparent.
    Ovex3DContainer* previous = chosen > 0 ? levels[chosen - 1] : nullptr;
    float t = 1.0f;
    if (previous != nullptr && level->fGetLevelRange() > d) {
        const float band = level->fGetLevelRange() - previous->fGetLevelRange();
        if (band > 0 && d < previous->fGetLevelRange() + band / 2)
            t = (d - previous->fGetLevelRange()) / band * 2;
    }
    if (previous != nullptr) {
        if (t < 1.0f) {
            previous->ShowObject();
            previous->ChangeTransparency(1.0f - t);
        } else {
            previous->HideObject();
        }
    }
    level->ChangeTransparency(t);
}
