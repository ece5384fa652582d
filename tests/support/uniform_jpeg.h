#pragma once
// A baseline JPEG of one grey, of any size that is a multiple of 8: every block is the same, so the file is
// small (two bits a block) while its decode takes as long as that of any image of its size.

#include <cstdint>
#include <string>

inline std::string UniformGreyJpeg(int width, int height)
{
    std::string jpeg;
    auto byte = [&jpeg](unsigned value) { jpeg.push_back(static_cast<char>(value & 0xFF)); };
    auto word = [&byte](unsigned value) {
        byte(value >> 8);
        byte(value);
    };
    word(0xFFD8);
    // Quantisation table 0, all ones.
    word(0xFFDB);
    word(2 + 1 + 64);
    byte(0x00);
    jpeg.append(64, '\1');
    // One grey component, its blocks 8 x 8.
    word(0xFFC0);
    word(8 + 3);
    byte(8);
    word(static_cast<unsigned>(height));
    word(static_cast<unsigned>(width));
    byte(1);
    byte(1);
    byte(0x11);
    byte(0);
    // Huffman tables of one code each, "0": for the DC difference 0, and for the end of the block.
    word(0xFFC4);
    word(2 + 2 * (1 + 16 + 1));
    for (const unsigned table : {0x00u, 0x10u}) {
        byte(table);
        byte(1);
        jpeg.append(15, '\0');
        byte(0x00);
    }
    word(0xFFDA);
    word(6 + 2);
    byte(1);
    byte(1);
    byte(0x00);
    byte(0);
    byte(63);
    byte(0);
    const std::uint64_t blocks = static_cast<std::uint64_t>(width / 8) * static_cast<std::uint64_t>(height / 8);
    jpeg.append(static_cast<std::size_t>((blocks * 2 + 7) / 8), '\0');
    word(0xFFD9);
    return jpeg;
}
