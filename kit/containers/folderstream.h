#pragma once
// What the container's folder-file reader and the object's record writer share: the codec's byte source and
// sink over the kit's streams, streams opened for a read, the read in progress with its bounds, and the
// error a damaged or refused folder file gets.

#include "kit/containers/folderrecords.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

class OvexObject;
class OvexResourceMgr;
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

// A folder-file stream opened for one read, closed through the resource manager however the read ends.
class OpenedStream {
public:
    OpenedStream(OvexResourceMgr* resources, OvexStream* stream) : resources(resources), stream(stream) {}
    ~OpenedStream() { Close(); }
    OpenedStream(const OpenedStream&) = delete;
    OpenedStream& operator=(const OpenedStream&) = delete;

    OvexStream* get() const { return stream; }
    void Reset(OvexStream* opened);
    // A file stream whose file could not be opened counts as none.
    bool IsOpen() const;
    void Close();

private:
    OvexResourceMgr* resources;
    OvexStream* stream;
};

// Bounds of one top-level read: levels of nested containers (inline and by file) and object records.
inline constexpr int MAX_FOLDER_NESTING = 16;
inline constexpr int MAX_FOLDER_RECORDS = 16384;

// The read in progress. A fill nests inside its parent's fill (one thread; a 3D view's reader may pump
// messages, and a fill begun meanwhile counts as nested).
struct FolderRead {
    // Upper-cased names of the files whose objects are being read, outermost first.
    std::vector<std::string> files;
    int depth = 0;
    int records = 0;
    // Set when the read must end everywhere: a bound was passed or a shared stream went out of step.
    bool stopped = false;
};

FolderRead& CurrentRead();

// One level of the read: counted, its file (if any) on the stack; a new top-level read starts afresh.
class ReadLevel {
public:
    explicit ReadLevel(std::string_view file);
    ~ReadLevel();
    ReadLevel(const ReadLevel&) = delete;
    ReadLevel& operator=(const ReadLevel&) = delete;

private:
    bool pushed = false;
};

// Whether `file` is being read by the current read (names compared without regard to case).
bool IsBeingRead(std::string_view file);

// The name that an error shows: the object's file, else the innermost file being read.
std::string NameForErrors(OvexObject* object);

// The version byte at the stream's position, which stays where it was; -1 at the end of the data.
int PeekVersion(OvexStream* stream);
bool IsKnownVersion(int version);

// The use-default-paths word of whatever a folder file loads in place of 0: file and image in the defaults.
inline constexpr int LOADED_USE_DEFAULT_PATHS = OBJECT_PATHS_FILE_IN_DEFAULT | OBJECT_PATHS_IMAGE_IN_DATA;

inline RECT ToRect(const FOLDERRECT& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

// Shows the exception manager's error message: the folder file `file` and what is wrong with it.
void ReportFolderError(OvexSession* session, std::string_view file, std::string_view problem);

} // namespace folderfile
