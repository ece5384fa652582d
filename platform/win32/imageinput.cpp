/*
 * Opens an image file once, keeping it only if fstat shows a regular file, and records its size
 * then. ReadAt clamps each request to that size, tells the installed observer, and reads with
 * pread at the given offset, so no shared file position is involved.
 */
#include "platform/win32/imageinput.h"

#include "platform/win32/observerhook.h"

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
    // Size 100, offset 90 and a 64-byte span ask for 10 bytes; the observer sees this clamped
    // count.
    const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - offset));
    readObserver.Post(path_, offset, asked);
    for (;;) {
        const ssize_t got = ::pread(fd_, into.data(), asked, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A signal interrupting pread retries; any other error reports 0 bytes, as the end of the
        // file does.
        if (errno != EINTR)
            return 0;
    }
}

} // namespace win32
