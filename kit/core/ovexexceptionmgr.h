#pragma once
// Message boxes built from the kit's message resources with parameter substitution, and the handling of
// file errors. Every box has no owner window; its default caption is the resource manager's.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

#include <string>

// The message about a folder or path that cannot be reached ("%1" is the folder or path).
inline constexpr int MSG_PATH_UNREACHABLE = 1513;

// Results of HandleError besides a message box's button.
inline constexpr int HANDLE_ERROR_CANCEL = 3;
inline constexpr int HANDLE_ERROR_SKIP = 5;
inline constexpr int HANDLE_ERROR_UNIQUE_NAME = 100;
inline constexpr int HANDLE_ERROR_REPLACE_FAILED = 101;
inline constexpr int HANDLE_ERROR_SKIP_CLASH = 102;

// File-error states: 3 names the file itself in the message.
inline constexpr int FILE_ERROR_STATE_NONE = 0;
inline constexpr int FILE_ERROR_STATE_RETRIED = 2;
inline constexpr int FILE_ERROR_STATE_NAME_FILE = 3;

class OvexExceptionMgr : public OvexSession {
public:
    explicit OvexExceptionMgr(OvexSessionMgr* mgr);
    ~OvexExceptionMgr() override = default;

    // Beeps and shows `text` with the default caption, MB_ICONERROR | MB_ABORTRETRYIGNORE; the button.
    int ShowErrorMsg(const char* text);
    // The message resource `messageId` with "%1" (after "%%" and "%0" became "%1") replaced by `s1`, "%2"
    // by the first character of `s2` and "%3" by the file name and extension of the path `s3`. Caption:
    // resource `captionId`, else the default. Flags 0 stand for MB_ICONERROR | MB_ABORTRETRYIGNORE.
    // 0 for message id 0, else the button.
    int ShowErrorMsg(int messageId, int captionId, const char* s1, const char* s2, const char* s3,
                     unsigned flags);
    int ShowConfirmMsg(const char* text);
    // 0 when the root of drive `drive` (0 = A:) answers; 2 when it does not (with flag 2 the user is asked
    // to retry first).
    int IsDriveHappy(int drive, int flags);
    // Shows the message that fits the file error `error` for `name` or `path` and returns what the caller
    // does next: a button, or one of the HANDLE_ERROR_* results.
    int HandleError(int error, const char* name, const char* path);

    int nGetFileErrorState() const { return nFileErrorState; }
    void nSetFileErrorState(int state) { nFileErrorState = state; }

private:
    // The resource manager's default caption ("" without one).
    std::string DefaultCaption();
    std::string FillFileErrorText(int messageId, const char* name, const char* path);
    int ShowFileErrorMsg(int messageId, const char* name, const char* path);
    int HandleFileClash(int error, const char* name, const char* path);

    int nFileErrorState = FILE_ERROR_STATE_NONE;
};
