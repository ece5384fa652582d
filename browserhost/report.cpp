#include "browserhost/report.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexlocalfile.h"
#include "platform/win32/codepage.h"
#include "platform/win32/fileurls.h"
#include "platform/win32/messageboxobserver.h"
#include "platform/win32/utf8.h"
#include "vrml/qverror.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/modelling/modelling.h"
#include "world3d/view/ovextexturemgr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <zlib.h>

namespace browserhost {

namespace {

// Only this much of the world's start is kept, enough to find its first line after gzip is undone.
constexpr std::size_t kKeptBytes = 64 * 1024;
constexpr std::size_t kUnpackedBytes = 512;
// The first line is quoted up to this many characters.
constexpr std::size_t kQuotedChars = 60;

WorldReport* active = nullptr;

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

std::string Hex(std::string_view bytes)
{
    std::string text;
    char byte[4];
    for (const char c : bytes.substr(0, 8)) {
        std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", static_cast<unsigned char>(c));
        text += byte;
    }
    return text;
}

using kittext::HexValue;

using win32::Utf8Decode;
using win32::Utf8Length;

// What the start of a document is, in the words shown after "not a VRML 1.0 world": `it is empty`, `it is a PNG
// picture`, `it starts with "#VRML V2.0 utf8"`...
std::string WhatItIs(std::string_view bytes)
{
    if (bytes.empty())
        return "it is empty";
    struct Signature {
        std::string_view start;
        const char* what;
    };
    static constexpr Signature kPictures[] = {{"\x89PNG", "it is a PNG picture"}, {"\xFF\xD8\xFF", "it is a JPEG picture"},
        {"GIF8", "it is a GIF picture"}, {"BM", "it is a BMP picture"}};
    for (const auto& s : kPictures)
        if (StartsWith(bytes, s.start))
            return std::string(s.what);
    std::string_view first = bytes.substr(0, bytes.find_first_of("\r\n"));
    // A UTF-8 byte order mark is no part of what a person reads.
    if (StartsWith(first, "\xEF\xBB\xBF"))
        first.remove_prefix(3);
    const bool text = std::all_of(first.begin(), first.end(),
        [](char c) { return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F); });
    if (!text)
        return "it starts with the bytes " + Hex(bytes);
    std::string quoted(first.substr(0, kQuotedChars));
    while (!quoted.empty() && (quoted.back() == ' ' || quoted.back() == '\t'))
        quoted.pop_back();
    if (first.size() > kQuotedChars)
        quoted += "...";
    const std::string_view head = bytes.substr(0, 1024);
    const bool x3d = StartsWith(first, "#X3D") || head.find("<X3D") != std::string_view::npos;
    if (quoted.empty())
        return std::string(x3d ? "it is an X3D world: " : "") + "its first line is empty";
    return std::string(x3d ? "it is an X3D world: " : "") + "it starts with \"" + quoted + "\"";
}

constexpr std::string_view kCannotUnpack = "it is gzip-compressed but cannot be unpacked";

// What is told of gzip data that could not be unpacked whole: after "not a VRML 1.0 world" when it is damaged;
// one that unpacks past the limit may well be a world, and is told as too large.
std::string CannotUnpack(const std::string& name, GzipFailure why)
{
    if (why == GzipFailure::TooLarge)
        return name + ": cannot be shown: it is gzip-compressed and unpacks to more than " +
            std::to_string(GZIP_MAX_OUTPUT_BYTES >> 20) + " MiB, more than a world may be";
    return name + ": not a VRML 1.0 world (" + std::string(kCannotUnpack) + ")";
}

// Why the document fetched from `url`, whose bytes begin with `start`, is no VRML 1.0 world; nothing when it is
// one. When the reader has already refused it, a header that looks right (a "#VRML V1.0 utf8") is named too.
// Gzip data is judged on what it unpacks to: data cut short before it gives a whole header cannot be unpacked.
std::optional<std::string> WhyNotAWorld(std::string_view url, std::string_view start, bool refused)
{
    std::error_code error;
    if (const auto path = PathOfFileUrl(url); path && std::filesystem::is_directory(*path, error))
        return "it is a folder";
    const auto unpacked = UnpackedStart(start, kUnpackedBytes);
    if (!unpacked)
        return std::string(kCannotUnpack);
    return refused ? WhatItIs(*unpacked) : NotAVrml1World(*unpacked);
}

std::string NotAWorld(const std::string& why)
{
    return "not a VRML 1.0 world (" + why + ")";
}

} // namespace

