// The shared pieces of the folder-file reader and writer.

#include "kit/containers/folderstream.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexresourcemgr.h"

namespace folderfile {

void OpenedStream::Reset(OvexStream* opened)
{
    // Any stream already held is closed before the new one is taken, so at most one stream is held
    // at a time.
    Close();
    stream = opened;
}

bool OpenedStream::IsOpen() const
{
    if (stream == nullptr)
        return false;
    // A stream that is not a file counts as open whenever one is held. A file stream is also asked
    // whether its own file is open.
    auto* file = dynamic_cast<OvexStreamFile*>(stream);
    return file == nullptr || file->IsOpen();
}

void OpenedStream::Close()
{
    // With a resource manager present, the stream is handed back through CloseFolderFile;
    // otherwise it is deleted directly. Clearing the pointer afterwards makes a second Close do
    // nothing.
    if (stream != nullptr && resources != nullptr)
        resources->CloseFolderFile(stream);
    else
        delete stream;
    stream = nullptr;
}

FolderRead& CurrentRead()
{
    // A single function-local state is shared by every nested ReadLevel.
    static FolderRead read;
    return read;
}

ReadLevel::ReadLevel(std::string_view file)
{
    FolderRead& read = CurrentRead();
    // Only the outermost level resets the counters and the list of names.
    if (read.depth == 0) {
        read.records = 0;
        read.stopped = false;
        read.files.clear();
    }
    ++read.depth;
    // An empty name pushes nothing. `pushed` makes sure the destructor pops only a name this level
    // added.
    pushed = !file.empty();
    if (pushed) {
        std::string upper(file);
        for (char& c : upper)
            c = kittext::ToUpper(c);
        read.files.push_back(std::move(upper));
    }
}

ReadLevel::~ReadLevel()
{
    FolderRead& read = CurrentRead();
    if (pushed && !read.files.empty())
        read.files.pop_back();
    --read.depth;
}

bool IsBeingRead(std::string_view file)
{
    // Names are stored upper-cased, but the comparison also ignores case, so "a.fld" matches
    // "A.FLD".
    for (const std::string& name : CurrentRead().files)
        if (kittext::EqualsNoCase(name, file))
            return true;
    return false;
}

std::string NameForErrors(OvexObject* object)
{
    char file[OBJECT_PATH_SIZE] = {};
    object->GetFile(file, sizeof file);
    if (file[0] != '\0')
        return file;
    const FolderRead& read = CurrentRead();
    // Without a file of its own, the object is named after the innermost file being read, or else
    // "(folder stream)".
    return read.files.empty() ? std::string("(folder stream)") : read.files.back();
}

int PeekVersion(OvexStream* stream)
{
    const long position = stream->Tell();
    unsigned char version = 0;
    // A short read returns -1 without seeking back. Otherwise the position is restored, so the
    // reader sees the version byte again.
    if (stream->StreamIn(&version, 1) != 1)
        return -1;
    stream->Seek(position, 0);
    return version;
}

bool IsKnownVersion(int version) { return version >= FOLDER_FILE_VERSION_MIN && version <= FOLDER_FILE_VERSION_MAX; }

void ReportFolderError(OvexSession* session, std::string_view file, std::string_view problem)
{
    OvexExceptionMgr* exceptions = session != nullptr ? session->pGetOvexExceptionMgr() : nullptr;
    // Without a session or an exception manager, the error is silently dropped.
    if (exceptions == nullptr)
        return;
    const std::string text = "The folder file " + std::string(file) + " cannot be read: " + std::string(problem) + ".";
    exceptions->ShowErrorMsg(text.c_str());
}

} // namespace folderfile
