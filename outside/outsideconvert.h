#pragma once
// Result codes of the outside image converters (`ovxjpeg`, `ovxpng`).

inline constexpr int OUTSIDE_CONVERT_OK = 0;
inline constexpr int OUTSIDE_CONVERT_CANNOT_OPEN = -1;
inline constexpr int OUTSIDE_CONVERT_BAD_IMAGE = -2;
inline constexpr int OUTSIDE_CONVERT_CANNOT_WRITE = -3;
