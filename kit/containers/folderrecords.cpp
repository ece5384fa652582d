// The byte codec of the folder-file records, shared by the kit and the folder-file tool.

#include "kit/containers/folderrecords.h"

#include "interfaces/imageformats/byteorder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace folderfile {

namespace {

// Little-endian fields at fixed offsets of a record in memory.
std::int16_t GetWord(const std::uint8_t* at) { return static_cast<std::int16_t>(imagecodecs::LoadLE16(at)); }
// GetUWord keeps ids and alignment words in the 32768-65535 range positive, where GetWord would
// turn them negative.
std::uint16_t GetUWord(const std::uint8_t* at) { return imagecodecs::LoadLE16(at); }
std::int32_t GetDword(const std::uint8_t* at) { return static_cast<std::int32_t>(imagecodecs::LoadLE32(at)); }
// Four consecutive signed words, each widened with its sign, so the bytes FF FF give a coordinate
// of -1, not 65535.
FOLDERRECT GetRect(const std::uint8_t* at)
{
    return FOLDERRECT{GetWord(at), GetWord(at + 2), GetWord(at + 4), GetWord(at + 6)};
}

// PutWord takes an int so that signed and unsigned word fields both pass through it. The cast
// keeps only the low 16 bits: 70000 is stored as 4464.
void PutWord(std::uint8_t* at, int value) { imagecodecs::StoreLE16(at, static_cast<std::uint16_t>(value)); }
void PutDword(std::uint8_t* at, std::int32_t value) { imagecodecs::StoreLE32(at, static_cast<std::uint32_t>(value)); }
// Record rectangles are words: a coordinate is cut to its low 16 bits.
void PutRect(std::uint8_t* at, const FOLDERRECT& rect)
{
    PutWord(at, rect.left);
    PutWord(at + 2, rect.top);
    PutWord(at + 4, rect.right);
    PutWord(at + 6, rect.bottom);
}

// What a slot keeps of a text read from a file: up to its first zero byte; a path too long for its slot is
// dropped (a cut path names another file), any other text keeps what fits.
enum class Kind { Text, Path };

// `N` is the slot width including the terminator. The callers' strings records are
// value-initialized, so every slot a read does not reach stays empty.
template <std::size_t N>
void StoreText(char (&slot)[N], std::string_view text, Kind kind)
{
    // When the text has no zero byte, find returns npos and the min keeps the whole view.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Clearing first means a dropped path leaves an empty slot. Since at most N-1 bytes are
    // copied, a kept text always ends with a zero byte.
    std::memset(slot, 0, N);
    // Example: a 150-character path for a 145-byte slot (144 usable) is dropped, leaving the slot
    // empty. A 150-character title for a 146-byte slot keeps its first 145 characters.
    if (text.size() > N - 1) {
        if (kind == Kind::Path)
            return;
        text = text.substr(0, N - 1);
    }
    std::memcpy(slot, text.data(), text.size());
}

template <std::size_t N>
std::string_view SlotText(const char (&slot)[N])
{
    // strnlen is bounded by N, so a slot with no zero byte yields all N characters instead of
    // reading past the array.
    return std::string_view(slot, strnlen(slot, N));
}

// A string of the compact formats: a length byte and its bytes; in object strings 255 stands for 1023.
template <std::size_t N>
bool ReadString(ByteSource& in, char (&slot)[N], Kind kind, bool objectString)
{
    std::uint8_t length = 0;
    if (!ReadByte(in, length))
        return false;
    // Only object strings treat 255 as the escape. A container string with length byte 255 is read
    // as exactly 255 bytes.
    const std::size_t count = objectString && length == OBJECT_STRING_ESCAPE ? OBJECT_STRING_LONG_SIZE : length;
    // The buffer is sized for the largest count (1023). Every byte is consumed even when the slot
    // is narrower, so the next string starts at the right place.
    char text[OBJECT_STRING_LONG_SIZE];
    // On a short read the slot is left untouched and the caller's chain of reads stops.
    if (in.Read(text, count) != count)
        return false;
    StoreText(slot, std::string_view(text, count), kind);
    return true;
}

bool WriteAll(ByteSink& out, const void* data, std::size_t count) { return out.Write(data, count) == count; }

// A container string is written as a length byte and its bytes, with no terminator. Lengths of 255
// and above are refused, so the written byte never takes the escape value.
bool WriteContainerString(ByteSink& out, std::string_view text)
{
    if (text.size() >= OBJECT_STRING_ESCAPE)
        return false;
    const auto length = static_cast<std::uint8_t>(text.size());
    return WriteAll(out, &length, 1) && WriteAll(out, text.data(), text.size());
}

// Texts of 0-254 characters get a plain length byte. Texts of 255-1023 characters get the escape
// byte and a full 1023-byte block. Example: 300 characters become 255, then the 300 bytes, then
// 723 zeros, for 1024 bytes in all.
bool WriteObjectString(ByteSink& out, std::string_view text)
{
    if (text.size() > OBJECT_STRING_LONG_SIZE)
        return false;
    if (text.size() < OBJECT_STRING_ESCAPE) {
        const auto length = static_cast<std::uint8_t>(text.size());
        return WriteAll(out, &length, 1) && WriteAll(out, text.data(), text.size());
    }
    const std::uint8_t escape = OBJECT_STRING_ESCAPE;
    // The zeroed block pads the text with zero bytes, which the reader's cut at the first zero
    // byte removes again.
    char block[OBJECT_STRING_LONG_SIZE] = {};
    std::memcpy(block, text.data(), text.size());
    return WriteAll(out, &escape, 1) && WriteAll(out, block, sizeof block);
}

// The old records keep texts in fixed-width fields. The field's `width` bytes go through
// StoreText, so a field wider than its slot follows the same path-drop and text-cut rules as the
// compact strings.
template <std::size_t N>
void CopyFixed(char (&slot)[N], const std::uint8_t* at, std::size_t width, Kind kind)
{
    StoreText(slot, std::string_view(reinterpret_cast<const char*>(at), width), kind);
}

} // namespace

