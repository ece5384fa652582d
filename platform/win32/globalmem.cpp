#include "platform/win32/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    int locks = 0;
};

// Handles are ids into this table, never reused, so a freed handle fails every later call.
struct BlockTable {
    std::unordered_map<std::uintptr_t, Block> blocks;
    std::uintptr_t next = 1;
};

BlockTable& Table()
{
    static BlockTable table;
    return table;
}

Block* Find(HGLOBAL mem)
{
    auto& blocks = Table().blocks;
    auto it = blocks.find(IdFromHandle(mem));
    return it == blocks.end() ? nullptr : &it->second;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A zero-byte block still gets an address so that locking it is harmless.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data)
        return nullptr;
    auto& table = Table();
    std::uintptr_t id = table.next++;
    table.blocks[id] = Block{data, bytes, 0};
    return HandleFromId<HGLOBAL>(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags)
{
    Block* block = Find(mem);
    if (!block)
        return nullptr;
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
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
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    auto& blocks = Table().blocks;
    auto it = blocks.find(IdFromHandle(mem));
    if (it == blocks.end())
        return mem;
    std::free(it->second.data);
    blocks.erase(it);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    Block* block = Find(mem);
    return block ? block->size : 0;
}
