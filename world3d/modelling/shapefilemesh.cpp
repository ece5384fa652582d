/*
 * Parses the numeric text and binary shape formats into a ShapeFileMesh, checking every count and
 * vertex number before it is stored. Text is split by NextNumericToken into tokens separated by
 * white space, read as vertices and then polygons, and each polygon's optional material comes from
 * the rest of its line. Binary data goes through mdlReadBigEndian, which copies from the ShapeText
 * and swaps each element to host order: first the header and the optional version word, then the
 * vertex entries, then the polygons. Any failure sets the kit error through mdlSetError and
 * returns false. Each reservation is capped by the bytes still left, so a huge count in a file
 * cannot reserve more than the file could hold.
 */
#include "world3d/modelling/shapefilemesh.h"

#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/mdltokens.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Longest token of a numeric shape file.
constexpr std::size_t kNumericTokenSize = 251;

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\f' || c == '\n';
}

// The next token, skipping white space and '#' comments; false at the end.
bool NextNumericToken(ShapeText& in, std::string& token)
{
    // A '#' starts a comment only at the start of a token, so in "1#2" it is part of the token.
    for (;;) {
        int c = in.Getc();
        while (IsSpace(c))
            c = in.Getc();
        if (c == ShapeText::END)
            return false;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        token.clear();
        // Characters past the 250th are consumed but dropped, so an overlong token is cut short
        // rather than split in two.
        for (; c != ShapeText::END && !IsSpace(c); c = in.Getc())
            if (token.size() + 1 < kNumericTokenSize)
                token += static_cast<char>(c);
        // The white space that ended the token is pushed back. A newline after a polygon's last
        // vertex number is then still there for RestOfLine, which returns an empty line.
        if (c != ShapeText::END)
            in.Ungetc();
        return true;
    }
}

bool ReadNumericInt(ShapeText& in, std::string& token, int& value)
{
    return NextNumericToken(in, token) && mdlParseInt(token, value);
}

bool ReadNumericReal(ShapeText& in, std::string& token, float& value)
{
    return NextNumericToken(in, token) && mdlParseReal(token, value);
}

// The rest of the current line, newline consumed; a '#' ends it early.
std::string_view RestOfLine(ShapeText& in)
{
    const std::string_view rest = in.Rest();
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        end = rest.size();
    // This seeks past the newline. On a last line without one, the min stops at the end of the
    // text instead of one past it.
    in.Seek(in.Tell() + std::min(end + 1, rest.size()));
    std::string_view line = rest.substr(0, end);
    // Here a '#' ends the line wherever it stands, not only at the start of a token.
    return line.substr(0, line.find('#'));
}

// Six reals at the start of `line`: the polygon's material.
bool ParseMaterial(std::string_view line, ShapeFilePolygon& polygon)
{
    float values[6];
    ShapeText words{std::string(line)};
    std::string token;
    // Fewer than six reals leave the polygon without a material, and any words after the sixth are
    // ignored.
    for (float& value : values)
        if (!ReadNumericReal(words, token, value))
            return false;
    polygon.hasMaterial = true;
    polygon.ambient = values[0];
    polygon.diffuse = values[1];
    polygon.specular = values[2];
    polygon.red = values[3];
    polygon.green = values[4];
    polygon.blue = values[5];
    return true;
}

bool CheckPolygonCount(int count)
{
    // With the header's limits a count must lie in 3..256. The upper bound also keeps
    // ReadBinaryPolygon's 256-slot array from overflowing.
    if (count < MDL_POLYGON_MIN_VERTICES)
        return mdlSetError(MDL_ERR_POLYGON_TOO_SMALL);
    if (count > MDL_POLYGON_MAX_VERTICES)
        return mdlSetError(MDL_ERR_POLYGON_TOO_LARGE);
    return true;
}

bool CheckVertexNumber(int number, std::size_t vertexCount)
{
    // Numbers are 1-based: with 5 vertices read, 1 to 5 pass and 0 or 6 fail. Both formats read
    // every vertex before any polygon, so this is the whole vertex count.
    if (number < 1 || static_cast<std::size_t>(number) > vertexCount)
        return mdlSetError(MDL_ERR_VERTEX_NUMBER);
    return true;
}

