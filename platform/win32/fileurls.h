#pragma once
// "file:" URLs and the files they name: the one place where such a URL becomes a path, for the kit (which
// makes them of its paths and back) and for the host (which fetches them and names them to a person).

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// A "file:" URL taken apart.
struct FileUrlPath {
    // The path, '/'-separated: from its first '/' for an absolute URL ("/home/a b/w.wrl"), a UNC path of the kit
    // as "//server/share/w.wrl"; empty for "file://" alone.
    std::string path;
    // The letter of the kit's drive form ("file:///C|/dir/w.wrl" or "file:///C:/dir/w.wrl"), else 0. The path
    // is then what follows the drive.
    char drive = 0;
    // What follows the path: the query and fragment ("#Far"), as written.
    std::string rest;
};

// The file a "file:" URL (the scheme in any case) names on this machine: "file://", "file://localhost" (in any
// case) and "file:" followed by the path name this machine; nothing for another host or another scheme.
// A URL the kit makes of a path joins a folder as it is on disk to a name as a world writes it: a folder
// "C# stuff", a name "tex #1.jpg" or "my%20wall.jpg". So, one part of the path at a time, a part that is the
// name of an entry on disk exactly as written is that entry; any other is decoded as the web decodes it (every
// %XX of two hex digits made its byte, a '%' not followed by two hex digits kept), and a '?' or '#' in it ends
// the path at the first one before which the part names an entry, as written or decoded. A part that names
// nothing either way is decoded whole (a '#' in it kept), so that a missing file is named as it would be on
// disk. Nothing when the part decodes to a NUL byte: no file has one in its name, and the name would be cut
// there.
std::optional<FileUrlPath> FindFileOfUrl(std::string_view url);

// Why FindFileOfUrl finds no file for a URL.
enum class FileUrlRefusal {
    None,         // it finds one
    NotFileUrl,   // another scheme
    OtherMachine, // a "file:" URL of another host
    NulByte,      // a part of its path decodes to a NUL byte ("%00")
};
FileUrlRefusal WhyNoFileOfUrl(std::string_view url);

// How the file a "file:" URL of this machine names is shown to a person: FindFileOfUrl's path ("/" for the root),
// or, for a path with a NUL byte, that path with the byte in it (to be shown escaped, never opened). Nothing for
// other URLs.
std::optional<std::string> ShownPathOfFileUrl(std::string_view url);

} // namespace win32
