#pragma once
// The multi-user chat handler: a message handler that starts the outside chat library for a server, a channel
// and a nickname, turns the library's notices (joins, leaves, messages) into status text for the view and
// commands for the world's objects named by the peers, hands the library's socket events back to it, and
// sends what the user types into the chat bar's edit field.
//
// Peer texts come from outside: every word, count and message is bounded, and a peer's name can reach only
// plain objects (neither containers nor handlers), so that no peer can make the handler act for the user.

#include "kit/core/ovexmessagehandler.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

// The handler type the factory makes this handler for.
inline constexpr char CHAT_HANDLER_TYPE[] = "OVEXCHAT";

// The three names, each kept in a field of this size; a longer name is refused and the field kept.
inline constexpr std::size_t CHAT_NAME_SIZE = 256;
// Notice words longer than this name no object.
inline constexpr std::size_t CHAT_WORD_MAX = 19;
// A notice text is read up to this many characters.
inline constexpr std::size_t CHAT_NOTICE_MAX = 255;
// A message handed to an object is cut to this many characters.
inline constexpr std::size_t CHAT_MESSAGE_MAX = 199;
// At most this many names of one JOIN notice are handled.
inline constexpr int CHAT_JOIN_NAMES_MAX = 10;
// The edit field is read up to this many characters.
inline constexpr std::size_t CHAT_EDIT_TEXT_MAX = 254;

// Commands the handler takes (WM_COMMAND or WM_OVEXCOMM, the id in wParam; IDC_CHAT_EDIT is Enter in the edit
// field): the edit field's text joins, leaves or is sent; 4 and 5 only empty the field.
inline constexpr WPARAM CHAT_CMD_JOIN = 1;
inline constexpr WPARAM CHAT_CMD_LEAVE = 2;
inline constexpr WPARAM CHAT_CMD_SEND = 3;
inline constexpr WPARAM CHAT_CMD_CLEAR = 4;
inline constexpr WPARAM CHAT_CMD_CLEAR_TOO = 5;
// The edit field's notification in the high word of lParam (kit/containers/ovexwindowscontrol.h): focus loss
// is not taken, Escape empties the field and sends nothing, anything else acts.
// The command 1 (a peer joined) and 3 (a peer's message) that objects named by peers receive.
inline constexpr WPARAM CHAT_OBJECT_JOINED = 1;
inline constexpr WPARAM CHAT_OBJECT_MESSAGE = 3;
// The object that shows what the user sends as its tip.
inline constexpr char CHAT_LOCAL_AVATAR[] = "LocalAvatar";

// The chat library's calls as the handler makes them. The handler calls through this table so that a test
// can put a recording library in place of the real one; it starts with the outside library's exports.
struct OvexChatLibraryCalls {
    int (*StartUp)(HWND window, const char* server, const char* channel, const char* nickname);
    int (*JoinRoom)(const char* channel);
    int (*LeaveRoom)(const char* channel);
    int (*SendMessageToAll)(int reserved, int terminator, const char* text);
    int (*DataFromSocket)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    int (*ShutDown)(int reserved, const char* server, const char* channel, const char* nickname);
};
const OvexChatLibraryCalls& ChatLibraryCalls();
// Puts `calls` in place (null: the outside library's) and returns the table that was in place.
OvexChatLibraryCalls SetChatLibraryCalls(const OvexChatLibraryCalls* calls);

class OvexChatMessageHandler : public OvexMessageHandler {
public:
    // The handler constructor; the three names start empty.
    OvexChatMessageHandler(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The handler copy form and AbsorbAttributes(source, 0); the copy opens with its container. The names are
    // not copied.
    OvexChatMessageHandler(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Shuts the library down when this handler's Init started its connection and no Close or later Init
    // ended it, so that no connection goes on posting to a window whose handler is gone.
    ~OvexChatMessageHandler() override;

    // Nothing with flag 0; otherwise as a handler.
    void AbsorbAttributes(OvexObject* source, int flag) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    // 0 consumes the message.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Does nothing: the library starts with Init.
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    // Shuts the library down; the state bits stay as they are.
    void Close() override;

    // Keeps the names, starts the library for them on the handler's paint window and joins the channel.
    void Init(const char* server, const char* channel, const char* nickname);

    // Each name is kept when it is not null and shorter than CHAT_NAME_SIZE - 1 characters.
    void SetChatServerName(const char* name);
    void SetChatChannelName(const char* name);
    void SetChatNickName(const char* name);
    // Copy the name into `out`, bounded by `capacity` and terminated; return `out`.
    char* GetChatServerName(char* out, std::size_t capacity) const;
    char* GetChatChannelName(char* out, std::size_t capacity) const;
    char* GetChatNickName(char* out, std::size_t capacity) const;

private:
    void OnNotice(WPARAM kind, HGLOBAL block);
    void ShowStatus(const char* text);
    void AnnounceJoins(const char* text);
    void DeliverMessage(const char* text, const char* keyword, bool withColon);
    LRESULT OnCommand(WPARAM command, LPARAM lParam);
    void ShutDownLibrary();

    char szServerName[CHAT_NAME_SIZE] = {};
    char szChannelName[CHAT_NAME_SIZE] = {};
    char szNickName[CHAT_NAME_SIZE] = {};
};
