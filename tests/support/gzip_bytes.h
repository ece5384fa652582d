#pragma once
// Gzip-compressed bytes in tests: a text packed as one gzip member, and a world so packed and cut short.

#include <zlib.h>

#include <string>

// `text` as one gzip member.
inline std::string Gzip(const std::string& text)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A VRML 1.0 world of some thousand cubes, gzip-compressed and cut short in the middle: its start unpacks to a
// right header, the whole does not.
inline std::string CutShortGzipWorld()
{
    std::string world = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 4000; ++i)
        world += "Cube { width " + std::to_string(i) + " }\n";
    const std::string packed = Gzip(world);
    return packed.substr(0, packed.size() / 2);
}
