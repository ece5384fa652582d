#pragma once
// A second client's view of windows on an X server: finding one by its title, and asking one to close the
// way a window manager does. Include it after the X11
// headers and after gtest: Xlib's macros (None, Bool, Status) must not reach headers that use those names.

#include <X11/Xlib.h>

#include <string>
#include <string_view>

enum class TitleMatch { Whole, Prefix };

// The X window among the root's children whose title is `title` (or, with `Prefix`, starts with it); 0 when
// there is none.
inline Window FindWindowTitled(Display* display, const std::string& title, TitleMatch match = TitleMatch::Whole)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            const std::string_view shown(name);
            if (match == TitleMatch::Prefix ? shown.starts_with(title) : shown == title)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// Sends the window what a window manager sends when the user closes it (WM_DELETE_WINDOW).
inline void SendWindowManagerClose(Display* display, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}
