#pragma once
// The display behind the window layer: the screen's size, news of windows and painted pixels, and the wait
// for input. The headless display (the default) shows nothing and delivers no input by itself; a display
// that presents top-level surfaces in real windows turns its events into input through the win32::Inject*
// calls of "platform/win32/input.h".

#include "platform/win32/wintypes.h"

#include <memory>
#include <span>

#include <poll.h>

namespace win32 {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual SIZE ScreenSize() const = 0;
    // The part of the screen that windows may take (a desktop's panels keep the rest): the whole screen
    // unless the display knows better.
    virtual RECT WorkArea() const
    {
        const SIZE screen = ScreenSize();
        return RECT{0, 0, screen.cx, screen.cy};
    }
    // A top-level window (one whose parent is the desktop) appeared, changed place, size, visibility or Z
    // order, or went away; its surface is win32::SurfaceOfWindow(hwnd).
    virtual void TopLevelCreated(HWND) {}
    virtual void TopLevelChanged(HWND) {}
    virtual void TopLevelDestroyed(HWND) {}
    // Pixels of a top-level surface were painted (surface coordinates).
    virtual void SurfacePainted(HWND, const RECT&) {}
    // Waits at most `timeoutMs` (-1: without limit) for input or for one of `fds` to become ready (their
    // revents filled in). Returns false when the wait could never end: nothing to wait for and no limit (the
    // stop signals' wake-up among `fds`, detail::StopSignalWake, counts for nothing there).
    virtual bool WaitForEvents(std::span<pollfd> fds, int timeoutMs) = 0;
    // Turns input that has already arrived into messages without waiting (the message queue asks before it
    // looks at what is queued).
    virtual void PollEvents() {}
    // Whether the display asked to close the top-level window `hwnd` (its close button, or its window taken away
    // by another program): asked inside long calls, so it takes no other input, and posts the WM_CLOSE the
    // request stands for when it finds one. Once asked, the answer stays true while the window lives.
    virtual bool CloseAsked(HWND) { return false; }
    // The cursor shown over the system's windows changed.
    virtual void CursorChanged(HCURSOR) {}
    // A person sees the windows and answers them: message boxes and pop-up menus then wait for the answer.
    virtual bool Interactive() const { return false; }
};

// A screen of no device: 1024 x 768, grown to hold the largest top-level window there has been, so that
// whatever is sized from the screen (a 3D view's back buffer) covers every window's pixels.
class HeadlessBackend final : public DisplayBackend {
public:
    explicit HeadlessBackend(SIZE screen = {1024, 768}) : screen(screen) {}
    SIZE ScreenSize() const override { return screen; }
    void TopLevelCreated(HWND hwnd) override { Cover(hwnd); }
    void TopLevelChanged(HWND hwnd) override { Cover(hwnd); }
    bool WaitForEvents(std::span<pollfd> fds, int timeoutMs) override;

private:
    void Cover(HWND hwnd);

    SIZE screen;
};

// Installs the display (null: a new headless one); returns the one it replaced.
std::unique_ptr<DisplayBackend> SetDisplayBackend(std::unique_ptr<DisplayBackend> backend);
DisplayBackend& CurrentBackend();

} // namespace win32
