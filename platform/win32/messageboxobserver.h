#pragma once
// Who hears every message box as it is shown: the host tells the plug-in's boxes on standard error too.

namespace win32 {

// Hears the text and caption of every message box as it is shown; answers the observer it replaces.
using MessageBoxObserver = void (*)(const char* text, const char* caption);
MessageBoxObserver SetMessageBoxObserver(MessageBoxObserver observer);

} // namespace win32
