// Profile functions over INI files, win.ini's built-in values, and the registry with its tool.
#include "platform/win32/inifile.h"
#include "platform/win32/windows.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>


#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its allocator interface).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                        void (*onFree)(const volatile void*));
#endif

namespace {

const std::string kSample = std::string(TAZEL_SOURCE_DIR) + "/tests/platform/win32/fixtures/sample.ini";

// The buffer is pre-filled with 'X' one byte past capacity. The strlen check then proves the call
// wrote a NUL within capacity, exactly where its returned count says.
std::string Read(LPCSTR section, LPCSTR key, LPCSTR def, LPCSTR file, DWORD capacity = 256)
{
    std::vector<char> buffer(capacity + 1, 'X');
    const DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), capacity, file);
    EXPECT_EQ(std::strlen(buffer.data()), n);
    return std::string(buffer.data(), n);
}

TEST(Profile, FixtureValuesAndDefaultsReadBack)
{
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    };
    const Case cases[] = {
        {"System", "SystemPath", "", "c:\\tazel\\system\\"},
        {"system", "DATAPATH", "", "C:\\TAZEL\\DATA\\"},      // case-insensitive, blanks trimmed
        {"System", "Quoted", "", "  spaced value  "},          // quotes removed, inside kept
        {"System", "Missing", "c:\\dos\\  ", "c:\\dos\\"},     // default, trailing blanks dropped
        {"Nowhere", "Key", "none", "none"},
        {"OvexKit", "Empty", "default", ""},                   // present but empty is not the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, c.def, kSample.c_str()), c.expected) << c.key;
    // Capacity 6 leaves room for 5 characters and the NUL, so "c:\tazel\system\" reads as "c:\ta".
    EXPECT_EQ(Read("System", "SystemPath", "", kSample.c_str(), 6), "c:\\ta");  // cut to the buffer
    EXPECT_EQ(GetPrivateProfileInt("OvexKit", "UseSounds", 0, kSample.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("OvexKit", "CommType", 1, kSample.c_str()), 3u);
    // The unsigned result is cast back to int so the negative value can be compared.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("OvexKit", "Negative", 0, kSample.c_str())), -12);
    // A key that is present but not a number reads as 0, not as the default 7.
    EXPECT_EQ(GetPrivateProfileInt("OvexKit", "NotANumber", 7, kSample.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileInt("OvexKit", "Missing", 4, kSample.c_str()), 4u);
    EXPECT_EQ(GetPrivateProfileInt("OvexKit", "UseSounds", 0, "/no/such/file.ini"), 0u);
}

TEST(Profile, ListsOfSectionsKeysAndEntries)
{
    char buffer[256];
    // A null section and key list the section names, each ending in a NUL. The count covers them
    // but not the list's closing NUL: 7 + 8 + 14 = 29.
    const DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, kSample.c_str());
    EXPECT_EQ(std::string(buffer, n), std::string("System\0OvexKit\0Empty Section\0", 29));
    // A null key lists the section's keys the same way: 10 + 9 + 9 + 11 + 6 = 45.
    const DWORD keys = GetPrivateProfileString("OvexKit", nullptr, nullptr, buffer, sizeof buffer, kSample.c_str());
    EXPECT_EQ(std::string(buffer, keys), std::string("UseSounds\0CommType\0Negative\0NotANumber\0Empty\0", 45));
    // A section read returns key=value entries; the first, "UseSounds=1" with its NUL, is 12
    // bytes.
    const DWORD entries = GetPrivateProfileSection("OvexKit", buffer, sizeof buffer, kSample.c_str());
    EXPECT_EQ(std::string(buffer, 12), std::string("UseSounds=1\0", 12));
    EXPECT_GT(entries, 12u);
    char small[8];
    // With 8 bytes the list is cut so it still ends in two NULs: "System" (6 characters), then
    // NUL, NUL. The return is 6, the capacity minus 2.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, small, sizeof small, kSample.c_str()), 6u);
    EXPECT_EQ(small[6], '\0');
    EXPECT_EQ(small[7], '\0');
}

TEST(Profile, WritingSetsReplacesAndRemoves)
{
    TempFolder folder;
    const std::string file = folder.path + "/test.ini";
    {
        std::ofstream out(file);
        out << "; keep me\n[A]\nx=1\n\n[B]\ny=2\n";
    }
    // Adds a new key to an existing section.
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", file.c_str()));
    // Section and key match regardless of case, so this replaces x=1 instead of adding a second
    // key.
    EXPECT_TRUE(WritePrivateProfileString("a", "X", "10", file.c_str()));
    // A section that does not exist yet is created.
    EXPECT_TRUE(WritePrivateProfileString("C", "w", "new", file.c_str()));
    // A null key removes section B together with all its keys.
    EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, file.c_str()), 10u);
    EXPECT_EQ(Read("A", "z", "", file.c_str()), "3");
    EXPECT_EQ(Read("C", "w", "", file.c_str()), "new");
    EXPECT_EQ(Read("B", "y", "gone", file.c_str()), "gone");
    // A null value removes only that one key.
    EXPECT_TRUE(WritePrivateProfileString("A", "z", nullptr, file.c_str()));
    EXPECT_EQ(Read("A", "z", "gone", file.c_str()), "gone");
    // The comment before the first section must survive all the rewrites.
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "; keep me");
}

