/*
 * Holds the per-session drawing and environment resources and hands them out by enum or index. The
 * constructor reads the [System] paths from the INI file and the [intl] settings from win.ini,
 * then makes the fixed pens and brushes, the timer pool and the tick base. LoadResources must be
 * called separately for the icons, bitmap and cursors. The fixed pens and brushes and the
 * system-colour ones are kept apart, so that a colour change rebuilds only the latter. The
 * destructor frees what both steps made, along with the cached desired-name strings.
 */
#include "kit/core/ovexresourcemgr.h"

#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexkit.h"
#include "platform/win32/windows.h"

#include <string_view>

namespace {

constexpr const char* DEFAULT_INI_FILE = "ovexkit.ini";
// The profile reads take 144 bytes, so a value keeps at most 143 characters.
constexpr DWORD PROFILE_VALUE_SIZE = 144;
// Screens up to this width get the smaller title and field height.
constexpr int SMALL_SCREEN_WIDTH = 800;
constexpr int SMALL_TITLE_HEIGHT = 23;
constexpr int LARGE_TITLE_HEIGHT = 28;

// Each row names its own KitPath, so the table's order need not follow the enum's.
struct SystemPathKey {
    KitPath path;
    const char* key;
    const char* fallback;
};

constexpr SystemPathKey kSystemPathKeys[] = {
    {KitPath::System, "SystemPath", ""}, {KitPath::Desktop, "DesktopPath", ""}, {KitPath::Data, "DataPath", ""},
    {KitPath::App, "AppPath", ""},       {KitPath::Help, "HelpPath", ""},       {KitPath::OS, "OSPath", "c:\\dos\\"},
};

// Colours of brush indexes 0-14, one fewer than RESOURCE_FIXED_BRUSHES because index 15 is made
// from a system colour instead.
constexpr COLORREF kFixedBrushColours[RESOURCE_FIXED_BRUSHES - 1] = {
    0x000000, 0x000080, 0x008000, 0xFFFFFF, 0x800000, 0x800080, 0x808040, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x80FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00,
};
// Brush index 15 follows the system window colour.
constexpr int WINDOW_BRUSH_INDEX = 15;

constexpr const char* kIconNames[] = {"OVEX",      "OVEXDATA",    "OVEXFOLDER",   "OVEXCOLLAPSE", "OVEXEXPAND",
                                      "OVEXMCOLLAPSE", "OVEXMEXPAND", "OVEXMULTDRAG", "OVEXMMULTDRAG"};
// Keeps the name table in step with hIcons, so kIconNames[i] in LoadResources never reads past its
// end.
static_assert(std::size(kIconNames) == static_cast<std::size_t>(KitIcon::Count));

// Runs up to the terminator, so `text` must be terminated.
void LowerInPlace(char* text)
{
    for (; *text != '\0'; ++text)
        *text = kittext::ToLower(*text);
}

// The handle is nulled so a later pass over the same slot skips it, and so CreateABrush sees a
// deleted slot as free.
void DeleteGdiObject(HGDIOBJ& object)
{
    if (object != nullptr)
        DeleteObject(object);
    object = nullptr;
}

template <typename T>
constexpr std::size_t Slot(T which)
{
    return static_cast<std::size_t>(which);
}

} // namespace

OvexResourceMgr::OvexResourceMgr(HINSTANCE instance, OvexSessionMgr* mgr)
    : OvexSession(mgr), hInstance(instance), stringCache(mgr), imageCache(mgr)
{
    // An existing kit module handle is kept; only the first manager of a process with none sets
    // it.
    if (hGetOvexkitModule() == nullptr)
        SetOvexkitModule(instance);
    // String resources named by id (object titles among them) come from this module.
    SetMRIModule(instance);
    // The INI name must be in place before ReadSystemPaths, which passes szIniFile to every
    // profile read.
    kittext::CopyBounded(szIniFile.data(), szIniFile.size(), DEFAULT_INI_FILE);
    ReadSystemPaths();
    ReadWinINI(nullptr);
    // A 1024-pixel-wide screen gets 28; a screen exactly 800 wide is not greater and gets 23.
    if (GetSystemMetrics(SM_CXSCREEN) > SMALL_SCREEN_WIDTH)
        nLayoutMetrics[LAYOUT_TITLE_HEIGHT] = LARGE_TITLE_HEIGHT;
    else
        nLayoutMetrics[LAYOUT_TITLE_HEIGHT] = SMALL_TITLE_HEIGHT;
    // These handles are released by DeletePensAndBrushes in the destructor.
    CreatePensAndBrushes();
    hcurDefault = LoadCursor(nullptr, IDC_ARROW);
    // Each of the 30 timer slots starts free.
    for (int slot = 0; slot < OBJECT_TIMER_SLOTS; ++slot)
        ClearTimerSlot(slot);
    // The tick base that GetElapsedTime measures from.
    ResetTime();
}

