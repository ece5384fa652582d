/*
 * Keeps each block as a heap allocation recorded in a handle table, so callers hold an id, not an
 * address. GlobalLock returns the block's current address and counts locks; GlobalReAlloc may move
 * the data but updates the entry in place, so the handle stays the same while earlier addresses
 * may not.
 */
#include "platform/win32/globalmem.h"

#include "platform/win32/handletable.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    int locks = 0;
};

// A freed handle fails every later call.
win32::HandleTable<HGLOBAL, Block>& Table()
{
    static win32::HandleTable<HGLOBAL, Block> table;
    return table;
}

Block* Find(HGLOBAL mem) { return Table().Find(mem); }

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A zero-byte block still gets an address so that locking it is harmless.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data)
        return nullptr;
    return Table().Add(Block{data, bytes, 0});
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags)
{
    Block* block = Find(mem);
    if (!block)
        return nullptr;
    // On failure realloc leaves the old data in place, so the block and its handle stay as they
    // were.
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    // Only the growth is zeroed: 10 bytes grown to 16 clears bytes 10 to 15.
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
    block->data = data;
    block->size = bytes;
    return mem;
}

void* GlobalLock(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block || block->locks == 0)
        return FALSE;
    // TRUE while locks remain: after two locks, the first unlock gives TRUE and the second FALSE.
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    const std::optional<Block> block = Table().Take(mem);
    if (!block)
        return mem;
    std::free(block->data);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    Block* block = Find(mem);
    return block ? block->size : 0;
}
