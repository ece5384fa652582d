#pragma once
// The single-value field types.

#include "vrml/qvfield.h"

#include <cstdint>
#include <memory>

class QvSFBool : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(bool on) { value = on ? 1 : 0; }
    int value = 0;
};

class QvSFLong : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(std::int32_t v) { value = v; }
    std::int32_t value = 0;
};

class QvSFFloat : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(float v) { value = v; }
    float value = 0;
};

class QvSFVec2f : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(float x, float y) { value[0] = x, value[1] = y; }
    float value[2] = {};
};

class QvSFVec3f : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(float x, float y, float z) { value[0] = x, value[1] = y, value[2] = z; }
    float value[3] = {};
};

class QvSFColor : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(float r, float g, float b) { value[0] = r, value[1] = g, value[2] = b; }
    float value[3] = {};
};

class QvSFRotation : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(float x, float y, float z, float radians) { axis[0] = x, axis[1] = y, axis[2] = z, angle = radians; }
    float axis[3] = {};
    float angle = 0;
};

class QvSFMatrix : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void makeIdentity()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                value[r][c] = r == c ? 1.0f : 0.0f;
    }
    // Sixteen numbers in the order read.
    float value[4][4] = {};
};

class QvSFString : public QvSField {
public:
    bool readValue(QvInput* in) override;
    QvString value;
};

class QvSFEnum : public QvSField {
public:
    bool readValue(QvInput* in) override;
    void setValue(int v) { value = v; }

    int value = 0;
    // The enumeration in use, owned by the node class's field table.
    int numEnums = 0;
    const int* enumValues = nullptr;
    const QvName* enumNames = nullptr;

protected:
    bool findEnumValue(const QvName& name, int& found) const;
};

class QvSFBitMask : public QvSFEnum {
public:
    // One enumerator, or "(" enumerators separated by "|" ")", OR-ed together.
    bool readValue(QvInput* in) override;
};

// Largest image a file may describe, in pixels.
inline constexpr std::int32_t QV_MAX_IMAGE_PIXELS = 4096 * 4096;

class QvSFImage : public QvSField {
public:
    // Width, height and components (1-4), then width x height pixels, each an integer holding its
    // components most significant first. "0 0 0" is the empty image.
    bool readValue(QvInput* in) override;

    std::int16_t size[2] = {};
    std::int32_t numComponents = 0;
    // width x height x components bytes, rows bottom up as in the file; null for the empty image.
    std::unique_ptr<unsigned char[]> bytes;
};
