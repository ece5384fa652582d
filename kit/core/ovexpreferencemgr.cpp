/*
 * Reads the [OvexKit] section of an INI file into the manager's fields: the default printer, the
 * command recall buffer size and a table of one-byte flags, each with its key and default. Both
 * constructors read once when the manager is made; the first finds the file through the resource
 * manager, the second is given it.
 */
#include "kit/core/ovexpreferencemgr.h"

#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

namespace {

constexpr char kSection[] = "OvexKit";
// The printer name is read with room for 143 characters.
constexpr DWORD kPrinterReadSize = 144;

// One flag: its key in the section, the member it fills, and the value it takes when the key is
// absent.
struct BytePreference {
    const char* key;
    char OvexPreferenceMgr::* field;
    int defaultValue;
};

// ReadPreferences walks this table, so a new flag needs only an entry here and its field;
// DragWithTitle is the one flag whose default is 1.
constexpr BytePreference kBytePreferences[] = {
    {"ConfirmCopyMoveCreate", &OvexPreferenceMgr::cConfirmCopyMoveCreate, 0},
    {"ConfirmDragDropOnDir", &OvexPreferenceMgr::cConfirmDragDropOnDir, 0},
    {"ConfirmDragDropOnTrashcan", &OvexPreferenceMgr::cConfirmDragDropOnTrashcan, 0},
    {"ConfirmDOSCommands", &OvexPreferenceMgr::cConfirmDOSCommands, 0},
    {"ConfirmRename", &OvexPreferenceMgr::cConfirmRename, 0},
    {"ConfirmFirstDel", &OvexPreferenceMgr::cConfirmFirstDel, 0},
    {"ConfirmEachDel", &OvexPreferenceMgr::cConfirmEachDel, 0},
    {"ConfirmFolderDel", &OvexPreferenceMgr::cConfirmFolderDel, 0},
    {"ConfirmRepl", &OvexPreferenceMgr::cConfirmRepl, 0},
    {"ConfirmClose", &OvexPreferenceMgr::cConfirmClose, 0},
    {"ConfirmShutdown", &OvexPreferenceMgr::cConfirmShutdown, 0},
    {"UseSounds", &OvexPreferenceMgr::cUseSounds, 0},
    {"KeepOnTop", &OvexPreferenceMgr::cKeepOnTop, 0},
    {"NoTitlebar", &OvexPreferenceMgr::cNoTitlebar, 0},
    {"ReplaceOnOpen", &OvexPreferenceMgr::cReplaceOnOpen, 0},
    {"DragWithTitle", &OvexPreferenceMgr::cDragWithTitle, 1},
};

} // namespace

OvexPreferenceMgr::OvexPreferenceMgr(OvexSessionMgr* mgr) : OvexSession(mgr)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    ReadPreferences(resources != nullptr ? resources->szGetIniFile() : nullptr);
}

OvexPreferenceMgr::OvexPreferenceMgr(OvexSessionMgr* mgr, const char* iniFile) : OvexSession(mgr)
{
    ReadPreferences(iniFile);
}

void OvexPreferenceMgr::ReadPreferences(const char* iniFile)
{
    // Returning here before any read leaves every field at its in-class initial value.
    if (iniFile == nullptr || iniFile[0] == '\0')
        return;
    // A missing key leaves "none" in the field.
    GetPrivateProfileString(kSection, "DefaultPrinter", "none", szDefaultPrinter, kPrinterReadSize, iniFile);
    // A missing key gives 20.
    nCommandRecallBuffer = static_cast<int>(GetPrivateProfileInt(kSection, "CommandRecallBuffer", 20, iniFile));
    // Each value is cast to char, so only its low byte is kept: 257 in the file gives 1.
    for (const BytePreference& preference : kBytePreferences)
        this->*preference.field =
            static_cast<char>(GetPrivateProfileInt(kSection, preference.key, preference.defaultValue, iniFile));
}
