#pragma once
// An X display for the benchmarks on an Xvfb of their own. The number Xvfb picks can be taken by another
// program's server starting at the same moment, so a display that does not open is retried, then a new
// server started, a few times.

#include "platform/win32/backend.h"
#include "platform/win32/x11backend.h"
#include "tests/support/xvfb.h"

#include <memory>
#include <string>

#include <unistd.h>

namespace benchx {

// The display on `server` (started, or started again, as needed); null with the reason when none opens.
inline std::unique_ptr<win32::DisplayBackend> OwnX11Display(std::unique_ptr<Xvfb>& server, std::string* error)
{
    for (int start = 0; start < 5; ++start) {
        if (!server || server->name().empty())
            server = std::make_unique<Xvfb>();
        if (server->name().empty()) {
            *error = "Xvfb did not start";
            return nullptr;
        }
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (auto display = win32::OpenX11Display(server->name().c_str(), error))
                return display;
            ::usleep(100 * 1000);
        }
        server.reset();
    }
    return nullptr;
}

} // namespace benchx
