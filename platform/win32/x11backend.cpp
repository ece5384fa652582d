// The X11 display. Each visible top-level window of the window layer gets one X window of its place and
// size; painted rectangles of its 32-bit surface are put straight from the surface's memory (BGRX rows are
// what a 24-bit true-colour visual takes on a little-endian client); X input becomes the window layer's
// injected input. The connection is used only from the thread that runs the message loop.

#include "platform/win32/x11backend.h"

#include "platform/win32/codepage.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/rects.h"
#include "platform/win32/resources.h"
#include "platform/win32/window.h"
#include "platform/win32/windowsurface.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#if TAZEL_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#endif

namespace win32 {

#if TAZEL_HAVE_X11
namespace {

constexpr int kMaxSide = 16384;

int IgnoreProtocolError(Display*, XErrorEvent*)
{
    return 0;  // a request for a window that went meanwhile: nothing to do
}

int DisplayLost(Display*)
{
    std::fputs("tazel: the X display went away; closing\n", stderr);
    std::_Exit(1);
}

// Whether the event is the window manager's request to close its window (WM_DELETE_WINDOW).
bool AsksToDelete(const XEvent& ev, Atom protocols, Atom deleteWindow)
{
    return ev.type == ClientMessage && ev.xclient.message_type == protocols &&
        static_cast<Atom>(ev.xclient.data.l[0]) == deleteWindow;
}

// What a close of one X window looks like among the events: the window manager's WM_DELETE_WINDOW, or the
// window destroyed by another program.
struct CloseOf {
    Window window;
    Atom protocols;
    Atom deleteWindow;
};

Bool IsCloseOf(Display*, XEvent* ev, XPointer arg)
{
    const auto* close = reinterpret_cast<const CloseOf*>(arg);
    if (ev->xany.window != close->window)
        return False;
    return ev->type == DestroyNotify || AsksToDelete(*ev, close->protocols, close->deleteWindow);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window layer's virtual key for a key that is not a character key; 0 for character keys.
int VirtualKeyOfNamedKey(KeySym sym)
{
    switch (sym) {
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_Escape: return VK_ESCAPE;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_space: return VK_SPACE;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_MENU;
    case XK_Menu: return VK_APPS;
    default: break;
    }
    if (sym >= XK_F1 && sym <= XK_F12)
        return VK_F1 + static_cast<int>(sym - XK_F1);
    return 0;
}

class X11Backend final : public DisplayBackend {
public:
    static std::unique_ptr<X11Backend> Open(const char* name, std::string* error);
    ~X11Backend() override;

    SIZE ScreenSize() const override;
    RECT WorkArea() const override;
    void TopLevelCreated(HWND hwnd) override { Sync(hwnd); }
    void TopLevelChanged(HWND hwnd) override { Sync(hwnd); }
    void TopLevelDestroyed(HWND hwnd) override;
    void SurfacePainted(HWND hwnd, const RECT& rect) override;
    bool WaitForEvents(std::span<pollfd> fds, int timeoutMs) override;
    void PollEvents() override;
    bool CloseAsked(HWND hwnd) override;
    void CursorChanged(HCURSOR cursor) override;
    bool Interactive() const override { return true; }

private:
    struct XWindow {
        Window id = 0;
        RECT placed{};
        bool mapped = false;
        std::string title;
    };

    explicit X11Backend(Display* display) : display_(display) {}
    void Sync(HWND hwnd);
    void Present(HWND hwnd, const XWindow& w, RECT rect);
    // Takes and dispatches the events waiting: with `read`, those on the connection too (a system call and
    // a flush of what was asked of the server), without, only those Xlib has already read.
    bool Drain(bool read = true);
    void Dispatch(XEvent& ev);
    // The display asks to close `hwnd`; `gone`: its X window was destroyed by another program.
    void Closing(HWND hwnd, bool gone);
    void KeyEvent(XKeyEvent& key, bool down);
    void Configured(HWND hwnd, XWindow& w, const XConfigureEvent& ev);
    void ReleaseHeldKeys();
    void TakeKeyboard(const XWindow& w, Time when);
    void KeyboardToActive();
    HWND FromX(Window id) const;
    POINT ScreenPoint(HWND hwnd, int x, int y) const;
    void SetTitle(XWindow& w, const std::string& title);
    Cursor FontCursor(unsigned shape);

    Display* display_ = nullptr;
    std::chrono::steady_clock::time_point lastRead_{}; // when PollEvents last read the connection
    std::chrono::steady_clock::time_point lastCloseLook_{}; // when CloseAsked last read the connection
    int screen_ = 0;
    Visual* visual_ = nullptr;
    GC gc_ = nullptr;
    Atom wmProtocols_ = 0;
    Atom wmDelete_ = 0;
    Atom wmTakeFocus_ = 0;
    Atom netWmName_ = 0;
    Atom utf8String_ = 0;
    Colormap colormap_ = 0;
    Cursor cursor_ = None;
    std::map<unsigned, Cursor> fontCursors_;
    std::map<HWND, XWindow> windows_;
    std::set<int> heldKeys_;
    std::set<HWND> closeAsked_; // windows the display asked to close, while they live
};

std::unique_ptr<X11Backend> X11Backend::Open(const char* name, std::string* error)
{
    XSetErrorHandler(IgnoreProtocolError);
    XSetIOErrorHandler(DisplayLost);
    Display* display = XOpenDisplay(name);
    if (!display) {
        if (error) {
            const char* shown = name ? name : std::getenv("DISPLAY");
            *error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
        }
        return nullptr;
    }
    std::unique_ptr<X11Backend> backend(new X11Backend(display));
    backend->screen_ = DefaultScreen(display);
    XVisualInfo found{};
    if (!XMatchVisualInfo(display, backend->screen_, 24, TrueColor, &found) || found.red_mask != 0xFF0000
        || found.green_mask != 0x00FF00 || found.blue_mask != 0x0000FF) {
        if (error)
            *error = "the X display offers no 24-bit true-colour visual";
        return nullptr;
    }
    backend->visual_ = found.visual;
    backend->colormap_ = XCreateColormap(display, RootWindow(display, backend->screen_), found.visual, AllocNone);
    backend->gc_ = XCreateGC(display, RootWindow(display, backend->screen_), 0, nullptr);
    backend->wmProtocols_ = XInternAtom(display, "WM_PROTOCOLS", False);
    backend->wmDelete_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    backend->wmTakeFocus_ = XInternAtom(display, "WM_TAKE_FOCUS", False);
    backend->netWmName_ = XInternAtom(display, "_NET_WM_NAME", False);
    backend->utf8String_ = XInternAtom(display, "UTF8_STRING", False);
    // Held keys repeat as presses alone, as they do on the system the layer imitates.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    return backend;
}

X11Backend::~X11Backend()
{
    for (auto& [hwnd, w] : windows_)
        XDestroyWindow(display_, w.id);
    for (auto& [shape, cursor] : fontCursors_)
        XFreeCursor(display_, cursor);
    if (gc_)
        XFreeGC(display_, gc_);
    if (colormap_)
        XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
}

SIZE X11Backend::ScreenSize() const
{
    return SIZE{DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
}

RECT X11Backend::WorkArea() const
{
    const SIZE screen = ScreenSize();
    RECT area{0, 0, screen.cx, screen.cy};
    // A window manager that keeps room for its panels says what is left, per desktop; the first desktop's is
    // taken, within the screen.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", True);
    if (workArea != None &&
        XGetWindowProperty(display_, RootWindow(display_, screen_), workArea, 0, 4, False, XA_CARDINAL, &type,
            &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        const RECT told{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
            static_cast<LONG>(v[1] + v[3])};
        RECT within{};
        if (IntersectRect(&within, &told, &area))
            area = within;
    }
    if (data)
        XFree(data);
    return area;
}

HWND X11Backend::FromX(Window id) const
{
    for (const auto& [hwnd, w] : windows_)
        if (w.id == id)
            return hwnd;
    return nullptr;
}

void X11Backend::SetTitle(XWindow& w, const std::string& title)
{
    if (title == w.title)
        return;
    w.title = title;
    const X11Title shown = X11TitleOf(title);
    XStoreName(display_, w.id, shown.wmName.c_str());
    XChangeProperty(display_, w.id, netWmName_, utf8String_, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(shown.netWmName.data()), static_cast<int>(shown.netWmName.size()));
}

void X11Backend::Sync(HWND hwnd)
{
    auto it = windows_.find(hwnd);
    if (!IsWindow(hwnd)) {
        if (it != windows_.end())
            TopLevelDestroyed(hwnd);
        return;
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    r.right = r.left + std::clamp<LONG>(r.right - r.left, 1, kMaxSide);
    r.bottom = r.top + std::clamp<LONG>(r.bottom - r.top, 1, kMaxSide);
    const bool visible = IsWindowVisible(hwnd);
    if (it == windows_.end()) {
        if (!visible)
            return;
        XSetWindowAttributes attrs{};
        attrs.background_pixmap = None;  // the surface paints everything: no flash of a background
        attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
            | PointerMotionMask | FocusChangeMask | StructureNotifyMask;
        attrs.colormap = colormap_;
        attrs.border_pixel = 0;
        // Captionless pop-ups (menus) place themselves: the window manager neither decorates nor moves them.
        const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        attrs.override_redirect = (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION ? True : False;
        XWindow w;
        w.id = XCreateWindow(display_, RootWindow(display_, screen_), r.left, r.top,
            static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top), 0, 24, InputOutput,
            visual_, CWBackPixmap | CWEventMask | CWColormap | CWBorderPixel | CWOverrideRedirect, &attrs);
        w.placed = r;
        Atom protocols[] = {wmDelete_, wmTakeFocus_};
        XSetWMProtocols(display_, w.id, protocols, 2);
        // A window that opens takes the keyboard (the view walks on the arrow keys without a first click): every
        // key goes to the layer's own focus window whichever of the program's X windows has the X focus.
        if (XWMHints* wmHints = XAllocWMHints()) {
            wmHints->flags = InputHint | StateHint;
            wmHints->input = True;
            wmHints->initial_state = NormalState;
            XSetWMHints(display_, w.id, wmHints);
            XFree(wmHints);
        }
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = r.left;
        hints.y = r.top;
        hints.width = r.right - r.left;
        hints.height = r.bottom - r.top;
        XSetWMNormalHints(display_, w.id, &hints);
        if (cursor_ != None)
            XDefineCursor(display_, w.id, cursor_);
        it = windows_.emplace(hwnd, w).first;
    }
    XWindow& w = it->second;
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    SetTitle(w, text);
    if (!visible) {
        const bool wasMapped = w.mapped;
        if (wasMapped)
            XUnmapWindow(display_, w.id);
        w.mapped = false;
        if (wasMapped)
            KeyboardToActive();
    } else {
        if (!SameRect(r, w.placed)) {
            w.placed = r;
            XMoveResizeWindow(display_, w.id, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                static_cast<unsigned>(r.bottom - r.top));
        }
        if (!w.mapped) {
            XMapRaised(display_, w.id);
            w.mapped = true;
        }
    }
    XFlush(display_);
}

void X11Backend::TopLevelDestroyed(HWND hwnd)
{
    closeAsked_.erase(hwnd);
    const auto it = windows_.find(hwnd);
    if (it == windows_.end())
        return;
    XDestroyWindow(display_, it->second.id);
    windows_.erase(it);
    // A message box or menu that goes hands the keyboard back to the window the layer made active again.
    KeyboardToActive();
    XFlush(display_);
}

void X11Backend::TakeKeyboard(const XWindow& w, Time when)
{
    if (!w.mapped)
        return;
    XSetInputFocus(display_, w.id, RevertToParent, when);  // an error (not yet viewable) is ignored
}

void X11Backend::KeyboardToActive()
{
    // The active window, or while it goes, the first of its owners that still has an X window.
    for (HWND up = GetActiveWindow(); up; up = GetParent(up)) {
        if (const auto it = windows_.find(up); it != windows_.end()) {
            TakeKeyboard(it->second, CurrentTime);
            return;
        }
    }
}

void X11Backend::SurfacePainted(HWND hwnd, const RECT& rect)
{
    const auto it = windows_.find(hwnd);
    if (it != windows_.end() && it->second.mapped)
        Present(hwnd, it->second, rect);
}

void X11Backend::Present(HWND hwnd, const XWindow& w, RECT rect)
{
    Surface* surface = SurfaceOfWindow(hwnd);
    if (!surface || surface->Width() <= 0 || surface->Height() <= 0)
        return;
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, surface->Width());
    rect.bottom = std::min<LONG>(rect.bottom, surface->Height());
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // The image borrows the surface's rows; it must not free them.
    XImage* image = XCreateImage(display_, visual_, 24, ZPixmap, 0, reinterpret_cast<char*>(surface->Pixels().data()),
        static_cast<unsigned>(surface->Width()), static_cast<unsigned>(surface->Height()), 32, surface->Width() * 4);
    if (!image)
        return;
    image->byte_order = LSBFirst;
    XPutImage(display_, w.id, gc_, image, rect.left, rect.top, rect.left, rect.top,
        static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top));
    image->data = nullptr;
    XDestroyImage(image);
    // Waiting for the server keeps a fast renderer from queueing frames the display cannot show yet. A small
    // piece (a gauge's cell, a button) is only sent: a load shows a dozen of them, and a round trip each was
    // most of what a small world's load in a window cost more than one to a picture.
    const long area = static_cast<long>(rect.right - rect.left) * (rect.bottom - rect.top);
    if (area * 4 >= static_cast<long>(surface->Width()) * surface->Height())
        XSync(display_, False);
    else
        XFlush(display_);
}

bool X11Backend::WaitForEvents(std::span<pollfd> fds, int timeoutMs)
{
    if (Drain())
        return true;
    std::vector<pollfd> all(fds.begin(), fds.end());
    all.push_back(pollfd{ConnectionNumber(display_), POLLIN, 0});
    int ready = 0;
    do {
        ready = ::poll(all.data(), all.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; i < fds.size(); ++i)
        fds[i].revents = all[i].revents;
    Drain();
    return true;
}

void X11Backend::PollEvents()
{
    // A loader peeks for messages between the nodes it reads, many thousand times a second, and reading the
    // connection at every peek took a quarter of a window load. Events Xlib already holds are taken at every
    // peek; the connection is read at most every millisecond, and at once by a wait.
    constexpr auto kReadEvery = std::chrono::milliseconds(1);
    const auto now = std::chrono::steady_clock::now();
    const bool read = now - lastRead_ >= kReadEvery;
    if (read)
        lastRead_ = now;
    Drain(read);
}

bool X11Backend::Drain(bool read)
{
    bool any = false;
    while (XEventsQueued(display_, read ? QueuedAfterFlush : QueuedAlready) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        Dispatch(ev);
        any = true;
    }
    return any;
}

POINT X11Backend::ScreenPoint(HWND hwnd, int x, int y) const
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{r.left + x, r.top + y};
}

void X11Backend::Dispatch(XEvent& ev)
{
    const HWND hwnd = FromX(ev.xany.window);
    if (!hwnd || !IsWindow(hwnd))
        return;  // a window destroyed meanwhile, or not ours
    XWindow& w = windows_[hwnd];
    switch (ev.type) {
    case Expose:
        Present(hwnd, w, RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height});
        break;
    case MotionNotify: {
        // Only the latest position of a burst matters.
        while (XCheckTypedWindowEvent(display_, w.id, MotionNotify, &ev)) {}
        InjectMouseMove(ScreenPoint(hwnd, ev.xmotion.x, ev.xmotion.y));
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const bool down = ev.type == ButtonPress;
        const POINT at = ScreenPoint(hwnd, ev.xbutton.x, ev.xbutton.y);
        switch (ev.xbutton.button) {
        case Button1: InjectMouseButton(MouseButton::Left, down, at); break;
        case Button2: InjectMouseButton(MouseButton::Middle, down, at); break;
        case Button3: InjectMouseButton(MouseButton::Right, down, at); break;
        case Button4:
            if (down)
                InjectMouseWheel(120, at);
            break;
        case Button5:
            if (down)
                InjectMouseWheel(-120, at);
            break;
        default: break;
        }
        break;
    }
    case KeyPress:
    case KeyRelease:
        KeyEvent(ev.xkey, ev.type == KeyPress);
        break;
    case FocusOut:
        ReleaseHeldKeys();
        break;
    case MapNotify:
        TakeKeyboard(w, CurrentTime);
        break;
    case DestroyNotify:
        Closing(hwnd, true);
        break;
    case ClientMessage:
        if (AsksToDelete(ev, wmProtocols_, wmDelete_))
            Closing(hwnd, false);
        else if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmTakeFocus_)
            TakeKeyboard(w, static_cast<Time>(ev.xclient.data.l[1]));
        break;
    case ConfigureNotify:
        Configured(hwnd, w, ev.xconfigure);
        break;
    default:
        break;
    }
}

void X11Backend::Closing(HWND hwnd, bool gone)
{
    // A window another program destroyed is closed as its close button closes it: the program does not go on
    // without the window it shows. Its X window is no longer ours to destroy.
    if (gone) {
        windows_.erase(hwnd);
        KeyboardToActive();
    }
    closeAsked_.insert(hwnd);
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

bool X11Backend::CloseAsked(HWND hwnd)
{
    // Asked between the pieces of long calls, which must not be entered again by other input: only the close
    // of this window is taken off the connection, the rest waits for the message loop. Reading the connection
    // costs a system call, so it is read at most every few milliseconds.
    constexpr auto kLookEvery = std::chrono::milliseconds(10);
    if (closeAsked_.count(hwnd) != 0)
        return true;
    const auto it = windows_.find(hwnd);
    if (it == windows_.end())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCloseLook_ < kLookEvery)
        return false;
    lastCloseLook_ = now;
    CloseOf close{it->second.id, wmProtocols_, wmDelete_};
    XEvent ev;
    if (!XCheckIfEvent(display_, &ev, &IsCloseOf, reinterpret_cast<XPointer>(&close)))
        return false;
    Closing(hwnd, ev.type == DestroyNotify);
    return true;
}

void X11Backend::Configured(HWND hwnd, XWindow& w, const XConfigureEvent& ev)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w.id, RootWindow(display_, screen_), 0, 0, &x, &y, &child);
    const int width = std::clamp(ev.width, 1, kMaxSide);
    const int height = std::clamp(ev.height, 1, kMaxSide);
    const RECT now{x, y, x + width, y + height};
    if (SameRect(now, w.placed))
        return;
    w.placed = now;
    MoveWindow(hwnd, x, y, width, height, TRUE);  // the window layer sends WM_MOVE and WM_SIZE
}

