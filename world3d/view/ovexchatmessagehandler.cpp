// The multi-user chat handler: the library's notices in, the chat bar's commands out.

#include "world3d/view/ovexchatmessagehandler.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexobjectregistry.h"
#include "outside/irc/ovxirc.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr OvexChatLibraryCalls kOutsideLibrary{nStartUpIRC, nJoinRoom, nLeaveRoom, nSendMessageToAll, DataFromSocket,
                                               nShutDownIRC};
OvexChatLibraryCalls gCalls = kOutsideLibrary;

// The library keeps one connection for the process: the handler whose Init started the one that is open.
const OvexChatMessageHandler* gConnectionOwner = nullptr;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

void KeepName(char (&field)[CHAT_NAME_SIZE], const char* name)
{
    if (name != nullptr && std::char_traits<char>::length(name) < CHAT_NAME_SIZE - 1)
        kittext::CopyBounded(field, sizeof field, name);
}

// The text of a notice block, at most CHAT_NOTICE_MAX characters, read no further than the block reaches.
// A block that cannot be locked gives nothing.
bool ReadBlock(HGLOBAL block, std::string& text)
{
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (data == nullptr)
        return false;
    const std::size_t limit = std::min<std::size_t>(GlobalSize(block), CHAT_NOTICE_MAX);
    text.assign(data, std::find(data, data + limit, '\0'));
    GlobalUnlock(block);
    return true;
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The object of the session titled `word`, or null: an empty word, or one longer than a notice word may be,
// names nothing (a cut word could name another object).
OvexObject* ObjectNamed(OvexContainer* session, std::string_view word)
{
    if (session == nullptr || word.empty() || word.size() > CHAT_WORD_MAX)
        return nullptr;
    const std::string title(word);
    return session->ChildObjectFromTitle(title.c_str());
}

// Only plain objects take a peer's commands: a container would hand them to its handlers, this one among
// them, and a peer could make the handler send what the user has not sent.
OvexObject* PlainObject(OvexObject* object)
{
    if (object == nullptr || ContainerFromObject(object) != nullptr || dynamic_cast<OvexMessageHandler*>(object))
        return nullptr;
    return object;
}

// Set while a peer's text is handed to an object. A plain object passes commands on to its container, and
// from there they can come back to a chat handler as the user's own commands: while it is set, no chat
// handler takes a command, so that no peer can make one send, join or leave for the user.
int gTellingDepth = 0;

// Hands `text` (a copy that lives for the call) to `object` as command `command`.
void Tell(OvexObject* object, WPARAM command, const std::string& text)
{
    ++gTellingDepth;
    object->MessageProc(object->hwndGetObject(), WM_COMMAND, command, reinterpret_cast<LPARAM>(text.c_str()));
    --gTellingDepth;
}

int CountOf(std::string_view word)
{
    // A count too large for a number counts every name given.
    int count = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
    if (end != word.data() + word.size() || word.empty() || word.front() == '-')
        return 0;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<int>::max();
    return error == std::errc() ? count : 0;
}

} // namespace

const OvexChatLibraryCalls& ChatLibraryCalls() { return gCalls; }

OvexChatLibraryCalls SetChatLibraryCalls(const OvexChatLibraryCalls* calls)
{
    const OvexChatLibraryCalls previous = gCalls;
    gCalls = calls != nullptr ? *calls : kOutsideLibrary;
    return previous;
}

OvexChatMessageHandler::OvexChatMessageHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                               OvexSessionMgr* mgr)
    : OvexMessageHandler(classId, parent, after, mgr)
{
}

OvexChatMessageHandler::OvexChatMessageHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                               OvexSessionMgr* mgr)
    : OvexMessageHandler(source, parent, after, mgr)
{
    AbsorbAttributes(source, 0);
    SetStyleFlagOn(OBJECT_STYLE_AUTO_OPEN);
}

OvexChatMessageHandler::~OvexChatMessageHandler()
{
    if (gConnectionOwner == this)
        ShutDownLibrary();
}

