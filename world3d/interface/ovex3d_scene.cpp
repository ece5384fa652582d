// Scenes, picking and lights.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dmapping.h"

namespace {

// Wraps the kit's scene, pick and light calls. Null checks return null or 0 before reaching the
// kit, picks are copied field by field into the interface's record, and CreateLight turns the
// interface's four light type codes into kit lights. Directional lights aim along vector a or
// vector b depending on the type. Point and conical lights are placed at a, and a conical light
// also aims along b when b is long enough. Directions set by MakeDirectional and SetLightDirection
// must first pass AxisLongEnough.
enum class LightType : int { AlongB = 1, Point = 2, Conical = 3, AlongA = 4 };

RkLight* MakeDirectional(float x, float y, float z, float brightness)
{
    if (!ovex3d::AxisLongEnough(x, y, z))
        return nullptr;
    RkLight* light = rkCreateLight(RkLightKind::Directional, x, y, z, brightness);
    if (light)
        rkSetLightDirection(light, x, y, z);
    return light;
}

RkLight* MakePositioned(RkLightKind kind, float x, float y, float z, float brightness)
{
    RkLight* light = rkCreateLight(kind, x, y, z, brightness);
    if (light)
        rkSetLightPosition(light, x, y, z);
    return light;
}

} // namespace

RkScene* Ovex3DCreateScene(void*) { return rkCreateScene(); }
int Ovex3DDestroyScene(RkScene* scene) { return scene ? rkDestroyScene(scene) : 0; }
// The kit's success flag becomes the scene pointer or null.
RkScene* Ovex3DRenderScene(RkScene* scene) { return rkRenderScene(scene) ? scene : nullptr; }
RkScene* Ovex3DAddShapeToScene(RkScene* scene, RkClump* clump)
{
    if (!scene || !clump)
        return nullptr;
    return rkAddClumpToScene(scene, clump);
}
RkScene* Ovex3DForAllShapesInScene(RkScene* scene, Ovex3dShapeFunc f)
{
    if (!scene || !f)
        return nullptr;
    return rkForAllClumpsInScene(scene, f);
}

int Ovex3DPickScene(RkScene* scene, int x, int y, RkCamera* camera, _Ovex3dPickRecord* out)
{
    if (!out)
        return 0;
    RkPickRecord pick;
    // The kit fills a local record. Its kind is stored as a plain int and its point is split into
    // x, y and z.
    rkPickScene(scene, x, y, camera, &pick);
    out->kind = static_cast<int>(pick.kind);
    out->clump = pick.clump;
    out->polygon = pick.polygon;
    out->x = pick.point.x;
    out->y = pick.point.y;
    out->z = pick.point.z;
    // The return value carries no pick outcome; only the record's fields do.
    return 0;
}

RkLight* Ovex3DCreateLight(void*, int type, float ax, float ay, float az, float bx, float by, float bz, int, int,
                           int, int, int, float brightness)
{
    // Lights, like cameras, belong to an open kit.
    if (!rkIsOpen())
        return nullptr;
    // A type outside the four enum values falls out of the switch and gives null. The unnamed int
    // arguments are not used.
    switch (static_cast<LightType>(type)) {
    case LightType::AlongB: return MakeDirectional(bx, by, bz, brightness);
    case LightType::AlongA: return MakeDirectional(ax, ay, az, brightness);
    case LightType::Point: return MakePositioned(RkLightKind::Point, ax, ay, az, brightness);
    case LightType::Conical: {
        RkLight* light = MakePositioned(RkLightKind::Conical, ax, ay, az, brightness);
        // A conical light whose b vector is too short is still returned, just without a direction
        // set.
        if (light && ovex3d::AxisLongEnough(bx, by, bz))
            rkSetLightDirection(light, bx, by, bz);
        return light;
    }
    }
    return nullptr;
}

int Ovex3DDestroyLight(RkLight* light) { return light ? rkDestroyLight(light) : 0; }
RkScene* Ovex3DAddLightToScene(RkScene* scene, RkLight* light)
{
    if (!scene || !light)
        return nullptr;
    return rkAddLightToScene(scene, light);
}
// The scene argument is not used; only the light is passed to the kit.
RkLight* Ovex3DRemoveLightFromScene(void*, RkLight* light) { return light ? rkRemoveLightFromScene(light) : nullptr; }
RkLight* Ovex3DSetLightPosition(RkLight* light, float x, float y, float z)
{
    return rkSetLightPosition(light, x, y, z);
}
RkLight* Ovex3DSetLightDirection(RkLight* light, float x, float y, float z)
{
    if (!ovex3d::AxisLongEnough(x, y, z))
        return nullptr;
    return rkSetLightDirection(light, x, y, z);
}
