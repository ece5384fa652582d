// The container operations whose behaviour belongs to the container's windows and painting, message
// procedure, layout, drag and drop, copy and move, folder files, bookmarks and status display. Until those
// are built each one does nothing harmful: it does what the object does, or nothing, and answers 0 or null.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/kittext.h"
#include "platform/win32/windows.h"

LRESULT OvexContainer::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The container's icon as a child of another container follows its parent's icon mode.
char* OvexContainer::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    return OvexObject::GetRecommendedImageFile(out, capacity);
}

// The 3D view reads inline worlds; a plain container takes none.
int OvexContainer::StreamInline(OvexStream*, const char*, const char*) { return 0; }

// Container windows by window type.
HWND OvexContainer::CreateObjectWindow(HWND, unsigned long, void*) { return nullptr; }

void OvexContainer::Show(int showCommand, int all) { OvexObject::Show(showCommand, all); }

void OvexContainer::Paint(unsigned int mode, HDC hdc, RECT* rect) { OvexObject::Paint(mode, hdc, rect); }

// Loads the container's background picture.
void OvexContainer::AssignImage() {}

HBITMAP OvexContainer::CreateThumbnail(int width, int height) { return OvexObject::CreateThumbnail(width, height); }

void OvexContainer::Render(unsigned int mode, HDC hdc, RECT* rect)
{
    RenderImageBackground(mode, hdc, rect);
    RenderImage(mode, hdc, rect);
    RenderChildren(mode, hdc, rect, 0);
    uSetContainerPaintMode(0);
}

void OvexContainer::RenderImageBackground(unsigned int, HDC, RECT*) {}

void OvexContainer::RenderImage(unsigned int, HDC, RECT*) {}

// Drag and drop of whole containers.
int OvexContainer::DropThisObject(HWND, unsigned short, POINT*) { return 0; }
int OvexContainer::PrepDrag(HWND, unsigned short, POINT*) { return -1; }
int OvexContainer::WillIAcceptTheDraggedObjects() { return 0; }
int OvexContainer::QueryContinueDrag(int escape, unsigned long keys)
{
    return OvexObject::QueryContinueDrag(escape, keys);
}
int OvexContainer::GiveFeedback(unsigned long effect, HDC hdc, int x, int y)
{
    return OvexObject::GiveFeedback(effect, hdc, x, y);
}
int OvexContainer::Drop(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }
int OvexContainer::AmIDeleteable() { return OvexObject::AmIDeleteable(); }
int OvexContainer::AmIOperable(int bits) { return OvexObject::AmIOperable(bits); }

// Opening and fetching URLs through the session's communications handlers.
int OvexContainer::OpenURL(const char*) { return 0; }
int OvexContainer::RetrieveURL(const char*) { return 0; }
void OvexContainer::ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity)
{
    OvexObject::ResolveURL(base, relative, out, capacity);
}

// Child layout.
RECT* OvexContainer::rcGetRecommendedImageArea(int, RECT* rect, int, int, int)
{
    static RECT recommended{};
    recommended = rect != nullptr ? *rect : *rcGetImageArea();
    return &recommended;
}

void OvexContainer::GetRecommendedCellArea(RECT* cell, int& columns, int& rows, int, int, int, int)
{
    if (cell != nullptr)
        *cell = RECT{0, 0, nGetCellWidth(), nGetCellHeight()};
    columns = 1;
    rows = nGetTotalObjects();
}

void OvexContainer::GetRecommendedMargins(int& left, int& top, int& right, int& bottom, int)
{
    left = nGetLeftMargin();
    top = nGetTopMargin();
    right = nGetRightMargin();
    bottom = nGetBottomMargin();
}

RECT* OvexContainer::rcGetRelativeRect(const RECT* rect)
{
    static RECT relative{};
    if (rect == nullptr)
        return &relative;
    relative = *rect;
    relative.left -= nGetHscrollPos();
    relative.right -= nGetHscrollPos();
    if ((nGetStyle() & OBJECT_STYLE_ROW_MODE) == 0) {
        relative.top -= nGetVscrollPos();
        relative.bottom -= nGetVscrollPos();
    }
    return &relative;
}

POINT* OvexContainer::ptGetRelativePoint(const POINT* point)
{
    static POINT relative{};
    if (point == nullptr)
        return &relative;
    relative = *point;
    if ((nGetStyle() & OBJECT_STYLE_ROW_MODE) == 0) {
        relative.x -= nGetHscrollPos();
        relative.y -= nGetVscrollPos();
    }
    return &relative;
}

int OvexContainer::GetRecommendedFontForContainer() { return nGetFont(); }