bool ReadByte(ByteSource& in, std::uint8_t& value) { return in.Read(&value, 1) == 1; }

// On a short read `value` keeps whatever it held before.
bool ReadWord(ByteSource& in, std::int16_t& value)
{
    std::uint8_t bytes[2];
    if (in.Read(bytes, 2) != 2)
        return false;
    value = GetWord(bytes);
    return true;
}

// The count is skipped in pieces of at most 256 bytes. For example, the 500 bytes of persistent
// data go as 256 then 244. A count of 0 reads nothing and succeeds.
bool Skip(ByteSource& in, std::size_t count)
{
    std::uint8_t scratch[256];
    while (count > 0) {
        const std::size_t step = std::min(count, sizeof scratch);
        if (in.Read(scratch, step) != step)
            return false;
        count -= step;
    }
    return true;
}

// r is reset first, so any field without a byte here ends up zero. Bytes 12-13, 16-18, 30-33 and
// 42-53 are never read. Signed bytes are cast, so 0xFF becomes -1.
void DecodeContainerRecord(const std::uint8_t* b, VARIABLECONTAINERCTR_fstrUCT16& r)
{
    r = {};
    r.cVersion = b[0];
    r.cWindowType = b[1];
    r.cMappedToDirectory = b[2];
    r.cResourceID = static_cast<std::int8_t>(b[3]);
    r.cViewType = b[4];
    r.cShowIcons = b[5];
    r.cShowText = b[6];
    r.cSortType = b[7];
    r.cBorderStyle = b[8];
    r.cSortAscending = b[9];
    r.cKeepOnTop = b[10];
    r.cReplaceOnOpening = b[11];
    r.cBottomMargin = static_cast<std::int8_t>(b[14]);
    r.cRightMargin = static_cast<std::int8_t>(b[15]);
    r.cBackgroundColorIndex = b[19];
    r.cFontIndex = b[20];
    r.cFocusable = b[21];
    r.cLeftMargin = static_cast<std::int8_t>(b[22]);
    r.cTopMargin = static_cast<std::int8_t>(b[23]);
    r.cBackgroundType = b[24];
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i)
        r.cSearchSpecFlags[i] = b[25 + i];
    r.nTotalPersistantObjects = GetWord(b + 34);
    r.nTotalSearchSpecs = GetWord(b + 36);
    r.nCellHeight = GetWord(b + 38);
    r.nCellWidth = GetWord(b + 40);
    r.rcImageArea = GetRect(b + 54);
    r.nXRotation = GetWord(b + 62);
    r.nYRotation = GetWord(b + 64);
    r.nZLevel = GetWord(b + 66);
    r.nContainerClassFlags = GetWord(b + 68);
}

