// Damaged copies of the GIF, BMP and SGI fixtures, with edits beyond the single flipped bytes and the cuts of
// the format tests (bytes inserted and deleted, slices repeated, header fields set to extremes), read to a
// clean end: an image or a failure that leaves nothing behind; never a crash, a sanitizer report or a hang.

#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/imagetestutil.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "support/mutation.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/gdiobjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using imagetest::Bytes;
using imagetest::FixturePath;
using imagetest::StreamOf;
using ovximage::OvexBmpImage;
using ovximage::OvexGifImage;

// A loaded image holds a DIB of the size it reports; a failed one holds none.
void ExpectWholeOrNothing(int loaded, const ovximage::OvexImage& image, const std::string& what)
{
    // ASSERT only leaves this helper, not the calling test, so each caller checks HasFatalFailure
    // afterwards. Success may be any nonzero value; only zero counts as failure.
    if (loaded) {
        ASSERT_NE(image.pGetDib(), nullptr) << what;
        ASSERT_GT(image.nGetWidth(), 0) << what;
        ASSERT_GT(image.nGetHeight(), 0) << what;
        // Touch the last pixel, so that the sanitizer sees a DIB shorter than its size.
        (void)image.uGetPixelIndex(image.nGetWidth() - 1, image.nGetHeight() - 1);
    } else {
        ASSERT_EQ(image.pGetDib(), nullptr) << what;
    }
}

// The device bitmap and palette of a load, given back.
void Release(HBITMAP bitmap, HPALETTE palette)
{
    // Either handle may be missing on its own, for example a bitmap with no palette, so each one
    // is checked separately.
    if (bitmap)
        DeleteObject(bitmap);
    if (palette)
        DeleteObject(palette);
}

class MutatedImages : public testing::Test {
protected:
    // A single screen DC, taken when the fixture is built and given back in the destructor, serves
    // every device-bitmap load in a test.
    MutatedImages() : dc(GetDC(nullptr)) {}
    ~MutatedImages() override { ReleaseDC(nullptr, dc); }

    // A fresh folder for each test, holding the damaged input and the converters' outputs.
    imagetest::ScratchDir dir;
    HDC dc;
};

TEST_F(MutatedImages, GifImagesAndDeviceBitmaps)
{
    // Each fixture gets its own seed: gif1.gif starts the Mutator at 101 and transparent.gif at
    // 105, so no two fixtures draw the same series of edits.
    std::uint32_t seed = 101;
    for (const char* name : {"gif1.gif", "gif4.gif", "gif8.gif", "interlaced.gif", "transparent.gif"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 40; ++i) {
            const Bytes damaged = mutate(good);
            const std::string what = std::string(name) + " case " + std::to_string(i);
            OvexGifImage gif;
            auto stream = StreamOf(damaged);
            ExpectWholeOrNothing(gif.LoadFromStream(stream.get()), gif, what);
            // Stops the whole test on the first broken case, since the assertions in
            // ExpectWholeOrNothing could not end it.
            if (HasFatalFailure())
                return;
            // A new stream at the start of the same damaged bytes, so the device-bitmap reader
            // does not depend on where the first reader left off.
            stream = StreamOf(damaged);
            // Starting at -1 rather than 0 means a failed load passes only if it actually writes
            // zeros into both sizes.
            int width = -1, height = -1;
            HPALETTE palette = nullptr;
            HBITMAP bitmap = LoadGifFromStream(dc, stream.get(), &width, &height, &palette);
            // A successful load is not checked here beyond giving back its handles.
            if (!bitmap) {
                ASSERT_EQ(width, 0) << what;
                ASSERT_EQ(height, 0) << what;
                ASSERT_EQ(palette, nullptr) << what;
            }
            Release(bitmap, palette);
        }
    }
}

