#pragma once
// A folder only this process can write to, made on first use inside a chosen directory and removed with
// everything in it when its owner goes. Files of fixed names (the texture manager's conversion outputs) are
// safe inside it: nobody else can put a link or a stale file under one of those names.

#include <filesystem>
#include <string>
#include <string_view>

class OvexPrivateFolder {
public:
    // `prefix` begins the folder's name; a random suffix follows it.
    explicit OvexPrivateFolder(std::string_view prefix) : prefix(prefix) {}
    ~OvexPrivateFolder();
    OvexPrivateFolder(const OvexPrivateFolder&) = delete;
    OvexPrivateFolder& operator=(const OvexPrivateFolder&) = delete;

    // The Linux path of `name` inside the folder, making the folder in `parent` (a path of either form)
    // when there is none yet, or in the system's temporary directory when `parent` is empty or refuses it.
    // Empty when no folder can be made.
    std::string FilePath(std::string_view parent, std::string_view name);
    // The folder, empty before it is made.
    const std::filesystem::path& Folder() const { return folder; }

private:
    bool MakeIn(const std::filesystem::path& parent);

    std::string prefix;
    std::filesystem::path folder;
};
