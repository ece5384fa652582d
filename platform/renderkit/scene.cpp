// Scenes and lights: membership (a clump or light is in one scene at most; adding moves it), rendering
// and destruction.

#include <algorithm>
#include <cmath>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// Return the same pointer with const removed when Check accepts it as a live object of that kind,
// and null otherwise, so const getters and mutators share one validation step.
RkScene* Checked(const RkScene* scene) { return Check(scene, Kind::Scene) ? const_cast<RkScene*>(scene) : nullptr; }
RkLight* CheckedLight(const RkLight* light) { return Check(light, Kind::Light) ? const_cast<RkLight*>(light) : nullptr; }

// Drops the light from its scene's list and clears the back-link; a light in no scene passes
// through unchanged.
void LeaveScene(RkLight* light)
{
    if (light->scene)
        std::erase(light->scene->lights, light);
    light->scene = nullptr;
}

} // namespace

// Appends the clump as the last root and records its index in sceneSlot, so RemoveSceneRoot can
// find it without a search; it does not detach the clump from any earlier owner, which
// rkAddClumpToScene does with DetachClump first.
void AddSceneRoot(RkScene* scene, RkClump* clump)
{
    LayoutChanged();
    clump->scene = scene;
    clump->sceneSlot = scene->clumps.size();
    scene->clumps.push_back(clump);
}

void RemoveSceneRoot(RkClump* clump)
{
    RkScene* scene = clump->scene;
    // The back-link is cleared before any check, so the clump stops claiming the scene even if its
    // slot no longer matches.
    clump->scene = nullptr;
    if (!scene)
        return;
    LayoutChanged();
    // The slot is only trusted while it still holds this clump; the entry is set to null rather
    // than erased, so the other roots keep valid sceneSlot values.
    if (clump->sceneSlot < scene->clumps.size() && scene->clumps[clump->sceneSlot] == clump) {
        scene->clumps[clump->sceneSlot] = nullptr;
        // Trailing holes go at once, so that taking roots out from the back leaves none.
        ++scene->holes;
        // With roots [A,B,C], removing C empties its slot and pops it, leaving [A,B] with no
        // holes; removing B first leaves [A,null,C] with one hole until SceneRoots compacts.
        while (!scene->clumps.empty() && scene->clumps.back() == nullptr) {
            scene->clumps.pop_back();
            --scene->holes;
        }
    }
}

// Compaction is lazy: the null entries are erased and every sceneSlot is renumbered only when
// holes exist, so the returned list never contains null.
const std::vector<RkClump*>& SceneRoots(RkScene* scene)
{
    if (scene->holes != 0) {
        std::erase(scene->clumps, nullptr);
        for (std::size_t i = 0; i < scene->clumps.size(); ++i)
            scene->clumps[i]->sceneSlot = i;
        scene->holes = 0;
    }
    return scene->clumps;
}

} // namespace rk

RkScene* rkCreateScene()
{
    auto scene = new RkScene;
    rk::Register(scene, rk::Kind::Scene);
    return scene;
}

int rkDestroyScene(RkScene* scene)
{
    if (!rk::Checked(scene))
        return 0;
    // SceneRoots is called again on each pass, so the list is read after compaction; the loop ends
    // only once rkDestroyClump takes each clump out of the scene.
    while (!rk::SceneRoots(scene).empty())
        rkDestroyClump(rk::SceneRoots(scene).back());
    // rkDestroyLight calls LeaveScene, which removes the light from this list, so the loop shrinks
    // it to empty.
    while (!scene->lights.empty())
        rkDestroyLight(scene->lights.back());
    rk::Unregister(scene);
    delete scene;
    return 1;
}

RkScene* rkAddClumpToScene(RkScene* scene, RkClump* clump)
{
    if (!rk::Checked(scene) || !rk::Check(clump, rk::Kind::Clump))
        return nullptr;
    // A clump that is already a root here is left alone; a clump in this scene that has a parent
    // is detached and becomes a root.
    if (clump->scene == scene && !clump->parent)
        return scene;
    rk::DetachClump(clump);
    rk::AddSceneRoot(scene, clump);
    return scene;
}

RkClump* rkRemoveClumpFromScene(RkClump* clump)
{
    if (!rk::Check(clump, rk::Kind::Clump))
        return nullptr;
    if (!clump->scene)
        return rk::Fail(RkError::NotInScene);
    rk::RemoveSceneRoot(clump);
    return clump;
}

RkScene* rkAddLightToScene(RkScene* scene, RkLight* light)
{
    if (!rk::Checked(scene) || !rk::CheckedLight(light))
        return nullptr;
    // Re-adding a light to its current scene does nothing, so it is never listed twice; any other
    // scene loses it first.
    if (light->scene == scene)
        return scene;
    rk::LeaveScene(light);
    light->scene = scene;
    scene->lights.push_back(light);
    return scene;
}

RkLight* rkRemoveLightFromScene(RkLight* light)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    if (!light->scene)
        return rk::Fail(RkError::NotInScene);
    rk::LeaveScene(light);
    return light;
}

int rkGetSceneNumClumps(const RkScene* scene)
{
    // Holes are subtracted without compacting the const scene, so five slots with two holes report
    // 3.
    return rk::Checked(scene) ? static_cast<int>(scene->clumps.size() - scene->holes) : 0;
}