std::optional<std::string> NotAVrml1World(std::string_view bytes)
{
    if (StartsWith(bytes, "#VRML V1.0") || StartsWith(bytes, "#Inventor V1.0"))
        return std::nullopt;
    return WhatItIs(bytes);
}

std::optional<std::string> UnpackedStart(std::string_view bytes, std::size_t limit)
{
    const bool gzip = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
        (static_cast<unsigned char>(bytes[1]) == 0x8B || static_cast<unsigned char>(bytes[1]) == 0x9E);
    if (!gzip)
        return std::string(bytes.substr(0, limit));
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK)
        return std::nullopt;
    std::string out(limit, '\0');
    const bool whole = bytes.size() < kKeptBytes;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), kKeptBytes));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_SYNC_FLUSH);
    const std::size_t made = out.size() - z.avail_out;
    // The whole document was given and ended before its data did, with room left for more: it is cut short, and
    // what it unpacks to is a piece of a start (a "#VRML V1." is no first line).
    const bool cutShort = whole && result != Z_STREAM_END && z.avail_in == 0 && z.avail_out > 0;
    inflateEnd(&z);
    if ((made == 0 && result != Z_STREAM_END) || cutShort)
        return std::nullopt;
    out.resize(made);
    return out;
}

std::optional<std::string> PathOfFileUrl(std::string_view url)
{
    // The file the kit would open for it: every drive of the kit's form is the root.
    const auto found = win32::FindFileOfUrl(url);
    if (!found)
        return std::nullopt;
    return found->path.empty() ? std::string("/") : found->path;
}

std::string ReadableName(std::string_view name) { return win32::ReadableText(name); }

std::string ShownName(std::string_view url)
{
    // A path with a NUL byte is shown with it (escaped), as the name the URL stands for.
    const auto path = win32::ShownPathOfFileUrl(url);
    return ReadableName(path ? *path : url);
}

std::string WindowText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8Length(text.substr(i));
        if (length <= 1) {
            // ASCII, and bytes that are no UTF-8 (text in the system's own code page), as they are.
            shown += text[i++];
            continue;
        }
        const char32_t ch = Utf8Decode(text.substr(i, length));
        const auto byte = ch <= 0xFFFF ? win32::UnicodeToCp1252(static_cast<char16_t>(ch)) : std::nullopt;
        // Below U+00A0 a character of more than one byte is a control, which names never show raw.
        shown += byte && ch >= 0xA0 ? static_cast<char>(*byte) : '?';
        i += length;
    }
    return shown;
}

std::string CutToFit(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    constexpr std::string_view kMore = "...";
    const std::size_t room = maxBytes > kMore.size() ? maxBytes - kMore.size() : 0;
    std::size_t end = 0;
    for (;;) {
        const std::string_view at = text.substr(end);
        std::size_t unit = std::max<std::size_t>(Utf8Length(at), 1);
        if (at.size() >= 4 && at[0] == '\\' && at[1] == 'x' && HexValue(at[2]) >= 0 && HexValue(at[3]) >= 0)
            unit = 4;
        else if (at.size() >= 3 && at[0] == '%' && HexValue(at[1]) >= 0 && HexValue(at[2]) >= 0)
            unit = 3;
        if (end + unit > room)
            break;
        end += unit;
    }
    return std::string(text.substr(0, end)) + std::string(kMore.substr(0, std::min(kMore.size(), maxBytes)));
}

WorldReport::WorldReport()
{
    active = this;
    Observe(&QvSetErrorObserver, &WorldReport::OnReadError);
    Observe(&QvSetReadBeginObserver, &WorldReport::OnReadBegin);
    Observe(&QvSetReadEndObserver, &WorldReport::OnReadEnd);
    Observe(&QvSetBuildEndObserver, &WorldReport::OnBuildEnd);
    Observe(&QvSetInlineRefusedObserver, &WorldReport::OnInlineRefused);
    Observe(&OvexSetImageRefusedObserver, &WorldReport::OnImageRefused);
    Observe(&QvSetWorldUnpackFailedObserver, &WorldReport::OnWorldUnpackFailed);
    Observe(&OvexSetMissingFileObserver, &WorldReport::OnMissingFile);
    Observe(&mdlSetFileRefusedObserver, &WorldReport::OnShapeFileRefused);
    Observe(&QvSetBuildErrorObserver, &WorldReport::OnBuildError);
    Observe(&QvSetBuildCutObserver, &WorldReport::OnBuildCut);
    Observe(&SetHandleRefusedObserver, &WorldReport::OnHandleRefused);
    Observe(&win32::SetMessageBoxObserver, &WorldReport::OnMessageBox);
}

