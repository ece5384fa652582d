#pragma once
// A Windows BMP file read into the image's packed DIB.

#include "imagecodecs/image/oveximage.h"

namespace ovximage {

class OvexBmpImage : public OvexImage {
public:
    int LoadFromStream(OvexStream* stream) override;
    int Load(const char* path) override;

    // Reads a BMP file from the stream's position. Uncompressed images of 1, 4, 8, 16, 24 or 32 bits are
    // read into a DIB with a 40-byte header; anything else, or data that ends early, fails (0) and leaves
    // the image with an empty record.
    int LoadBmp(OvexStream* stream);

private:
    bool ReadBmp(OvexStream& stream);
};

} // namespace ovximage
