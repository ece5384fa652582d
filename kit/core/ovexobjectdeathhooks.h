#pragma once
// Pointers to an object outside its own tree (a manager's dragged object or title editor, a handler's
// chosen object, ...) must not outlive it. Whoever keeps such a pointer registers a hook here; every
// object's destructor calls all hooks with itself, and each hook clears what names the dying object.

#include <functional>
#include <utility>

class OvexObject;

class OvexObjectDeathHooks {
public:
    using Hook = std::function<void(OvexObject* dying)>;

    // Returns a token for Unregister; tokens are never reused.
    static int Register(Hook hook);
    static void Unregister(int token);
    // Calls every registered hook with `dying`. A hook may register or unregister hooks while it runs.
    static void NotifyDying(OvexObject* dying);
};

// Registers a hook for as long as it lives (a manager keeps one as a member).
class OvexObjectDeathHook {
public:
    explicit OvexObjectDeathHook(OvexObjectDeathHooks::Hook hook)
        : token(OvexObjectDeathHooks::Register(std::move(hook)))
    {
    }
    ~OvexObjectDeathHook() { OvexObjectDeathHooks::Unregister(token); }
    OvexObjectDeathHook(const OvexObjectDeathHook&) = delete;
    OvexObjectDeathHook& operator=(const OvexObjectDeathHook&) = delete;

private:
    int token = 0;
};
