// Layout, coordinates and painting of an object.

#include "kit/core/ovexobject.h"

#include "platform/win32/window.h"

// The client size of the object's window; the image area's size without one.
int OvexObject::nGetClientWidth()
{
    RECT client{};
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr && GetClientRect(hwnd, &client))
        return client.right - client.left;
    const RECT* area = rcGetImageArea();
    return area->right - area->left;
}

int OvexObject::nGetClientHeight()
{
    RECT client{};
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr && GetClientRect(hwnd, &client))
        return client.bottom - client.top;
    const RECT* area = rcGetImageArea();
    return area->bottom - area->top;
}

void OvexObject::GetStartingPosition(POINT* point)
{
    if (point == nullptr)
        return;
    const RECT* area = rcGetImageArea();
    point->x = area->left;
    point->y = area->top;
}

// Tells the title, image and expand-button hits once containers lay out their children.
int OvexObject::HitTest(POINT*) { return 0; }

// Places the object in its container's grid or rows once containers lay out their children.
void OvexObject::Position(int, int) {}

// Docks the object at an edge of a docking frame once containers lay out their children.
int OvexObject::AdjustAlignedAndFloatingRects(RECT*, RECT*, char) { return 0; }

// The conversions walk up to the nearest windowed ancestor once the kit has windows.
void OvexObject::ObjectToClient(RECT*) {}
void OvexObject::ObjectToClient(POINT*) {}
void OvexObject::ObjectToScreen(RECT*) {}
void OvexObject::ObjectToScreen(POINT*) {}
void OvexObject::ClientToObject(RECT*) {}
void OvexObject::ClientToObject(POINT*) {}
void OvexObject::ScreenToObject(RECT*) {}
void OvexObject::ScreenToObject(POINT*) {}

// Draws or invalidates what the request word asks for once containers paint their children.
void OvexObject::Paint(unsigned int, HDC, RECT*) {}

void OvexObject::RequestPaint(int requests, unsigned int code, HDC hdc, RECT* rect)
{
    SetRequestFlagOn(requests);
    Paint(code, hdc, rect);
}

void OvexObject::TerminatePaintRequest() { SetRequestFlagOff(OBJECT_REQUEST_PAINT_MASK); }

// Takes the object's icon from the kit's image cache once there is one.
void OvexObject::AssignImage() {}

HBITMAP OvexObject::CreateThumbnail(int width, int height)
{
    HBITMAP bitmap = nullptr;
    RenderCFBitmap(bitmap, width, height);
    return bitmap;
}

// Whether the object's row is visible in its row-mode container, once containers lay out rows.
int OvexObject::IsObjectInViewPort() { return 0; }

// The render steps draw into a device context once the kit has one.
void OvexObject::Render(unsigned int, HDC, RECT*) {}
void OvexObject::RenderImageBackground(unsigned int, HDC, RECT*) {}
void OvexObject::RenderImage(unsigned int, HDC, RECT*) {}
void OvexObject::RenderTitleBackground(unsigned int, HDC, RECT*) {}
void OvexObject::RenderTitle(unsigned int, HDC, RECT*) {}
void OvexObject::RenderField(unsigned char, RECT, unsigned int, HDC, RECT*) {}
void OvexObject::RenderBorder(HDC, int, RECT*) {}
void OvexObject::RenderTip(const char*) {}

// Formats a detail field (params, size, date, time, attributes) once containers show details; "" until then.
char* OvexObject::GetFieldText(unsigned char, char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return out;
}

void OvexObject::SetDataObject(OvexDataObject*) {}

int OvexObject::RenderCFText(void*&) { return 0; }

// Renders the object into a bitmap once the kit has device contexts.
int OvexObject::RenderCFBitmap(HBITMAP&, int, int) { return 0; }
