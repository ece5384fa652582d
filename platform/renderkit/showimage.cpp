// Showing a camera's image: into a window surface, and on a device context.

#include <algorithm>

#include "platform/renderkit/rkobjects.h"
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
    // Device contexts are not part of the window layer yet.
    return rk::Fail(RkError::BadDevice);
}
