// Opening and closing the rendering kit for a session, and the display device's information.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dreader.h"
#include "world3d/modelling/modelling.h"

namespace {

constexpr const char* kDisplayDevice = "MSWindows";
constexpr int kTextureDithering = 2;
constexpr int kTextureOption = 2;

int OpenKit()
{
    mdlRegisterWithKit();
    if (rkOpen(kDisplayDevice))
        return 1;
    // A first open can fail while the display settles; one more try is all the device gets.
    return rkOpen(kDisplayDevice);
}

int AskDeviceWord(int code)
{
    int value = 0;
    rkGetDeviceInfo(code, &value, sizeof value);
    return value;
}

} // namespace

int Ovex3DInit(Ovex3dDevice* device, OvexSessionMgr* /*sessionMgr*/)
{
    if (!device)
        return 0;
    const int opened = OpenKit();
    device->kitDevice = opened;
    if (!opened)
        return 0;
    if (device->embedded)
        rkDeviceControl(OVEX3D_CONTROL_BACKGROUND_PALETTE, 1, nullptr, 0);
    // Both answers go into the same word; the plain DIB answer is the one that stays.
    device->bufferKind = AskDeviceWord(OVEX3D_INFO_WING_BUFFER);
    device->bufferKind = AskDeviceWord(OVEX3D_INFO_DIB_BUFFER);
    rkSetSetting(RkSetting::TextureDithering, kTextureDithering);
    rkPushTextureDictionary();
    rkSetSetting(RkSetting::TextureOption, kTextureOption);
    return 1;
}

int Ovex3DUninit(Ovex3dDevice* device)
{
    Ovex3DReaderUnInitVRML();
    while (rkTextureDictionaryDepth() > 0 && rkPopTextureDictionary()) {
    }
    if (device && device->kitDevice) {
        rkClose();
        device->kitDevice = 0;
    }
    return 1;
}

int Ovex3DGetDeviceInfo(int code, void* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    return rkGetDeviceInfo(code, buffer, size);
}
