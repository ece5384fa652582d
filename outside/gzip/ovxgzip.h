#pragma once
// The outside gzip library: a gzip stream in, a new stream of the plain bytes out.

#include <cstdint>

class OvexStream;

// Decompressed data beyond this size is refused: a small file must not be able to fill the memory.
inline constexpr std::uint64_t GZIP_MAX_OUTPUT_BYTES = std::uint64_t{256} << 20;

// Why gzip data gave no stream: a person is told a damaged file and one that is too large in different words.
enum class GzipFailure {
    None,     // it was unpacked (or nothing was tried)
    Damaged,  // not gzip, corrupt, cut short, failing its check sums, or no memory for it
    TooLarge, // it unpacks to more than the limit
};

// Reads the gzip data from the stream's position to its end and returns a new memory stream holding the
// decompressed bytes, positioned at its start; the caller deletes it. Concatenated gzip members give their
// bytes in turn; bytes after the last member that start no member are ignored. Null when the data is not
// gzip, is corrupt or truncated, fails its check sums, or would exceed GZIP_MAX_OUTPUT_BYTES.
OvexStream* nGzipUncompressFromMemory(OvexStream* compressed);

// The same, with why it gave no stream in `why` (GzipFailure::None when it gave one).
OvexStream* GzipUncompress(OvexStream* compressed, GzipFailure& why);

// The same with a limit of the caller's choosing.
OvexStream* GzipUncompressWithLimit(OvexStream* compressed, std::uint64_t maxOutputBytes, GzipFailure* why = nullptr);
