// Copying, moving and deleting never lose data: copies are complete or absent, nothing is replaced that
// may not be, a copy onto its own source is refused, and a move leaves the file in exactly one place.
#include "platform/win32/windows.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Reads the whole file in binary mode, so byte comparisons are exact, including zero bytes.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists only top-level names. Comparing them with an exact set shows that no stray or partial file
// was left.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Converts a native path into the Windows form the API calls take.
std::string W(const std::string& native) { return win32::WindowsPath(native); }

TEST(FileSafety, CopyRefusalsLeaveBothFilesAsTheyWere)
{
    TempFolder folder;
    const std::string src = folder.path + "/source.txt", dst = folder.path + "/target.txt";
    struct Case {
        const char* what;
        std::string from, to;
        BOOL failIfExists;
        bool readOnlyTarget;
        DWORD error;
    };
    // Each case gives the source, the target, failIfExists, whether the target is made read-only,
    // and the expected error.
    const Case cases[] = {
        {"the source itself", src, src, FALSE, false, ERROR_SHARING_VIOLATION},
        {"the source in another spelling", src, folder.path + "/SOURCE.TXT", FALSE, false, ERROR_SHARING_VIOLATION},
        {"an existing target when told to fail", src, dst, TRUE, false, ERROR_FILE_EXISTS},
        {"a read-only target", src, dst, FALSE, true, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are rewritten in every case, so one case cannot affect the next.
        WriteFile(src, "source bytes");
        WriteFile(dst, "target bytes");
        if (c.readOnlyTarget)
            ::chmod(dst.c_str(), 0444);
        // The error is cleared so the check reads only what this CopyFile set.
        SetLastError(0);
        EXPECT_FALSE(CopyFile(W(c.from).c_str(), W(c.to).c_str(), c.failIfExists));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(ReadText(src), "source bytes");
        EXPECT_EQ(ReadText(dst), "target bytes");
        EXPECT_EQ(Names(folder.path), (std::set<std::string>{"source.txt", "target.txt"}));
        ::chmod(dst.c_str(), 0644);
    }
}

TEST(FileSafety, CopyReplacesAWritableTargetWholeAndKeepsTheMode)
{
    TempFolder folder;
    const std::string src = folder.path + "/a.bin", dst = folder.path + "/b.bin";
    // 200000 bytes of i * 7 modulo 256 include zeros and repeat no shorter pattern, so any dropped
    // or truncated byte shows.
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    WriteFile(src, bytes);
    ::chmod(src.c_str(), 0640);
    WriteFile(dst, "old");
    ASSERT_TRUE(CopyFile(W(src).c_str(), W(dst).c_str(), FALSE));
    EXPECT_EQ(ReadText(dst), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(dst.c_str(), &st), 0);
    // The target takes the source's 0640, not its old mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(folder.path), (std::set<std::string>{"a.bin", "b.bin"}));
}

TEST(FileSafety, ACopyFailingPartWayLeavesTheTargetFolderAsItWas)
{
    TempFolder source, target;
    const std::string src = source.path + "/big.bin";
    // A 256 KiB source, four times the 64 KiB limit below.
    WriteFile(src, std::string(256 * 1024, 'x'));
    WriteFile(target.path + "/big.bin", "older, shorter");
    WriteFile(target.path + "/other.txt", "other");

    // A size limit below the file's size makes the write fail part-way.
    BOOL replaced = TRUE, fresh = TRUE;
    DWORD replaceError = 0;
    {
        // The limit covers only the two copies. The checks after the block run without it.
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.held());
        replaced = CopyFile(W(src).c_str(), W(target.path + "/big.bin").c_str(), FALSE);
        // The error is read at once, before the next CopyFile can change it.
        replaceError = GetLastError();
        fresh = CopyFile(W(src).c_str(), W(target.path + "/new.bin").c_str(), TRUE);
    }

    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaceError, static_cast<DWORD>(ERROR_DISK_FULL));
    // A copy to a new name fails as well, and the name check shows no new.bin left behind.
    EXPECT_FALSE(fresh);
    EXPECT_EQ(Names(target.path), (std::set<std::string>{"big.bin", "other.txt"}));
    EXPECT_EQ(ReadText(target.path + "/big.bin"), "older, shorter");
    EXPECT_EQ(ReadText(src), std::string(256 * 1024, 'x'));
}

