/*
 * QvString keeps a text either in its built-in staticStorage or in a block from malloc. It tracks
 * length and, while the text is inline, keeps storageSize as length plus one. assign and append
 * copy out any text that lies in their own storage before changing it. QvName interns non-empty
 * texts in one table shared by the process: a chained hash table whose entries come from pools of
 * 256 and whose texts come from 4000-byte blocks or from heap copies of their own. The table is
 * created on the first interned name, and freeTable releases it at once or, while beginRead calls
 * outnumber endRead calls, on the endRead that balances them.
 */
#include "vrml/qvstring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// ---- QvString ----

QvString::QvString(const char* text)
{
    assign(text ? std::string_view(text) : std::string_view());
}

QvString::QvString(const QvString& other)
{
    assign(other.view());
}

QvString& QvString::operator=(const QvString& other)
{
    if (this != &other)
        assign(other.view());
    return *this;
}

QvString& QvString::operator=(const char* text)
{
    assign(text ? std::string_view(text) : std::string_view());
    return *this;
}

QvString::QvString(QvString&& other) noexcept
{
    *this = std::move(other);
}

QvString& QvString::operator=(QvString&& other) noexcept
{
    if (this == &other)
        return *this;
    // A text in staticStorage cannot be handed over, so it is copied and other keeps it; a heap
    // block is taken over, and other is left empty in its inline storage.
    if (other.isInline()) {
        assign(other.view());
        return *this;
    }
    freeHeap();
    string = other.string;
    storageSize = other.storageSize;
    length = other.length;
    other.string = other.staticStorage;
    other.staticStorage[0] = '\0';
    other.storageSize = 1;
    other.length = 0;
    return *this;
}

QvString::~QvString()
{
    freeHeap();
}

void QvString::freeHeap()
{
    if (!isInline())
        std::free(string);
    string = staticStorage;
}

// Lets assign and append spot a view into their own text, which reserve or freeHeap could move or
// free before the copy.
bool QvString::owns(const char* p) const
{
    auto at = reinterpret_cast<std::uintptr_t>(p);
    auto begin = reinterpret_cast<std::uintptr_t>(string);
    std::uintptr_t size = isInline() ? INLINE_BYTES : static_cast<std::uintptr_t>(storageSize);
    return at >= begin && at < begin + size;
}

// A size under INLINE_BYTES moves the text back into staticStorage (when keepText) and sets
// storageSize to that size. A heap block already big enough is kept; otherwise a new block is
// allocated, and a failed malloc throws with the string unchanged.
void QvString::reserve(int bytes, bool keepText)
{
    if (bytes < INLINE_BYTES) {
        if (!isInline()) {
            if (keepText)
                std::memcpy(staticStorage, string, static_cast<std::size_t>(length) + 1);
            freeHeap();
        }
        storageSize = bytes;
        return;
    }
    if (!isInline() && storageSize >= bytes)
        return;
    char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (!block)
        throw std::bad_alloc();
    if (keepText)
        std::memcpy(block, string, static_cast<std::size_t>(length) + 1);
    freeHeap();
    string = block;
    storageSize = bytes;
}

void QvString::assign(std::string_view text)
{
    if (owns(text.data())) {
        // The text is part of this string: copy it out before the storage changes.
        QvString copy;
        copy.assign(text);
        *this = std::move(copy);
        return;
    }
    // n counts the terminator: "abc" reserves 4 bytes and sets length to 3.
    int n = static_cast<int>(text.size()) + 1;
    reserve(n, false);
    if (!text.empty())
        std::memcpy(string, text.data(), text.size());
    string[text.size()] = '\0';
    length = n - 1;
    if (isInline())
        storageSize = n;
}

void QvString::append(std::string_view text)
{
    if (text.empty())
        return;
    if (owns(text.data())) {
        QvString copy;
        copy.assign(text);
        append(copy.view());
        return;
    }
    int n = length + static_cast<int>(text.size()) + 1;
    // A heap block is never smaller than INLINE_BYTES, so a heap string whose result would fit
    // inline stays on the heap. Growing from 99 to 109 characters in a 100-byte block gives n =
    // 110 and a new block of max(110, 200) = 200.
    if (n >= INLINE_BYTES && (isInline() || storageSize < n)) {
        // Strings grow by chunks while they are read; doubling keeps that linear.
        int want = isInline() ? n : std::max(n, storageSize * 2);
        reserve(want, true);
    }
    std::memcpy(string + length, text.data(), text.size());
    length = n - 1;
    string[length] = '\0';
    if (isInline())
        storageSize = n;
}

QvString& QvString::operator+=(const char* text)
{
    append(text ? std::string_view(text) : std::string_view());
    return *this;
}

void QvString::makeEmpty()
{
    freeHeap();
    staticStorage[0] = '\0';
    storageSize = 1;
    length = 0;
}

// Shifts run 0, 5, 10, 15, 20, then 1, 6, 11, 16, 21, 2, and so on; a byte of 0x80 or more sets
// the high bits through its sign.
std::uint32_t QvString::hash(std::string_view text)
{
    std::uint32_t h = 0;
    int shift = 0;
    for (char ch : text) {
        // Each byte counts as a signed 8-bit value, widened with its sign.
        auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
        h ^= c << shift;
        shift += 5;
        if (shift > 24)
            shift -= 24;
    }
    return h;
}

// ---- QvName and the name table ----

