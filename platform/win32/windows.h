#pragma once
// The Win32 stand-in as one include: every area's declarations.

#include "platform/win32/wintypes.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/strings.h"
#include "platform/win32/paths.h"
#include "platform/win32/surface.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "platform/win32/paint.h"
#include "platform/win32/timers.h"
#include "platform/win32/input.h"
#include "platform/win32/metrics.h"
#include "platform/win32/cursor.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/menus.h"
#include "platform/win32/sockets.h"
#include "platform/win32/backend.h"
