// A stop signal that came ends the decode of an image: a large one takes a while, and the program must end
// within moments. The same image decodes once the signals are given back.

#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/imagetestutil.h"
#include "platform/win32/stopsignals.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

using imagetest::Bytes;

// A stop signal caught, taken from the queue (so that giving the signals back keeps nothing) and not yet given
// back, for as long as the object lives.
class StopSignalTaken {
public:
    StopSignalTaken()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "StopSignalTaken";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "StopSignalTaken", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(win32::CatchStopSignals(window, WM_USER + 1));
        std::raise(SIGTERM);
        MSG msg;
        EXPECT_TRUE(PeekMessage(&msg, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    }
    ~StopSignalTaken()
    {
        win32::ReleaseStopSignals();
        DestroyWindow(window);
    }
    StopSignalTaken(const StopSignalTaken&) = delete;
    StopSignalTaken& operator=(const StopSignalTaken&) = delete;

private:
    HWND window = nullptr;
};

template <typename Image>
int Load(const Bytes& bytes)
{
    Image image;
    auto stream = imagetest::StreamOf(bytes);
    return image.LoadFromStream(stream.get());
}

} // namespace

TEST(StopSignal, EndsTheDecodeOfAnImage)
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
            const StopSignalTaken stop;
            EXPECT_EQ(c.load(bytes), 0);
        }
        EXPECT_EQ(c.load(bytes), 1);
    }
}
