// The chat handler with a recording library in place of the real one: the factory's handler, its names,
// the notices it turns into status text and commands for the objects named by peers, the chat bar's
// commands, the view's log-on, and the connection's end with the handler.

#include "chat_world.h"

#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/messagebox.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace chattest;

// ---- A recording chat library -----------------------------------------------------------------------------

std::vector<std::string>& Calls()
{
    // One record shared by every callback below; it outlives each test, so SetUp empties it and
    // tests clear it again before each check.
    static std::vector<std::string> calls;
    return calls;
}

// A null argument is written as "(null)", because building a std::string from a null pointer is
// undefined.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// Six callbacks in the member order of OvexChatLibraryCalls. Each appends one line naming its call
// and arguments, then returns 1.
const OvexChatLibraryCalls kRecordingLibrary{
    [](HWND window, const char* server, const char* channel, const char* nickname) {
        // The window is written only as whether it is nonzero. So "StartUp 1 chatserver lobby
        // anna" means a window was passed, followed by server, channel and nickname.
        Calls().push_back("StartUp " + std::to_string(reinterpret_cast<std::uintptr_t>(window) != 0) + " "
                          + Text(server) + " " + Text(channel) + " " + Text(nickname));
        return 1;
    },
    [](const char* channel) {
        Calls().push_back("JoinRoom " + Text(channel));
        return 1;
    },
    [](const char* channel) {
        Calls().push_back("LeaveRoom " + Text(channel));
        return 1;
    },
    [](int reserved, int terminator, const char* text) {
        // The tests expect "Send 0 13 hello": reserved 0, terminator 13, then the text.
        Calls().push_back("Send " + std::to_string(reserved) + " " + std::to_string(terminator) + " " + Text(text));
        return 1;
    },
    [](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        // Only the message number and the two parameters are written; the window is dropped.
        Calls().push_back("Data " + std::to_string(message) + " " + std::to_string(wParam) + " "
                          + std::to_string(lParam));
        return 1;
    },
    [](int reserved, const char* server, const char* channel, const char* nickname) {
        Calls().push_back("ShutDown " + std::to_string(reserved) + " " + Text(server) + " " + Text(channel) + " "
                          + Text(nickname));
        return 1;
    },
};