void EncodeContainerRecord(const VARIABLECONTAINERCTR_fstrUCT16& r, std::uint8_t* b)
{
    // Zeroing first writes the bytes that Decode skips as zeros. The offsets mirror
    // DecodeContainerRecord, so a record whose rectangle coordinates fit in 16 bits decodes back
    // to the same values.
    std::memset(b, 0, CONTAINER_RECORD_SIZE);
    b[0] = r.cVersion;
    b[1] = r.cWindowType;
    b[2] = r.cMappedToDirectory;
    b[3] = static_cast<std::uint8_t>(r.cResourceID);
    b[4] = r.cViewType;
    b[5] = r.cShowIcons;
    b[6] = r.cShowText;
    b[7] = r.cSortType;
    b[8] = r.cBorderStyle;
    b[9] = r.cSortAscending;
    b[10] = r.cKeepOnTop;
    b[11] = r.cReplaceOnOpening;
    b[14] = static_cast<std::uint8_t>(r.cBottomMargin);
    b[15] = static_cast<std::uint8_t>(r.cRightMargin);
    b[19] = r.cBackgroundColorIndex;
    b[20] = r.cFontIndex;
    b[21] = r.cFocusable;
    b[22] = static_cast<std::uint8_t>(r.cLeftMargin);
    b[23] = static_cast<std::uint8_t>(r.cTopMargin);
    b[24] = r.cBackgroundType;
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i)
        b[25 + i] = r.cSearchSpecFlags[i];
    PutWord(b + 34, r.nTotalPersistantObjects);
    PutWord(b + 36, r.nTotalSearchSpecs);
    PutWord(b + 38, r.nCellHeight);
    PutWord(b + 40, r.nCellWidth);
    PutRect(b + 54, r.rcImageArea);
    PutWord(b + 62, r.nXRotation);
    PutWord(b + 64, r.nYRotation);
    PutWord(b + 66, r.nZLevel);
    PutWord(b + 68, r.nContainerClassFlags);
}

void DecodeObjectRecord(const std::uint8_t* b, VARIABLEOBJECTCTR_fstrUCT16& r)
{
    // Bytes 68-78 are never read; the two method bytes follow them at 79 and 80.
    r = {};
    r.nClassID = GetWord(b + 0);
    r.nTitleMRIIndex = GetWord(b + 2);
    // The control id, responder control id, resource id and title alignment are read unsigned. The
    // remaining words are read signed.
    r.nControlID = GetUWord(b + 4);
    r.nGroupID = GetWord(b + 6);
    r.nResponderMessage = GetWord(b + 8);
    r.nState = GetWord(b + 10);
    r.nStyle = GetWord(b + 12);
    r.nResponderControlID = GetUWord(b + 14);
    r.nIconIndex = GetWord(b + 16);
    r.nGroupOrder = GetWord(b + 18);
    r.nUseDefaultPaths = GetWord(b + 20);
    r.nResourceID = GetUWord(b + 22);
    r.uTitleAlignment = GetUWord(b + 24);
    r.cFieldSpecifier = b[26];
    r.cGeometryHint = b[27];
    r.lResponderParam1 = GetDword(b + 28);
    r.lResponderParam2 = GetDword(b + 32);
    r.rcDesiredImageArea = GetRect(b + 36);
    r.rcDesiredTitleArea = GetRect(b + 44);
    r.rcImageArea = GetRect(b + 52);
    r.rcTitleArea = GetRect(b + 60);
    r.cOpenMethod = static_cast<std::int8_t>(b[79]);
    r.cPositionMethod = static_cast<std::int8_t>(b[80]);
}

