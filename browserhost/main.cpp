// tazel: the stand-in host browser. Everything but finding the plug-in beside the program lives in the
// host library, so that tests drive the same code in-process.

#include "browserhost/options.h"

#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string plugin = error ? std::string() : (self.parent_path() / "npovx.so").string();
    return browserhost::RunHost(std::vector<std::string>(argv + 1, argv + argc), plugin);
}
