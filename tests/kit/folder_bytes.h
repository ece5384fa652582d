#pragma once
// Folder files built byte by byte at the offsets of the record tables, independently of the kit's codec, so
// that the tests catch a codec that reads a field from the wrong place.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace folder_bytes {

// One fixed-size record with little-endian fields put at their offsets.
struct Record {
    explicit Record(std::size_t size) : bytes(size, 0) {}
    Record& Byte(std::size_t at, int value)
    {
        bytes.at(at) = static_cast<std::uint8_t>(value);
        return *this;
    }
    Record& Word(std::size_t at, int value)
    {
        Byte(at, value & 0xFF);
        return Byte(at + 1, (value >> 8) & 0xFF);
    }
    Record& Dword(std::size_t at, std::int64_t value)
    {
        for (int i = 0; i < 4; ++i)
            Byte(at + i, static_cast<int>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Record& Rect(std::size_t at, int left, int top, int right, int bottom)
    {
        return Word(at, left).Word(at + 2, top).Word(at + 4, right).Word(at + 6, bottom);
    }
    // A zero-terminated text in a fixed field of the old records.
    Record& Text(std::size_t at, std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            Byte(at + i, static_cast<unsigned char>(text[i]));
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

// The compact container record of `version` with `objects` object records and a visible image area.
inline Record ContainerRecord(int version, int objects, int viewType = 2)
{
    Record r(70);
    r.Byte(0, version).Byte(1, 2).Byte(4, viewType).Byte(5, 2).Byte(6, 1).Byte(19, 15).Byte(20, 1).Byte(21, 1);
    r.Word(34, objects).Rect(54, 0, 0, 300, 200);
    return r;
}

// The compact object record of a class with an image area.
inline Record ObjectRecord(int classId)
{
    Record r(81);
    r.Word(0, classId).Word(20, 5).Rect(52, 10, 10, 42, 42).Byte(80, 2);
    return r;
}

struct File {
    File& Add(const Record& record)
    {
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
        return *this;
    }
    File& Word(int value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        return *this;
    }
    File& Zeros(std::size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // A length byte and the text.
    File& String(std::string_view text)
    {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // An object string: 255 and 1023 bytes for a text of 255 characters or more.
    File& ObjectString(std::string_view text)
    {
        if (text.size() < 255)
            return String(text);
        bytes.push_back(255);
        std::vector<std::uint8_t> block(1023, 0);
        std::copy(text.begin(), text.end(), block.begin());
        bytes.insert(bytes.end(), block.begin(), block.end());
        return *this;
    }
    // The ten container strings: title, two unused, filter, image file, five search-spec texts.
    File& ContainerStrings(std::string_view title, std::string_view filter = "",
                           std::vector<std::string> specs = {})
    {
        String(title).String("").String("").String(filter).String("");
        specs.resize(5);
        for (const std::string& spec : specs)
            String(spec);
        return *this;
    }
    // The seven object strings: title, file, params, working directory, image file, link, sound file.
    File& ObjectStrings(std::string_view title, std::string_view file = "", std::string_view params = "")
    {
        return ObjectString(title).ObjectString(file).ObjectString(params).ObjectString("").ObjectString("")
            .ObjectString("").ObjectString("");
    }
    // A whole compact object entry of `version`: record, restricted-op word, strings, persistent-data count.
    File& Object(int version, const Record& record, std::string_view title, std::string_view file = "",
                 int restrictedOp = 0)
    {
        Add(record);
        if (version >= 4)
            Word(restrictedOp);
        ObjectStrings(title, file);
        if (version >= 6)
            Word(0);
        return *this;
    }
    // A compact container header of `version`: record, control-id word, strings.
    File& Header(int version, const Record& record, std::string_view title, int controlId = 0)
    {
        Add(record);
        if (version >= 5)
            Word(controlId);
        return ContainerStrings(title);
    }
    void Save(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> bytes;
};

} // namespace folder_bytes
