#pragma once
// The VRML reader's strings: QvString, a string with a small inline buffer, and QvName, an interned text
// whose identity is its entry in the module-wide name table.

#include <cstdint>
#include <string_view>

class QvString {
public:
    QvString() = default;
    QvString(const char* text);
    QvString(const QvString& other);
    QvString& operator=(const QvString& other);
    QvString& operator=(const char* text);
    QvString(QvString&& other) noexcept;
    QvString& operator=(QvString&& other) noexcept;
    ~QvString();

    // Assigns or appends `length` bytes of `text`; the text may lie inside this string's own storage.
    void assign(std::string_view text);
    void append(std::string_view text);
    QvString& operator+=(const char* text);

    const char* getString() const { return string; }
    int getLength() const { return length; }
    // The whole text, bytes of value 0 included.
    std::string_view view() const { return std::string_view(string, static_cast<std::size_t>(length)); }
    // Empties the string and returns it to its inline buffer, freeing a heap block.
    void makeEmpty();

    static std::uint32_t hash(std::string_view text);

    friend bool operator==(const QvString& a, std::string_view b) { return a.view() == b; }

private:
    static constexpr int INLINE_BYTES = 32;

    bool isInline() const { return string == staticStorage; }
    void freeHeap();
    bool owns(const char* p) const;
    // Makes room for `bytes` bytes (length plus one), keeping the current text when `keepText`.
    void reserve(int bytes, bool keepText);

    char* string = staticStorage;
    // Size of the heap block, or the length plus one of the last text put in the inline buffer.
    int storageSize = 1;
    char staticStorage[INLINE_BYTES] = {};
    // Kept apart from the terminator so that a text holding a byte 0 keeps its whole length.
    int length = 0;
};

struct QvNameEntry;

class QvName {
public:
    // The empty name; empty names never touch the name table.
    QvName() = default;
    QvName(std::string_view text);
    QvName(const char* text) : QvName(std::string_view(text ? text : "")) {}
    QvName(const QvString& text) : QvName(text.view()) {}

    const char* getString() const;
    int getLength() const;
    std::string_view view() const;
    // The unique address of this name's text: equal for equal names, the key of the reader's dictionaries.
    std::uintptr_t key() const { return reinterpret_cast<std::uintptr_t>(getString()); }
    bool isEmpty() const { return entry == nullptr; }

    friend bool operator==(const QvName& a, const QvName& b) { return a.entry == b.entry; }

    // Releases the whole name table: every entry and every text block. While a read is active (a nested read
    // ends inside an outer one), the release is deferred until the outermost read ends.
    static void freeTable();

    // Reads in progress; the table is only released when none is. Called by QvNode::init and QvNode::term.
    static void beginRead();
    static void endRead();

private:
    const QvNameEntry* entry = nullptr;
};
