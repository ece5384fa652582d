// Descriptions of folder files: the field tables, the parser, the writer, the reader and the printer.

#include "tools/flrtool/flrdescription.h"

#include "kit/core/kittext.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

namespace flrtool {

namespace {

// Deepest container nesting that the parser and the reader accept. The top container counts as
// depth 1, so a top container with up to fifteen levels of inline containers under it is allowed.
constexpr int kMaxNesting = 16;

// The range a numeric field accepts, which is also how the printer shows it.
enum class Width { U8, S8, S16, U16, Flags16, S32 };

// Lowest value TakeField accepts for a numeric field. The unsigned widths (U8, U16, Flags16) fall
// to the default of 0.
std::int64_t Min(Width w)
{
    switch (w) {
    case Width::S8: return -128;
    case Width::S16: return -32768;
    case Width::S32: return INT32_MIN;
    default: return 0;
    }
}

// Highest value TakeField accepts for a numeric field. U16 and Flags16 both fall to the default of
// 65535.
std::int64_t Max(Width w)
{
    switch (w) {
    case Width::U8: return 255;
    case Width::S8: return 127;
    case Width::S16: return 32767;
    case Width::S32: return INT32_MAX;
    default: return 65535;
    }
}

// One named numeric field of `Target`. `set` stores an already range-checked value, and `get`
// reads it back for printing.
template <typename Target>
struct NumberField {
    const char* name;
    Width width;
    std::function<void(Target&, std::int64_t)> set;
    std::function<std::int64_t(const Target&)> get;
};

// One named rectangle field of `Target`. `rect` returns a reference to the stored FOLDERRECT, so
// the same accessor is used both to assign it and to print it.
template <typename Target>
struct RectField {
    const char* name;
    std::function<FOLDERRECT&(Target&)> rect;
};

// One named text field. `maxLength` is always `slotSize - 1`, which leaves room for the
// terminating zero inside the fixed-size char array returned by `slot`.
template <typename Target>
struct StringField {
    const char* name;
    std::size_t maxLength;
    std::function<char*(Target&)> slot;
    std::size_t slotSize;
};

// Builds a NumberField from a pointer to a data member. The setter narrows the 64-bit value to the
// member's own type. The getter masks U16/Flags16 to the low 16 bits and U8 to the low 8 bits, so
// a 16-bit member holding the bit pattern of -1 prints as 65535, not -1.
template <typename Target, auto Member>
NumberField<Target> Number(const char* name, Width width)
{
    // The capture of `width` is what lets the getter pick the mask. The setter needs no capture,
    // because the range was already checked against Min/Max in TakeField.
    return {name, width,
            [](Target& t, std::int64_t v) { t.*Member = static_cast<std::remove_reference_t<decltype(t.*Member)>>(v); },
            [width](const Target& t) -> std::int64_t {
                // Read the member widened to 64 bits before masking. A signed member is
                // sign-extended here, which is why the masks are needed for the unsigned widths.
                const std::int64_t v = t.*Member;
                // Signed widths (S8, S16, S32) are returned unmasked, so negative values survive
                // the round trip.
                return width == Width::U16 || width == Width::Flags16 ? (v & 0xFFFF) : width == Width::U8 ? (v & 0xFF) : v;
            }};
}

using CRec = VARIABLECONTAINERCTR_fstrUCT16;
using ORec = VARIABLEOBJECTCTR_fstrUCT16;

// Record fields of a container, in the order of its record.
std::vector<NumberField<ContainerDesc>> ContainerNumbers()
{
    // Fields of the container record, in record order. The printer prints in this order too, and
    // `version` must stay first: PrintFields always prints the first field even when it is zero.
    std::vector<NumberField<CRec>> r = {
        Number<CRec, &CRec::cVersion>("version", Width::U8),
        Number<CRec, &CRec::cWindowType>("window_type", Width::U8),
        Number<CRec, &CRec::cMappedToDirectory>("mapped_to_directory", Width::U8),
        Number<CRec, &CRec::cResourceID>("resource_id", Width::S8),
        Number<CRec, &CRec::cViewType>("view_type", Width::U8),
        Number<CRec, &CRec::cShowIcons>("show_icons", Width::U8),
        Number<CRec, &CRec::cShowText>("show_text", Width::U8),
        Number<CRec, &CRec::cSortType>("sort_type", Width::U8),
        Number<CRec, &CRec::cBorderStyle>("border_style", Width::U8),
        Number<CRec, &CRec::cSortAscending>("sort_ascending", Width::U8),
        Number<CRec, &CRec::cKeepOnTop>("keep_on_top", Width::U8),
        Number<CRec, &CRec::cReplaceOnOpening>("replace_on_opening", Width::U8),
        Number<CRec, &CRec::cBottomMargin>("bottom_margin", Width::S8),
        Number<CRec, &CRec::cRightMargin>("right_margin", Width::S8),
        Number<CRec, &CRec::cBackgroundColorIndex>("background_colour_index", Width::U8),
        Number<CRec, &CRec::cFontIndex>("font_index", Width::U8),
        Number<CRec, &CRec::cFocusable>("focusable", Width::U8),
        Number<CRec, &CRec::cLeftMargin>("left_margin", Width::S8),
        Number<CRec, &CRec::cTopMargin>("top_margin", Width::S8),
        Number<CRec, &CRec::cBackgroundType>("background_type", Width::U8),
    };
    // Re-targets each record field onto ContainerDesc by capturing the record-level setter and
    // getter and applying them to `c.record`.
    std::vector<NumberField<ContainerDesc>> fields;
    for (auto& f : r)
        fields.push_back({f.name, f.width, [set = f.set](ContainerDesc& c, std::int64_t v) { set(c.record, v); },
                          [get = f.get](const ContainerDesc& c) { return get(c.record); }});
    // The search-spec flags are an array in the record, so they get one generated field per index
    // instead of a member-pointer field.
    static const char* const kFlagNames[CONTAINER_SEARCH_SPECS] = {"search_spec_flag_1", "search_spec_flag_2",
                                                                "search_spec_flag_3", "search_spec_flag_4",
                                                                "search_spec_flag_5"};
    // Each lambda captures its own `i`, so every entry reads and writes one element of
    // `cSearchSpecFlags`.
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i)
        fields.push_back({kFlagNames[i], Width::U8,
                          [i](ContainerDesc& c, std::int64_t v) { c.record.cSearchSpecFlags[i] = static_cast<std::uint8_t>(v); },
                          [i](const ContainerDesc& c) -> std::int64_t { return c.record.cSearchSpecFlags[i]; }});
    // Record fields that come after the flag array, wrapped onto ContainerDesc the same way as the
    // first group.
    std::vector<NumberField<CRec>> tail = {
        Number<CRec, &CRec::nCellHeight>("cell_height", Width::S16),
        Number<CRec, &CRec::nCellWidth>("cell_width", Width::S16),
        Number<CRec, &CRec::nXRotation>("x_rotation", Width::S16),
        Number<CRec, &CRec::nYRotation>("y_rotation", Width::S16),
        Number<CRec, &CRec::nZLevel>("z_level", Width::S16),
        Number<CRec, &CRec::nContainerClassFlags>("class_flags", Width::Flags16),
    };
    // Same re-targeting as above, so the final table order is: first record fields, flags, tail
    // fields, then control_id.
    for (auto& f : tail)
        fields.push_back({f.name, f.width, [set = f.set](ContainerDesc& c, std::int64_t v) { set(c.record, v); },
                          [get = f.get](const ContainerDesc& c) { return get(c.record); }});
    // control_id lives on ContainerDesc itself, not in the record. WriteContainer emits it only
    // for versions at or above FOLDER_FILE_VERSION_CONTROL_ID.
    fields.push_back(Number<ContainerDesc, &ContainerDesc::controlId>("control_id", Width::U16));
    return fields;
}

// The container's only rectangle field, stored in the record.
std::vector<RectField<ContainerDesc>> ContainerRects()
{
    return {{"image_area", [](ContainerDesc& c) -> FOLDERRECT& { return c.record.rcImageArea; }}};
}

// Turns a pointer to a char-array member of the container strings into a slot accessor. `N` is
// deduced only to accept arrays of any size.
template <std::size_t N>
std::function<char*(ContainerDesc&)> CSlot(char (VARIABLESTRINGSCONTAINERCTR_fstrUCT::*member)[N])
{
    return [member](ContainerDesc& c) { return c.strings.*member; };
}

std::vector<StringField<ContainerDesc>> ContainerStrings()
{
    // Each maximum length is one less than its slot size, so that after TakeField zero-fills the
    // slot, a string of full length still ends in a zero byte.
    std::vector<StringField<ContainerDesc>> fields = {
        {"title", CONTAINER_TITLE_SLOT - 1, CSlot(&VARIABLESTRINGSCONTAINERCTR_fstrUCT::szTitle), CONTAINER_TITLE_SLOT},
        {"string_1", FOLDER_PATH_SLOT - 1, CSlot(&VARIABLESTRINGSCONTAINERCTR_fstrUCT::szString1), FOLDER_PATH_SLOT},
        {"string_2", FOLDER_PATH_SLOT - 1, CSlot(&VARIABLESTRINGSCONTAINERCTR_fstrUCT::szString2), FOLDER_PATH_SLOT},
        {"file_filter", CONTAINER_FILTER_SLOT - 1, CSlot(&VARIABLESTRINGSCONTAINERCTR_fstrUCT::szFilter), CONTAINER_FILTER_SLOT},
        {"image_file", FOLDER_PATH_SLOT - 1, CSlot(&VARIABLESTRINGSCONTAINERCTR_fstrUCT::szImageFile), FOLDER_PATH_SLOT},
    };
    // Names for the indexed search-spec strings, one per element of `szSearchSpec`.
    static const char* const kNames[CONTAINER_SEARCH_SPECS] = {"search_spec_1", "search_spec_2", "search_spec_3",
                                                            "search_spec_4", "search_spec_5"};
    // As with the flags, each accessor captures its own index into the strings array.
    for (int i = 0; i < CONTAINER_SEARCH_SPECS; ++i)
        fields.push_back({kNames[i], FOLDER_PATH_SLOT - 1,
                          [i](ContainerDesc& c) { return c.strings.szSearchSpec[i]; }, FOLDER_PATH_SLOT});
    return fields;
}

// Object record fields in record order. `class_id` is first so that PrintFields always prints it,
// even when it is zero.
std::vector<NumberField<ObjectDesc>> ObjectNumbers()
{
    std::vector<NumberField<ORec>> r = {
        Number<ORec, &ORec::nClassID>("class_id", Width::S16),
        Number<ORec, &ORec::nTitleMRIIndex>("title_mri_index", Width::S16),
        Number<ORec, &ORec::nControlID>("control_id", Width::U16),
        Number<ORec, &ORec::nGroupID>("group_id", Width::S16),
        Number<ORec, &ORec::nResponderMessage>("responder_message", Width::U16),
        Number<ORec, &ORec::nState>("state_flags", Width::Flags16),
        Number<ORec, &ORec::nStyle>("style_flags", Width::Flags16),
        Number<ORec, &ORec::nResponderControlID>("responder_control_id", Width::U16),
        Number<ORec, &ORec::nIconIndex>("icon_index", Width::S16),
        Number<ORec, &ORec::nGroupOrder>("group_order", Width::S16),
        Number<ORec, &ORec::nUseDefaultPaths>("use_default_paths_flags", Width::Flags16),
        Number<ORec, &ORec::nResourceID>("resource_id", Width::U16),
        Number<ORec, &ORec::uTitleAlignment>("title_alignment", Width::U16),
        Number<ORec, &ORec::cFieldSpecifier>("field_specifier", Width::U8),
        Number<ORec, &ORec::cGeometryHint>("geometry_hint", Width::U8),
        Number<ORec, &ORec::lResponderParam1>("responder_parameter_1", Width::S32),
        Number<ORec, &ORec::lResponderParam2>("responder_parameter_2", Width::S32),
        Number<ORec, &ORec::cOpenMethod>("open_method", Width::S8),
        Number<ORec, &ORec::cPositionMethod>("position_method", Width::S8),
    };
    // Re-targets the record-level accessors onto ObjectDesc through `o.record`.
    std::vector<NumberField<ObjectDesc>> fields;
    for (auto& f : r)
        fields.push_back({f.name, f.width, [set = f.set](ObjectDesc& o, std::int64_t v) { set(o.record, v); },
                          [get = f.get](const ObjectDesc& o) { return get(o.record); }});
    // These two fields belong to ObjectDesc, not the record. They are written only for file
    // versions that carry them (restricted-op word and persistent-data count).
    fields.push_back(Number<ObjectDesc, &ObjectDesc::restrictedOp>("restricted_op_flags", Width::Flags16));
    fields.push_back(Number<ObjectDesc, &ObjectDesc::persistentDataCount>("persistent_data_count", Width::S16));
    return fields;
}

// The four rectangle fields of an object record, printed and parsed in this order.
std::vector<RectField<ObjectDesc>> ObjectRects()
{
    return {{"desired_image_area", [](ObjectDesc& o) -> FOLDERRECT& { return o.record.rcDesiredImageArea; }},
            {"desired_title_area", [](ObjectDesc& o) -> FOLDERRECT& { return o.record.rcDesiredTitleArea; }},
            {"image_area", [](ObjectDesc& o) -> FOLDERRECT& { return o.record.rcImageArea; }},
            {"title_area", [](ObjectDesc& o) -> FOLDERRECT& { return o.record.rcTitleArea; }}};
}

// Object counterpart of CSlot, giving a char* into one array member of `o.strings`.
template <std::size_t N>
std::function<char*(ObjectDesc&)> OSlot(char (VARIABLESTRINGSOBJECTCTR_fstrUCT::*member)[N])
{
    return [member](ObjectDesc& o) { return o.strings.*member; };
}

// Text fields of an object. Each `maxLength` is one less than its slot so the zero terminator
// always fits.
std::vector<StringField<ObjectDesc>> ObjectStrings()
{
    using S = VARIABLESTRINGSOBJECTCTR_fstrUCT;
    // The order here is the order PrintFields emits string lines.
    return {
        {"title", OBJECT_TITLE_SLOT - 1, OSlot(&S::szTitle), OBJECT_TITLE_SLOT},
        {"file", FOLDER_PATH_SLOT - 1, OSlot(&S::szFile), FOLDER_PATH_SLOT},
        {"parameters", OBJECT_PARAMS_SLOT - 1, OSlot(&S::szParams), OBJECT_PARAMS_SLOT},
        {"working_directory", FOLDER_PATH_SLOT - 1, OSlot(&S::szWorkingDirectory), FOLDER_PATH_SLOT},
        {"image_file", FOLDER_PATH_SLOT - 1, OSlot(&S::szImageFile), FOLDER_PATH_SLOT},
        {"object_link", OBJECT_LINK_SLOT - 1, OSlot(&S::szObjectLink), OBJECT_LINK_SLOT},
        {"sound_file", OBJECT_SOUND_SLOT - 1, OSlot(&S::szSoundFile), OBJECT_SOUND_SLOT},
    };
}

// ---- Parsing ----

struct Line {
    // Line number in the source text, counting blank and comment-only lines, so errors point at
    // the right place.
    int number = 0;
    std::vector<std::string> words; // a quoted string is one word, kept with a leading '"'
};

// Thrown anywhere during tokenizing or parsing. ParseDescription catches it and hands back its
// text as the error.
class ParseError {
public:
    ParseError(int line, std::string what) : text("line " + std::to_string(line) + ": " + std::move(what)) {}
    std::string text;
};

using kittext::HexValue;

// Splits one line into words. Spaces, tabs and CRs separate words, '#' outside quotes ends the
// line, and a quoted string becomes a single word with its escapes resolved.
Line Tokenize(std::string_view text, int number)
{
    // An all-blank or comment-only line yields no words, and ParseDescription then drops it.
    Line line{number, {}};
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // The rest of the line is a comment. Inside quotes a '#' is ordinary text, since that
            // branch consumes it first.
            break;
        } else if (c == '"') {
            // The leading quote is kept as a marker. TakeField uses it to tell a string value from
            // a bare word, and ParseNumber uses it to reject strings.
            std::string word = "\"";
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // `i` has already moved past this character, so on a backslash `text[i]` is the
                // escape letter.
                char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    if (i >= text.size())
                        throw ParseError(number, "a string ends in a backslash");
                    // Escape letter. Only x, n, t, quote and backslash are accepted.
                    const char e = text[i++];
                    if (e == 'x') {
                        // Needs two more characters. `i + 1 >= size` catches `\x` or `\x4` at the
                        // very end of the line.
                        if (i + 1 >= text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0)
                            throw ParseError(number, "\\x needs two hex digits");
                        // Two hex digits form one byte, high digit first. For example `\x09`
                        // becomes 9, a tab.
                        d = static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
                        i += 2;
                        // Rejected because every slot is a zero-terminated char array, and a zero
                        // byte would silently cut the string short.
                        if (d == '\0')
                            throw ParseError(number, "a string cannot hold a zero byte");
                    } else if (e == 'n') {
                        d = '\n';
                    } else if (e == 't') {
                        d = '\t';
                    } else if (e == '"' || e == '\\') {
                        d = e;
                    } else {
                        throw ParseError(number, std::string("unknown escape \\") + e);
                    }
                }
                // For example, `"a\tb"` builds the word quote-a-tab-b (four characters), and the
                // closing quote is not kept.
                word += d;
            }
            if (!closed)
                throw ParseError(number, "a string is not closed");
            line.words.push_back(std::move(word));
        } else {
            // A bare word runs until whitespace, '#' or a quote, so `a"b"` splits into the bare
            // word `a` and the quoted word `b`.
            const std::size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#' &&
                   text[i] != '"')
                ++i;
            line.words.emplace_back(text.substr(start, i - start));
        }
    }
    return line;
}

