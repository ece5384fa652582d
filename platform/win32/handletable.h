// The table behind every kind of handle the window layer hands out: menus, device contexts, GDI objects,
// files, registry keys, memory blocks and the rest.
//
// A handle is an id, not an address. Ids come from one counter for the whole process and are never reused,
// so a handle that was closed (stale) or that another table gave out (foreign: a menu passed where an icon is
// wanted) is simply not found, and every call refuses it instead of reaching the wrong object. Ids start at
// kFirstHandleId, above the values that read as resource numbers (IS_INTRESOURCE) or as "system colour + 1"
// brushes, and stay far below the predefined registry keys and the largest HFILE.
#pragma once

#include "platform/win32/wintypes.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace win32 {

inline constexpr std::uintptr_t kFirstHandleId = 0x10000;

// The next id of the process-wide counter.
std::uintptr_t NewHandleId();

template <class Handle, class Entry> class HandleTable {
public:
    // Stores the entry under a new handle.
    Handle Add(Entry entry)
    {
        const std::uintptr_t id = NewHandleId();
        entries_.emplace(id, std::move(entry));
        return HandleFromId<Handle>(id);
    }

    // The entry of a live handle of this table, or null.
    Entry* Find(Handle handle)
    {
        auto it = entries_.find(IdFromHandle(handle));
        return it == entries_.end() ? nullptr : &it->second;
    }

    // Forgets the handle; false when it was not a live handle of this table.
    bool Remove(Handle handle) { return entries_.erase(IdFromHandle(handle)) > 0; }

    // Forgets the handle and gives back what it held.
    std::optional<Entry> Take(Handle handle)
    {
        auto it = entries_.find(IdFromHandle(handle));
        if (it == entries_.end())
            return std::nullopt;
        std::optional<Entry> entry(std::move(it->second));
        entries_.erase(it);
        return entry;
    }

    // The first handle whose entry satisfies pred, or null.
    template <class Pred> Handle FindIf(Pred&& pred)
    {
        for (auto& [id, entry] : entries_)
            if (pred(entry))
                return HandleFromId<Handle>(id);
        return nullptr;
    }

    // Calls f(handle, entry) for every live handle; f must not add or remove handles.
    template <class F> void ForEach(F&& f)
    {
        for (auto& [id, entry] : entries_)
            f(HandleFromId<Handle>(id), entry);
    }

    // Forgets every handle whose entry satisfies pred.
    template <class Pred> void RemoveIf(Pred&& pred)
    {
        std::erase_if(entries_, [&](auto& item) { return pred(item.second); });
    }

    // Forgets every handle (the ids stay used).
    void Clear() { entries_.clear(); }

private:
    std::unordered_map<std::uintptr_t, Entry> entries_;
};

} // namespace win32