// A notice block as the library posts it.
HGLOBAL Block(const std::string& text)
{
    // The size includes the terminating null. The block is not freed here; the handler frees it
    // once it has read the notice.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    // The copy includes the null, so the handler can read the text as a C string.
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

class ChatHandler : public ChatWorld {
protected:
    void SetUp() override
    {
        // The ini gives the nickname anna. The recording table is installed before BuildWorld, and
        // the record is cleared first, so any library call made while the world is built is kept.
        Start("[MultiUser]\nNickName=anna\n");
        // The table in force before is kept in `previous`, so TearDown can put it back.
        previous = SetChatLibraryCalls(&kRecordingLibrary);
        Calls().clear();
        BuildWorld();
    }
    void TearDown() override
    {
        // The old table goes back before the base teardown runs, so any shutdown the teardown
        // causes reaches it, not the record.
        SetChatLibraryCalls(&previous);
        ChatWorld::TearDown();
    }

    // Wraps the text in a fresh block and passes it as the notice. `kind` is wParam, and the block
    // handle is lParam.
    LRESULT Notice(WPARAM kind, const std::string& text)
    {
        return handler->MessageProc(view->hwndGetObject(), WM_OVEXSESSIONFIRST, kind,
                                    reinterpret_cast<LPARAM>(Block(text)));
    }
    LRESULT Command(WPARAM command, int notification = 0)
    {
        // The notification code goes in the high word of lParam, with zero in the low word.
        return handler->MessageProc(view->hwndGetObject(), WM_COMMAND, command,
                                    static_cast<LPARAM>(MAKELONG(0, notification)));
    }

    OvexChatLibraryCalls previous{};
};

using Heard = std::vector<RecordingObject::Command>;

// ---- The handler as an object -------------------------------------------------------------------------------

TEST_F(ChatHandler, TheFactoryMakesItForItsTypeAndCopiesOpenWithTheirContainerWithoutTheNames)
{
    // The factory picks the handler by the type name "ovexchat".
    OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewMessageHandler("ovexchat", frame, nullptr);
    auto* chat = dynamic_cast<OvexChatMessageHandler*>(made);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->nGetClassID(), CID_MESSAGEHANDLER);

    chat->Init("server", "lobby", "anna");
    // Auto-open is turned off on the original, yet the copy has it on: Clone does not carry the
    // style over.
    chat->SetStyleFlagOff(OBJECT_STYLE_AUTO_OPEN);
    std::unique_ptr<OvexObject> copy(chat->Clone(frame, nullptr));
    auto* copied = dynamic_cast<OvexChatMessageHandler*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->nGetStyle() & OBJECT_STYLE_AUTO_OPEN, 0);
    // The buffer starts as "x", so an empty result shows that the getter wrote the empty string.
    char name[CHAT_NAME_SIZE] = "x";
    EXPECT_STREQ(copied->GetChatServerName(name, sizeof name), "");

    // Open starts nothing and sets no state; Close shuts the library down and leaves the state bits.
    const int state = chat->nGetState();
    Calls().clear();
    // Open returns 0 and changes no state bits.
    EXPECT_EQ(chat->Open(0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(chat->nGetState(), state);
    chat->Close();
    EXPECT_EQ(chat->nGetState(), state);
    // Close shuts down with the names given to Init.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShutDown 0 server lobby anna"}));
    delete chat;
}

TEST_F(ChatHandler, NamesUnder255CharactersAreKeptAndEveryGetterCopiesWithinItsCapacity)
{
    // 254 characters are kept. A 255-character name, and then a null one, leave the kept name as
    // it was.
    const std::string longest(254, 's');
    handler->SetChatServerName(longest.c_str());
    handler->SetChatServerName(std::string(255, 't').c_str());
    handler->SetChatServerName(nullptr);
    handler->SetChatChannelName("lobby");
    char out[CHAT_NAME_SIZE] = {};
    EXPECT_EQ(handler->GetChatServerName(out, sizeof out), longest);
    // An empty buffer takes the name too, and a small one takes what fits.
    out[0] = '\0';
    EXPECT_STREQ(handler->GetChatChannelName(out, sizeof out), "lobby");
    char small[4] = {};
    // Four bytes take three characters and the null.
    EXPECT_STREQ(handler->GetChatChannelName(small, sizeof small), "lob");
    // A nickname that was never set comes back empty.
    EXPECT_STREQ(handler->GetChatNickName(out, sizeof out), "");
}

// ---- Notices ---------------------------------------------------------------------------------------------------

TEST_F(ChatHandler, EveryNoticeIsStatusTextAndItsBlockIsFreed)
{
    // Every kind gets the same text, including the unknown 77. The status is the notice text as it
    // is, whatever the kind.
    for (WPARAM kind : {IRC_NOTICE_JOIN, IRC_NOTICE_LEAVE, IRC_NOTICE_MSG, IRC_NOTICE_PMSG, IRC_NOTICE_CONNECTED,
                        IRC_NOTICE_ERROR, WPARAM{77}}) {
        view->statuses.clear();
        HGLOBAL block = Block("LEAVE somebody");
        EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXSESSIONFIRST, kind, reinterpret_cast<LPARAM>(block)), 0);
        EXPECT_EQ(view->statuses, (std::vector<std::string>{"LEAVE somebody"})) << kind;
        // GlobalFree returns its handle when it fails. Getting the block back means the handler
        // had already freed it.
        EXPECT_EQ(GlobalFree(block), block) << "freed by the handler";
    }
    // A handle that is no block is ignored.
    view->statuses.clear();
    // 12345 is not a block handle. No status is set, and 0 is still returned.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXSESSIONFIRST, IRC_NOTICE_MSG, 12345), 0);
    EXPECT_TRUE(view->statuses.empty());
    // A text longer than a notice is read up to its length, bounded by the block.
    Notice(IRC_NOTICE_MSG, "MSG bob :" + std::string(2000, 'w'));
    ASSERT_EQ(view->statuses.size(), 1u);
    EXPECT_EQ(view->statuses[0].size(), CHAT_NOTICE_MAX);
    // These eight bytes have no terminator. Reading stops at the block's size and gives "LEAVE
    // xy".
    HGLOBAL unterminated = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(unterminated), "LEAVE xy", 8);
    GlobalUnlock(unterminated);
    handler->MessageProc(nullptr, WM_OVEXSESSIONFIRST, IRC_NOTICE_LEAVE, reinterpret_cast<LPARAM>(unterminated));
    EXPECT_EQ(view->statuses.back(), "LEAVE xy");
}

