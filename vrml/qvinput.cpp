#include "vrml/qvinput.h"

#include "kit/core/ovexstream.h"
#include "platform/win32/windows.h"
#include "vrml/qverror.h"
#include "vrml/qvnode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view HEADERS[] = {"#VRML V1.0 ascii", "#Inventor V1.0 ascii"};
// Only this many leading characters of the first line are compared with the headers.
constexpr std::size_t HEADER_COMPARED = 4;
constexpr std::size_t HEADER_LINE_BYTES = 256;
// Longest number text converted; a longer one is consumed and fails.
constexpr std::size_t NUMBER_BYTES = 256;
// Identifiers keep this many characters; further ones are consumed and dropped.
constexpr std::size_t IDENTIFIER_CHARS = 255;

// A number's characters as they are taken; `overflow` once there were more than fit.
struct NumberText {
    char text[NUMBER_BYTES];
    std::size_t length = 0;
    bool overflow = false;

    void add(int c)
    {
        if (length < NUMBER_BYTES - 1)
            text[length++] = static_cast<char>(c);
        else
            overflow = true;
    }
};

// Takes the characters of one class from the input; returns how many.
std::size_t TakeRun(QvInput& in, NumberText& number, unsigned char cls)
{
    std::size_t taken = 0;
    while (qvchar::is(in.peek(), cls)) {
        number.add(in.next());
        ++taken;
    }
    return taken;
}

unsigned DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// The magnitude of digits in `base`, stopping at the first digit the base does not have (a leading 0 makes
// a number octal, so 09 is 0), saturated above the 32-bit range.
std::uint64_t Magnitude(std::string_view digits, unsigned base)
{
    constexpr std::uint64_t SATURATED = std::uint64_t{1} << 33;
    std::uint64_t value = 0;
    for (char c : digits) {
        unsigned d = DigitValue(c);
        if (d >= base)
            break;
        value = std::min(value * base + d, SATURATED);
    }
    return value;
}

float ToFloat(double d)
{
    constexpr double LARGEST = std::numeric_limits<float>::max();
    if (d > LARGEST)
        return std::numeric_limits<float>::infinity();
    if (d < -LARGEST)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

} // namespace

QvInput::QvInput() = default;

QvInput::~QvInput() = default;

void QvInput::setStream(OvexStream* newStream)
{
    stream = newStream;
    lineNum = 1;
    openAtEnd = 0;
    headerRead = false;
    readable = true;
    container = nullptr;
    window = nullptr;
    nodeCount = 0;
    backBuf.makeEmpty();
    inBackBuf = false;
    openNodes.clear();
    streamDone = stream == nullptr;
    direct = dynamic_cast<OvexStreamHugeMemory*>(stream);
    if (direct) {
        blockStart = direct->pGetData();
        blockOffset = 0;
        long size = std::max(direct->lGetStreamSize(), 0L);
        cur = blockStart + std::clamp(direct->Tell(), 0L, size);
        end = blockStart + size;
        return;
    }
    if (block.empty())
        block.resize(HISTORY_BYTES + BLOCK_BYTES);
    blockStart = block.data();
    blockOffset = stream ? stream->Tell() : 0;
    cur = end = blockStart;
}

// ---- the scanner ----

int QvInput::refillPeek()
{
    return refill() ? *cur : -1;
}

int QvInput::refillNext()
{
    return refill() ? *cur++ : -1;
}

bool QvInput::refill()
{
    while (cur >= end) {
        if (inBackBuf) {
            resumeMain();
            continue;
        }
        if (direct || streamDone)
            return false;
        // Keep a few bytes before the position so that the character just read can still be put back.
        auto* base = block.data();
        std::size_t keep = std::min(HISTORY_BYTES, static_cast<std::size_t>(cur - base));
        std::memmove(base, cur - keep, keep);
        blockOffset += static_cast<long>(cur - keep - base);
        unsigned long got = stream->StreamIn(base + keep, BLOCK_BYTES);
        cur = base + keep;
        end = cur + std::min<unsigned long>(got, BLOCK_BYTES);
        if (got == 0) {
            streamDone = true;
            return false;
        }
    }
    return true;
}

