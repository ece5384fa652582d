// The registry of live kit objects and the sticky error code.
//
// Every polygon of every clump is registered, so a large world holds millions of entries. They are kept
// by memory page: a small hash table of pages, each with the sorted offsets and kinds of its live objects.
// Objects made one after another sit on the same few pages, so registering, checking and forgetting them
// touch memory that is already in the cache, and an entry costs four bytes instead of a node of its own.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

constexpr int kPageBits = 12;
constexpr std::uintptr_t kOffsetMask = (std::uintptr_t{1} << kPageBits) - 1;

struct Entry {
    std::uint16_t offset; // within the page
    Kind kind;
};

using Page = std::vector<Entry>; // sorted by offset

// The pages, and the page last used: runs of calls mostly stay on one page. Pages are nodes of the map, so
// the remembered one stays put while others come and go.
class Pages {
public:
    Page* Find(std::uintptr_t number)
    {
        if (last_ == nullptr || lastNumber_ != number) {
            auto found = pages_.find(number);
            if (found == pages_.end())
                return nullptr;
            Remember(number, &found->second);
        }
        return last_;
    }
    Page& Get(std::uintptr_t number)
    {
        if (last_ == nullptr || lastNumber_ != number)
            Remember(number, &pages_[number]);
        return *last_;
    }
    void Erase(std::uintptr_t number)
    {
        if (lastNumber_ == number)
            last_ = nullptr;
        pages_.erase(number);
    }
    template <class F> void ForEach(F&& f) const
    {
        for (const auto& [number, page] : pages_)
            f(number, page);
    }

private:
    void Remember(std::uintptr_t number, Page* page)
    {
        lastNumber_ = number;
        last_ = page;
    }

    std::unordered_map<std::uintptr_t, Page> pages_;
    std::uintptr_t lastNumber_ = 0;
    Page* last_ = nullptr;
};

Pages& Live()
{
    static Pages live;
    return live;
}

std::uintptr_t Address(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

// The entry at the object's offset in the page, or where it would go.
Page::iterator Locate(Page& page, std::uint16_t offset)
{
    // Objects are mostly registered in address order: try the end before searching.
    if (page.empty() || page.back().offset < offset)
        return page.end();
    return std::lower_bound(page.begin(), page.end(), offset,
                            [](const Entry& entry, std::uint16_t at) { return entry.offset < at; });
}

int pendingError = 0;

} // namespace

void Register(const void* object, Kind kind)
{
    if (object == nullptr)
        return;
    const std::uintptr_t address = Address(object);
    Page& page = Live().Get(address >> kPageBits);
    const auto offset = static_cast<std::uint16_t>(address & kOffsetMask);
    auto at = Locate(page, offset);
    if (at != page.end() && at->offset == offset)
        at->kind = kind;
    else
        page.insert(at, Entry{offset, kind});
}

void Unregister(const void* object)
{
    const std::uintptr_t address = Address(object);
    Page* page = Live().Find(address >> kPageBits);
    if (page == nullptr)
        return;
    const auto offset = static_cast<std::uint16_t>(address & kOffsetMask);
    auto at = Locate(*page, offset);
    if (at == page->end() || at->offset != offset)
        return;
    page->erase(at);
    if (page->empty())
        Live().Erase(address >> kPageBits);
}

bool IsLive(const void* object, Kind kind)
{
    const std::uintptr_t address = Address(object);
    Page* page = Live().Find(address >> kPageBits);
    if (page == nullptr)
        return false;
    const auto offset = static_cast<std::uint16_t>(address & kOffsetMask);
    auto at = Locate(*page, offset);
    return at != page->end() && at->offset == offset && at->kind == kind;
}

std::vector<void*> LiveObjects(Kind kind)
{
    std::vector<void*> objects;
    Live().ForEach([&](std::uintptr_t number, const Page& page) {
        for (const Entry& entry : page)
            if (entry.kind == kind)
                objects.push_back(reinterpret_cast<void*>((number << kPageBits) | entry.offset));
    });
    return objects;
}

bool Check(const void* object, Kind kind)
{
    if (!object)
        return Fail(RkError::NullArgument, false);
    if (!IsLive(object, kind))
        return Fail(RkError::BadHandle, false);
    return true;
}

} // namespace rk

int rkGetError() { return rk::pendingError; }

void rkClearError() { rk::pendingError = 0; }

int rkSetError(int code)
{
    if (rk::pendingError == 0 && code > 0)
        rk::pendingError = code > kRkMaxErrorCode ? kRkMaxErrorCode : code;
    return rk::pendingError;
}
