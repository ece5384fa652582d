#pragma once
// A temporary folder for a test, made with mkdtemp under the system's temporary directory and removed with
// everything in it afterwards; optionally made the configuration folder (XDG_CONFIG_HOME) for the test's
// duration, so the real user's settings are never touched.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
public:
    explicit TempFolder(bool asConfigHome = false)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tazel-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (asConfigHome) {
            const char* old = std::getenv("XDG_CONFIG_HOME");
            saved = old ? old : "";
            hadConfig = old != nullptr;
            ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
            restore = true;
        }
    }
    ~TempFolder()
    {
        if (restore) {
            if (hadConfig)
                ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
            else
                ::unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;

private:
    std::string saved;
    bool hadConfig = false;
    bool restore = false;
};
