#pragma once
// What a session shares about its process and its screen: the module instance, the host's application and
// MDI client windows, the INI file name and the directory paths, the international date and time settings,
// a fixed set of pens and brushes, the kit's icons and cursors, layout metrics, the string and image caches, the pool of
// object timers and helpers for file names and "file:" URLs.

#include "kit/containers/oveximagecache.h"
#include "kit/core/ovexsession.h"
#include "kit/core/ovexstringcache.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/wintypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class OvexContainer;
class OvexObject;
class OvexStream;

// Paths, the INI file name and the names of the kit hold at most 144 characters and the terminator.
inline constexpr std::size_t RESOURCE_PATH_SIZE = 145;
// The short date format of win.ini [intl]: at most 9 characters and the terminator.
inline constexpr std::size_t RESOURCE_DATE_FORMAT_SIZE = 10;
// The object timer pool; a timer's id is its slot.
inline constexpr int OBJECT_TIMER_SLOTS = 30;
// Brush indexes 0-15 are fixed colours; 16-49 are handed out by CreateABrush.
inline constexpr int RESOURCE_BRUSH_SLOTS = 50;
inline constexpr int RESOURCE_FIXED_BRUSHES = 16;
// The layout metrics the container layout and drag code read.
inline constexpr int RESOURCE_LAYOUT_METRICS = 9;
// The layout metrics by index: icon sizes, the icon-title cell, the tab width and the title height. Font 0
// replaces the icon-title width and height at start-up.
enum : int {
    LAYOUT_LARGE_ICON_WIDTH = 0,
    LAYOUT_LARGE_ICON_HEIGHT = 1,
    LAYOUT_SMALL_ICON_WIDTH = 2,
    LAYOUT_SMALL_ICON_HEIGHT = 3,
    LAYOUT_ICON_TITLE_WIDTH = 4,
    LAYOUT_ICON_TITLE_HEIGHT = 5,
    LAYOUT_TAB_WIDTH = 7,
    LAYOUT_TITLE_HEIGHT = 8,
};
// String-cache indexes of kit texts; nothing sets them, but the eighth and thirteenth have readers.
inline constexpr int RESOURCE_KIT_TEXTS = 13;
inline constexpr int KIT_TEXT_DEFAULT_CAPTION = 7;
inline constexpr int KIT_TEXT_DRIVE_LABEL = 12;

// The paths the resource manager keeps; the first five are the session's directories.
enum class KitPath { System, Desktop, App, Help, Data, OS };

// The fixed pens, in the order they are made.
enum class KitPen {
    Grey1,           // solid 0x808080, width 1
    Grey2,           // solid 0x808080, width 2
    Black2,          // solid black, width 2
    LightGreyDotted, // dotted 0xC0C0C0, width 1
    GreyDashed,      // dashed 0x808080, width 1
    WindowFrame,     // solid COLOR_WINDOWFRAME, width 1
    ButtonHighlight, // solid COLOR_BTNHIGHLIGHT, width 1
    ButtonShadow,    // solid COLOR_BTNSHADOW, width 1
    Blue1,           // solid 0xC00000, width 1
    Red1,            // solid 0x0000C0, width 1
    Count
};

// The brushes of system colours.
enum class KitSysBrush { Menu, Highlight, ActiveCaption, InactiveCaption, ButtonFace, Count };

// The kit's icons, by their resource names "OVEX", "OVEXDATA", "OVEXFOLDER", ...
enum class KitIcon { App, Data, Folder, Collapse, Expand, MCollapse, MExpand, MultDrag, MMultDrag, Count };

class OvexResourceMgr : public OvexSession {
public:
    // Reads the [System] paths of the INI file and win.ini [intl], makes the pens and brushes, sets the
    // default cursor to the arrow, clears the timer pool and takes the tick base. `instance` also becomes
    // the kit's module handle when that is still unknown.
    OvexResourceMgr(HINSTANCE instance, OvexSessionMgr* mgr);
    // Deletes the pens and brushes and destroys the icons, the bitmap and the loaded cursors.
    ~OvexResourceMgr() override;

    virtual HCURSOR SetObjectCursor(HCURSOR cursor);
    virtual HCURSOR SetDefaultCursor(HCURSOR cursor);
    virtual HCURSOR GetDefaultCursor();

    // Icons, bitmap and cursors of the kit's module (a missing one stays null), the multimedia manager's
    // default sounds and the extension manager's resources.
    void LoadResources();

    HINSTANCE hGetInstance() const { return hInstance; }
    HWND hwndGetApplication() const { return hwndApplication; }
    void hwndSetApplication(HWND hwnd) { hwndApplication = hwnd; }
    HWND hwndGetMDIClient() const { return hwndMDIClient; }
    void hwndSetMDIClient(HWND hwnd) { hwndMDIClient = hwnd; }

