// The private folders of a session: where they are made, who may enter them, and that none outlives its
// process: removed by its owner, by a quick exit, or by the next process that makes one of the same kind.

#include "support/ended_process.h"
#include "support/temp_folder.h"
#include "world3d/view/ovexprivatefolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it, with no value) for the test's duration.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

// The folders in `parent` whose names begin with `prefix`.
int FoldersOf(const fs::path& parent, const std::string& prefix)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(parent))
        n += entry.path().filename().string().starts_with(prefix);
    return n;
}

} // namespace

TEST(PrivateFolder, IsMadeForThisUserAloneInTheRuntimeDirectoryElseTheTemporaryOne)
{
    TempFolder runtime;
    TempFolder temporary;
    struct Case {
        const char* name;
        std::optional<std::string> runtimeDir;
        std::optional<std::string> tmpDir;
        std::string expected;
    };
    const Case cases[] = {
        {"runtime directory", runtime.path, temporary.path, runtime.path},
        {"no runtime directory", std::nullopt, temporary.path, temporary.path},
        {"a relative runtime directory", std::string("relative"), temporary.path, temporary.path},
        {"a runtime directory that is gone", runtime.path + "/gone", temporary.path, temporary.path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable xdg("XDG_RUNTIME_DIR", c.runtimeDir);
        ScopedVariable tmp("TMPDIR", c.tmpDir);
        fs::path made;
        {
            OvexPrivateFolder folder("tazel-probe-");
            const std::string file = folder.FilePath("x.bmp");
            ASSERT_FALSE(file.empty());
            made = folder.Folder();
            EXPECT_EQ(made.parent_path(), fs::path(c.expected));
            EXPECT_EQ(fs::path(file).parent_path(), made);
            EXPECT_TRUE(made.filename().string().starts_with("tazel-probe-" + std::to_string(getpid()) + "-"));
            EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        EXPECT_FALSE(fs::exists(made));
    }
}

TEST(PrivateFolder, FoldersOfDeadProcessesGoWhenANewOneIsMadeAndOthersStay)
{
    TempFolder parent;
    ScopedVariable xdg("XDG_RUNTIME_DIR", parent.path);
    const fs::path root(parent.path);
    const fs::path stale = root / ("tazel-probe-" + std::to_string(EndedProcess()) + "-aB3dEf");
    const fs::path living = root / ("tazel-probe-" + std::to_string(getppid()) + "-aB3dEf");
    const fs::path otherKind = root / ("tazel-other-" + std::to_string(EndedProcess()) + "-aB3dEf");
    const fs::path notOurs = root / "tazel-probe-x-aB3dEf";
    for (const fs::path& folder : {stale, living, otherKind, notOurs}) {
        fs::create_directories(folder);
        std::ofstream(folder / "left.bmp") << "x";
    }
    OvexPrivateFolder folder("tazel-probe-");
    ASSERT_FALSE(folder.FilePath("x").empty());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(living / "left.bmp"));
    EXPECT_TRUE(fs::exists(otherKind / "left.bmp"));
    EXPECT_TRUE(fs::exists(notOurs / "left.bmp"));
}

TEST(PrivateFolder, AQuickExitRemovesTheFoldersOfItsProcess)
{
    TempFolder parent;
    ScopedVariable xdg("XDG_RUNTIME_DIR", parent.path);
    const pid_t child = fork();
    if (child == 0) {
        // No destructor runs in a quick exit: the folders go all the same.
        auto* folder = new OvexPrivateFolder("tazel-probe-");
        const std::string file = folder->FilePath("x.bmp");
        std::ofstream(file) << "x";
        std::quick_exit(file.empty() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FoldersOf(parent.path, "tazel-probe-"), 0);
}

// The owner of a folder holds the lock of its lock file for its whole life: a live owner whose process id this
// process cannot see (another PID namespace sharing the directory) keeps its folder, and a folder whose lock
// nobody holds goes, whatever process now has its id.
TEST(PrivateFolder, AFolderIsKeptWhileItsLockIsHeldAndGoesOnceItIsFree)
{
    TempFolder parent;
    ScopedVariable xdg("XDG_RUNTIME_DIR", parent.path);
    const fs::path root(parent.path);
    struct Case {
        const char* name;
        pid_t pid;
        bool held;
        bool kept;
    };
    const Case cases[] = {
        {"held, its process id unknown here", EndedProcess(), true, true},
        {"free, its process id in use by another process", getppid(), false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        const fs::path folder = root / ("tazel-probe-" + std::to_string(c.pid) + "-" + std::to_string(c.held));
        fs::create_directories(folder);
        const int fd = ::open((folder / kPrivateFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        if (c.held) {
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        locks.push_back(fd);
    }
    OvexPrivateFolder folder("tazel-probe-");
    ASSERT_FALSE(folder.FilePath("x").empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(root / ("tazel-probe-" + std::to_string(c.pid) + "-" + std::to_string(c.held))), c.kept);
    }
    // The new folder's own lock is held by its owner.
    const int own = ::open((folder.Folder() / kPrivateFolderLockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_NE(flock(own, LOCK_EX | LOCK_NB), 0);
    ::close(own);
    for (const int fd : locks)
        ::close(fd);
}
