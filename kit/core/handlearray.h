#pragma once
// The process-wide handle table behind every session's string cache. Objects keep 16-bit indexes into it
// instead of texts; the same table holds object pointers so that a subclassed Windows control can be found
// again from its control id. Each entry is tagged as a string or an object: an index that names a string is
// never handed out as an object, nor an object as a string.

#include "platform/win32/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OvexSessionMgr;

// Indexes are kept in 16 bits by objects; no index above this is ever handed out (0 is returned instead).
inline constexpr int HANDLE_INDEX_MAX = 65535;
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
    // Stores the pointer in the lowest free slot (1 up), growing by HANDLE_ARRAY_STEP when full; 0 when the
    // table would pass HANDLE_INDEX_MAX or the pointer is null.
    int Insert(void* pointer, Kind kind);
    // The pointer under `index` when its entry is of `kind`, else null.
    void* Lookup(int index, Kind kind) const;
    Kind KindOf(int index) const;
    // Empties the slot and returns what it held (null for an index outside the table).
    void* Release(int index);

private:
    std::vector<Item> items;
    // No slot below this one is free; insertion searches from here.
    std::size_t lowestFree = 1;
};

// The one table of the process; null until InitializeHandleArray (or the first insertion) makes it.
extern DynArray* HandleArray;

void InitializeHandleArray();
void DeleteHandleArray();
// Stores an object pointer (no copy); returns its index, 0 for null or a full table.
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
// Stores an object pointer (no copy); 0 for null.
int AddObjectHandle(void* pointer);
void ReleaseObjectHandle(int index);
// The object stored under a 16-bit index; null for 0, an index outside the table or a string entry.
void* ObjectFromHandle(int index);

// Nothing of the system loads alternative message resources, so there is nothing to free.
void ClearMRIMemory();

// Loads string resource `id` of the session's module into one shared buffer that the next call overwrites.
const char* Load_String(int id, OvexSessionMgr* mgr);
