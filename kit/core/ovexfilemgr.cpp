/*
 * Passes the kit's file requests to the Windows file functions, mostly one call each. The extra
 * work is turning an HFILE into a handle for the time functions, converting between the stored
 * last-write time and local DOS date and time, building a drive root from a drive number, and
 * rewriting the kit's open flags before OpenFile. Failures come back as the file layer's own
 * result, with no error detail kept here.
 */
#include "kit/core/ovexfilemgr.h"

#include "platform/win32/windows.h"

namespace {

// Turns the HFILE number from OvexOpenFile into the HANDLE that GetFileTime and SetFileTime take.
HANDLE FileHandle(HFILE file) { return HandleFromId<HANDLE>(static_cast<unsigned>(file)); }

} // namespace

OvexFileMgr::OvexFileMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

int OvexFileMgr::OvexGetFileAttributes(const char* name, unsigned long* out)
{
    const DWORD attributes = GetFileAttributes(name);
    // A missing or unreachable file answers 0 and leaves out untouched. Passing a null out only
    // tests whether the file exists.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (out != nullptr)
        *out = attributes;
    return 1;
}

int OvexFileMgr::OvexSetFileAttributes(const char* name, unsigned long attributes)
{
    return SetFileAttributes(name, static_cast<DWORD>(attributes));
}

int OvexFileMgr::OvexGetFileTime(HFILE file, unsigned* date, unsigned* time)
{
    FILETIME written{};
    FILETIME local{};
    WORD dosDate = 0;
    WORD dosTime = 0;
    // Each step needs the one before it: the UTC write time, then local time, then DOS form. A
    // failure at any step answers 0 and writes neither output.
    if (!GetFileTime(FileHandle(file), nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
        !FileTimeToDosDateTime(&local, &dosDate, &dosTime))
        return 0;
    if (date != nullptr)
        *date = dosDate;
    if (time != nullptr)
        *time = dosTime;
    return 1;
}

int OvexFileMgr::OvexSetFileTime(HFILE file, unsigned date, unsigned time)
{
    FILETIME local{};
    FILETIME written{};
    // This is the reverse path. The DOS fields are read as local time and turned back to UTC
    // before being set as the last-write time. Creation and access times are left as they are.
    if (!DosDateTimeToFileTime(static_cast<WORD>(date), static_cast<WORD>(time), &local) ||
        !LocalFileTimeToFileTime(&local, &written))
        return 0;
    return SetFileTime(FileHandle(file), nullptr, nullptr, &written);
}

HFILE OvexFileMgr::OvexOpenFile(const char* name, unsigned flags)
{
    // The rewrite changes only the local copy of flags. The OFSTRUCT is filled by OpenFile and
    // dropped on return.
    TransformOvexOFAttributesToWIN32OFAttributes(&flags);
    OFSTRUCT info{};
    return OpenFile(name, &info, flags);
}

int OvexFileMgr::OvexCopyFile(const char* from, const char* to) { return CopyFile(from, to, FALSE); }

unsigned OvexFileMgr::OvexGetDriveType(const char* root) { return GetDriveType(root); }

unsigned OvexFileMgr::OvexGetDriveType(unsigned drive)
{
    // Numbers past 25 have no drive letter. For example, 2 builds "C:\", while 26 answers
    // DRIVE_NO_ROOT_DIR without asking the system.
    if (drive >= 26)
        return DRIVE_NO_ROOT_DIR;
    const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    return GetDriveType(root);
}

int OvexFileMgr::OvexCloseFile(HFILE file) { return _lclose(file); }

int OvexFileMgr::TransformOvexOFAttributesToWIN32OFAttributes(unsigned* flags)
{
    if (flags == nullptr)
        return 1;
    // For example, 0x8100 ends as just OF_CREATE, and bits other than these two pass through. A
    // null pointer changes nothing and still answers 1.
    if ((*flags & OVEX_OF_CREATE) != 0)
        *flags = (*flags & ~OVEX_OF_CREATE) | OF_CREATE;
    *flags &= ~OVEX_OF_KIT_ONLY;
    return 1;
}
