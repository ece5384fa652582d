#pragma once
// A vertical strip between two neighbours (windows or objects). Dragging it draws an inverted line across
// the screen and, on release, moves the strip and resizes the neighbours on either side. Neighbours are
// bound in advance (by WM_INITDIALOG or the container's docking and header-bar arrangements) or found under
// the pointer when a drag starts.

#include "kit/containers/ovexcontrol.h"

class OvexDivider : public OvexControl {
public:
    OvexDivider(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: every divider field of `source` when it is a divider.
    OvexDivider(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // A drag under way ends: the line is erased and the cursor freed.
    ~OvexDivider() override;

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    HCURSOR hGetObjectCursor() override;
    void Position(int x, int y) override;
    // Only marks the image for painting.
    void RequestPaint(int requests, unsigned int code, HDC hdc, RECT* rect) override;
    void RenderImageBackground(unsigned int code, HDC hdc, RECT* rect) override;
    void RenderImage(unsigned int code, HDC hdc, RECT* rect) override;

    // Binding by the container's arrangements: two neighbour windows, or two neighbour objects shown in
    // `window`.
    void BindNeighbourWindows(HWND left, HWND right);
    void BindNeighbourObjects(OvexObject* left, OvexObject* right, HWND window);
    void SetInset(int inset) { nInset = inset; }
    bool IsDragging() const { return nDragging != 0; }

    // Moves or resizes the neighbours for a drag from `from` to `to` (screen coordinates).
    void MoveNeighbourWindows(POINT from, POINT to);

private:
    bool FindNeighbours(POINT pointerScreen);
    bool NeighboursUsable();
    RECT rcGetNeighbourRect(HWND window, OvexObject* object);
    void StartDrag();
    void DrawLine();
    // Erases the line, frees the cursor and forgets what the drag found; the moves are not applied.
    void EndDrag();
    void ForgetNeighbours();
    POINT ToScreen(POINT parentPoint);

    int nOrientation = 0;
    int nDragging = 0;
    int nFixedClip = 0;
    int nFixedNeighbourWindows = 0;
    int nInset = 10;
    int nSecondInset = 10;
    RECT rcClip{};
    int nFixedNeighbourObjects = 0;
    HWND hwndNeighbour1 = nullptr;
    HWND hwndNeighbour2 = nullptr;
    // Not owned: each answers null once its object has died.
    OvexWeak<OvexObject> pNeighbour1;
    OvexWeak<OvexObject> pNeighbour2;
    int nLastX = 0;
    int nLastY = 0;
};

// The object as a divider, or null: only the real type counts.
OvexDivider* DividerFromObject(OvexObject* object);
