#pragma once
// The session's cache of icons and bitmaps by name, held by the resource manager: objects, buttons and
// tool bars that show the same picture share one loaded handle, counted by access.

#include "kit/core/ovexlinklist.h"
#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

#include <string>

// An icon loaded under a name and index: an icon file's image for a name with a '.', else an icon resource
// (of the kit's module for names containing "OVEX" or "ovex", else of the resource manager's). Nodes are
// linked as siblings, without a parent.
class OvexIcon : public OvexLinkList, public OvexSession {
public:
    OvexIcon(const char* name, int index, OvexSessionMgr* mgr);
    // Destroys the icon it loaded.
    ~OvexIcon() override;

    // -1 when the count is 0 or below, else the count after taking one off.
    int DecrementAccess();
    int IncrementAccess();

    HICON hGetIcon() const { return hIcon; }
    const std::string& szGetName() const { return name; }
    int nGetIndex() const { return nIndex; }
    int nGetAccessCount() const { return nAccessCount; }
    OvexIcon* pGetNext() const { return static_cast<OvexIcon*>(pGetNextSibling()); }

private:
    HICON hIcon = nullptr;
    // Kept whole: a cut name would never match its own name again.
    std::string name;
    int nIndex = 0;
    int nAccessCount = 0;
};

// A bitmap loaded under a name with bLoadBitmap.
class OvexBitMap : public OvexLinkList, public OvexSession {
public:
    OvexBitMap(const char* name, OvexSessionMgr* mgr);
    // Deletes its bitmap.
    ~OvexBitMap() override;

    int DecrementAccess();
    int IncrementAccess();

    HBITMAP hGetBitmap() const { return hBitmap; }
    const std::string& szGetName() const { return name; }
    int nGetAccessCount() const { return nAccessCount; }
    OvexBitMap* pGetNext() const { return static_cast<OvexBitMap*>(pGetNextSibling()); }

private:
    HBITMAP hBitmap = nullptr;
    std::string name;
    int nAccessCount = 0;
};

class OvexXImageCache : public OvexSession {
public:
    explicit OvexXImageCache(OvexSessionMgr* mgr);
    // Deletes every icon node and every bitmap node.
    ~OvexXImageCache() override;
    OvexXImageCache(const OvexXImageCache&) = delete;
    OvexXImageCache& operator=(const OvexXImageCache&) = delete;

    // The icon of `name` and `index` (names match without regard to case), loaded on the first request and
    // counted on each. A name that loads nothing adds no node and answers the resource manager's default
    // icon ("OVEXDATA"). Null for a null or empty name.
    HICON AddIconToCache(const char* name, int index);
    // Gives back one access to the node; the last one deletes it. The default icon and null are skipped.
    void RemoveIconFromCache(const char* name, int index);
    void RemoveIconFromCache(HICON icon);
    // The name the bitmap was loaded under, or null.
    const char* GetBitMapName(HBITMAP bitmap);
    // The bitmap of `name`, loaded on the first request and counted on each; null (and no node) when it
    // cannot be loaded or for a null or empty name.
    HBITMAP AddBitMapToCache(const char* name);
    // One more access to a cached bitmap; null for a bitmap the cache does not hold.
    HBITMAP AddBitMapToCache(HBITMAP bitmap);
    void RemoveBitMapFromCache(const char* name);
    void RemoveBitMapFromCache(HBITMAP bitmap);

    OvexIcon* pGetFirstIcon() const { return pFirstIcon; }
    OvexBitMap* pGetFirstBitMap() const { return pFirstBitMap; }
    int nGetIconLookups() const { return nIconLookups; }
    int nGetIconHits() const { return nIconHits; }
    int nGetIconMisses() const { return nIconMisses; }
    int nGetIconsRemoved() const { return nIconsRemoved; }
    int nGetBitMapLookups() const { return nBitMapLookups; }
    int nGetBitMapHits() const { return nBitMapHits; }

private:
    HICON DefaultIcon();
    void RemoveIcon(OvexIcon* node);
    void RemoveBitMap(OvexBitMap* node);

    OvexIcon* pFirstIcon = nullptr;
    int nIconLookups = 0;
    int nIconHits = 0;
    int nIconMisses = 0;
    int nIconsRemoved = 0;
    OvexBitMap* pFirstBitMap = nullptr;
    int nBitMapLookups = 0;
    int nBitMapHits = 0;
};
