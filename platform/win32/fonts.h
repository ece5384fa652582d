#pragma once
// Realized fonts: a LOGFONT turned into a DejaVu face at a pixel size, with its metrics and rendered
// glyphs. Internal to the stand-in's text drawing.

#include "platform/win32/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32::gdi {

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0..255
};

class RealizedFont {
public:
    virtual ~RealizedFont() = default;
    virtual const TEXTMETRIC& Metrics() const = 0;
    virtual const Glyph& GlyphOf(unsigned char c) = 0;
    virtual std::string FaceName() const = 0;
    int Width(std::string_view text);
};

// The realized font for a logical font; fonts are cached for the life of the process.
RealizedFont& Realize(const LOGFONT& font);

} // namespace win32::gdi
