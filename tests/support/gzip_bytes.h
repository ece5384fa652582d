#pragma once
// Gzip-compressed bytes in tests: a text packed as one gzip member, and a world so packed and cut short.

#include <zlib.h>

#include <string>
#include <vector>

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

// `head`, then `filler` `times` over, as one gzip member, made a piece at a time: a member that unpacks to far
// more than is ever held in memory here.
inline std::string GzipRepeated(const std::string& head, const std::string& filler, int times)
{
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    std::string chunk(64 * 1024, '\0');
    const auto put = [&](const std::string& text, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, flush);
            out.append(chunk.data(), chunk.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    put(head, Z_NO_FLUSH);
    for (int i = 0; i < times; ++i)
        put(filler, Z_NO_FLUSH);
    put(std::string(), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// `text` `times` over as one gzip member, as bytes.
inline std::vector<unsigned char> GzipBytes(const std::string& text, int times = 1)
{
    const std::string packed = GzipRepeated(std::string(), text, times);
    return std::vector<unsigned char>(packed.begin(), packed.end());
}
