#include "browserhost/urls.h"

#include "platform/win32/fileurls.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace browserhost {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;

} // namespace

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view relative)
{
    UrlHandle url(curl_url());
    if (!url)
        return std::nullopt;
    const std::string baseText(base);
    const std::string relativeText(relative);
    if (curl_url_set(url.get(), CURLUPART_URL, baseText.c_str(), kParseFlags) != CURLUE_OK)
        return std::nullopt;
    // References of only a fragment or a query keep the base's path, which libcurl would drop.
    if (relative.empty() || relative.front() == '#' || relative.front() == '?') {
        char* text = nullptr;
        if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text)
            return std::nullopt;
        std::string result(text);
        curl_free(text);
        const auto cut = result.find_first_of(relative.empty() || relative.front() == '#' ? "#" : "?#");
        return result.substr(0, cut) + relativeText;
    }
    // Setting a relative reference on a parsed URL resolves it against that URL.
    if (curl_url_set(url.get(), CURLUPART_URL, relativeText.c_str(), kParseFlags) != CURLUE_OK)
        return std::nullopt;
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string result(text);
    curl_free(text);
    return result;
}

std::string UrlScheme(std::string_view url)
{
    if (!HasScheme(url))
        return {};
    std::string scheme(url.substr(0, url.find(':')));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::optional<std::string> UrlServer(std::string_view url)
{
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    UrlHandle parsed(curl_url());
    const std::string text(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK)
        return std::nullopt;
    char* host = nullptr;
    char* port = nullptr;
    std::optional<std::string> server;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host &&
        curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
        std::string name(host);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        server = scheme + "://" + name + ":" + port;
    }
    curl_free(host);
    curl_free(port);
    return server;
}

std::string NativeFileUrl(std::string_view url)
{
    // The kit's own name of a local file, a path after a drive letter ("C:\dir\page.htm", as the view names its
    // about page for a world from the web).
    if (url.size() >= 3 && std::isalpha(static_cast<unsigned char>(url[0])) && url[1] == ':' &&
        (url[2] == '\\' || url[2] == '/')) {
        std::string path(url.substr(2));
        std::replace(path.begin(), path.end(), '\\', '/');
        return FileUrlFromPath(path);
    }
    if (UrlScheme(url) != "file")
        return std::string(url);
    // The kit's drive form holds its folders as they are on disk (a '#', a '%' as it is): the file it names is
    // found as the kit finds it, and written as the host writes a path's URL.
    const auto found = win32::FindFileOfUrl(url);
    if (!found || found->drive == 0)
        return std::string(url);
    return FileUrlFromPath(found->path.empty() ? "/" : found->path) + found->rest;
}

UrlWithFragment SplitFragment(std::string_view url)
{
    const auto split = [](std::string_view text, std::size_t hash) -> UrlWithFragment {
        if (hash == std::string_view::npos)
            return {std::string(text), std::nullopt};
        return {std::string(text.substr(0, hash)), std::string(text.substr(hash + 1))};
    };
    if (UrlScheme(url) == "file") {
        // The file as the kit finds it: when it is on disk, what follows its name is the fragment, and the URL is
        // written as the host writes a path's (a '#' of the name escaped).
        std::error_code error;
        const auto found = win32::FindFileOfUrl(url);
        if (found && (found->rest.find('#') != std::string::npos ||
                std::filesystem::exists(std::filesystem::symlink_status(found->path, error)))) {
            const std::string path = found->path.empty() ? "/" : found->path;
            const std::string_view rest = found->rest;
            const auto [query, fragment] = split(rest, rest.find('#'));
            return {FileUrlFromPath(path) + query, fragment};
        }
    }
    return split(url, url.find('#'));
}

bool IsWebPage(std::string_view url)
{
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return false;
    UrlHandle parsed(curl_url());
    const std::string text(url);
    char* path = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_PATH, &path, 0) != CURLUE_OK || !path)
        return false;
    std::string lower(path);
    curl_free(path);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A web server's folder answers with its index page; a local folder is no page.
    if (scheme != "file" && (lower.empty() || lower.back() == '/'))
        return true;
    return lower.ends_with(".htm") || lower.ends_with(".html");
}

bool HasScheme(std::string_view text)
{
    const auto colon = text.find(':');
    // One letter before the colon is a drive, not a scheme.
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string FileUrlFromPath(std::string_view path)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(std::filesystem::path(std::string(path)), error);
    if (error)
        absolute = std::filesystem::path(std::string(path));
    const std::string native = absolute.lexically_normal().string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : native) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url += ch;
        else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

namespace {

// Whether `path` is a descriptor (/dev/fd/3, /proc/self/fd/0) or a link that leads through one (/dev/stdin): its
// folder, or that of a link it leads through, is a process's descriptor folder.
bool LeadsThroughDescriptors(std::filesystem::path path)
{
    namespace fs = std::filesystem;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        const fs::path folder = fs::weakly_canonical(fs::absolute(path, error).parent_path(), error);
        if (!error && folder.filename() == "fd" && folder.parent_path().parent_path() == "/proc")
            return true;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return false;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return false;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return false;
}

} // namespace

std::optional<std::string> PipeWorldUrl(std::string_view path)
{
    namespace fs = std::filesystem;
    const fs::path given{std::string(path)};
    std::error_code error;
    const fs::file_status status = fs::status(given, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    if (fs::is_regular_file(status) && !LeadsThroughDescriptors(given))
        return std::nullopt;
    const std::string name = given.filename().string();
    return FileUrlFromPath(name.empty() ? std::string("world") : name);
}

} // namespace browserhost