    // The INI file name ("ovexkit.ini" until changed). A name that does not fit is refused.
    const char* szGetIniFile() const { return szIniFile.data(); }
    bool SetIniFile(const char* name);
    // A path that does not fit is refused and the previous one kept: a cut path would name another folder.
    const char* szGetPath(KitPath which) const;
    bool SetPath(KitPath which, const char* path);

    // Pens and brushes.
    void CreatePensAndBrushes();
    void DeletePensAndBrushes();
    HPEN hpenGet(KitPen which) const;
    HBRUSH hbrGetSysBrush(KitSysBrush which) const;
    // The brush of a brush index 0-49; null for an empty slot or an index out of range.
    HBRUSH hbrGetBrush(int index) const;
    // The first empty slot among 16-49 gets a solid brush of `color`; 0 when all are in use.
    int CreateABrush(COLORREF color);
    void DeleteABrush(int index);
    COLORREF crGetHighlight() const { return crHighlight; }
    COLORREF crGetHighlightText() const { return crHighlightText; }
    COLORREF crGetButtonFace() const { return crButtonFace; }

    // Icons, bitmap and cursors.
    HICON hGetIcon(KitIcon which) const;
    HBITMAP hGetLeftRipBitmap() const { return hbmLeftRip; }
    HCURSOR hGetObjectCursor() const { return hcurObject; }
    HCURSOR hGetNoDropCursor() const { return hcurNoDrop; }
    HCURSOR hGetDragCopyCursor() const { return hcurDragCopy; }

    // The menu root and the in-place title editor: references only, cleared when their object dies.
    OvexContainer* pGetMenuRoot() const { return pMenuRoot; }
    void pSetMenuRoot(OvexContainer* container) { pMenuRoot = container; }
    OvexObject* pGetTitleEditor() const { return pTitleEditor.Get(); }
    void pSetTitleEditor(OvexObject* editor) { pTitleEditor = editor; }

    // Layout metric 0-8; 0 for an index out of range.
    int nGetLayoutMetric(int index) const;
    void nSetLayoutMetric(int index, int value);

    OvexStringCache* pGetStringCache() { return &stringCache; }
    OvexXImageCache* pGetImageCache() { return &imageCache; }
    // The text of a string-cache index ("" for 0 or below), bounded by `capacity` and terminated.
    void CopyString(char* out, std::size_t capacity, int index);
    int nGetKitTextIndex(int which) const;

    // International settings of win.ini [intl].
    void HandleWinINIChange(const char* section);
    void ReadWinINI(const char* section);
    const char* szGetShortDate() const { return szShortDate.data(); }
    char cGetTimeFormat() const { return cTime; }
    char cGetDateSeparator() const { return cDateSeparator; }
    char cGetTimeSeparator() const { return cTimeSeparator; }

    // The names proposed for the next object a dialog makes.
    void SetDesiredFile(const char* name);
    void SetDesiredTitle(const char* title);
    void GetDesiredFile(char* out, std::size_t capacity);
    void GetDesiredTitle(char* out, std::size_t capacity);

    void ResetTime();
    DWORD GetElapsedTime() const;

    // Object timers. The id is the slot (0-29); -1 when none is free. A request for a window and period
    // that already runs shares that timer.
    int CreateObjectTimer(OvexContainer* container, unsigned period);
    int CreateObjectTimer(HWND window, unsigned period);
    // Gives back one use of the timer; the last use stops it.
    void KillObjectTimer(unsigned id);
    // The new id, or -1 for an unknown id.
    int ChangeObjectTimerDuration(unsigned id, unsigned period);
    // The window and use count of a slot (null and 0 for a free slot or an id out of range).
    HWND hwndGetTimerWindow(unsigned id) const;
    int nGetTimerUseCount(unsigned id) const;

    // Drawing aids.
    void SpecialLine(int x1, int y1, int x2, int y2, HDC dc);
    void SpecialFrame(RECT rect, HDC dc);
    void ShowInvalidateRect(HWND hwnd, const RECT* rect, int reserved);
    void Invalidator(const RECT* rect);
    void InstallDDAFunction() {}

    // File helpers.
    // 1 for a 16-bit (NE) program, 2 for a 32-bit (PE) one, 0 for anything else, -1 when it cannot be read.
    int GetExeFileVersion(const char* path);
    // The host browser's top-level frame window, or null.
    HWND hwndFromExe(const char* name);
    void LoadNewMRI(int) {}
    int CopyFileA(const char*, const char*) { return 0; }
    void GetModNameFromHTask(HANDLE task, char* out, std::size_t capacity);
    void GetExeNameFromHTask(HANDLE task, char* out, std::size_t capacity);