void EncodeObjectRecord(const VARIABLEOBJECTCTR_fstrUCT16& r, std::uint8_t* b)
{
    // The unused bytes 68-78 are written as zeros. Each offset matches DecodeObjectRecord.
    std::memset(b, 0, OBJECT_RECORD_SIZE);
    PutWord(b + 0, r.nClassID);
    PutWord(b + 2, r.nTitleMRIIndex);
    PutWord(b + 4, r.nControlID);
    PutWord(b + 6, r.nGroupID);
    PutWord(b + 8, r.nResponderMessage);
    PutWord(b + 10, r.nState);
    PutWord(b + 12, r.nStyle);
    PutWord(b + 14, r.nResponderControlID);
    PutWord(b + 16, r.nIconIndex);
    PutWord(b + 18, r.nGroupOrder);
    PutWord(b + 20, r.nUseDefaultPaths);
    PutWord(b + 22, r.nResourceID);
    PutWord(b + 24, r.uTitleAlignment);
    b[26] = r.cFieldSpecifier;
    b[27] = r.cGeometryHint;
    PutDword(b + 28, r.lResponderParam1);
    PutDword(b + 32, r.lResponderParam2);
    PutRect(b + 36, r.rcDesiredImageArea);
    PutRect(b + 44, r.rcDesiredTitleArea);
    PutRect(b + 52, r.rcImageArea);
    PutRect(b + 60, r.rcTitleArea);
    b[79] = static_cast<std::uint8_t>(r.cOpenMethod);
    b[80] = static_cast<std::uint8_t>(r.cPositionMethod);
}

// The old 1391-byte layout carries its strings inline as fixed fields, starting with title bytes
// 1-146 after the version byte. Bytes 608-612, 1363, 1368-1379 and 1382-1384 are never read.
void DecodeContainerRecord16(const std::uint8_t* b, CONTAINERCTR_fstrUCT16& full)
{
    full = {};
    VARIABLECONTAINERCTR_fstrUCT16& r = full.record;
    VARIABLESTRINGSCONTAINERCTR_fstrUCT& s = full.strings;
    r.cVersion = b[0];
    CopyFixed(s.szTitle, b + 1, 146, Kind::Text);
    CopyFixed(s.szString1, b + 147, 145, Kind::Text);
    CopyFixed(s.szString2, b + 292, 145, Kind::Text);
    CopyFixed(s.szFilter, b + 437, 15, Kind::Text);
    CopyFixed(s.szImageFile, b + 452, 145, Kind::Path);
    r.cWindowType = b[597];
    r.cMappedToDirectory = b[598];
    r.cResourceID = static_cast<std::int8_t>(b[599]);
    r.cViewType = b[600];
    r.cShowIcons = b[601];
    r.cShowText = b[602];
    r.cSortType = b[603];
    r.cBorderStyle = b[604];
    r.cSortAscending = b[605];
    r.cKeepOnTop = b[606];
    r.cReplaceOnOpening = b[607];
    r.nTotalPersistantObjects = GetWord(b + 613);
    r.nTotalSearchSpecs = GetWord(b + 615);
    // The five 145-byte search specs run from 617 to 1341 (617 + 145*5 = 1342), so their flags
    // start right after, at 1342. The image rectangle follows at 1347.
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i) {
        CopyFixed(s.szSearchSpec[i], b + 617 + 145 * i, 145, Kind::Path);
        r.cSearchSpecFlags[i] = b[1342 + i];
    }
    r.rcImageArea = GetRect(b + 1347);
    r.nXRotation = GetWord(b + 1355);
    r.nYRotation = GetWord(b + 1357);
    r.nZLevel = GetWord(b + 1359);
    r.nContainerClassFlags = GetWord(b + 1361);
    r.nCellHeight = GetWord(b + 1364);
    r.nCellWidth = GetWord(b + 1366);
    r.cBottomMargin = static_cast<std::int8_t>(b[1380]);
    r.cRightMargin = static_cast<std::int8_t>(b[1381]);
    r.cBackgroundColorIndex = b[1385];
    r.cFontIndex = b[1386];
    r.cFocusable = b[1387];
    r.cLeftMargin = static_cast<std::int8_t>(b[1388]);
    r.cTopMargin = static_cast<std::int8_t>(b[1389]);
    r.cBackgroundType = b[1390];
}

