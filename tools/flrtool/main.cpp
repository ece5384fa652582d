// flrtool: folder files from readable descriptions and back.
//   flrtool write DESC OUT   writes the folder file of the description DESC to OUT
//   flrtool dump FILE        prints the canonical description of the folder file FILE (versions 1-6)
// Errors go to the standard error with the line number; the exit code is then 1 and nothing is written.

#include "tools/flrtool/flrdescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool ReadBytes(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Usage()
{
    std::cerr << "usage: flrtool write DESC OUT | flrtool dump FILE\n";
    return 2;
}

int Write(const char* descPath, const char* outPath)
{
    std::vector<std::uint8_t> text;
    if (!ReadBytes(descPath, text)) {
        std::cerr << descPath << ": cannot be read\n";
        return 1;
    }
    std::string error;
    auto top = flrtool::ParseDescription(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), error);
    if (!top) {
        std::cerr << descPath << ":" << error << '\n';
        return 1;
    }
    const std::vector<std::uint8_t> bytes = flrtool::WriteFolderFile(*top);
    // Written beside the target and renamed, so that a failed write leaves no partial file.
    const std::string temporary = std::string(outPath) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            std::cerr << outPath << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, outPath, failed);
    if (failed) {
        std::filesystem::remove(temporary, failed);
        std::cerr << outPath << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int Dump(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        std::cerr << path << ": cannot be read\n";
        return 1;
    }
    std::string error;
    auto top = flrtool::ReadFolderFile(bytes, error);
    if (!top) {
        std::cerr << path << ": " << error << '\n';
        return 1;
    }
    std::cout << flrtool::PrintDescription(*top);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "write")
        return Write(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "dump")
        return Dump(argv[2]);
    return Usage();
}
