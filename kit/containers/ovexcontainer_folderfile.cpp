// Reading folder files into containers: the container record (header) and the object records (fill).
//
// A folder file is outside input. Every read is checked; a damaged file gets one error naming it, keeps the
// objects read before the damage, and is never written. A read that would go on for ever (a file that names
// itself or a container above it, deep nesting, a huge object count) ends at a bound with an error.

#include "kit/containers/folderstream.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bounds of one top-level read: levels of nested containers (inline and by file) and object records.
constexpr int kMaxNesting = 16;
constexpr int kMaxRecords = 16384;

// The read in progress. A fill nests inside its parent's fill (one thread; a 3D view's reader may pump
// messages, and a fill begun meanwhile counts as nested).
struct FolderRead {
    // Upper-cased names of the files whose objects are being read, outermost first.
    std::vector<std::string> files;
    // Levels open now. At 0 no read is in progress, so the next ReadLevel starts a new top-level
    // read.
    int depth = 0;
    // Records read since the top-level read began, summed over every nested container and file.
    int records = 0;
    // Set when the read must end everywhere: a bound was passed or a shared stream went out of step.
    bool stopped = false;
};

// One read state for the process, shared by every nested fill.
FolderRead& CurrentRead()
{
    static FolderRead read;
    return read;
}

// Names for the file stack and for LoadHeader's open are upper-cased character by character with
// kittext::ToUpper.
std::string UpperName(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        c = kittext::ToUpper(c);
    return upper;
}

// One level of the read: counted, its file on the stack; a new top-level read starts afresh.
class ReadLevel {
public:
    explicit ReadLevel(const std::string& file) : read(CurrentRead())
    {
        // The first level clears the count, the stop flag and the stack, so a stop from an earlier
        // read never carries over.
        if (read.depth == 0) {
            read.records = 0;
            read.stopped = false;
            read.files.clear();
        }
        ++read.depth;
        // An inline container has no file name: it counts as a level but pushes nothing, and the
        // destructor pops only what this level pushed.
        pushed = !file.empty();
        if (pushed)
            read.files.push_back(UpperName(file));
    }
    // Runs on every return path of FillWithPersistantObjects, so depth is back at 0 once the
    // outermost level ends.
    ~ReadLevel()
    {
        if (pushed && !read.files.empty())
            read.files.pop_back();
        --read.depth;
    }
    ReadLevel(const ReadLevel&) = delete;
    ReadLevel& operator=(const ReadLevel&) = delete;

private:
    FolderRead& read;
    bool pushed = false;
};

// Case-insensitive match against every file on the stack. A match means the file would be read
// inside its own read.
bool IsBeingRead(std::string_view file)
{
    for (const std::string& name : CurrentRead().files)
        if (kittext::EqualsNoCase(name, file))
            return true;
    return false;
}

// The name that an error shows: the container's file, else the innermost file being read.
std::string NameForErrors(OvexObject* object)
{
    char file[OBJECT_PATH_SIZE] = {};
    object->GetFile(file, sizeof file);
    if (file[0] != '\0')
        return file;
    const FolderRead& read = CurrentRead();
    // With no file on the object and none being read, the text "(folder stream)" is shown.
    return read.files.empty() ? std::string("(folder stream)") : read.files.back();
}

// A stream this code opened, closed through the resource manager whatever way the read ends.
class OpenedStream {
public:
    OpenedStream(OvexResourceMgr* resources, OvexStream* stream) : resources(resources), stream(stream) {}
    ~OpenedStream() { Close(); }
    OpenedStream(const OpenedStream&) = delete;
    OpenedStream& operator=(const OpenedStream&) = delete;
    OvexStream* get() const { return stream; }
    // The previous stream is closed before the new one is taken.
    void Reset(OvexStream* opened)
    {
        Close();
        stream = opened;
    }
    // A file stream whose file could not be opened counts as none.
    bool IsOpen() const
    {
        if (stream == nullptr)
            return false;
        // A stream that is not a file stream counts as open whenever it is non-null.
        auto* file = dynamic_cast<OvexStreamFile*>(stream);
        return file == nullptr || file->IsOpen();
    }
    void Close()
    {
        // Closed through the resource manager when there is one, else deleted. The pointer is
        // cleared so the destructor's second Close does nothing.
        if (stream != nullptr && resources != nullptr)
            resources->CloseFolderFile(stream);
        else
            delete stream;
        stream = nullptr;
    }

private:
    OvexResourceMgr* resources;
    OvexStream* stream;
};

