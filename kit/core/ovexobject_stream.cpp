// An object's folder-file record: the one record writer of the kit and the object strings. The base reads
// no header of its own.

#include "kit/containers/folderstream.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexsessionmgr.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Texts longer than the long form of an object string cannot be written; a larger buffer shows them.
constexpr std::size_t kTextProbeSize = 4 * OBJECT_STRING_LONG_SIZE;

// Keeps the text after the last backslash, slash or colon, or the whole path when it has none:
// "C:\apps\tool.exe" gives "tool.exe", and a path ending in a separator gives an empty text.
std::string_view NameAndExtension(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// N comes from the array's type, so the copy is bounded by the very slot it fills.
template <std::size_t N>
void Put(char (&slot)[N], std::string_view text)
{
    kittext::CopyBounded(slot, N, text);
}

// Shifts both corners by the same amount, so width and height stay as they were.
RECT Moved(RECT rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

// Copies the corners in left, top, right, bottom order into the record's 32-bit fields.
FOLDERRECT ToRecord(const RECT& rect)
{
    return FOLDERRECT{static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
                      static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

// The stream an object's record goes to: the one given, else its own, else its parent's.
OvexStream* RecordStream(OvexObject* object, OvexStream* stream)
{
    if (stream == nullptr)
        stream = object->pGetStream();
    // The parent is asked only when the object has no stream of its own; with no parent either,
    // the result is null.
    if (stream == nullptr)
        if (OvexContainer* parent = object->pGetParentContainer())
            stream = parent->pGetStream();
    return stream;
}

} // namespace

int OvexObject::StreamIn(OvexStream*) { return 0; }

int OvexObject::StreamInline(OvexStream*, const char*, const char*) { return 0; }

// A null stream from RecordStream or null strings returns 0 with nothing read; a failed read
// returns -1.
int OvexObject::StreamInVariableStrings(OvexStream* stream, VARIABLESTRINGSOBJECTCTR_fstrUCT* strings)
{
    stream = RecordStream(this, stream);
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSource in(stream);
    return folderfile::ReadObjectStrings(in, *strings) ? 0 : -1;
}

// Same rule as the read: 0 with nothing written when there is no stream or no strings, -1 when the
// write fails.
int OvexObject::StreamOutVariableStrings(OvexStream* stream, VARIABLESTRINGSOBJECTCTR_fstrUCT* strings)
{
    stream = RecordStream(this, stream);
    if (stream == nullptr || strings == nullptr)
        return 0;
    folderfile::StreamSink out(stream);
    return folderfile::WriteObjectStrings(out, *strings) ? 0 : -1;
}

// Neither conversion here fills its output; both return 0.
int OvexObject::ConvertObjectContro_fstruct(VARIABLEOBJECTCTR_fstrUCT16*, VARIABLESTRINGSOBJECTCTR_fstrUCT*,
                                            OBJECTCTR_fstrUCT*)
{
    return 0;
}

int OvexObject::ConvertContainerContro_fstruct(VARIABLECONTAINERCTR_fstrUCT16*, VARIABLESTRINGSCONTAINERCTR_fstrUCT*,
                                               CONTAINERCTR_fstrUCT*)
{
    return 0;
}

int OvexObject::StreamOut(OvexStream* stream)
{
    stream = RecordStream(this, stream);
    // No stream anywhere returns 0 without writing, the same value as a successful write.
    if (stream == nullptr)
        return 0;

    // Every text is checked before anything is written: a record is written whole or not at all.
    const int paths = nGetUseDefaultPaths();
    // One probe buffer serves every getter; each result is taken into its own string before the
    // next getter reuses the buffer.
    char text[kTextProbeSize] = {};
    std::string title, file, image, params, directory, link, sound;
    // The title text is written only when no title index is set; otherwise the string stays empty.
    if (nGetTitleMRIIndex() == 0)
        title = GetTitle(text, sizeof text);
    file = GetFile(text, sizeof text);
    image = GetImageFile(text, sizeof text);
    params = GetParams(text, sizeof text);
    directory = GetWorkingDirectory(text, sizeof text);
    link = GetObjectLink(text, sizeof text);
    sound = GetSoundFile(text, sizeof text);
    // A text of exactly OBJECT_STRING_LONG_SIZE characters passes; one character more makes the
    // whole call return -1.
    for (const std::string* each : {&title, &file, &image, &params, &directory, &link, &sound})
        if (each->size() > OBJECT_STRING_LONG_SIZE)
            return -1;

    // With the file kept in the default or parent folder, only its name and extension go into the
    // record; texts of three characters or fewer, such as "C:\", are left whole.
    if (file.size() > 3 && (paths & (OBJECT_PATHS_FILE_IN_DEFAULT | OBJECT_PATHS_FILE_IN_PARENT)) != 0)
        file = NameAndExtension(file);
    // An image path is cut the same way only when it starts with the session's data path, compared
    // without regard to case.
    if (image.size() > 3 && (paths & (OBJECT_PATHS_IMAGE_IN_DATA | OBJECT_PATHS_IMAGE_IN_PARENT)) != 0) {
        char dataPath[OBJECT_PATH_SIZE] = {};
        if (OvexSessionMgr* mgr = pGetSessionMgr())
            mgr->GetDataPath(dataPath, sizeof dataPath);
        if (kittext::StartsWithNoCase(image, dataPath))
            image = NameAndExtension(image);
    }

    // Getter values are narrowed by cast to the record's field widths, so a value outside a 16-bit
    // field's range is not kept as it is.
    VARIABLEOBJECTCTR_fstrUCT16 record;
    record.nClassID = static_cast<std::int16_t>(nGetClassID());
    record.nTitleMRIIndex = static_cast<std::int16_t>(nGetTitleMRIIndex());
    record.nControlID = static_cast<std::uint16_t>(nGetControlID());
    record.nGroupID = static_cast<std::int16_t>(nGetGroupID());
    record.nResponderMessage = static_cast<std::int16_t>(nGetResponderMessage());
    record.nState = static_cast<std::int16_t>(nGetState());
    record.nStyle = static_cast<std::int16_t>(nGetStyle());
    record.nResponderControlID = static_cast<std::uint16_t>(nGetResponderControlID());
    record.nIconIndex = static_cast<std::int16_t>(nGetIconIndex());
    record.nGroupOrder = static_cast<std::int16_t>(nGetGroupOrder());
    record.nUseDefaultPaths = static_cast<std::int16_t>(paths);
    record.nResourceID = static_cast<std::uint16_t>(nGetResourceID());
    record.uTitleAlignment = uGetTitleAlignment();
    record.cFieldSpecifier = cGetFieldSpecifier();
    record.cGeometryHint = cGetGeometryHint();
    record.lResponderParam1 = static_cast<std::int32_t>(lGetResponderParam1());
    record.lResponderParam2 = static_cast<std::int32_t>(lGetResponderParam2());
    record.rcDesiredImageArea = ToRecord(*rcGetDesiredImageArea());
    record.rcDesiredTitleArea = ToRecord(*rcGetDesiredTitleArea());
    RECT imageArea = *rcGetImageArea();
    OvexContainer* parent = pGetParentContainer();
    // A container's image area is stored shifted by its parent's scroll positions: left 10 with a
    // horizontal scroll of 40 is written as 50.
    if ((nGetClassID() & CID_CONTAINER_FLAG) != 0 && parent != nullptr)
        imageArea = Moved(imageArea, parent->nGetHscrollPos(), parent->nGetVscrollPos());
    record.rcImageArea = ToRecord(imageArea);
    record.rcTitleArea = ToRecord(*rcGetTitleArea());
    record.cOpenMethod = static_cast<std::int8_t>(nGetOpenMethod());
    record.cPositionMethod = static_cast<std::int8_t>(nGetPositionMethod());

    VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
    Put(strings.szTitle, title);
    Put(strings.szFile, file);
    Put(strings.szImageFile, image);
    Put(strings.szParams, params);
    Put(strings.szWorkingDirectory, directory);
    Put(strings.szObjectLink, link);
    Put(strings.szSoundFile, sound);

    // A short write leaves the stream to its owner: closing it here would leave the caller a deleted stream.
    folderfile::StreamSink out(stream);
    // The parts go out in a fixed order: the record, the restricted-operation word, the strings
    // through the same stream, then a zero word; the first part that fails makes the call return
    // -1.
    if (!folderfile::WriteObjectRecord(out, record) || !folderfile::WriteWord(out, static_cast<std::int16_t>(nGetRestrictedOp())) ||
        StreamOutVariableStrings(stream, &strings) != 0 || !folderfile::WriteWord(out, 0))
        return -1;
    return 0;
}

int OvexObject::StreamInFile(unsigned long, OvexStream*) { return 0; }

void OvexObject::GetPersistantData(void*) {}

void OvexObject::SetPersistantData(void*) {}
