#pragma once
// The X11 display: each visible top-level window of the window layer is a real X window showing its
// surface, and X input becomes the same messages tests inject.

#include "platform/win32/backend.h"

#include <memory>
#include <string>

namespace win32 {

enum class DisplayChoice {
    Automatic,  // X11 when $DISPLAY opens, else headless
    Headless,
    X11,        // X11 or nothing
};

// Installs the display the choice asks for. False, with a one-line reason in `message`, when it cannot
// be met; the headless display is then in place.
bool SelectDisplay(DisplayChoice choice, std::string* message);

// An X11 display on `name` (null: $DISPLAY); null, with the reason in `error`, when it cannot be opened or
// offers no 24-bit true-colour visual, or when this build has no X11 support.
std::unique_ptr<DisplayBackend> OpenX11Display(const char* name, std::string* error);

} // namespace win32
