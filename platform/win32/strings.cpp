/*
 * Keeps string resources in one table keyed by module and id; LoadString copies an entry into the
 * caller's buffer, cut to fit and terminated.
 */
#include "platform/win32/strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using Key = std::pair<std::uintptr_t, UINT>;

std::map<Key, std::string>& Table()
{
    static std::map<Key, std::string> table;
    return table;
}

} // namespace

void RegisterStringResource(HINSTANCE module, UINT id, std::string_view text)
{
    Table()[{IdFromHandle(module), id}] = std::string(text);
}

void ClearStringResources(HINSTANCE module)
{
    auto& table = Table();
    std::erase_if(table, [&](const auto& entry) { return entry.first.first == IdFromHandle(module); });
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    buffer[0] = '\0';
    auto& table = Table();
    auto it = table.find({IdFromHandle(module), id});
    // For a non-null module with no entry of its own, an entry stored under key 0 is used.
    if (it == table.end() && module)
        it = table.find({0, id});
    if (it == table.end())
        return 0;
    // Example: a text of 10 characters with capacity 5 copies four characters, then the
    // terminator, and returns 4.
    std::size_t n = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
