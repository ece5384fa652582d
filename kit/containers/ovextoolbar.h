#pragma once
// The tool bar: a container that lays its children (mostly push buttons) out in a grid of cells sized by
// its icon and title style. Position methods 1-3 make it a floating palette with a caption strip; the
// alignment codes 4-11 dock it along an edge of its parent.

#include "kit/containers/ovexcontainer.h"

inline constexpr int TOOLBAR_MENU_ID = 109;

class OvexToolBar : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    ~OvexToolBar() override;

    // Tool bars take no attributes from another object.
    void AbsorbAttributes(OvexObject*, int) override {}
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int nGetObjectMenuID() override { return TOOLBAR_MENU_ID; }
    // The hand that drags the whole bar; the container's cursor over a floating bar's caption strip or
    // when dragging is refused.
    HCURSOR hGetObjectCursor() override;
    // A bar dragged and released floats at the drag outline (unless it has position method 0).
    int DropThisObject(HWND hwnd, unsigned short keys, POINT* point) override;
    RECT* rcGetRecommendedImageArea(int positionMethod, RECT* rect, int viewType, int showIcons,
                                    int showText) override;
    void GetRecommendedCellArea(RECT* cell, int& columns, int& rows, int positionMethod, int viewType,
                                int showIcons, int showText) override;
    void GetRecommendedMargins(int& left, int& top, int& right, int& bottom, int viewType) override;
    void ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight) override;
    void InitializeContainer() override;

    // Changes the icon and title style and sizes the bar; returns 1.
    virtual int SetToolBarStyle(int icons, int titles, int resize, int reserved, const char* folderFile);
    // Called when the icon style changes; returns 1.
    virtual int nSetToolBarIconSize(int icons);
    // Enables (1) or disables the child of `controlId`.
    virtual void EnableToolBarChild(unsigned int controlId, int enable);
};

// The object as a tool bar, or null: only the real type counts, never class id 34 alone.
OvexToolBar* ToolBarFromObject(OvexObject* object);
