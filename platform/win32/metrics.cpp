/*
 * Answers the work-area query and the fixed system metrics. The screen size and the work area are
 * read from the current backend on each call, so they follow whatever display is in use. Every
 * other metric is a constant.
 */
#include "platform/win32/metrics.h"

#include "platform/win32/backend.h"

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT)
{
    // Only the work-area query is served. Any other action, or a null destination, gives FALSE and
    // leaves the destination untouched.
    if (action != SPI_GETWORKAREA || !value)
        return FALSE;
    *static_cast<RECT*>(value) = win32::CurrentBackend().WorkArea();
    return TRUE;
}

int GetSystemMetrics(int index)
{
    const SIZE screen = win32::CurrentBackend().ScreenSize();
    switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN: case SM_CYMAXIMIZED: return screen.cy;
    // Takes 18 pixels, the caption height, off the screen height: a screen 768 high gives 750.
    case SM_CYFULLSCREEN: return screen.cy - 18;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CYMENU: return 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    // Any index not listed answers 0, so an unknown metric reads as zero size rather than failing.
    default: return 0;
    }
}