TEST_F(ChatHandler, AJoinTellsTheTargetOfEachNameUntilANameIsAnObjectOfTheSession)
{
    // The target is avatar and the count is 3. "@carol" reaches avatar as "carol". "bob" is a
    // session object, so the walk stops there and "dave" is never reached.
    Notice(IRC_NOTICE_JOIN, "JOIN avatar 3 @carol bob dave");
    EXPECT_EQ(avatar->heard, (Heard{{CHAT_OBJECT_JOINED, "carol"}}));
    EXPECT_TRUE(bob->heard.empty());
}

TEST_F(ChatHandler, AnObjectThatDeletesTheHandlerEndsTheWalk)
{
    // Deleting the handler from inside the walk must end the walk. Nothing may touch the deleted
    // handler afterwards.
    avatar->onHeard = [this] {
        delete handler;
        handler = nullptr;
    };
    // The fixture's pointer is cleared by the callback, so the call goes through this copy.
    OvexChatMessageHandler* walking = handler;
    walking->MessageProc(nullptr, WM_OVEXSESSIONFIRST, IRC_NOTICE_JOIN, reinterpret_cast<LPARAM>(Block("JOIN avatar 3 x y z")));
    EXPECT_EQ(avatar->heard.size(), 1u);
    // Deleting the handler also clears the view's handler pointer.
    EXPECT_EQ(view->pGetChatHandler(), nullptr);
}

TEST_F(ChatHandler, AJoinHandlesTheLeastOfItsCountTheNamesGivenAndTen)
{
    struct Case {
        std::string text;
        std::size_t heard;
    };
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += " n" + std::to_string(i);
    // "50 x y" gives two names, the names given. Twelve names with count 12 give ten, the cap. "1"
    // gives one. A negative count, a word for a count, a missing count, or "JOINED" gives none.
    // The overflowing count with one name gives one. The last three cases target other names, so
    // avatar hears nothing from them.
    for (const Case& c : std::vector<Case>{{"JOIN avatar 50 x y", 2},
                                           {"JOIN avatar 12" + twelve, 10},
                                           {"JOIN avatar 1 x y", 1},
                                           {"JOIN avatar -4 x y", 0},
                                           {"JOIN avatar 99999999999999999999 x", 1},
                                           {"JOIN avatar two x y", 0},
                                           {"JOIN avatar", 0},
                                           {"JOINED avatar 2 x y", 0},
                                           {"JOIN " + std::string(40, 'a') + " 2 x y", 0},
                                           {"JOIN frame 2 x y", 0},
                                           {"JOIN chat 2 x y", 0}}) {
        avatar->heard.clear();
        Notice(IRC_NOTICE_JOIN, c.text);
        EXPECT_EQ(avatar->heard.size(), c.heard) << c.text;
    }
    // A name longer than a word names no object: it does not end the walk and is handed on whole.
    avatar->heard.clear();
    // 20 b's exceed the length of an object name. The name is handed on whole, and "carl" still
    // follows.
    Notice(IRC_NOTICE_JOIN, "JOIN avatar 2 " + std::string(20, 'b') + " carl");
    EXPECT_EQ(avatar->heard, (Heard{{CHAT_OBJECT_JOINED, std::string(20, 'b')}, {CHAT_OBJECT_JOINED, "carl"}}));
}