void X11Backend::KeyEvent(XKeyEvent& key, bool down)
{
    const KeySym plain = XLookupKeysym(&key, 0);
    char text[8] = {};
    KeySym typed = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    int vk = VirtualKeyOfNamedKey(plain);
    if (!vk && plain >= XK_a && plain <= XK_z)
        vk = 'A' + static_cast<int>(plain - XK_a);
    // A digit key types its digit through its own key; what it types shifted depends on the layout.
    if (!vk && plain >= XK_0 && plain <= XK_9 && length == 1 && text[0] == static_cast<char>('0' + (plain - XK_0)))
        vk = static_cast<int>('0' + (plain - XK_0));
    if (vk) {
        if (down)
            heldKeys_.insert(vk);
        else
            heldKeys_.erase(vk);
        InjectKey(vk, down);
        return;
    }
    // Other characters come from the layout as text alone; characters outside Latin-1 type nothing.
    if (down && length == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F)
        InjectChar(static_cast<unsigned char>(text[0]));
}

void X11Backend::ReleaseHeldKeys()
{
    for (const int vk : heldKeys_)
        InjectKey(vk, false);
    heldKeys_.clear();
}

Cursor X11Backend::FontCursor(unsigned shape)
{
    auto& cursor = fontCursors_[shape];
    if (cursor == None)
        cursor = XCreateFontCursor(display_, shape);
    return cursor;
}

