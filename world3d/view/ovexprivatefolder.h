#pragma once
// A folder only this process can write to, made on first use in the user's runtime directory
// ($XDG_RUNTIME_DIR, else $TMPDIR, else /tmp; never beside the installed program) and removed with everything
// in it when its owner goes or the process exits. Files of fixed names (the texture manager's conversion
// outputs) are safe inside it: nobody else can put a link or a stale file under one of those names.
//
// A folder's name holds its process's id: folders of the same prefix left behind by processes that died
// without their clean-up are removed when a new one is made.

#include <filesystem>
#include <string>
#include <string_view>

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

private:
    bool MakeIn(const std::filesystem::path& parent);

    std::string prefix;
    std::filesystem::path folder;
};