struct QvNameEntry {
    const char* string = nullptr;
    int length = 0;
    std::uint32_t hashValue = 0;
    QvNameEntry* next = nullptr;
};

namespace {

constexpr std::uint32_t NAME_TABLE_BUCKETS = 1999;
constexpr int NAME_BLOCK_BYTES = 4000;

struct NameBlock {
    char text[NAME_BLOCK_BYTES];
    int used = 0;
    NameBlock* previous = nullptr;
};

// Entries are carved from pools as texts are from blocks, so that interning costs no allocation per name.
struct EntryPool {
    static constexpr int ENTRIES = 256;
    QvNameEntry entries[ENTRIES];
    int used = 0;
    EntryPool* previous = nullptr;
};

struct NameTable {
    NameTable() : buckets(NAME_TABLE_BUCKETS, nullptr) {}

    // Starts at 1999 buckets and grows once the chains get long, so interning stays fast in large worlds.
    std::vector<QvNameEntry*> buckets;
    std::size_t entries = 0;
    NameBlock* blocks = nullptr;
    EntryPool* pools = nullptr;
    // Texts of a block's size or more, each in a heap copy of its own.
    struct LongText {
        char* text;
        LongText* next;
    };
    LongText* longTexts = nullptr;

    // Every text and entry goes with the table, so entries held by QvName objects are valid only
    // until the table is released.
    ~NameTable()
    {
        while (blocks)
            delete std::exchange(blocks, blocks->previous);
        while (pools)
            delete std::exchange(pools, pools->previous);
        while (longTexts) {
            LongText* t = std::exchange(longTexts, longTexts->next);
            delete[] t->text;
            delete t;
        }
    }

    // Each text stays until the table goes. With 3990 bytes of a block used, a 15-byte text
    // (terminator included) starts a new block, and the old block's tail stays unused.
    const char* storeText(std::string_view text)
    {
        int bytes = static_cast<int>(text.size()) + 1;
        char* copy;
        if (bytes >= NAME_BLOCK_BYTES) {
            copy = new char[static_cast<std::size_t>(bytes)];
            longTexts = new LongText{copy, longTexts};
        } else {
            if (!blocks || NAME_BLOCK_BYTES - blocks->used < bytes) {
                auto* block = new NameBlock;
                block->previous = blocks;
                blocks = block;
            }
            copy = blocks->text + blocks->used;
            blocks->used += bytes;
        }
        if (!text.empty())
            std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        return copy;
    }

    QvNameEntry* newEntry()
    {
        if (!pools || pools->used == EntryPool::ENTRIES) {
            auto* pool = new EntryPool;
            pool->previous = pools;
            pools = pool;
        }
        return &pools->entries[pools->used++];
    }

    // The stored hash is compared before the length and bytes, and a new entry goes to the front
    // of its chain. With 1999 buckets, the 3999th entry triggers a rehash to 7997 buckets.
    const QvNameEntry* intern(std::string_view text)
    {
        std::uint32_t h = QvString::hash(text);
        QvNameEntry*& head = buckets[h % buckets.size()];
        for (const QvNameEntry* e = head; e; e = e->next) {
            if (e->hashValue == h && static_cast<std::size_t>(e->length) == text.size()
                && std::memcmp(e->string, text.data(), text.size()) == 0)
                return e;
        }
        QvNameEntry* e = newEntry();
        e->string = storeText(text);
        e->length = static_cast<int>(text.size());
        e->hashValue = h;
        e->next = head;
        head = e;
        if (++entries > 2 * buckets.size())
            rehash();
        return e;
    }

    void rehash()
    {
        std::vector<QvNameEntry*> grown(buckets.size() * 4 + 1, nullptr);
        for (QvNameEntry* head : buckets) {
            while (QvNameEntry* e = head) {
                head = e->next;
                QvNameEntry*& slot = grown[e->hashValue % grown.size()];
                e->next = slot;
                slot = e;
            }
        }
        buckets.swap(grown);
    }
};

// Shared by every QvName in the process: Intern creates it on first use, and a release sets it
// back to null, so a later name starts a fresh table.
NameTable* nameTable = nullptr;
int activeReads = 0;
bool freePending = false;

const QvNameEntry* Intern(std::string_view text)
{
    if (!nameTable)
        nameTable = new NameTable;
    return nameTable->intern(text);
}

void ReleaseTable()
{
    delete nameTable;
    nameTable = nullptr;
    freePending = false;
}

} // namespace

// The empty text never touches the table: its null entry gives "" from getString, 0 from getLength
// and an empty view.
QvName::QvName(std::string_view text) : entry(text.empty() ? nullptr : Intern(text)) {}

const char* QvName::getString() const
{
    static const char EMPTY[] = "";
    return entry ? entry->string : EMPTY;
}

int QvName::getLength() const { return entry ? entry->length : 0; }

std::string_view QvName::view() const
{
    return entry ? std::string_view(entry->string, static_cast<std::size_t>(entry->length)) : std::string_view();
}

void QvName::freeTable()
{
    if (activeReads > 0) {
        freePending = true;
        return;
    }
    ReleaseTable();
}

void QvName::beginRead()
{
    ++activeReads;
}

// Extra endRead calls leave the count at 0 rather than taking it below zero.
void QvName::endRead()
{
    if (activeReads > 0)
        --activeReads;
    if (activeReads == 0 && freePending)
        ReleaseTable();
}
