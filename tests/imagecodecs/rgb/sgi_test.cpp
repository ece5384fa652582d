/*
 * Checks the SGI reader and converters against PPM files of the expected pixels. The Sun raster
 * output must match byte for byte, and the BMP output must match pixel for pixel. Cut and randomly
 * damaged inputs must fail or end without leaving output behind. Further tests cover the
 * run-length packer and unpacker at their limits, a write-then-read round trip through iopen,
 * putrow, getrow and iclose for every storage form, little-endian headers, bad headers, and the
 * library's exported entry points.
 */
#include "imagecodecs/rgb/sgiimage.h"
#include "imagecodecs/imagetestutil.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using imagetest::Bytes;

// An SGI fixture paired with the PPM that holds its expected pixels.
struct SgiCase {
    const char* file;
    const char* ppm;
};

class SgiConversion : public testing::TestWithParam<SgiCase> {
protected:
    imagetest::ScratchDir dir;
    // This relies on dir being declared before out, because members are built in declaration order
    // and dir.File needs dir's folder to exist.
    std::string out = dir.File("texconv.ras");
};

TEST_P(SgiConversion, GivesTheExpectedSunRaster)
{
    ASSERT_EQ(ConvertRGBToRAS(imagetest::FixturePath(GetParam().file).c_str(), out.c_str()), 0);
    // ExpectedRaster rebuilds the whole file from the PPM, header and padding included, so any
    // difference in bytes fails.
    EXPECT_EQ(imagetest::ReadBytes(out), imagetest::ExpectedRaster(imagetest::ReadPpm(GetParam().ppm)));
}

TEST_P(SgiConversion, GivesTheExpectedBmp)
{
    const std::string bmp = dir.File("texconv.bmp");
    ASSERT_EQ(ConvertRGBToBMP(imagetest::FixturePath(GetParam().file).c_str(), bmp.c_str()), 0);
    const imagetest::Rgb source = imagetest::ReadPpm(GetParam().ppm);
    const Bytes file = imagetest::ReadBytes(bmp);
    // Rows are padded to a multiple of four bytes. For the 7×5 grey image, (21 + 3) / 4 * 4 = 24,
    // so the file is 54 + 24 × 5 = 174 bytes.
    const std::size_t stride = (3 * source.width + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 54 + stride * source.height);
    // The BMP's first row is the image's bottom row.
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            // Row y of the image sits at file row height-1-y, and each pixel is stored blue,
            // green, red, hence the reversed comparison.
            const unsigned char* p = &file[54 + (source.height - 1 - y) * stride + 3 * x];
            const auto want = source.At(x, y);
            ASSERT_EQ((Bytes{p[0], p[1], p[2]}), (Bytes{want[2], want[1], want[0]})) << x << "," << y;
        }
}

