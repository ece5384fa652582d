#pragma once
// The session's font cache: fifty fonts addressed by a font index, made on first use from a table of
// presets (or from the caller's face), with the average character width and line height that layout code
// reads. Indexes 45-49 hold fonts made elsewhere and registered with AddFont.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

inline constexpr int FONT_CACHE_SIZE = 50;
inline constexpr int FONT_FIRST_ADDED = 45;

class OvexFontMgr : public OvexSession {
public:
    explicit OvexFontMgr(OvexSessionMgr* mgr);
    // Deletes every font of the table.
    ~OvexFontMgr() override;

    // Registers a font made elsewhere in slots 45-49; its index, 0 when the slots are full or it is null.
    virtual int AddFont(HFONT font);
    // 1 when any slot holds `font`.
    virtual int IsFontInCache(HFONT font);

    // The font of `index`, made on first use: from `face` and the other arguments when a face is given,
    // else from the index's preset. Later calls return the kept font whatever their arguments. Null for an
    // index outside 0-49 or when the font cannot be made.
    HFONT MakeOvexFont(const char* face, int index, int height, int weight, int italic, int underline,
                       int escapement);

    // The kept font and its metrics; null or 0 for an index outside 0-49 or a slot not yet made.
    HFONT hGetFont(int index) const;
    int nGetAveCharWidth(int index) const;
    int nGetLineHeight(int index) const;

private:
    // Measures `font` on the screen and keeps it under `index`.
    void KeepFont(int index, HFONT font);

    HFONT hFont[FONT_CACHE_SIZE] = {};
    unsigned char cAveCharWidth[FONT_CACHE_SIZE] = {};
    unsigned char cLineHeight[FONT_CACHE_SIZE] = {};
};
