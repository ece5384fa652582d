// Showing a camera's image: into a window surface, and on a device context.

#include <algorithm>

#include "platform/renderkit/rkobjects.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/surface.h"

RkCamera* rkCopyCameraImage(RkCamera* camera, win32::Surface* surface, int x, int y)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (!surface)
        return rk::Fail(RkError::NullArgument);
    const RkRaster* image = camera->image.get();
    if (!image)
        return rk::Fail(RkError::NotInUpdate); // nothing drawn yet
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + image->width, surface->Width()), y1 = std::min(y + image->height, surface->Height());
    for (int sy = y0; sy < y1; ++sy) {
        const std::uint32_t* from = image->pixels.data() + static_cast<std::size_t>(sy - y) * image->width + (x0 - x);
        std::copy(from, from + std::max(x1 - x0, 0), surface->Row(sy) + x0);
    }
    camera->damage = {};
    return camera;
}

RkCamera* rkShowCameraImage(RkCamera* camera, HDC dc)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (!dc)
        return rk::Fail(RkError::NullArgument);
    const RkRaster* image = camera->image.get();
    if (!image)
        return rk::Fail(RkError::NotInUpdate); // nothing drawn yet
    // The damaged part, or all of it when nothing was marked.
    RkRect part = camera->damage;
    if (part.w <= 0 || part.h <= 0)
        part = {0, 0, image->width, image->height};
    part.w = std::min(part.w, image->width - part.x);
    part.h = std::min(part.h, image->height - part.y);
    if (part.w > 0 && part.h > 0) {
        // A top-down 32-bit DIB over the image's pixels (0x00RRGGBB is B, G, R, X in memory).
        BITMAPINFO info{};
        info.bmiHeader.biWidth = image->width;
        info.bmiHeader.biHeight = -image->height;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // For a top-down DIB the source y counts from the top row.
        if (!SetDIBitsToDevice(dc, camera->viewport.x + part.x, camera->viewport.y + part.y, part.w, part.h,
                               part.x, part.y, 0, image->height, image->pixels.data(), &info, DIB_RGB_COLORS))
            return rk::Fail(RkError::RenderFailed);
    }
    camera->damage = {};
    return camera;
}
