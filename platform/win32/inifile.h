#pragma once
// An INI file held in memory: sections of key/value entries, with comments and blank lines kept so that
// rewriting a file changes only what was set. Internal to the profile functions and the registry tool.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class IniFile {
public:
    // Reads a file; a missing or unreadable file gives an empty one. Files above a few megabytes are
    // read up to that size.
    static IniFile Load(const std::string& nativePath);
    static IniFile Parse(std::string_view text);

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // "key=value" for every entry of the section.
    std::vector<std::string> SectionLines(std::string_view section) const;
    bool HasSection(std::string_view section) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    std::string Text() const;
    // Writes to a temporary file beside it and renames it into place.
    bool Save(const std::string& nativePath) const;

private:
    struct Entry {
        std::string key;    // empty for a comment or blank line
        std::string value;  // the value, or the line itself for a comment
    };
    struct Section {
        std::string name;
        bool header = true;  // false for the lines before the first section
        std::vector<Entry> entries;
    };
    Section* Find(std::string_view name);
    const Section* Find(std::string_view name) const;
    std::vector<Section> sections;
};

bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace win32