WorldReport::~WorldReport()
{
    // The observers that were set before, put back in the reverse order.
    for (auto restore = restores.rbegin(); restore != restores.rend(); ++restore)
        (*restore)();
    if (active == this)
        active = nullptr;
}

bool WorldReport::NotToldYet(const std::string& text)
{
    if (std::find(seen.begin(), seen.end(), text) != seen.end())
        return false;
    seen.push_back(text);
    return true;
}

std::string WorldReport::Print(std::string rawText, bool named, Boxed boxed)
{
    // Names and texts from worlds, files and servers are written readable where each line is made; this is the
    // last guard, so that no line writes a terminal control or a line of its own.
    std::string text = ReadableName(rawText);
    std::fprintf(stderr, "%s%s\n", named ? "tazel: " : "", text.c_str());
    std::fflush(stderr);
    lines.push_back(text);
    boxing.push_back(boxed);
    return text;
}

void WorldReport::WorldBytes(std::string_view bytes)
{
    if (worldStart.size() < kKeptBytes)
        worldStart.append(bytes.substr(0, kKeptBytes - worldStart.size()));
}

std::optional<std::string> WorldReport::CheckWorld(const std::string& url)
{
    const std::optional<std::string> why = WhyNotAWorld(url, worldStart, false);
    worldStart.clear();
    worldStart.shrink_to_fit();
    if (!why)
        return std::nullopt;
    return NotAWorldLine(world, *why);
}

std::string WorldReport::NotAWorldLine(const std::string& name, const std::string& why)
{
    return Print(name + ": " + NotAWorld(why));
}

std::string WorldReport::InlineRefused(std::string_view url, std::string_view namedBy, std::string_view start,
    GzipFailure unpack)
{
    const std::string inlined = NameOf(namedBy) + ": cannot show ";
    // Gzip data cut short, corrupt or too large past its start may begin with a right header once unpacked.
    if (unpack != GzipFailure::None)
        return Print(inlined + CannotUnpack(ShownName(url), unpack));
    return Print(inlined + ShownName(url) + ": " + NotAWorld(*WhyNotAWorld(url, start, true)));
}

std::string WorldReport::NameOf(std::string_view url) const
{
    if (url.empty() || ShownName(url) == ShownName(worldUrl))
        return world;
    return ShownName(url);
}

std::string WorldReport::FetchFailed(const std::string& url, const std::string& reason, bool isWorld)
{
    // A folder given as the world is no world, as an empty file is none.
    if (isWorld && reason == OVEX_FOLDER_WORDS)
        return NotAWorldLine(world, reason);
    if (isWorld)
        return Print(world + ": " + reason);
    return Print(world + ": cannot fetch " + ShownName(url) + ": " + reason);
}

WorldReport::Reading::Reading(WorldReport& r, bool world)
    : report(r), previousWorldPending(r.worldParsePending), previousMuted(r.muted)
{
    report.worldParsePending = world;
    report.muted = false;
}

WorldReport::Reading::~Reading()
{
    report.worldParsePending = previousWorldPending;
    report.muted = previousMuted;
}

void WorldReport::OnReadBegin(std::string_view url)
{
    WorldReport* self = active;
    if (!self)
        return;
    const bool world = self->worldParsePending;
    self->worldParsePending = false;
    self->parses.push_back({world ? self->world : self->NameOf(url), world});
}

void WorldReport::OnReadError(std::string_view message, int line)
{
    WorldReport* self = active;
    // Messages without a line are the name registry's consistency notes, nothing a person can act on.
    if (!self || self->muted || line <= 0)
        return;
    // Every parse is begun by the reader; a message outside one is the world's.
    const Parse parse = self->parses.empty() ? Parse{self->world, true} : self->parses.back();
    std::string text = parse.name + ":" + std::to_string(line) + ": " + std::string(message);
    // The reader may come back to one place more than once: each error is told once.
    if (!self->NotToldYet(text))
        return;
    if (parse.world)
        ++self->worldParseErrors;
    // Whether what was read of a world cut short is shown is known once it is built.
    if (parse.world && message.ends_with(kQvCutReadShown)) {
        self->worldCut = std::move(text);
        return;
    }
    self->List(std::move(text), self->moreParseErrors);
}