// The version byte at the stream's position, which stays where it was; -1 at the end of the data.
int PeekVersion(OvexStream* stream)
{
    const long position = stream->Tell();
    unsigned char version = 0;
    if (stream->StreamIn(&version, 1) != 1)
        return -1;
    // Returns to the position taken before the read, so the caller reads the version byte again as
    // part of the record.
    stream->Seek(position, 0);
    return version;
}

bool IsKnownVersion(int version) { return version >= FOLDER_FILE_VERSION_MIN && version <= FOLDER_FILE_VERSION_MAX; }

// Drive and directory of a path ("C:\DIR\" of "C:\DIR\FILE.FLR").
std::string DirectoryOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos)
        return std::string(path.substr(0, separator + 1));
    // A bare drive such as "C:FILE.FLR" gives "C:"; a name with neither separator nor drive gives
    // an empty string.
    if (path.size() >= 2 && path[1] == ':')
        return std::string(path.substr(0, 2));
    return {};
}

// Empty only when all four coordinates are at most 0. Both (0,0,0,0) and (-5,-5,0,0) count;
// (0,0,10,10) does not.
bool IsEmptyRect(const RECT& rect) { return rect.left <= 0 && rect.top <= 0 && rect.right <= 0 && rect.bottom <= 0; }

RECT ToRect(const FOLDERRECT& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

// The state bits a loaded object never keeps, and the style bits it always has.
constexpr int kLoadedStateCleared = OBJECT_STATE_CACHED | OBJECT_STATE_MARKED | OBJECT_STATE_SELECTED |
                                    OBJECT_STATE_FOCUSED | OBJECT_STATE_EXPANDED | OBJECT_STATE_RESERVED_20 |
                                    OBJECT_STATE_OPEN;
constexpr int kLoadedStyleSet = OBJECT_STYLE_PLACED | OBJECT_STYLE_RESERVED_40;
// Use-default-paths value set on every container read from a header, and on objects whose record
// holds 0.
constexpr int kUseDefaultPathsLoaded = 5;
// An object with this open method becomes an MDI client window when filled as a child container.
constexpr int kOpenMethodMDIClient = 18;

} // namespace

void folderfile::ReportFolderError(OvexSession* session, std::string_view file, std::string_view problem)
{
    // Without a session or exception manager the error is dropped and nothing is shown.
    OvexExceptionMgr* exceptions = session != nullptr ? session->pGetOvexExceptionMgr() : nullptr;
    if (exceptions == nullptr)
        return;
    // A file "A.FLR" with the problem "its version is unknown" shows: The folder file A.FLR cannot
    // be read: its version is unknown.
    const std::string text = "The folder file " + std::string(file) + " cannot be read: " + std::string(problem) + ".";
    exceptions->ShowErrorMsg(text.c_str());
}

// Reads only the container record; the object records are read later by Fill. Open children that
// auto-open, or all open children in a tab view, are closed before every child is deleted, so a
// reload starts empty.
int OvexContainer::LoadHeader(const char* file)
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        if (((child->nGetStyle() & OBJECT_STYLE_AUTO_OPEN) != 0 || nGetViewType() == VIEW_TYPE_TABS) &&
            (child->nGetState() & OBJECT_STATE_OPEN) != 0)
            child->Close();
    DeleteChildren();

    OvexResourceMgr* resources = pGetOvexResourceMgr();
    const std::string name = UpperName(kittext::View(file));
    OpenedStream stream(resources, resources != nullptr ? resources->OpenFolderFile(name.c_str(), 0, 0) : nullptr);
    // The file is recorded before the open is checked, so a failed open still leaves it set and
    // returns -1.
    SetFile(file);
    if (!stream.IsOpen())
        return -1;

    const int result = StreamIn(stream.get());
    // Busy and the recommended font are set even when the record failed.
    SetStateFlagOn(OBJECT_STATE_BUSY);
    nSetFont(GetRecommendedFontForContainer());
    return result < 0 ? -1 : 0;
}

// Reads the header into a scratch container only to copy its object count and title. The scratch
// is made windowless and never-written before deletion. Returns 0 whatever the scratch read gave.
int OvexContainer::ReLoadHeader(const char* file)
{
    auto* scratch = new OvexContainer(CID_CONTAINER, pGetSessionContainer(), nullptr, pGetSessionMgr());
    scratch->LoadHeader(file);
    nSetTotalPersistantObjects(scratch->nGetTotalPersistantObjects());
    char title[OBJECT_TITLE_SIZE] = {};
    scratch->GetTitle(title, sizeof title);
    SetTitle(title);
    nSetSortType(1);
    scratch->nSetWindowType(WINDOW_TYPE_NONE);
    scratch->bSetNeverWriteToDisk(1);
    delete scratch;
    return 0;
}