// In this layout the title index comes before the class id, the reverse of the compact record.
// Bytes 284, 291, 1914-1921 and 1932 are never read. `nRestrictedOp` keeps the 0 from the reset.
void DecodeObjectRecord16(const std::uint8_t* b, OBJECTCTR_fstrUCT16& full)
{
    full = {};
    VARIABLEOBJECTCTR_fstrUCT16& r = full.record;
    VARIABLESTRINGSOBJECTCTR_fstrUCT& s = full.strings;
    r.nTitleMRIIndex = GetWord(b + 0);
    r.nClassID = GetWord(b + 2);
    r.nControlID = GetUWord(b + 4);
    r.nGroupID = GetWord(b + 6);
    r.nResponderMessage = GetWord(b + 8);
    r.lResponderParam1 = GetDword(b + 10);
    r.lResponderParam2 = GetDword(b + 14);
    r.rcDesiredImageArea = GetRect(b + 18);
    CopyFixed(s.szObjectLink, b + 26, 129, Kind::Text);
    CopyFixed(s.szSoundFile, b + 155, 121, Kind::Path);
    r.rcDesiredTitleArea = GetRect(b + 276);
    r.nState = GetWord(b + 285);
    r.nStyle = GetWord(b + 287);
    r.nResponderControlID = GetUWord(b + 289);
    CopyFixed(s.szTitle, b + 292, 145, Kind::Text);
    CopyFixed(s.szFile, b + 437, 145, Kind::Path);
    CopyFixed(s.szParams, b + 582, 1024, Kind::Text);
    CopyFixed(s.szWorkingDirectory, b + 1606, 145, Kind::Path);
    CopyFixed(s.szImageFile, b + 1751, 145, Kind::Path);
    r.nIconIndex = GetWord(b + 1896);
    r.rcImageArea = GetRect(b + 1898);
    r.rcTitleArea = GetRect(b + 1906);
    r.nGroupOrder = GetWord(b + 1922);
    r.nUseDefaultPaths = GetWord(b + 1924);
    r.nResourceID = GetUWord(b + 1926);
    r.uTitleAlignment = GetUWord(b + 1928);
    r.cFieldSpecifier = b[1930];
    r.cGeometryHint = b[1931];
    r.cOpenMethod = static_cast<std::int8_t>(b[1933]);
    r.cPositionMethod = static_cast<std::int8_t>(b[1934]);
}

bool ReadContainerRecord(ByteSource& in, VARIABLECONTAINERCTR_fstrUCT16& record)
{
    // The whole fixed block is read into a buffer before decoding. A short read therefore leaves
    // the record untouched.
    std::uint8_t bytes[CONTAINER_RECORD_SIZE];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    DecodeContainerRecord(bytes, record);
    return true;
}

bool ReadObjectRecord(ByteSource& in, VARIABLEOBJECTCTR_fstrUCT16& record)
{
    std::uint8_t bytes[OBJECT_RECORD_SIZE];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    DecodeObjectRecord(bytes, record);
    return true;
}

bool ReadContainerRecord16(ByteSource& in, CONTAINERCTR_fstrUCT16& record)
{
    std::uint8_t bytes[CONTAINER_RECORD16_SIZE];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    DecodeContainerRecord16(bytes, record);
    return true;
}

bool ReadObjectRecord16(ByteSource& in, OBJECTCTR_fstrUCT16& record)
{
    std::uint8_t bytes[OBJECT_RECORD16_SIZE];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    DecodeObjectRecord16(bytes, record);
    return true;
}

bool ReadContainerStrings(ByteSource& in, VARIABLESTRINGSCONTAINERCTR_fstrUCT& s)
{
    // The && chain and the loop condition stop at the first failed read, leaving the later slots
    // empty from the reset. The reads cover ten strings in all: five named slots, then five search
    // specs.
    s = {};
    bool ok = ReadString(in, s.szTitle, Kind::Text, false) && ReadString(in, s.szString1, Kind::Text, false) &&
              ReadString(in, s.szString2, Kind::Text, false) && ReadString(in, s.szFilter, Kind::Text, false) &&
              ReadString(in, s.szImageFile, Kind::Path, false);
    for (int i = 0; ok && i < CONTAINER_SEARCH_SPECS; ++i)
        ok = ReadString(in, s.szSearchSpec[i], Kind::Path, false);
    return ok;
}