void WorldReport::ListWorldCut()
{
    if (worldCut)
        List(*std::exchange(worldCut, std::nullopt), moreParseErrors);
}

void WorldReport::List(std::string text, int& more)
{
    if (listed < kListedParseErrors) {
        ++listed;
        Print(std::move(text), false);
    } else {
        ++more;
    }
}

void WorldReport::OnBuildError(std::string_view url, int line, std::string_view message)
{
    WorldReport* self = active;
    if (!self)
        return;
    // Named by the document the shape is written in, at its own line.
    std::string text = self->NameOf(url) + ":" + std::to_string(line) + ": " + std::string(message);
    if (self->NotToldYet(text))
        self->List(std::move(text), self->moreShapeMessages);
}

void WorldReport::OnHandleRefused(const char* what)
{
    WorldReport* self = active;
    if (!self || !what)
        return;
    std::string text = std::string(what) + " has no control id left in the handle table: the kit does not see its messages";
    if (self->NotToldYet(text))
        self->Print(std::move(text));
}

void WorldReport::OnBuildCut(QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit)
{
    WorldReport* self = active;
    if (!self)
        return;
    const std::string built = self->NameOf(url);
    const bool inWorld = built == self->world;
    const std::string number = std::to_string(limit);
    std::string text = self->world + ": ";
    switch (cut) {
    case QvBuildCut::StepLimit:
        text += (inWorld ? "only part of it is shown" : "only part of inline " + built + " is shown") +
            ": its build stops after " + number + " nodes";
        break;
    case QvBuildCut::InlineDepth:
        text += "inline " + ShownName(inlineUrl) + " (named by " + built + ") is not shown: inlines nest more than " +
            number + " deep";
        break;
    case QvBuildCut::SelfInline:
        text += (inWorld ? "the world inlines itself" : "inline " + built + " inlines itself") + ": it is shown " +
            number + " levels deep and no deeper";
        break;
    }
    // Every placeholder at the last level makes the same cut: it is told once.
    if (self->NotToldYet(text))
        self->Print(std::move(text));
}

void WorldReport::OnInlineRefused(std::string_view url, std::string_view namedBy, std::string_view start,
    GzipFailure unpack)
{
    if (WorldReport* self = active; self && !self->muted)
        self->InlineRefused(url, namedBy, start, unpack);
}

void WorldReport::OnWorldUnpackFailed(std::string_view url, GzipFailure why)
{
    WorldReport* self = active;
    if (!self || self->muted)
        return;
    // Nothing of the world is parsed: this is its read, and no parse of it follows.
    const bool world = self->worldParsePending;
    self->worldParsePending = false;
    const std::string line = self->Print(CannotUnpack(world ? self->world : self->NameOf(url), why));
    if (world && !self->worldUnpackFailed)
        self->worldUnpackFailed = line;
}

void WorldReport::OnReadEnd(int nodes)
{
    WorldReport* self = active;
    if (!self || self->parses.empty())
        return;
    const bool world = self->parses.back().world;
    self->parses.pop_back();
    if (!world || self->muted || self->worldReadEnded)
        return;
    self->worldReadEnded = true;
    self->worldNodes = nodes;
    self->worldBuildPending = true;
}

void WorldReport::OnBuildEnd(int shapes)
{
    // Only the world's drivers tell a build's end, right after its read: the first after the world's read is
    // the world's.
    WorldReport* self = active;
    if (!self || !self->worldBuildPending)
        return;
    self->worldBuildPending = false;
    self->worldBuildEnded = true;
    self->worldShapes = shapes;
    if (!self->BuiltNothing())
        self->ListWorldCut();
}

