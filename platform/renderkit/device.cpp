// Opening and closing the kit, the display device, the modelling module's hooks and the kit settings.

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/renderkit/rkobjects.h"
#include "platform/win32/paths.h"

namespace rk {
namespace {

// The only device name rkOpen accepts, whether it is passed in or read from RWDEVICE; any other
// name fails with BadDevice.
constexpr const char* kDeviceName = "MSWindows";

// The kit's single shared state: the open flag, the hooks stored by rkSetModuleHooks, the settings
// indexed by RkSetting, and the background-palette flag.
struct State {
    bool open = false;
    RkModuleHooks hooks;
    // Trace off, dithering off, gamma correction off, perspective and filtering on, option 0.
    std::array<int, 6> settings{1, 2, 1, 2, 2, 0};
    int backgroundPalette = 0;
};

// A function-local static is built on first use, so the state exists before any caller reaches it.
State& Kit()
{
    static State state;
    return state;
}

// Copies value into the caller's buffer and returns 1. It fails with NullArgument when there is no
// buffer, and with BadValue when size is below sizeof(T), for example 2 bytes for an int.
template <class T> int Answer(void* buffer, int size, T value)
{
    if (!buffer)
        return Fail(RkError::NullArgument, 0);
    if (size < static_cast<int>(sizeof(T)))
        return Fail(RkError::BadValue, 0);
    std::memcpy(buffer, &value, sizeof(T));
    return 1;
}

// Objects that LiveObjects lists but IsLive no longer reports as live are skipped.
template <class T> void DestroyAll(Kind kind, int (*destroy)(T*))
{
    for (void* object : LiveObjects(kind))
        if (IsLive(object, kind))
            destroy(static_cast<T*>(object));
}

} // namespace

bool IsOpen() { return Kit().open; }

// There is no range check here, unlike rkSetSetting, so setting must already be a valid index.
int Setting(RkSetting setting) { return Kit().settings[static_cast<int>(setting)]; }

// The module's hook resolves the name first. When there is no hook or it returns null, the name
// itself is converted.
std::string FindFile(const char* name)
{
    if (Kit().hooks.findFile)
        if (const char* found = Kit().hooks.findFile(name))
            return win32::NativePath(found);
    return win32::NativePath(name);
}

// Scenes go first, then root clumps, then lights, cameras and rasters. Leftover materials are
// released only after the free lists close, and textures are closed last.
void DestroyAllLive()
{
    DestroyAll<RkScene>(Kind::Scene, rkDestroyScene);
    for (void* object : LiveObjects(Kind::Clump)) // roots take their children with them
        if (IsLive(object, Kind::Clump) && !static_cast<RkClump*>(object)->parent)
            rkDestroyClump(static_cast<RkClump*>(object));
    DestroyAll<RkLight>(Kind::Light, rkDestroyLight);
    DestroyAll<RkCamera>(Kind::Camera, rkDestroyCamera);
    DestroyAll<RkRaster>(Kind::Raster, rkDestroyRaster);
    CloseMaterials();
    for (void* object : LiveObjects(Kind::MatrixStack))
        rkDestroyMatrixStack(static_cast<RkMatrixStack*>(object));
    CloseFreeLists();
    for (void* object : LiveObjects(Kind::Material)) { // held by no polygon any more: stray references
        auto material = static_cast<RkMaterial*>(object);
        material->refs = 1;
        ReleaseMaterial(material);
    }
    CloseTextures();
}

} // namespace rk

void rkSetModuleHooks(const RkModuleHooks& hooks) { rk::Kit().hooks = hooks; }

int rkOpen(const char* deviceName, void* parameter)
{
    auto& kit = rk::Kit();
    // Opening again while open does nothing and reports success.
    if (kit.open)
        return 1;
    if (!deviceName)
        deviceName = std::getenv("RWDEVICE");
    if (!deviceName || std::strcmp(deviceName, rk::kDeviceName) != 0)
        return rk::Fail(RkError::BadDevice, 0);
    // The flag is set before the hooks run, so code they call sees the kit open. It is cleared
    // again if the open hook fails.
    kit.open = true;
    if (const char* path = std::getenv("RWSHAPEPATH"); path && kit.hooks.setShapePath)
        kit.hooks.setShapePath(path);
    if (kit.hooks.open && !kit.hooks.open()) {
        kit.open = false;
        return 0;
    }
    return 1;
}

void rkClose()
{
    auto& kit = rk::Kit();
    if (!kit.open)
        return;
    // The module's close hook runs while every object still exists, before DestroyAllLive.
    if (kit.hooks.close)
        kit.hooks.close();
    rk::DestroyAllLive();
    rk::CloseRenderer();
    kit.open = false;
    // Only the palette flag is reset. Settings and hooks carry over to the next rkOpen.
    kit.backgroundPalette = 0;
}

int rkIsOpen() { return rk::Kit().open ? 1 : 0; }

int rkGetDeviceInfo(int code, void* buffer, int size)
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    // The device draws in true colour into a frame buffer that the kit reads back as a plain DIB: no palette.
    switch (code) {
    case kRkInfoPaletteDevice:
    case kRkInfoPaletteSize:
    case kRkInfoFirstFreeIndex:
    case kRkInfoLastFreeIndex:
    case kRkInfoWinGBuffer:
        return rk::Answer(buffer, size, 0);
    case kRkInfoPalette:
        // HPALETTE{} is a null handle.
        return rk::Answer(buffer, size, HPALETTE{});
    case kRkInfoDibBuffer:
    case kRkInfoDibBuffer2:
        return rk::Answer(buffer, size, 1);
    case kRkInfoBackgroundPalette:
        return rk::Answer(buffer, size, rk::Kit().backgroundPalette);
    default:
        return rk::Fail(RkError::BadValue, 0);
    }
}

int rkDeviceControl(int code, std::intptr_t value, void* buffer, int size)
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen, 0);
    if (code == kRkControlBackgroundPalette) {
        // Any nonzero value is stored as 1.
        rk::Kit().backgroundPalette = value ? 1 : 0;
        return 1;
    }
    return rk::Fail(RkError::BadValue, 0);
}

int rkSetSetting(RkSetting setting, int value)
{
    int index = static_cast<int>(setting);
    // An index outside the six settings fails with BadValue and stores nothing.
    if (index < 0 || index >= static_cast<int>(rk::Kit().settings.size()))
        return rk::Fail(RkError::BadValue, 0);
    rk::Kit().settings[index] = value;
    return 1;
}

int rkGetSetting(RkSetting setting, int* value)
{
    int index = static_cast<int>(setting);
    // The pointer is checked before the index, so a null value reports NullArgument even when the
    // setting is also out of range.
    if (!value)
        return rk::Fail(RkError::NullArgument, 0);
    if (index < 0 || index >= static_cast<int>(rk::Kit().settings.size()))
        return rk::Fail(RkError::BadValue, 0);
    *value = rk::Kit().settings[index];
    return 1;
}
