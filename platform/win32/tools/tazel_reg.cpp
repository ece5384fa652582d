// tazel-reg: sets or reads a value of the stand-in's registry, as an installer does.
//   tazel-reg set KEY NAME VALUE          a string value
//   tazel-reg set-dword KEY NAME NUMBER   a 32-bit number
//   tazel-reg get KEY NAME                prints the value
// KEY starts with its root: HKEY_CURRENT_USER\Software\... (or HKCU\Software\...).
#include "platform/win32/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Prints the usage line and gives exit status 2, the status every malformed command line ends
// with; a failing registry call gives 1 instead.
int Usage()
{
    std::fputs("usage: tazel-reg set KEY NAME VALUE | set-dword KEY NAME NUMBER | get KEY NAME\n", stderr);
    return 2;
}

// Splits "HKCU\Software\X" into its root handle and the rest.
bool SplitKey(std::string_view key, HKEY* root, std::string* rest)
{
    struct Name {
        std::string_view longName;
        std::string_view shortName;
        HKEY root;
    };
    // Each root answers to its full name or its short form, compared exactly, so "HKCU" is
    // recognized but "hkcu" is not.
    const Name names[] = {{"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER}, {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT}, {"HKEY_USERS", "HKU", HKEY_USERS}};
    // With no backslash, find gives npos, substr keeps the whole text as the root name and the
    // subkey stays empty, so "HKCU" alone names the root key itself.
    const std::size_t slash = key.find('\\');
    const std::string_view head = key.substr(0, slash);
    for (const Name& n : names)
        if (head == n.longName || head == n.shortName) {
            *root = n.root;
            *rest = slash == std::string_view::npos ? "" : std::string(key.substr(slash + 1));
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Fewer than four arguments means KEY or NAME is missing; "get" needs no more, while set and
    // set-dword also need a fifth, checked after the get branch.
    if (argc < 4)
        return Usage();
    const std::string_view command = argv[1];
    HKEY root = nullptr;
    std::string subKey;
    if (!SplitKey(argv[2], &root, &subKey)) {
        std::fprintf(stderr, "tazel-reg: unknown root key in \"%s\"\n", argv[2]);
        return 2;
    }
    const char* name = argv[3];
    if (command == "get") {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            std::fprintf(stderr, "tazel-reg: no key \"%s\"\n", argv[2]);
            return 1;
        }
        DWORD type = 0, size = 0;
        // The first query passes no buffer and only learns the value's type and size; the second
        // fills a string of exactly that size.
        LSTATUS status = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
        std::string data(size, '\0');
        if (status == ERROR_SUCCESS)
            status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "tazel-reg: no value \"%s\"\n", name);
            return 1;
        }
        // A four-byte DWORD prints as unsigned decimal; any other type prints up to its first zero
        // byte, so the terminator stored with a REG_SZ ends it.
        if (type == REG_DWORD && size == 4) {
            DWORD v = 0;
            std::memcpy(&v, data.data(), 4);
            std::printf("%u\n", v);
        } else {
            std::printf("%s\n", data.c_str());
        }
        return 0;
    }
    if ((command != "set" && command != "set-dword") || argc != 5)
        return Usage();
    HKEY key = nullptr;
    // The key is opened if it exists and created if not, so "set" works on a fresh path.
    if (RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "tazel-reg: cannot create key \"%s\"\n", argv[2]);
        return 1;
    }
    LSTATUS status;
    if (command == "set") {
        const std::string value = argv[4];
        // The size counts the terminating zero, which REG_SZ data carries with it.
        status = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
    } else {
        char* end = nullptr;
        // Base 0 lets strtoul read decimal, "0x" hex or leading-zero octal, so "16" and "0x10"
        // both store 16.
        const unsigned long v = std::strtoul(argv[4], &end, 0);
        // An empty argument or any character left after the number is refused; the key is already
        // open, so it is closed before returning.
        if (!*argv[4] || *end) {
            RegCloseKey(key);
            return Usage();
        }
        const DWORD value = static_cast<DWORD>(v);
        status = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "tazel-reg: cannot set \"%s\" (error %d)\n", name, static_cast<int>(status));
        return 1;
    }
    return 0;
}