TEST_F(ChatHandler, MessagesReachTheObjectNamedByTheirSender)
{
    struct Case {
        WPARAM kind;
        std::string text;
        Heard bob;
    };
    const std::string longText(300, 'm');
    // MSG drops the colon; PMSG keeps it. BOB reaches bob, so the sender is matched
    // case-insensitively. Only the first colon splits, so "a:b" stays whole. Long texts are capped
    // at CHAT_MESSAGE_MAX for MSG, and at ':' plus 198 characters for PMSG. A missing sender or
    // colon, a kind that disagrees with the leading word, a LEAVE kind, or a 40-character sender
    // reaches nobody.
    for (const Case& c : std::vector<Case>{
             {IRC_NOTICE_MSG, "MSG bob :hi there", {{CHAT_OBJECT_MESSAGE, "hi there"}}},
             {IRC_NOTICE_PMSG, "PMSG bob :hi there", {{CHAT_OBJECT_MESSAGE, ":hi there"}}},
             {IRC_NOTICE_MSG, "MSG BOB :a:b", {{CHAT_OBJECT_MESSAGE, "a:b"}}},
             {IRC_NOTICE_MSG, "MSG bob :" + longText, {{CHAT_OBJECT_MESSAGE, longText.substr(0, CHAT_MESSAGE_MAX)}}},
             {IRC_NOTICE_PMSG, "PMSG bob :" + longText, {{CHAT_OBJECT_MESSAGE, ":" + longText.substr(0, 198)}}},
             {IRC_NOTICE_MSG, "MSG :hi there", {}},
             {IRC_NOTICE_MSG, "MSG bob hi there", {}},
             {IRC_NOTICE_MSG, "PMSG bob :hi", {}},
             {IRC_NOTICE_PMSG, "MSG bob :hi", {}},
             {IRC_NOTICE_LEAVE, "MSG bob :hi", {}},
             {IRC_NOTICE_MSG, "MSG " + std::string(40, 'b') + " :hi", {}}}) {
        bob->heard.clear();
        Notice(c.kind, c.text);
        EXPECT_EQ(bob->heard, c.bob) << c.text;
    }
}

TEST_F(ChatHandler, NoPeerCanMakeTheHandlerActForTheUser)
{
    // If any notice made the handler send, the edit field would be emptied.
    SetEditText("not sent yet");
    // Named like the container that holds the handler, like the handler itself, like the view.
    for (const char* name : {"frame", "chat", "view", "session"}) {
        Notice(IRC_NOTICE_MSG, std::string("MSG ") + name + " :3");
        Notice(IRC_NOTICE_PMSG, std::string("PMSG ") + name + " :3");
        Notice(IRC_NOTICE_JOIN, std::string("JOIN ") + name + " 1 x");
    }
    // A plain object that passes its commands on, as an object hands them to its container, and so to the
    // handler.
    relay->forwardTo = handler;
    Notice(IRC_NOTICE_MSG, "MSG relay :3");
    Notice(IRC_NOTICE_JOIN, "JOIN relay 1 x");
    // The relay still hears both notices, but what it forwards to the handler makes no library
    // call and leaves the edit field alone.
    EXPECT_EQ(relay->heard.size(), 2u);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(EditText(), "not sent yet");
}

// ---- The chat bar's commands ---------------------------------------------------------------------------------

