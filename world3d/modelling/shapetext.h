#pragma once
// The bytes of one shape file, read whole into memory, and a cursor over them. Model scripts, numeric and
// binary shape files are all read through it, so every reader is bounded by the data it was given.

#include <cstddef>
#include <string>
#include <string_view>

// Shape files larger than this are refused: no model of the 3D world comes near it, and a file from outside
// must not make the reader take memory without end.
inline constexpr std::size_t MDL_MAX_SHAPE_FILE_BYTES = 64u << 20;

class ShapeText {
public:
    static constexpr int END = -1;

    ShapeText() = default;
    explicit ShapeText(std::string bytes) : bytes(std::move(bytes)) {}

    // Reads the file at `nativePath` (a Linux path); false when it cannot be opened, cannot be read whole or
    // is larger than MDL_MAX_SHAPE_FILE_BYTES.
    bool Load(const std::string& nativePath);

    // The next byte (0-255), or END.
    int Getc() { return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : END; }
    // Steps back over the byte last read by Getc.
    void Ungetc() { if (position > 0) --position; }
    int Peek() const { return position < bytes.size() ? static_cast<unsigned char>(bytes[position]) : END; }
    bool AtEnd() const { return position >= bytes.size(); }

    std::size_t Tell() const { return position; }
    void Seek(std::size_t offset) { position = offset < bytes.size() ? offset : bytes.size(); }
    std::size_t Size() const { return bytes.size(); }
    std::size_t Remaining() const { return bytes.size() - position; }
    std::string_view Rest() const { return std::string_view(bytes).substr(position); }

    // Skips to just past the next newline, or to the end.
    void SkipLine();

private:
    std::string bytes;
    std::size_t position = 0;
};