void QvInput::resumeMain()
{
    inBackBuf = false;
    cur = savedCur;
    end = savedEnd;
    backBuf.makeEmpty();
}

namespace {
// Messages dispatched per pump at most, so that a message that posts itself again cannot hold the read.
constexpr int MAX_MESSAGES_PER_PUMP = 4096;
// The least time between two pumps of a read that let timers through.
constexpr DWORD READ_TIMER_INTERVAL_MS = 50;
} // namespace

bool QvDispatchWaitingMessages(HWND window, bool withTimers)
{
    MSG msg{};
    // A due timer is left waiting for a pump that takes timers, never dropped: the host's own deadline check
    // runs on a timer. Each timer ticks once per pump: a tick whose handling outlasts the timer's period would
    // otherwise find the timer due again at once, and the pump would run tick after tick up to its limit.
    // Posted messages come before timers, so a timer first means nothing else waits.
    std::vector<std::pair<HWND, WPARAM>> ticked;
    for (int i = 0; i < MAX_MESSAGES_PER_PUMP; ++i) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            break;
        if (msg.message == WM_TIMER) {
            const std::pair<HWND, WPARAM> timer{msg.hwnd, msg.wParam};
            if (!withTimers || std::find(ticked.begin(), ticked.end(), timer) != ticked.end())
                break;
            ticked.push_back(timer);
        }
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            break;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !window || IsWindow(window);
}

void QvPumpWaitingMessages(QvInput& input)
{
    // Timers (the view's walk all its children) go at most every READ_TIMER_INTERVAL_MS, not after every node.
    const DWORD now = GetTickCount();
    const bool timers = !input.timersPumped || now - input.lastTimerPump >= READ_TIMER_INTERVAL_MS;
    if (timers) {
        input.timersPumped = true;
        input.lastTimerPump = now;
    }
    if (!QvDispatchWaitingMessages(input.window, timers))
        input.container = nullptr;
}

void QvInput::beforeNode()
{
    QvPumpWaitingMessages(*this);
    if (beforeNodeHook)
        beforeNodeHook(*this);
    if (!direct)
        return;
    // The hook dispatches messages; a memory block read in place is looked up again in case it moved.
    const unsigned char* base = direct->pGetData();
    long size = std::max(direct->lGetStreamSize(), 0L);
    auto rebase = [&](const unsigned char*& p) { p = base + std::clamp(static_cast<long>(p - blockStart), 0L, size); };
    if (inBackBuf) {
        rebase(savedCur);
        savedEnd = base + size;
    } else {
        rebase(cur);
        end = base + size;
    }
    blockStart = base;
}

long QvInput::tell() const
{
    const unsigned char* at = inBackBuf ? savedCur : cur;
    return blockOffset + static_cast<long>(at - blockStart);
}

bool QvInput::isOpen(const QvNode* node) const
{
    return std::find(openNodes.begin(), openNodes.end(), node) != openNodes.end();
}

// ---- characters ----

bool QvInput::get(char& c)
{
    if (!ensureHeader())
        return false;
    int ch = next();
    if (ch < 0) {
        c = static_cast<char>(0xFF);
        return false;
    }
    c = static_cast<char>(ch);
    return true;
}

bool QvInput::read(char& c)
{
    return skipWhiteSpace() && get(c);
}

void QvInput::putBack(char c)
{
    if (inBackBuf) {
        if (cur > reinterpret_cast<const unsigned char*>(backBuf.getString())) {
            --cur;
            return;
        }
    } else if (cur > blockStart && cur[-1] == static_cast<unsigned char>(c)) {
        --cur;
        return;
    }
    putBack(std::string_view(&c, 1));
}

void QvInput::putBack(std::string_view text)
{
    if (text.empty())
        return;
    QvString queued;
    queued.assign(text);
    if (inBackBuf) {
        // Text still waiting in the put-back buffer follows the new text; nothing is dropped.
        queued.append(std::string_view(reinterpret_cast<const char*>(cur), static_cast<std::size_t>(end - cur)));
    } else {
        savedCur = cur;
        savedEnd = end;
        inBackBuf = true;
    }
    backBuf = std::move(queued);
    cur = reinterpret_cast<const unsigned char*>(backBuf.getString());
    end = cur + backBuf.getLength();
}

