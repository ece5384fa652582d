#pragma once
// What shapes need of the session's 3D settings, texture loader and text manager. The 3D extension manager
// holds all three and hands its managers over here when it makes them; until a session has them, the
// settings are the manager's defaults, textures are read through the kit's named-texture dictionary and
// each 3D text build uses a text manager of its own.

#include <string>

class OvexSessionMgr;
class OvexTextureMgr;
class OvexTextMgr;
struct RkTexture;

// Bits of the 3D options word: the session's, and each 3D view's own copy. Performance makes indexed face
// sets share vertices between faces; back faces builds faces two-sided.
inline constexpr long VIEW3D_OPTION_COLLISION = 0x01;
inline constexpr long VIEW3D_OPTION_GRAVITY = 0x02;
inline constexpr long VIEW3D_OPTION_MOMENTUM = 0x04;
inline constexpr long VIEW3D_OPTION_COLLISION_ENABLED = 0x08;
inline constexpr long VIEW3D_OPTION_NAVIGATION_BAR = 0x10;
inline constexpr long VIEW3D_OPTION_CHAT_BAR = 0x20;
inline constexpr long VIEW3D_OPTION_OPTIMIZE_WINDOW = 0x40;
inline constexpr long VIEW3D_OPTION_HEAD_LIGHT = 0x80;
inline constexpr long VIEW3D_OPTION_PERFORMANCE = 0x100;
inline constexpr long VIEW3D_OPTION_APPEARANCE = 0x200;
inline constexpr long VIEW3D_OPTION_BACK_FACES = 0x400;
inline constexpr long VIEW3D_OPTION_THIRD_PERSON = 0x4000;
inline constexpr long VIEW3D_DEFAULT_OPTIONS = 0x590;

// The session's 3D options word: its extension manager's, else the default.
long Ovex3DSessionOptions(OvexSessionMgr* sessionMgr);

// The managers a session's shapes use; null hands a session back to the fallbacks. A manager that is
// deleted withdraws itself from every session that names it.
void Ovex3DSetSessionTextureMgr(OvexSessionMgr* sessionMgr, OvexTextureMgr* textureMgr);
void Ovex3DSetSessionTextMgr(OvexSessionMgr* sessionMgr, OvexTextMgr* textMgr);
OvexTextureMgr* Ovex3DGetSessionTextureMgr(OvexSessionMgr* sessionMgr);
OvexTextMgr* Ovex3DGetSessionTextMgr(OvexSessionMgr* sessionMgr);
void Ovex3DForgetTextureMgr(const OvexTextureMgr* textureMgr);
void Ovex3DForgetTextMgr(const OvexTextMgr* textMgr);

// Acquires the texture of `file` shared under `cacheName`; each acquisition is given back once.
RkTexture* Ovex3DAcquireTexture(OvexSessionMgr* sessionMgr, const char* file, const char* cacheName);
void Ovex3DReleaseTexture(OvexSessionMgr* sessionMgr, const char* cacheName);

// The session's data directory in the kit's form, ending in a separator; "" when the session has none.
std::string Ovex3DDataDirectory(OvexSessionMgr* sessionMgr);
