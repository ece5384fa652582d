// The path model's cost: what it asks of the file system for a name grows with the name's bytes, however
// long the name, and it still finds a folder whose name holds a '\'.

#include "platform/win32/paths.h"
#include "platform/win32/windows.h"
#include "support/repeated_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A file system in which `exists` says what is there (nothing matches without regard to case), counting what
// the path model asks.
class CountedLookups final : public win32::PathLookups {
public:
    explicit CountedLookups(std::function<bool(const std::string&)> exists) : exists(std::move(exists)) {}

    bool Exists(const std::string& path) const override
    {
        ++asks;
        bytes += path.size();
        return exists(path);
    }

    std::optional<std::string> EntryLike(const std::string& dir, const std::string& name) const override
    {
        ++asks;
        bytes += dir.size() + name.size();
        return std::nullopt;
    }

    mutable std::size_t asks = 0;
    mutable std::size_t bytes = 0;

private:
    std::function<bool(const std::string&)> exists;
};

TEST(Paths, ANameOfMegabytesCostsWhatAShortOneDoes)
{
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    struct Case {
        const char* what;
        std::string piece;
        std::function<bool(const std::string&)> exists;
    };
    const Case cases[] = {
        // A texture's name of pieces split by '\\', each of which may be part of a folder's name holding one.
        {"missing pieces joined by backslashes", "a\\", [](const std::string& p) { return p == "/" || p == "/w"; }},
        {"missing pieces", "ab/", [](const std::string& p) { return p == "/" || p == "/w"; }},
        // Folders that are all there, till the path is longer than the system takes.
        {"every piece there", "d\\", [](const std::string&) { return true; }},
        {"the same folder again and again", ".\\", [](const std::string&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t asks[2] = {};
        std::size_t bytes[2] = {};
        for (const std::size_t megabytes : {1, 2}) {
            const std::string name = Repeated(c.piece, megabytes * kMegabyte) + "t.bmp";
            const CountedLookups lookups(c.exists);
            const std::string native = win32::NativePath("C:\\w\\" + name, lookups);
            // Kept as given, each '\\' a '/'.
            std::string expected = "/w/" + name;
            std::replace(expected.begin(), expected.end(), '\\', '/');
            EXPECT_EQ(native, expected);
            asks[megabytes - 1] = lookups.asks;
            bytes[megabytes - 1] = lookups.bytes;
        }
        // Nothing past the longest path the system takes is asked: twice the name costs the same.
        EXPECT_EQ(asks[0], asks[1]);
        EXPECT_EQ(bytes[0], bytes[1]);
        EXPECT_LE(bytes[1], std::size_t{PATH_MAX} * PATH_MAX);
    }
}

TEST(Paths, ALongNameOnDiskNamesNothingAndAFolderHoldingABackslashIsFound)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string dir = folder.path + "/my\\worlds";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    std::ofstream(dir + "/wall.bmp") << "BM";
    std::string kitFolder = "C:" + folder.path;
    std::replace(kitFolder.begin(), kitFolder.end(), '/', '\\');
    // The folder whose name holds a '\\', found in the kit's form of its path; its file without regard to case.
    EXPECT_EQ(win32::NativePath(kitFolder + "\\my\\worlds\\WALL.BMP"), dir + "/wall.bmp");
    // A texture's name of 2 MB beside it is missing, and says so at once.
    const std::string name = kitFolder + "\\my\\worlds\\" + Repeated("x\\", std::size_t{2} << 20) + "wall.bmp";
    EXPECT_EQ(GetFileAttributes(name.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
