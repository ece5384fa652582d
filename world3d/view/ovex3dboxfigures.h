#pragma once
// The size and centre of a box given by its lower and upper corners, written to those of the three outputs
// that are asked for (not null): the figures that 3D objects and views answer for their boxes.

namespace ovex3dbox {

template <typename Value>
void StoreAsked(float* x, float* y, float* z, Value value)
{
    float* out[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (out[i] != nullptr)
            *out[i] = value(i);
    }
}

inline void StoreSize(const float lo[3], const float hi[3], float* x, float* y, float* z)
{
    StoreAsked(x, y, z, [&](int i) { return hi[i] - lo[i]; });
}

inline void StoreCenter(const float lo[3], const float hi[3], float* x, float* y, float* z)
{
    StoreAsked(x, y, z, [&](int i) { return lo[i] + (hi[i] - lo[i]) / 2; });
}

} // namespace ovex3dbox
