#pragma once
// The records of a folder file, the kit's persistent form of a container, and their byte codec. The kit's
// reader and writer and the folder-file tool share this header and folderrecords.cpp, so the byte layout
// lives in exactly one place.
//
// All numbers are little-endian; a word is a signed 16-bit integer, a dword a 32-bit integer. Bytes go
// through explicit field codecs (never a cast of a packed struct), so a record means the same on every
// machine. The header depends on nothing of the kit but its flag words: the tool builds it alone.
//
// Layout of a file of version V (its first byte):
//   V 1-2: old container record (1391 bytes), then old object records (1935 bytes each).
//   V 3-6: compact container record (70 bytes); V 5-6: control-id word; the ten container strings; then
//          per object: compact object record (81 bytes); V 4-6: restricted-op word; the seven object
//          strings; V 6: a count word and, when it is above 0, 500 bytes of persistent data.
// A child container whose record names no file is followed by its own header and, when its class id equals
// its parent's, by its own object records.

#include "kit/core/objectbits.h"

#include <cstddef>
#include <cstdint>

// The current folder-file version, and the versions a reader accepts.
inline constexpr int FOLDER_FILE_VERSION = 6;
inline constexpr int FOLDER_FILE_VERSION_MIN = 1;
inline constexpr int FOLDER_FILE_VERSION_MAX = 6;
// Versions that the compact records, the control-id word, the restricted-op word and the persistent data
// begin with.
inline constexpr int FOLDER_FILE_VERSION_COMPACT = 3;
inline constexpr int FOLDER_FILE_VERSION_RESTRICTED_OP = 4;
inline constexpr int FOLDER_FILE_VERSION_CONTROL_ID = 5;
inline constexpr int FOLDER_FILE_VERSION_PERSISTANT_DATA = 6;

inline constexpr std::size_t CONTAINER_RECORD_SIZE = 70;
inline constexpr std::size_t OBJECT_RECORD_SIZE = 81;
inline constexpr std::size_t CONTAINER_RECORD16_SIZE = 1391;
inline constexpr std::size_t OBJECT_RECORD16_SIZE = 1935;
inline constexpr std::size_t PERSISTANT_DATA_SIZE = 500;

// An object string whose length byte is 255 is followed by this many bytes: text, terminator, padding.
inline constexpr unsigned OBJECT_STRING_ESCAPE = 255;
inline constexpr std::size_t OBJECT_STRING_LONG_SIZE = 1023;

inline constexpr int CONTAINER_STRING_COUNT = 10;
inline constexpr int OBJECT_STRING_COUNT = 7;
// A container's search specs: five file patterns, each with a flag.
inline constexpr int CONTAINER_SEARCH_SPECS = 5;

// Slot widths of the in-memory strings records, terminator included.
inline constexpr std::size_t CONTAINER_TITLE_SLOT = 146;
inline constexpr std::size_t FOLDER_PATH_SLOT = 145;
inline constexpr std::size_t CONTAINER_FILTER_SLOT = 15;
// An object's title holds what the kit hands out as a title (the old record's field is 145 wide).
inline constexpr std::size_t OBJECT_TITLE_SLOT = OBJECT_TITLE_SIZE;
inline constexpr std::size_t OBJECT_PARAMS_SLOT = 1024;
inline constexpr std::size_t OBJECT_LINK_SLOT = 129;
inline constexpr std::size_t OBJECT_SOUND_SLOT = 121;

// A rectangle as the records carry it: left, top, right, bottom, widened with their signs.
struct FOLDERRECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The compact container record (70 bytes).
struct VARIABLECONTAINERCTR_fstrUCT16 {
    std::uint8_t cVersion = 0;
    std::uint8_t cWindowType = 0;
    std::uint8_t cMappedToDirectory = 0;
    std::int8_t cResourceID = 0;
    std::uint8_t cViewType = 0;
    std::uint8_t cShowIcons = 0;
    std::uint8_t cShowText = 0;
    std::uint8_t cSortType = 0;
    std::uint8_t cBorderStyle = 0;
    std::uint8_t cSortAscending = 0;
    std::uint8_t cKeepOnTop = 0;
    std::uint8_t cReplaceOnOpening = 0;
    std::int8_t cBottomMargin = 0;
    std::int8_t cRightMargin = 0;
    std::uint8_t cBackgroundColorIndex = 0;
    std::uint8_t cFontIndex = 0;
    std::uint8_t cFocusable = 0;
    std::int8_t cLeftMargin = 0;
    std::int8_t cTopMargin = 0;
    std::uint8_t cBackgroundType = 0;
    std::uint8_t cSearchSpecFlags[CONTAINER_SEARCH_SPECS] = {};
    std::int16_t nTotalPersistantObjects = 0;
    std::int16_t nTotalSearchSpecs = 0;
    std::int16_t nCellHeight = 0;
    std::int16_t nCellWidth = 0;
    FOLDERRECT rcImageArea;
    std::int16_t nXRotation = 0;
    std::int16_t nYRotation = 0;
    std::int16_t nZLevel = 0;
    std::int16_t nContainerClassFlags = 0;
};

// The ten container strings.
struct VARIABLESTRINGSCONTAINERCTR_fstrUCT {
    char szTitle[CONTAINER_TITLE_SLOT] = {};
    char szString1[FOLDER_PATH_SLOT] = {};
    char szString2[FOLDER_PATH_SLOT] = {};
    char szFilter[CONTAINER_FILTER_SLOT] = {};
    char szImageFile[FOLDER_PATH_SLOT] = {};
    char szSearchSpec[CONTAINER_SEARCH_SPECS][FOLDER_PATH_SLOT] = {};
};

