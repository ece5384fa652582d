// The built-in version block.
#include "platform/win32/version.h"

#include "platform/win32/errors.h"
#include "platform/win32/inifile.h"
#include "platform/win32/modules.h"
#include "platform/win32/paths.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The table name a string query path must carry; VerQueryValue matches it without regard to case.
constexpr std::string_view kStringTable = "040904E4";
constexpr DWORD kTranslation = 0x04E40409;  // US English, Windows code page 1252

struct Text {
    std::string_view name;
    std::string_view value;
};
// The name/value pairs written into the block, in this order; a query returns the first whose name
// matches without regard to case.
constexpr Text kTexts[] = {
    {"CompanyName", "OvexInc"},
    {"FileDescription", "Tazel VRML browser"},
    {"FileVersion", "1.0.0.0"},
    {"ProductName", "Tazel"},
    {"ProductVersion", "1.0.0.0"},
    {"MIMEType", "x-world/x-vrml"},
    {"FileExtents", "wrl"},
    {"FileOpenName", "VRML World (*.wrl)"},
};

// The block: a tag, the fixed information, the translation word, then "name\0value\0" pairs.
constexpr char kTag[8] = {'T', 'Z', 'V', 'E', 'R', 'S', '1', '\0'};

// The block's bytes begin with this struct, and the texts follow right after sizeof(Header) bytes,
// where VerQueryValue finds them through header + 1; size counts the whole block.
struct Header {
    char tag[8];
    DWORD size;
    VS_FIXEDFILEINFO fixed;
    DWORD translation;
};

// The block is rebuilt from constants on every call, so each call gives the same bytes, and the
// size GetFileVersionInfoSize reports fits what GetFileVersionInfo copies.
std::string Block()
{
    Header h{};
    std::memcpy(h.tag, kTag, sizeof kTag);
    h.fixed = VS_FIXEDFILEINFO{};
    h.fixed.dwFileVersionMS = h.fixed.dwProductVersionMS = win32::kVersionMS;
    h.fixed.dwFileVersionLS = h.fixed.dwProductVersionLS = win32::kVersionLS;
    h.translation = kTranslation;
    std::string texts;
    for (const Text& t : kTexts) {
        texts.append(t.name).push_back('\0');
        texts.append(t.value).push_back('\0');
    }
    // An extra zero after the last pair reads as an empty name, which ends the walk in
    // VerQueryValue.
    texts.push_back('\0');
    h.size = static_cast<DWORD>(sizeof h + texts.size());
    std::string block(reinterpret_cast<const char*>(&h), sizeof h);
    return block + texts;
}

// A file counts as present when its path exists, or when a library candidate that contains a slash
// exists; bare names among the candidates are not checked.
bool Exists(LPCSTR file)
{
    if (!file || !*file)
        return false;
    struct stat st;
    if (::stat(win32::NativePath(file).c_str(), &st) == 0)
        return true;
    for (const std::string& candidate : win32::LibraryCandidates(file))
        if (candidate.find('/') != std::string::npos && ::stat(candidate.c_str(), &st) == 0)
            return true;
    return false;
}

} // namespace

DWORD GetFileVersionInfoSize(LPCSTR file, DWORD* handle)
{
    if (handle)
        *handle = 0;
    if (!Exists(file)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(Block().size());
}

BOOL GetFileVersionInfo(LPCSTR file, DWORD, DWORD size, LPVOID data)
{
    const std::string block = Block();
    // A null buffer reports ERROR_INVALID_PARAMETER, a missing file ERROR_FILE_NOT_FOUND; the
    // handle argument is ignored.
    if (!data || !Exists(file)) {
        SetLastError(data ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* size)
{
    // The tag must lead the block, so a buffer that GetFileVersionInfo did not fill is refused.
    if (!block || !subBlock || !value || !size || std::memcmp(block, kTag, sizeof kTag) != 0)
        return FALSE;
    auto* header = static_cast<const Header*>(block);
    const std::string_view path(subBlock);
    // Both "\" and an empty path give a pointer into the caller's own block, valid as long as that
    // block is.
    if (path == "\\" || path.empty()) {
        *value = const_cast<VS_FIXEDFILEINFO*>(&header->fixed);
        *size = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (win32::EqualNoCase(path, "\\VarFileInfo\\Translation")) {
        *value = const_cast<DWORD*>(&header->translation);
        *size = sizeof(DWORD);
        return TRUE;
    }
    const std::string prefix = "\\StringFileInfo\\" + std::string(kStringTable) + "\\";
    // The path must be longer than the prefix, so the table path alone, with no name after it,
    // fails.
    if (path.size() <= prefix.size() || !win32::EqualNoCase(path.substr(0, prefix.size()), prefix))
        return FALSE;
    const std::string_view wanted = path.substr(prefix.size());
    const char* at = reinterpret_cast<const char*>(header + 1);
    const char* end = reinterpret_cast<const char*>(block) + header->size;
    // Steps over "name\0value\0" pairs until the block's end or the empty name;
    // "\StringFileInfo\040904E4\productname" matches "ProductName" and reports size 6, "Tazel"
    // plus its zero.
    while (at < end && *at) {
        const std::string_view name(at);
        const char* text = at + name.size() + 1;
        const std::string_view content(text);
        if (win32::EqualNoCase(name, wanted)) {
            *value = const_cast<char*>(text);
            *size = static_cast<UINT>(content.size() + 1);
            return TRUE;
        }
        at = text + content.size() + 1;
    }
    return FALSE;
}