RkScene* rkForAllClumpsInScene(RkScene* scene, RkClumpFunc f)
{
    if (!rk::Checked(scene))
        return nullptr;
    if (!f)
        return rk::Fail(RkError::NullArgument);
    // Each clump is checked again before f is called, in case an earlier call destroyed it or
    // moved it away; a false return from f stops the walk.
    std::vector<RkClump*> clumps = rk::SceneRoots(scene); // the function may take clumps out
    for (RkClump* clump : clumps)
        if (rk::IsLive(clump, rk::Kind::Clump) && clump->scene == scene && !f(clump))
            break;
    return scene;
}

RkScene* rkForAllClumpsInScenePointer(RkScene* scene, RkClumpFuncPointer f, void* pointer)
{
    if (!rk::Checked(scene))
        return nullptr;
    if (!f)
        return rk::Fail(RkError::NullArgument);
    std::vector<RkClump*> clumps = rk::SceneRoots(scene);
    for (RkClump* clump : clumps)
        if (rk::IsLive(clump, rk::Kind::Clump) && clump->scene == scene && !f(clump, pointer))
            break;
    return scene;
}

RkScene* rkSetSceneAmbient(RkScene* scene, float level)
{
    if (!rk::Checked(scene))
        return nullptr;
    // The comparison is false only for NaN, which is refused; any other value is clamped, so 1.5
    // becomes 1 and -infinity becomes 0.
    if (!(level == level))
        return rk::Fail(RkError::BadValue);
    scene->ambient = std::clamp(level, 0.f, 1.f);
    return scene;
}

float rkGetSceneAmbient(const RkScene* scene) { return rk::Checked(scene) ? scene->ambient : 0.f; }

int rkRenderScene(RkScene* scene)
{
    if (!rk::Checked(scene))
        return 0;
    // Compacting first means RenderClumps never sees null roots.
    return rk::RenderClumps(rk::SceneRoots(scene), scene);
}

int rkRenderClump(RkClump* clump)
{
    if (!rk::Check(clump, rk::Kind::Clump))
        return 0;
    // A single clump is rendered with the scene it belongs to.
    return rk::RenderClumps({clump}, rkGetClumpScene(clump));
}

// --- lights ---------------------------------------------------------------------------------------------

RkLight* rkCreateLight(RkLightKind kind, float x, float y, float z, float brightness)
{
    // Refuses any value outside the three enumerators, such as an out-of-range cast.
    if (kind != RkLightKind::Directional && kind != RkLightKind::Point && kind != RkLightKind::Conical)
        return rk::Fail(RkError::BadValue);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(brightness))
        return rk::Fail(RkError::BadValue);
    auto light = new RkLight;
    light->kind = kind;
    light->brightness = brightness;
    // For a directional light x, y and z give a direction, which is normalised; a zero vector is
    // refused and the light is freed before it is registered.
    if (kind == RkLightKind::Directional) {
        RkV3d direction{x, y, z};
        if (!rk::Normalize(direction)) {
            delete light;
            return rk::Fail(RkError::ZeroVector);
        }
        light->direction = direction;
    } else {
        light->position = {x, y, z};
    }
    // Registration comes after every check, so a refused light is never live.
    rk::Register(light, rk::Kind::Light);
    return light;
}

int rkDestroyLight(RkLight* light)
{
    if (!rk::CheckedLight(light))
        return 0;
    // The light leaves its scene before it is deleted, so no scene keeps a pointer to it.
    rk::LeaveScene(light);
    rk::Unregister(light);
    delete light;
    return 1;
}

RkLight* rkSetLightPosition(RkLight* light, float x, float y, float z)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return rk::Fail(RkError::BadValue);
    light->position = {x, y, z};
    return light;
}

RkLight* rkSetLightDirection(RkLight* light, float x, float y, float z)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    RkV3d direction{x, y, z};
    // A direction that Normalize refuses is rejected, and the light's kind is not checked.
    if (!rk::Normalize(direction))
        return rk::Fail(RkError::ZeroVector);
    light->direction = direction;
    return light;
}

RkLight* rkSetLightBrightness(RkLight* light, float brightness)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    if (!std::isfinite(brightness))
        return rk::Fail(RkError::BadValue);
    light->brightness = brightness;
    return light;
}

RkLight* rkSetLightColor(RkLight* light, float r, float g, float b)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    // Channels are clamped rather than refused, so 1.2 becomes 1.
    light->color = {std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(b, 0.f, 1.f)};
    return light;
}

RkLight* rkSetLightConeAngle(RkLight* light, float degrees)
{
    if (!rk::CheckedLight(light))
        return nullptr;
    // The test is written negated so that NaN fails it; 0 and 90 are both accepted.
    if (!(degrees >= 0 && degrees <= 90))
        return rk::Fail(RkError::BadValue);
    light->coneAngle = degrees;
    return light;
}

// An invalid handle reads as a zero vector, the same as a real zero.
RkV3d rkGetLightPosition(const RkLight* light) { return rk::CheckedLight(light) ? light->position : RkV3d{}; }
RkV3d rkGetLightDirection(const RkLight* light) { return rk::CheckedLight(light) ? light->direction : RkV3d{}; }
float rkGetLightBrightness(const RkLight* light) { return rk::CheckedLight(light) ? light->brightness : 0.f; }
RkLightKind rkGetLightKind(const RkLight* light)
{
    // An invalid handle reports Directional.
    return rk::CheckedLight(light) ? light->kind : RkLightKind::Directional;
}
RkScene* rkGetLightScene(const RkLight* light) { return rk::CheckedLight(light) ? light->scene : nullptr; }