OvexResourceMgr::~OvexResourceMgr()
{
    DeletePensAndBrushes();
    // Every slot is nulled whether or not it was destroyed.
    for (std::size_t i = 0; i < hIcons.size(); ++i) {
        // "OVEXDATA" is shared with the objects that show it and is left alone.
        if (hIcons[i] != nullptr && i != Slot(KitIcon::Data))
            DestroyIcon(hIcons[i]);
        hIcons[i] = nullptr;
    }
    if (hbmLeftRip != nullptr)
        DeleteObject(hbmLeftRip);
    if (hcurNoDrop != nullptr)
        DestroyCursor(hcurNoDrop);
    if (hcurDragCopy != nullptr)
        DestroyCursor(hcurDragCopy);
    // Index 0 means no string was cached, so there is nothing to remove.
    if (nDesiredFileIndex != 0)
        stringCache.RemoveStringFromCache(nDesiredFileIndex);
    if (nDesiredTitleIndex != 0)
        stringCache.RemoveStringFromCache(nDesiredTitleIndex);
}

void OvexResourceMgr::ReadSystemPaths()
{
    for (const SystemPathKey& entry : kSystemPathKeys) {
        // The buffer holds at most 143 characters, which always fit the 145-character path field,
        // so SetPath never refuses these.
        char value[PROFILE_VALUE_SIZE] = {};
        // A missing key gives the row's fallback; only OSPath has a non-empty one.
        GetPrivateProfileString("System", entry.key, entry.fallback, value, PROFILE_VALUE_SIZE, szIniFile.data());
        // Paths are kept lowercase.
        LowerInPlace(value);
        SetPath(entry.path, value);
    }
}

void OvexResourceMgr::LoadResources()
{
    if (hGetOvexkitModule() == nullptr)
        SetOvexkitModule(hInstance);
    const HINSTANCE module = hGetOvexkitModule();
    // Only empty slots are loaded, so a second call loads nothing twice, and a resource that
    // failed to load is tried again.
    for (std::size_t i = 0; i < hIcons.size(); ++i)
        if (hIcons[i] == nullptr)
            hIcons[i] = LoadIcon(module, kIconNames[i]);
    if (hbmLeftRip == nullptr)
        hbmLeftRip = LoadBitmap(module, "OVEXLEFTRIP");
    if (hcurNoDrop == nullptr)
        hcurNoDrop = LoadCursor(module, "NoDropCursor");
    if (hcurDragCopy == nullptr)
        hcurDragCopy = LoadCursor(module, "OvexDragCopyCursor");
    LoadManagerResources();
}

bool OvexResourceMgr::SetIniFile(const char* name)
{
    const std::string_view text = kittext::View(name);
    // With a 145-byte field a 144-character name fits with its terminator; a 145-character one is
    // refused and the old name kept.
    if (text.size() >= szIniFile.size())
        return false;
    kittext::CopyBounded(szIniFile.data(), szIniFile.size(), text);
    return true;
}

const char* OvexResourceMgr::szGetPath(KitPath which) const { return szPaths[Slot(which)].data(); }

bool OvexResourceMgr::SetPath(KitPath which, const char* path)
{
    PathText& field = szPaths[Slot(which)];
    const std::string_view text = kittext::View(path);
    if (text.size() >= field.size())
        return false;
    kittext::CopyBounded(field.data(), field.size(), text);
    return true;
}

// Pens and brushes -------------------------------------------------------------------------------------

void OvexResourceMgr::CreatePensAndBrushes()
{
    hpenPens[Slot(KitPen::Grey1)] = CreatePen(PS_SOLID, 1, 0x808080);
    hpenPens[Slot(KitPen::Grey2)] = CreatePen(PS_SOLID, 2, 0x808080);
    hpenPens[Slot(KitPen::Black2)] = CreatePen(PS_SOLID, 2, 0x000000);
    hpenPens[Slot(KitPen::LightGreyDotted)] = CreatePen(PS_DOT, 1, 0xC0C0C0);
    hpenPens[Slot(KitPen::GreyDashed)] = CreatePen(PS_DASH, 1, 0x808080);
    hpenPens[Slot(KitPen::Blue1)] = CreatePen(PS_SOLID, 1, 0xC00000);
    hpenPens[Slot(KitPen::Red1)] = CreatePen(PS_SOLID, 1, 0x0000C0);
    // Fills fixed brushes 0-14 from the table; index 15 is made by the system-colour step below.
    for (int i = 0; i < WINDOW_BRUSH_INDEX; ++i)
        hbrBrushes[static_cast<std::size_t>(i)] = CreateSolidBrush(kFixedBrushColours[i]);
    CreateSysColorPensAndBrushes();
}

