/*
 * Sizes and fills the value arrays of multi-value fields: numeric fields keep PER_VALUE numbers
 * per value in one realloc'd block, and string fields keep a new[]'d array of QvString.
 * allocValues sets the count and the room. read1Value then reads one value into one slot, so the
 * slot's index must be below the count set first.
 */
#include "vrml/qvmfields.h"

#include "vrml/qvinput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// ---- numeric arrays ----

template <class T, int PER_VALUE>
QvMFieldArray<T, PER_VALUE>::~QvMFieldArray()
{
    std::free(values);
}

template <class T, int PER_VALUE>
void QvMFieldArray<T, PER_VALUE>::allocValues(int n)
{
    // A negative count is taken as zero, which frees the block.
    n = std::max(n, 0);
    if (n == 0) {
        std::free(values);
        values = nullptr;
        num = maxNum = 0;
        return;
    }
    // The room doubles as a list is read value by value, so reading n values copies O(n) numbers; it is
    // trimmed again when a field ends up with less than half of it.
    int room = maxNum;
    // Room grows at least twofold and shrinks only at half or less. With maxNum 4, n 5 gives room
    // 8; with maxNum 8, n 3 gives room 3 and n 5 keeps 8.
    if (n > maxNum)
        room = std::max(n, maxNum * 2);
    else if (n <= maxNum / 2)
        room = n;
    if (room != maxNum) {
        std::size_t bytes = static_cast<std::size_t>(room) * PER_VALUE * sizeof(T);
        void* grown = std::realloc(values, bytes);
        // On failure realloc leaves the old block in place, so values, num and maxNum still agree
        // when bad_alloc leaves.
        if (!grown)
            throw std::bad_alloc();
        values = static_cast<T*>(grown);
        maxNum = room;
    }
    // Only slots past the old count are zeroed, so kept values survive and new ones start at T{}.
    if (n > num)
        std::fill(values + static_cast<std::size_t>(num) * PER_VALUE, values + static_cast<std::size_t>(n) * PER_VALUE, T{});
    num = n;
}

template class QvMFieldArray<std::int32_t, 1>;
template class QvMFieldArray<float, 1>;
template class QvMFieldArray<float, 2>;
template class QvMFieldArray<float, 3>;

bool QvMFLong::read1Value(QvInput* in, int index)
{
    return in->read(values[index]);
}

bool QvMFFloat::read1Value(QvInput* in, int index)
{
    return in->read(values[index]);
}

bool QvMFVec2f::read1Value(QvInput* in, int index)
{
    float* v = values + 2 * static_cast<std::size_t>(index);
    return in->read(v[0]) && in->read(v[1]);
}

bool QvMFVec3f::read1Value(QvInput* in, int index)
{
    float* v = values + 3 * static_cast<std::size_t>(index);
    return in->read(v[0]) && in->read(v[1]) && in->read(v[2]);
}

bool QvMFColor::read1Value(QvInput* in, int index)
{
    float* v = values + 3 * static_cast<std::size_t>(index);
    return in->read(v[0]) && in->read(v[1]) && in->read(v[2]);
}

// ---- strings ----

QvMFString::~QvMFString()
{
    delete[] values;
}

void QvMFString::allocValues(int n)
{
    n = std::max(n, 0);
    if (n == 0) {
        delete[] values;
        values = nullptr;
        num = maxNum = 0;
        return;
    }
    // Strings dropped now must not come back when the field grows again.
    for (int i = n; i < num; ++i)
        values[i].makeEmpty();
    int room = maxNum;
    if (n > maxNum)
        room = std::max(n, maxNum * 2);
    else if (n <= maxNum / 2)
        room = n;
    if (room != maxNum) {
        auto* grown = new QvString[static_cast<std::size_t>(room)];
        // Only the strings still counted are moved; the rest of the new array starts
        // default-constructed.
        std::move(values, values + std::min(num, room), grown);
        delete[] values;
        values = grown;
        maxNum = room;
    }
    num = n;
}

bool QvMFString::read1Value(QvInput* in, int index)
{
    return in->read(values[index]);
}