TEST(FileSafety, MoveNeverReplacesAndKeepsTheFileInOnePlace)
{
    TempFolder folder;
    const std::string a = folder.path + "/a.txt", b = folder.path + "/b.txt";
    WriteFile(a, "A");
    WriteFile(b, "B");
    // MoveFile does not overwrite: both files keep their bytes and the error is
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(MoveFile(W(a).c_str(), W(b).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadText(a), "A");
    EXPECT_EQ(ReadText(b), "B");
    // A missing source fails.
    EXPECT_FALSE(MoveFile(W(folder.path + "/missing.txt").c_str(), W(folder.path + "/c.txt").c_str()));
    EXPECT_TRUE(MoveFile(W(a).c_str(), W(folder.path + "/c.txt").c_str()));
    // a.txt is gone and c.txt holds its bytes, so the file exists in exactly one place.
    EXPECT_EQ(Names(folder.path), (std::set<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(ReadText(folder.path + "/c.txt"), "A");
}

// /dev/shm is a file system of its own on Linux: a move there from the temporary folder is a copy and a
// delete.
TEST(FileSafety, MoveAcrossFileSystemsCopiesThenDeletes)
{
    std::error_code error;
    // The error_code overload returns false instead of throwing when /dev/shm is missing.
    if (!std::filesystem::is_directory("/dev/shm", error))
        GTEST_SKIP() << "no second file system";
    TempFolder here;
    std::string pattern = "/dev/shm/tazel-move-XXXXXX";
    // mkdtemp rewrites the Xs in place, so pattern then names the created folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    struct stat a {}, b {};
    ::stat(here.path.c_str(), &a);
    ::stat(pattern.c_str(), &b);
    // Equal st_dev means one file system. The folder is removed before skipping.
    if (a.st_dev == b.st_dev) {
        std::filesystem::remove_all(pattern, error);
        GTEST_SKIP() << "one file system";
    }
    WriteFile(here.path + "/f.txt", "moved bytes");
    EXPECT_TRUE(MoveFile(W(here.path + "/f.txt").c_str(), W(pattern + "/f.txt").c_str()));
    EXPECT_EQ(ReadText(pattern + "/f.txt"), "moved bytes");
    // The source was deleted after the copy.
    EXPECT_TRUE(Names(here.path).empty());
    // This folder lies outside TempFolder, so it is removed here.
    std::filesystem::remove_all(pattern, error);
}

TEST(FileSafety, ReadOnlyFilesAreNotDeletedEvenForRoot)
{
    TempFolder folder;
    const std::string path = folder.path + "/keep.txt";
    WriteFile(path, "kept");
    ::chmod(path.c_str(), 0444);
    // On POSIX, removing a file depends on its folder's permissions, not its own mode, so the
    // expected refusal cannot come from the system call itself.
    EXPECT_FALSE(DeleteFile(W(path).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadText(path), "kept");
    EXPECT_FALSE(DeleteFile(W(folder.path).c_str()));  // folders go through RemoveDirectory
}

TEST(FileSafety, AnAbsentDriveNamesNothing)
{
    TempFolder folder;
    WriteFile(folder.path + "/x.txt", "x");
    const std::string onC = W(folder.path + "/x.txt");
    // W gives a path beginning with "C:". Replacing those two characters names the same file on
    // drive D.
    const std::string onD = "D:" + onC.substr(2);
    // Drive D first shows the same files as C.
    EXPECT_NE(GetFileAttributes(onD.c_str()), INVALID_FILE_ATTRIBUTES);
    // The drive letter's case does not matter: 'd' hides the drive and 'D' restores it.
    win32::SetDriveAbsent('d', true);
    EXPECT_EQ(GetFileAttributes("D:\\"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes(onD.c_str()), INVALID_FILE_ATTRIBUTES);
    // A copy onto the hidden drive fails, and the source on C stays.
    EXPECT_FALSE(CopyFile(onC.c_str(), (onD + ".copy").c_str(), FALSE));
    EXPECT_NE(GetFileAttributes(onC.c_str()), INVALID_FILE_ATTRIBUTES);
    win32::SetDriveAbsent('D', false);
    EXPECT_NE(GetFileAttributes("D:\\"), INVALID_FILE_ATTRIBUTES);
    // No copy appeared anywhere.
    EXPECT_EQ(Names(folder.path), (std::set<std::string>{"x.txt"}));
}

} // namespace
