// The program's heap policy leaves alone every setting the person chose through the environment.

#include "browserhost/heappolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case is an environment and whether HeapChoicesOf should find large-block settings (mmap
// threshold or maximum) and trim settings (trim threshold or top pad) chosen, from the MALLOC_
// variables or GLIBC_TUNABLES.
TEST(HeapPolicy, EachSettingThePersonChoseIsLeftAsChosen)
{
    struct Case {
        std::vector<std::string> environment;
        bool largeBlocks;
        bool trim;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"HOME=/root", "MALLOC_ARENA_MAX=2", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}, false, false},
        {{"MALLOC_MMAP_MAX_=0"}, true, false},
        {{"MALLOC_MMAP_THRESHOLD_=1048576"}, true, false},
        {{"MALLOC_TRIM_THRESHOLD_=0"}, false, true},
        {{"MALLOC_TOP_PAD_=4096"}, false, true},
        {{"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864"}, true, true},
        {{"GLIBC_TUNABLES=glibc.malloc.mmap_max=0"}, true, false},
        {{"GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.top_pad=0"}, false, true},
        // Names only count whole, and only as the names they are.
        {{"GLIBC_TUNABLES=glibc.malloc.mmap_threshold_x=1:xglibc.malloc.trim_threshold=1"}, false, false},
        {{"MALLOC_TRIM_THRESHOLD=1", "XMALLOC_MMAP_MAX_=1", "MALLOC_MMAP_MAX_"}, false, false},
        {{"PATH=glibc.malloc.trim_threshold=1"}, false, false},
        {{"GLIBC_TUNABLES="}, false, false},
        {{"GLIBC_TUNABLES=::glibc.malloc.trim_threshold:"}, false, true},
    };
    // Entries without "=", misspelt or prefixed names, and an empty GLIBC_TUNABLES count for
    // nothing; a tunable named between empty colons with no value still counts, as the last case
    // expects trim.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& entry : c.environment)
            shown += entry + " ";
        // The environment is shown in full in the trace so a failing case can be told apart.
        SCOPED_TRACE(shown);
        const browserhost::HeapChoices chosen = browserhost::HeapChoicesOf(c.environment);
        EXPECT_EQ(chosen.largeBlocks, c.largeBlocks);
        EXPECT_EQ(chosen.trim, c.trim);
    }
}

} // namespace
