// A stop signal that came, or the run's end, ends the decode of an image: a large one takes a while, and the
// program must end within moments. The same image decodes once the signals are given back.

#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/imagetestutil.h"
#include "imagecodecs/outputfile.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "support/passed_run_deadline.h"
#include "support/stop_signal_taken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using imagetest::Bytes;

template <typename Image>
int Load(const Bytes& bytes)
{
    Image image;
    auto stream = imagetest::StreamOf(bytes);
    return image.LoadFromStream(stream.get());
}

// Each image fails to decode while `Ending` is in force (a stop signal taken, the run's deadline passed), and
// decodes once it is gone.
template <typename Ending>
void ExpectEachDecodeEndsUnder()
{
    struct Case {
        const char* fixture;
        std::function<int(const Bytes&)> load;
    };
    const Case cases[] = {
        {"gif8.gif", Load<ovximage::OvexGifImage>},
        {"interlaced.gif", Load<ovximage::OvexGifImage>},
        {"rgb24.bmp", Load<ovximage::OvexBmpImage>},
        {"indexed.bmp", Load<ovximage::OvexBmpImage>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Bytes bytes = imagetest::ReadBytes(imagetest::FixturePath(c.fixture));
        {
            const Ending ending;
            EXPECT_EQ(c.load(bytes), 0);
        }
        EXPECT_EQ(c.load(bytes), 1);
    }
}

} // namespace

TEST(StopSignal, EndsTheDecodeOfAnImage) { ExpectEachDecodeEndsUnder<StopSignalTaken>(); }

// A stop signal that came ends the write of a converter's output, which a large image takes a while to finish,
// and what was written is not kept.
TEST(StopSignal, EndsTheWriteOfAConvertersOutput)
{
    imagetest::ScratchDir dir;
    const std::string path = dir.File("out.bmp");
    const Bytes bytes(3 << 20, 7);
    {
        imagecodecs::ImageOutputFile out(path);
        ASSERT_TRUE(out.IsOpen());
        const StopSignalTaken stop;
        EXPECT_FALSE(out.Write(bytes));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    imagecodecs::ImageOutputFile out(path);
    EXPECT_TRUE(out.Write(bytes) && out.Commit());
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
}

// The run's end, as a stop signal does, ends the decode of an image and an SGI conversion at their first look:
// the time-out ends the run within moments. The same images decode once the run has no end.
TEST(StopSignal, TheRunsEndEndsTheDecodeOfAnImage)
{
    ExpectEachDecodeEndsUnder<PassedRunDeadline>();
    imagetest::ScratchDir dir;
    for (const char* fixture : {"rgb_rle.rgb", "grey_verbatim.rgb"}) {
        SCOPED_TRACE(fixture);
        const std::string input = imagetest::FixturePath(fixture);
        {
            const PassedRunDeadline passed;
            EXPECT_NE(ConvertRGBToRAS(input.c_str(), dir.File("out.ras").c_str()), 0);
            EXPECT_NE(ConvertRGBToBMP(input.c_str(), dir.File("out.bmp").c_str()), 0);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.ras")));
        EXPECT_EQ(ConvertRGBToRAS(input.c_str(), dir.File("out.ras").c_str()), 0);
        EXPECT_EQ(ConvertRGBToBMP(input.c_str(), dir.File("out.bmp").c_str()), 0);
    }
}
