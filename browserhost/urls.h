#pragma once
// URL helpers of the stand-in host: RFC 3986 resolution, schemes, and "file:" URLs for local paths.

#include <optional>
#include <string>
#include <string_view>

namespace browserhost {

// The absolute URL of `relative` against `base` (RFC 3986, "file:" bases too); nothing when either cannot
// be parsed.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view relative);
// The URL's scheme in lower case ("http", "file"), empty when it has none.
std::string UrlScheme(std::string_view url);
// The server of an http or https URL as "scheme://host:port" (lower case, the scheme's port when none is
// given); nothing for other URLs or ones that cannot be parsed.
std::optional<std::string> UrlServer(std::string_view url);
// A "file:" URL of the Windows form the plug-in's kit makes ("file://localhost/C|/dir/page.htm", the drive
// letter followed by '|' or ':') as this system names the file ("file:///dir/page.htm"): every drive is the
// root of the file system; so is a path of the kit's drive form ("C:\dir\page.htm"). Any other URL as it is.
std::string NativeFileUrl(std::string_view url);
// A URL taken apart at the '#' that begins its fragment (a viewpoint's name, for a world): the first '#', but for
// a "file:" URL the first after the name of the file it names on disk, which may hold a '#' of its own
// ("room #2.wrl#Far"); the URL of such a file is then written as `FileUrlFromPath` writes it. No fragment
// without a '#'.
struct UrlWithFragment {
    std::string url;
    std::optional<std::string> fragment;
};
UrlWithFragment SplitFragment(std::string_view url);
// Whether the URL names a web page rather than a world: an http, https or file URL whose path ends in ".htm"
// or ".html" (in any case), or an http or https URL of a folder (its path empty or ending in '/').
bool IsWebPage(std::string_view url);
// Whether the text starts with a scheme and a colon (an absolute URL rather than a path).
bool HasScheme(std::string_view text);
// The "file:" URL of a local path (made absolute against the current directory, bytes outside the unreserved
// set percent-encoded).
std::string FileUrlFromPath(std::string_view path);
// A world read from a pipe (a descriptor's /dev/fd/63 or /proc/self/fd/63, a named pipe, anything but a regular
// file in a folder of its own) stands in no folder that holds its parts: the URL it is read under, so that its
// relative names are found in the current folder (where a person looks for them), is a name of the current
// folder. Nothing for a regular file in a folder, and for a path that names nothing.
std::optional<std::string> PipeWorldUrl(std::string_view path);

} // namespace browserhost
