// Unique file names and titles, numbers with thousands commas, folder-file streams and the conversion
// between local files and "file:" URLs. Every result is built in a local string and copied into the
// caller's buffer bounded by its capacity; the caller's input is never written.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/fileurls.h"
#include "platform/win32/windows.h"

#include <array>
#include <new>
#include <string>
#include <string_view>

namespace {

// The counter of unique names and titles stops here.
constexpr int UNIQUE_COUNTER_MAX = 32766;
// File stems keep at most eight characters, as on the file systems the folder files came from.
constexpr std::size_t STEM_LENGTH = 8;
// Open flag that creates a missing folder file instead of asking for its compressed twin.
constexpr unsigned FOLDER_FILE_CREATE = 0x1000;

bool FileExists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string SafeStem(std::string_view stem)
{
    std::string safe(stem.substr(0, STEM_LENGTH));
    for (char& c : safe)
        if (std::string_view(" ./:;\\|").find(c) != std::string_view::npos)
            c = '_';
    return safe;
}

std::size_t DigitCount(int n) { return n == 0 ? 0 : std::to_string(n).size(); }

std::string UpperCopy(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = kittext::ToUpper(c);
    return upper;
}

bool ChildHasTitle(OvexContainer* container, std::string_view title)
{
    if (container == nullptr)
        return false;
    std::array<char, OBJECT_TITLE_SIZE> text{};
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        child->GetTitle(text.data(), text.size());
        if (kittext::EqualsNoCase(text.data(), title))
            return true;
    }
    return false;
}

std::string NumberedTitle(std::string_view base, int n)
{
    const std::string number = ":" + std::to_string(n);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(base) + number;
    return std::string(base.substr(0, dot)) + number + std::string(base.substr(dot));
}

std::string Slashes(std::string text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

// The result only reaches `out` when it fits whole: a cut name would name another file.
bool CopyWhole(char* out, std::size_t capacity, const std::string& text)
{
    if (out == nullptr || text.size() >= capacity)
        return false;
    kittext::CopyBounded(out, capacity, text);
    return true;
}

} // namespace

bool OvexResourceMgr::MakeUniqueName(const char* dir, const char* stem, const char* suffix, char* out,
                                     std::size_t capacity)
{
    std::string folder(kittext::View(dir));
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    const std::string safeStem = SafeStem(kittext::View(stem));
    const std::string_view ending = kittext::View(suffix);
    for (int n = 0; n <= UNIQUE_COUNTER_MAX; ++n) {
        const std::size_t keep = STEM_LENGTH - DigitCount(n);
        std::string candidate = folder + safeStem.substr(0, keep);
        if (n > 0)
            candidate += std::to_string(n);
        candidate += ending;
        if (!FileExists(candidate))
            return CopyWhole(out, capacity, candidate);
    }
    return false;
}

bool OvexResourceMgr::MakeUniqueTitle(OvexContainer* container, const char* title, char* out,
                                      std::size_t capacity)
{
    const std::string_view given = kittext::View(title);
    if (!ChildHasTitle(container, given))
        return CopyWhole(out, capacity, std::string(given));
    const std::string_view base = given.substr(0, given.rfind(':'));
    for (int n = 1; n <= UNIQUE_COUNTER_MAX; ++n) {
        const std::string candidate = NumberedTitle(base, n);
        if (!ChildHasTitle(container, candidate))
            return CopyWhole(out, capacity, candidate);
    }
    return false;
}

// The sign stands in front of the grouped digits: -1234 gives "-1,234".
void OvexResourceMgr::MakeNumericStringWithCommas(long n, char* out, std::size_t capacity)
{
    std::string digits = std::to_string(n);
    std::string sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    const std::size_t length = digits.size();
    if (length >= 7)
        digits = digits.substr(0, length - 6) + "," + digits.substr(length - 6, 3) + "," + digits.substr(length - 3);
    else if (length >= 4)
        digits = digits.substr(0, length - 3) + "," + digits.substr(length - 3);
    kittext::CopyBounded(out, capacity, sign + digits);
}

OvexStream* OvexResourceMgr::OpenFolderFile(const char* name, unsigned flags, unsigned share)
{
    std::string file = UpperCopy(kittext::View(name));
    const bool folderFile = file.find(".FLR") != std::string::npos || file.find(".YUR") != std::string::npos ||
                            file.find(".FL_") != std::string::npos || file.find(".YU_") != std::string::npos;
    if (!folderFile)
        return nullptr;
    if (!FileExists(file) && (flags & FOLDER_FILE_CREATE) == 0) {
        file.back() = '_';
        RequestCompressedFolderFile(file.c_str());
    }
    auto* stream = new (std::nothrow) OvexStreamFile(STREAM_FILE);
    if (stream != nullptr)
        stream->Open(file.c_str(), flags, share);
    return stream;
}

OvexStream* OvexResourceMgr::CloseFolderFile(OvexStream* stream)
{
    if (stream != nullptr && stream->uGetStreamType() == STREAM_FILE)
        delete stream;
    return nullptr;
}

std::string OvexResourceMgr::LocalFileOfUrl(std::string_view text)
{
    // The file itself, as the stand-in finds it: %-escapes decoded where the name as written is no entry, and
    // the query or fragment left off.
    const auto found = win32::FindFileOfUrl(text);
    if (!found)
        return {};
    std::string path = found->path;
    if (found->drive != 0)
        path.insert(0, std::string(1, found->drive) + ":");
    else if (!path.starts_with("//"))
        path = "C:/" + path.substr(path.starts_with('/') ? 1 : 0);
    return Slashes(std::move(path), '/', '\\');
}

std::string OvexResourceMgr::UrlOfLocalFile(std::string_view text)
{
    if (text.size() >= 3 && text[1] == ':' && text[2] == '\\')
        return "file://localhost/" + std::string(1, text[0]) + "|" + Slashes(std::string(text.substr(2)), '\\', '/');
    if (text.starts_with("\\\\"))
        return "file://" + Slashes(std::string(text), '\\', '/');
    return std::string(text);
}

void OvexResourceMgr::ConvertURLtoLocalFile(const char* url, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, "");
    CopyWhole(out, capacity, LocalFileOfUrl(kittext::View(url)));
}

void OvexResourceMgr::ConvertLocalFiletoURL(const char* path, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, "");
    CopyWhole(out, capacity, UrlOfLocalFile(kittext::View(path)));
}
