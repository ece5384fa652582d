// The SGI run-length code. A row is a series of runs, each led by a count unit (a byte, or a 2-byte word
// for 2-byte samples): bit 7 set means (count & 0x7F) literal samples follow, clear means the one sample
// that follows repeats count times; a count of 0 ends the row.

#include "imagecodecs/rgb/sgiimage.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest run one count unit carries; longer runs are split, so 300 equal samples become
// counts 126, 126 and 48.
constexpr unsigned RLE_MAX_RUN = 126;
constexpr unsigned RLE_LITERAL = 0x80;
constexpr unsigned RLE_COUNT_MASK = 0x7F;

// Units of 1 or 2 bytes; 2-byte units are in the machine's order.
unsigned LoadUnit(const unsigned char* p, int bytes)
{
    // For 2-byte units, memcpy reads the unit at any alignment.
    if (bytes == 1)
        return *p;
    unsigned short v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreUnit(unsigned char* p, int bytes, unsigned value)
{
    if (bytes == 1) {
        *p = static_cast<unsigned char>(value);
        return;
    }
    const auto v = static_cast<unsigned short>(value);
    std::memcpy(p, &v, sizeof v);
}

// Bounds every unit written against capacity: Put fails rather than pass it, and Used gives the
// bytes written so far.
class RunWriter {
public:
    RunWriter(unsigned char* out, int unitBytes, std::size_t capacity) : out(out), unit(unitBytes), capacity(capacity) {}

    bool Put(unsigned value)
    {
        if (used + unit > capacity)
            return false;
        StoreUnit(out + used, unit, value);
        used += unit;
        return true;
    }
    std::size_t Used() const { return used; }

private:
    unsigned char* out;
    std::size_t unit;
    std::size_t capacity;
    std::size_t used = 0;
};

} // namespace

long img_rle_compact(const void* input, int inputBytes, void* output, int outputBytes, std::size_t count,
                     std::size_t capacity)
{
    if (!input || !output || (inputBytes != 1 && inputBytes != 2) || (outputBytes != 1 && outputBytes != 2))
        return -1;
    const auto* in = static_cast<const unsigned char*>(input);
    auto sample = [&](std::size_t i) { return LoadUnit(in + i * inputBytes, inputBytes); };
    RunWriter writer(static_cast<unsigned char*>(output), outputBytes, capacity);
    std::size_t i = 0;
    while (i < count) {
        // Literal samples up to the first three equal ones in a row.
        const std::size_t literalStart = i;
        // Looks for the first three equal samples in a row, starting with the window i..i+2, and
        // the literal stretch stops before them. For A B C C C D, end stops at 4, so A B go
        // literal (0x82 A B), C repeats (3 C), and D goes literal (0x81 D) because no triple is
        // left.
        std::size_t end = i + 2;
        while (end < count && (sample(end - 2) != sample(end - 1) || sample(end - 1) != sample(end)))
            ++end;
        end = std::min(end, count);
        // With no triple found, end reaches count and every remaining sample is literal; one or
        // two leftover samples are always literal.
        const std::size_t literalEnd = end >= literalStart + 2 && end < count ? end - 2 : end;
        for (std::size_t run = literalStart; run < literalEnd;) {
            const std::size_t todo = std::min<std::size_t>(literalEnd - run, RLE_MAX_RUN);
            if (!writer.Put(RLE_LITERAL | static_cast<unsigned>(todo)))
                return -1;
            for (std::size_t k = 0; k < todo; ++k)
                if (!writer.Put(sample(run + k)))
                    return -1;
            run += todo;
        }
        i = literalEnd;
        if (i >= count)
            break;
        // Then the run of equal samples.
        const unsigned value = sample(i);
        std::size_t repeatEnd = i + 1;
        while (repeatEnd < count && sample(repeatEnd) == value)
            ++repeatEnd;
        // A repeat longer than RLE_MAX_RUN becomes several count-and-value pairs.
        for (std::size_t left = repeatEnd - i; left > 0;) {
            const std::size_t todo = std::min<std::size_t>(left, RLE_MAX_RUN);
            if (!writer.Put(static_cast<unsigned>(todo)) || !writer.Put(value))
                return -1;
            left -= todo;
        }
        i = repeatEnd;
    }
    // The terminating 0 count; an empty row is just this unit.
    if (!writer.Put(0))
        return -1;
    // Returns bytes, not units: the 1-byte example above gives 8.
    return static_cast<long>(writer.Used());
}

long img_rle_expand(const void* input, int inputBytes, std::size_t inputLength, void* output, int outputBytes,
                    std::size_t outputCount)
{
    if (!input || !output || (inputBytes != 1 && inputBytes != 2) || (outputBytes != 1 && outputBytes != 2))
        return -1;
    const auto* in = static_cast<const unsigned char*>(input);
    auto* out = static_cast<unsigned char*>(output);
    // A trailing odd byte of a 2-byte row is ignored.
    const std::size_t units = inputLength / static_cast<std::size_t>(inputBytes);
    std::size_t read = 0;
    std::size_t written = 0;
    auto next = [&] { return LoadUnit(in + read++ * inputBytes, inputBytes); };
    for (;;) {
        if (read >= units)
            return -1; // the row ended without its terminating count
        const unsigned head = next();
        // Only the low seven bits count, so a head of 0x80 also ends the row.
        const std::size_t count = head & RLE_COUNT_MASK;
        if (count == 0)
            return static_cast<long>(written);
        // Checked before writing, so a run can never pass outputCount samples.
        if (written + count > outputCount)
            return -1;
        if (head & RLE_LITERAL) {
            // A literal run needs all of its units present before any is copied.
            if (units - read < count)
                return -1;
            for (std::size_t k = 0; k < count; ++k)
                StoreUnit(out + written++ * outputBytes, outputBytes, next());
        } else {
            // A repeat needs its one value unit.
            if (read >= units)
                return -1;
            const unsigned value = next();
            for (std::size_t k = 0; k < count; ++k)
                StoreUnit(out + written++ * outputBytes, outputBytes, value);
        }
    }
}