// Uses the given stream, else the container's own, else opens its file. Returns -1 when there is
// no file, it cannot be opened, or the record fails.
int OvexContainer::StreamIn(OvexStream* stream)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream != nullptr)
        return StreamInFile(stream->uGetFileType(), stream) < 0 ? -1 : 0;

    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    if (file[0] == '\0')
        return -1;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OpenedStream opened(resources, resources != nullptr ? resources->OpenFolderFile(file, 0, 0) : nullptr);
    if (!opened.IsOpen())
        return -1;
    return StreamInFile(opened.get()->uGetFileType(), opened.get()) < 0 ? -1 : 0;
}

int OvexContainer::StreamInFile(unsigned long, OvexStream* stream)
{
    if (stream == nullptr)
        return -1;
    // The version is peeked, not consumed, since both record formats begin with it.
    const int version = PeekVersion(stream);
    if (version < 0) {
        folderfile::ReportFolderError(this, NameForErrors(this), "the container record is missing");
        return -1;
    }
    if (!IsKnownVersion(version)) {
        folderfile::ReportFolderError(this, NameForErrors(this), "its version is unknown");
        return -1;
    }

    CONTAINERCTR_fstrUCT full;
    int controlId = -1;
    // Compact versions read a variable record, a control ID word from
    // FOLDER_FILE_VERSION_CONTROL_ID on, then the strings. Each step runs only if the previous one
    // succeeded.
    if (version >= FOLDER_FILE_VERSION_COMPACT) {
        folderfile::StreamSource in(stream);
        VARIABLECONTAINERCTR_fstrUCT16 compact;
        VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
        std::int16_t word = 0;
        bool ok = folderfile::ReadContainerRecord(in, compact);
        if (ok && version >= FOLDER_FILE_VERSION_CONTROL_ID) {
            ok = folderfile::ReadWord(in, word);
            // The signed word is widened as unsigned, so -1 in the file becomes 65535 and stays
            // non-negative. Older versions leave controlId at -1, which skips nSetControlID.
            controlId = static_cast<std::uint16_t>(word);
        }
        ok = ok && StreamInVariableStrings(stream, &strings) == 0;
        if (!ok) {
            folderfile::ReportFolderError(this, NameForErrors(this), "the container record is cut short");
            return -1;
        }
        ConvertContainerContro_fstruct(&compact, &strings, &full);
    } else if (StreamInContainerCtrlStruct(stream, &full) < static_cast<int>(CONTAINER_RECORD16_SIZE)) {
        folderfile::ReportFolderError(this, NameForErrors(this), "the container record is cut short");
        return -1;
    }

    const VARIABLECONTAINERCTR_fstrUCT16& r = full.record;
    const VARIABLESTRINGSCONTAINERCTR_fstrUCT& s = full.strings;
    SetTitle(s.szTitle);
    SetFilter(s.szFilter);
    SetImageFile(s.szImageFile);
    // Passing through int first makes a negative stored value wrap to a large unsigned one.
    nSetResourceID(static_cast<unsigned int>(static_cast<int>(r.cResourceID)));
    nSetXRotation(r.nXRotation);
    nSetVersion(version);
    nSetYRotation(r.nYRotation);
    nSetUseDefaultPaths(kUseDefaultPathsLoaded);
    nSetZLevel(r.nZLevel);
    nSetContainerClassFlags(r.nContainerClassFlags);
    bSetMappedToDirectory(r.cMappedToDirectory);
    nSetWindowType(r.cWindowType);
    nSetViewType(r.cViewType);
    nSetBackgroundType(r.cBackgroundType);
    nSetShowIcons(r.cShowIcons);
    nSetShowText(r.cShowText);
    nSetSortType(r.cSortType);
    nSetBorderStyle(r.cBorderStyle);
    bSetSortAscending(r.cSortAscending);
    // Tree and tab views get single selection; all other views get multiple selection.
    bSetMultipleSelection(r.cViewType == VIEW_TYPE_TREE || r.cViewType == VIEW_TYPE_TABS ? 0 : 1);
    // A focusable value of 0 in the file becomes 1.
    bSetFocusable(r.cFocusable != 0 ? r.cFocusable : 1);
    bSetKeepOnTop(r.cKeepOnTop);
    bSetReplaceOnOpening(r.cReplaceOnOpening);
    nSetTotalSearchSpecs(r.nTotalSearchSpecs);
    bSetVirtualContainer(0);
    nSetTotalPersistantObjects(r.nTotalPersistantObjects);
    nSetCellHeight(r.nCellHeight);
    nSetCellWidth(r.nCellWidth);
    nSetLeftMargin(r.cLeftMargin);
    nSetTopMargin(r.cTopMargin);
    nSetRightMargin(static_cast<char>(r.cRightMargin));
    nSetBottomMargin(static_cast<char>(r.cBottomMargin));
    // Scroll state is not read from the file; it always starts at zero.
    nSetVscrollPos(0);
    nSetVscrollInc(0);
    nSetVscrollMax(0);
    nSetHscrollPos(0);
    nSetHscrollInc(0);
    nSetHscrollMax(0);

    // Only a brush this container made itself is given back; an index read from a file names a shared one.
    if (nGetBackgroundColor() > CONTAINER_SHARED_BRUSH_MAX && nGetOwnedBrushIndex() == nGetBackgroundColor())
        ReleaseOwnedBrush();
    nSetBackgroundColor(r.cBackgroundColorIndex);
    nSetFont(r.cFontIndex);

    SetSearchSpecs(s.szSearchSpec[0], r.cSearchSpecFlags[0], s.szSearchSpec[1], r.cSearchSpecFlags[1],
                   s.szSearchSpec[2], r.cSearchSpecFlags[2], s.szSearchSpec[3], r.cSearchSpecFlags[3],
                   s.szSearchSpec[4], r.cSearchSpecFlags[4]);
    if (controlId >= 0)
        nSetControlID(static_cast<unsigned int>(controlId));

    const RECT area = ToRect(r.rcImageArea);
    rcSetImageArea(&area);
    // An image area with a bottom below 2 is replaced by the recommended area, cascaded 10 pixels
    // per object in the session container. Three objects there shift every side by 30.
    if (rcGetImageArea()->bottom < 2) {
        RECT recommended = *rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);
        OvexContainer* session = pGetSessionContainer();
        const int cascade = session != nullptr ? 10 * session->nGetTotalObjects() : 0;
        recommended.left += cascade;
        recommended.top += cascade;
        recommended.right += cascade;
        recommended.bottom += cascade;
        rcSetImageArea(&recommended);
    }
    // The filter read from the record is replaced by "*.*".
    SetFilter("*.*");

    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    // The working directory comes from the container's own file; with no file it is empty.
    SetWorkingDirectory(DirectoryOf(file).c_str());
    AssignImage();
    return 0;
}

