// The drawing paths a frame goes through: clearing, copying a back buffer to a window, showing a rendered
// 32-bit DIB, and laying out text.
#include "platform/win32/windows.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A memory DC holding an off-screen bitmap of kWidth x kHeight compatible with the screen; the
// screen DC is released as soon as both exist.
struct Canvas {
    Canvas()
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        // The previous object is kept so the destructor can select it back, since a bitmap still
        // selected into a DC should not be deleted.
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

void FillWholeCanvas(benchmark::State& state)
{
    Canvas canvas;
    // Made once outside the loop; each iteration counts as kWidth x kHeight pixels filled.
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state)
        FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(FillWholeCanvas);

void BlitToScreen(benchmark::State& state)
{
    Canvas canvas;
    HDC screen = GetDC(nullptr);
    // The raster operation is the benchmark argument, SRCCOPY or SRCINVERT as registered below.
    const DWORD rop = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
        BitBlt(screen, 0, 0, kWidth, kHeight, canvas.dc, 0, 0, rop);
    ReleaseDC(nullptr, screen);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BlitToScreen)->Arg(SRCCOPY)->Arg(SRCINVERT);

void ShowRenderedDib(benchmark::State& state)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0x336699);
    HDC screen = GetDC(nullptr);
    // Half the source rows are stretched to kWidth * scale by kHeight * scale / 2: at scale 2 that
    // is 1280 x 480, from 153,600 source pixels.
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state)
        StretchDIBits(screen, 0, 0, kWidth * scale, kHeight * scale / 2, 0, 0, kWidth, kHeight / 2, pixels.data(), &info,
            DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(nullptr, screen);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight / 2);
}
BENCHMARK(ShowRenderedDib)->Arg(1)->Arg(2);

void WrapParagraph(benchmark::State& state)
{
    Canvas canvas;
    const char* text = "A VRML world is a tree of nodes: groups, transforms, materials, shapes and the cameras and lights "
                       "that show them. The browser reads the file, builds the scene and walks it.";
    for (auto _ : state) {
        // With DT_CALCRECT nothing is drawn: the width stays 200 and DrawText sets the bottom to
        // the wrapped text's height; the paragraph is then drawn into a 200 x 400 box.
        RECT r{0, 0, 200, 0};
        benchmark::DoNotOptimize(DrawText(canvas.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK));
        RECT draw{0, 0, 200, 400};
        DrawText(canvas.dc, text, -1, &draw, DT_WORDBREAK);
    }
}
BENCHMARK(WrapParagraph);

} // namespace

BENCHMARK_MAIN();