TEST_F(ChatHandler, CommandsActOnTheEditTextAndEmptyTheField)
{
    struct Case {
        WPARAM command;
        int notification;
        const char* text;
        LRESULT result;
        std::vector<std::string> calls;
        std::string left;
    };
    // Join and leave take the edit text as the channel. Send and IDC_CHAT_EDIT, with no
    // notification or with Enter, send it. The clear commands and Escape empty the field without
    // sending. An empty field sends nothing. Kill-focus returns 1 and keeps the text.
    for (const Case& c : std::vector<Case>{
             {CHAT_CMD_JOIN, 0, "#hall", 0, {"JoinRoom #hall"}, ""},
             {CHAT_CMD_LEAVE, 0, "#hall", 0, {"LeaveRoom #hall"}, ""},
             {CHAT_CMD_SEND, 0, "hello", 0, {"Send 0 13 hello"}, ""},
             {CHAT_CMD_CLEAR, 0, "hello", 0, {}, ""},
             {CHAT_CMD_CLEAR_TOO, 0, "hello", 0, {}, ""},
             {IDC_CHAT_EDIT, 0, "hello", 0, {"Send 0 13 hello"}, ""},
             {IDC_CHAT_EDIT, WRAPPER_NOTIFY_ENTER, "hello", 0, {"Send 0 13 hello"}, ""},
             {IDC_CHAT_EDIT, 0, "", 0, {}, ""},
             {CHAT_CMD_SEND, 0, "", 0, {}, ""},
             {IDC_CHAT_EDIT, WRAPPER_NOTIFY_ESCAPE, "hello", 0, {}, ""},
             {CHAT_CMD_SEND, WRAPPER_NOTIFY_ESCAPE, "hello", 0, {}, ""},
             {IDC_CHAT_EDIT, WRAPPER_NOTIFY_KILLFOCUS, "hello", 1, {}, "hello"},
             {CHAT_CMD_SEND, WRAPPER_NOTIFY_KILLFOCUS, "hello", 1, {}, "hello"}}) {
        SetEditText(c.text);
        Calls().clear();
        EXPECT_EQ(Command(c.command, c.notification), c.result) << c.command << " " << c.notification;
        EXPECT_EQ(Calls(), c.calls) << c.command << " " << c.notification;
        EXPECT_EQ(EditText(), c.left) << c.command << " " << c.notification;
    }
    // The kit's command message works the same way.
    SetEditText("by kit command");
    Calls().clear();
    // The notification goes in lParam's high word here too.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, IDC_CHAT_EDIT, MAKELPARAM(0, WRAPPER_NOTIFY_ENTER)), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Send 0 13 by kit command"}));
    // The edit field is read up to 254 characters.
    SetEditText(std::string(2000, 'e'));
    Calls().clear();
    Command(CHAT_CMD_SEND);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Send 0 13 " + std::string(CHAT_EDIT_TEXT_MAX, 'e')}));
}

TEST_F(ChatHandler, EnterShowsTheTextOverTheLocalAvatar)
{
    SetEditText("wave");
    // IDC_CHAT_EDIT shows the text as a tip over the local avatar.
    Command(IDC_CHAT_EDIT);
    EXPECT_EQ(localAvatar->tips, (std::vector<std::string>{"wave"}));
    // The first command emptied the field, so this one has no text and adds no tip.
    Command(CHAT_CMD_SEND);
    EXPECT_EQ(localAvatar->tips.size(), 1u);
}

TEST_F(ChatHandler, WithoutAnEditFieldCommandsAreTakenAndDoNothing)
{
    // With the edit field gone, each command returns 0 (taken) and makes no library call.
    delete edit;
    edit = nullptr;
    for (WPARAM command : {CHAT_CMD_JOIN, CHAT_CMD_SEND, WPARAM{IDC_CHAT_EDIT}})
        EXPECT_EQ(Command(command), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ChatHandler, SocketEventsGoBackToTheLibraryAndOtherMessagesPassOn)
{
    // This message goes to the library's data callback with both parameters unchanged, and 0 is
    // returned.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXSESSIONLAST, 7, 9), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Data 16044 7 9"}));
    Calls().clear();
    // Commands the handler does not know, and other messages, return 1 and make no call.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_COMMAND, 6, 0), 1);
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, 61091, 0), 1);
    EXPECT_EQ(handler->MessageProc(nullptr, WM_TIMER, 1, 0), 1);
    EXPECT_TRUE(Calls().empty());
}

// ---- The view's log-on ------------------------------------------------------------------------------------------

TEST_F(ChatHandler, AViewLogsOnWithTheServerAndChannelOfItsTitle)
{
    struct Case {
        const char* title;
        std::vector<std::string> calls;
    };
    // The first word of the title is the server, and the rest is the channel, spaces included. The
    // nickname comes from the ini. A title of one word, or an empty one, starts nothing.
    for (const Case& c : std::vector<Case>{
             {"chatserver lobby", {"StartUp 1 chatserver lobby anna", "JoinRoom lobby"}},
             {"127.0.0.1:6667 my room", {"StartUp 1 127.0.0.1:6667 my room anna", "JoinRoom my room"}},
             {"chatserver", {}},
             {"", {}}}) {
        view->SetTitle(c.title);
        Calls().clear();
        view->LogonToServer();
        EXPECT_EQ(Calls(), c.calls) << c.title;
    }
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());
    char out[CHAT_NAME_SIZE] = {};
    // After the loop, the handler holds the last channel it joined.
    EXPECT_STREQ(handler->GetChatChannelName(out, sizeof out), "my room");
}

