#pragma once
// A second client's view of windows on an X server: finding one by its title or as the one that came (a pop-up
// menu has no title), its pixels, and asking one to close the way a window manager does. Include it after the X11
// headers and after gtest: Xlib's macros (None, Bool, Status) must not reach headers that use those names.

#include "png_region.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <thread>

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

// The root's children that are mapped (shown).
inline std::set<Window> MappedTopWindows(Display* display)
{
    std::set<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attrs{};
            if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable)
                found.insert(children[i]);
        }
        if (children)
            XFree(children);
    }
    return found;
}

// A window mapped since `before` was taken (a pop-up menu), looked for every 50 ms; 0 when none came.
inline Window NewWindow(Display* display, const std::set<Window>& before,
    std::chrono::seconds limit = std::chrono::seconds(10))
{
    for (auto end = std::chrono::steady_clock::now() + limit;;) {
        for (Window w : MappedTopWindows(display))
            if (!before.count(w))
                return w;
        if (std::chrono::steady_clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The window's pixels from its top-left corner; an empty image when it cannot be read.
inline pngregion::Image Grab(Display* display, Window window, int width, int height)
{
    pngregion::Image image;
    if (XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
            AllPlanes, ZPixmap)) {
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
        XDestroyImage(shot);
    }
    return image;
}