// Returns 0 without reading when there is no stream or no target, and -1 when the strings run
// short.
int OvexContainer::StreamInVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSource in(stream);
    return folderfile::ReadContainerStrings(in, *strings) ? 0 : -1;
}

int OvexContainer::StreamOutVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSink out(stream);
    return folderfile::WriteContainerStrings(out, *strings) ? 0 : -1;
}

int OvexContainer::ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16* compact,
                                               VARIABLESTRINGSOBJECTCTR_fstrUCT* strings, OBJECTCTR_fstrUCT* full)
{
    // The result is zero-initialised, so a missing record or missing strings leaves that part
    // empty.
    if (full == nullptr)
        return 0;
    *full = OBJECTCTR_fstrUCT{};
    if (compact != nullptr)
        full->record = *compact;
    if (strings != nullptr)
        full->strings = *strings;
    return 0;
}

int OvexContainer::ConvertContainerContro_fstruct(VARIABLECONTAINERCTR_fstrUCT16* compact,
                                                  VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings,
                                                  CONTAINERCTR_fstrUCT* full)
{
    if (full == nullptr)
        return 0;
    *full = CONTAINERCTR_fstrUCT{};
    if (compact != nullptr)
        full->record = *compact;
    if (strings != nullptr)
        full->strings = *strings;
    return 0;
}

// Returns the number of bytes read. The record is decoded and converted only when all
// CONTAINER_RECORD16_SIZE bytes arrived, and callers compare the count with that size.
int OvexContainer::StreamInContainerCtrlStruct(OvexStream* stream, CONTAINERCTR_fstrUCT* full)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || full == nullptr)
        return 0;
    std::uint8_t bytes[CONTAINER_RECORD16_SIZE];
    const auto count = static_cast<int>(stream->StreamIn(bytes, sizeof bytes));
    if (count == static_cast<int>(sizeof bytes)) {
        CONTAINERCTR_fstrUCT16 old;
        folderfile::DecodeContainerRecord16(bytes, old);
        ConvertContainerCtrlStruct16To32(&old, full);
    }
    return count;
}

int OvexContainer::ConvertContainerCtrlStruct16To32(CONTAINERCTR_fstrUCT16* old, CONTAINERCTR_fstrUCT* full)
{
    if (old != nullptr && full != nullptr)
        *full = *old;
    return 0;
}

