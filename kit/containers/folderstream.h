#pragma once
// The folder-file codec's byte source and sink over the kit's streams, and the report of a damaged or
// refused folder file, shared by the container's reader and the object's record writer.

#include "kit/containers/folderrecords.h"
#include "kit/core/ovexstream.h"

#include <string_view>

class OvexSession;

namespace folderfile {

class StreamSource : public ByteSource {
public:
    explicit StreamSource(OvexStream* stream) : stream(stream) {}
    std::size_t Read(void* data, std::size_t count) override
    {
        return count == 0 ? 0 : static_cast<std::size_t>(stream->StreamIn(data, count));
    }

private:
    OvexStream* stream;
};

class StreamSink : public ByteSink {
public:
    explicit StreamSink(OvexStream* stream) : stream(stream) {}
    std::size_t Write(const void* data, std::size_t count) override
    {
        return count == 0 ? 0 : static_cast<std::size_t>(stream->StreamOut(data, count));
    }

private:
    OvexStream* stream;
};

// Shows the exception manager's error message: the folder file `file` and what is wrong with it.
void ReportFolderError(OvexSession* session, std::string_view file, std::string_view problem);

} // namespace folderfile