// Skips white space, then reads "[+-]digits" as "%d" does.
bool ScanInt(ShapeText& in, int& value)
{
    while (IsSpace(in.Peek()))
        in.Getc();
    std::string digits;
    if (in.Peek() == '+' || in.Peek() == '-')
        digits += static_cast<char>(in.Getc());
    // At most 16 characters are taken, the sign included; any later digits stay in the input.
    while (in.Peek() >= '0' && in.Peek() <= '9' && digits.size() < 16)
        digits += static_cast<char>(in.Getc());
    return mdlParseInt(digits, value);
}

std::uint32_t ReadWord(std::string_view bytes)
{
    // Assembles the first four bytes big-endian, with the first byte highest. The caller makes
    // sure four bytes remain.
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word = word << 8 | static_cast<unsigned char>(bytes[i]);
    return word;
}

bool ReadBinaryFloats(ShapeText& in, float* out, std::size_t count)
{
    static_assert(sizeof(float) == 4);
    if (!mdlReadBigEndian(in, out, 4, count))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(out[i]))
            return mdlSetError(MDL_ERR_READ);
    return true;
}

bool ReadBinaryPolygon(ShapeText& in, ShapeFileMesh& mesh)
{
    std::uint16_t count = 0;
    // The count is checked before the numbers are read, so at most 256 of them go into the array.
    if (!mdlReadBigEndian(in, &count, 2, 1) || !CheckPolygonCount(count))
        return false;
    std::uint16_t numbers[MDL_POLYGON_MAX_VERTICES];
    if (!mdlReadBigEndian(in, numbers, 2, count))
        return false;
    ShapeFilePolygon polygon;
    // The polygon's numbers are appended to the shared index list, and firstIndex marks where its
    // run begins.
    polygon.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    polygon.count = count;
    for (int i = 0; i < count; ++i) {
        if (!CheckVertexNumber(numbers[i], mesh.vertices.size()))
            return false;
        mesh.indices.push_back(numbers[i]);
    }
    float material[6];
    if (!ReadBinaryFloats(in, material, 6))
        return false;
    polygon.hasMaterial = true;
    polygon.ambient = material[0];
    polygon.diffuse = material[1];
    polygon.specular = material[2];
    polygon.red = material[3];
    polygon.green = material[4];
    polygon.blue = material[5];
    mesh.polygons.push_back(polygon);
    return true;
}

} // namespace

bool mdlSniffNumericHeader(ShapeText& in, int& vertexCount, int& polygonCount)
{
    return ScanInt(in, vertexCount) && ScanInt(in, polygonCount);
}

bool mdlParseNumericShape(ShapeText& in, int vertexCount, int polygonCount, ShapeFileMesh& mesh)
{
    // Negative counts, such as a header of "-1 0" gives, are refused before anything else is read.
    if (vertexCount < 0 || polygonCount < 0)
        return mdlSetError(MDL_ERR_READ);
    // Counts come from the file: room is made only for what the remaining bytes could hold.
    mesh.vertices.reserve(std::min<std::size_t>(vertexCount, in.Remaining() / 6));
    std::string token;
    // Six bytes is the shortest text a vertex can take (three one-digit coordinates with their
    // separators), which is why the reservation above divides by 6.
    for (int i = 0; i < vertexCount; ++i) {
        std::array<float, 3> v{};
        for (float& coordinate : v)
            if (!ReadNumericReal(in, token, coordinate))
                return mdlSetError(MDL_ERR_READ);
        mesh.vertices.push_back(v);
    }
    // Eight bytes is the shortest polygon line, "3 1 1 1" with its newline, so at most
    // Remaining()/8 polygons are reserved.
    mesh.polygons.reserve(std::min<std::size_t>(polygonCount, in.Remaining() / 8));
    for (int i = 0; i < polygonCount; ++i) {
        int count = 0;
        if (!ReadNumericInt(in, token, count))
            return mdlSetError(MDL_ERR_READ);
        if (!CheckPolygonCount(count))
            return false;
        ShapeFilePolygon polygon;
        polygon.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        polygon.count = static_cast<std::uint16_t>(count);
        for (int k = 0; k < count; ++k) {
            int number = 0;
            if (!ReadNumericInt(in, token, number))
                return mdlSetError(MDL_ERR_READ);
            if (!CheckVertexNumber(number, mesh.vertices.size()))
                return false;
            mesh.indices.push_back(number);
        }
        // A material that does not parse is not an error: the polygon is kept with hasMaterial
        // false.
        ParseMaterial(RestOfLine(in), polygon);
        mesh.polygons.push_back(polygon);
    }
    return true;
}

