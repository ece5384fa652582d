/*
 * Reads which glibc malloc settings the environment sets, either as MALLOC_*_ variables or as
 * names inside GLIBC_TUNABLES, and overrides with mallopt only the unset ones. HeapChoicesOf
 * parses a given list of entries, and SetHeapPolicy feeds it a copy of environ. GiveBackHeap
 * returns free pages through malloc_trim(0). On builds without glibc, both calls do nothing.
 */
#include "browserhost/heappolicy.h"

#include <climits>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

extern char** environ;

namespace browserhost {
namespace {

// The names of GLIBC_TUNABLES's value ("name=value:name=value"), each passed to `f`.
template <class F> void ForEachTunable(std::string_view value, F&& f)
{
    while (!value.empty()) {
        const std::size_t end = value.find(':');
        const std::string_view item = value.substr(0, end);
        // For "glibc.malloc.mmap_max=0:glibc.malloc.top_pad=1", f sees "glibc.malloc.mmap_max"
        // then "glibc.malloc.top_pad". An item without '=' passes whole.
        f(item.substr(0, item.find('=')));
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
}

} // namespace

HeapChoices HeapChoicesOf(const std::vector<std::string>& environment)
{
    HeapChoices chosen;
    const auto note = [&chosen](std::string_view name, std::string_view large1, std::string_view large2,
                                std::string_view trim1, std::string_view trim2) {
        if (name == large1 || name == large2)
            chosen.largeBlocks = true;
        if (name == trim1 || name == trim2)
            chosen.trim = true;
    };
    for (const std::string& entry : environment) {
        const std::string_view text = entry;
        const std::size_t equals = text.find('=');
        // An entry with no '=' names nothing and is skipped.
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = text.substr(0, equals);
        if (name == "GLIBC_TUNABLES") {
            ForEachTunable(text.substr(equals + 1), [&](std::string_view tunable) {
                note(tunable, "glibc.malloc.mmap_max", "glibc.malloc.mmap_threshold", "glibc.malloc.trim_threshold",
                     "glibc.malloc.top_pad");
            });
        } else {
            note(name, "MALLOC_MMAP_MAX_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_");
        }
    }
    return chosen;
}

void SetHeapPolicy()
{
#if defined(__GLIBC__)
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        environment.emplace_back(*entry);
    const HeapChoices chosen = HeapChoicesOf(environment);
    // Setting either member of a pair counts as choosing it, so that setting is left untouched.
    if (!chosen.largeBlocks)
        mallopt(M_MMAP_MAX, 0);
    if (!chosen.trim)
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

void GiveBackHeap()
{
#if defined(__GLIBC__)
    // A pad of 0 keeps no extra free space at the heap's top.
    malloc_trim(0);
#endif
}

} // namespace browserhost
