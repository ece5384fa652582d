#pragma once
// A real Windows control ("edit", "button", "listbox", "combobox", "scrollbar" or "static") as a kit object:
// the control is the object's window, subclassed onto the kit's window procedure, and reports focus loss,
// Enter and Escape in edit fields to its container with the kit's command message. The container's in-place
// title editor is one.

#include "kit/containers/ovexcontrol.h"

#include "platform/win32/windows.h"

#include <cstddef>

// Notification codes (high word of lParam) the wrapper sends its container with WM_OVEXCOMM.
inline constexpr int WRAPPER_NOTIFY_KILLFOCUS = 0x0200;
inline constexpr int WRAPPER_NOTIFY_ENTER = 0x0300;
inline constexpr int WRAPPER_NOTIFY_ESCAPE = 0xFFFF;
// The style of an edit field made with style 0: WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE |
// ES_AUTOVSCROLL.
inline constexpr unsigned long WRAPPER_EDIT_STYLE = 0x50800044;

class OvexWindowsControl : public OvexControl {
public:
    OvexWindowsControl(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    OvexWindowsControl(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Puts the control's own procedure back, leaves the handle table and the container manager's focus.
    ~OvexWindowsControl() override;

    void AbsorbAttributes(OvexObject* source, int flag) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Position(int x, int y) override;
    // Makes the control window; null for a class name that is not one of the six standard controls.
    HWND CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam) override;
    // Subclasses the window onto the kit's window procedure, keeping the control's own.
    void AttachObjectToWindow(int index) override;
    int nGetObjectHandle() override { return nObjectHandle; }
    // The control paints itself.
    void Paint(unsigned int code, HDC hdc, RECT* rect) override;
    int DropThisObject(HWND hwnd, unsigned short keys, POINT* point) override;

    // The Windows class name, kept as the object's params.
    virtual void SetControlClassName(const char* name);
    virtual char* GetControlClassName(char* out, std::size_t capacity);

private:
    // Sends the container WM_OVEXCOMM with the control id and `code`; false when there is no parent.
    bool Notify(HWND hwnd, int code);
    // The control's own procedure (or the object's) for a message the wrapper does not take.
    LRESULT PassOn(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    WNDPROC pfnControlProc = nullptr;
    int nObjectHandle = 0;
};

// True for the six standard control class names (without regard to case).
bool IsStandardControlClassName(const char* name);
