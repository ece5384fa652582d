#pragma once
// The command line of the stand-in host:
//   tazel [--png OUT.png] [--size WxH] [--embed] [--timeout S] [--headless] WORLD-or-URL
// Without --png the world opens in a window on the X11 display.

#include <optional>
#include <string>
#include <vector>

namespace browserhost {

struct CommandLine {
    std::string png;
    int width = 640;
    int height = 480;
    bool embed = false;
    bool headless = false;
    int timeoutSeconds = 60;
    std::string world;
    // --help or -h: the usage is printed and nothing is shown.
    bool help = false;
};

// What --help prints: every option with its default, one line each.
extern const char kUsage[];

// The parsed command line, or nothing with the reason in `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);

// The whole program: parses, loads the plug-in beside the program, shows the world and answers the exit code
// (0 saved, the window closed or the usage printed for --help, 1 the world or the plug-in failed, 2 a usage
// error or no display, 3 timed out, 128 and the signal's number when SIGTERM, SIGINT or SIGHUP stopped it; the
// process then ends as killed by that signal once its exit's clean-up has run).
int RunHost(const std::vector<std::string>& args, const std::string& pluginPath);

} // namespace browserhost
