// "file:" URLs and the files they name: every form of this machine's URL, every byte of a name, and a name as a
// world writes it against a folder as it is on disk.

#include "platform/win32/fileurls.h"
#include "platform/win32/paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Escaped(unsigned char byte)
{
    char text[4];
    std::snprintf(text, sizeof text, "%%%02X", byte);
    return text;
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

} // namespace

TEST(FileUrls, AUrlOfThisMachineIsTakenApartAndDecoded)
{
    struct Case {
        const char* url;
        const char* path;
        char drive;
        const char* rest;
    };
    const Case cases[] = {
        {"file:///home/a%20b/w.wrl", "/home/a b/w.wrl", 0, ""},
        {"FILE://LocalHost/x", "/x", 0, ""},
        {"file://localhost", "", 0, ""},
        {"file://", "", 0, ""},
        {"file:/x/y", "/x/y", 0, ""},
        {"file:///home/my worlds/w.wrl", "/home/my worlds/w.wrl", 0, ""},
        // The kit's drive form: the path after the drive.
        {"file:///C|/dir/w.wrl", "/dir/w.wrl", 'C', ""},
        {"file://localhost/d:/w%20x.wrl", "/w x.wrl", 'd', ""},
        {"file:///C|", "", 'C', ""},
        {"file:///C|#top", "", 'C', "#top"},
        {"file:///CD|/w.wrl", "/CD|/w.wrl", 0, ""},
        {"file:///c", "/c", 0, ""},
        {"file:////server/share/a.wrl", "//server/share/a.wrl", 0, ""},
        // A '%' not followed by two hex digits stays.
        {"file:///none/100%.jpg", "/none/100%.jpg", 0, ""},
        {"file:///none/%4", "/none/%4", 0, ""},
        {"file:///none/%G1%", "/none/%G1%", 0, ""},
        {"file:///none/%%41", "/none/%A", 0, ""},
        {"file:///none/%2541", "/none/%41", 0, ""},
        {"file:///none/t%C3%ABx.jpg", "/none/t\xC3\xABx.jpg", 0, ""},
        {"file:///none/%2f%23%3f", "/none//#?", 0, ""},
        // The query and fragment end the path of a file on disk; a name on disk nowhere is kept whole.
        {"file:///tmp#Far", "/tmp", 0, "#Far"},
        {"file:///tmp?x=1#Far", "/tmp", 0, "?x=1#Far"},
        {"file:///none/tex #1.jpg", "/none/tex #1.jpg", 0, ""},
    };
    ASSERT_FALSE(fs::exists("/none"));
    for (const Case& c : cases) {
        const auto decoded = win32::FindFileOfUrl(c.url);
        ASSERT_TRUE(decoded) << c.url;
        EXPECT_EQ(decoded->path, c.path) << c.url;
        EXPECT_EQ(decoded->drive, c.drive) << c.url;
        EXPECT_EQ(decoded->rest, c.rest) << c.url;
    }
    // Another scheme, another host, no scheme, and a NUL byte, which would cut the name short: no local file.
    for (const char* url : {"http://h/x.wrl", "file://server/x.wrl", "file://localhost.example/x", "/x.wrl", "",
             "fil", "file:///a%00b", "file:///a/%00"})
        EXPECT_FALSE(win32::FindFileOfUrl(url)) << url;
}

TEST(FileUrls, EveryByteOfAFoldersNameIsFoundEscapedOrAsItIs)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string escaped = Escaped(byte);
        const auto decoded = win32::FindFileOfUrl("file:///none/" + escaped + "x");
        ASSERT_TRUE(decoded) << escaped;
        EXPECT_EQ(decoded->path, "/none/" + std::string(1, static_cast<char>(byte)) + "x") << escaped;
        if (byte == '/')
            continue;
        const std::string name = "n" + std::string(1, static_cast<char>(byte)) + "m";
        const std::string dir = folder.path + "/" + name;
        ASSERT_TRUE(fs::create_directory(dir)) << escaped;
        Touch(dir + "/my wall.bmp");
        // As the host writes it: every byte escaped.
        const auto written = win32::FindFileOfUrl("file://" + folder.path + "/n" + escaped + "m/my%20wall.bmp");
        ASSERT_TRUE(written) << escaped;
        EXPECT_EQ(written->path, dir + "/my wall.bmp") << escaped;
        EXPECT_EQ(written->rest, "") << escaped;
        // As the kit joins its folder on disk to a name as a world writes it.
        const auto joined = win32::FindFileOfUrl("file://localhost/C|" + dir + "/my%20wall.bmp");
        ASSERT_TRUE(joined) << escaped;
        EXPECT_EQ(joined->path, dir + "/my wall.bmp") << escaped;
        EXPECT_EQ(joined->drive, 'C') << escaped;
        EXPECT_EQ(joined->rest, "") << escaped;
        // And the kit's path of it, its '/' made '\\' (so that a '\\' of the name is one more), is that file.
        std::string kitPath = "C:" + joined->path;
        std::replace(kitPath.begin(), kitPath.end(), '/', '\\');
        EXPECT_EQ(win32::NativePath(kitPath), dir + "/my wall.bmp") << escaped;
    }
}

