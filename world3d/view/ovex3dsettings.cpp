/*
 * Keeps the texture and text managers of each session manager in one static map, and answers a
 * session's 3D options from its extension manager. Setting a manager adds or updates the session's
 * entry; an entry with both managers null is dropped, so unknown sessions read as the null pair.
 * Forgetting a manager clears it from every session and drops the entries it empties. Textures
 * come from the session's texture manager when one is set, else straight from the kit's reader.
 */
#include "world3d/view/ovex3dsettings.h"

#include "kit/core/objectbits.h"
#include "kit/core/ovexsessionmgr.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovextexturemgr.h"

#include <unordered_map>

namespace {

struct SessionManagers {
    OvexTextureMgr* textures = nullptr;
    OvexTextMgr* text = nullptr;
};

std::unordered_map<OvexSessionMgr*, SessionManagers>& Sessions()
{
    // A function-local static is built on first use, whatever order statics in other files start
    // in.
    static std::unordered_map<OvexSessionMgr*, SessionManagers> sessions;
    return sessions;
}

SessionManagers Find(OvexSessionMgr* sessionMgr)
{
    const auto found = Sessions().find(sessionMgr);
    // Returns a copy; an unknown session answers the null pair, which sends callers to the
    // fallbacks.
    return found == Sessions().end() ? SessionManagers{} : found->second;
}

void DropEmpty(OvexSessionMgr* sessionMgr)
{
    const auto found = Sessions().find(sessionMgr);
    if (found != Sessions().end() && !found->second.textures && !found->second.text)
        Sessions().erase(found);
}

// Lets `clear` take a manager out of every session, then forgets sessions left with none.
template <typename Clear>
void Withdraw(Clear&& clear)
{
    for (auto it = Sessions().begin(); it != Sessions().end();) {
        clear(it->second);
        // erase hands back the following iterator, so the loop neither skips an entry nor steps
        // from an erased one.
        it = !it->second.textures && !it->second.text ? Sessions().erase(it) : std::next(it);
    }
}

} // namespace

long Ovex3DSessionOptions(OvexSessionMgr* sessionMgr)
{
    const Ovex3DExtensionMgr* settings = Ovex3DExtensionMgrOf(sessionMgr);
    return settings != nullptr ? settings->lGetOptions() : VIEW3D_DEFAULT_OPTIONS;
}

void Ovex3DSetSessionTextureMgr(OvexSessionMgr* sessionMgr, OvexTextureMgr* textureMgr)
{
    // operator[] creates an entry even when a null manager is set; DropEmpty then removes it if
    // the text manager is null too, as when null textures are set on a session that never had a
    // text manager.
    Sessions()[sessionMgr].textures = textureMgr;
    DropEmpty(sessionMgr);
}

void Ovex3DSetSessionTextMgr(OvexSessionMgr* sessionMgr, OvexTextMgr* textMgr)
{
    Sessions()[sessionMgr].text = textMgr;
    DropEmpty(sessionMgr);
}

OvexTextureMgr* Ovex3DGetSessionTextureMgr(OvexSessionMgr* sessionMgr) { return Find(sessionMgr).textures; }
OvexTextMgr* Ovex3DGetSessionTextMgr(OvexSessionMgr* sessionMgr) { return Find(sessionMgr).text; }

void Ovex3DForgetTextureMgr(const OvexTextureMgr* textureMgr)
{
    Withdraw([&](SessionManagers& m) {
        if (m.textures == textureMgr)
            m.textures = nullptr;
    });
}

void Ovex3DForgetTextMgr(const OvexTextMgr* textMgr)
{
    Withdraw([&](SessionManagers& m) {
        if (m.text == textMgr)
            m.text = nullptr;
    });
}

// Without a texture manager the dictionary holds its own reference, so there is nothing per acquisition to
// give back.
RkTexture* Ovex3DAcquireTexture(OvexSessionMgr* sessionMgr, const char* file, const char* cacheName)
{
    if (OvexTextureMgr* textures = Ovex3DGetSessionTextureMgr(sessionMgr))
        return textures->pGetTexture(file, cacheName, 0, 0);
    return Ovex3DReadTextureToStack(file);
}

void Ovex3DReleaseTexture(OvexSessionMgr* sessionMgr, const char* cacheName)
{
    if (OvexTextureMgr* textures = Ovex3DGetSessionTextureMgr(sessionMgr))
        textures->ReleaseTexture(cacheName);
}

std::string Ovex3DDataDirectory(OvexSessionMgr* sessionMgr)
{
    if (!sessionMgr)
        return {};
    char path[OBJECT_PATH_SIZE] = {};
    sessionMgr->GetDataPath(path, sizeof path);
    std::string directory(path);
    // A path without a trailing separator gains a backslash, so "data" becomes "data\"; an empty
    // path stays empty.
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += '\\';
    return directory;
}
