#pragma once
// Allocations that can be made to fail, for tests of memory that cannot be had. Every allocation of the test
// program goes through the operator new defined here: include this header in one file of a test program only.
// The address checker keeps allocation to itself (libraries it loads pair its own new with this delete), so
// nothing is replaced under it and its tests skip.

#include <cstddef>
#include <cstdlib>
#include <new>

// Allocations of at least this many bytes fail while it is not 0.
inline std::size_t& FailAllocationsFrom()
{
    static std::size_t size = 0;
    return size;
}

#if !defined(__SANITIZE_ADDRESS__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (FailAllocationsFrom() != 0 && size >= FailAllocationsFrom())
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif
