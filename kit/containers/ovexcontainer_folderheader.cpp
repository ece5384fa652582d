// Reading a folder file's container record (its header) into a container, and the container's strings.
//
// A folder file is outside input: every read is checked, and a damaged header gets one error naming the
// file and changes nothing.

#include "kit/containers/folderstream.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexresourcemgr.h"

#include <string>
#include <string_view>

using folderfile::IsKnownVersion;
using folderfile::LOADED_USE_DEFAULT_PATHS;
using folderfile::NameForErrors;
using folderfile::OpenedStream;
using folderfile::PeekVersion;
using folderfile::ToRect;

namespace {

// Reads one old-format record of `Size` bytes; when the whole of it is there, decodes it and hands it to
// `convert`. Answers the count of bytes read.
template <std::size_t Size, typename Old, typename Convert>
int StreamInRecord16(OvexStream* stream, void (*decode)(const std::uint8_t*, Old&), Convert convert)
{
    // The buffer holds exactly one old-format record of `Size` bytes, so each call reads no more
    // than one record from the stream.
    std::uint8_t bytes[Size];
    const auto count = static_cast<int>(stream->StreamIn(bytes, sizeof bytes));
    // Only a complete read is decoded and converted; after a short read the caller's struct is
    // left as it was, and the byte count tells the caller so: StreamInFile treats fewer than
    // CONTAINER_RECORD16_SIZE bytes as a record cut short, and ReadObjectEntry needs exactly
    // OBJECT_RECORD16_SIZE.
    if (count == static_cast<int>(sizeof bytes)) {
        Old old;
        decode(bytes, old);
        convert(&old);
    }
    return count;
}

} // namespace

int OvexContainer::LoadHeader(const char* file)
{
    // Children that are still open and were opened automatically, or any open child of a tabs
    // view, are closed before DeleteChildren removes them.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        if (((child->nGetStyle() & OBJECT_STYLE_AUTO_OPEN) != 0 || nGetViewType() == VIEW_TYPE_TABS) &&
            (child->nGetState() & OBJECT_STATE_OPEN) != 0)
            child->Close();
    DeleteChildren();

    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // The file is opened under an upper-cased copy of its name, while SetFile below records the
    // name as it was given.
    std::string name(kittext::View(file));
    for (char& c : name)
        c = kittext::ToUpper(c);
    OpenedStream stream(resources, resources != nullptr ? resources->OpenFolderFile(name.c_str(), 0, 0) : nullptr);
    // SetFile runs before the open is checked, so even when the file cannot be opened and -1 is
    // answered, it is recorded as this container's file.
    SetFile(file);
    if (!stream.IsOpen())
        return -1;

    const int result = StreamIn(stream.get());
    // BUSY is set whether or not the header was read; FillChildContainer clears it when the parent
    // has a window.
    SetStateFlagOn(OBJECT_STATE_BUSY);
    nSetFont(GetRecommendedFontForContainer());
    return result < 0 ? -1 : 0;
}

int OvexContainer::ReLoadHeader(const char* file)
{
    // The header is read into a scratch container because LoadHeader deletes children and resets
    // every setting; only the object count and title are taken from it, so this container keeps
    // its own children.
    auto* scratch = new OvexContainer(CID_CONTAINER, pGetSessionContainer(), nullptr, pGetSessionMgr());
    // The result is not checked: when the load fails, the count and title copied below are those
    // of the newly made scratch container, and 0 is still answered.
    scratch->LoadHeader(file);
    nSetTotalPersistantObjects(scratch->nGetTotalPersistantObjects());
    char title[OBJECT_TITLE_SIZE] = {};
    scratch->GetTitle(title, sizeof title);
    SetTitle(title);
    nSetSortType(1);
    scratch->nSetWindowType(WINDOW_TYPE_NONE);
    // The scratch container is marked never to be written and windowless before it is deleted.
    scratch->bSetNeverWriteToDisk(1);
    delete scratch;
    return 0;
}

int OvexContainer::StreamIn(OvexStream* stream)
{
    // The stream is chosen in order: the one given, then this container's own, and only then a
    // stream opened on its own file, which the OpenedStream closes on return.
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

// The file-type argument is not used; the version read from the stream alone picks the record
// layout.
int OvexContainer::StreamInFile(unsigned long, OvexStream* stream)
{
    if (stream == nullptr)
        return -1;
    const int version = PeekVersion(stream);
    // A negative version means there is no record at all; a version that is present but not known
    // gets a different error. Both return before anything is set.
    if (version < 0) {
        folderfile::ReportFolderError(this, NameForErrors(this), "the container record is missing");
        return -1;
    }
    if (!IsKnownVersion(version)) {
        folderfile::ReportFolderError(this, NameForErrors(this), "its version is unknown");
        return -1;
    }

    CONTAINERCTR_fstrUCT full;
    // controlId stays -1 for versions before FOLDER_FILE_VERSION_CONTROL_ID, so the test at the
    // end skips nSetControlID. The word is read as unsigned, so a stored -1 becomes 65535 and is
    // still applied.
    int controlId = -1;
    if (version >= FOLDER_FILE_VERSION_COMPACT) {
        folderfile::StreamSource in(stream);
        VARIABLECONTAINERCTR_fstrUCT16 compact;
        VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
        std::int16_t word = 0;
        bool ok = folderfile::ReadContainerRecord(in, compact);
        if (ok && version >= FOLDER_FILE_VERSION_CONTROL_ID) {
            ok = folderfile::ReadWord(in, word);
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
    nSetResourceID(static_cast<unsigned int>(static_cast<int>(r.cResourceID)));
    nSetXRotation(r.nXRotation);
    nSetVersion(version);
    nSetYRotation(r.nYRotation);
    // A container read from a file of the system path finds its file there; one read from a full path keeps
    // it, so that its objects are read from the file its header came from.
    char stored[OBJECT_PATH_SIZE] = {};
    CopyStringHandle(nGetFileStrIndex(), stored, sizeof stored);
    nSetUseDefaultPaths(kittext::IsDrivePath(stored) ? LOADED_USE_DEFAULT_PATHS & ~OBJECT_PATHS_FILE_IN_DEFAULT
                                                     : LOADED_USE_DEFAULT_PATHS);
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
    // Tree and tabs views get single selection; every other view allows multiple selection.
    bSetMultipleSelection(r.cViewType == VIEW_TYPE_TREE || r.cViewType == VIEW_TYPE_TABS ? 0 : 1);
    // A zero focusable field reads as focusable, so only files that store a nonzero value control
    // it.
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
    // Scroll state is not in the record; it is set to zero so that values from an earlier header
    // do not carry over.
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
    // A stored bottom edge under 2 counts as no area at all. The recommended area is then shifted
    // by 10 per object of the session container, so with 3 objects every edge moves by 30 and new
    // windows cascade.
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
    SetFilter("*.*");

    char file[OBJECT_PATH_SIZE] = {};
    GetFile(file, sizeof file);
    // The working directory is the directory part of this container's file, which LoadHeader has
    // just set.
    SetWorkingDirectory(std::string(file_objects::DirectoryOf(file)).c_str());
    AssignImage();
    return 0;
}

// With no stream or no target struct the answer is 0, the same as success, and nothing is read;
// only a failed read of the strings answers -1.
int OvexContainer::StreamInVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSource in(stream);
    return folderfile::ReadContainerStrings(in, *strings) ? 0 : -1;
}

// Like the reader, this answers 0 without writing when there is no stream or no strings; only a
// failed write answers -1.
int OvexContainer::StreamOutVariableStrings(OvexStream* stream, VARIABLESTRINGSCONTAINERCTR_fstrUCT* strings)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSink out(stream);
    return folderfile::WriteContainerStrings(out, *strings) ? 0 : -1;
}

// The struct is cleared first, so a null part leaves zeroed fields rather than anything left from
// an earlier record; the answer is always 0.
int OvexContainer::ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16* compact,
                                               VARIABLESTRINGSOBJECTCTR_fstrUCT* strings, OBJECTCTR_fstrUCT* full)
{
    if (full == nullptr)
        return 0;
    *full = OBJECTCTR_fstrUCT{};
    if (compact != nullptr)
        full->record = *compact;
    if (strings != nullptr)
        full->strings = *strings;
    return 0;
}

// Works the same way as the object conversion above: clear the struct, then copy each part that
// was given.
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

// Without a stream or target the answer is 0 bytes, which a caller comparing it with the record
// size counts as a record cut short.
int OvexContainer::StreamInContainerCtrlStruct(OvexStream* stream, CONTAINERCTR_fstrUCT* full)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || full == nullptr)
        return 0;
    const auto convert = [&](CONTAINERCTR_fstrUCT16* old) { ConvertContainerCtrlStruct16To32(old, full); };
    return StreamInRecord16<CONTAINER_RECORD16_SIZE>(stream, folderfile::DecodeContainerRecord16, convert);
}

// The conversion is a plain assignment from the old struct into the full one; it is skipped when
// either pointer is null.
int OvexContainer::ConvertContainerCtrlStruct16To32(CONTAINERCTR_fstrUCT16* old, CONTAINERCTR_fstrUCT* full)
{
    if (old != nullptr && full != nullptr)
        *full = *old;
    return 0;
}

// ReadObjectEntry compares the byte count answered here with OBJECT_RECORD16_SIZE; any other count
// stops the object loop with an error.
int OvexContainer::StreamInObjectCtrlStruct(OvexStream* stream, OBJECTCTR_fstrUCT* full)
{
    if (stream == nullptr)
        stream = pGetStream();
    if (stream == nullptr || full == nullptr)
        return 0;
    const auto convert = [&](OBJECTCTR_fstrUCT16* old) { ConvertObjectCtrlStruct16To32(old, full); };
    return StreamInRecord16<OBJECT_RECORD16_SIZE>(stream, folderfile::DecodeObjectRecord16, convert);
}

int OvexContainer::ConvertObjectCtrlStruct16To32(OBJECTCTR_fstrUCT16* old, OBJECTCTR_fstrUCT* full)
{
    if (old != nullptr && full != nullptr)
        *full = *old;
    return 0;
}

// The kit never writes a container record, so it never writes a whole folder file.
int OvexContainer::StreamOut(OvexStream*) { return 0; }
