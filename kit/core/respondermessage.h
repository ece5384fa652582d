#pragma once
// An object's responder message and its two parameters come from folder files: numbers that no one may take
// for a pointer. Before such a message is sent or posted, its arguments are made safe here: a command that
// carries a text gets the object's own text (its URL, or its file for a folder file to open), a command or
// message that carries any other pointer gets 0, and plain numbers pass unchanged.

#include "platform/win32/windows.h"

class OvexObject;

struct ResponderMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// `msg`, `param1` and `param2` are the object's responder fields. A text handed out stays valid until
// sixteen further texts have been handed out, long enough for a posted message to be read.
ResponderMessage SafeResponderMessage(OvexObject& object, unsigned int msg, long param1, long param2);
