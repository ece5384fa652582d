#pragma once
// Readable descriptions of folder files, for the folder-file tool: a description is parsed into a tree of
// records, written as a folder file (versions 3-6), and a folder file of any version is read back into the
// same tree and printed as the canonical description.
//
//   container            the top-level container record (of a class-32 container)
//     version 6          one field per line, named as in the record tables; omitted fields are 0
//     view_type 17
//     title "Frame"
//     object             one object record; its counts are computed
//       class_id 32
//       container        a child container's inline header (class bit 0x20 and no file)
//         ...            its own objects only when its class equals its parent's
//       end
//     end
//   end

#include "kit/containers/folderrecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace flrtool {

struct ObjectDesc;

struct ContainerDesc {
    VARIABLECONTAINERCTR_fstrUCT16 record;
    VARIABLESTRINGSCONTAINERCTR_fstrUCT strings;
    std::uint16_t controlId = 0;
    std::vector<ObjectDesc> objects;
};

struct ObjectDesc {
    VARIABLEOBJECTCTR_fstrUCT16 record;
    VARIABLESTRINGSOBJECTCTR_fstrUCT strings;
    std::int16_t restrictedOp = 0;
    std::int16_t persistentDataCount = 0;
    std::unique_ptr<ContainerDesc> inlineContainer;
};

// The class id of the container that reads a file's top-level records.
inline constexpr int TOP_LEVEL_CLASS_ID = 32;

// Parses a description. On failure `error` holds "line N: what" and the result is null.
std::unique_ptr<ContainerDesc> ParseDescription(std::string_view text, std::string& error);
// The folder file of a parsed description.
std::vector<std::uint8_t> WriteFolderFile(const ContainerDesc& top);
// Reads a folder file of version 1-6. On failure `error` says why and the result is null.
std::unique_ptr<ContainerDesc> ReadFolderFile(const std::vector<std::uint8_t>& bytes, std::string& error);
// The canonical description of a container tree.
std::string PrintDescription(const ContainerDesc& top);

} // namespace flrtool
