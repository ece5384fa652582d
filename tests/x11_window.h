#pragma once
// Finding a window on an X server by its title, as a second client sees it. Include it after the X11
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