// Overwrites its handles without deleting them, so a rebuild must call
// DeleteSysColorPensAndBrushes first.
void OvexResourceMgr::CreateSysColorPensAndBrushes()
{
    hpenPens[Slot(KitPen::WindowFrame)] = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    hpenPens[Slot(KitPen::ButtonHighlight)] = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    hpenPens[Slot(KitPen::ButtonShadow)] = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    hbrSysBrushes[Slot(KitSysBrush::Menu)] = CreateSolidBrush(GetSysColor(COLOR_MENU));
    hbrSysBrushes[Slot(KitSysBrush::Highlight)] = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    hbrSysBrushes[Slot(KitSysBrush::ActiveCaption)] = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    hbrSysBrushes[Slot(KitSysBrush::InactiveCaption)] = CreateSolidBrush(GetSysColor(COLOR_INACTIVECAPTION));
    hbrSysBrushes[Slot(KitSysBrush::ButtonFace)] = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    hbrBrushes[WINDOW_BRUSH_INDEX] = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    // These colours are kept as values, read once here and again on each rebuild.
    crHighlight = GetSysColor(COLOR_HIGHLIGHT);
    crHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    crButtonFace = GetSysColor(COLOR_BTNFACE);
}

// Only the objects made from system colours are deleted, so fixed brushes and those from
// CreateABrush survive a colour change.
void OvexResourceMgr::DeleteSysColorPensAndBrushes()
{
    DeleteGdiObject(hpenPens[Slot(KitPen::WindowFrame)]);
    DeleteGdiObject(hpenPens[Slot(KitPen::ButtonHighlight)]);
    DeleteGdiObject(hpenPens[Slot(KitPen::ButtonShadow)]);
    for (HBRUSH& brush : hbrSysBrushes)
        DeleteGdiObject(brush);
    DeleteGdiObject(hbrBrushes[WINDOW_BRUSH_INDEX]);
}

void OvexResourceMgr::DeletePensAndBrushes()
{
    for (HPEN& pen : hpenPens)
        DeleteGdiObject(pen);
    for (HBRUSH& brush : hbrSysBrushes)
        DeleteGdiObject(brush);
    for (HBRUSH& brush : hbrBrushes)
        DeleteGdiObject(brush);
}

HPEN OvexResourceMgr::hpenGet(KitPen which) const
{
    // An out-of-range pen gives null rather than indexing past the array.
    return which < KitPen::Count ? hpenPens[Slot(which)] : nullptr;
}

HBRUSH OvexResourceMgr::hbrGetSysBrush(KitSysBrush which) const
{
    return which < KitSysBrush::Count ? hbrSysBrushes[Slot(which)] : nullptr;
}

HBRUSH OvexResourceMgr::hbrGetBrush(int index) const
{
    return index >= 0 && index < RESOURCE_BRUSH_SLOTS ? hbrBrushes[static_cast<std::size_t>(index)] : nullptr;
}

int OvexResourceMgr::CreateABrush(COLORREF color)
{
    // With slots 16 and 17 in use and 18 empty, the new brush goes to 18 and 18 is returned.
    for (int index = RESOURCE_FIXED_BRUSHES; index < RESOURCE_BRUSH_SLOTS; ++index) {
        HBRUSH& slot = hbrBrushes[static_cast<std::size_t>(index)];
        if (slot == nullptr) {
            slot = CreateSolidBrush(color);
            // 0 reports failure because index 0 is a fixed brush and is never handed out here.
            return slot != nullptr ? index : 0;
        }
    }
    return 0;
}

void OvexResourceMgr::DeleteABrush(int index)
{
    if (index >= 0 && index < RESOURCE_BRUSH_SLOTS)
        DeleteGdiObject(hbrBrushes[static_cast<std::size_t>(index)]);
}

// Icons and cursors ------------------------------------------------------------------------------------

HICON OvexResourceMgr::hGetIcon(KitIcon which) const
{
    return which < KitIcon::Count ? hIcons[Slot(which)] : nullptr;
}

HCURSOR OvexResourceMgr::SetObjectCursor(HCURSOR cursor)
{
    // SetCursor is called only when the cursor changes; the stored cursor is returned either way.
    if (cursor != hcurObject) {
        SetCursor(cursor);
        hcurObject = cursor;
    }
    return hcurObject;
}

