// The session's 3D extension manager.

#include "world3d/view/ovex3dextensionmgr.h"

#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/modules.h"
#include "platform/win32/profile.h"
#include "platform/win32/resources.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovexprivatefolder.h"
#include "world3d/view/ovextextmgr.h"
#include "world3d/view/ovextexturemgr.h"

#include <new>

// The handle is that of the module holding this function's own code, whichever file it was loaded
// from; the constructor stores it, and LoadResources loads the gauge bitmaps from it.
HINSTANCE Ovex3DModuleInstance()
{
    return win32::ModuleOfAddress(reinterpret_cast<const void*>(&Ovex3DModuleInstance));
}

Ovex3DExtensionMgr* Ovex3DExtensionMgrOf(OvexSessionMgr* mgr)
{
    return mgr != nullptr ? dynamic_cast<Ovex3DExtensionMgr*>(mgr->pGetOvexExtensionMgr()) : nullptr;
}

Ovex3DExtensionMgr::Ovex3DExtensionMgr(OvexSessionMgr* mgr) : OvexExtensionMgr(mgr)
{
    hSetModuleInstance(Ovex3DModuleInstance());
    // The INI settings are read before Ovex3DInit receives the device, so the embedded flag is
    // already in it when the kit opens.
    ReadSettings();
    Ovex3DInit(&device, mgr);
}

Ovex3DExtensionMgr::~Ovex3DExtensionMgr()
{
    // The texture and text managers are deleted while the kit is still open; only then is it
    // closed and the bitmaps freed.
    delete pTextureMgr;
    pTextureMgr = nullptr;
    delete pTextMgr;
    pTextMgr = nullptr;
    Ovex3DUninit(&device);
    FreeBitmaps();
}

void Ovex3DExtensionMgr::ReadSettings()
{
    const OvexResourceMgr* resources = pGetOvexResourceMgr();
    const char* iniFile = resources != nullptr ? resources->szGetIniFile() : "";
    // With no resource manager or no INI path, the defaults stand: the embedded flag stays 0 and
    // the nickname empty.
    if (iniFile == nullptr || iniFile[0] == '\0')
        return;
    device.embedded = static_cast<int>(GetPrivateProfileInt(EXT3D_INI_SECTION, EXT3D_INI_EMBEDDED, 0, iniFile));
    // At most EXT3D_NICKNAME_MAX characters are taken, however long the entry.
    GetPrivateProfileString(EXT3D_INI_MULTIUSER_SECTION, EXT3D_INI_NICKNAME, "", szNickName,
                            static_cast<DWORD>(EXT3D_NICKNAME_MAX + 1), iniFile);
    // The call is given 144 bytes, so it fits 143 characters and a terminator; the explicit
    // terminator at index 143 keeps the string ended in any case.
    szNickName[EXT3D_NICKNAME_MAX] = '\0';
}

void Ovex3DExtensionMgr::FreeBitmaps()
{
    for (HBITMAP* bitmap : {&hParseOn, &hParseOff, &hRenderOn, &hRenderOff}) {
        // Each handle is deleted only when set and then nulled, so the call from LoadResources
        // followed by the one from the destructor never deletes a bitmap twice.
        if (*bitmap != nullptr)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

void Ovex3DExtensionMgr::LoadResources()
{
    // A process killed before its clean-up left its folders: the next session removes them, whatever its world
    // needs (one without images or scripts makes no folder of its own that would sweep them).
    OvexPrivateFolder::RemoveFoldersOfEndedProcesses();
    // Only a missing manager is made. A failed nothrow allocation passes null to the setter, which
    // publishes it, and LoadFonts below is then skipped.
    if (pTextureMgr == nullptr)
        pSetOvexTextureMgr(new (std::nothrow) OvexTextureMgr(pGetSessionMgr()));
    if (pTextMgr == nullptr)
        pSetOvexTextMgr(new (std::nothrow) OvexTextMgr(pGetSessionMgr()));
    // A second load replaces the bitmaps of the first instead of leaking them.
    FreeBitmaps();
    HINSTANCE module = hGetModuleInstance();
    // A missing resource gives a null handle, which FreeBitmaps skips.
    hParseOn = LoadBitmap(module, EXT3D_BITMAP_PARSE_ON);
    hParseOff = LoadBitmap(module, EXT3D_BITMAP_PARSE_OFF);
    hRenderOn = LoadBitmap(module, EXT3D_BITMAP_RENDER_ON);
    hRenderOff = LoadBitmap(module, EXT3D_BITMAP_RENDER_OFF);
    if (pTextMgr != nullptr)
        pTextMgr->LoadFonts();
    // The kit's own resources are loaded last, after the 3D managers, bitmaps and fonts.
    OvexExtensionMgr::LoadResources();
}

OvexTextureMgr* Ovex3DExtensionMgr::pGetOvexTextureMgr() { return pTextureMgr; }

OvexTextureMgr* Ovex3DExtensionMgr::pSetOvexTextureMgr(OvexTextureMgr* mgr)
{
    pTextureMgr = mgr;
    Ovex3DSetSessionTextureMgr(pGetSessionMgr(), mgr);
    return mgr;
}

OvexTextMgr* Ovex3DExtensionMgr::pGetOvexTextMgr() { return pTextMgr; }

OvexTextMgr* Ovex3DExtensionMgr::pSetOvexTextMgr(OvexTextMgr* mgr)
{
    pTextMgr = mgr;
    Ovex3DSetSessionTextMgr(pGetSessionMgr(), mgr);
    return mgr;
}
