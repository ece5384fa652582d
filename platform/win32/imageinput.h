#pragma once
// The file an image reader reads: opened once, its size taken then, and read in blocks with pread, never
// past that size. Readers decode each block as it comes through one small buffer of their own, reused: the
// whole file is never held. A file that shrinks while it is read gives fewer bytes than its size promised (the reader
// refuses the image as cut short); nothing is mapped, so no read can end the process by a signal.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace win32 {

class ImageInputFile {
public:
    explicit ImageInputFile(const std::string& nativePath);
    ~ImageInputFile();
    ImageInputFile(const ImageInputFile&) = delete;
    ImageInputFile& operator=(const ImageInputFile&) = delete;

    // Whether a regular file was opened.
    bool Opened() const { return fd_ >= 0; }
    // Its size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads what lies at `offset`, at most `into.size()` bytes and never past Size(): the bytes read, 0 at the
    // end of the file, at Size() or where the file ends sooner, and on a read error.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string path_;
};

// Told before every block an image reader asks of its file (the file's path, where the block starts, how many
// bytes are asked): what a test counts, or where it changes the file under the reader. Setting one returns
// the previous one; null tells nobody.
using ImageReadObserver = void (*)(const std::string& nativePath, std::uint64_t offset, std::size_t bytes);
ImageReadObserver SetImageReadObserver(ImageReadObserver observer);

} // namespace win32
