#pragma once
// A tip or speech balloon drawn over a 3D view: a rounded box with a tail pointing at an anchor, or, in
// label style, the bare text at the anchor.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

// Flag bits. The four low bits are the caller's: any of them set draws the label style.
inline constexpr int BALLOON_LABEL_MASK = 0x0F;
// Set by the text markers: '%' at the start draws circles in place of the tail, '&' at the end a plain box
// in place of the rounded one. Neither changes the style the caller chose.
inline constexpr int BALLOON_CIRCLES = 0x10;
inline constexpr int BALLOON_PLAIN_BOX = 0x20;
inline constexpr int BALLOON_INITIAL_SIZE = 250;

class OvexBalloon : public OvexSession {
public:
    OvexBalloon(OvexSessionMgr* mgr, HWND window);
    // Drops the cached text.
    ~OvexBalloon() override;

    // Replaces the cached text (null or "" leaves none).
    void SetText(const char* text);
    // Copies the text, or "", into `out` (bounded, terminated).
    char* GetText(char* out, std::size_t capacity);
    // The text's cache index; 0 when there is none.
    int nGetText() const { return nTextStrIndex; }
    void SetFlags(int flags) { nFlags = flags; }
    int nGetFlags() const { return nFlags; }
    void SetAnchor(int x, int y);
    // Lays out and draws the balloon on `hdc`, or on the screen's device context when it is null.
    void Render(HDC hdc);

    // Layout results, for callers that place things around the balloon.
    RECT rcGetBox() const { return RECT{nBoxLeft, nBoxTop, nBoxRight, nBoxBottom}; }
    RECT rcGetText() const { return rcText; }
    POINT ptGetAnchor() const { return POINT{nAnchorX, nAnchorY}; }
    POINT ptGetTail() const { return POINT{nTailX, nTailY}; }
    HWND hwndGetWindow() const { return hwnd; }

private:
    void Layout(HDC hdc, const char* text);
    void DrawBalloon(HDC hdc, const char* text);
    void DrawLabel(HDC hdc, const char* text);

    int nFlags = 0;
    int nTextStrIndex = 0;
    int nAnchorX = 0;
    int nAnchorY = 0;
    int nTailX = 0;
    int nTailY = 0;
    int nMaxWidth = BALLOON_INITIAL_SIZE;
    int nTextWidth = BALLOON_INITIAL_SIZE;
    int nTextHeight = BALLOON_INITIAL_SIZE;
    int nWindowWidth = 0;
    int nWindowHeight = 0;
    int nBoxLeft = 0;
    int nBoxTop = 0;
    int nBoxRight = 0;
    int nBoxBottom = 0;
    RECT rcText{};
    HWND hwnd = nullptr;
};
