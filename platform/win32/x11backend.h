#pragma once
// The X11 display: each visible top-level window of the window layer is a real X window showing its
// surface, and X input becomes the same messages tests inject.

#include "platform/win32/backend.h"

#include <memory>
#include <string>
#include <string_view>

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

// What an X window's title holds for a window text (code page 1252): `netWmName` (_NET_WM_NAME, UTF-8, what
// window managers show) every character of the text, 1252's 0x80-0x9F as the letters and marks they are (’ – €);
// `wmName` (the legacy WM_NAME, a STRING, which is Latin-1) the text with '?' for each character Latin-1 lacks,
// which are those same bytes: Latin-1 has only C1 controls there.
struct X11Title {
    std::string netWmName;
    std::string wmName;
};
X11Title X11TitleOf(std::string_view windowText);

} // namespace win32
