// Safe arguments for messages named by an object's responder fields.

#include "kit/core/respondermessage.h"

#include "kit/core/messageids.h"
#include "kit/core/ovexobject.h"

#include <array>
#include <string>

namespace {

// How the lParam of a command is built: passed through, replaced by the object's URL or file text,
// or left at 0.
enum class Argument { Value, UrlText, FileText, Pointer };

// What lParam of a kit command is.
Argument CommandArgument(int command)
{
    switch (command) {
    case CMD_OPENURL:
    case CMD_GETINLINEURL:
    case CMD_HOSTOPENURL:
    case CMD_HELPERSTATUS:
        return Argument::UrlText;
    case CMD_OPEN_FOLDER_FILE:
        return Argument::FileText;
    case CMD_PROPERTIES:
    case CMD_SEND_REQUEST:
    case CMD_REQUESTDONE:
    case CMD_HELPERREPLY:
    case CMD_OBJECT_CLICKED:
    case CMD_CAMERA_MOVED:
        return Argument::Pointer;
    default:
        return Argument::Value;
    }
}

// Messages whose arguments are plain numbers whatever their values.
bool IsValueMessage(UINT msg)
{
    switch (msg) {
    case WM_OVEXSETBACKGROUND:
    case WM_OVEXSETFONT:
    case WM_OVEXCLOSING:
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

// A few texts live on after the call that handed them out, for messages that are posted.
const char* KeepText(std::string text)
{
    // A ring of 16 slots: a returned text stays valid until 16 more calls, since the 17th call
    // overwrites slot 0 again.
    static std::array<std::string, 16> texts;
    static std::size_t next = 0;
    std::string& slot = texts[next];
    next = (next + 1) % texts.size();
    slot = std::move(text);
    return slot.c_str();
}

LPARAM ObjectText(OvexObject& object, Argument kind)
{
    // URL or file text is cut to OBJECT_TITLE_SIZE; every kind except UrlText reads the file.
    char text[OBJECT_TITLE_SIZE] = {};
    if (kind == Argument::UrlText)
        object.GetURL(text, sizeof text);
    else
        object.GetFile(text, sizeof text);
    return reinterpret_cast<LPARAM>(KeepText(text));
}

} // namespace

ResponderMessage SafeResponderMessage(OvexObject& object, unsigned int msg, long param1, long param2)
{
    // param1 becomes wParam, through unsigned long so a negative value keeps its bits; lParam
    // starts at 0.
    ResponderMessage out{msg, static_cast<WPARAM>(static_cast<unsigned long>(param1)), 0};
    if (msg == WM_COMMAND || msg == WM_OVEXCOMM) {
        // The command id is the low word of wParam.
        const Argument kind = CommandArgument(LOWORD(out.wParam));
        // Pointer commands keep lParam 0, so a caller's param2 never travels as an address.
        if (kind == Argument::Value)
            out.lParam = param2;
        else if (kind != Argument::Pointer)
            out.lParam = ObjectText(object, kind);
    } else if (IsValueMessage(msg)) {
        // Messages that are neither commands nor listed value messages keep lParam 0.
        out.lParam = param2;
    }
    return out;
}