bool ReadObjectStrings(ByteSource& in, VARIABLESTRINGSOBJECTCTR_fstrUCT& s)
{
    // The `true` enables the 255 escape for each of the seven strings. Paths are dropped when too
    // long, while the title, params and link are cut.
    s = {};
    return ReadString(in, s.szTitle, Kind::Text, true) && ReadString(in, s.szFile, Kind::Path, true) &&
           ReadString(in, s.szParams, Kind::Text, true) && ReadString(in, s.szWorkingDirectory, Kind::Path, true) &&
           ReadString(in, s.szImageFile, Kind::Path, true) && ReadString(in, s.szObjectLink, Kind::Text, true) &&
           ReadString(in, s.szSoundFile, Kind::Path, true);
}

bool WriteWord(ByteSink& out, std::int16_t value)
{
    std::uint8_t bytes[2];
    PutWord(bytes, value);
    return WriteAll(out, bytes, 2);
}

bool WriteContainerRecord(ByteSink& out, const VARIABLECONTAINERCTR_fstrUCT16& record)
{
    // The record is encoded into a full 70-byte buffer so that the sink gets it in a single write.
    std::uint8_t bytes[CONTAINER_RECORD_SIZE];
    EncodeContainerRecord(record, bytes);
    return WriteAll(out, bytes, sizeof bytes);
}

bool WriteObjectRecord(ByteSink& out, const VARIABLEOBJECTCTR_fstrUCT16& record)
{
    std::uint8_t bytes[OBJECT_RECORD_SIZE];
    EncodeObjectRecord(record, bytes);
    return WriteAll(out, bytes, sizeof bytes);
}

// The reader's order, which is also the order of the table of container strings.
bool WriteContainerStrings(ByteSink& out, const VARIABLESTRINGSCONTAINERCTR_fstrUCT& s)
{
    // A text of 255 or more characters fails the chain at that string. The strings before it have
    // already gone to the sink by then.
    bool ok = WriteContainerString(out, SlotText(s.szTitle)) && WriteContainerString(out, SlotText(s.szString1)) &&
              WriteContainerString(out, SlotText(s.szString2)) && WriteContainerString(out, SlotText(s.szFilter)) &&
              WriteContainerString(out, SlotText(s.szImageFile));
    for (int i = 0; ok && i < CONTAINER_SEARCH_SPECS; ++i)
        ok = WriteContainerString(out, SlotText(s.szSearchSpec[i]));
    return ok;
}

// The reader's order: title, file, params, working directory, image file, object link, sound file.
bool WriteObjectStrings(ByteSink& out, const VARIABLESTRINGSOBJECTCTR_fstrUCT& s)
{
    // ObjectStringsFit runs first, so a text too long for any string stops the write before a
    // single byte reaches the sink.
    return ObjectStringsFit(s) && WriteObjectString(out, SlotText(s.szTitle)) &&
           WriteObjectString(out, SlotText(s.szFile)) && WriteObjectString(out, SlotText(s.szParams)) &&
           WriteObjectString(out, SlotText(s.szWorkingDirectory)) && WriteObjectString(out, SlotText(s.szImageFile)) &&
           WriteObjectString(out, SlotText(s.szObjectLink)) && WriteObjectString(out, SlotText(s.szSoundFile));
}

// SlotText never yields more than a slot's width. A text over 1023 characters can therefore only
// come from a slot wider than 1023 that has no zero byte, such as a completely full 1024-byte
// szParams.
bool ObjectStringsFit(const VARIABLESTRINGSOBJECTCTR_fstrUCT& s)
{
    for (std::string_view text : {SlotText(s.szTitle), SlotText(s.szFile), SlotText(s.szParams),
                                  SlotText(s.szWorkingDirectory), SlotText(s.szImageFile), SlotText(s.szObjectLink),
                                  SlotText(s.szSoundFile)})
        if (text.size() > OBJECT_STRING_LONG_SIZE)
            return false;
    return true;
}

} // namespace folderfile
