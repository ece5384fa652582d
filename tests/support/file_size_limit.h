#pragma once
// A lower limit on the size of the files this process writes, for as long as it lives: a write past it fails
// part-way, as on a full disk, and with SIGXFSZ ignored the write reports the failure instead of ending the
// process. The limit and the signal's handling are put back when it ends.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            return;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        held_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (held_)
            ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (previous_ != SIG_ERR)
            std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit was lowered.
    bool held() const { return held_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_ERR;
    bool held_ = false;
};
