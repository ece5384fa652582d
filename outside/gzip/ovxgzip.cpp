#include "outside/gzip/ovxgzip.h"

#include "kit/core/ovexstream.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <memory>

namespace {

constexpr std::size_t CHUNK_BYTES = 64 * 1024;
// zlib's window bits for a gzip wrapper only.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
constexpr unsigned char GZIP_ID1 = 0x1F;
constexpr unsigned char GZIP_ID2 = 0x8B;

class Inflater {
public:
    Inflater() { ok = inflateInit2(&z, GZIP_WINDOW_BITS) == Z_OK; }
    ~Inflater()
    {
        if (ok)
            inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ok = false;
    z_stream z{};
};

// Inflates every member of the input, handing the bytes to `out` (null: they are only counted) and adding
// their number to `total`; false on any error (`tooLarge` set when it was the limit being passed).
bool Inflate(OvexStream& in, OvexStream* out, std::uint64_t limit, std::uint64_t& total, bool& tooLarge)
{
    tooLarge = false;
    Inflater inflater;
    if (!inflater.ok)
        return false;
    z_stream& z = inflater.z;
    std::array<unsigned char, CHUNK_BYTES> input;
    std::array<unsigned char, CHUNK_BYTES> output;
    total = 0;
    bool inMember = true;
    bool endOfInput = false;
    for (;;) {
        if (z.avail_in == 0 && !endOfInput) {
            z.avail_in = static_cast<uInt>(in.StreamIn(input.data(), input.size()));
            z.next_in = input.data();
            endOfInput = z.avail_in == 0;
        }
        if (!inMember) {
            // A member ended: what follows must be another member, or is left alone.
            if (z.avail_in == 0 && endOfInput)
                return true;
            if (z.avail_in < 2 && !endOfInput) {
                // Too little to tell; read on into the front of the buffer.
                input[0] = *z.next_in;
                const unsigned long more = in.StreamIn(input.data() + 1, input.size() - 1);
                z.next_in = input.data();
                z.avail_in = static_cast<uInt>(1 + more);
                endOfInput = more == 0;
            }
            if (z.avail_in < 2 || z.next_in[0] != GZIP_ID1 || z.next_in[1] != GZIP_ID2)
                return true;
            if (inflateReset(&z) != Z_OK)
                return false;
            inMember = true;
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = output.size() - z.avail_out;
        total += produced;
        if (total > limit) {
            tooLarge = true;
            return false;
        }
        if (produced && out && out->StreamOut(output.data(), produced) != produced)
            return false;
        if (status == Z_STREAM_END) {
            inMember = false;
            continue;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            return false;
        // No progress with all input read: the member is truncated.
        if (endOfInput && z.avail_in == 0 && produced == 0)
            return false;
    }
}

} // namespace

OvexStream* nGzipUncompressFromMemory(OvexStream* compressed)
{
    return GzipUncompressWithLimit(compressed, GZIP_MAX_OUTPUT_BYTES);
}

OvexStream* GzipUncompress(OvexStream* compressed, GzipFailure& why)
{
    return GzipUncompressWithLimit(compressed, GZIP_MAX_OUTPUT_BYTES, &why);
}

OvexStream* GzipUncompressWithLimit(OvexStream* compressed, std::uint64_t maxOutputBytes, GzipFailure* why)
{
    GzipFailure ignored = GzipFailure::None;
    GzipFailure& failure = why ? *why : ignored;
    failure = GzipFailure::Damaged;
    if (!compressed)
        return nullptr;
    // Two passes: the first only counts, so that data inflating past the limit is refused without holding
    // any of it, and the second fills a block of the exact size (a growing block would need up to three times
    // the data while it is copied to a bigger one).
    const long start = compressed->Tell();
    std::uint64_t size = 0;
    bool tooLarge = false;
    if (!Inflate(*compressed, nullptr, maxOutputBytes, size, tooLarge) || compressed->Seek(start, 0) != 0) {
        if (tooLarge)
            failure = GzipFailure::TooLarge;
        return nullptr;
    }
    if (size > std::numeric_limits<unsigned long>::max()) {
        failure = GzipFailure::TooLarge;
        return nullptr;
    }
    auto plain = std::make_unique<OvexStreamHugeMemory>(STREAM_HUGEMEMORY, static_cast<unsigned long>(size));
    std::uint64_t again = 0;
    if (!Inflate(*compressed, plain.get(), size, again, tooLarge) || again != size)
        return nullptr;
    plain->Seek(0, 0);
    failure = GzipFailure::None;
    return plain.release();
}