void OvexChatMessageHandler::AbsorbAttributes(OvexObject* source, int flag)
{
    if (flag != 0)
        OvexMessageHandler::AbsorbAttributes(source, flag);
}

OvexObject* OvexChatMessageHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexChatMessageHandler(this, parent, after, pGetSessionMgr());
}

int OvexChatMessageHandler::Open(int, int, int, int, RECT*) { return 0; }

void OvexChatMessageHandler::Close() { ShutDownLibrary(); }

void OvexChatMessageHandler::ShutDownLibrary()
{
    gConnectionOwner = nullptr;
    gCalls.ShutDown(0, szServerName, szChannelName, szNickName);
}

void OvexChatMessageHandler::Init(const char* server, const char* channel, const char* nickname)
{
    SetChatServerName(server);
    SetChatChannelName(channel);
    SetChatNickName(nickname);
    gCalls.StartUp(hwndGetPaintWindow(), OrEmpty(server), OrEmpty(channel), OrEmpty(nickname));
    gConnectionOwner = this;
    gCalls.JoinRoom(OrEmpty(channel));
}

void OvexChatMessageHandler::SetChatServerName(const char* name) { KeepName(szServerName, name); }
void OvexChatMessageHandler::SetChatChannelName(const char* name) { KeepName(szChannelName, name); }
void OvexChatMessageHandler::SetChatNickName(const char* name) { KeepName(szNickName, name); }

char* OvexChatMessageHandler::GetChatServerName(char* out, std::size_t capacity) const
{
    kittext::CopyBounded(out, capacity, szServerName);
    return out;
}

char* OvexChatMessageHandler::GetChatChannelName(char* out, std::size_t capacity) const
{
    kittext::CopyBounded(out, capacity, szChannelName);
    return out;
}

char* OvexChatMessageHandler::GetChatNickName(char* out, std::size_t capacity) const
{
    kittext::CopyBounded(out, capacity, szNickName);
    return out;
}

LRESULT OvexChatMessageHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_OVEXSESSIONFIRST:
        OnNotice(wParam, reinterpret_cast<HGLOBAL>(lParam));
        return 0;
    case WM_OVEXSESSIONLAST:
        gCalls.DataFromSocket(hwnd, msg, wParam, lParam);
        return 0;
    case WM_COMMAND:
    case WM_OVEXCOMM:
        switch (wParam) {
        case CHAT_CMD_JOIN:
        case CHAT_CMD_LEAVE:
        case CHAT_CMD_SEND:
        case CHAT_CMD_CLEAR:
        case CHAT_CMD_CLEAR_TOO:
        case IDC_CHAT_EDIT:
            return OnCommand(wParam, lParam);
        default:
            break;
        }
        break;
    default:
        break;
    }
    return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
}

void OvexChatMessageHandler::OnNotice(WPARAM kind, HGLOBAL block)
{
    std::string text;
    const bool read = ReadBlock(block, text);
    GlobalFree(block);
    if (!read)
        return;
    ShowStatus(text.c_str());
    switch (kind) {
    case IRC_NOTICE_JOIN:
        AnnounceJoins(text.c_str());
        break;
    case IRC_NOTICE_MSG:
        DeliverMessage(text.c_str(), "MSG", false);
        break;
    case IRC_NOTICE_PMSG:
        DeliverMessage(text.c_str(), "PMSG", true);
        break;
    default:
        break;
    }
}

