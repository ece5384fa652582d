#pragma once
// QvInput: the VRML reader's tokeniser. It checks the header line on the first read, skips white space and
// comments, counts lines, and delivers the token each caller asks for; any token can be put back. It also
// carries the state of one read: the DEF names, the view that shows progress, the count of nodes created.
//
// Bytes are taken from the stream in large blocks (or straight from a memory stream's block) and scanned
// from there: the inner loops make no virtual call and no allocation per character or token. The end of
// input is a status of its own, so bytes 0 and 0xFF are ordinary data.

#include "platform/win32/wintypes.h"
#include "vrml/qvdict.h"
#include "vrml/qvstring.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class OvexStream;
class OvexStreamHugeMemory;
class Ovex3DContainer;
class QvNode;
class QvInput;

// Run before each node is created, after the message pump: the load driver shows the parse progress here.
using QvBeforeNodeHook = void (*)(QvInput& input);

// Keeps the host responsive while a world is read: removes every waiting message and dispatches it; due
// timers go only every few tens of milliseconds and wait meanwhile. A quit message is put back for the host's
// own loop. When the input's window is gone, the input loses its container, so nothing shows progress in a
// view that closed meanwhile.
void QvPumpWaitingMessages(QvInput& input);

// Removes and dispatches the waiting messages of the thread (timer messages only `withTimers`, else they
// stay due for a later pump; a quit message is put back for the host's loop, and at most a few thousand go
// per call, so a message that posts itself again cannot hold a load). False when `window` is given and is no
// longer a window.
bool QvDispatchWaitingMessages(HWND window, bool withTimers);

// Nodes nest at most this deep; a deeper node fails the read.
inline constexpr int QV_MAX_NODE_DEPTH = 256;

class QvInput {
public:
    QvInput();
    ~QvInput();
    QvInput(const QvInput&) = delete;
    QvInput& operator=(const QvInput&) = delete;

    // Attaches the stream (read from its current position, not owned) and resets the read.
    void setStream(OvexStream* stream);
    OvexStream* getCurStream() const { return stream; }

    // The next raw character, no skipping; false at the end of input (the character is then 0xFF).
    bool get(char& c);
    // The next character after white space and comments.
    bool read(char& c);
    // A string token: quoted ("...", \" stands for a quote) or bare (up to the next white space).
    bool read(QvString& s);
    // With validIdent, an identifier (possibly empty); without, a string token made a name.
    bool read(QvName& n, bool validIdent = false);
    // Integers: decimal, 0x hexadecimal or 0 octal, clamped to the type's range (16-bit: the low 16 bits).
    bool read(std::int32_t& i);
    bool read(std::int16_t& s);
    bool read(std::uint32_t& u);
    bool read(float& f);

    // Returns the character last read, or queues a whole text to be read before the rest of the input.
    void putBack(char c);
    void putBack(std::string_view text);

    // True when no character is left.
    bool eof();
    bool skipWhiteSpace();
    bool checkHeader();
    // Skips raw characters to the brace that closes the current body (depth 1 at the start), counting the
    // lines it passes; no comment or string is recognised. The closing brace is consumed, or put back when
    // `putBackBrace`. Stops at the end of input.
    void skipToClosingBrace(bool putBackBrace);

    // DEF names of this read, keyed by the name as written in the file.
    void addReference(const QvName& name, QvNode* node);
    QvNode* findReference(const QvName& name) const;
    void clearReferences() { references.clear(); }

    // The line being read: a line ends at CR, LF or CR LF alike (CR LF counts once).
    int getLineNum() const { return lineNum; }

    // The read met the end of input with `open` nodes' bodies still open (their closing braces missing): they
    // are kept as if closed there, and the read tells it once. The most seen is kept.
    void noteOpenAtEnd(int open) { openAtEnd = std::max(openAtEnd, open); }
    int getOpenAtEnd() const { return openAtEnd; }
    // Whether the input ends inside a node: nodes are open and nothing but white space and comments is left
    // (both are passed over). A read that failed here failed for want of input, not for what the world says.
    bool endsInsideNode() { return openDepth() > 0 && skipWhiteSpace() && eof(); }
    bool isReadable() const { return readable; }
    // Offset in the stream of the next character to be read.
    long tell() const;

