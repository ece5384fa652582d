#pragma once
// Deterministic damage for the tests of the readers of outside input (worlds, model scripts, images): a
// fixed-seed sequence of edits of a good file. Each damaged copy takes one to four edits: bits flipped,
// bytes set, inserted or deleted, a cut, a slice repeated elsewhere, a reader-specific token dropped in, or a
// binary field overwritten with an extreme value. The same seed always gives the same copies.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mutation {

class Mutator {
public:
    // `tokens` are words that mean something to the reader under test (keywords, brackets, huge numbers);
    // an empty list leaves those edits to the binary ones.
    explicit Mutator(std::uint32_t seed, std::vector<std::string> tokens = {})
        : random(seed), tokens(std::move(tokens))
    {
    }

    // A damaged copy of `good`.
    std::string operator()(std::string bytes)
    {
        const int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits; ++i)
            Edit(bytes);
        return bytes;
    }

    std::vector<unsigned char> operator()(const std::vector<unsigned char>& good)
    {
        const std::string damaged = (*this)(std::string(good.begin(), good.end()));
        return std::vector<unsigned char>(damaged.begin(), damaged.end());
    }

private:
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; }

    // A position, more often near the start, where headers live.
    std::size_t Position(const std::string& bytes, bool end)
    {
        const std::size_t limit = bytes.size() + (end ? 1 : 0);
        if (limit == 0)
            return 0;
        return Below(2) ? Below(limit) : Below(std::min<std::size_t>(limit, 64));
    }

    void Edit(std::string& bytes)
    {
        switch (Below(tokens.empty() ? 9 : 11)) {
        case 0: // flip one bit
            if (!bytes.empty())
                bytes[Position(bytes, false)] ^= static_cast<char>(1u << Below(8));
            break;
        case 1: // set a byte
            if (!bytes.empty())
                bytes[Position(bytes, false)] = static_cast<char>(random() & 0xFF);
            break;
        case 2: // insert a few bytes
            bytes.insert(Position(bytes, true), 1 + Below(4), static_cast<char>(random() & 0xFF));
            break;
        case 3: // delete a run
            if (!bytes.empty())
                bytes.erase(Position(bytes, false), 1 + Below(24));
            break;
        case 4: // cut short
            if (Below(3) == 0)
                bytes.resize(Below(bytes.size() + 1));
            break;
        case 5: // repeat a slice somewhere else
            if (!bytes.empty()) {
                const std::string slice = bytes.substr(Below(bytes.size()), 1 + Below(96));
                bytes.insert(Position(bytes, true), slice);
            }
            break;
        case 6:
        case 7: { // overwrite a 1, 2 or 4-byte field, either byte order, with an extreme value
            static constexpr std::uint32_t EXTREMES[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF,
                                                         0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            const std::uint32_t value = EXTREMES[Below(std::size(EXTREMES))];
            const std::size_t width = std::size_t{1} << Below(3);
            if (bytes.size() < width)
                break;
            const std::size_t at = Position(bytes, false) % (bytes.size() - width + 1);
            const bool big = Below(2);
            for (std::size_t i = 0; i < width; ++i)
                bytes[at + i] = static_cast<char>(value >> (8 * (big ? width - 1 - i : i)));
            break;
        }
        case 8: // swap two bytes
            if (bytes.size() > 1)
                std::swap(bytes[Below(bytes.size())], bytes[Below(bytes.size())]);
            break;
        default: { // drop in a token, alone or repeated
            const std::string& token = tokens[Below(tokens.size())];
            const std::size_t repeat = Below(8) ? 1 : 1 + Below(300);
            std::string run;
            for (std::size_t i = 0; i < repeat; ++i)
                run += token;
            bytes.insert(Below(bytes.size() + 1), run);
            break;
        }
        }
    }

    std::mt19937 random;
    std::vector<std::string> tokens;
};

} // namespace mutation