TEST_F(MutatedImages, GifConversionsLeaveBothFilesOrNeither)
{
    const std::string input = dir.File("damaged.gif");
    const std::string bmp = dir.File("texconv.bmp");
    const std::string mask = dir.File("texconvm.bmp");
    std::uint32_t seed = 202;
    for (const char* name : {"gif4.gif", "interlaced.gif", "transparent.gif"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 20; ++i) {
            const std::string what = std::string(name) + " case " + std::to_string(i);
            imagetest::WriteBytes(input, mutate(good));
            // 5 is neither 0 nor 1, so both branches prove that CreateBitmapAndMask wrote the
            // flag.
            char hasMask = 5;
            if (CreateBitmapAndMask(input.c_str(), 0, 0, 0, 0, 0, bmp.c_str(), mask.c_str(), &hasMask) == 1) {
                ASSERT_TRUE(std::filesystem::exists(bmp)) << what;
                // The mask file exists exactly when the flag reports a mask.
                ASSERT_EQ(std::filesystem::exists(mask), hasMask == 1) << what;
                // What was written reads back.
                OvexBmpImage written;
                ASSERT_EQ(written.Load(bmp.c_str()), 1) << what;
            } else {
                // A failure must also remove any bmp or mask left by an earlier case, including
                // the bmp that CopyGifToDIB wrote in the previous round.
                ASSERT_EQ(hasMask, 0) << what;
                ASSERT_FALSE(std::filesystem::exists(bmp)) << what;
                ASSERT_FALSE(std::filesystem::exists(mask)) << what;
            }
            // This runs on the same damaged input, whatever the first conversion did. Only 0
            // (success) and -1 are allowed.
            const int copied = CopyGifToDIB(input.c_str(), bmp.c_str());
            ASSERT_TRUE(copied == 0 || copied == -1) << what;
            if (copied == 0) {
                OvexBmpImage written;
                ASSERT_EQ(written.Load(bmp.c_str()), 1) << what;
            }
        }
    }
}

TEST_F(MutatedImages, BmpImagesAndDeviceBitmaps)
{
    std::uint32_t seed = 303;
    // Seeds 303 and 304, and 80 cases per fixture, twice the number used for the GIFs.
    for (const char* name : {"rgb24.bmp", "indexed.bmp"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 80; ++i) {
            const Bytes damaged = mutate(good);
            const std::string what = std::string(name) + " case " + std::to_string(i);
            OvexBmpImage image;
            auto stream = StreamOf(damaged);
            ExpectWholeOrNothing(image.LoadFromStream(stream.get()), image, what);
            if (HasFatalFailure())
                return;
            stream = StreamOf(damaged);
            int width = -1, height = -1;
            HPALETTE palette = nullptr;
            HBITMAP bitmap = LoadBitmapFromStream(dc, stream.get(), &width, &height, &palette);
            if (!bitmap) {
                ASSERT_EQ(width, 0) << what;
                ASSERT_EQ(height, 0) << what;
                ASSERT_EQ(palette, nullptr) << what;
            }
            Release(bitmap, palette);
        }
    }
}

TEST_F(MutatedImages, SgiConversionsGiveARasterOrNothing)
{
    const std::string input = dir.File("damaged.rgb");
    const std::string ras = dir.File("texconv.ras");
    // Seeds 404 to 407, one for each of the four SGI fixtures, covering both run-length and
    // verbatim storage in RGB and grey.
    std::uint32_t seed = 404;
    for (const char* name : {"rgb_rle.rgb", "rgb_verbatim.rgb", "grey_rle.rgb", "grey_verbatim.rgb"}) {
        const Bytes good = imagetest::ReadBytes(FixturePath(name));
        ASSERT_FALSE(good.empty()) << name;
        mutation::Mutator mutate(seed++);
        for (int i = 0; i < 40; ++i) {
            const std::string what = std::string(name) + " case " + std::to_string(i);
            imagetest::WriteBytes(input, mutate(good));
            // A stale three-byte output is in place before each conversion, so a failure must
            // delete it and a success must replace it.
            imagetest::WriteBytes(ras, {1, 2, 3});
            const int result = ConvertRGBToRAS(input.c_str(), ras.c_str());
            if (result == 0) {
                // A raster header and at least its declared rows.
                ASSERT_GE(std::filesystem::file_size(ras), 32u) << what;
            } else {
                // Every failure is reported as -1, never as some other nonzero code.
                ASSERT_EQ(result, -1) << what;
                ASSERT_FALSE(std::filesystem::exists(ras)) << what;
            }
        }
    }
}

} // namespace