// Accepts an optional leading '-', then either decimal or 0x/0X hex. For example, "-0x10" gives
// -16 and "255" gives 255. A '+' sign is not accepted.
std::int64_t ParseNumber(const std::string& word, int line)
{
    // Quoted words carry their leading '"' marker, so they are rejected here instead of failing in
    // from_chars.
    if (word.empty() || word[0] == '"')
        throw ParseError(line, "a number is expected, not " + word);
    std::string_view text = word;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    // The size check of more than 2 means "0x" alone is not treated as a hex prefix. It is left to
    // from_chars, which stops at the 'x', and the whole-word check then rejects it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The value must use every character. An empty remainder, such as from "-" alone, is also
    // rejected.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw ParseError(line, "not a number: " + word);
    return negative ? -value : value;
}

// Walks the tokenized lines once, in order, with a single cursor `at`. Containers and objects
// recurse into each other through ParseContainer and ParseObject, and each call consumes lines up
// to its own "end".
class Parser {
public:
    explicit Parser(std::vector<Line> lines) : lines(std::move(lines)) {}

    // The text must be exactly one top container: a lone "container" line, its body, its "end",
    // and nothing after it.
    std::unique_ptr<ContainerDesc> Top()
    {
        const Line* first = Next();
        if (first == nullptr)
            throw ParseError(1, "no container");
        if (first->words.size() != 1 || first->words[0] != "container")
            throw ParseError(first->number, "the description begins with \"container\"");
        auto top = std::make_unique<ContainerDesc>();
        // The top container is parsed with TOP_LEVEL_CLASS_ID at depth 1, so it always accepts
        // inline objects.
        ParseContainer(*top, TOP_LEVEL_CLASS_ID, first->number, 1);
        if (const Line* extra = Next())
            throw ParseError(extra->number, "text after the last \"end\"");
        return top;
    }

private:
    // Returns the next non-empty line and advances, or null once every line is used.
    const Line* Next() { return at < lines.size() ? &lines[at++] : nullptr; }

