#pragma once
// The multi-value field types.

#include "vrml/qvfield.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The value array of a multi-value field: `values` holds PER_VALUE numbers per value, contiguously. New
// values are zero.
template <class T, int PER_VALUE>
class QvMFieldArray : public QvMField {
public:
    ~QvMFieldArray() override;
    void allocValues(int n) override;
    // Makes the field hold exactly one value.
    void setValue(std::initializer_list<T> one)
    {
        allocValues(1);
        std::copy_n(one.begin(), std::min<std::size_t>(one.size(), PER_VALUE), values);
    }

    // The values, or null when the field holds none (a field without values counts as absent).
    const T* getValues() const { return num > 0 ? values : nullptr; }

    T* values = nullptr;
};

class QvMFLong : public QvMFieldArray<std::int32_t, 1> {
public:
    QvMFLong() { allocValues(1); }
    bool read1Value(QvInput* in, int index) override;
};

class QvMFFloat : public QvMFieldArray<float, 1> {
public:
    QvMFFloat() { allocValues(1); }
    bool read1Value(QvInput* in, int index) override;
};

class QvMFVec2f : public QvMFieldArray<float, 2> {
public:
    QvMFVec2f() { allocValues(1); }
    bool read1Value(QvInput* in, int index) override;
};

class QvMFVec3f : public QvMFieldArray<float, 3> {
public:
    QvMFVec3f() { allocValues(1); }
    bool read1Value(QvInput* in, int index) override;
};

class QvMFColor : public QvMFieldArray<float, 3> {
public:
    QvMFColor() { allocValues(1); }
    bool read1Value(QvInput* in, int index) override;
};

class QvMFString : public QvMField {
public:
    QvMFString() { allocValues(1); }
    ~QvMFString() override;
    void allocValues(int n) override;
    bool read1Value(QvInput* in, int index) override;
    void setValue(const char* one)
    {
        allocValues(1);
        values[0] = one;
    }

    QvString* values = nullptr;
};

extern template class QvMFieldArray<std::int32_t, 1>;
extern template class QvMFieldArray<float, 1>;
extern template class QvMFieldArray<float, 2>;
extern template class QvMFieldArray<float, 3>;
