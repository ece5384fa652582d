#pragma once
// A coarse comparison of two pictures of the same world made by different browsers: their background, the
// proportions of what stands in front of it, and where its main colours lie on an 8 x 8 grid.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace picture {

// Pixels 0x00RRGGBB, rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class Colour { Empty, Grey, Red, Yellow, Green, Cyan, Blue, Magenta };

inline int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Largest difference of one channel.
inline int Distance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
    return d;
}

// Grey when the channels lie close together, else the hue's sixth.
inline Colour ClassOf(std::uint32_t p)
{
    const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 40)
        return Colour::Grey;
    float hue;
    const float span = static_cast<float>(hi - lo);
    if (hi == r)
        hue = 60.0f * static_cast<float>(g - b) / span;
    else if (hi == g)
        hue = 60.0f * (2.0f + static_cast<float>(b - r) / span);
    else
        hue = 60.0f * (4.0f + static_cast<float>(r - g) / span);
    if (hue < 0)
        hue += 360.0f;
    static constexpr Colour SECTORS[] = {Colour::Red, Colour::Yellow, Colour::Green, Colour::Cyan, Colour::Blue, Colour::Magenta, Colour::Red};
    return SECTORS[static_cast<int>((hue + 30.0f) / 60.0f) % 7];
}

// Levels a pixel must differ from the background by to count as something in front of it.
inline constexpr int FOREGROUND_LEVELS = 24;
inline constexpr int GRID = 8;

struct Summary {
    std::uint32_t background = 0;
    bool empty = true;
    int left = 0, top = 0, right = 0, bottom = 0; // the box, right and bottom exclusive
    std::array<Colour, GRID * GRID> cells{};
    double aspect() const { return empty ? 0.0 : static_cast<double>(right - left) / std::max(bottom - top, 1); }
};

inline Summary Summarise(const Image& image)
{
    Summary s;
    std::map<std::uint32_t, int> border;
    for (int x = 0; x < image.width; ++x) {
        ++border[image.at(x, 0)];
        ++border[image.at(x, image.height - 1)];
    }
    for (int y = 0; y < image.height; ++y) {
        ++border[image.at(0, y)];
        ++border[image.at(image.width - 1, y)];
    }
    s.background = std::max_element(border.begin(), border.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    auto front = [&](int x, int y) { return Distance(image.at(x, y), s.background) > FOREGROUND_LEVELS; };
    s.left = image.width, s.top = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (front(x, y)) {
                s.empty = false;
                s.left = std::min(s.left, x), s.right = std::max(s.right, x + 1);
                s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y + 1);
            }
    s.cells.fill(Colour::Empty);
    if (s.empty)
        return s;
    for (int cy = 0; cy < GRID; ++cy)
        for (int cx = 0; cx < GRID; ++cx) {
            const int x0 = s.left + (s.right - s.left) * cx / GRID, x1 = s.left + (s.right - s.left) * (cx + 1) / GRID;
            const int y0 = s.top + (s.bottom - s.top) * cy / GRID, y1 = s.top + (s.bottom - s.top) * (cy + 1) / GRID;
            std::map<Colour, int> counts;
            int inFront = 0, all = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++all)
                    if (front(x, y)) {
                        ++inFront;
                        ++counts[ClassOf(image.at(x, y))];
                    }
            // A cell mostly showing background is empty.
            if (all > 0 && inFront * 4 >= all)
                s.cells[cy * GRID + cx] = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        }
    return s;
}

// The share of `a`'s cells that have a cell of the same label in `b` at most one step away.
inline double CellAgreement(const Summary& a, const Summary& b)
{
    int matched = 0;
    for (int y = 0; y < GRID; ++y)
        for (int x = 0; x < GRID; ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    found = nx >= 0 && ny >= 0 && nx < GRID && ny < GRID && b.cells[ny * GRID + nx] == a.cells[y * GRID + x];
                }
            matched += found ? 1 : 0;
        }
    return static_cast<double>(matched) / (GRID * GRID);
}

struct Verdict {
    bool background = false;
    bool box = false;
    bool cells = false;
    std::string details;
};

inline Verdict Compare(const Summary& ours, const Summary& reference)
{
    Verdict v;
    v.background = Distance(ours.background, reference.background) <= 20;
    if (ours.empty || reference.empty) {
        v.box = v.cells = ours.empty == reference.empty;
    } else {
        const double ratio = ours.aspect() / reference.aspect();
        v.box = ratio <= 1.6 && ratio >= 1 / 1.6;
        v.cells = std::min(CellAgreement(ours, reference), CellAgreement(reference, ours)) >= 0.8;
    }
    char text[160];
    std::snprintf(text, sizeof text, "background %06x vs %06x, aspect %.2f vs %.2f, cells %.2f / %.2f", ours.background,
                  reference.background, ours.aspect(), reference.aspect(), CellAgreement(ours, reference), CellAgreement(reference, ours));
    v.details = text;
    return v;
}

} // namespace picture
