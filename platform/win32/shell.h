#pragma once
// Starting programs and shell requests, without ever running a shell: WinExec and ShellExecute's "open" of
// a program start it by path with its arguments as separate words; every other request (printing or
// opening a document) is recorded and answered as done. The shell's file-drop block is read here too.

#include "platform/win32/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

// Results below 32 are errors (2: no such program).
UINT WinExec(LPCSTR commandLine, UINT show);
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// The DROPFILES block of a shell file drop.
struct DROPFILES {
    DWORD pFiles = sizeof(DROPFILES);
    POINT pt;
    BOOL fNC = FALSE;
    BOOL fWide = FALSE;
};

// With index 0xFFFFFFFF the number of files; with a null buffer the length of file `index`; otherwise
// copies it, cut to the buffer and terminated, and returns the characters copied.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT capacity);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
// Sets or clears WS_EX_ACCEPTFILES: the window takes WM_DROPFILES.
void DragAcceptFiles(HWND window, BOOL accept);

namespace win32 {

struct ShellRequest {
    std::string operation;  // "WinExec" for WinExec
    std::string file;
    std::string parameters;
    std::string directory;
    bool started = false;  // a program was started
};

const std::vector<ShellRequest>& ShellRequests();
void ClearShellRequests();
// A shell drop block as the shell makes it for WM_DROPFILES: the DROPFILES header with `point` and
// `nonClient`, then the names, each terminated, and an empty name. The receiver frees it (DragFinish).
HDROP MakeDropBlock(const std::vector<std::string>& files, POINT point, bool nonClient = false);
// Splits a command line into words: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view line);

} // namespace win32
