#include "platform/win32/backend.h"

#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>

#include <cerrno>
#include <utility>

namespace win32 {

bool HeadlessBackend::WaitForEvents(std::span<pollfd> fds, int timeoutMs)
{
    // The stop signals' wake-up alone brings no message of this display: without a limit the wait never ends.
    const int wake = detail::StopSignalWake();
    const bool onlyWake = std::all_of(fds.begin(), fds.end(), [wake](const pollfd& p) { return p.fd == wake; });
    if (onlyWake && timeoutMs < 0)
        return false;
    int ready = 0;
    do {
        ready = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return true;
}

void HeadlessBackend::Cover(HWND hwnd)
{
    // The largest side the screen grows to: the largest picture the rendering kit makes.
    constexpr LONG kLargest = 8192;
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect))
        return;
    screen.cx = std::max(screen.cx, std::min(rect.right - rect.left, kLargest));
    screen.cy = std::max(screen.cy, std::min(rect.bottom - rect.top, kLargest));
}

namespace {
std::unique_ptr<DisplayBackend>& Slot()
{
    static std::unique_ptr<DisplayBackend> backend = std::make_unique<HeadlessBackend>();
    return backend;
}
} // namespace

std::unique_ptr<DisplayBackend> SetDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    if (!backend)
        backend = std::make_unique<HeadlessBackend>();
    return std::exchange(Slot(), std::move(backend));
}

DisplayBackend& CurrentBackend() { return *Slot(); }

} // namespace win32
