#include "browserhost/options.h"

#include "browserhost/host.h"
#include "browserhost/networkobject.h"
#include "platform/win32/x11backend.h"

#include <charconv>
#include <cstdio>

namespace browserhost {

namespace {

bool ParseInt(const std::string& text, int low, int high, int* value)
{
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

constexpr int kMaxSide = 8192;

} // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error)
{
    CommandLine line;
    auto fail = [&](std::string reason) -> std::optional<CommandLine> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--png") {
            if (!value(&line.png) || line.png.empty())
                return fail("--png needs a file name");
        } else if (arg == "--size") {
            const auto x = (value(&text) ? text.find('x') : std::string::npos);
            if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, kMaxSide, &line.width) ||
                !ParseInt(text.substr(x + 1), 1, kMaxSide, &line.height))
                return fail("--size needs WIDTHxHEIGHT, each 1 to 8192");
        } else if (arg == "--embed") {
            line.embed = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--timeout") {
            if (!value(&text) || !ParseInt(text, 1, 24 * 3600, &line.timeoutSeconds))
                return fail("--timeout needs seconds, 1 to 86400");
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return fail("unknown option " + arg);
        } else if (line.world.empty()) {
            line.world = arg;
        } else {
            return fail("only one world can be shown");
        }
    }
    if (line.world.empty())
        return fail("no world given");
    return line;
}

int RunHost(const std::vector<std::string>& args, const std::string& pluginPath)
{
    std::string error;
    const auto line = ParseCommandLine(args, &error);
    if (!line) {
        std::fprintf(stderr, "tazel: %s\nusage: tazel [--png OUT.png] [--size WxH] [--embed] [--timeout S] [--headless] WORLD-or-URL\n",
            error.c_str());
        return 2;
    }
    if (line->png.empty()) {
        std::string reason = "the display is switched off (--headless)";
        if (line->headless || !win32::SelectDisplay(win32::DisplayChoice::X11, &reason)) {
            std::fprintf(stderr, "tazel: showing a world needs a display: %s; use --png OUT.png to save what it shows\n",
                reason.c_str());
            return 2;
        }
    }
    const auto plugin = LoadPluginLibrary(pluginPath, &error);
    if (!plugin) {
        std::fprintf(stderr, "tazel: cannot load the plug-in: %s\n", error.c_str());
        return 1;
    }
    // The host's automation object serves browsers that fetch outside the plug-in.
    const NetworkObjectRegistration network;
    HostOptions hostOptions{line->width, line->height, line->embed};
    hostOptions.endProcessOnTimeOut = true;
    hostOptions.catchStopSignals = true;
    Host host(*plugin, hostOptions);
    if (!host.Start(&error)) {
        std::fprintf(stderr, "tazel: %s\n", error.c_str());
        return 1;
    }
    if (!host.Open(line->world)) {
        std::fprintf(stderr, "tazel: %s: the plug-in cannot show it\n", line->world.c_str());
        return 1;
    }
    const int code =
        line->png.empty() ? host.RunInWindow() : host.ExitCode(host.RunToPng(line->png, line->timeoutSeconds));
    return host.StopExitCode() != 0 ? host.StopExitCode() : code;
}

} // namespace browserhost