TEST(Profile, WinIniLivesInTheConfigFolderWithBuiltInDefaults)
{
    TempFolder config(true);
    char buffer[32];
    GetProfileString("intl", "sTime", "?", buffer, sizeof buffer);
    // Built-in win.ini values win over the caller's default: sTime is ":" although "?" was passed,
    // and iTime is 0 although 48 was passed.
    EXPECT_STREQ(buffer, ":");
    EXPECT_EQ(GetProfileInt("intl", "iTime", 48), 0u);
    GetProfileString("sounds", "OvexkitObjectDrop", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    // A written value overrides its built-in one, while the section's other built-in keys, such as
    // sDate, keep theirs.
    EXPECT_TRUE(WriteProfileString("intl", "sTime", "."));
    EXPECT_TRUE(WriteProfileString("sounds", "OvexkitObjectDrop", "drop.wav"));
    GetProfileString("intl", "sTime", "?", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ".");
    GetProfileString("intl", "sDate", "?", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "/");  // still built in
    GetProfileString("sounds", "OvexkitObjectDrop", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "drop.wav");
    // The writes land in a win.ini under the config folder's tazel directory.
    std::ifstream in(config.path + "/tazel/win.ini");
    EXPECT_TRUE(in.good());
}

#if defined(__SANITIZE_ADDRESS__)
// Bytes allocated while `counting` is set, seen through the sanitizer's allocation hooks.
bool counting = false;
std::size_t allocatedBytes = 0;
// Sizes are summed only while counting is set. Frees are ignored, so memory that is freed again
// still counts toward the total.
void CountAllocation(const volatile void*, std::size_t size)
{
    if (counting)
        allocatedBytes += size;
}
void IgnoreFree(const volatile void*) {}
#endif

TEST(Profile, ReadingAFileAllocatesInProportionToItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    // The hook install is static, so it runs once per process however often the test runs. A zero
    // return means the hooks were not installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(installed);
    TempFolder folder;
    const std::string path = folder.path + "/small.ini";
    std::string text = "[Section]\n";
    // Lines are appended until the text reaches 1000 bytes, which gives dozens of numbered entries
    // in one section.
    for (int i = 0; text.size() < 1000; ++i)
        text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    std::ofstream(path) << text;

    allocatedBytes = 0;
    counting = true;
    // Only the load runs while counting, so reading the value afterwards is left out of the total.
    const win32::IniFile ini = win32::IniFile::Load(path);
    counting = false;
    EXPECT_EQ(ini.Value("Section", "Key3"), "value 3");
    // The text itself plus its entries (two strings each, in a growing vector): tens of kilobytes, not the
    // megabytes of a fixed-size read buffer.
    EXPECT_LT(allocatedBytes, 32 * text.size());
#else
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
#endif
}

TEST(Profile, BareNamesLieInTheDataDirectory)
{
    // A name with no directory resolves inside the data directory.
    EXPECT_EQ(win32::ProfilePath("ovexkit.ini"), win32::DataDirectory() + "/ovexkit.ini");
    char buffer[8];
    // The data directory's own ovexkit.ini has a [System] section.
    EXPECT_GT(GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, "ovexkit.ini"), 0u);
}

