#pragma once
// The user preferences of section [OvexKit] of the session INI file, read once when the manager is made.
// Other parts read and set the fields directly.

#include "kit/core/ovexsession.h"

#include <cstddef>

inline constexpr std::size_t PREFERENCE_TEXT_SIZE = 145;

// What a copy or move does when the target name is taken.
inline constexpr char FILE_CLASH_UNIQUE_NAME = 1;
inline constexpr char FILE_CLASH_REPLACE = 2;
inline constexpr char FILE_CLASH_SKIP = 3;

class OvexPreferenceMgr : public OvexSession {
public:
    // Reads [OvexKit] of the resource manager's INI file (the defaults when there is none).
    explicit OvexPreferenceMgr(OvexSessionMgr* mgr);
    // Reads [OvexKit] of `iniFile` instead.
    OvexPreferenceMgr(OvexSessionMgr* mgr, const char* iniFile);
    ~OvexPreferenceMgr() override = default;

    // Reads every preference from [OvexKit] of `iniFile`; a null or empty name changes nothing.
    void ReadPreferences(const char* iniFile);

    char szDefaultPrinter[PREFERENCE_TEXT_SIZE] = "none";
    int nCommandRecallBuffer = 20;
    char cConfirmCopyMoveCreate = 0;
    char cConfirmDragDropOnDir = 0;
    char cConfirmDragDropOnTrashcan = 0;
    char cConfirmDOSCommands = 0;
    char cConfirmRename = 0;
    char cConfirmFirstDel = 0;
    char cConfirmEachDel = 0;
    char cConfirmFolderDel = 0;
    char cConfirmRepl = 0;
    char cConfirmClose = 0;
    char cConfirmShutdown = 0;
    // FILE_CLASH_*; 0 asks nobody and skips nothing.
    char cFileClashAction = 0;
    // 1 while an object whose title changes asks its parent about a title clash.
    char cRenaming = 0;
    char cUseSounds = 0;
    char cKeepOnTop = 0;
    char cNoTitlebar = 0;
    char cReplaceOnOpen = 0;
    char cDragWithTitle = 1;
};
