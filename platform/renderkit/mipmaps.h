#pragma once
// The smaller levels of a texture, made by the kit as a software GL makes them: each texel of a level the rounded
// mean, byte by byte, of the rounded means of two pairs of texels of the level above (a pair side by side on one
// row, then the two rows). Made here, a level takes one pass over rows still in the cache; a software GL makes
// it by drawing the level with a shader, which took a third of the whole load of an 8192 x 8192 texture.

#include <cstdint>

namespace rk {

// Whether the level below one of `width` x `height` texels is made exactly by halving it: each side even, or 1.
// Below a side of another odd length GL's texels weigh three of the level above unevenly: GL makes those.
bool HalvesExactly(int width, int height);

// Writes the `rows` rows of `width` texels at `in` halved: max(1, rows / 2) rows of max(1, width / 2) texels at
// `out`, which may be `in` itself. `rows` is even or 1, `width` is even or 1 (HalvesExactly).
void HalveTexels(const std::uint32_t* in, int width, int rows, std::uint32_t* out);

} // namespace rk