int OvexContainer::StreamInObjectCtrlStruct(OvexStream* stream, OBJECTCTR_fstrUCT* full)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || full == nullptr)
        return 0;
    std::uint8_t bytes[OBJECT_RECORD16_SIZE];
    const auto count = static_cast<int>(stream->StreamIn(bytes, sizeof bytes));
    if (count == static_cast<int>(sizeof bytes)) {
        OBJECTCTR_fstrUCT16 old;
        folderfile::DecodeObjectRecord16(bytes, old);
        ConvertObjectCtrlStruct16To32(&old, full);
    }
    return count;
}

int OvexContainer::ConvertObjectCtrlStruct16To32(OBJECTCTR_fstrUCT16* old, OBJECTCTR_fstrUCT* full)
{
    if (old != nullptr && full != nullptr)
        *full = *old;
    return 0;
}

// Deletes the children and reads the stored objects, then adds objects from each search spec and
// sorts. An open flag survives only when the child's file is the session's own or a container was
// opened from it. Returns the last search spec's result, or 0 with none.
int OvexContainer::Fill(OvexStream* stream)
{
    DeleteChildren();
    FillWithPersistantObjects(stream);
    // A 3D view's reader pumps messages: the container may be gone.
    if (!OvexObjectRegistry::IsLive(this))
        return -1;

    int result = 0;
    // A header count above CONTAINER_SEARCH_SPECS is cut to it, so GetSearchSpec is never asked
    // beyond the stored specs.
    const int specs = std::min(nGetTotalSearchSpecs(), CONTAINER_SEARCH_SPECS);
    for (int i = 0; i < specs; ++i) {
        char text[OBJECT_PATH_SIZE] = {};
        const int flag = GetSearchSpec(i, text, sizeof text);
        // Each spec's result replaces the previous one.
        result = FillWithSearchSpec(flag, text, 0);
    }
    SortChildren(0);

    OvexContainer* session = pGetSessionContainer();
    char sessionFile[OBJECT_PATH_SIZE] = {};
    if (session != nullptr)
        session->GetFile(sessionFile, sizeof sessionFile);
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_OPEN) == 0)
            continue;
        char file[OBJECT_PATH_SIZE] = {};
        child->GetFile(file, sizeof file);
        // A child without a file, or a container without a session, always loses its open flag.
        const bool open = session != nullptr && file[0] != '\0' &&
                          (kittext::EqualsNoCase(sessionFile, file) || session->ContainerFromOpenedFile(file) != nullptr);
        if (!open)
            child->SetStateFlagOff(OBJECT_STATE_OPEN);
    }
    return result;
}

// Reads one object record of a file of `version`; false when the data ran out.
static bool ReadObjectEntry(OvexContainer* container, OvexStream* stream, int version, OBJECTCTR_fstrUCT& full)
{
    // Older versions read the fixed record and succeed only with all OBJECT_RECORD16_SIZE bytes.
    if (version < FOLDER_FILE_VERSION_COMPACT)
        return container->StreamInObjectCtrlStruct(stream, &full) == static_cast<int>(OBJECT_RECORD16_SIZE);

    folderfile::StreamSource in(stream);
    VARIABLEOBJECTCTR_fstrUCT16 compact;
    VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
    std::int16_t restrictedOp = 0;
    if (!folderfile::ReadObjectRecord(in, compact))
        return false;
    // The restricted-op word exists only from FOLDER_FILE_VERSION_RESTRICTED_OP on; earlier
    // compact versions leave it 0.
    if (version >= FOLDER_FILE_VERSION_RESTRICTED_OP && !folderfile::ReadWord(in, restrictedOp))
        return false;
    if (container->OvexObject::StreamInVariableStrings(stream, &strings) != 0)
        return false;
    container->ConvertObjectContro_fstruct(&compact, &strings, &full);
    full.nRestrictedOp = restrictedOp;
    // From FOLDER_FILE_VERSION_PERSISTANT_DATA on, a count word follows. One PERSISTANT_DATA_SIZE
    // block is skipped when it is positive, whatever the count.
    if (version >= FOLDER_FILE_VERSION_PERSISTANT_DATA) {
        std::int16_t count = 0;
        if (!folderfile::ReadWord(in, count))
            return false;
        if (count > 0 && !folderfile::Skip(in, PERSISTANT_DATA_SIZE))
            return false;
    }
    return true;
}

