// Resolving references against a base URL.

#include "vrml/qvurl.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace {

struct UrlParts {
    std::string_view scheme;    // without ':'
    std::string_view authority; // without "//"; hasAuthority tells an empty one from none
    bool hasAuthority = false;
    std::string_view path;
    std::string_view query; // with '?'
};

// Query and fragment are kept together with the path's end; a fragment alone is dropped from the base.
UrlParts Split(std::string_view url)
{
    // QvHasScheme guarantees a colon after at least two characters, so the first colon ends the
    // scheme.
    UrlParts parts;
    if (QvHasScheme(url)) {
        std::size_t colon = url.find(':');
        parts.scheme = url.substr(0, colon);
        url.remove_prefix(colon + 1);
    }
    if (url.starts_with("//")) {
        url.remove_prefix(2);
        std::size_t end = url.find_first_of("/?#");
        parts.authority = url.substr(0, end);
        parts.hasAuthority = true;
        url = end == std::string_view::npos ? std::string_view() : url.substr(end);
    }
    // A fragment with no query, as in "/a#f", also lands in query.
    std::size_t end = url.find_first_of("?#");
    parts.path = url.substr(0, end);
    parts.query = end == std::string_view::npos ? std::string_view() : url.substr(end);
    return parts;
}

// Each ".." drops the segment before it and never climbs above the root. "/a/b/../c" gives "/a/c".
// "/a/b/.." gives "/a/", since a path ending in "." or ".." keeps a trailing slash. Empty
// segments, as in "a//b", are kept.
std::string RemoveDotSegments(std::string_view path)
{
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> out;
    bool trailingSlash = false;
    std::size_t pos = absolute ? 1 : 0;
    // Using <= lets a path that ends in '/' yield a last empty segment, so "/a/" stays "/a/".
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string_view segment = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        trailingSlash = false;
        if (segment == "..") {
            if (!out.empty())
                out.pop_back();
            trailingSlash = true;
        } else if (segment == ".") {
            trailingSlash = true;
        } else {
            out.push_back(segment);
        }
        if (slash == std::string_view::npos)
            break;
        pos = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0)
            result += '/';
        result += out[i];
    }
    if (trailingSlash && !out.empty() && !result.ends_with('/'))
        result += '/';
    return result;
}

} // namespace

bool QvHasScheme(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A single letter before the colon is a drive: "c:/x" has no scheme, "ab:x" has one.
        if (c == ':')
            return i > 1; // one letter is a drive
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

std::string QvResolveUrl(std::string_view base, std::string_view reference)
{
    // Authored worlds write "//../textures/x.png" and "//./x.png" for relative names: "." and ".." name no
    // host, so such a reference is the relative path after its two slashes, as other browsers take it.
    if (reference.starts_with("//./") || reference.starts_with("//../"))
        reference.remove_prefix(2);
    // A reference with its own scheme, or a base without one, is returned unchanged.
    if (QvHasScheme(reference) || !QvHasScheme(base))
        return std::string(reference);
    const UrlParts b = Split(base);
    std::string result(b.scheme);
    result += ':';
    if (reference.starts_with("//"))
        return result + std::string(reference);
    if (b.hasAuthority) {
        result += "//";
        result += b.authority;
    }
    // An empty reference gives the base minus its fragment.
    if (reference.empty())
        return result + std::string(b.path) + std::string(b.query.substr(0, b.query.find('#')));
    const UrlParts r = Split(reference);
    std::string path;
    // With no path, as in "?q" or "#f", the reference keeps the base path.
    if (r.path.empty())
        path = std::string(b.path);
    else if (r.path.starts_with('/'))
        path = RemoveDotSegments(r.path);
    else {
        std::string merged;
        std::size_t slash = b.path.rfind('/');
        if (slash != std::string_view::npos)
            merged = std::string(b.path.substr(0, slash + 1));
        else if (b.hasAuthority)
            merged = "/";
        merged += r.path;
        path = RemoveDotSegments(merged);
    }
    std::string_view query = r.query;
    if (r.path.empty() && (query.empty() || query.starts_with('#')))
        return result + path + std::string(b.query.substr(0, b.query.find('#'))) + std::string(query);
    return result + path + std::string(query);
}

std::string QvFileUrl(std::string_view path)
{
    std::string text(path);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // Drive C: is the root of the file layer.
    if (text.size() >= 2 && (text[0] == 'C' || text[0] == 'c') && text[1] == ':')
        text.erase(0, 2);
    std::error_code error;
    // On error the text is used as it stands; otherwise the path is made absolute and normalised,
    // with '/' separators.
    std::filesystem::path absolute = std::filesystem::absolute(text.empty() ? std::string(".") : text, error);
    std::string full = error ? text : absolute.lexically_normal().generic_string();
    if (!full.starts_with('/'))
        full.insert(full.begin(), '/');
    return "file://" + full;
}