    // A file name in `dir` that does not exist yet, from `stem` (cut to 8 characters, unsafe characters made
    // '_'), a counter and `suffix`. Returns false and leaves `out` unchanged when none is free.
    bool MakeUniqueName(const char* dir, const char* stem, const char* suffix, char* out, std::size_t capacity);
    // A title no child of `container` has ("World.wrl", "World:1.wrl", ...). False, `out` unchanged, when
    // none is free.
    bool MakeUniqueTitle(OvexContainer* container, const char* title, char* out, std::size_t capacity);
    // Decimal text with at most two thousands commas ("1,234,567", "1234,567,890").
    void MakeNumericStringWithCommas(long n, char* out, std::size_t capacity);

    // A stream on a folder file (".FLR", ".YUR" or the compressed twins); null for other names. A missing
    // file is asked for as its compressed twin unless `flags` asks to create it.
    OvexStream* OpenFolderFile(const char* name, unsigned flags, unsigned share);
    OvexStream* CloseFolderFile(OvexStream* stream);

    // "file:" URLs and local files. `out` is always terminated; it stays empty for a URL that is no "file:"
    // URL and for a result that does not fit, since a cut path would name another file.
    void ConvertURLtoLocalFile(const char* url, char* out, std::size_t capacity);
    void ConvertLocalFiletoURL(const char* path, char* out, std::size_t capacity);
    // The same conversions whole, however long: empty for a URL that is no "file:" URL of this machine. A URL
    // becomes the file the stand-in finds for it (`win32::FindFileOfUrl`): a name as written that is on disk is
    // that file, any other has its %-escapes decoded and loses its query and fragment. A path becomes a URL
    // with its characters as they are.
    static std::string LocalFileOfUrl(std::string_view url);
    static std::string UrlOfLocalFile(std::string_view path);

private:
    using PathText = std::array<char, RESOURCE_PATH_SIZE>;

    void ReadSystemPaths();
    // Asks the request manager for a missing folder file's compressed twin.
    void RequestCompressedFolderFile(const char* name);
    // The multimedia manager's default sounds and the extension manager's resources.
    void LoadManagerResources();
    void CreateSysColorPensAndBrushes();
    void DeleteSysColorPensAndBrushes();
    int FindTimerSlot(unsigned id) const;
    void ClearTimerSlot(int slot);

    HINSTANCE hInstance = nullptr;
    HWND hwndApplication = nullptr;
    HWND hwndMDIClient = nullptr;
    std::array<HPEN, static_cast<std::size_t>(KitPen::Count)> hpenPens{};
    std::array<HBRUSH, static_cast<std::size_t>(KitSysBrush::Count)> hbrSysBrushes{};
    std::array<HBRUSH, RESOURCE_BRUSH_SLOTS> hbrBrushes{};
    std::array<HICON, static_cast<std::size_t>(KitIcon::Count)> hIcons{};
    HBITMAP hbmLeftRip = nullptr;
    HCURSOR hcurObject = nullptr;
    HCURSOR hcurDefault = nullptr;
    HCURSOR hcurNoDrop = nullptr;
    HCURSOR hcurDragCopy = nullptr;
    COLORREF crHighlight = 0;
    COLORREF crHighlightText = 0;
    COLORREF crButtonFace = 0;
    OvexContainer* pMenuRoot = nullptr;
    OvexStringCache stringCache;
    // Declared after the string cache so that it is destroyed first.
    OvexXImageCache imageCache;
    // Not owned: answers null once the editor has died, however it was deleted.
    OvexWeak<OvexObject> pTitleEditor;
    std::array<int, RESOURCE_LAYOUT_METRICS> nLayoutMetrics{40, 40, 20, 20, 130, 50, 150, 95, 23};
    int nDesiredFileIndex = 0;
    int nDesiredTitleIndex = 0;
    std::array<char, RESOURCE_DATE_FORMAT_SIZE> szShortDate{};
    PathText szIniFile{};
    std::array<PathText, 6> szPaths{};
    std::array<int, RESOURCE_KIT_TEXTS> nKitTextIndexes{};
    char cTime = '0';
    char cDateSeparator = '-';
    char cTimeSeparator = ':';
    std::array<int, OBJECT_TIMER_SLOTS> nTimerIds{};
    std::array<int, OBJECT_TIMER_SLOTS> nTimerUseCounts{};
    std::array<unsigned, OBJECT_TIMER_SLOTS> uTimerPeriods{};
    std::array<HWND, OBJECT_TIMER_SLOTS> hwndTimerWindows{};
    DWORD dwTickBase = 0;
};
