// Chat log-on of the 3D view: its title names the server and the channel, its chat handler connects.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "platform/win32/messagebox.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovexchatmessagehandler.h"

#include <string>
#include <string_view>

namespace {

// Connects the view's chat handler, using the view's title as "server channel". It gives up
// quietly when the frame has no chat bar or the title has no blank. It warns but carries on when
// the nickname is empty. It brings up a hidden chat bar before calling Init.
constexpr char kNoNicknameText[] = "You must enter a nickname in the tazel.ini file in order to chat.";
constexpr char kNoNicknameCaption[] = "Notice";

} // namespace

void Ovex3DContainer::LogonToServer()
{
    OvexContainer* frame = pGetFrameContainer();
    OvexObject* chatBar = frame != nullptr ? frame->ChildObjectFromControlID(IDC_CHAT_BAR) : nullptr;
    if (chatBar == nullptr)
        return;
    char title[CHAT_NAME_SIZE] = {};
    GetTitle(title, sizeof title);
    const std::string_view text(title);
    const std::size_t blank = text.find(' ');
    // Splits at the first blank only: a title "alpha beta gamma" gives server "alpha" and channel
    // "beta gamma". A title without a blank logs on to nothing.
    if (text.empty() || blank == std::string_view::npos)
        return;

    const Ovex3DExtensionMgr* extensions = Ovex3DExtensionMgrOf(pGetSessionMgr());
    const char* nickname = extensions != nullptr ? extensions->szGetNickName() : "";
    if (nickname[0] == '\0')
        MessageBox(nullptr, kNoNicknameText, kNoNicknameCaption, MB_TASKMODAL | MB_ICONINFORMATION);
    // The notice does not stop the log-on; Init then simply gets an empty nickname.
    if ((chatBar->nGetState() & OBJECT_STATE_HIDDEN) != 0)
        MessageProc(hwndGetObject(), WM_OVEXCOMM, CMD_3D_CHAT_BAR_WINDOW, 0);

    const std::string server(text.substr(0, blank));
    const std::string channel(text.substr(blank + 1));
    if (OvexChatMessageHandler* handler = pGetChatHandler())
        handler->Init(server.c_str(), channel.c_str(), nickname);
}
