// tazel: the stand-in host browser. Everything but finding the plug-in beside the program lives in the
// host library, so that tests drive the same code in-process.

#include "browserhost/heappolicy.h"
#include "browserhost/options.h"
#include "platform/win32/stopsignals.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

// Memory that could not be had where nothing leaves out what needed it (a texture's is caught and the
// texture refused) ends the run with a line and exit 1. A quick exit runs only the handlers registered for
// it, which remove the private folders: the objects on the way may be half made, and tearing them down is
// not safe.
[[noreturn]] void EndRun()
{
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::bad_alloc&) {
            std::fputs("tazel: out of memory\n", stderr);
            std::fflush(nullptr);
            std::quick_exit(1);
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    std::set_terminate(&EndRun);
    // Once the picture is saved, a stop signal while the process ends changes nothing of its exit.
    win32::ProcessEndsWithTheRun();
    browserhost::SetHeapPolicy(); // the program's own, where the person chose none
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string plugin = error ? std::string() : (self.parent_path() / "npovx.so").string();
    return browserhost::RunHost(std::vector<std::string>(argv + 1, argv + argc), plugin);
}