// The full container record: what every version turns into before it is applied. The old record of
// versions 1-2 (CONTAINERCTR_fstrUCT16) has the same fields.
struct CONTAINERCTR_fstrUCT {
    VARIABLECONTAINERCTR_fstrUCT16 record;
    VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
};
struct CONTAINERCTR_fstrUCT16 : CONTAINERCTR_fstrUCT {};

// The compact object record (81 bytes).
struct VARIABLEOBJECTCTR_fstrUCT16 {
    std::int16_t nClassID = 0;
    std::int16_t nTitleMRIIndex = 0;
    std::uint16_t nControlID = 0;
    std::int16_t nGroupID = 0;
    std::int16_t nResponderMessage = 0;
    std::int16_t nState = 0;
    std::int16_t nStyle = 0;
    std::uint16_t nResponderControlID = 0;
    std::int16_t nIconIndex = 0;
    std::int16_t nGroupOrder = 0;
    std::int16_t nUseDefaultPaths = 0;
    std::uint16_t nResourceID = 0;
    std::uint16_t uTitleAlignment = 0;
    std::uint8_t cFieldSpecifier = 0;
    std::uint8_t cGeometryHint = 0;
    std::int32_t lResponderParam1 = 0;
    std::int32_t lResponderParam2 = 0;
    FOLDERRECT rcDesiredImageArea;
    FOLDERRECT rcDesiredTitleArea;
    FOLDERRECT rcImageArea;
    FOLDERRECT rcTitleArea;
    std::int8_t cOpenMethod = 0;
    std::int8_t cPositionMethod = 0;
};

// The seven object strings.
struct VARIABLESTRINGSOBJECTCTR_fstrUCT {
    char szTitle[OBJECT_TITLE_SLOT] = {};
    char szFile[FOLDER_PATH_SLOT] = {};
    char szParams[OBJECT_PARAMS_SLOT] = {};
    char szWorkingDirectory[FOLDER_PATH_SLOT] = {};
    char szImageFile[FOLDER_PATH_SLOT] = {};
    char szObjectLink[OBJECT_LINK_SLOT] = {};
    char szSoundFile[OBJECT_SOUND_SLOT] = {};
};

// The full object record, and the old one of versions 1-2 with the same fields.
struct OBJECTCTR_fstrUCT {
    VARIABLEOBJECTCTR_fstrUCT16 record;
    VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
    std::int16_t nRestrictedOp = 0;
};
struct OBJECTCTR_fstrUCT16 : OBJECTCTR_fstrUCT {};

namespace folderfile {

// Where the codec reads and writes: the kit adapts its streams, the tool its buffers.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes; the number read (short at the end of the data).
    virtual std::size_t Read(void* data, std::size_t count) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // The number of bytes written.
    virtual std::size_t Write(const void* data, std::size_t count) = 0;
};

// Each reader answers false when the data ran out before the whole item was read; a partly read item is
// never used by the callers.
bool ReadByte(ByteSource& in, std::uint8_t& value);
bool ReadWord(ByteSource& in, std::int16_t& value);
bool Skip(ByteSource& in, std::size_t count);
bool ReadContainerRecord(ByteSource& in, VARIABLECONTAINERCTR_fstrUCT16& record);
bool ReadObjectRecord(ByteSource& in, VARIABLEOBJECTCTR_fstrUCT16& record);
bool ReadContainerRecord16(ByteSource& in, CONTAINERCTR_fstrUCT16& record);
bool ReadObjectRecord16(ByteSource& in, OBJECTCTR_fstrUCT16& record);
// Exactly the length byte's count of bytes is consumed (1023 for an object string's 255). The text ends at
// its first zero byte; a path that does not fit its slot is dropped, any other text keeps what fits.
bool ReadContainerStrings(ByteSource& in, VARIABLESTRINGSCONTAINERCTR_fstrUCT& strings);
bool ReadObjectStrings(ByteSource& in, VARIABLESTRINGSOBJECTCTR_fstrUCT& strings);

// Writers answer false when the sink took less than everything or a text cannot be written: a container
// string over 254 characters, an object string over 1023.
bool WriteWord(ByteSink& out, std::int16_t value);
bool WriteContainerRecord(ByteSink& out, const VARIABLECONTAINERCTR_fstrUCT16& record);
bool WriteObjectRecord(ByteSink& out, const VARIABLEOBJECTCTR_fstrUCT16& record);
bool WriteContainerStrings(ByteSink& out, const VARIABLESTRINGSCONTAINERCTR_fstrUCT& strings);
bool WriteObjectStrings(ByteSink& out, const VARIABLESTRINGSOBJECTCTR_fstrUCT& strings);
// True when every text of the record can be written.
bool ObjectStringsFit(const VARIABLESTRINGSOBJECTCTR_fstrUCT& strings);

// The byte codecs of the records themselves, for a whole record in memory.
void DecodeContainerRecord(const std::uint8_t* bytes, VARIABLECONTAINERCTR_fstrUCT16& record);
void EncodeContainerRecord(const VARIABLECONTAINERCTR_fstrUCT16& record, std::uint8_t* bytes);
void DecodeObjectRecord(const std::uint8_t* bytes, VARIABLEOBJECTCTR_fstrUCT16& record);
void EncodeObjectRecord(const VARIABLEOBJECTCTR_fstrUCT16& record, std::uint8_t* bytes);
void DecodeContainerRecord16(const std::uint8_t* bytes, CONTAINERCTR_fstrUCT16& record);
void DecodeObjectRecord16(const std::uint8_t* bytes, OBJECTCTR_fstrUCT16& record);

} // namespace folderfile
