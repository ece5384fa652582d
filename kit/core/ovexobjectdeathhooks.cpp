#include "kit/core/ovexobjectdeathhooks.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct Entry {
    int token = 0;
    OvexObjectDeathHooks::Hook hook;
};

// Never destroyed: objects may still die while the process's statics are torn down. Kept in token order
// (tokens only grow), so that an entry is found again by a binary search.
std::vector<Entry>& Hooks()
{
    static auto* hooks = new std::vector<Entry>;
    return *hooks;
}

int lastToken = 0;
// Counts the changes of the list: a notification looks its place up again only after one.
std::uint64_t changes = 0;

std::vector<Entry>::iterator After(std::vector<Entry>& hooks, int token)
{
    return std::upper_bound(hooks.begin(), hooks.end(), token, [](int t, const Entry& e) { return t < e.token; });
}

} // namespace

int OvexObjectDeathHooks::Register(Hook hook)
{
    Hooks().push_back({++lastToken, std::move(hook)});
    ++changes;
    return lastToken;
}

void OvexObjectDeathHooks::Unregister(int token)
{
    auto& hooks = Hooks();
    const auto it = std::lower_bound(hooks.begin(), hooks.end(), token,
                                     [](const Entry& e, int t) { return e.token < t; });
    if (it != hooks.end() && it->token == token) {
        hooks.erase(it);
        ++changes;
    }
}

void OvexObjectDeathHooks::NotifyDying(OvexObject* dying)
{
    // Every hook registered before the call, once, in order; one that was unregistered meanwhile is not
    // called. A view of many thousand placeholders has as many hooks and dies object by object: the walk
    // must stay linear in the hooks.
    const int newest = lastToken;
    auto& hooks = Hooks();
    std::size_t next = 0;
    while (next < hooks.size() && hooks[next].token <= newest) {
        const int token = hooks[next].token;
        const std::uint64_t before = changes;
        // A copy: the hook may unregister itself (or others) while it runs.
        const Hook hook = hooks[next].hook;
        hook(dying);
        next = changes == before ? next + 1 : static_cast<std::size_t>(After(hooks, token) - hooks.begin());
    }
}