    // Looks the field name up in the number, rectangle and string tables in that order. It checks
    // repetition, value count and range, stores the value, and returns false only when no table
    // knows the name, so the caller can report it.
    template <typename Target>
    bool TakeField(Target& target, const Line& line, const std::vector<NumberField<Target>>& numbers,
                   const std::vector<RectField<Target>>& rects, const std::vector<StringField<Target>>& strings,
                   std::set<std::string>& seen)
    {
        const std::string& name = line.words[0];
        auto once = [&] {
            // `seen` is per container or object, so the same field name may appear once in each of
            // them.
            if (!seen.insert(name).second)
                throw ParseError(line.number, "field " + name + " is repeated");
        };
        auto values = [&](std::size_t n) {
            if (line.words.size() != n + 1)
                throw ParseError(line.number, name + " takes " + std::to_string(n) + " value(s)");
        };
        for (const auto& f : numbers) {
            if (name != f.name)
                continue;
            once();
            values(1);
            const std::int64_t v = ParseNumber(line.words[1], line.number);
            if (v < Min(f.width) || v > Max(f.width))
                throw ParseError(line.number, name + " is outside " + std::to_string(Min(f.width)) + ".." +
                                                  std::to_string(Max(f.width)));
            // The version is checked by name, on top of its U8 range, because WriteContainer only
            // knows how to write the compact layouts.
            if (name == std::string_view("version") && (v < FOLDER_FILE_VERSION_COMPACT || v > FOLDER_FILE_VERSION_MAX))
                throw ParseError(line.number, "only versions 3-6 can be written");
            f.set(target, v);
            return true;
        }
        for (const auto& f : rects) {
            if (name != f.name)
                continue;
            once();
            values(4);
            std::int32_t v[4];
            for (int i = 0; i < 4; ++i) {
                const std::int64_t n = ParseNumber(line.words[1 + i], line.number);
                // Coordinates are stored as 32-bit values but must fit in a signed 16-bit word.
                if (n < -32768 || n > 32767)
                    throw ParseError(line.number, name + " coordinates are words (-32768..32767)");
                v[i] = static_cast<std::int32_t>(n);
            }
            f.rect(target) = FOLDERRECT{v[0], v[1], v[2], v[3]};
            return true;
        }
        for (const auto& f : strings) {
            if (name != f.name)
                continue;
            once();
            values(1);
            if (line.words[1].empty() || line.words[1][0] != '"')
                throw ParseError(line.number, name + " takes a quoted string");
            // Drops the '"' marker added by Tokenize, leaving only the decoded text.
            const std::string text = line.words[1].substr(1);
            if (text.size() > f.maxLength)
                throw ParseError(line.number, name + " is longer than " + std::to_string(f.maxLength) + " characters");
            char* slot = f.slot(target);
            // Zeroing the whole slot first means a shorter string that replaces nothing leaves no
            // stray bytes after its terminator.
            std::memset(slot, 0, f.slotSize);
            std::memcpy(slot, text.data(), text.size());
            return true;
        }
        return false;
    }