// Painting of the children.
void OvexContainer::PaintRequestedChildren(unsigned int, HDC, RECT*) { UpdateObjectWindow(); }
int OvexContainer::RenderDefaultChildImageBackground(OvexObject*, unsigned int, HDC, RECT*) { return 0; }
int OvexContainer::RenderDefaultChildImage(OvexObject*, unsigned int, HDC, RECT*) { return 0; }
int OvexContainer::RenderDefaultChildTitleBackground(OvexObject*, unsigned int, HDC, RECT*) { return 0; }
int OvexContainer::RenderDefaultChildTitle(OvexObject*, unsigned int, HDC, RECT*) { return 0; }
void OvexContainer::RenderReverse(unsigned int mode, HDC hdc, RECT* rect)
{
    RenderChildren(mode, hdc, rect, 1);
    RenderImage(mode, hdc, rect);
}
void OvexContainer::RenderChildren(unsigned int, HDC, RECT*, int) {}
void OvexContainer::RenderImageBackgroundBitmap(HBITMAP, HDC, POINT*) {}

void OvexContainer::RenderStatus(unsigned int, HDC, RECT*) {}
void OvexContainer::InitializeStatus() {}
void OvexContainer::RemoveStatus() {}
void OvexContainer::RenderStatusGuage(unsigned int, HDC, RECT*) {}
void OvexContainer::InitializeStatusGuage() {}
void OvexContainer::RemoveStatusGuage() {}

void OvexContainer::DeferPaint() { bSetDontPaintNow(bGetDontPaintNow() + 1); }

int OvexContainer::EndDeferPaint(int arrangeFlag)
{
    if (bGetDontPaintNow() > 0)
        bSetDontPaintNow(bGetDontPaintNow() - 1);
    if (bGetDontPaintNow() != 0)
        return 0;
    ArrangeChildren(arrangeFlag, 0, 0, 0);
    Paint(9, nullptr, nullptr);
    return 1;
}

int OvexContainer::IsInDeferPaint() { return bGetDontPaintNow(); }

// Copy, move and erase of marked children.
int OvexContainer::CopyMoveMarkedChildren(OvexContainer*, OvexContainer*, int, int, int, int, OvexObject*)
{
    return 0;
}
int OvexContainer::EraseMarkedChildren(OvexContainer*, int) { return 0; }
int OvexContainer::RenameSelectedChildren(const char*) { return 0; }

void OvexContainer::PositionMarkedChildren(int, int) {}
void OvexContainer::SortChildren(int) {}
void OvexContainer::ArrangeChildren(int, int, int, int) {}
void OvexContainer::SetObjectWindowScrollBars() {}
void OvexContainer::AlignChildContainers() {}
void OvexContainer::AlignChildren() {}

// Bookmarks and hot lists.
int OvexContainer::ImportHTMLFile(const char*) { return 0; }
int OvexContainer::GetControlText(std::FILE*, char*, int*, char*, int*) { return 0; }
int OvexContainer::GetNextControl(std::FILE*, char*, int*, char*, int*, char*, int*, int) { return 0; }
int OvexContainer::ImportNCSAHOTLIST(const char*) { return 1; }
int OvexContainer::ExportFolderToHTML(const char*) { return 0; }
int OvexContainer::GetHTMLTitle(const char*, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, {});
    return 0;
}

void OvexContainer::CreateChildObjectWindows(HWND, unsigned long, void*) {}

void OvexContainer::InitToolBar() {}
void OvexContainer::InitStatusBar() {}

void OvexContainer::FloatObjectWindow(int, RECT*, HWND, unsigned long) {}

void OvexContainer::SetObjectWindowText(const char* text)
{
    HWND hwnd = hwndGetObject();
    if (hwnd != nullptr && IsWindow(hwnd))
        SetWindowText(hwnd, text != nullptr ? text : "");
}

void OvexContainer::BringWindowToFront()
{
    HWND hwnd = hwndGetObject();
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    else
        BringWindowToTop(hwnd);
    SetFocus(hwnd);
}

OvexObject* OvexContainer::ChildObjectFromPoint(POINT*, OBJECTFROMPOINTSTRUCT* result, unsigned char, unsigned int)
{
    if (result != nullptr)
        *result = OBJECTFROMPOINTSTRUCT{nullptr, 1, 0};
    return nullptr;
}

void OvexContainer::SetStatusInfo(const char*) {}
char* OvexContainer::GetStatusInfo(char* out, std::size_t capacity) 
{
    kittext::CopyBounded(out, capacity, {});
    return out;
}
long OvexContainer::lSetStatusMax(long, int) { return 0; }
long OvexContainer::lGetStatusMax(int) { return 0; }
long OvexContainer::lSetStatusCurrent(long, int) { return 0; }
long OvexContainer::lGetStatusCurrent(int) { return 0; }
int OvexContainer::bSetDisplayStatusOn(int) { return 0; }
int OvexContainer::bSetDisplayStatusOff(int) { return 0; }
int OvexContainer::bGetDisplayStatus(int) { return 0; }

// Handler containers of message handlers.
OvexObject* OvexContainer::AddHandler(const char*) { return nullptr; }