TEST_P(SgiConversion, TruncatedOrCorruptFilesFailAndLeaveNoOutput)
{
    const Bytes whole = imagetest::ReadBytes(imagetest::FixturePath(GetParam().file));
    const std::string cut = dir.File("cut.rgb");
    // The cuts are 0, 11, 22 and so on, every one shorter than the whole file, so each must fail
    // and must delete the stale output.
    for (std::size_t length = 0; length < whole.size(); length += 11) {
        imagetest::WriteBytes(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        imagetest::WriteBytes(out, {1, 2, 3});
        ASSERT_EQ(ConvertRGBToRAS(cut.c_str(), out.c_str()), -1) << length;
        ASSERT_FALSE(std::filesystem::exists(out)) << length;
    }
    std::uint32_t seed = 3;
    for (int round = 0; round < 120; ++round) {
        Bytes damaged = whole;
        // A 32-bit linear congruential step; the unsigned arithmetic wraps modulo 2^32.
        seed = seed * 1664525 + 1013904223;
        // Headers and run-length tables are where damage matters most.
        const std::size_t at = (seed >> 8) % std::min<std::size_t>(damaged.size(), round % 2 ? damaged.size() : 700);
        // The shift binds before the OR, giving (seed >> 24) | 1. The mask is always odd and so
        // never zero, which means the chosen byte always changes.
        damaged[at] ^= static_cast<unsigned char>(seed >> 24 | 1);
        imagetest::WriteBytes(cut, damaged);
        ConvertRGBToRAS(cut.c_str(), out.c_str()); // any result, within its buffers
    }
}

// Each instance is named after its file up to the first dot, so rgb_rle.rgb becomes rgb_rle.
INSTANTIATE_TEST_SUITE_P(Fixtures, SgiConversion,
                         testing::Values(SgiCase{"rgb_rle.rgb", "rgb.ppm"}, SgiCase{"rgb_verbatim.rgb", "rgb.ppm"},
                                         SgiCase{"grey_rle.rgb", "grey.ppm"}, SgiCase{"grey_verbatim.rgb", "grey.ppm"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(SgiConversionErrors, MissingInputFailsAndDropsTheOldOutput)
{
    imagetest::ScratchDir dir;
    const std::string out = dir.File("texconv.ras");
    imagetest::WriteBytes(out, {1, 2, 3});
    EXPECT_EQ(ConvertRGBToRAS(dir.File("missing.rgb").c_str(), out.c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(out));
    // An output path inside a folder that does not exist must fail too.
    EXPECT_EQ(ConvertRGBToRAS(imagetest::FixturePath("rgb_rle.rgb").c_str(), dir.File("no/dir/x.ras").c_str()), -1);
}

TEST(SgiRunLength, LongRunsSplitAt126)
{
    std::vector<unsigned short> row(300, 7);
    unsigned char packed[64];
    // The 300 equal values pack as runs of 126, 126 and 48 (126 + 126 + 48 = 300). With unit 1
    // each run takes a count byte and a value byte, and a closing 0 follows, giving 7 bytes.
    ASSERT_EQ(img_rle_compact(row.data(), 2, packed, 1, row.size(), sizeof packed), 7);
    EXPECT_EQ(Bytes(packed, packed + 7), (Bytes{126, 7, 126, 7, 48, 7, 0}));
}

TEST(SgiRunLength, CompactThenExpandGivesTheRow)
{
    std::vector<unsigned short> row;
    for (int i = 0; i < 700; ++i)
        row.push_back(static_cast<unsigned short>(i % 50 < 20 ? 1000 + i : i % 50 < 40 ? 9 : (i * 7) % 3));
    for (int unit : {1, 2}) {
        std::vector<unsigned short> source = row;
        if (unit == 1)
            for (auto& s : source)
                s &= 0xFF;
        std::vector<unsigned char> packed(4 * row.size());
        const long length = img_rle_compact(source.data(), 2, packed.data(), unit, source.size(), packed.size());
        ASSERT_GT(length, 0);
        std::vector<unsigned short> back(row.size());
        // Unpacking returns the number of values written, here all 700.
        EXPECT_EQ(img_rle_expand(packed.data(), unit, static_cast<std::size_t>(length), back.data(), 2, back.size()),
                  static_cast<long>(row.size()));
        EXPECT_EQ(back, source) << unit;
        // Too small a destination, too short a source: refused, never overrun.
        EXPECT_EQ(img_rle_expand(packed.data(), unit, static_cast<std::size_t>(length), back.data(), 2, back.size() - 1), -1);
        EXPECT_EQ(img_rle_expand(packed.data(), unit, static_cast<std::size_t>(length) - 1, back.data(), 2, back.size()), -1);
        // A capacity of 10 bytes cannot hold the packed row.
        EXPECT_EQ(img_rle_compact(source.data(), 2, packed.data(), unit, source.size(), 10), -1);
    }
}

class SgiFiles : public testing::Test {
protected:
    imagetest::ScratchDir dir;
    std::string path = dir.File("image.rgb");
};

TEST_F(SgiFiles, WrittenImagesReadBackInEveryForm)
{
    // An odd width of 37 exercises any padding or odd-length handling.
    const unsigned short xsize = 37, ysize = 5, zsize = 3;
    auto sample = [](unsigned x, unsigned y, unsigned z, unsigned bpc) {
        // With bpc 1 only the low byte is kept. For example, x=36, y=4, z=2 gives 2700 + 28 + 2000
        // = 4728, which becomes 4728 & 0xFF = 120.
        const unsigned v = (x / 4) * 300 + y * 7 + z * 1000;
        return static_cast<unsigned short>(bpc == 1 ? v & 0xFF : v);
    };
    for (bool rle : {false, true})
        for (unsigned bpc : {1u, 2u}) {
            SgiImage* out = iopen(path.c_str(), "w", SgiType(rle, bpc), 3, xsize, ysize, zsize);
            ASSERT_NE(out, nullptr);
            std::vector<unsigned short> row(xsize);
            for (unsigned z = 0; z < zsize; ++z)
                for (unsigned y = 0; y < ysize; ++y) {
                    for (unsigned x = 0; x < xsize; ++x)
                        row[x] = sample(x, y, z, bpc);
                    // putrow reports the values it wrote, xsize on success.
                    ASSERT_EQ(putrow(out, row.data(), y, z), xsize);
                }
            ASSERT_EQ(iclose(out), 0);
            const Bytes file = imagetest::ReadBytes(path);
            ASSERT_GE(file.size(), 512u);
            EXPECT_EQ(file[0], 0x01); // big-endian magic
            EXPECT_EQ(file[1], 0xDA);

            SgiImage* in = iopen(path.c_str(), "r");
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(in->type, SgiType(rle, bpc));
            EXPECT_EQ(in->dim, 3);
            EXPECT_FALSE(in->littleEndian);
            for (unsigned z = 0; z < zsize; ++z)
                for (unsigned y = 0; y < ysize; ++y) {
                    ASSERT_EQ(getrow(in, row.data(), y, z), xsize);
                    for (unsigned x = 0; x < xsize; ++x)
                        ASSERT_EQ(row[x], sample(x, y, z, bpc)) << rle << bpc << x << y << z;
                }
            // Row ysize and channel zsize are one past the end, and writing to an image opened for
            // reading is refused. All three calls return -1.
            EXPECT_EQ(getrow(in, row.data(), ysize, 0), -1);
            EXPECT_EQ(getrow(in, row.data(), 0, zsize), -1);
            EXPECT_EQ(putrow(in, row.data(), 0, 0), -1);
            EXPECT_EQ(iclose(in), 0);
        }
}

TEST_F(SgiFiles, LittleEndianFilesOpenWithoutSwapping)
{
    // The verbatim grey fixture with every header field in little-endian order.
    Bytes file = imagetest::ReadBytes(imagetest::FixturePath("grey_verbatim.rgb"));
    // Swaps the two bytes of each of the six 16-bit fields from offset 0 through 11.
    for (std::size_t at : {0, 2, 4, 6, 8, 10})
        std::swap(file[at], file[at + 1]);
    imagetest::WriteBytes(path, file);
    SgiImage* image = iopen(path.c_str(), "r");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->littleEndian);
    EXPECT_EQ(image->xsize, 7);
    EXPECT_EQ(image->ysize, 5);
    iclose(image);
    const std::string out = dir.File("out.ras");
    // After the swap the file still converts to the same raster as the big-endian grey fixture.
    ASSERT_EQ(ConvertRGBToRAS(path.c_str(), out.c_str()), 0);
    EXPECT_EQ(imagetest::ReadBytes(out), imagetest::ExpectedRaster(imagetest::ReadPpm("grey.ppm")));
}

TEST_F(SgiFiles, BadHeadersAreRefused)
{
    const Bytes good = imagetest::ReadBytes(imagetest::FixturePath("rgb_rle.rgb"));
    auto with = [&](std::size_t at, Bytes values) {
        Bytes b = good;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Each damaged copy changes one header spot: magic 0x01DB, byte 2 set to 2, byte 3 set to 3,
    // value 4 at offset 4, 0 or 0xFFFF at offset 6, and 0 at offset 10. iopen must refuse every
    // one of them.
    for (const Bytes& bad : {with(0, {0x01, 0xDB}), with(2, {2, 1}), with(2, {1, 3}), with(4, {0, 4}),
                             with(6, {0, 0}), with(6, {0xFF, 0xFF}), with(10, {0, 0})}) {
        imagetest::WriteBytes(path, bad);
        EXPECT_EQ(iopen(path.c_str(), "r"), nullptr);
    }
    // Mode "r+" is refused as well.
    EXPECT_EQ(iopen(path.c_str(), "r+"), nullptr);
    // A run-length row whose table entry points past the file fails on reading, not before.
    Bytes farRow = good;
    // Byte 512 is the top byte of the first big-endian entry of the table that follows the
    // 512-byte header. Setting it to 0x7F moves row 0 of channel 0 to an offset of at least
    // 0x7F000000.
    farRow[512] = 0x7F;
    imagetest::WriteBytes(path, farRow);
    SgiImage* image = iopen(path.c_str(), "r");
    ASSERT_NE(image, nullptr);
    std::vector<unsigned short> row(image->xsize);
    EXPECT_EQ(getrow(image, row.data(), 0, 0), -1);
    iclose(image);
}

TEST(SgiLibrary, KeepsItsEntryPointsThatDoNothingUnderTheirNames)
{
    // GetModuleHandle finds the library only if it is already loaded in the test process.
    HMODULE library = GetModuleHandle("ovxrgb.dll");
    ASSERT_NE(library, nullptr);
    for (const char* name : {"i_errhdlr", "CopyBitmapFromRGB", "asciirow", "ConvertRGBToRAS"})
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    unsigned char text[4] = {1, 2, 3, 4};
    unsigned short row[2] = {5, 6};
    i_errhdlr("%d", 1, 2, 3, 4);
    asciirow(text, row, 2);
    // CopyBitmapFromRGB returns 0, and the checks that follow show that it left both buffers
    // untouched.
    EXPECT_EQ(CopyBitmapFromRGB(text, row), 0);
    EXPECT_EQ(text[0], 1);
    EXPECT_EQ(row[0], 5);
}

} // namespace