    // Nodes whose bodies are being read, outermost first: a USE of one of them would make a cycle.
    bool isOpen(const QvNode* node) const;
    int openDepth() const { return static_cast<int>(openNodes.size()); }
    void openNode(QvNode* node) { openNodes.push_back(node); }
    void closeNode() { openNodes.pop_back(); }

    // Before each node: pumps the message queue (QvPumpWaitingMessages), then runs the before-node hook;
    // memory blocks read in place may have moved under either.
    void beforeNode();

    Ovex3DContainer* container = nullptr;
    HWND window = nullptr;
    int nodeCount = 0;
    QvBeforeNodeHook beforeNodeHook = nullptr;
    // Window-layer time the read last let timers through its message pump.
    std::uint32_t lastTimerPump = 0;
    bool timersPumped = false;

    // The scanner, for the field and node readers.
    // Next byte without taking it, -1 at the end.
    int peek() { return cur < end ? *cur : refillPeek(); }
    // Takes the next byte, -1 at the end.
    int next() { return cur < end ? *cur++ : refillNext(); }

private:
    static constexpr std::size_t BLOCK_BYTES = 64 * 1024;
    // Bytes kept before the read position when a block is refilled, so a character can be put back.
    static constexpr std::size_t HISTORY_BYTES = 16;

    bool ensureHeader() { return headerRead ? readable : checkHeader(); }
    int refillPeek();
    int refillNext();
    // Makes bytes available at `cur`; false at the end of input.
    bool refill();
    void resumeMain();
    bool readInteger(bool isSigned, std::uint32_t& magnitude, bool& negative);
    bool readIdentifier(QvName& n);
    void skipComment();
    // Whether the byte before `p` in the buffer being read is a CR (unknown at a buffer's start: no).
    bool afterCR(const unsigned char* p) const;
    // Counts a line when `p` is a CR, or an LF that does not end a CR LF.
    void countLineEnd(const unsigned char* p);

    OvexStream* stream = nullptr;
    int lineNum = 1;
    int openAtEnd = 0;
    bool headerRead = false;
    bool readable = false;
    QvDict references{251};
    // Text put back to be read again; while it is read, cur and end point into it.
    QvString backBuf;
    bool inBackBuf = false;

    // The bytes being read.
    const unsigned char* cur = nullptr;
    const unsigned char* end = nullptr;
    // Start of the current block of the stream, its offset in the stream, and the block itself.
    const unsigned char* blockStart = nullptr;
    long blockOffset = 0;
    std::vector<unsigned char> block;
    // A memory stream read in place, or null when the stream is read in blocks.
    OvexStreamHugeMemory* direct = nullptr;
    bool streamDone = false;
    // The main position while the put-back text is read.
    const unsigned char* savedCur = nullptr;
    const unsigned char* savedEnd = nullptr;

    std::vector<QvNode*> openNodes;
};

// Character classes of the reader, on the byte value; bytes 0x80-0xFF are neither letters, digits, white
// space nor control characters.
namespace qvchar {
inline constexpr unsigned char WHITE = 0x01;
inline constexpr unsigned char DIGIT = 0x02;
inline constexpr unsigned char HEX = 0x04;
inline constexpr unsigned char IDSTART = 0x08;
inline constexpr unsigned char IDCHAR = 0x10;
inline constexpr unsigned char DEFSTART = 0x20;
inline constexpr unsigned char DEFCHAR = 0x40;
inline constexpr unsigned char OCTAL = 0x80;

constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> t{};
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
        t[c] |= WHITE;
    for (int c = 0; c < 256; ++c) {
        bool digit = c >= '0' && c <= '9';
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (digit)
            t[c] |= DIGIT | HEX | IDCHAR;
        if (c >= '0' && c <= '7')
            t[c] |= OCTAL;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            t[c] |= HEX;
        if (letter || c == '_')
            t[c] |= IDSTART | IDCHAR | DEFSTART;
        bool control = c < 32 || c == 127;
        bool punctuation = c == '+' || c == '\'' || c == '"' || c == '\\' || c == '{' || c == '}';
        if (!control && !punctuation && c != ' ')
            t[c] |= DEFCHAR;
    }
    return t;
}

inline constexpr std::array<unsigned char, 256> classes = makeClasses();

inline bool is(int c, unsigned char cls) { return c >= 0 && (classes[static_cast<std::size_t>(c)] & cls) != 0; }
} // namespace qvchar
