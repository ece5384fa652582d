/*
 * Parses the text form of single-value fields from a QvInput. Each readValue reads its tokens into
 * the field and returns false when the input ends or a value is refused; refused words and sizes
 * are also reported through QvPostReadError. The enum and bit-mask readers look words up in the
 * field's own name and value tables. The image reader checks the declared size before it
 * allocates, then unpacks each pixel integer into bytes.
 */
#include "vrml/qvsfields.h"

#include "vrml/qverror.h"
#include "vrml/qvinput.h"

#include <limits>

namespace {

// Stops at the first failed read: the values before it stay written and the later ones keep their
// old contents.
bool ReadFloats(QvInput* in, float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!in->read(values[i]))
            return false;
    }
    return true;
}

} // namespace

bool QvSFBool::readValue(QvInput* in)
{
    std::int32_t number;
    // A number is accepted only as 0 or 1, and a word only as TRUE or FALSE: "2" is refused with
    // an error, while "TRUE" stores 1.
    if (in->read(number)) {
        if (number != 0 && number != 1) {
            QvPostReadError(in, "Illegal value for QvSFBool: %d (must be 0 or 1)", number);
            return false;
        }
        value = number;
        return true;
    }
    QvName word;
    if (!in->read(word, true))
        return false;
    if (word.view() == "TRUE") {
        value = 1;
        return true;
    }
    if (word.view() == "FALSE") {
        value = 0;
        return true;
    }
    QvPostReadError(in, "Unknown value (\"%s\") for QvSFBool (must be TRUE or FALSE)", word.getString());
    return false;
}

bool QvSFLong::readValue(QvInput* in)
{
    return in->read(value);
}

bool QvSFFloat::readValue(QvInput* in)
{
    return in->read(value);
}

bool QvSFVec2f::readValue(QvInput* in)
{
    return ReadFloats(in, value, 2);
}

bool QvSFVec3f::readValue(QvInput* in)
{
    return ReadFloats(in, value, 3);
}

bool QvSFColor::readValue(QvInput* in)
{
    return ReadFloats(in, value, 3);
}

bool QvSFRotation::readValue(QvInput* in)
{
    return ReadFloats(in, axis, 3) && in->read(angle);
}

bool QvSFMatrix::readValue(QvInput* in)
{
    return ReadFloats(in, &value[0][0], 16);
}

bool QvSFString::readValue(QvInput* in)
{
    return in->read(value);
}

// ---- enumerations ----

bool QvSFEnum::findEnumValue(const QvName& name, int& found) const
{
    // A linear scan in table order, so when a name appears twice the first entry's value wins.
    for (int i = 0; i < numEnums; ++i) {
        if (enumNames[i] == name) {
            found = enumValues[i];
            return true;
        }
    }
    return false;
}

bool QvSFEnum::readValue(QvInput* in)
{
    QvName word;
    if (!in->read(word, true))
        return false;
    // An empty word is never looked up and is reported as an unknown value.
    if (!word.isEmpty() && findEnumValue(word, value))
        return true;
    QvPostReadError(in, "Unknown QvSFEnum enumeration value \"%s\"", word.getString());
    return false;
}

bool QvSFBitMask::readValue(QvInput* in)
{
    // The value is cleared first, so only this read's bits are OR-ed in; on failure, the bits
    // added before it stay.
    value = 0;
    char c;
    if (!in->read(c))
        return false;
    auto addBits = [&](const QvName& word) {
        int bits = 0;
        if (!findEnumValue(word, bits)) {
            QvPostReadError(in, "Unknown QvSFBitMask bit mask value \"%s\"", word.getString());
            return false;
        }
        value |= bits;
        return true;
    };
    QvName word;
    if (c != '(') {
        // Without '(' the value is a single word, so the character is put back and the word is
        // read whole.
        in->putBack(c);
        return in->read(word, true) && addBits(word);
    }
    for (;;) {
        if (!in->read(word, true))
            return false;
        if (!word.isEmpty() && !addBits(word))
            return false;
        if (!in->read(c)) {
            QvPostReadError(in, "EOF reached before '%c' in QvSFBitMask value", ')');
            return false;
        }
        // A trace for a cone: "(SIDES | BOTTOM)" adds 1, sees '|', adds 2, and ends at ')' with
        // value 3.
        if (c == ')')
            return true;
        if (c != '|') {
            QvPostReadError(in, "Expected '%c' or '%c', got '%s' in QvSFBitMask value", '|', ')', QvQuotedChar(c).c_str());
            return false;
        }
    }
}

// ---- images ----

bool QvSFImage::readValue(QvInput* in)
{
    // Read whole, so that a size the 16-bit fields cannot hold is refused, and told, as written.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    if (!in->read(width) || !in->read(height) || !in->read(components))
        return false;
    // The old image is dropped before the checks, so a refused size or a failed read after this
    // point leaves the empty image or a partial one.
    bytes.reset();
    size[0] = size[1] = 0;
    numComponents = 0;
    if (width == 0 && height == 0 && components == 0)
        return true;
    // Each side must fit the 16-bit size fields, so at most 32767.
    constexpr std::int32_t side = std::numeric_limits<std::int16_t>::max();
    // The product is taken in 64 bits so it cannot overflow. 5000 x 4000 is 20,000,000 pixels,
    // which is refused even though each side fits.
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (width <= 0 || height <= 0 || width > side || height > side || components < 1 || components > 4 ||
        pixels > QV_MAX_IMAGE_PIXELS) {
        QvPostReadError(in, "Bad image size %d x %d with %d components", width, height, components);
        return false;
    }
    // Zeroed, so that pixels missing from the file read as 0.
    bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(components));
    size[0] = static_cast<std::int16_t>(width);
    size[1] = static_cast<std::int16_t>(height);
    numComponents = components;
    unsigned char* out = bytes.get();
    for (std::int64_t i = 0; i < pixels; ++i) {
        std::uint32_t pixel;
        // A read that fails midway keeps the buffer and the size; the bytes not yet read stay
        // zero.
        if (!in->read(pixel))
            return false;
        // The most significant component comes first: with 3 components, pixel 0xFF8000 gives the
        // bytes FF, 80, 00.
        for (int b = components - 1; b >= 0; --b)
            *out++ = static_cast<unsigned char>(pixel >> (8 * b));
    }
    return true;
}
