#include "platform/win32/imageinput.h"

#include "platform/win32/observerhook.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

ObserverHook<ImageReadObserver> readObserver;

} // namespace

ImageReadObserver SetImageReadObserver(ImageReadObserver observer) { return readObserver.Set(observer); }

ImageInputFile::ImageInputFile(const std::string& nativePath) : path_(nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
}

ImageInputFile::~ImageInputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t ImageInputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into)
{
    if (fd_ < 0 || offset >= size_ || into.empty())
        return 0;
    const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - offset));
    readObserver.Post(path_, offset, asked);
    for (;;) {
        const ssize_t got = ::pread(fd_, into.data(), asked, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

bool ImageInputFile::ReadAll(std::unique_ptr<std::uint8_t[]>& bytes)
{
    // Pieces large enough that the calls cost nothing beside the copy, small enough that a stop signal is
    // seen within moments on a large file.
    constexpr std::size_t kPiece = 8 << 20;
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size_));
    for (std::uint64_t at = 0; at < size_;) {
        if (StopSignalCame())
            return false;
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
        const std::size_t got = ReadAt(at, {bytes.get() + at, piece});
        if (got == 0)
            return RefusedCutShort();
        at += got;
    }
    return true;
}

} // namespace win32