    // Parses fields and inline objects up to the matching "end". `classId` is the class the
    // container's objects must match to be read inline, and -1 means none may be. The counts in
    // the record are filled in on "end", not taken from the text.
    void ParseContainer(ContainerDesc& container, int classId, int startLine, int depth)
    {
        if (depth > kMaxNesting)
            throw ParseError(startLine, "containers are nested more than 16 deep");
        // The tables are built once, on the first call, and shared by all later containers.
        static const auto numbers = ContainerNumbers();
        static const auto rects = ContainerRects();
        static const auto strings = ContainerStrings();
        std::set<std::string> seen;
        // The default version applies when the text gives no `version` line. A later `version`
        // line overrides it.
        container.record.cVersion = FOLDER_FILE_VERSION;
        while (const Line* line = Next()) {
            // Safe because ParseDescription keeps only lines with at least one word.
            const std::string& word = line->words[0];
            // Only a bare "end" closes the container. "end x" falls through to TakeField and is
            // reported as an unknown field.
            if (word == "end" && line->words.size() == 1) {
                int specs = 0;
                // The spec count is derived from the flags. For example, flags 1,0,3,0,0 give
                // nTotalSearchSpecs 2.
                for (std::uint8_t flag : container.record.cSearchSpecFlags)
                    specs += flag != 0 ? 1 : 0;
                container.record.nTotalSearchSpecs = static_cast<std::int16_t>(specs);
                if (container.objects.size() > 32767)
                    throw ParseError(startLine, "more than 32767 objects");
                // The object count written to the record always equals the number of parsed
                // objects, so the reader reads exactly that many back.
                container.record.nTotalPersistantObjects = static_cast<std::int16_t>(container.objects.size());
                return;
            }
            if (word == "object" && line->words.size() == 1) {
                // A nested container whose owning object differs in class from its parent was
                // given -1, and objects under it are refused. WriteContainer would not write them
                // either.
                if (depth > 1 && classId == -1)
                    throw ParseError(line->number, "a child container of another class reads no objects inline");
                container.objects.emplace_back();
                ParseObject(container.objects.back(), classId, line->number, depth);
                continue;
            }
            if (!TakeField(container, *line, numbers, rects, strings, seen))
                throw ParseError(line->number, "unknown field " + word);
        }
        throw ParseError(startLine, "container without \"end\"");
    }