bool QvInput::eof()
{
    return peek() < 0;
}

// ---- header, white space and comments ----

bool QvInput::checkHeader()
{
    headerRead = true;
    int first = next();
    bool valid = false;
    if (first == '#') {
        char line[HEADER_LINE_BYTES];
        std::size_t length = 0;
        line[length++] = '#';
        for (int c = next(); c >= 0; c = next()) {
            // The line ends at CR, LF or CR LF; the LF of a CR LF is then white space that counts no line.
            if (c == '\n' || c == '\r') {
                ++lineNum;
                break;
            }
            // The rest of an overlong line is consumed without being stored.
            if (length < HEADER_LINE_BYTES - 1)
                line[length++] = static_cast<char>(c);
        }
        std::string_view head(line, length);
        for (std::string_view header : HEADERS) {
            if (head.size() >= HEADER_COMPARED && head.substr(0, HEADER_COMPARED) == header.substr(0, HEADER_COMPARED))
                valid = true;
        }
    } else if (first >= 0) {
        putBack(static_cast<char>(first));
    }
    if (!valid) {
        QvPostReadError(this, "File does not have a valid header string");
        readable = false;
    }
    return valid;
}

void QvInput::skipComment()
{
    // A comment runs to its line's end (CR, LF or CR LF, left for the white space to count) or to the end of
    // the input: a world whose last line is a comment is whole.
    for (;;) {
        if (cur >= end && !refill())
            return;
        while (cur < end && *cur != '\n' && *cur != '\r')
            ++cur;
        if (cur < end)
            return;
    }
}

bool QvInput::afterCR(const unsigned char* p) const
{
    const auto* lowest = inBackBuf ? reinterpret_cast<const unsigned char*>(backBuf.getString()) : blockStart;
    return p > lowest && p[-1] == '\r';
}

void QvInput::countLineEnd(const unsigned char* p)
{
    if (*p == '\r' || (*p == '\n' && !afterCR(p)))
        ++lineNum;
}

bool QvInput::skipWhiteSpace()
{
    if (!ensureHeader())
        return false;
    for (;;) {
        while (cur < end && (qvchar::classes[*cur] & qvchar::WHITE)) {
            countLineEnd(cur);
            ++cur;
        }
        if (cur < end) {
            if (*cur != '#')
                return true;
            ++cur;
            skipComment();
        } else if (!refill()) {
            return true;
        }
    }
}

void QvInput::skipToClosingBrace(bool putBackBrace)
{
    int depth = 1;
    for (int c = next(); c >= 0; c = next()) {
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            if (putBackBrace)
                putBack('}');
            return;
        } else if (c == '\n' || c == '\r') {
            countLineEnd(cur - 1);
        }
    }
}

// ---- strings and names ----

bool QvInput::read(QvString& s)
{
    if (!skipWhiteSpace())
        return false;
    s.makeEmpty();
    int first = next();
    if (first < 0)
        return false;
    auto runOf = [&](auto ends) {
        const unsigned char* start = cur;
        while (cur < end && !ends(*cur))
            ++cur;
        s.append(std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(cur - start)));
    };
    if (first != '"') {
        --cur;
        auto white = [](unsigned char c) { return (qvchar::classes[c] & qvchar::WHITE) != 0; };
        do
            runOf(white);
        while (cur >= end && refill());
        return true;
    }
    auto special = [](unsigned char c) { return c == '"' || c == '\\' || c == '\n' || c == '\r'; };
    for (;;) {
        runOf(special);
        int c = next();
        if (c < 0 || c == '"')
            return true;
        if (c == '\n' || c == '\r') {
            // Kept as written; each line end counts once, whatever its form.
            countLineEnd(cur - 1);
            s.append(std::string_view(c == '\n' ? "\n" : "\r"));
        } else if (c == '\\') {
            // Only a quote is escaped; any other character after the backslash is read normally.
            if (peek() == '"') {
                next();
                s.append("\"");
            } else {
                s.append("\\");
            }
        }
    }
}

