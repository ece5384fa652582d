#pragma once
// The one window procedure of the kit's windows (and of the Windows controls the kit subclasses): it finds
// the object that owns a window and hands it the message, unless a drag under way or the kit's mouse
// capture claims it first.

#include "platform/win32/windows.h"

#include <string_view>

class OvexObject;

LRESULT ObjectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The live object that serves `hwnd`: window long 0 for a window of the kit's classes, else the
// library-instance table's object, else the object whose handle is the window's control id. Null when none.
OvexObject* FindWindowObject(HWND hwnd);

// The default procedure for a window of the kit whose object cannot be found, chosen by the upper-cased
// class name.
enum class DefaultWindowProcedure { MdiChild, Frame, Plain };
DefaultWindowProcedure DefaultProcedureForClass(std::string_view upperClassName);

// True when the upper-cased class name is one of the kit's own window classes.
bool IsKitWindowClassName(std::string_view upperClassName);
