#pragma once
// Socket events as window messages: a socket asks for its events, and the message loop posts one message
// per event to the window, with the socket in wParam and the event and error code in lParam. The socket is
// a Linux descriptor; it is made non-blocking, as the events stand for "try now".

#include "platform/win32/wintypes.h"

using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = static_cast<SOCKET>(~static_cast<SOCKET>(0));
inline constexpr int SOCKET_ERROR = -1;

inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;

constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) { return MAKELPARAM(event, error); }
constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
constexpr WORD WSAGETSELECTERROR(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }

// Watches the socket for `events` (FD_* bits) and posts `message` to the window for each; events 0 stops
// watching. FD_READ is posted again only after the previous FD_READ message was dispatched; FD_WRITE once
// the socket can first be written, FD_CONNECT when a connection attempt ends, FD_CLOSE once.
// 0 on success, SOCKET_ERROR for a bad window or socket.
int WSAAsyncSelect(SOCKET socket, HWND hwnd, UINT message, long events);