HCURSOR OvexResourceMgr::SetDefaultCursor(HCURSOR cursor)
{
    // Only records the cursor; the one on screen is left as it is.
    hcurDefault = cursor;
    return hcurDefault;
}

HCURSOR OvexResourceMgr::GetDefaultCursor() { return hcurDefault; }

// Metrics, texts and names -----------------------------------------------------------------------------

int OvexResourceMgr::nGetLayoutMetric(int index) const
{
    // Indexes 0-8; any other gives 0 and nSetLayoutMetric ignores it.
    return index >= 0 && index < RESOURCE_LAYOUT_METRICS ? nLayoutMetrics[static_cast<std::size_t>(index)] : 0;
}

void OvexResourceMgr::nSetLayoutMetric(int index, int value)
{
    if (index >= 0 && index < RESOURCE_LAYOUT_METRICS)
        nLayoutMetrics[static_cast<std::size_t>(index)] = value;
}

void OvexResourceMgr::CopyString(char* out, std::size_t capacity, int index)
{
    // Non-positive indexes, including the 0 of an unset desired name, give an empty string without
    // asking the cache.
    if (index <= 0)
        kittext::CopyBounded(out, capacity, "");
    else
        stringCache.GetString(index, out, capacity);
}

int OvexResourceMgr::nGetKitTextIndex(int which) const
{
    // The indexes are zero-initialised, so an unset text comes back as 0, which CopyString turns
    // into "".
    return which >= 0 && which < RESOURCE_KIT_TEXTS ? nKitTextIndexes[static_cast<std::size_t>(which)] : 0;
}

void OvexResourceMgr::SetDesiredFile(const char* name)
{
    // The previous entry is removed before adding, so each desired name holds at most one cache
    // entry.
    if (nDesiredFileIndex != 0)
        stringCache.RemoveStringFromCache(nDesiredFileIndex);
    nDesiredFileIndex = stringCache.AddStringToCache(name);
}

void OvexResourceMgr::SetDesiredTitle(const char* title)
{
    if (nDesiredTitleIndex != 0)
        stringCache.RemoveStringFromCache(nDesiredTitleIndex);
    nDesiredTitleIndex = stringCache.AddStringToCache(title);
}

void OvexResourceMgr::GetDesiredFile(char* out, std::size_t capacity) { CopyString(out, capacity, nDesiredFileIndex); }

void OvexResourceMgr::GetDesiredTitle(char* out, std::size_t capacity)
{
    CopyString(out, capacity, nDesiredTitleIndex);
}

// International settings -------------------------------------------------------------------------------

void OvexResourceMgr::HandleWinINIChange(const char* section)
{
    // A null section counts as every section changing, so the system colours are rebuilt.
    if (section == nullptr || kittext::EqualsNoCase(section, "colors")) {
        // Deleting first is needed because the create step overwrites the handles, which would
        // otherwise be lost.
        DeleteSysColorPensAndBrushes();
        CreateSysColorPensAndBrushes();
    } else {
        ReadWinINI(section);
    }
}

// The section is ignored; all four [intl] values are reread each call.
void OvexResourceMgr::ReadWinINI(const char*)
{
    cTime = static_cast<char>(GetProfileInt("intl", "iTime", 48));
    char value[RESOURCE_DATE_FORMAT_SIZE] = {};
    GetProfileString("intl", "sDate", "-", value, sizeof value);
    // Only the first character of each separator is kept; the defaults apply when the key is
    // missing.
    cDateSeparator = value[0];
    GetProfileString("intl", "sTime", ":", value, sizeof value);
    cTimeSeparator = value[0];
    // The format is cut to fit the 10-byte field.
    GetProfileString("intl", "sShortDate", "M/d/yy", szShortDate.data(), static_cast<DWORD>(szShortDate.size()));
}

// Time -------------------------------------------------------------------------------------------------

void OvexResourceMgr::ResetTime() { dwTickBase = GetTickCount(); }

// Unsigned subtraction keeps the result right across one wraparound of the tick count.
DWORD OvexResourceMgr::GetElapsedTime() const { return GetTickCount() - dwTickBase; }

// Task names: there are no task handles to look into.
void OvexResourceMgr::GetModNameFromHTask(HANDLE, char* out, std::size_t capacity)
{
    // Always yields an empty, terminated string.
    kittext::CopyBounded(out, capacity, "");
}

void OvexResourceMgr::GetExeNameFromHTask(HANDLE, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, "");
}
