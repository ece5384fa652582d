#pragma once
// The process-wide handle table behind every session's string cache. Objects keep indexes into it instead of
// texts; the same table holds object pointers so that a subclassed Windows control can be found again from its
// control id. Each entry is tagged as a string or an object: an index that names a string is never handed out
// as an object, nor an object as a string.
//
// Every holder of a string index keeps it in an int and folder files keep texts, not indexes, so the table grows
// past 16 bits for strings: a world of many anchors loses none of its texts. An object's index becomes the
// control id of its window, which a command message carries in 16 bits: object entries stay at or below
// HANDLE_OBJECT_INDEX_MAX, and strings pass over the last HANDLE_OBJECT_RESERVE slots below it so that a
// control made after a large world still finds one.

#include "platform/win32/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OvexSessionMgr;

// No object entry is given an index above this (0 is returned instead).
inline constexpr int HANDLE_OBJECT_INDEX_MAX = 65535;
// Slots up to HANDLE_OBJECT_INDEX_MAX that only objects take.
inline constexpr int HANDLE_OBJECT_RESERVE = 1000;
// Growth step and initial size of the table.
inline constexpr int HANDLE_ARRAY_STEP = 200;
// Size of the scratch buffers for string resources.
inline constexpr int MRI_STRING_MAX = 999;

class DynArray {
public:
    enum class Kind : std::uint8_t { Free, String, Object };

    struct Item {
        void* pointer = nullptr;
        Kind kind = Kind::Free;
    };

    DynArray();
    ~DynArray();
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;

    int nGetCapacity() const { return static_cast<int>(items.size()); }
    // Stores the pointer in the lowest free slot (1 up) its kind may take, growing by HANDLE_ARRAY_STEP when
    // full; 0 for a null pointer, an object when no slot up to HANDLE_OBJECT_INDEX_MAX is free, or a table that
    // cannot grow.
    int Insert(void* pointer, Kind kind);
    // The pointer under `index` when its entry is of `kind`, else null.
    void* Lookup(int index, Kind kind) const;
    Kind KindOf(int index) const;
    // Empties the slot and returns what it held (null for an index outside the table).
    void* Release(int index);

private:
    static bool Takes(Kind kind, std::size_t index);

    std::vector<Item> items;
    // No slot below these is free for an object, for a string; insertion searches from there.
    std::size_t lowestFreeObject = 1;
    std::size_t lowestFreeString = 1;
};

// The one table of the process; null until InitializeHandleArray (or the first insertion) makes it.
extern DynArray* HandleArray;

void InitializeHandleArray();
void DeleteHandleArray();
// Stores an object pointer (no copy); returns its index, 0 for null or when no 16-bit index is free.
int AddHandleToArray(void* pointer);
// Empties the slot of `index` without freeing what it held.
void ReclaimHandle(std::intptr_t index);
// The text under `index`, or null for 0, a negative index, one beyond the table or an entry that is not a
// string.
const char* ConvertStringHandle(int index);

// The module whose string table AddMRIString and Load_String read; the resource manager sets it.
void SetMRIModule(HINSTANCE module);
HINSTANCE GetMRIModule();
// Loads string resource `id`, stores a heap copy and returns its index; ids below 1 (or a missing string)
// give 0.
int AddMRIString(int id);
// Stores a heap copy of `text`; 0 for null or empty text.
int AddStringCopy(const char* text);
// Frees the string of `index` and empties its slot; returns the index. Index 0 and entries that are not
// strings are left alone.
int FreeStringHandle(int index);
// Copies the text of `index` into `out`, at most `capacity` - 1 characters and always terminated ("" for 0,
// an empty slot, an object entry or an index outside the table); returns the length copied.
int CopyStringHandle(int index, char* out, std::size_t capacity);
// Stores an object pointer (no copy); 0 for null or when no 16-bit index is free.
int AddObjectHandle(void* pointer);
void ReleaseObjectHandle(int index);
// The object stored under a 16-bit index; null for 0, an index outside the table or a string entry.
void* ObjectFromHandle(int index);

// Told, with what it names ("the control \"Name\""), of an object that was given no index because every
// 16-bit index is taken: it cannot be found from its control id.
using HandleRefusedObserver = void (*)(const char* what);
// Sets the observer and returns the previous one; null: nothing is told.
HandleRefusedObserver SetHandleRefusedObserver(HandleRefusedObserver observer);
void PostHandleRefused(const char* what);

// Nothing of the system loads alternative message resources, so there is nothing to free.
void ClearMRIMemory();

// Loads string resource `id` of the session's module into one shared buffer that the next call overwrites.
const char* Load_String(int id, OvexSessionMgr* mgr);