    // Parses one object's fields up to "end", plus at most one inline container. `parentClassId`
    // decides whether that inline container may hold objects of its own.
    void ParseObject(ObjectDesc& object, int parentClassId, int startLine, int depth)
    {
        static const auto numbers = ObjectNumbers();
        static const auto rects = ObjectRects();
        static const auto strings = ObjectStrings();
        std::set<std::string> seen;
        while (const Line* line = Next()) {
            const std::string& word = line->words[0];
            if (word == "end" && line->words.size() == 1) {
                // Bit 0x20 of the class id marks a container-class object. Such an object must end
                // up with either a non-empty file or an inline container, which matches what
                // ReadContainer expects to find.
                const bool containerClass = (object.record.nClassID & 0x20) != 0;
                const bool hasFile = object.strings.szFile[0] != '\0';
                if (containerClass && !hasFile && !object.inlineContainer)
                    throw ParseError(startLine, "a container-class object needs a file or an inline container");
                return;
            }
            if (word == "container" && line->words.size() == 1) {
                const bool containerClass = (object.record.nClassID & 0x20) != 0;
                // The class_id line must come before "container", since the check needs the class
                // already known.
                if (!seen.count("class_id") || !containerClass)
                    throw ParseError(line->number, "an inline container follows a container-class class_id");
                // A `file` line, even one with an empty string, rules out an inline container.
                if (object.strings.szFile[0] != '\0' || seen.count("file"))
                    throw ParseError(line->number, "an object has either a file or an inline container");
                if (object.inlineContainer)
                    throw ParseError(line->number, "an object has one inline container");
                object.inlineContainer = std::make_unique<ContainerDesc>();
                // The child keeps the class id only when it equals the parent's class. Otherwise
                // -1 stops ParseContainer from accepting objects inside it.
                const int childClass = object.record.nClassID == parentClassId ? object.record.nClassID : -1;
                ParseContainer(*object.inlineContainer, childClass, line->number, depth + 1);
                continue;
            }
            // Guards the opposite order from the check above: a file given after an inline
            // container.
            if (word == "file" && object.inlineContainer)
                throw ParseError(line->number, "an object has either a file or an inline container");
            if (!TakeField(object, *line, numbers, rects, strings, seen))
                throw ParseError(line->number, "unknown field " + word);
        }
        throw ParseError(startLine, "object without \"end\"");
    }

