#pragma once
// A folder only this process can write to, made on first use in the user's runtime directory
// ($XDG_RUNTIME_DIR, else $TMPDIR, else /tmp; never beside the installed program) and removed with everything
// in it when its owner goes or the process exits. Files of fixed names (the texture manager's conversion
// outputs) are safe inside it: nobody else can put a link or a stale file under one of those names.
//
// A folder's owner holds a lock on the lock file inside it for as long as it lives: folders left behind by
// processes that died without their clean-up (killed, or stopped inside a call that never came back) are removed
// when a new one of the same prefix is made, and those of every prefix below when a 3D session starts. The lock
// tells a live owner wherever it runs (a container sharing the directory sees other process ids); a folder with
// no lock file, made by an older version, is judged by the process id its name holds.

#include <filesystem>
#include <string>
#include <string_view>

// The prefixes of the session's own folders: in-line and fetched images, model scripts that arrive as streams,
// and the texture manager's conversions.
inline constexpr std::string_view kImageFolderPrefix = "tazel-images-";
inline constexpr std::string_view kScriptFolderPrefix = "tazel-scripts-";
inline constexpr std::string_view kConversionFolderPrefix = "tazel-texconv-";
// The file inside each folder whose lock its owner holds.
inline constexpr std::string_view kPrivateFolderLockName = ".owner.lock";

class OvexPrivateFolder {
public:
    // `prefix` begins the folder's name; the process id and a random suffix follow it.
    explicit OvexPrivateFolder(std::string_view prefix) : prefix(prefix) {}
    ~OvexPrivateFolder();
    OvexPrivateFolder(const OvexPrivateFolder&) = delete;
    OvexPrivateFolder& operator=(const OvexPrivateFolder&) = delete;

    // The Linux path of `name` inside the folder, making the folder when there is none yet. Empty when no
    // folder can be made.
    std::string FilePath(std::string_view name);
    // The folder, empty before it is made.
    const std::filesystem::path& Folder() const { return folder; }

    // The directory private folders are made in.
    static std::filesystem::path Parent();
    // Removes the folders of every prefix above that belong to this user and to processes that have ended.
    static void RemoveFoldersOfEndedProcesses();

private:
    bool MakeIn(const std::filesystem::path& parent);

    std::string prefix;
    std::filesystem::path folder;
    // The lock file, open and locked while the folder lives; closed with it (and by any exec).
    int lockFile = -1;
};
