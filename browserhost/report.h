#pragma once
// What the host tells a person about the world it shows, one line each on standard error: bytes fetched as a
// world that are not a VRML 1.0 world, the reader's parse errors (through its error observer), inlines and
// textures that could not be fetched (a local file that is missing through the kit's observer), inlines whose
// bytes are no VRML 1.0 world (the reader tells of them through its observer), textures refused (past the size
// limits or the textures' budget, out of memory, or SGI images: through the texture manager's observer), model
// scripts and shape files refused (past a budget or out of memory: through the modelling module's observer), worlds
// whose gzip data the reader could not unpack (through its observer), shapes the build did not show whole and
// the parts of a world it left out at its limits (through the reader's build observers), a control the kit's
// handle table had no 16-bit index left for (through its observer), the plug-in's own message boxes (through the
// window layer's observer), the worlds links open and the links that cannot be followed, and where the picture went. The lines are also kept for the
// window's message box. This is the one place such lines are printed.

#include "outside/gzip/ovxgzip.h"
#include "vrml/qverror.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/view/ovextexturemgr.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace browserhost {

// Why `firstBytes` (the start of a world, gzip already undone) are not a VRML 1.0 world, in the words shown
// after "not a VRML 1.0 world": `it starts with "#VRML V2.0 utf8"`, `it is empty`...; nothing when they are.
std::optional<std::string> NotAVrml1World(std::string_view firstBytes);

// The start of `bytes` with a gzip wrapping undone (at most `limit` bytes); `bytes` as they are when they are not
// gzip-compressed; nothing when they claim to be but cannot be unpacked.
std::optional<std::string> UnpackedStart(std::string_view bytes, std::size_t limit);

// The local file a "file:" URL of this machine names, as the kit finds it (`win32::FindFileOfUrl`: %-escapes
// decoded, a name as written on disk taken as it is; every drive of the kit's form is the root), else nothing.
std::optional<std::string> PathOfFileUrl(std::string_view url);

// A name (a path, a URL) or a text from outside as it is written to a person (win32::ReadableText): its UTF-8
// characters as they are, and every byte that is no part of a UTF-8 character, every control character and every
// mark that turns a line's direction or breaks it, as "\xNN", so that no name writes raw bytes or terminal
// controls. Every line the report prints passes through it.
std::string ReadableName(std::string_view name);

// How a URL is named to a person: a "file:" URL of this machine as its path on disk (one whose name holds a NUL
// byte too), any other as it is; readable.
std::string ShownName(std::string_view url);

// UTF-8 text as the window's text (the system's 8-bit code page) shows it: each UTF-8 character as its byte of
// the page, '?' for one the page lacks; other bytes as they are.
std::string WindowText(std::string_view text);

// `text` cut to at most `maxBytes` bytes with "..." at its end when it is longer, at the end of a whole
// character: never inside a UTF-8 sequence, a "\xNN" or a "%XX".
std::string CutToFit(std::string_view text, std::size_t maxBytes);

class WorldReport {
public:
    // At most this many parse errors and shapes not shown whole are listed; the rest are counted.
    static constexpr int kListedParseErrors = 20;
    // A message box lists at most this many lines and counts the rest, which are on standard error.
    static constexpr std::size_t kBoxedLines = 20;

    // Becomes the reader's error observer for its lifetime (one report at a time).
    WorldReport();
    ~WorldReport();
    WorldReport(const WorldReport&) = delete;
    WorldReport& operator=(const WorldReport&) = delete;

    // The world as the person named it, and the URL it is fetched from.
    void SetWorld(std::string name, std::string url)
    {
        world = std::move(name);
        worldUrl = std::move(url);
    }
    const std::string& World() const { return world; }

