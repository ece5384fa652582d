/*
 * Keeps one process-wide table whose slots are tagged free, string or object, and made lazily by
 * Table() on first use or by InitializeHandleArray. Each insertion scans upward from a per-kind
 * hint of the lowest slot that may be free, and every release lowers both hints. String slots own
 * a heap copy, freed by FreeStringHandle or when the table is destroyed; object slots only point
 * at objects owned elsewhere. Lifetime follows a use count: DeleteHandleArray destroys the table
 * once every InitializeHandleArray has been matched.
 */
#include "kit/core/handlearray.h"

#include "platform/win32/observerhook.h"
#include "platform/win32/strings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

DynArray* HandleArray = nullptr;

namespace {

// Number of InitializeHandleArray calls not yet matched by DeleteHandleArray; it never goes below
// 0.
int useCount = 0;
HINSTANCE mriModule = nullptr;
ObserverHook<HandleRefusedObserver> handleRefused;

// Null only when the allocation fails; every caller then returns 0 or null instead of touching the
// table.
DynArray* Table()
{
    if (!HandleArray)
        HandleArray = new (std::nothrow) DynArray;
    return HandleArray;
}

} // namespace

DynArray::DynArray() : items(HANDLE_ARRAY_STEP) {}

DynArray::~DynArray()
{
    // Strings are the table's own heap copies; objects belong to their owners.
    for (Item& item : items)
        if (item.kind == Kind::String)
            delete[] static_cast<char*>(item.pointer);
}

// With a max of 65535 and a reserve of 1000, strings take 1..64535 and then 65536 up; they skip
// 64536..65535, which only objects may take.
bool DynArray::Takes(Kind kind, std::size_t index)
{
    constexpr auto objectMax = static_cast<std::size_t>(HANDLE_OBJECT_INDEX_MAX);
    if (kind == Kind::Object)
        return index <= objectMax;
    return index <= objectMax - HANDLE_OBJECT_RESERVE || index > objectMax;
}

int DynArray::Insert(void* pointer, Kind kind)
{
    if (!pointer || kind == Kind::Free)
        return 0;
    // Objects stop at 65536 so the index fits a 16-bit control id; strings stop at INT_MAX so the
    // index fits the returned int.
    const std::size_t end = kind == Kind::Object ? static_cast<std::size_t>(HANDLE_OBJECT_INDEX_MAX) + 1
                                                 : static_cast<std::size_t>(std::numeric_limits<int>::max());
    std::size_t& lowest = kind == Kind::Object ? lowestFreeObject : lowestFreeString;
    std::size_t index = lowest;
    // Slots past the vector's end count as free; the loop skips occupied slots and slots the kind
    // may not take.
    while (index < end && (!Takes(kind, index) || (index < items.size() && items[index].kind != Kind::Free)))
        ++index;
    if (index >= end)
        return 0;
    if (index >= items.size()) {
        // Grows in whole steps until index fits: with 64600 slots and index 65536, (936 / 200) + 1
        // = 5 steps give 65600.
        const std::size_t steps = (index - items.size()) / HANDLE_ARRAY_STEP + 1;
        try {
            items.resize(items.size() + steps * HANDLE_ARRAY_STEP);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    items[index] = Item{pointer, kind};
    // Every slot below index is now taken or closed to this kind, so the next search can start
    // above it.
    lowest = index + 1;
    return static_cast<int>(index);
}

void* DynArray::Lookup(int index, Kind kind) const
{
    // Index 0 is never handed out, so it always reads as "none".
    if (index <= 0 || index >= nGetCapacity() || items[index].kind != kind)
        return nullptr;
    return items[index].pointer;
}

DynArray::Kind DynArray::KindOf(int index) const
{
    if (index <= 0 || index >= nGetCapacity())
        return Kind::Free;
    return items[index].kind;
}

void* DynArray::Release(int index)
{
    if (index <= 0 || index >= nGetCapacity())
        return nullptr;
    void* pointer = items[index].pointer;
    items[index] = Item{};
    // A freed slot may be reused by either kind; Takes still keeps strings out of the reserved
    // band.
    lowestFreeObject = std::min(lowestFreeObject, static_cast<std::size_t>(index));
    lowestFreeString = std::min(lowestFreeString, static_cast<std::size_t>(index));
    return pointer;
}

void InitializeHandleArray()
{
    Table();
    ++useCount;
}

void DeleteHandleArray()
{
    if (useCount > 0)
        --useCount;
    // Destruction frees each string copy but none of the objects.
    if (useCount == 0) {
        delete HandleArray;
        HandleArray = nullptr;
    }
}

int AddHandleToArray(void* pointer)
{
    DynArray* table = Table();
    return table ? table->Insert(pointer, DynArray::Kind::Object) : 0;
}

void ReclaimHandle(std::intptr_t index)
{
    // Range is checked on the wide value before narrowing, so an out-of-range index cannot wrap
    // into a real slot.
    if (HandleArray && index > 0 && index <= std::numeric_limits<int>::max())
        HandleArray->Release(static_cast<int>(index));
}

const char* ConvertStringHandle(int index)
{
    if (!HandleArray)
        return nullptr;
    return static_cast<const char*>(HandleArray->Lookup(index, DynArray::Kind::String));
}

void SetMRIModule(HINSTANCE module) { mriModule = module; }

HINSTANCE GetMRIModule() { return mriModule; }

int AddMRIString(int id)
{
    if (id < 1)
        return 0;
    char buffer[MRI_STRING_MAX + 1];
    if (LoadString(mriModule, static_cast<UINT>(id), buffer, sizeof buffer) <= 0)
        return 0;
    return AddStringCopy(buffer);
}

int AddStringCopy(const char* text)
{
    if (!text || !*text)
        return 0;
    DynArray* table = Table();
    if (!table)
        return 0;
    std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return 0;
    std::memcpy(copy, text, length + 1);
    int index = table->Insert(copy, DynArray::Kind::String);
    // A failed insertion would otherwise leak the copy, since the table never took it.
    if (index == 0)
        delete[] copy;
    return index;
}

int FreeStringHandle(int index)
{
    // Object entries are left alone, because the table does not own what they point to.
    if (index != 0 && HandleArray && HandleArray->KindOf(index) == DynArray::Kind::String)
        delete[] static_cast<char*>(HandleArray->Release(index));
    return index;
}

int CopyStringHandle(int index, char* out, std::size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    const char* text = ConvertStringHandle(index);
    // Texts that do not fit are cut to capacity - 1 characters; a missing text gives length 0 and
    // an empty string.
    std::size_t length = text ? std::min(std::strlen(text), capacity - 1) : 0;
    if (length)
        std::memcpy(out, text, length);
    out[length] = '\0';
    return static_cast<int>(length);
}

int AddObjectHandle(void* pointer) { return AddHandleToArray(pointer); }

void ReleaseObjectHandle(int index)
{
    if (index != 0 && HandleArray && HandleArray->KindOf(index) == DynArray::Kind::Object)
        HandleArray->Release(index);
}

void* ObjectFromHandle(int index)
{
    if (!HandleArray)
        return nullptr;
    return HandleArray->Lookup(index, DynArray::Kind::Object);
}

HandleRefusedObserver SetHandleRefusedObserver(HandleRefusedObserver observer)
{
    return handleRefused.Set(observer);
}

void PostHandleRefused(const char* what) { handleRefused.Post(what); }

void ClearMRIMemory() {}

const char* Load_String(int id, OvexSessionMgr*)
{
    static char buffer[MRI_STRING_MAX + 1];
    LoadString(mriModule, static_cast<UINT>(id), buffer, sizeof buffer);
    return buffer;
}
