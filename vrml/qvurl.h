#pragma once
// URLs of the scene builder: references in a world resolve against the URL of the content being built, so
// that requests and anchors always carry absolute URLs.

#include <string>
#include <string_view>

// True when the text begins with a URL scheme ("http:", "file:", ...). A drive path ("C:\") has none.
bool QvHasScheme(std::string_view text);

// The absolute URL of `reference` seen from `base` (standard reference resolution, dot segments removed).
// A reference with a scheme, or an empty or scheme-less base, gives the reference as it stands.
std::string QvResolveUrl(std::string_view base, std::string_view reference);

// The "file:" URL of a local file given in either path form (drive C: is the root); relative paths are
// taken from the current directory.
std::string QvFileUrl(std::string_view path);