    // Bytes of the world as they arrive: only its start is kept.
    void WorldBytes(std::string_view bytes);
    // The world's fetch of `url` ended with every byte: prints and answers the failure line when it is not a
    // VRML 1.0 world.
    std::optional<std::string> CheckWorld(const std::string& url);
    // A fetch that ended without its document, for `reason`, the words of whatever refused it (a local file is
    // never opened again to learn why): the world's (the line is answered as its failure; a folder is told as no
    // world) or an inline's or texture's (listed).
    std::string FetchFailed(const std::string& url, const std::string& reason, bool world);
    // An inline world from `url`, named by the world at `namedBy` (empty: the world itself), whose bytes begin with
    // `start` was refused by the reader (`unpack`: why they are gzip data it could not unpack whole): prints and
    // answers why, in the words of `CheckWorld`.
    std::string InlineRefused(std::string_view url, std::string_view namedBy, std::string_view start,
        GzipFailure unpack = GzipFailure::None);
    // The line told when the reader could not unpack the world's gzip data while the world was read (its start
    // may have passed `CheckWorld`), taken once: the world's failure; nothing when it was not told.
    std::optional<std::string> TakeWorldUnpackFailed() { return std::exchange(worldUnpackFailed, std::nullopt); }

    // While one lives, the plug-in reads the document fetched for the world (`world`) or for one of its inlines.
    // The reader says which document each of its parses is about; the world's own parse is the first it begins
    // while the world's scope lives, whatever document it names.
    class Reading {
    public:
        Reading(WorldReport& report, bool world);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        WorldReport& report;
        bool previousWorldPending;
        bool previousMuted;
    };
    // The reader's messages about the document being read are not shown (it was already refused).
    void MuteReading() { muted = true; }

    // Ends the listing of parse errors and shapes not shown whole with the counts of those not listed.
    void FinishParseErrors();
    // The world's parse reported errors and left nothing to draw (no node to build, or a build that made no
    // shape and no inline): nothing of it can be shown.
    bool BuiltNothing() const
    {
        return worldParseErrors > 0 && worldReadEnded && (worldNodes == 0 || (worldBuildEnded && worldShapes == 0));
    }
    // Prints that nothing of the world could be shown and answers the line: the line of a world cut short inside
    // its nodes, when it was, with its end saying so.
    std::string NothingShown();
    void Saved(const std::string& png, int width, int height);
    std::string CannotWrite(const std::string& png);
    // Names what a run its time-out cut short did not get: the first kListedMissing, then how many more.
    void Missing(const std::vector<std::string>& urls, int seconds);
    static constexpr std::size_t kListedMissing = 20;
    // A setting of the person's that is not used: `line` says which, and what is used instead.
    void SettingNotUsed(const std::string& line) { Print(line); }
    // The time-out came before one byte of the world at `url` did: an empty view is saved.
    void NothingCame(const std::string& url, int seconds);
    // The time-out came while everything had arrived but the world was still being built or drawn.
    void Unfinished(int seconds);
    // A link to the web page at `url`, which the host does not show: told when there is no desktop to hand it
    // to, and when the desktop's browser could not be asked to open it (`why`).
    void PageNotShown(const std::string& url);
    void PageNotOpened(const std::string& url, const std::string& why);
    // The desktop has no web browser to hand the page at `url` to: told under the program's name alone, since
    // neither the world nor the page is at fault; `why` says how it was found out.
    void NoWebBrowser(const std::string& url, const std::string& why);
    // A link's world at `url` has come and opens in place of the one shown (the window's title names it too: no box).
    void Opening(const std::string& url);
    // A link to the world at `url` that cannot be followed, the world shown staying as it is: its fetch ended
    // without the document, for `reason` (in the words of whatever refused it); prints and answers the
    // line, which names the target.
    std::string LinkFailed(const std::string& url, const std::string& reason);
    // The same for the bytes a link fetched, whose start is `start`, when they are no VRML 1.0 world (in the words
    // of `CheckWorld`); nothing when they are one.
    std::optional<std::string> LinkNotAWorld(const std::string& url, std::string_view start);
    // The world a link opened, named `name` and fetched from `url`, is the one the lines are about from now on,
    // and its read is counted afresh (`BuiltNothing` is about it).
    void LinkedWorld(std::string name, std::string url);
    // The world at `url` a link opened has no viewpoint the link's `fragment` names: it is shown from where it
    // starts.
    void NoViewPoint(const std::string& url, const std::string& fragment);

