#pragma once
// What shapes need of the session's 3D settings and texture loader. The 3D extension manager holds both;
// until a session has one, the settings are the manager's defaults and textures are read through the kit's
// named-texture dictionary.

class OvexSessionMgr;
struct RkTexture;

// Bits of the 3D options word.
inline constexpr long OVEX3D_OPTION_PERFORMANCE = 0x100; // indexed face sets share vertices between faces
inline constexpr long OVEX3D_OPTION_BACK_FACES = 0x400;  // faces are built two-sided
inline constexpr long OVEX3D_DEFAULT_OPTIONS = 0x590;

long Ovex3DSessionOptions(OvexSessionMgr* sessionMgr);

// Acquires the texture of `file` shared under `cacheName`; each acquisition is given back once.
RkTexture* Ovex3DAcquireTexture(OvexSessionMgr* sessionMgr, const char* file, const char* cacheName);
void Ovex3DReleaseTexture(OvexSessionMgr* sessionMgr, const char* cacheName);
