// Files through the path model, searches, temporary files and the path helpers.
#include "platform/win32/windows.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Turns a native path into its drive-letter form through win32::WindowsPath, so each test can hand
// its temporary folder to the Windows calls.
std::string WindowsForm(const std::string& native) { return win32::WindowsPath(native); }

TEST(Files, UpperCasedWindowsPathOpensTheLowerCaseFile)
{
    // "C:\TMP\X\PLUGIN.FLR" finds /tmp/x/plugin.flr: each missing component matches without case.
    TempFolder folder;
    // The folder's last component, reused below inside a hand-built Windows name.
    const std::string leaf = folder.path.substr(folder.path.rfind('/') + 1);
    std::filesystem::create_directory(folder.path + "/x");
    WriteFile(folder.path + "/x/plugin.flr", "folder file");
    std::string upper = "C:\\TMP\\" + leaf + "\\X\\PLUGIN.FLR";
    // Index 7 is the first byte after the seven characters "C:\TMP\", so only the folder's own
    // name and what follows are upper-cased; a leaf "abc" gives "C:\TMP\ABC\X\PLUGIN.FLR".
    for (std::size_t i = 7; i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    // The hand-built name reaches the folder only if it lies under /tmp, with C: standing for the
    // root.
    ASSERT_EQ(folder.path.rfind("/tmp/", 0), 0u) << "the test needs its folder under /tmp";
    HANDLE h = CreateFile(upper.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD read = 0;
    // The buffer is larger than the 11-byte file, so the read stops at the end and read gives the
    // count actually copied.
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "folder file");
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    EXPECT_TRUE(CloseHandle(h));
    // A handle closed once is gone: closing it again fails with ERROR_INVALID_HANDLE, and reading
    // through it fails too.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, buffer, 1, &read, nullptr));
    // The same through the 16-bit calls.
    OFSTRUCT of;
    HFILE f = OpenFile(upper.c_str(), &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lread(f, buffer, 6), 6u);
    // After 6 bytes are read, seeking 0 from FILE_END returns the full length, the 11 bytes of
    // "folder file".
    EXPECT_EQ(_llseek(f, 0, FILE_END), 11);
    EXPECT_EQ(_lclose(f), 0);
    // One extra letter names no file, so OpenFile returns HFILE_ERROR and puts the reason in
    // of.nErrCode.
    EXPECT_EQ(OpenFile((upper + "X").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST(Files, CreateWriteSeekAndDispositions)
{
    TempFolder folder;
    const std::string name = WindowsForm(folder.path) + "\\New.dat";
    // CREATE_NEW with share mode 0 needs the name to be absent, which holds in the fresh folder.
    HANDLE h = CreateFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(h, "abcdef", 6, &done, nullptr));
    EXPECT_EQ(done, 6u);
    // Seeking to 2 and reading one byte leaves the pointer at 3, so SetEndOfFile cuts "abcdef" to
    // "abc", size 3.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    char c[2] = {};
    EXPECT_TRUE(ReadFile(h, c, 1, &done, nullptr));
    EXPECT_EQ(c[0], 'c');
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 3u);
    FILETIME written;
    WORD date = 0, time = 0;
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    // The year field of a DOS date is its top seven bits, counted from 1980.
    EXPECT_TRUE(FileTimeToDosDateTime(&written, &date, &time));
    EXPECT_GT(date >> 9, 40);  // after 2020
    CloseHandle(h);
    // A second CREATE_NEW on the same name must fail with ERROR_FILE_EXISTS.
    EXPECT_EQ(CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // The folder itself can't be opened through OPEN_EXISTING as if it were a file.
    EXPECT_EQ(CreateFile(WindowsForm(folder.path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    FILETIME back;
    // Starting from DOS words, converting to FILETIME and back must give the same words unchanged.
    EXPECT_TRUE(DosDateTimeToFileTime(date, time, &back));
    WORD date2 = 0, time2 = 0;
    FileTimeToDosDateTime(&back, &date2, &time2);
    EXPECT_EQ(date, date2);
    EXPECT_EQ(time, time2);
}

TEST(Files, FindMatchesWildcardsWithoutCase)
{
    TempFolder folder;
    // Mixed-case names, one with no dot and one with blanks, plus a subfolder, so each pattern
    // below has something to take or leave.
    for (const char* name : {"a.flr", "B.FLR", "c.txt", "README", "long file name.flr"})
        WriteFile(folder.path + "/" + name, "x");
    std::filesystem::create_directory(folder.path + "/sub");
    // Collects every name FindFirstFile and FindNextFile yield for a pattern; with no match it
    // returns the empty set before the ERROR_NO_MORE_FILES and FindClose checks.
    auto find = [&](const std::string& pattern) {
        std::set<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE h = FindFirstFile((WindowsForm(folder.path) + "\\" + pattern).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            names.insert(data.cFileName);
        while (FindNextFile(h, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    // Case is ignored both ways: "*.FLR" takes "a.flr", and "?.flr" takes "B.FLR"; "?" stands for
    // one character, so "long file name.flr" is left out of the second.
    EXPECT_EQ(find("*.FLR"), (std::set<std::string>{"a.flr", "B.FLR", "long file name.flr"}));
    EXPECT_EQ(find("?.flr"), (std::set<std::string>{"a.flr", "B.FLR"}));
    // "*.*" also takes a name with no dot and the subfolder.
    EXPECT_EQ(find("*.*").count("README"), 1u);
    EXPECT_EQ(find("*.*").count("sub"), 1u);
    EXPECT_TRUE(find("*.wrl").empty());
    // A search that finds nothing leaves ERROR_FILE_NOT_FOUND, not ERROR_NO_MORE_FILES.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile((WindowsForm(folder.path) + "\\long*").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The long name gets a short alternate: six upper-cased characters, "~1" and the first three
    // of its extension.
    EXPECT_STREQ(data.cAlternateFileName, "LONGFI~1.FLR");
    FindClose(h);
    // Searching a folder's exact name finds that folder, with the directory attribute and an empty
    // alternate name.
    h = FindFirstFile((WindowsForm(folder.path) + "\\sub").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_STREQ(data.cAlternateFileName, "");
    FindClose(h);
    // A search handle closed once can't be closed again.
    EXPECT_FALSE(FindClose(h));
}

TEST(Files, CopyMoveDeleteAndFolders)
{
    TempFolder folder;
    const std::string base = WindowsForm(folder.path);
    WriteFile(folder.path + "/one.txt", "content");
    // A source named in another case still copies; with TRUE an existing target refuses the copy,
    // with FALSE it is overwritten.
    EXPECT_TRUE(CopyFile((base + "\\ONE.TXT").c_str(), (base + "\\two.txt").c_str(), TRUE));
    EXPECT_FALSE(CopyFile((base + "\\one.txt").c_str(), (base + "\\two.txt").c_str(), TRUE));
    EXPECT_TRUE(CopyFile((base + "\\one.txt").c_str(), (base + "\\two.txt").c_str(), FALSE));
    // MoveFile does not replace: onto the existing two.txt it fails, onto a new name it works and
    // the old name is gone.
    EXPECT_FALSE(MoveFile((base + "\\one.txt").c_str(), (base + "\\two.txt").c_str()));
    EXPECT_TRUE(MoveFile((base + "\\one.txt").c_str(), (base + "\\three.txt").c_str()));
    EXPECT_EQ(GetFileAttributes((base + "\\one.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes((base + "\\THREE.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(SetFileAttributes((base + "\\three.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes((base + "\\three.txt").c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    // While the read-only attribute is set, DeleteFile fails with ERROR_ACCESS_DENIED; clearing it
    // lets the delete through, and a second delete fails because the file is gone.
    EXPECT_FALSE(DeleteFile((base + "\\three.txt").c_str()));  // read-only files stay
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(SetFileAttributes((base + "\\three.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile((base + "\\three.txt").c_str()));
    EXPECT_FALSE(DeleteFile((base + "\\three.txt").c_str()));
    EXPECT_TRUE(CreateDirectory((base + "\\Dir").c_str(), nullptr));
    // Folder names collide without regard to case: "dir" fails with ERROR_ALREADY_EXISTS after
    // "Dir", and "DIR" finds it.
    EXPECT_FALSE(CreateDirectory((base + "\\dir").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributes((base + "\\DIR").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(RemoveDirectory((base + "\\DIR").c_str()));
}

TEST(Files, CurrentDirectoryAndFullPathsAreInTheWindowsForm)
{
    TempFolder folder;
    char saved[MAX_PATH];
    // The current directory is saved so the test can put it back before returning;
    // GetCurrentDirectory returns 0 on failure.
    ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectory(WindowsForm(folder.path).c_str()));
    char cwd[MAX_PATH];
    GetCurrentDirectory(sizeof cwd, cwd);
    EXPECT_EQ(std::string(cwd), WindowsForm(folder.path));
    char full[MAX_PATH];
    LPSTR part = nullptr;
    // The relative name is joined to the current directory and "sub\.." collapses, giving
    // folder\file.wrl, with part pointing at its last component inside full.
    const DWORD n = GetFullPathName("sub\\..\\file.wrl", sizeof full, full, &part);
    EXPECT_EQ(std::string(full, n), WindowsForm(folder.path) + "\\file.wrl");
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "file.wrl");
    char tiny[4];
    // A 4-byte buffer is too small, so the call returns a length above the buffer size instead of
    // the path.
    EXPECT_GT(GetFullPathName("x", sizeof tiny, tiny, nullptr), sizeof tiny);
    EXPECT_TRUE(SetCurrentDirectory(saved));
    // Only drive C exists: D gives DRIVE_NO_ROOT_DIR.
    EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("D:\\"), DRIVE_NO_ROOT_DIR);
}

TEST(Files, TemporaryFilesAreCreatedFreshAndNeverThroughLinks)
{
    TempFolder folder;
    const std::string base = WindowsForm(folder.path);
    char name[MAX_PATH];
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        // Number 0 asks for a fresh name whose file is created; twenty calls must give twenty
        // different names.
        const UINT number = GetTempFileName(base.c_str(), "ovx", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_TRUE(names.insert(name).second);
        struct stat st;
        // lstat does not follow links, so a link at the name would fail S_ISREG; each file must be
        // a regular, empty file.
        ASSERT_EQ(lstat(win32::NativePath(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
    }
    // With a number given, only the name is formed.
    EXPECT_EQ(GetTempFileName(base.c_str(), "abcd", 0x1F, name), 0x1Fu);
    // The prefix is cut to three characters and the number written in hex: "abc" + "1F" + ".TMP".
    EXPECT_EQ(std::string(name), base + "\\abc1F.TMP");
    char temp[MAX_PATH];
    const DWORD n = GetTempPath(sizeof temp, temp);
    // n is the length without the terminating NUL, so temp[n - 1] is the last character, a
    // backslash.
    EXPECT_EQ(temp[n - 1], '\\');
}

TEST(Files, SplitAndMakePaths)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    // The drive keeps its colon, the folder its leading and trailing backslashes, and the
    // extension its dot.
    _splitpath("c:\\tazel\\system\\ovxmap.dll", drive, dir, fname, ext);
    EXPECT_STREQ(drive, "c:");
    EXPECT_STREQ(dir, "\\tazel\\system\\");
    EXPECT_STREQ(fname, "ovxmap");
    EXPECT_STREQ(ext, ".dll");
    // A bare name leaves the drive and extension empty.
    _splitpath("noext", drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(fname, "noext");
    EXPECT_STREQ(ext, "");
    char path[_MAX_PATH];
    // _makepath adds the ":" after the drive, the "\" before the name and the "." before the
    // extension.
    _makepath(path, "c", "\\dir", "file", "wrl");
    EXPECT_STREQ(path, "c:\\dir\\file.wrl");
    // Drives are numbered from 1 for A, so 3 is C; changing to 4, drive D, fails with -1.
    EXPECT_EQ(_getdrive(), 3);
    EXPECT_EQ(_chdrive(4), -1);
}

} // namespace
