// The plug-in's libraries change no setting of the process they run in (in a browser it is the browser's): none
// of them calls a function that sets the heap's policy, the locale, the environment, the file mode mask or the
// process's limits. Read from each library's table of the symbols it takes from others.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The names of the symbols the ELF file `path` takes from other libraries; false when it is no 64-bit ELF file
// whose tables lie within it.
bool ImportedSymbols(const std::filesystem::path& path, std::set<std::string>& names)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto fits = [&bytes](std::uint64_t at, std::uint64_t size) {
        return at <= bytes.size() && size <= bytes.size() - at;
    };
    Elf64_Ehdr header;
    if (!fits(0, sizeof header))
        return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    bool found = false;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        if (!fits(table.sh_offset, table.sh_size) || !fits(strings.sh_offset, strings.sh_size))
            return false;
        found = true;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + table.sh_offset + at, sizeof symbol);
            if (symbol.st_shndx != SHN_UNDEF || symbol.st_name >= strings.sh_size)
                continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return found;
}

TEST(ProcessSettings, ThePluginsLibrariesChangeNoSettingOfTheProcess)
{
    const char* const kSetters[] = {"mallopt", "malloc_trim", "setlocale", "setenv", "putenv", "unsetenv",
                                    "clearenv", "umask", "setrlimit", "prlimit"};
    int libraries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TAZEL_BIN_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".so" || !(name == "npovx.so" || name.starts_with("lib")))
            continue;
        SCOPED_TRACE(name);
        std::set<std::string> imported;
        ASSERT_TRUE(ImportedSymbols(entry.path(), imported));
        ++libraries;
        for (const char* setter : kSetters)
            EXPECT_EQ(imported.count(setter), 0u) << "calls " << setter;
    }
    EXPECT_GE(libraries, 10) << "the plug-in's libraries were not found beside the tests";
}

} // namespace