    // Only non-empty lines, in source order, with their original line numbers.
    std::vector<Line> lines;
    std::size_t at = 0;
};

// ---- Writing ----

class VectorSink : public folderfile::ByteSink {
public:
    // Appends every write to the caller's vector, which must outlive the sink.
    explicit VectorSink(std::vector<std::uint8_t>& bytes) : bytes(bytes) {}
    // Always reports the full count as written, because a vector append either succeeds or throws.
    std::size_t Write(const void* data, std::size_t count) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }

private:
    std::vector<std::uint8_t>& bytes;
};

// Writes the container record, the control id when the version has one, and the strings. Then,
// with `withObjects`, each object and any inline container, all in the layout of this container's
// own version.
void WriteContainer(folderfile::ByteSink& out, const ContainerDesc& c, bool withObjects, int classId)
{
    // The version decides which optional words are emitted for this container and for all of its
    // objects.
    const int version = c.record.cVersion;
    folderfile::WriteContainerRecord(out, c.record);
    if (version >= FOLDER_FILE_VERSION_CONTROL_ID)
        folderfile::WriteWord(out, static_cast<std::int16_t>(c.controlId));
    folderfile::WriteContainerStrings(out, c.strings);
    if (!withObjects)
        return;
    for (const ObjectDesc& o : c.objects) {
        folderfile::WriteObjectRecord(out, o.record);
        if (version >= FOLDER_FILE_VERSION_RESTRICTED_OP)
            folderfile::WriteWord(out, o.restrictedOp);
        folderfile::WriteObjectStrings(out, o.strings);
        if (version >= FOLDER_FILE_VERSION_PERSISTANT_DATA) {
            folderfile::WriteWord(out, o.persistentDataCount);
            // Only the count is kept in a description, so the data block is written as
            // PERSISTANT_DATA_SIZE zero bytes whenever the count is positive.
            if (o.persistentDataCount > 0) {
                const std::vector<std::uint8_t> block(PERSISTANT_DATA_SIZE, 0);
                out.Write(block.data(), block.size());
            }
        }
        // An inline container is always written, but its objects go out only when its class
        // matches this container's class. ReadContainer applies the same rule.
        if (o.inlineContainer)
            WriteContainer(out, *o.inlineContainer, o.record.nClassID == classId, o.record.nClassID);
    }
}

