#pragma once
// The stand-in host browser: it loads a plug-in, gives each instance a child window of its top-level window,
// streams worlds into it, serves the plug-in's URL requests from the message loop, resolves URLs for it
// through its DDE service and saves what the plug-in window shows as a PNG.

#include "browserhost/fetcher.h"
#include "browserhost/pageopener.h"
#include "interfaces/npapi.h"
#include "browserhost/report.h"
#include "browserhost/resolver.h"
#include "platform/win32/wintypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browserhost {

// The three exports of a plug-in library.
struct PluginEntryPoints {
    NP_GetEntryPointsFunc getEntryPoints = nullptr;
    NP_PluginInitFunc init = nullptr;
    NP_PluginShutdownFunc shutdown = nullptr;
};

// Loads a plug-in library by absolute path and finds its exports; the handle stays loaded for the process.
std::optional<PluginEntryPoints> LoadPluginLibrary(const std::string& path, std::string* error);

struct HostOptions {
    int width = 640;
    int height = 480;
    bool embed = false;
    // A time-out ends the process where the host's deadline check hears it, once the picture is saved as far
    // as it came, without tearing the plug-in down: the plug-in may be inside a call that goes on for minutes
    // (a long build dispatching messages), and tearing down a world of thousands of objects takes long too.
    // Without it, the run ends once the call returns and RunToPng answers.
    bool endProcessOnTimeOut = false;
    // SIGTERM, SIGINT and SIGHUP end the run as closing the window does: at once when one comes while the
    // plug-in is inside a call (a quick exit, whose clean-up removes the private folders), else through the
    // ordinary exit once the message loop ends; nothing is saved, and the process ends as killed by the signal.
    bool catchStopSignals = false;
    // The program that hands a web page the plug-in links to (the host shows worlds only) to the desktop's
    // browser, the page's URL its one argument; empty where there is no desktop: the page is then told on
    // standard error.
    std::string pageOpener = {};
    // The path of the program's own page (the about page of its data folder), which "About Tazel..." opens:
    // handed to the desktop's browser whatever world is shown, where a world from the web may not open other
    // local pages. Empty: none.
    std::string ownPage = {};
};

// What RunToPng answers, the program's exit codes but one: the world could not be shown (not fetched, not a
// VRML 1.0 world, nothing of it built) and a picture that cannot be written both end in 1. A stop signal ended
// the run: Stopped, whose exit code depends on the signal (Host::ExitCode; the program then ends as killed by
// the signal).
enum class RunResult : int { Saved = 0, WorldFailed = 1, Unwritable = 1, TimedOut = 3, Stopped = -1 };

