/*
 * Turns the command line into a CommandLine and runs the host from it. ParseCommandLine walks the
 * arguments once, taking at most one world and the values of the options that need one. RunHost
 * then prints help, or checks for a display when no --png is given, loads the plug-in and
 * registers the network object. Only after that does it start a Host, open the world and either
 * run a window or save a picture, mapping each failure to the exit status listed in kUsage.
 */
#include "browserhost/options.h"

#include "browserhost/host.h"
#include "browserhost/networkobject.h"
#include "platform/win32/x11backend.h"
#include "world3d/view/ovex3dcommands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace browserhost {

namespace {

// Succeeds only when the whole text is one decimal number within low..high. For example "640"
// gives 640, but "640px" fails because end stops short of the text's end, and "+640" fails because
// from_chars takes no plus sign; *value is left untouched on failure.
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

const char kUsage[] =
    "Usage: tazel [OPTION]... WORLD-or-URL\n"
    "Show a VRML 1.0 world (a path, or an http:, https: or file: URL) in a window, or save what it shows.\n"
    "\n"
    "  --png OUT.png  save what the world shows as OUT.png and end (default: show it in a window)\n"
    "  --size WxH     size of the window or picture, each side 1 to 8192 (default 640x480)\n"
    "  --embed        show the world as a page embeds it (default: as a full page, with its navigation bar)\n"
    "  --timeout S    with --png, save what has come after S seconds, 1 to 86400 (default 60)\n"
    "  --headless     use no display, so only --png works (default: the X display named by DISPLAY)\n"
    "  -h, --help     print this help and end\n"
    "\n"
    "Exit status: 0 shown or saved, 1 the world or the plug-in failed, 2 a wrong command line or no display,\n"
    "3 timed out (what came is saved), 128+N stopped by signal N.\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error)
{
    CommandLine line;
    auto fail = [&](std::string reason) -> std::optional<CommandLine> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i past it so the loop does not read it
        // again; false when the option is the last argument.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        std::string text;
        // A lone "-", an empty argument and anything after "--" count as the world, so a second
        // such argument is an error rather than replacing the first.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (!line.world.empty())
                return fail("only one world can be shown");
            line.world = arg;
        } else if (arg == "--") {
            // What follows is the world, even when its name starts with a dash.
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help returns at once, so later arguments are not checked and no world is needed.
            line.help = true;
            return line;
        } else if (arg == "--png") {
            if (!value(&line.png) || line.png.empty())
                return fail("--png needs a file name");
        } else if (arg == "--size") {
            // The first 'x' splits the value, so "800x600" gives 800 and 600; "80x60x1" fails
            // because "60x1" is not a whole number, and a missing value leaves x at npos.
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
        } else {
            return fail("unknown option " + arg);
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
        std::fprintf(stderr, "tazel: %s\nTry 'tazel --help' for more information.\n", ReadableName(error).c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(kUsage, stdout);
        // A failed flush of the help text turns into exit status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (line->png.empty()) {
        // This text is printed only when --headless skips SelectDisplay, because the || never
        // calls it then.
        std::string reason = "the display is switched off (--headless)";
        if (line->headless || !win32::SelectDisplay(win32::DisplayChoice::X11, &reason)) {
            std::fprintf(stderr, "tazel: showing a world needs a display: %s; use --png OUT.png to save what it shows\n",
                reason.c_str());
            return 2;
        }
    }
    const auto plugin = LoadPluginLibrary(pluginPath, &error);
    if (!plugin) {
        std::fprintf(stderr, "tazel: cannot load the plug-in: %s\n", ReadableName(error).c_str());
        return 1;
    }
    // The host's automation object serves browsers that fetch outside the plug-in.
    const NetworkObjectRegistration network;
    HostOptions hostOptions{line->width, line->height, line->embed};
    hostOptions.endProcessOnTimeOut = true;
    hostOptions.catchStopSignals = true;
    // In a window there is a desktop whose browser can show the web pages a world links to.
    if (line->png.empty()) {
        const char* opener = std::getenv("TAZEL_PAGE_OPENER");
        // An unset or empty TAZEL_PAGE_OPENER falls back to xdg-open.
        hostOptions.pageOpener = opener && *opener ? opener : "xdg-open";
    }
    // The kit keeps its data folder beside its library, which is the plug-in's folder.
    hostOptions.ownPage =
        (std::filesystem::path(pluginPath).parent_path() / "data" / VIEW3D_ABOUT_PAGE).lexically_normal().string();
    // Declared after the registration, so the Host is destroyed first and the network object stays
    // registered for the Host's whole life.
    Host host(*plugin, hostOptions);
    if (!host.Start(&error)) {
        std::fprintf(stderr, "tazel: %s\n", ReadableName(error).c_str());
        return 1;
    }
    if (!host.Open(line->world)) {
        std::fprintf(stderr, "tazel: %s: the plug-in cannot show it\n", ReadableName(line->world).c_str());
        return 1;
    }
    // RunToPng's result goes through ExitCode, while RunInWindow's value is used as it is.
    const int code =
        line->png.empty() ? host.RunInWindow() : host.ExitCode(host.RunToPng(line->png, line->timeoutSeconds));
    // EndCutShortRun gets the same code that RunHost would otherwise return.
    if (host.CutShort())
        host.EndCutShortRun(code);
    return code;
}

} // namespace browserhost