// ---- Reading ----

class VectorSource : public folderfile::ByteSource {
public:
    // Reads from the caller's vector without copying it, keeping its own position.
    explicit VectorSource(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}
    std::size_t Read(void* data, std::size_t count) override
    {
        // Short reads at the end return fewer bytes, which the folderfile readers treat as a
        // cut-short record.
        const std::size_t n = std::min(count, bytes.size() - at);
        std::memcpy(data, bytes.data() + at, n);
        at += n;
        return n;
    }
    // Next byte without consuming it, or -1 at the end. ReadContainer takes it as the record's
    // version before reading the record.
    int Peek() const { return at < bytes.size() ? bytes[at] : -1; }
    std::size_t Remaining() const { return bytes.size() - at; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

// Thrown while reading bytes. ReadFolderFile catches it and returns its text as the error.
class ReadError {
public:
    explicit ReadError(std::string what) : text(std::move(what)) {}
    std::string text;
};

// Mirror of WriteContainer. It picks the record layout from the peeked version byte, reads
// nTotalPersistantObjects objects when `withObjects`, and recurses into an inline container for
// each container-class object that has no file.
void ReadContainer(VectorSource& in, ContainerDesc& c, bool withObjects, int classId, int depth)
{
    if (depth > kMaxNesting)
        throw ReadError("containers are nested more than 16 deep");
    const int version = in.Peek();
    if (version < FOLDER_FILE_VERSION_MIN || version > FOLDER_FILE_VERSION_MAX)
        throw ReadError(version < 0 ? "the container record is missing" : "unknown version " + std::to_string(version));
    // Versions below the compact one use the older 16-bit layout, read as a record and strings
    // together, with no control id, restricted-op word or persistent data.
    if (version < FOLDER_FILE_VERSION_COMPACT) {
        CONTAINERCTR_fstrUCT16 old;
        if (!folderfile::ReadContainerRecord16(in, old))
            throw ReadError("the container record is cut short");
        c.record = old.record;
        c.strings = old.strings;
    } else {
        std::int16_t word = 0;
        if (!folderfile::ReadContainerRecord(in, c.record) ||
            (version >= FOLDER_FILE_VERSION_CONTROL_ID && !folderfile::ReadWord(in, word)) ||
            !folderfile::ReadContainerStrings(in, c.strings))
            throw ReadError("the container record is cut short");
        // Stays 0 when the version has no control id word.
        c.controlId = static_cast<std::uint16_t>(word);
    }
    if (!withObjects)
        return;
    // A zero or negative object count reads no objects.
    for (int i = 0; i < c.record.nTotalPersistantObjects; ++i) {
        ObjectDesc o;
        if (version < FOLDER_FILE_VERSION_COMPACT) {
            OBJECTCTR_fstrUCT16 old;
            if (!folderfile::ReadObjectRecord16(in, old))
                throw ReadError("object record " + std::to_string(i + 1) + " is cut short");
            o.record = old.record;
            o.strings = old.strings;
        } else if (!folderfile::ReadObjectRecord(in, o.record) ||
                   (version >= FOLDER_FILE_VERSION_RESTRICTED_OP && !folderfile::ReadWord(in, o.restrictedOp)) ||
                   !folderfile::ReadObjectStrings(in, o.strings) ||
                   (version >= FOLDER_FILE_VERSION_PERSISTANT_DATA &&
                    (!folderfile::ReadWord(in, o.persistentDataCount) ||
                     (o.persistentDataCount > 0 && !folderfile::Skip(in, PERSISTANT_DATA_SIZE))))) {
            throw ReadError("object record " + std::to_string(i + 1) + " is cut short");
        }
        // Same test as ParseObject's: a container-class object with an empty file is followed by
        // its inline container.
        if ((o.record.nClassID & 0x20) != 0 && o.strings.szFile[0] == '\0') {
            o.inlineContainer = std::make_unique<ContainerDesc>();
            ReadContainer(in, *o.inlineContainer, o.record.nClassID == classId, o.record.nClassID, depth + 1);
        }
        c.objects.push_back(std::move(o));
    }
}

// ---- Printing ----

std::string Quoted(const char* text)
{
    // Escapes quote and backslash, and writes control bytes and bytes of 0x7F and above as \xhh,
    // so Tokenize reads the output back to the same bytes.
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High nibble first. For example, byte 0x1b becomes `\x1b`.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Flag fields print in hex, for example 32 as "0x20". All other widths print in decimal, keeping
// their sign.
std::string Shown(std::int64_t value, Width width)
{
    if (width == Width::Flags16) {
        std::ostringstream hex;
        hex << "0x" << std::hex << value;
        return hex.str();
    }
    return std::to_string(value);
}

// Prints only fields that hold something: numbers that are non-zero, rectangles with any non-zero
// coordinate, and non-empty strings. With `alwaysFirst`, the first number field is printed even
// when zero.
template <typename Target>
void PrintFields(std::ostringstream& out, const std::string& indent, Target& target,
                 const std::vector<NumberField<Target>>& numbers, const std::vector<RectField<Target>>& rects,
                 const std::vector<StringField<Target>>& strings, bool alwaysFirst)
{
    // `first` is cleared after the first number field, so only that one field is forced out.
    bool first = alwaysFirst;
    for (const auto& f : numbers) {
        const std::int64_t v = f.get(target);
        if (v != 0 || first)
            out << indent << f.name << ' ' << Shown(v, f.width) << '\n';
        first = false;
    }
    for (const auto& f : rects) {
        const FOLDERRECT& r = f.rect(target);
        if (r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0)
            out << indent << f.name << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
    }
    for (const auto& f : strings) {
        const char* text = f.slot(target);
        if (text[0] != '\0')
            out << indent << f.name << ' ' << Quoted(text) << '\n';
    }
}

// Declared early because objects and containers print each other recursively.
void PrintContainer(std::ostringstream& out, ContainerDesc& c, int depth);

void PrintObject(std::ostringstream& out, ObjectDesc& o, int depth)
{
    static const auto numbers = ObjectNumbers();
    static const auto rects = ObjectRects();
    static const auto strings = ObjectStrings();
    // Two spaces per depth level, with the fields indented one level further than the "object"
    // line.
    const std::string indent(2 * depth, ' ');
    out << indent << "object\n";
    // The class id is always shown: it says whether an inline container follows.
    PrintFields(out, indent + "  ", o, numbers, rects, strings, true);
    // Printed inside the object, before its "end", which is where ParseObject expects a nested
    // "container".
    if (o.inlineContainer)
        PrintContainer(out, *o.inlineContainer, depth + 1);
    out << indent << "end\n";
}

void PrintContainer(std::ostringstream& out, ContainerDesc& c, int depth)
{
    static const auto numbers = ContainerNumbers();
    static const auto rects = ContainerRects();
    static const auto strings = ContainerStrings();
    // The top container is printed at depth 0 with no indent.
    const std::string indent(2 * depth, ' ');
    out << indent << "container\n";
    PrintFields(out, indent + "  ", c, numbers, rects, strings, true);
    for (ObjectDesc& o : c.objects)
        PrintObject(out, o, depth + 1);
    out << indent << "end\n";
}

} // namespace

// Splits the text on '\n', tokenizes every line while keeping the source line numbers, and parses
// the non-empty ones. On failure it returns null and `error` holds "line N: ...".
std::unique_ptr<ContainerDesc> ParseDescription(std::string_view text, std::string& error)
{
    std::vector<Line> lines;
    int number = 0;
    try {
        while (!text.empty() || number == 0) {
            ++number;
            const std::size_t end = text.find('\n');
            const std::string_view raw = text.substr(0, end);
            // After the last newline the rest is empty. The loop stops instead of adding a line
            // for it.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            Line line = Tokenize(raw, number);
            if (!line.words.empty())
                lines.push_back(std::move(line));
            if (end == std::string_view::npos)
                break;
        }
        // Any ParseError from tokenizing or parsing leaves through the catch below.
        return Parser(std::move(lines)).Top();
    } catch (const ParseError& e) {
        error = e.text;
        return nullptr;
    }
}

// Serializes the whole tree into a new byte vector, starting with the top container and all of its
// objects.
std::vector<std::uint8_t> WriteFolderFile(const ContainerDesc& top)
{
    std::vector<std::uint8_t> bytes;
    VectorSink out(bytes);
    WriteContainer(out, top, true, TOP_LEVEL_CLASS_ID);
    return bytes;
}

// Reads exactly one top container. Leftover bytes after it are an error, so a file with trailing
// data is never taken as valid.
std::unique_ptr<ContainerDesc> ReadFolderFile(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    try {
        VectorSource in(bytes);
        auto top = std::make_unique<ContainerDesc>();
        ReadContainer(in, *top, true, TOP_LEVEL_CLASS_ID, 1);
        // For example, two bytes after the last record give the error "2 bytes follow the last
        // record".
        if (in.Remaining() != 0)
            throw ReadError(std::to_string(in.Remaining()) + " bytes follow the last record");
        return top;
    } catch (const ReadError& e) {
        error = e.text;
        return nullptr;
    }
}

// Renders the tree as text that ParseDescription accepts.
std::string PrintDescription(const ContainerDesc& top)
{
    std::ostringstream out;
    // The field accessors take non-const references. Printing only reads through them.
    PrintContainer(out, const_cast<ContainerDesc&>(top), 0);
    return out.str();
}

} // namespace flrtool