bool QvInput::readIdentifier(QvName& n)
{
    if (!qvchar::is(peek(), qvchar::IDSTART)) {
        n = QvName();
        return true;
    }
    const unsigned char* p = cur;
    while (p < end && (qvchar::classes[*p] & qvchar::IDCHAR))
        ++p;
    if (p < end) {
        // The whole identifier lies in the block: intern it from there.
        std::size_t length = std::min(static_cast<std::size_t>(p - cur), IDENTIFIER_CHARS);
        n = QvName(std::string_view(reinterpret_cast<const char*>(cur), length));
        cur = p;
        return true;
    }
    char text[IDENTIFIER_CHARS];
    std::size_t length = 0;
    while (qvchar::is(peek(), qvchar::IDCHAR)) {
        int c = next();
        if (length < IDENTIFIER_CHARS)
            text[length++] = static_cast<char>(c);
    }
    n = QvName(std::string_view(text, length));
    return true;
}

bool QvInput::read(QvName& n, bool validIdent)
{
    if (!skipWhiteSpace())
        return false;
    if (validIdent)
        return readIdentifier(n);
    QvString s;
    if (!read(s))
        return false;
    n = QvName(s.view());
    return true;
}

// ---- numbers ----

bool QvInput::readInteger(bool isSigned, std::uint32_t& magnitude, bool& negative)
{
    if (!skipWhiteSpace())
        return false;
    NumberText number;
    negative = false;
    if (isSigned && (peek() == '-' || peek() == '+')) {
        negative = next() == '-';
    }
    std::size_t digits = 0;
    bool hex = false;
    if (peek() == '0') {
        number.add(next());
        ++digits;
        if (peek() == 'x') {
            number.add(next());
            hex = true;
            digits += 1 + TakeRun(*this, number, qvchar::HEX);
        } else {
            digits += TakeRun(*this, number, qvchar::DIGIT);
        }
    } else {
        digits = TakeRun(*this, number, qvchar::DIGIT);
    }
    if (digits < (hex ? 3u : 1u) || number.overflow)
        return false;
    std::string_view text(number.text, number.length);
    std::uint64_t value;
    if (hex)
        value = Magnitude(text.substr(2), 16);
    else if (text[0] == '0')
        value = Magnitude(text.substr(1), 8);
    else
        value = Magnitude(text, 10);
    magnitude = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
    if (value > std::numeric_limits<std::uint32_t>::max())
        magnitude = std::numeric_limits<std::uint32_t>::max();
    return true;
}

bool QvInput::read(std::int32_t& i)
{
    std::uint32_t magnitude;
    bool negative;
    if (!readInteger(true, magnitude, negative))
        return false;
    // Clamped to the 32-bit range, as a base-0 string-to-long conversion does.
    std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    i = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
    return true;
}

bool QvInput::read(std::int16_t& s)
{
    std::int32_t value;
    if (!read(value))
        return false;
    s = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
    return true;
}

bool QvInput::read(std::uint32_t& u)
{
    bool negative;
    return readInteger(false, u, negative);
}

bool QvInput::read(float& f)
{
    if (!skipWhiteSpace())
        return false;
    NumberText number;
    if (peek() == '-')
        number.add(next());
    else if (peek() == '+')
        next();
    std::size_t digits = TakeRun(*this, number, qvchar::DIGIT);
    if (peek() == '.') {
        number.add(next());
        digits += TakeRun(*this, number, qvchar::DIGIT);
    }
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (peek() == 'e' || peek() == 'E') {
        number.add(next());
        if (peek() == '-' || peek() == '+') {
            negativeExponent = peek() == '-';
            number.add(next());
        }
        if (TakeRun(*this, number, qvchar::DIGIT) == 0)
            return false;
    }
    if (number.overflow)
        return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.text, number.text + number.length, value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: too small becomes zero, too large infinity, each with its sign.
        bool negative = number.text[0] == '-';
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
        value = negative ? -value : value;
    } else if (ec != std::errc()) {
        return false;
    }
    f = ToFloat(value);
    return true;
}

// ---- references ----

void QvInput::addReference(const QvName& name, QvNode* node)
{
    references.enter(name.key(), node);
    node->setName(name);
}

QvNode* QvInput::findReference(const QvName& name) const
{
    void* node = nullptr;
    references.find(name.key(), node);
    return static_cast<QvNode*>(node);
}
