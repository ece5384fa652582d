#pragma once
// The kit library's start-up and shut-down exports, its version and extension queries and the kit-wide
// module handle.

#include "platform/win32/dialogs.h"
#include "platform/win32/wintypes.h"

class OvexSessionMgr;

// Starts the kit: makes the session manager and its managers, sets the paths to the kit's "data\"
// directory and loads the kit's resources. Null when the session manager cannot be made.
OvexSessionMgr* QxInitializeOvexKit(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void* reserved,
                                    const char* szIniFile, const char* reservedText, int flag);
// The handle table and a new session manager (not yet set up); null when it cannot be made.
OvexSessionMgr* InitOvexKit();
// Stops the kit: unregisters the window classes, frees the session, deletes `mgr` and the handle table.
void UninitOvexKit(OvexSessionMgr* mgr);

// The extensions this kit offers, as a bit mask.
inline constexpr int OVEXKIT_EXTENSIONS = 0x191E9046;
int QxIsExtensionAvailable(int mask);
int QxGetAvailableExtensions();
// 1: the most significant dword of the kit's file version, 2: the least significant; 0 otherwise or on
// failure.
int QxGetVersion(int which);
int QxGetMajorVersion();
int QxGetMinorVersion();
int QxIsSameVersion(int major, int minor);

// The kit library's module handle: known once the library is loaded, else set by the first resource
// manager from its instance.
HINSTANCE hGetOvexkitModule();
void SetOvexkitModule(HINSTANCE module);

// The procedure the kit runs its properties dialog with; start-up sets it to DialogEditorProc.
DLGPROC pGetOvexkitDialogProc();
void SetOvexkitDialogProc(DLGPROC proc);