    // The text of a message box telling what was printed since the last one: at most kBoxedLines lines, then
    // "and N more"; the counts of parse errors and shape messages not listed are shown as well and count as no
    // line, so that the box and standard error give the same totals. Empty when nothing was printed.
    std::string TakeBoxText();
    // While one lives, the message boxes shown are the host's own boxes of these lines, already printed.
    class OwnBox {
    public:
        explicit OwnBox(WorldReport& report) : report(report) { report.ownBox = true; }
        ~OwnBox() { report.ownBox = false; }
        OwnBox(const OwnBox&) = delete;
        OwnBox& operator=(const OwnBox&) = delete;

    private:
        WorldReport& report;
    };
    // Every line printed.
    const std::vector<std::string>& Lines() const { return lines; }

private:
    static void OnReadError(std::string_view message, int line);
    static void OnReadBegin(std::string_view url);
    static void OnReadEnd(int nodes);
    static void OnBuildEnd(int shapes);
    static void OnInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start,
        GzipFailure unpack);
    static void OnImageRefused(const char* name, OvexTextureRefusal why, std::string_view start);
    static void OnWorldUnpackFailed(std::string_view url, GzipFailure why);
    static void OnMissingFile(const char* path, const char* reason);
    static void OnShapeFileRefused(const MdlRefusedFile& refused);
    static void OnBuildError(std::string_view url, int line, std::string_view message);
    static void OnHandleRefused(const char* what);
    static void OnBuildCut(QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit);
    static void OnMessageBox(const char* text, const char* caption);
    // Lists `text` while fewer than kListedParseErrors lines are listed, else counts it in `more`.
    void List(std::string text, int& more);
    // Lists the held line of the world's cut, when there is one.
    void ListWorldCut();
    // Prints and answers that the document named `name` is not a VRML 1.0 world, and `why`.
    std::string NotAWorldLine(const std::string& name, const std::string& why);
    // How the document at `url` is named in a line: the world as the person named it, any other by `ShownName`.
    std::string NameOf(std::string_view url) const;
    // How a line is shown in a message box.
    enum class Boxed { Listed, Count, No };
    // Prints a line, after "tazel: " unless it names its place itself (a parse error's "WORLD:LINE:").
    std::string Print(std::string text, bool named = true, Boxed boxed = Boxed::Listed);
    // Whether `text` has not been told yet; from this call on it counts as told.
    bool NotToldYet(const std::string& text);
    // Sets `observer` with `set`, which answers the observer it replaces; that one is put back when the report
    // goes.
    template <typename Observer>
    void Observe(Observer (*set)(Observer), Observer observer)
    {
        const Observer previous = set(observer);
        restores.push_back([set, previous] { set(previous); });
    }

    std::string world;
    std::string worldUrl;
    std::string worldStart;
    // A document the reader is parsing, as it is named in a parse error's "NAME:LINE:".
    struct Parse {
        std::string name;
        bool world = false;
    };
    // The parses begun and not yet ended, the latest last (an inline's may begin inside another's).
    std::vector<Parse> parses;
    // The world's scope lives and the world's parse has not begun in it yet.
    bool worldParsePending = false;
    bool muted = false;
    std::vector<std::string> seen;
    // Lines listed of parse errors and shapes not shown whole, and those past the listing counted by kind.
    int listed = 0;
    int moreParseErrors = 0;
    int moreShapeMessages = 0;
    int worldParseErrors = 0;
    bool worldReadEnded = false;
    int worldNodes = 0;
    // The world's read ended and its build, which follows in the same call, has not told its end yet.
    bool worldBuildPending = false;
    bool worldBuildEnded = false;
    int worldShapes = 0;
    // The line telling that the world ends inside its nodes and what was read is shown, held until its build
    // tells whether anything of it can be shown: when nothing can, that line says so instead.
    std::optional<std::string> worldCut;
    std::optional<std::string> worldUnpackFailed;
    std::vector<std::string> lines;
    // How each of `lines` is shown in a box.
    std::vector<Boxed> boxing;
    std::size_t shown = 0;
    bool ownBox = false;
    // What puts back each observer that was set before this report took its place.
    std::vector<std::function<void()>> restores;
};

} // namespace browserhost
