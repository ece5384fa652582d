#pragma once
// A named pipe with a program waiting to write to it: it writes one byte once a reader opens the pipe, and ends.
// A test hands the pipe to the code under test, then asks whether the writer was still waiting: it opens the
// pipe itself and the byte must come to it alone. Had the pipe been opened (and closed) before, the writer would
// have been let go then, and have written into that reader or died of SIGPIPE.

#include "support/spawned_program.h"

#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class WaitingPipeWriter {
public:
    // Makes the pipe at `path` and starts its writer; `Made` says whether both were done.
    explicit WaitingPipeWriter(std::string path) : path(std::move(path))
    {
        made = ::mkfifo(this->path.c_str(), 0600) == 0;
        if (made)
            writer = std::make_unique<SpawnedProgram>(
                std::vector<std::string>{"/bin/sh", "-c", "exec echo x > '" + this->path + "'"}, "/dev/null");
    }
    bool Made() const { return made; }

    // Opens the pipe and answers whether its writer was still waiting: it then writes its byte to this reader
    // and ends well. Once only.
    bool StillWaiting()
    {
        if (!writer)
            return false;
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0)
            return false;
        const auto end = writer->Wait();
        char byte = 0;
        const bool got = ::read(reader, &byte, 1) == 1 && byte == 'x';
        ::close(reader);
        writer.reset();
        return end && end->exitCode == 0 && got;
    }

private:
    std::string path;
    bool made = false;
    std::unique_ptr<SpawnedProgram> writer;
};