TEST(FileUrls, ANameAsWrittenThatIsOnDiskIsThatFileAndAFragmentEndsOnlyWhatIsNot)
{
    TempFolder folder;
    const std::string dir = folder.path + "/C# stuff 100%";
    ASSERT_TRUE(fs::create_directory(dir));
    for (const char* name : {"tex #1.jpg", "100%.jpg", "a%20b.jpg", "a b.jpg", "w.wrl", "q?.jpg"})
        Touch(dir + "/" + name);
    struct Case {
        const char* written;
        const char* file;
        const char* rest;
    };
    const Case cases[] = {
        {"tex #1.jpg", "tex #1.jpg", ""},
        {"tex%20#1.jpg", "tex #1.jpg", ""},
        {"100%.jpg", "100%.jpg", ""},
        {"q?.jpg", "q?.jpg", ""},
        // A name on disk that holds "%20" itself is the file of that name; the other is reached as "a b.jpg".
        {"a%20b.jpg", "a%20b.jpg", ""},
        {"a b.jpg", "a b.jpg", ""},
        {"a%2520b.jpg", "a%20b.jpg", ""},
        {"w.wrl#Far", "w.wrl", "#Far"},
        {"w.wrl?x=1#Far", "w.wrl", "?x=1#Far"},
        // A name that holds a '#' or a "%20" of its own, then a viewpoint: the part before each '#' is tried, as
        // written and decoded.
        {"tex #1.jpg#Far", "tex #1.jpg", "#Far"},
        {"tex%20#1.jpg#Far", "tex #1.jpg", "#Far"},
        {"tex%20%231.jpg#Far", "tex #1.jpg", "#Far"},
        {"a%20b.jpg#Far", "a%20b.jpg", "#Far"},
        {"a%20b.jpg?x#Far", "a%20b.jpg", "?x#Far"},
        {"q?.jpg#Far", "q?.jpg", "#Far"},
        // A missing file is named as it would be on disk.
        {"gone #2.jpg", "gone #2.jpg", ""},
        {"my%20gone.jpg", "my gone.jpg", ""},
    };
    for (const Case& c : cases) {
        const auto found = win32::FindFileOfUrl("file://" + dir + "/" + c.written);
        ASSERT_TRUE(found) << c.written;
        EXPECT_EQ(found->path, dir + "/" + c.file) << c.written;
        EXPECT_EQ(found->rest, c.rest) << c.written;
    }
    // A folder that is on disk with a '#' is no fragment; the same URL with the folder missing is one.
    const auto missing = win32::FindFileOfUrl("file://" + folder.path + "/gone#x/w.wrl");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->path, folder.path + "/gone#x/w.wrl");
    const auto cut = win32::FindFileOfUrl("file://" + folder.path + "/#x/w.wrl");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->path, folder.path + "/");
    EXPECT_EQ(cut->rest, "#x/w.wrl");
}

TEST(FileUrls, AMarkEndsANameOnDiskWithinTheLongestNameAFileMayHaveAfterAnyNumberOfMarks)
{
    TempFolder folder;
    // The longest name a file may have, written with a "%20" for each of its blanks: longer as written than a
    // file's name may be, but not decoded.
    const std::string longest(NAME_MAX - 4, 'n');
    Touch(folder.path + "/zz");
    Touch(folder.path + "/a b" + longest.substr(3) + ".wrl");
    Touch(folder.path + "/" + longest + ".wrl");
    struct Case {
        std::string written;
        std::string file;
        std::string rest;
    };
    const std::string marks(64000, '#');
    const Case cases[] = {
        {"zz" + marks, "zz", marks},
        {"zz?" + marks, "zz", "?" + marks},
        {"a%20b" + longest.substr(3) + ".wrl#Far", "a b" + longest.substr(3) + ".wrl", "#Far"},
        {longest + ".wrl" + marks, longest + ".wrl", marks},
        // Past the longest name, no mark ends one: the part is a missing file's name, its marks kept.
        {longest + ".wrlx#Far", longest + ".wrlx#Far", ""},
        {"gone" + marks, "gone" + marks, ""},
    };
    for (const Case& c : cases) {
        const auto found = win32::FindFileOfUrl("file://" + folder.path + "/" + c.written);
        ASSERT_TRUE(found) << c.written.substr(0, 40);
        EXPECT_EQ(found->path, folder.path + "/" + c.file) << c.written.substr(0, 40);
        EXPECT_EQ(found->rest, c.rest) << c.written.substr(0, 40);
    }
    // A path past the longest a path may be names nothing on disk, however its parts end: each is decoded whole.
    std::string deep;
    while (deep.size() < PATH_MAX)
        deep += "/d%41#x";
    const auto found = win32::FindFileOfUrl("file://" + folder.path + deep + "/zz#Far");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rest, "");
    EXPECT_TRUE(found->path.ends_with("/dA#x/zz#Far"));
}

TEST(FileUrls, WhyAUrlNamesNoFileAndHowItsNameIsShown)
{
    struct Case {
        const char* url;
        win32::FileUrlRefusal why;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"file:///none/w.wrl", win32::FileUrlRefusal::None, "/none/w.wrl"},
        {"file://localhost", win32::FileUrlRefusal::None, "/"},
        {"file:///none/a%00b.wrl", win32::FileUrlRefusal::NulByte, std::string("/none/a\0b.wrl", 13)},
        {"file:///none/%00/w.wrl", win32::FileUrlRefusal::NulByte, std::string("/none/\0/w.wrl", 13)},
        {"file://otherhost/x.wrl", win32::FileUrlRefusal::OtherMachine, std::nullopt},
        {"http://h/x.wrl", win32::FileUrlRefusal::NotFileUrl, std::nullopt},
        {"w.wrl", win32::FileUrlRefusal::NotFileUrl, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::WhyNoFileOfUrl(c.url), c.why) << c.url;
        EXPECT_EQ(win32::ShownPathOfFileUrl(c.url), c.shown) << c.url;
    }
    // A name with a NUL byte names no entry, even where the part before the byte does.
    TempFolder folder;
    Touch(folder.path + "/a");
    EXPECT_EQ(win32::WhyNoFileOfUrl("file://" + folder.path + "/a%00b#x"), win32::FileUrlRefusal::NulByte);
}
