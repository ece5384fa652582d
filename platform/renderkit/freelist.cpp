// Named free lists: pools of fixed-size blocks, handed out zero-filled and taken back only when they are
// the pool's own.

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/renderkit/rkobjects.h"

// Every block carved from a chunk sits either in free, ready to hand out, or in inUse. The chunks
// own the memory, so deleting the list releases all of its blocks at once, including any still
// handed out.
struct RkFreeList {
    std::string name;
    std::size_t blockSize = 0;
    int blocksPerChunk = 1;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::vector<void*> free;
    std::unordered_set<void*> inUse;
};

namespace rk {
namespace {

std::vector<RkFreeList*>& Lists()
{
    // Holds every live list in creation order. rkFindFreeList returns the first list whose name
    // matches, so duplicate names are accepted and the earlier list wins.
    static std::vector<RkFreeList*> lists;
    return lists;
}

constexpr std::size_t kAlignment = alignof(std::max_align_t);

bool AddChunk(RkFreeList* list)
{
    // Rounds the block size up to a whole number of kAlignment so that every block stays aligned.
    // With an alignment of 16, a 20-byte block takes a 32-byte stride.
    std::size_t stride = (list->blockSize + kAlignment - 1) / kAlignment * kAlignment;
    auto chunk = std::make_unique<std::byte[]>(stride * list->blocksPerChunk);
    // Pushes the blocks last to first, so the lowest-addressed block ends up at the back of free
    // and is handed out first.
    for (int i = list->blocksPerChunk - 1; i >= 0; --i)
        list->free.push_back(chunk.get() + stride * i);
    list->chunks.push_back(std::move(chunk));
    return true;
}

} // namespace

void CloseFreeLists()
{
    // Destroying a list erases it from Lists(), so taking the back each time shrinks the vector
    // until the loop ends.
    while (!Lists().empty())
        rkDestroyFreeList(Lists().back());
}

} // namespace rk

RkFreeList* rkCreateFreeList(const char* name, std::size_t blockSize, int blocksPerChunk)
{
    if (!name)
        return rk::Fail(RkError::NullArgument);
    if (blockSize == 0 || blockSize > (1u << 24) || blocksPerChunk <= 0 || blocksPerChunk > 65536)
        return rk::Fail(RkError::BadValue);
    auto list = std::make_unique<RkFreeList>();
    list->name = name;
    list->blockSize = blockSize;
    list->blocksPerChunk = blocksPerChunk;
    rk::Register(list.get(), rk::Kind::FreeList);
    rk::Lists().push_back(list.get());
    // Ownership passes to the caller until rkDestroyFreeList or CloseFreeLists deletes the list.
    return list.release();
}

void rkDestroyFreeList(RkFreeList* list)
{
    if (!rk::Check(list, rk::Kind::FreeList))
        return;
    std::erase(rk::Lists(), list);
    rk::Unregister(list);
    delete list;
}

RkFreeList* rkFindFreeList(const char* name)
{
    if (!name)
        return rk::Fail(RkError::NullArgument);
    for (RkFreeList* list : rk::Lists())
        if (list->name == name)
            return list;
    return rk::Fail(RkError::NotFound);
}

void* rkAllocFromFreeList(RkFreeList* list)
{
    if (!rk::Check(list, rk::Kind::FreeList))
        return nullptr;
    // Carves a new chunk only when no free block is left.
    if (list->free.empty())
        rk::AddChunk(list);
    void* block = list->free.back();
    list->free.pop_back();
    list->inUse.insert(block);
    // Zeroes the block on every handout, so a reused block keeps nothing from its earlier use.
    std::memset(block, 0, list->blockSize);
    return block;
}

int rkFreeToFreeList(RkFreeList* list, void* block)
{
    if (!rk::Check(list, rk::Kind::FreeList))
        return 0;
    if (!block)
        return rk::Fail(RkError::NullArgument, 0);
    // Takes back only a block this list currently has handed out. A foreign pointer or a second
    // free of the same block is refused.
    if (list->inUse.erase(block) == 0)
        return rk::Fail(RkError::BadHandle, 0);
    list->free.push_back(block);
    return 1;
}
