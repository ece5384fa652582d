#pragma once
// The outside chat library: one connection to an IRC server for the whole process, driven from the window
// layer's message loop. It reports to the window given at start-up with two messages:
//   WM_OVEXSESSIONFIRST (16043): wParam a notice kind (below), lParam a GMEM_MOVEABLE block holding a
//     NUL-terminated text of at most 255 characters, control characters blanked; the receiver frees it.
//   WM_OVEXSESSIONLAST (16044): the connection's socket events; hand them back to DataFromSocket unchanged.
// Every call answers 1 when done and 0 when refused; the chat handler relies on none of the answers.

#include "platform/win32/wintypes.h"

// Notice kinds, wParam of WM_OVEXSESSIONFIRST, and the texts they carry.
inline constexpr WPARAM IRC_NOTICE_JOIN = 1;       // "JOIN <channel as given> <n> <up to ten names>"
inline constexpr WPARAM IRC_NOTICE_LEAVE = 2;      // "LEAVE <nick>"
inline constexpr WPARAM IRC_NOTICE_MSG = 3;        // "MSG <sender> :<text>"          (to the channel)
inline constexpr WPARAM IRC_NOTICE_PMSG = 4;       // "PMSG <sender> :<text>"         (to the user alone)
inline constexpr WPARAM IRC_NOTICE_CONNECTED = 5;  // "CONNECTED <server> <channel>"
inline constexpr WPARAM IRC_NOTICE_ERROR = 6;      // "ERROR <reason>"

extern "C" {

// Connects to `server` ("host" or "host:port", 6667 by default; numeric addresses do not block) as
// `nickname`, and joins `channel` ('#' is put before a name without a channel prefix) once registered.
// A connection already open is shut down first. A bad server, channel or nickname, or a connection that
// cannot start, is refused with an ERROR notice.
int nStartUpIRC(HWND window, const char* server, const char* channel, const char* nickname);
// Joins a channel (at once when registered, else when registration completes); it becomes the channel
// that nSendMessageToAll speaks to.
int nJoinRoom(const char* channel);
int nLeaveRoom(const char* channel);
// Sends `text` to the current channel: only up to its first CR, LF or NUL, at most 400 bytes. An empty text
// sends nothing. `reserved` and `terminator` are accepted and not used.
int nSendMessageToAll(int reserved, int terminator, const char* text);
// Lets the connection read and write after a WM_OVEXSESSIONLAST event.
int DataFromSocket(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Quits, closes the connection, stops its socket events and takes its notices still queued for the window
// out of the queue, freeing their blocks. The arguments are accepted and not used.
int nShutDownIRC(int reserved, const char* server, const char* channel, const char* nickname);

}  // extern "C"