bool mdlBinaryVersionFromWord(std::uint32_t word, int& version)
{
    // The digit bytes are not checked here; the caller accepts only versions -1 to 1.
    if ((word & 0xFF) != 'V' || (word >> 8 & 0xFF) != 'N')
        return false;
    // With ReadWord's ordering, the four bytes in file order are units digit, tens digit, 'N',
    // 'V'. For example, "10NV" gives tens 0 and units 1, so version 1.
    const int tens = static_cast<int>(word >> 16 & 0xFF) - '0';
    const int units = static_cast<int>(word >> 24 & 0xFF) - '0';
    version = tens * 10 + units;
    return true;
}

bool mdlReadBigEndian(ShapeText& in, void* out, std::size_t elementSize, std::size_t count)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        return mdlSetError(MDL_ERR_ELEMENT_SIZE);
    const std::size_t bytes = elementSize * count;
    // The test divides rather than multiplies, so a huge count cannot overflow past it; bytes is
    // used only once the test passes.
    if (count > in.Remaining() / elementSize)
        return mdlSetError(MDL_ERR_READ);
    auto* target = static_cast<unsigned char*>(out);
    std::memcpy(target, in.Rest().data(), bytes);
    in.Seek(in.Tell() + bytes);
    // Elements are stored big-endian, so only a little-endian host reverses each one. One-byte
    // elements stay as read.
    if constexpr (std::endian::native == std::endian::little)
        for (std::size_t i = 0; i < bytes; i += elementSize)
            std::reverse(target + i, target + i + elementSize);
    return true;
}

bool mdlParseBinaryShape(ShapeText& in, ShapeFileMesh& mesh)
{
    std::uint32_t header[3];
    if (!mdlReadBigEndian(in, header, 4, 3) || header[0] != MDL_BINARY_MAGIC)
        return mdlSetError(MDL_ERR_READ);
    // Casting to signed turns counts of 2^31 and more negative, so the checks below refuse them.
    const auto entryCount = static_cast<std::int32_t>(header[1]);
    const auto polygonCount = static_cast<std::int32_t>(header[2]);
    int version = -1;
    // A word that is not a version word is left unread and becomes the start of the first vertex
    // entry.
    if (in.Remaining() >= 4 && mdlBinaryVersionFromWord(ReadWord(in.Rest()), version))
        in.Seek(in.Tell() + 4);
    if (version < -1 || version > 1)
        return mdlSetError(MDL_ERR_BINARY_VERSION);
    if (entryCount < MDL_BINARY_RESERVED_VERTICES || polygonCount < 0)
        return mdlSetError(MDL_ERR_READ);

    const std::size_t entryWords = version == -1 ? 6 : 3;
    // For example, with version 1 each entry is 12 bytes, so 120 bytes left allow at most 10
    // entries; without a version word, entries are 24 bytes and the same 120 bytes allow 5.
    if (static_cast<std::size_t>(entryCount) > in.Remaining() / (entryWords * 4))
        return mdlSetError(MDL_ERR_READ);
    mesh.vertices.reserve(static_cast<std::size_t>(entryCount - MDL_BINARY_RESERVED_VERTICES));
    for (std::int32_t i = 0; i < entryCount; ++i) {
        float entry[6];
        if (!mdlReadBigEndian(in, entry, 4, entryWords))
            return false;
        // The first eight entries are read and dropped, so vertex number 1 refers to the ninth
        // entry.
        if (i < MDL_BINARY_RESERVED_VERTICES)
            continue;
        if (!std::isfinite(entry[0]) || !std::isfinite(entry[1]) || !std::isfinite(entry[2]))
            return mdlSetError(MDL_ERR_READ);
        mesh.vertices.push_back({entry[0], entry[1], entry[2]});
    }
    // A polygon takes at least 32 bytes: count, three numbers, six floats.
    mesh.polygons.reserve(std::min<std::size_t>(polygonCount, in.Remaining() / 32));
    // Each polygon's vertex numbers are checked only against the vertices that were kept.
    for (std::int32_t i = 0; i < polygonCount; ++i)
        if (!ReadBinaryPolygon(in, mesh))
            return false;
    return true;
}