// Sets an object made from a record, in the order the record's fields are applied.
static void ApplyObjectRecord(OvexContainer* container, OvexObject* object, const OBJECTCTR_fstrUCT& full)
{
    const VARIABLEOBJECTCTR_fstrUCT16& r = full.record;
    const VARIABLESTRINGSOBJECTCTR_fstrUCT& s = full.strings;
    object->nSetTitleMRIIndex(r.nTitleMRIIndex);
    // A nonzero title index sets the title from that index, and the record's title text is not
    // used.
    if (r.nTitleMRIIndex != 0)
        object->SetTitle(static_cast<int>(r.nTitleMRIIndex));
    else
        object->SetTitle(s.szTitle);
    object->SetFile(s.szFile);
    object->SetImageFile(s.szImageFile);
    object->SetParams(s.szParams);
    object->SetWorkingDirectory(s.szWorkingDirectory);
    object->SetObjectLink(s.szObjectLink);
    object->SetSoundFile(s.szSoundFile);
    // A stored 0 becomes kUseDefaultPathsLoaded.
    object->nSetUseDefaultPaths(r.nUseDefaultPaths != 0 ? r.nUseDefaultPaths : kUseDefaultPathsLoaded);
    object->nSetIconIndex(r.nIconIndex);
    object->nSetControlID(r.nControlID);
    object->nSetResponderControlID(r.nResponderControlID);
    object->nSetGroupID(r.nGroupID);
    object->uSetTitleAlignment(r.uTitleAlignment);
    object->cSetGeometryHint(r.cGeometryHint);
    object->cSetFieldSpecifier(r.cFieldSpecifier);
    object->nSetResourceID(r.nResourceID);
    object->nSetGroupOrder(r.nGroupOrder);
    object->nSetResponderMessage(static_cast<std::uint16_t>(r.nResponderMessage));
    object->lSetResponderParam1(r.lResponderParam1);
    object->lSetResponderParam2(r.lResponderParam2);
    object->nSetOpenMethod(r.cOpenMethod);
    const RECT desiredImage = ToRect(r.rcDesiredImageArea);
    const RECT desiredTitle = ToRect(r.rcDesiredTitleArea);
    const RECT image = ToRect(r.rcImageArea);
    const RECT title = ToRect(r.rcTitleArea);
    object->rcSetDesiredImageArea(&desiredImage);
    object->rcSetDesiredTitleArea(&desiredTitle);
    object->rcSetImageArea(&image);
    object->rcSetTitleArea(&title);
    object->nSetPositionMethod(r.cPositionMethod);
    object->nSetRestrictedOp(static_cast<std::uint16_t>(full.nRestrictedOp));

    // The test is on the filling container's own areas, not on the object's.
    if (IsEmptyRect(*container->rcGetDesiredImageArea()))
        object->rcSetDesiredImageArea(object->rcGetImageArea());
    if (IsEmptyRect(*container->rcGetDesiredTitleArea()))
        object->rcSetDesiredTitleArea(object->rcGetTitleArea());

    // Style and state are taken from the record, then the loaded style bits are forced on and the
    // transient state bits off.
    object->nSetStyle(static_cast<std::uint16_t>(r.nStyle));
    object->nSetState(static_cast<std::uint16_t>(r.nState));
    object->SetStyleFlagOn(kLoadedStyleSet);
    object->SetStateFlagOff(kLoadedStateCleared);
    // Non-container objects are always made visible; containers keep the hidden bit stored in the
    // record.
    if ((r.nClassID & CID_CONTAINER_FLAG) == 0)
        object->SetStateFlagOff(OBJECT_STATE_HIDDEN);
    object->AssignImage();
}

