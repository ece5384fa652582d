#pragma once
// Texts that travel in the lParam of a posted message (a URL, mostly). The sender's buffer may be gone or
// reused by the time the message is read, so the text goes as a heap copy the kit records. The receiver
// takes the copy through the kit, which hands each copy out once and answers null for any other number;
// copies still pending when their session ends are freed then.

#include "platform/win32/wintypes.h"

#include <memory>
#include <string_view>

class OvexSessionMgr;

namespace ovexkit {

// A recorded heap copy of `text` for `session`, to be posted in lParam.
LPARAM NewPostedText(OvexSessionMgr* session, std::string_view text);
// Posts `msg` with a recorded copy of `text` in lParam; a copy that could not be posted is freed at once.
BOOL PostTextMessage(HWND hwnd, UINT msg, WPARAM wParam, std::string_view text, OvexSessionMgr* session);
// The receiver's side: the copy whose address `lParam` is, now owned by the caller; null when the kit did
// not hand it out or has already given it.
std::unique_ptr<char[]> TakePostedText(LPARAM lParam);
// Frees the copies still pending for `session`; called when the session ends.
void FreePostedTexts(OvexSessionMgr* session);
// How many copies are pending for `session`.
int nGetPendingPostedTexts(OvexSessionMgr* session);

} // namespace ovexkit
