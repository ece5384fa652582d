#pragma once
// A small world for the chat handler: a frame container in the session holding a 3D view, the chat bar with
// its edit field and the chat handler (the frame's and the handler's responder is the view), and plain
// objects of the session that peers can name. The view records its status texts and commands; the objects
// record the commands and tips they get.

#include "kitsession.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "outside/irc/ovxirc.h"
#include "platform/win32/window.h"
#include "world3d/view/ovexchatmessagehandler.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace chattest {

class RecordingView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // A null text is logged as an empty string so that statuses holds exactly one entry per call,
    // and the base class still gets the original pointer.
    void SetStatusInfo(const char* text) override
    {
        statuses.emplace_back(text != nullptr ? text : "");
        Ovex3DContainer::SetStatusInfo(text);
    }
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Only the wParam of WM_OVEXCOMM is logged; every message, logged or not, is passed on to
        // the base class.
        if (msg == WM_OVEXCOMM)
            commands.push_back(wParam);
        return Ovex3DContainer::MessageProc(hwnd, msg, wParam, lParam);
    }

    std::vector<std::string> statuses;
    std::vector<WPARAM> commands;
};

class RecordingObject : public OvexObject {
public:
    // The defaulted equality and the stream operator let gtest compare whole heard vectors and
    // print them when an expectation fails.
    struct Command {
        WPARAM id;
        std::string text;
        bool operator==(const Command&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Command& c) { return out << c.id << " " << c.text; }
    };

    RecordingObject(OvexContainer* parent, OvexSessionMgr* mgr, const char* title)
        : OvexObject(CID_FILE, parent, nullptr, mgr)
    {
        SetTitle(title);
    }
    // Only WM_COMMAND is intercepted; it is not passed to OvexObject::MessageProc.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg != WM_COMMAND)
            return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
        // lParam is read as a NUL-terminated string, and zero gives an empty text; the entry is
        // logged before forwarding so onHeard already sees it.
        heard.push_back({wParam, lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""});
        if (forwardTo != nullptr)
            forwardTo->MessageProc(hwnd, msg, wParam, lParam);
        if (onHeard)
            onHeard();
        // Returns 0 whether or not the message was forwarded; forwardTo's result is ignored.
        return 0;
    }
    // Logs the tip and does not call the base class, so no tip is drawn.
    void RenderTip(const char* tip) override { tips.emplace_back(tip != nullptr ? tip : ""); }

    std::vector<Command> heard;
    std::vector<std::string> tips;
    // Optional hooks: forwardTo receives the same WM_COMMAND, and onHeard runs after logging; both
    // are left unset unless a test sets them.
    OvexObject* forwardTo = nullptr;
    std::function<void()> onHeard;
};

class ChatWorld : public KitSession {
protected:
    void BuildWorld()
    {
        // DefWindowProc stores window text, which is all SetEditText and EditText need from the
        // edit field. The result of RegisterClass is not checked, so a repeated registration in
        // the same process fails quietly and the first class is kept.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ChatTestEdit";
        RegisterClass(&wc);

        session = mgr->pGetSessionContainer();
        session->SetTitle("session");
        // The frame is flagged as a frame container and given a hidden popup window, then attached
        // to that window.
        frame = new OvexContainer(CID_CONTAINER, session, nullptr, mgr);
        frame->SetContainerClassFlagOn(CONTAINER_CLASS_FRAME);
        frame->SetTitle("frame");
        frame->hwndSetObject(CreateWindowEx(0, "OvexContainer", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                            nullptr, nullptr));
        frame->AttachObjectToWindow(0);
        view = new RecordingView(CID_3DCONTAINER, frame, nullptr, mgr);
        view->SetTitle("view");
        // The view's window is visible and 320 by 200, and the viewport width and height are set
        // to the same values.
        HWND hwnd = CreateWindowEx(0, "3DOvexContainer", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                   nullptr, nullptr, nullptr);
        view->hwndSetObject(hwnd);
        view->AttachObjectToWindow(0);
        view->bSetReadyToRender(1);
        view->lSetViewportWidth(320);
        view->lSetViewportHeight(200);
        chatBar = new OvexContainer(CID_CONTAINER, frame, view, mgr);
        chatBar->nSetControlID(IDC_CHAT_BAR);
        edit = new OvexObject(CID_FILE, chatBar, nullptr, mgr);
        edit->nSetControlID(IDC_CHAT_EDIT);
        edit->hwndSetObject(CreateWindowEx(0, "ChatTestEdit", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                           nullptr, nullptr));
        handler = new OvexChatMessageHandler(CID_MESSAGEHANDLER, frame, chatBar, mgr);
        handler->SetTitle("chat");
        // The handler and the frame both answer through the view, and the view is told about the
        // handler, so calls can go from the view to the handler and back.
        handler->pSetResponderObject(view);
        frame->pSetResponderObject(view);
        view->pSetChatHandler(handler);

        avatar = new RecordingObject(session, mgr, "avatar");
        bob = new RecordingObject(session, mgr, "bob");
        relay = new RecordingObject(session, mgr, "relay");
        // This one is a child of the view, not of the session, and is titled CHAT_LOCAL_AVATAR.
        localAvatar = new RecordingObject(view, mgr, CHAT_LOCAL_AVATAR);
    }

    void SetEditText(const std::string& text) { SetWindowText(edit->hwndGetObject(), text.c_str()); }
    std::string EditText()
    {
        // The 4096-byte buffer holds at most 4095 characters plus the terminator; longer edit text
        // comes back cut short.
        char text[4096] = {};
        GetWindowText(edit->hwndGetObject(), text, sizeof text);
        return text;
    }

    OvexContainer* session = nullptr;
    OvexContainer* frame = nullptr;
    RecordingView* view = nullptr;
    OvexContainer* chatBar = nullptr;
    OvexObject* edit = nullptr;
    OvexChatMessageHandler* handler = nullptr;
    RecordingObject* avatar = nullptr;
    RecordingObject* bob = nullptr;
    RecordingObject* relay = nullptr;
    RecordingObject* localAvatar = nullptr;
};

} // namespace chattest
