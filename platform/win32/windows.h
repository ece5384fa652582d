#pragma once
// The Win32 stand-in as one include: every area's declarations.

#include "platform/win32/wintypes.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/strings.h"
#include "platform/win32/paths.h"
#include "platform/win32/surface.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/rects.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/text.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/errors.h"
#include "platform/win32/folders.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