TEST_F(ChatHandler, LogOnNeedsAChatBarAndAHandlerAndShowsTheBarWhenHidden)
{
    view->SetTitle("chatserver lobby");
    // With no handler, log-on makes no call.
    view->pSetChatHandler(nullptr);
    view->LogonToServer();
    EXPECT_TRUE(Calls().empty());

    view->pSetChatHandler(handler);
    // A hidden bar makes the view post CMD_3D_CHAT_BAR_WINDOW, and log-on still starts up and
    // joins.
    chatBar->SetStateFlagOn(OBJECT_STATE_HIDDEN);
    view->commands.clear();
    view->LogonToServer();
    EXPECT_EQ(view->commands, (std::vector<WPARAM>{CMD_3D_CHAT_BAR_WINDOW}));
    EXPECT_EQ(Calls().size(), 2u);

    delete chatBar;
    chatBar = nullptr;
    // The fixture drops its edit pointer along with the bar. Without the bar, log-on makes no
    // call.
    edit = nullptr;
    Calls().clear();
    view->LogonToServer();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ChatHandler, WithoutANicknameTheUserIsToldAndTheLogOnGoesOn)
{
    // An empty ini leaves no nickname.
    Restart("");
    BuildWorld();
    view->SetTitle("chatserver lobby");
    // Earlier boxes are drained, so only the log-on's box is counted.
    win32::TakeMessageBoxes();
    view->LogonToServer();
    const auto boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "You must enter a nickname in the tazel.ini file in order to chat.");
    EXPECT_EQ(boxes[0].caption, "Notice");
    EXPECT_EQ(boxes[0].type, MB_TASKMODAL | MB_ICONINFORMATION);
    // Start-up goes on with an empty nickname.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StartUp 1 chatserver lobby ", "JoinRoom lobby"}));
}

// ---- The connection ends with its handler ------------------------------------------------------------------

TEST_F(ChatHandler, DeletingAConnectedHandlerShutsTheLibraryDownOnceAndTheViewForgetsIt)
{
    handler->Init("server", "lobby", "anna");
    Calls().clear();
    delete handler;
    handler = nullptr;
    // Exactly one shutdown, with the names from Init.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShutDown 0 server lobby anna"}));
    EXPECT_EQ(view->pGetChatHandler(), nullptr);
    view->SetTitle("chatserver lobby");
    // The view no longer has a handler, so log-on adds no call to the one shutdown already
    // recorded.
    view->LogonToServer();
    EXPECT_EQ(Calls().size(), 1u);

    // Closed before: nothing more to shut down. Never started: nothing either.
    auto* closed = new OvexChatMessageHandler(CID_MESSAGEHANDLER, frame, nullptr, mgr);
    closed->Init("server", "lobby", "anna");
    // After Close, deleting finds nothing left to shut down. The idle handler was never started by
    // Init.
    closed->Close();
    auto* idle = new OvexChatMessageHandler(CID_MESSAGEHANDLER, frame, nullptr, mgr);
    Calls().clear();
    delete closed;
    delete idle;
    EXPECT_TRUE(Calls().empty());

    // A later Init of another handler took the one connection over: the first handler leaves it alone.
    auto* first = new OvexChatMessageHandler(CID_MESSAGEHANDLER, frame, nullptr, mgr);
    auto* second = new OvexChatMessageHandler(CID_MESSAGEHANDLER, frame, nullptr, mgr);
    first->Init("server", "lobby", "anna");
    // The second Init takes the connection over. Deleting the first records nothing, and the
    // second shuts down with "hall".
    second->Init("server", "hall", "anna");
    Calls().clear();
    delete first;
    EXPECT_TRUE(Calls().empty());
    delete second;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShutDown 0 server hall anna"}));
}

} // namespace
