#pragma once
// A thin layer over the file functions with the kit's open flags. Results are the file layer's own.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

// The kit's open flags that differ from the file layer's.
inline constexpr unsigned OVEX_OF_CREATE = 0x100;
inline constexpr unsigned OVEX_OF_KIT_ONLY = 0x8000;

class OvexFileMgr : public OvexSession {
public:
    explicit OvexFileMgr(OvexSessionMgr* mgr);
    ~OvexFileMgr() override = default;

    // 1 and the attributes in `out`, 0 when the file does not exist.
    int OvexGetFileAttributes(const char* name, unsigned long* out);
    int OvexSetFileAttributes(const char* name, unsigned long attributes);
    // The last-write time as DOS date and time; 0 on failure.
    int OvexGetFileTime(HFILE file, unsigned* date, unsigned* time);
    int OvexSetFileTime(HFILE file, unsigned date, unsigned time);
    HFILE OvexOpenFile(const char* name, unsigned flags);
    // Copies, replacing the target.
    int OvexCopyFile(const char* from, const char* to);
    unsigned OvexGetDriveType(const char* root);
    // Drive number 0 is A:.
    unsigned OvexGetDriveType(unsigned drive);
    int OvexCloseFile(HFILE file);
    // The kit's flag 0x100 becomes OF_CREATE and its flag 0x8000 is dropped; returns 1.
    int TransformOvexOFAttributesToWIN32OFAttributes(unsigned* flags);
};