int OvexContainer::FillWithPersistantObjects(OvexStream* given)
{
    // With no stored objects the reading is skipped, but the details connection at the end still
    // runs.
    const int count = nGetTotalPersistantObjects();
    if (count > 0) {
        FolderRead& read = CurrentRead();
        char ownFile[OBJECT_PATH_SIZE] = {};
        GetFile(ownFile, sizeof ownFile);
        // The level is pushed before the depth test. With kMaxNesting at 16, the seventeenth
        // nested level reports and stops the whole read.
        ReadLevel level(ownFile);
        const std::string errorName = NameForErrors(this);
        if (read.depth > kMaxNesting) {
            folderfile::ReportFolderError(this, errorName, "its containers are nested too deeply");
            read.stopped = true;
            return -1;
        }

        OvexResourceMgr* resources = pGetOvexResourceMgr();
        OpenedStream opened(resources, nullptr);
        OvexStream* stream = given;
        int version = nGetVersion();
        // The given stream already stands past the header, with its version set by the header
        // read. Otherwise the container's own stream, or its reopened file, is read from the
        // start, and the header is read again only to pass it.
        if (stream == nullptr) {
            stream = pGetStream();
            if (stream == nullptr) {
                // A missing file name or resource manager fails with no message; only an open
                // attempt that fails is reported.
                if (ownFile[0] == '\0' || resources == nullptr)
                    return -1;
                opened.Reset(resources->OpenFolderFile(ownFile, 0, 0));
                if (opened.get() == nullptr)
                    return -1;
                if (!opened.IsOpen()) {
                    folderfile::ReportFolderError(this, errorName, "the file cannot be opened");
                    return -1;
                }
                stream = opened.get();
            }
            // The header is skipped: it was applied by LoadHeader.
            version = PeekVersion(stream);
            bool ok = IsKnownVersion(version);
            if (ok) {
                nSetVersion(version);
                if (version < FOLDER_FILE_VERSION_COMPACT) {
                    // Older versions seek past the fixed record and also need the stream to hold
                    // at least that many bytes.
                    ok = stream->Seek(static_cast<long>(CONTAINER_RECORD16_SIZE), 0) == 0 &&
                         stream->lGetStreamSize() >= static_cast<long>(CONTAINER_RECORD16_SIZE);
                } else {
                    folderfile::StreamSource in(stream);
                    VARIABLECONTAINERCTR_fstrUCT16 compact;
                    VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
                    std::int16_t word = 0;
                    ok = folderfile::ReadContainerRecord(in, compact) &&
                         (version < FOLDER_FILE_VERSION_CONTROL_ID || folderfile::ReadWord(in, word)) &&
                         folderfile::ReadContainerStrings(in, strings);
                }
            }
            if (!ok) {
                folderfile::ReportFolderError(this, errorName, "its container record is damaged");
                return -1;
            }
        }
        // A version still unknown here, as on a given stream, is read as the current
        // FOLDER_FILE_VERSION.
        if (!IsKnownVersion(version))
            version = FOLDER_FILE_VERSION;

        OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
        OvexObject* prev = nullptr;
        // Ends early once any level of the nested read has stopped.
        for (int i = 0; i < count && !read.stopped; ++i) {
            // Counted before the record is read, across the whole top-level read. The 16384th
            // record is read; the 16385th stops everything.
            if (++read.records > kMaxRecords) {
                folderfile::ReportFolderError(this, errorName, "it holds too many objects");
                read.stopped = true;
                break;
            }
            OBJECTCTR_fstrUCT full;
            if (!ReadObjectEntry(this, stream, version, full)) {
                folderfile::ReportFolderError(this, errorName, "an object record is cut short");
                // The parent reads on from the same stream only when this container has its own.
                if (given != nullptr)
                    read.stopped = true;
                return -1;
            }
            const int classId = full.record.nClassID;
            // A container class with no file name means the child's header, and maybe its objects,
            // follow inline in this stream.
            const bool inlineChild = (classId & CID_CONTAINER_FLAG) != 0 && full.strings.szFile[0] == '\0';
            // Each object is linked after the previous one made. Without a factory no object is
            // made, but the record has still been consumed.
            OvexObject* object = factory != nullptr ? factory->NewObject(classId, full.strings.szTitle, this, prev)
                                                    : nullptr;
            OvexContainer* child = ContainerFromObject(object);
            if (child == nullptr && inlineChild) {
                // The stream holds a container's header (and maybe its objects) for an object that is no
                // container: they are read into a scratch container, so the stream stays in step.
                auto* scratch = new OvexContainer(static_cast<unsigned int>(classId), nullptr, nullptr, pGetSessionMgr());
                scratch->nSetWindowType(WINDOW_TYPE_NONE);
                const bool header = scratch->StreamIn(stream) == 0;
                // Objects follow inline only when the class equals this container's class, the
                // same rule that chooses the shared stream for a real child below.
                if (header && classId == nGetClassID()) {
                    scratch->nSetWindowType(WINDOW_TYPE_NONE);
                    scratch->Fill(stream);
                }
                delete scratch;
                // The scratch read may pump messages, so this container may have been destroyed
                // meanwhile.
                if (!OvexObjectRegistry::IsLive(this))
                    return -1;
                // A failed inline header leaves the stream out of step, so the whole read stops.
                if (!header) {
                    read.stopped = true;
                    break;
                }
                if (object != nullptr && !OvexObjectRegistry::IsLive(object))
                    break;
            }
            // A record with no object is skipped, and prev keeps the last object made.
            if (object == nullptr)
                continue;
            prev = object;
            ApplyObjectRecord(this, object, full);

            // In a tab view the tree level is the record's index plus 1, so the first tab gets
            // level 1. Tree views with a window start each object at level 0 and set expandability
            // from the object.
            if (nGetViewType() == VIEW_TYPE_TABS) {
                object->nSetTreeLevel(i + 1);
            } else if ((nGetViewType() == VIEW_TYPE_TREE || nGetViewType() == VIEW_TYPE_TREE_2) &&
                       nGetWindowType() != WINDOW_TYPE_NONE) {
                object->nSetTreeLevel(0);
                if (object->IsExpandable())
                    object->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
                else
                    object->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
            }

            // A non-container gets its window at once, with no parent handle, and needs nothing
            // more.
            if (child == nullptr) {
                object->CreateObjectWindow(nullptr, 0, nullptr);
                continue;
            }

            const std::string childFile = full.strings.szFile;
            bool filled = true;
            if (!childFile.empty()) {
                // Suppose A.FLR lists B.FLR and B.FLR lists A.FLR. While B fills, A is still on
                // the stack, so the entry is reported and skipped. The object stays, with no
                // header read.
                if (IsBeingRead(childFile)) {
                    folderfile::ReportFolderError(this, childFile, "it contains itself");
                    continue;
                }
                // A failed header leaves the child unfilled, but it still gets its window and
                // arrangement.
                filled = child->LoadHeader(childFile.c_str()) == 0;
            } else if (child->StreamIn(stream) != 0) {
                // The stream is out of step: nothing after this header can be read.
                read.stopped = true;
                break;
            }
            // Open method kOpenMethodMDIClient gives an MDI client window; a dialog stays a
            // dialog; everything else becomes a child window.
            child->nSetWindowType(child->nGetOpenMethod() == kOpenMethodMDIClient ? WINDOW_TYPE_MDI_CLIENT
                                  : child->nGetWindowType() == WINDOW_TYPE_DIALOG ? WINDOW_TYPE_DIALOG
                                                                                  : WINDOW_TYPE_CHILD);
            // The record's image area is applied again, since the child's header read set its own.
            const RECT image = ToRect(full.record.rcImageArea);
            child->rcSetImageArea(&image);
            // A windowless container, such as a scratch one, creates no child windows.
            if (nGetWindowType() != WINDOW_TYPE_NONE) {
                child->SetStateFlagOff(OBJECT_STATE_BUSY);
                child->CreateObjectWindow(hwndGetObject(), 0, nullptr);
            }
            if (filled) {
                // Only an inline child of this container's class shares this stream. Other
                // children get nullptr and read from their own stream or file.
                const bool sameStream = childFile.empty() && child->nGetClassID() == nGetClassID();
                child->Fill(sameStream ? stream : nullptr);
                if (!OvexObjectRegistry::IsLive(this))
                    return -1;
                if (!OvexObjectRegistry::IsLive(child))
                    break;
            }
            char firstSpec[OBJECT_PATH_SIZE] = {};
            const int firstFlag = child->GetSearchSpec(0, firstSpec, sizeof firstSpec);
            const int view = child->nGetViewType();
            // Arranged when the first search spec has a positive flag, except in a docking frame,
            // or when the view is any of the listed list-like views.
            if ((child->nGetTotalSearchSpecs() > 0 && firstFlag > 0 && view != VIEW_TYPE_DOCKING_FRAME) ||
                view == VIEW_TYPE_ICONS || view == VIEW_TYPE_TREE || view == VIEW_TYPE_DETAILS ||
                view == VIEW_TYPE_TREE_2 || view == VIEW_TYPE_LIST)
                child->ArrangeChildren(1, 0, 0, 0);
            if (nGetWindowType() != WINDOW_TYPE_NONE) {
                child->InitializeContainer();
                // Shown only when this container is not busy and the child is not hidden.
                if ((nGetState() & OBJECT_STATE_BUSY) == 0 && (child->nGetState() & OBJECT_STATE_HIDDEN) == 0)
                    child->Show(SW_SHOW, 1);
            }
        }
    }

    // A container showing details text is connected both ways with each sibling container that is
    // a header bar or divider panes.
    if (nGetShowText() == SHOW_TEXT_DETAILS) {
        if (OvexContainer* parent = pGetParentContainer()) {
            for (OvexObject* sibling = parent->pGetFirstChild(); sibling != nullptr;
                 sibling = sibling->pGetNextSibling()) {
                OvexContainer* partner = ContainerFromObject(sibling);
                if (partner == nullptr || partner == this)
                    continue;
                if (partner->nGetViewType() == VIEW_TYPE_HEADER_BAR ||
                    partner->nGetViewType() == VIEW_TYPE_DIVIDER_PANES) {
                    partner->pSetConnectedContainer(this);
                    pSetConnectedContainer(partner);
                }
            }
        }
    }
    return 0;
}

// The kit never writes a container record, so it never writes a whole folder file.
int OvexContainer::StreamOut(OvexStream*) { return 0; }