class Host {
public:
    Host(PluginEntryPoints plugin, HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Hands the plug-in its entry points and the host's services; false (with the reason) when it is unusable.
    bool Start(std::string* error);
    // Opens a world (a path or an absolute URL) in a new instance; false for an unusable plug-in.
    bool Open(std::string_view worldOrUrl);
    // Runs the message loop until the world is shown (saved: Saved), cannot load (WorldFailed, nothing saved)
    // or `timeoutSeconds` pass (saved as far as it came: TimedOut); Unwritable when the picture cannot be
    // written; Stopped, nothing saved, when a stop signal came outside a plug-in call.
    RunResult RunToPng(const std::string& pngPath, int timeoutSeconds);
    // Shows the world until its window is closed: 0, or 1 when the world cannot load, or StopExitCode when a
    // stop signal came. What goes wrong is also shown in a message box over the window, which stays usable.
    int RunInWindow();
    // Dispatches messages until nothing is in flight and no posted message waits, or `maxWaitMs` of the
    // window layer's clock pass; true when it came to rest.
    bool RunUntilIdle(std::uint64_t maxWaitMs);
    bool Idle() const;

    // The window of the newest instance, and its world's URL.
    HWND PluginWindow() const;
    std::string WorldUrl() const;
    HWND TopWindow() const { return top; }
    // The world's failure, when it could not load: its URL and the reason.
    const std::optional<std::string>& WorldFailure() const { return worldFailure; }
    const Resolver& UrlResolver() const { return resolver; }
    // The lines told to the person about this run.
    const WorldReport& Report() const { return report; }
    // What the world has not got yet: the fetches under way, the worlds to go to and the requests the plug-in
    // has queued behind them, in that order, each once. A document that came whole and is still being read or
    // built is not among them.
    std::vector<std::string> Missing() const;
    // Whether a document that came whole is still being read or built (its stream not yet ended).
    bool StillBuilding() const;
    std::size_t InstanceCount() const { return instances.size(); }
    // The exit code of a run a stop signal ended (128 and the signal's number, as shells show it); 0 for none.
    int StopExitCode() const { return stopSignal != 0 ? 128 + stopSignal : 0; }
    // The program's exit code for what RunToPng answered.
    int ExitCode(RunResult result) const
    {
        return result == RunResult::Stopped ? StopExitCode() : static_cast<int>(result);
    }
    // Whether the last run was cut short: a stop signal came, or RunToPng's time ran out.
    bool CutShort() const { return stopSignal != 0 || timedOut; }
    // Ends the process of a run cut short with `code`, or as killed by the stop signal when one came, once the
    // clean-up of a quick exit ran (the plug-in's private folders are removed). Its world is not taken apart
    // object by object: for a million objects that would take seconds, and the end was asked for now.
    [[noreturn]] void EndCutShortRun(int code);

    struct Instance;
    struct Stream;

    // The host's geturl service for a plug-in instance.
    NPError GetUrl(NPP npp, const char* url, const char* target);

private:
    class PluginCall;

    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    Instance* NewInstance(const std::string& worldUrl);
    void DestroyInstance(Instance* instance);
    Instance* FindInstance(NPP npp) const;
    // A stream of `instance` for the document at `url`, registered, with nothing yet to hand over.
    Stream* NewStream(Instance* instance, const std::string& url, bool world);
    // `pipes`: the world the person gave may be a pipe (<(zcat w.wrz)), read as it comes. Answers the stream.
    Stream* StartStream(Instance* instance, const std::string& url, const std::string& schemes, bool world,
        bool pipes = false);
    void Pump();
    NPError BeginPluginStream(Stream* stream);
    bool PumpStream(Stream* stream);
    void FinishStream(Stream* stream);
    void PostPump();
    // Follows the first link waiting: its world is fetched whole while the world shown stays, and replaces it
    // only once it has come and is a VRML 1.0 world; a link that cannot be followed is told, naming its target,
    // and the world shown stays as it is.
    void Navigate();
    struct Link;
    void StartLink(const std::string& url);
    // The world of a link that came whole, in place of the one shown; false while the one shown is inside a call.
    bool ReplaceWorld(Link& arrived);
    // Moves the view of `instance` to its viewpoint named by a link's `fragment`, by the rule of links within a
    // world; told when the world has none of that name.
    void GoToViewPoint(Instance* instance, const std::string& fragment);
    // A link to a web page: handed to the desktop's browser, or told when there is none.
    void HandOverPage(const std::string& url);
    void HearFromPageOpener();
    // Saves the plug-in's window as a PNG once what is waiting to be painted is painted: what is shown already
    // is not drawn again (a world of thousands of objects could take long, past a time-out too). False, and no
    // picture left, when a stop signal came meanwhile.
    bool SavePluginWindow(const std::string& pngPath, SIZE* saved);
    // Shows what was told since the last box in a message box over the window.
    void ShowNews();
    // Names the window after the world it shows.
    void NameWindow();
    // Whether `url` is the program's own page (options.ownPage), which any world may open.
    bool IsOwnPage(const std::string& url) const;
    // Gives the keyboard to the view under the middle of the plug-in's window when it is nowhere, on the frame,
    // on the plug-in's window or on a window that holds the view; where the person put it, it stays.
    void FocusView();
    // Whether all of a stream's document came: what is left is the plug-in's reading or building of it.
    static bool CameWhole(const Stream& s);
    // At the time-out, the world of which nothing came is shown as an empty world is (its view and bars), and told.
    void ShowEmptyViewOfWorldNotCome();
    // Names what is missing and saves the picture as far as it came; false when it cannot be written.
    bool ReportTimeOut();
    [[noreturn]] void EndTimedOutRun();
    // Ends the run of a window closed while the plug-in is inside a call (reading or building a world).
    [[noreturn]] void EndClosedRun();
    // Ends the process with `code` once what is told is written out: only the handlers registered for a quick
    // exit run (the plug-in's private folders are removed by one), since the plug-in may still be inside its
    // call or hold a world whose teardown would take long.
    [[noreturn]] static void QuickExit(int code);
    // A stop signal came: the run ends.
    void Stop(int signal);
    // Takes a stop message waiting in the queue, or a signal noted and not yet posted, off to be acted on;
    // answers whether a stop came, now or before.
    bool TakeStopMessage();
    // Whether the plug-in is inside a call of the host's (a stream it reads or builds, a pump).
    bool InsidePluginCall() const;

    PluginEntryPoints plugin;
    HostOptions options;
    NPPluginFuncs pluginFuncs;
    NPNetscapeFuncs hostFuncs;
    bool started = false;
    HWND top = nullptr;
    Fetcher fetcher;
    Resolver resolver;
    WorldReport report;
    std::vector<std::unique_ptr<Instance>> instances;
    std::map<std::uint64_t, std::unique_ptr<Stream>> streams;
    std::uint64_t nextStream = 1;
    // Links to follow, in order; the first stays here while its world is fetched (`link`).
    std::vector<std::string> navigations;
    std::unique_ptr<Link> link;
    std::uint64_t nextLink = 1;
    // The world shown came by a link: what goes wrong with it is told, and the program goes on.
    bool worldByLink = false;
    std::unique_ptr<PageOpener> pageOpener;
    std::optional<std::string> worldFailure;
    bool pumpPosted = false;
    bool pumping = false;
    bool pumpAgain = false;
    // Messages of the host's own loops being handled (the stop message aside): a stop that comes meanwhile came
    // through a pump under such a handler (an inline served from a message the plug-in posted to itself, with its
    // build), which may go on for long.
    int loopDispatching = 0;
    bool timedOut = false;
    std::uint64_t deadlineMs = 0;
    std::string runPng;
    int runTimeoutSeconds = 0;
    bool quitOnClose = false;
    bool closed = false;
    int stopSignal = 0;
    bool catchingStopSignals = false;
};

} // namespace browserhost