void OvexChatMessageHandler::ShowStatus(const char* text)
{
    OvexContainer* parent = pGetParentContainer();
    OvexObject* responder = parent != nullptr ? parent->pGetResponderObject() : nullptr;
    OvexContainer* shown = ContainerFromObject(responder);
    if (shown == nullptr)
        return;
    shown->SetStatusInfo(text);
    if (HWND window = shown->hwndGetPaintWindow()) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

// "JOIN <target> <count> <names>": the object titled like the target hears of each joining name, in order,
// until a name is itself the title of an object of the session (that peer is already represented).
void OvexChatMessageHandler::AnnounceJoins(const char* text)
{
    const std::vector<std::string_view> words = Words(text);
    if (words.size() < 3 || words[0] != "JOIN")
        return;
    const std::size_t namesPresent = std::min<std::size_t>(words.size() - 3, CHAT_JOIN_NAMES_MAX);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(CountOf(words[2])), namesPresent);
    OvexContainer* session = pGetSessionContainer();
    const OvexWeak<OvexChatMessageHandler> self(this);
    const OvexWeak<OvexContainer> sessionRef(session);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view name = words[3 + i];
        if (!name.empty() && name.front() == '@')
            name.remove_prefix(1);
        if (ObjectNamed(session, name) != nullptr)
            return;
        if (OvexObject* target = PlainObject(ObjectNamed(session, words[1]))) {
            Tell(target, CHAT_OBJECT_JOINED, std::string(name));
            // The world's object may have closed the session's objects, this handler among them.
            if (!self.IsLive() || !sessionRef.IsLive())
                return;
        }
    }
}

// "MSG <sender> :<text>" and "PMSG <sender> :<text>": the object titled like the sender gets the text after
// the first colon (MSG) or from it on (PMSG), cut to CHAT_MESSAGE_MAX characters.
void OvexChatMessageHandler::DeliverMessage(const char* text, const char* keyword, bool withColon)
{
    const std::string_view whole(text);
    const std::size_t colon = whole.find(':');
    const std::vector<std::string_view> words = Words(whole.substr(0, colon));
    if (colon == std::string_view::npos || words.size() < 2 || words[0] != keyword)
        return;
    OvexObject* sender = PlainObject(ObjectNamed(pGetSessionContainer(), words[1]));
    if (sender == nullptr)
        return;
    const std::string message(whole.substr(withColon ? colon : colon + 1, CHAT_MESSAGE_MAX));
    Tell(sender, CHAT_OBJECT_MESSAGE, message);
}

LRESULT OvexChatMessageHandler::OnCommand(WPARAM command, LPARAM lParam)
{
    const int notification = HIWORD(static_cast<std::uintptr_t>(lParam));
    if (notification == WRAPPER_NOTIFY_KILLFOCUS)
        return 1;
    if (gTellingDepth > 0)
        return 0;
    OvexContainer* parent = pGetParentContainer();
    OvexObject* edit = parent != nullptr ? parent->ChildObjectFromControlID(IDC_CHAT_EDIT) : nullptr;
    if (edit == nullptr)
        return 0;
    HWND field = edit->hwndGetObject();
    char text[CHAT_EDIT_TEXT_MAX + 1] = {};
    if (field != nullptr)
        GetWindowText(field, text, static_cast<int>(sizeof text));
    if (field != nullptr)
        SetWindowText(field, "");
    if (notification == WRAPPER_NOTIFY_ESCAPE)
        return 0;

    switch (command) {
    case CHAT_CMD_JOIN:
        gCalls.JoinRoom(text);
        break;
    case CHAT_CMD_LEAVE:
        gCalls.LeaveRoom(text);
        break;
    case CHAT_CMD_SEND:
        if (text[0] != '\0')
            gCalls.SendMessageToAll(0, 13, text);
        break;
    case IDC_CHAT_EDIT:
        if (text[0] == '\0')
            break;
        if (Ovex3DContainer* view = View3DFromObject(pGetResponderObject())) {
            OvexObject* avatar = view->ChildObjectFromTitle(CHAT_LOCAL_AVATAR);
            if (auto* shape = dynamic_cast<Ovex3DObject*>(avatar))
                shape->RenderTip(text, 0);
            else if (avatar != nullptr)
                avatar->RenderTip(text);
        }
        gCalls.SendMessageToAll(0, 13, text);
        break;
    default:
        break;
    }
    return 0;
}
