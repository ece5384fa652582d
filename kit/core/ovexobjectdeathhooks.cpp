#include "kit/core/ovexobjectdeathhooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Entry {
    int token = 0;
    OvexObjectDeathHooks::Hook hook;
};

// Never destroyed: objects may still die while the process's statics are torn down.
std::vector<Entry>& Hooks()
{
    static auto* hooks = new std::vector<Entry>;
    return *hooks;
}

int lastToken = 0;

} // namespace

int OvexObjectDeathHooks::Register(Hook hook)
{
    Hooks().push_back({++lastToken, std::move(hook)});
    return lastToken;
}

void OvexObjectDeathHooks::Unregister(int token)
{
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [token](const Entry& e) { return e.token == token; }),
                hooks.end());
}

void OvexObjectDeathHooks::NotifyDying(OvexObject* dying)
{
    // A hook may change the list: walk a copy of the tokens and look each one up again before calling it.
    std::vector<int> tokens;
    for (const Entry& entry : Hooks())
        tokens.push_back(entry.token);
    for (int token : tokens) {
        auto& hooks = Hooks();
        auto it = std::find_if(hooks.begin(), hooks.end(), [token](const Entry& e) { return e.token == token; });
        if (it == hooks.end())
            continue;
        Hook hook = it->hook;
        hook(dying);
    }
}
