#pragma once
// The session's extension manager in a session with the 3D layer: the kit's manager plus what every 3D
// view of the session shares. It opens the rendering kit for the session's life, owns the texture and 3D
// text managers, holds the status-gauge bitmaps, the session copies of the views' four settings words, the
// chat nickname and the embedded flag. The 3D library registers its creator with the kit when it loads.

#include "kit/core/ovexextensionmgr.h"
#include "platform/win32/wintypes.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcontainer.h"

#include <cstddef>

class OvexTextureMgr;
class OvexTextMgr;

inline constexpr char EXT3D_INI_SECTION[] = "Tazel";
inline constexpr char EXT3D_INI_EMBEDDED[] = "Embedded";
inline constexpr char EXT3D_INI_MULTIUSER_SECTION[] = "MultiUser";
inline constexpr char EXT3D_INI_NICKNAME[] = "NickName";
inline constexpr std::size_t EXT3D_NICKNAME_SIZE = 145;
// At most this many characters of the nickname are read.
inline constexpr std::size_t EXT3D_NICKNAME_MAX = 143;

// The status-gauge bitmaps, in load order.
inline constexpr char EXT3D_BITMAP_PARSE_ON[] = "OVEX3DPARSEON";
inline constexpr char EXT3D_BITMAP_PARSE_OFF[] = "OVEX3DPARSEOFF";
inline constexpr char EXT3D_BITMAP_RENDER_ON[] = "OVEX3DRENDERON";
inline constexpr char EXT3D_BITMAP_RENDER_OFF[] = "OVEX3DRENDEROFF";

class Ovex3DExtensionMgr : public OvexExtensionMgr {
public:
    // The kit's manager, the 3D library as module instance, the INI settings and the default settings
    // words; opens the rendering kit last (a failure leaves the kit device 0).
    explicit Ovex3DExtensionMgr(OvexSessionMgr* mgr);
    // Deletes the texture and text managers it holds, closes the kit and frees the bitmaps.
    ~Ovex3DExtensionMgr() override;

    // Makes the missing managers, (re)loads the gauge bitmaps, the 3D fonts and the kit's settings.
    void LoadResources() override;

    // The manager's own operations, in their fixed order. A setter stores its argument, hands it to the
    // session's shapes and returns it; the previous manager is neither deleted nor returned.
    virtual OvexTextureMgr* pGetOvexTextureMgr();
    virtual OvexTextureMgr* pSetOvexTextureMgr(OvexTextureMgr* mgr);
    virtual OvexTextMgr* pGetOvexTextMgr();
    virtual OvexTextMgr* pSetOvexTextMgr(OvexTextMgr* mgr);

    Ovex3dDevice* pGetDevice() { return &device; }
    int bGetKitOpen() const { return device.kitDevice != 0; }
    int bGetEmbedded() const { return device.embedded; }
    HBITMAP hGetParseOnBitmap() const { return hParseOn; }
    HBITMAP hGetParseOffBitmap() const { return hParseOff; }
    HBITMAP hGetRenderOnBitmap() const { return hRenderOn; }
    HBITMAP hGetRenderOffBitmap() const { return hRenderOff; }
    int bGetAuthoringNoticeShown() const { return bAuthoringNoticeShown; }
    void bSetAuthoringNoticeShown(int shown) { bAuthoringNoticeShown = shown; }
    int nGetHUDMode() const { return nHUDMode; }
    void nSetHUDMode(int mode) { nHUDMode = mode; }
    long lGetClassFlags() const { return lClassFlags; }
    void lSetClassFlags(long flags) { lClassFlags = flags; }
    long lGetOptions() const { return lOptions; }
    void lSetOptions(long options) { lOptions = options; }
    int nGetNavigationMode() const { return nNavigationMode; }
    void nSetNavigationMode(int mode) { nNavigationMode = mode; }
    const char* szGetNickName() const { return szNickName; }

private:
    void ReadSettings();
    void FreeBitmaps();

    Ovex3dDevice device{};
    HBITMAP hParseOn = nullptr;
    HBITMAP hParseOff = nullptr;
    HBITMAP hRenderOn = nullptr;
    HBITMAP hRenderOff = nullptr;
    // Owned.
    OvexTextureMgr* pTextureMgr = nullptr;
    // Owned.
    OvexTextMgr* pTextMgr = nullptr;
    int bAuthoringNoticeShown = 0;
    int nHUDMode = VIEW3D_DEFAULT_HUD_MODE;
    long lClassFlags = VIEW3D_DEFAULT_CLASS_FLAGS;
    long lOptions = VIEW3D_DEFAULT_OPTIONS;
    int nNavigationMode = VIEW3D_DEFAULT_NAVIGATION_MODE;
    char szNickName[EXT3D_NICKNAME_SIZE] = {};
};

// The 3D library's module instance.
HINSTANCE Ovex3DModuleInstance();
// The session's extension manager when it is the 3D one; null otherwise.
Ovex3DExtensionMgr* Ovex3DExtensionMgrOf(OvexSessionMgr* mgr);