namespace {

// The budget of all textures, in the unit a person reads.
std::string BudgetWords(std::uint64_t bytes)
{
    constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

// What a texture's file is when it is no image: a world, gzip data, or what its start shows.
std::string WhatTextureIs(std::string_view start)
{
    if (StartsWith(start, "#VRML") || StartsWith(start, "#Inventor"))
        return "it is a VRML world";
    if (start.size() >= 2 && static_cast<unsigned char>(start[0]) == 0x1F &&
        (static_cast<unsigned char>(start[1]) == 0x8B || static_cast<unsigned char>(start[1]) == 0x9E))
        return "it is gzip-compressed";
    return WhatItIs(start);
}

// The extension of an image kind taken in the name, when it is written in mixed case (".Bmp").
std::optional<std::string> MixedCaseExtension(std::string_view name)
{
    // Of the file's own name, not of a folder's.
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::string lower = kittext::LowerCase(name);
    for (const std::string_view ext : {".bmp", ".ras", ".gif", ".jpg", ".png"})
        if (const auto at = lower.rfind(ext); at != std::string::npos)
            return std::string(name.substr(at, ext.size()));
    return std::nullopt;
}

std::string RefusalWords(OvexTextureRefusal why, std::string_view name, std::string_view start)
{
    switch (why) {
    case OvexTextureRefusal::PastBudget:
        return "the textures of this run (every world and inline together) would pass their budget of " +
            BudgetWords(Ovex3DGetTextureBudget());
    case OvexTextureRefusal::NoMemory: return "out of memory";
    case OvexTextureRefusal::Format: return "SGI images are not taken as textures";
    case OvexTextureRefusal::Name:
        if (const auto mixed = MixedCaseExtension(name))
            return "its name holds " + *mixed + " in mixed case, which is not taken: a texture's name must hold .bmp, "
                ".ras, .gif, .jpg or .png all in lower case or all in upper case";
        return "a texture's name must hold .bmp, .ras, .gif, .jpg or .png, all in lower case or all in upper case";
    case OvexTextureRefusal::NotAnImage: return "it is not an image (" + WhatTextureIs(start) + ")";
    case OvexTextureRefusal::NotRead: return "it is " + std::string(start) + ", which is not read";
    case OvexTextureRefusal::Damaged: return "its image cannot be read: the file is damaged";
    case OvexTextureRefusal::NotTaken: return "the graphics library could not take it";
    case OvexTextureRefusal::CutShort: return "its file ends before its image does";
    case OvexTextureRefusal::PastLimits: break;
    }
    return "its image claims more pixels than its bytes can hold or a texture may have";
}

} // namespace

void WorldReport::OnImageRefused(const char* name, OvexTextureRefusal why, std::string_view start)
{
    WorldReport* self = active;
    if (!self || !name)
        return;
    const std::string shown = ShownName(name);
    std::string text = self->world + ": texture " + shown + " refused: " + RefusalWords(why, shown, start);
    // Every shape that uses the texture asks for it again: it is told once.
    if (!self->NotToldYet(text))
        return;
    self->Print(std::move(text));
}

void WorldReport::OnShapeFileRefused(const MdlRefusedFile& refused)
{
    WorldReport* self = active;
    if (!self)
        return;
    const auto count = [](std::uint64_t n) { return std::to_string(n); };
    std::string why;
    switch (refused.why) {
    case MdlRefusal::ShapeBudget:
    case MdlRefusal::WorldBudget:
        why = "its " + count(refused.vertices) + " vertices and " + count(refused.polygons) + " polygons would pass "
            + (refused.why == MdlRefusal::WorldBudget ? "what is left of the world's limit" : "the limit of one shape");
        break;
    case MdlRefusal::TextureBudget: why = "its texture would pass the textures' budget"; break;
    case MdlRefusal::NoMemory: why = "the memory it needs cannot be had"; break;
    case MdlRefusal::TooDeep: why = "its clumps nest more than " + count(MDL_MAX_CLUMP_DEPTH) + " deep"; break;
    case MdlRefusal::None: return;
    }
    const std::string line = refused.line > 0 ? " at line " + std::to_string(refused.line) : std::string();
    self->Print(self->world + ": shape file " + ReadableName(refused.file) + " refused" + line + ": " + why);
}

void WorldReport::OnMissingFile(const char* path, const char* reason)
{
    if (WorldReport* self = active; self && path && reason)
        self->FetchFailed(path, reason, false);
}

void WorldReport::FinishParseErrors()
{
    // A cut world whose build did not end (the time-out, a stop) shows what was built of it.
    if (!BuiltNothing())
        ListWorldCut();
    // Shapes not shown whole are no parse errors: each kind is counted in its own words.
    if (moreParseErrors > 0)
        Print(world + ": " + std::to_string(moreParseErrors) + " more parse error" + (moreParseErrors == 1 ? "" : "s"),
            true, Boxed::Count);
    if (moreShapeMessages > 0)
        Print(world + ": " + std::to_string(moreShapeMessages) + " more message" + (moreShapeMessages == 1 ? "" : "s") +
            " about shapes not shown", true, Boxed::Count);
    moreParseErrors = 0;
    moreShapeMessages = 0;
}

std::string WorldReport::NothingShown()
{
    constexpr std::string_view nothing = "nothing in it could be shown";
    if (worldCut) {
        std::string line = *std::exchange(worldCut, std::nullopt);
        return Print(line.replace(line.size() - std::strlen(kQvCutReadShown), std::string::npos, nothing), false);
    }
    return Print(world + ": " + std::string(nothing));
}

void WorldReport::Saved(const std::string& png, int width, int height)
{
    // A picture saved of a cut world shows what was read of it, however little.
    ListWorldCut();
    Print("saved " + ReadableName(png) + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
}

std::string WorldReport::CannotWrite(const std::string& png)
{
    return Print("cannot write " + ReadableName(png));
}

void WorldReport::Missing(const std::vector<std::string>& urls, int seconds)
{
    const std::string after = "missing after " + std::to_string(seconds) + " s: ";
    const std::size_t listed = std::min(urls.size(), kListedMissing);
    for (std::size_t i = 0; i < listed; ++i)
        Print(after + ShownName(urls[i]));
    if (urls.size() > listed)
        Print(after + "and " + std::to_string(urls.size() - listed) + " more, not yet asked for");
}

void WorldReport::NothingCame(const std::string& url, int seconds)
{
    Print(NameOf(url) + ": nothing of it had come after " + std::to_string(seconds) + " s: an empty view is saved");
}

void WorldReport::Unfinished(int seconds)
{
    Print("not finished after " + std::to_string(seconds) + " s: the world is saved as drawn so far");
}

void WorldReport::PageNotShown(const std::string& url)
{
    Print(world + ": not shown: " + ShownName(url) + " is a web page (only worlds are shown here)");
}

void WorldReport::PageNotOpened(const std::string& url, const std::string& why)
{
    Print(world + ": cannot hand " + ShownName(url) + " to the desktop's browser: " + why);
}

void WorldReport::NoWebBrowser(const std::string& url, const std::string& why)
{
    Print("cannot open " + ShownName(url) + ": no web browser was found (" + why + ")");
}

void WorldReport::Opening(const std::string& url)
{
    Print("opening " + ShownName(url), true, Boxed::No);
}

std::string WorldReport::LinkFailed(const std::string& url, const std::string& reason)
{
    return Print("cannot open " + ShownName(url) + ": " + reason);
}

std::optional<std::string> WorldReport::LinkNotAWorld(const std::string& url, std::string_view start)
{
    const std::optional<std::string> why = WhyNotAWorld(url, start.substr(0, kKeptBytes), false);
    if (!why)
        return std::nullopt;
    return Print("cannot open " + ShownName(url) + ": " + NotAWorld(*why));
}

void WorldReport::LinkedWorld(std::string name, std::string url)
{
    SetWorld(std::move(name), std::move(url));
    worldStart.clear();
    worldParseErrors = 0;
    worldReadEnded = false;
    worldNodes = 0;
    worldBuildPending = false;
    worldBuildEnded = false;
    worldShapes = 0;
    worldCut.reset();
    worldUnpackFailed.reset();
    listed = 0;
}

void WorldReport::NoViewPoint(const std::string& url, const std::string& fragment)
{
    Print(ShownName(url) + ": no viewpoint named \"" + ReadableName(fragment) + "\": it is shown from where it starts");
}

void WorldReport::OnMessageBox(const char* text, const char* caption)
{
    WorldReport* self = active;
    if (!self || self->ownBox || !text)
        return;
    // One line: the box's caption says what its text is about.
    std::string line = caption && *caption ? std::string(caption) + ": " + text : std::string(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // It is in a box of its own already.
    self->Print(std::move(line), true, Boxed::No);
}

std::string WorldReport::TakeBoxText()
{
    std::string text;
    std::size_t listedLines = 0;
    std::size_t more = 0;
    for (std::size_t i = shown; i < lines.size(); ++i) {
        if (boxing[i] == Boxed::No)
            continue;
        if (boxing[i] == Boxed::Listed && listedLines++ >= kBoxedLines) {
            ++more;
            continue;
        }
        text += (text.empty() ? "" : "\n") + lines[i];
    }
    if (more > 0)
        text += "\nand " + std::to_string(more) + " more";
    shown = lines.size();
    return text;
}

} // namespace browserhost