void X11Backend::CursorChanged(HCURSOR cursor)
{
    struct Shape {
        LPCSTR id;
        unsigned shape;
    };
    static const Shape shapes[] = {{IDC_ARROW, XC_left_ptr}, {IDC_IBEAM, XC_xterm}, {IDC_WAIT, XC_watch},
        {IDC_CROSS, XC_crosshair}, {IDC_SIZEWE, XC_sb_h_double_arrow}, {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_SIZEALL, XC_fleur}, {IDC_HAND, XC_hand2}, {IDC_APPSTARTING, XC_watch}, {IDC_NO, XC_X_cursor}};
    unsigned shape = cursor ? XC_hand2 : XC_left_ptr;  // the kit's own cursors are hands
    for (const auto& s : shapes)
        if (cursor && cursor == LoadCursor(nullptr, s.id))
            shape = s.shape;
    cursor_ = FontCursor(shape);
    for (auto& [hwnd, w] : windows_)
        XDefineCursor(display_, w.id, cursor_);
    XFlush(display_);
}

} // namespace

std::unique_ptr<DisplayBackend> OpenX11Display(const char* name, std::string* error)
{
    return X11Backend::Open(name, error);
}

#else

std::unique_ptr<DisplayBackend> OpenX11Display(const char*, std::string* error)
{
    if (error)
        *error = "this build has no X11 display";
    return nullptr;
}

#endif

X11Title X11TitleOf(std::string_view windowText)
{
    X11Title title{Cp1252ToUtf8(windowText), std::string(windowText)};
    for (char& byte : title.wmName)
        if (const auto b = static_cast<unsigned char>(byte); b >= 0x80 && b < 0xA0)
            byte = '?';
    return title;
}

bool SelectDisplay(DisplayChoice choice, std::string* message)
{
    if (choice == DisplayChoice::Headless) {
        SetDisplayBackend(nullptr);
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (choice == DisplayChoice::Automatic && (!display || !*display)) {
        SetDisplayBackend(nullptr);
        return true;
    }
    std::string error;
    auto backend = OpenX11Display(nullptr, &error);
    if (!backend) {
        SetDisplayBackend(nullptr);
        if (message)
            *message = error;
        return choice == DisplayChoice::Automatic;
    }
    SetDisplayBackend(std::move(backend));
    return true;
}

} // namespace win32
