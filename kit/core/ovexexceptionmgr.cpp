/*
 * Shows Win32 message boxes built from string resources and turns file-operation error codes into
 * the fitting message and a result for the caller. The constructor first registers the kit's own
 * wording for every listed message id that the module lacks. ResourceText reads texts back through
 * the string cache, placeholders are substituted, and Bound caps each substituted text at 2048
 * characters. HandleError takes and resets nFileErrorState, which FillFileErrorText reads to
 * choose between a file's name and its path. Clashes go to HandleFileClash, which acts on the
 * preference manager's clash action.
 */
#include "kit/core/ovexexceptionmgr.h"

#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <string>
#include <string_view>

namespace {

// Message ids of the kit's error and confirmation texts.
constexpr int kMsgConfirmCaption = 1212;
constexpr int kMsgDriveNotReady = 1506;
constexpr int kMsgDiskFull = 1512;
constexpr int kMsgAccessDenied = 1515;
constexpr int kMsgFileNotFound = 1529;
constexpr int kMsgFileExists = 1677;
constexpr int kMsgTooManyOpenFiles = 1681;
constexpr int kMsgCannotFind = 1685;
constexpr int kMsgFileError = 2328;

// The kit's wording of its message texts; a module that brings its own keeps them.
struct MessageText {
    int id;
    const char* text;
};

// Each id is registered only if the module has no string of its own under it; %1 marks where a
// drive, file name or path goes.
constexpr MessageText kMessageTexts[] = {
    {kMsgConfirmCaption, "Confirm"},
    {kMsgDriveNotReady, "Drive %1 is not ready."},
    {kMsgDiskFull, "There is not enough room on the disk to write %1."},
    {MSG_PATH_UNREACHABLE, "The folder or path %1 cannot be reached."},
    {kMsgAccessDenied, "Access to %1 is denied."},
    {kMsgFileNotFound, "%1 cannot be found."},
    {kMsgFileExists, "%1 already exists."},
    {kMsgTooManyOpenFiles, "Too many files are open to open %1."},
    {kMsgCannotFind, "%1 cannot be found. Check the name and try again."},
    {kMsgFileError, "%1 cannot be used: the file system reported an error."},
};

// The box used whenever no other flags are given: an error icon with Abort, Retry and Ignore,
// whose pressed button is what callers get back.
constexpr UINT kErrorBox = MB_ICONERROR | MB_ABORTRETRYIGNORE;
// Messages are cut here: a path of outside origin cannot make a box of any size.
constexpr std::size_t kMaxMessageLength = 2048;
// Bit of IsDriveHappy's flags that allows asking the user to retry; without it an unreadable drive
// answers 2 at once.
constexpr int kDriveFlagAsk = 2;
// How many times a drive that does not answer is asked for again before the answer is cancel.
constexpr int kDriveRetries = 3;

void RegisterMessageTexts()
{
    HINSTANCE module = GetMRIModule();
    for (const MessageText& message : kMessageTexts) {
        // A two-byte buffer is enough to test presence: LoadString gives 0 when the id has no
        // string in the module, and only then is the kit's text registered, so a module's own
        // wording wins.
        char probe[2] = {};
        if (LoadString(module, static_cast<UINT>(message.id), probe, sizeof probe) == 0)
            RegisterStringResource(module, static_cast<UINT>(message.id), message.text);
    }
}

// The string resource `id` through the string cache (its entry given back at once).
std::string ResourceText(int id)
{
    const int index = AddMRIString(id);
    // Index 0 means the cache has no text for the id, and the result is an empty string.
    if (index == 0)
        return {};
    // One byte beyond the length cap leaves room for the terminator.
    char text[kMaxMessageLength + 1] = {};
    CopyStringHandle(index, text, sizeof text);
    // The cache entry is released as soon as it is copied; the returned std::string owns its own
    // text.
    FreeStringHandle(index);
    return text;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement containing `from` is not
    // scanned again: replacing "%1" by "x%1" in "%1 %1" gives "x%1 x%1".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The name and extension of a path.
std::string_view FileNameOf(std::string_view path)
{
    // Splits at the last backslash, slash or colon, so "C:\docs\a.txt" and "C:a.txt" both give
    // "a.txt"; a path with none of these is returned whole.
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

void Bound(std::string& text)
{
    // Keeps the first 2048 characters; shorter texts are left as they are.
    if (text.size() > kMaxMessageLength)
        text.resize(kMaxMessageLength);
}

} // namespace

// Registering in the constructor puts the kit's texts in place before any box of this manager can
// ask for them.
OvexExceptionMgr::OvexExceptionMgr(OvexSessionMgr* mgr) : OvexSession(mgr) { RegisterMessageTexts(); }

std::string OvexExceptionMgr::DefaultCaption()
{
    // Stays empty when there is no resource manager, giving a box without a caption.
    char caption[RESOURCE_PATH_SIZE] = {};
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        resources->CopyString(caption, sizeof caption, resources->nGetKitTextIndex(KIT_TEXT_DEFAULT_CAPTION));
    return caption;
}

int OvexExceptionMgr::ShowErrorMsg(const char* text)
{
    MessageBeep(0);
    // A null text is shown as an empty box rather than handed to MessageBox.
    return MessageBox(nullptr, text != nullptr ? text : "", DefaultCaption().c_str(), kErrorBox);
}

int OvexExceptionMgr::ShowErrorMsg(int messageId, int captionId, const char* s1, const char* s2, const char* s3,
                                   unsigned flags)
{
    // Id 0 shows nothing and answers 0, which is no button id.
    if (messageId == 0)
        return 0;
    std::string text = ResourceText(messageId);
    const std::string caption = captionId != 0 ? ResourceText(captionId) : DefaultCaption();

    // "%%" and "%0" become "%1" first, so all three forms take s1; with s1 null they remain "%1"
    // in the shown text.
    ReplaceAll(text, "%%", "%1");
    ReplaceAll(text, "%0", "%1");
    if (s1 != nullptr)
        ReplaceAll(text, "%1", s1);
    // Only the first character of s2 is inserted: "D:\" contributes "D", and an empty s2 removes
    // "%2".
    if (s2 != nullptr)
        ReplaceAll(text, "%2", std::string_view(s2).substr(0, s2[0] != '\0' ? 1 : 0));
    // s3 contributes just its name and extension: "C:\docs\a.txt" becomes "a.txt".
    if (s3 != nullptr)
        ReplaceAll(text, "%3", FileNameOf(s3));
    Bound(text);

    MessageBeep(0);
    return MessageBox(nullptr, text.c_str(), caption.c_str(), flags != 0 ? flags : kErrorBox);
}

int OvexExceptionMgr::ShowConfirmMsg(const char* text)
{
    MessageBeep(0);
    // The caption is message 1212, which the constructor makes sure exists; a null text becomes an
    // empty box.
    return MessageBox(nullptr, text != nullptr ? text : "", ResourceText(kMsgConfirmCaption).c_str(),
                      MB_ICONERROR | MB_YESNOCANCEL);
}

int OvexExceptionMgr::IsDriveHappy(int drive, int flags)
{
    // Drives run from 0 for A: to 25 for Z:; any other number answers 2 without a check.
    if (drive < 0 || drive >= 26)
        return 2;
    // Drive 3 gives "D:\"; whether its root has readable attributes decides whether the drive
    // answers.
    const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    // The person is asked again a bounded number of times: a box that answers OK without anyone there (or
    // a drive that never comes) would otherwise ask for ever.
    for (int asked = 0; GetFileAttributes(root) == INVALID_FILE_ATTRIBUTES; ++asked) {
        // With flag 2 a drive that does not answer is asked about at most three times (asked 0, 1
        // and 2); the fourth failed check, or the first without the flag, answers 2.
        if ((flags & kDriveFlagAsk) == 0 || asked >= kDriveRetries)
            return 2;
        // The root fills %1 of the not-ready message, shown with OK and Cancel in place of the
        // default buttons.
        const int answer = ShowErrorMsg(kMsgDriveNotReady, 0, root, nullptr, nullptr, MB_OKCANCEL);
        // OK (or a Retry button) checks the drive again; Cancel or closing the box answers 2.
        if (answer != IDOK && answer != IDRETRY)
            return 2;
    }
    return 0;
}

int OvexExceptionMgr::HandleError(int error, const char* name, const char* path)
{
    // The state is taken and reset first, so a state set by a caller counts for this one call only
    // unless a case below sets it again.
    const int previous = nFileErrorState;
    nFileErrorState = FILE_ERROR_STATE_NONE;

    switch (error) {
    case 2:
        // A not-found error after a retry, or after an earlier name-based message, names the file
        // in the check-the-name message and keeps the state at name-file so the next one does the
        // same.
        if (previous == FILE_ERROR_STATE_RETRIED || previous == FILE_ERROR_STATE_NAME_FILE) {
            nFileErrorState = FILE_ERROR_STATE_NAME_FILE;
            return ShowFileErrorMsg(kMsgCannotFind, name, path);
        }
        return ShowFileErrorMsg(kMsgFileNotFound, name, path);
    case 12:
    case -6:
        return ShowFileErrorMsg(kMsgFileNotFound, name, path);
    case 13:
        return ShowFileErrorMsg(kMsgAccessDenied, name, path);
    case 24:
        return ShowFileErrorMsg(kMsgTooManyOpenFiles, name, path);
    case -3:
    case -4:
        return ShowFileErrorMsg(MSG_PATH_UNREACHABLE, name, path);
    case -5:
        MessageBeep(0);
        // The disk-full box has no caption and OK/Cancel; its button is ignored and the caller is
        // always told to cancel.
        MessageBox(nullptr, FillFileErrorText(kMsgDiskFull, name, path).c_str(), "", MB_ICONERROR | MB_OKCANCEL);
        return HANDLE_ERROR_CANCEL;
    case -9:
        // Error -9 cancels without showing anything.
        return HANDLE_ERROR_CANCEL;
    case 17:
    case -10:
        // Both clash codes reach HandleFileClash, which gets the code to tell them apart.
        return HandleFileClash(error, name, path);
    default:
        // Any other code gets the general file-error message for the path.
        return ShowFileErrorMsg(kMsgFileError, name, path);
    }
}

int OvexExceptionMgr::HandleFileClash(int error, const char* name, const char* path)
{
    OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // Code -10 changes the stored preference itself, so later clashes of either code also take
    // unique names.
    if (error == -10 && preferences != nullptr)
        preferences->cFileClashAction = FILE_CLASH_UNIQUE_NAME;
    // Without a preference manager the action is 0, which falls to the default branch.
    const char action = preferences != nullptr ? preferences->cFileClashAction : 0;

    if (action == FILE_CLASH_UNIQUE_NAME) {
        // "C:\docs\a.txt" splits into folder "C:\docs\", stem "a" and suffix ".txt"; a name
        // without a dot has an empty suffix.
        const std::string_view full = kittext::View(path);
        const std::string_view file = FileNameOf(full);
        const std::string folder(full.substr(0, full.size() - file.size()));
        const std::size_t dot = file.rfind('.');
        const std::string stem(file.substr(0, dot));
        const std::string suffix(dot == std::string_view::npos ? std::string_view() : file.substr(dot));
        char unique[RESOURCE_PATH_SIZE] = {};
        // The desired file is set only when a unique name was made, but the unique-name result is
        // returned either way.
        if (resources != nullptr &&
            resources->MakeUniqueName(folder.c_str(), stem.c_str(), suffix.c_str(), unique, sizeof unique))
            resources->SetDesiredFile(unique);
        return HANDLE_ERROR_UNIQUE_NAME;
    }

    // Every other action clears a desired file left by an earlier unique-name clash.
    if (resources != nullptr)
        resources->SetDesiredFile("");
    switch (action) {
    case FILE_CLASH_REPLACE:
        // Replace deletes the existing file; with no path or a failed delete the caller gets
        // HANDLE_ERROR_REPLACE_FAILED.
        if (path == nullptr || !DeleteFile(path))
            return HANDLE_ERROR_REPLACE_FAILED;
        // After a successful delete the message names the file, and its button is the result.
        nFileErrorState = FILE_ERROR_STATE_NAME_FILE;
        return ShowFileErrorMsg(kMsgCannotFind, name, path);
    case FILE_CLASH_SKIP:
        return HANDLE_ERROR_SKIP_CLASH;
    default:
        // Any other action shows the already-exists message and, whatever its button, tells the
        // caller to skip.
        ShowFileErrorMsg(kMsgFileExists, name, path);
        return HANDLE_ERROR_SKIP;
    }
}

// The first "%x" of the message takes the file's name when the state says so, else its path.
std::string OvexExceptionMgr::FillFileErrorText(int messageId, const char* name, const char* path)
{
    std::string text = ResourceText(messageId);
    // The state is read at call time; HandleError has already reset it, so only paths that set
    // name-file use the name.
    const char* subject = nFileErrorState == FILE_ERROR_STATE_NAME_FILE ? name : path;
    // Only the first '%' and the character after it are replaced: "%1 cannot be found." with path
    // "C:\a.txt" gives "C:\a.txt cannot be found."; a '%' at the very end is left alone.
    const std::size_t at = text.find('%');
    if (at != std::string::npos && at + 1 < text.size())
        text.replace(at, 2, kittext::View(subject));
    Bound(text);
    return text;
}

int OvexExceptionMgr::ShowFileErrorMsg(int messageId, const char* name, const char* path)
{
    const std::string text = FillFileErrorText(messageId, name, path);
    MessageBeep(0);
    // The button pressed in the default abort/retry/ignore box is handed back to HandleError's
    // caller.
    return MessageBox(nullptr, text.c_str(), DefaultCaption().c_str(), kErrorBox);
}