int RunTool(const std::vector<std::string>& args)
{
    // Runs tazel-reg from the build directory with the given words as its arguments and returns
    // its exit code.
    std::vector<std::string> words = {std::string(TAZEL_BIN_DIR) + "/tazel-reg"};
    words.insert(words.end(), args.begin(), args.end());
    return SpawnedProgram::Run(std::move(words), SpawnOptions().Errors("").Output("")).exitCode;
}

TEST(Registry, ValueSetByTheToolReadsBack)
{
    TempFolder config(true);
    const char* key = "Software\\OvexInc\\Tazel\\Main";
    HKEY h = nullptr;
    // The fresh config folder starts without this key.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // The tool takes the full key path including its root name, then a value name, then the string
    // data; exit code 0 means success.
    ASSERT_EQ(RunTool({"set", "HKEY_CURRENT_USER\\Software\\OvexInc\\Tazel\\Main", "System Directory", "C:\\opt\\tazel\\lib"}), 0);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_SUCCESS);
    char value[256];
    DWORD type = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(h, "System Directory", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(value, "C:\\opt\\tazel\\lib");
    // The size reported for a string value includes its NUL.
    EXPECT_EQ(size, std::strlen(value) + 1);
    char tiny[4];
    size = sizeof tiny;
    // A 4-byte buffer is too small, so the call returns ERROR_MORE_DATA and sets size to the bytes
    // needed.
    EXPECT_EQ(RegQueryValueEx(h, "System Directory", nullptr, nullptr, reinterpret_cast<BYTE*>(tiny), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, std::strlen(value) + 1);
    EXPECT_EQ(RegQueryValueEx(h, "Nothing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // A closed handle is no longer valid, either for closing again or for reading.
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(h, "System Directory", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    // An unknown root key makes the tool exit with code 2.
    EXPECT_EQ(RunTool({"set", "NOWHERE\\x", "a", "b"}), 2);
}

TEST(Registry, ValuesOfEveryKindRoundTrip)
{
    TempFolder config(true);
    HKEY h = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition), ERROR_SUCCESS);
    // The key did not exist in the fresh config folder, so it is created rather than opened.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const DWORD number = 0xC0FFEE;
    // Blanks at both ends and an embedded newline must come back unchanged.
    const char awkward[] = "  line one\nline two  ";
    const BYTE binary[] = {0, 1, 0xFF};
    EXPECT_EQ(RegSetValueEx(h, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(h, "s", 0, REG_SZ, reinterpret_cast<const BYTE*>(awkward), sizeof awkward), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(h, "b", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
    // A value name containing '=' is rejected.
    EXPECT_EQ(RegSetValueEx(h, "bad=name", 0, REG_BINARY, binary, sizeof binary), ERROR_INVALID_PARAMETER);
    BYTE out[64];
    DWORD type = 0, size = sizeof out;
    EXPECT_EQ(RegQueryValueEx(h, "n", nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(std::memcmp(out, &number, 4), 0);
    size = sizeof out;
    EXPECT_EQ(RegQueryValueEx(h, "s", nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(out), awkward);
    size = sizeof out;
    EXPECT_EQ(RegQueryValueEx(h, "b", nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(out, binary, 3), 0);
    EXPECT_EQ(RegDeleteValue(h, "b"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(h, "b", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // An empty value (written as "hex(3):") reads as zero bytes and leaves the buffer alone.
    EXPECT_EQ(RegSetValueEx(h, "empty", 0, REG_BINARY, binary, 0), ERROR_SUCCESS);
    size = sizeof out;
    type = 0;
    // A marker byte shows that reading an empty value writes nothing into the buffer.
    out[0] = 0x5A;
    EXPECT_EQ(RegQueryValueEx(h, "empty", nullptr, &type, out, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(out[0], 0x5A);
    RegCloseKey(h);
    // Intermediate keys exist.
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "SOFTWARE", &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

} // namespace
