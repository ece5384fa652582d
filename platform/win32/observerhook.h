#pragma once
// One observer of one kind of notice: none, or the one most recently set. The reader, the texture manager and
// the image files post their notices through one each, so that whoever shows them (the host's report, a test)
// can swap itself in and put the previous observer back. It stands with the window layer, the lowest floor
// that posts such notices.

#include <utility>

template <typename Observer>
struct ObserverHook {
    Observer observer = nullptr;

    template <typename... Args>
    void Post(Args&&... args) const
    {
        if (observer)
            observer(std::forward<Args>(args)...);
    }
    // Returns the previous observer; null tells nobody.
    Observer Set(Observer next) { return std::exchange(observer, next); }
    explicit operator bool() const { return observer != nullptr; }
};
