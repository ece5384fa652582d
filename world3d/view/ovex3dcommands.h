#pragma once
// The 3D view's command switch and what its commands and viewpoints share: the texts of the authoring
// notice, the about page, and directions from points.

#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dtypes.h"

#include <string>

class Ovex3DContainer;
class OvexResourceMgr;

// The highest viewpoint command: commands are 16-bit.
inline constexpr long VIEW3D_LAST_VIEWPOINT_COMMAND = 0xFFFF;

// The about page in the data directory and the [Tazel] key of tazel.ini naming the home page.
inline constexpr char VIEW3D_ABOUT_PAGE[] = "tazel.htm";
inline constexpr char VIEW3D_INI_HOME_PAGE[] = "HomePage";

inline constexpr char VIEW3D_AUTHORING_CAPTION[] = "Sorry, this Tazel feature is not available yet";
inline constexpr char VIEW3D_AUTHORING_TEXT[] =
    "VRML in-place authoring will not be functional until the next beta release.";

// Runs the view's own command of a WM_COMMAND or WM_OVEXCOMM message. True when the view consumed it, with
// the message's result in `result`; false when the message goes on to the container (the view may be gone
// then: the caller checks).
bool View3DCommand(Ovex3DContainer& view, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The about page of data directory `dataPath` (a kit path ending in a backslash): the plain path and page for
// browser type 1 (or without a resource manager), else its "file:" URL on the drive it is on.
std::string View3DAboutURL(OvexResourceMgr* resources, const char* dataPath, int browserType);

// The unit direction from `from` to `to`; `fallback` when the points coincide.
_Ovex3dPoint View3DDirection(const _Ovex3dPoint& from, const _Ovex3dPoint& to, const _Ovex3dPoint& fallback);
