#pragma once
// The corpus of real worlds that some tests and benchmarks read: a public collection of VRML 1.0 demo worlds
// (GPL), kept outside the repository. The build finds it at ../shared/corpus/castle-demo-models beside the
// clone (or beside the folder of a worktree), or takes it from -DTAZEL_CORPUS_DIR=...; without it those tests
// skip, saying so. Tests that only need some world that loads and draws use the small worlds of our own in
// tests/browserhost/worlds instead.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline const std::string kCorpus = TAZEL_CORPUS_DIR;

// Whether the corpus was found when the build was configured, and is still there.
inline bool CorpusFound() { return !kCorpus.empty() && std::filesystem::is_directory(kCorpus + "/vrml_1"); }

// Why a test that needs the corpus skips.
inline std::string CorpusMissing()
{
    return "the corpus of real worlds is missing (" + (kCorpus.empty() ? std::string("none was found") : kCorpus) +
        "): it is a public collection of VRML 1.0 demo worlds, placed at ../shared/corpus/castle-demo-models "
        "beside the clone or named by -DTAZEL_CORPUS_DIR (see README.md, For developers)";
}

// Skips the running test when the corpus is missing.
#define SKIP_WITHOUT_CORPUS()                                                                                      \
    do {                                                                                                           \
        if (!CorpusFound())                                                                                        \
            GTEST_SKIP() << CorpusMissing();                                                                       \
    } while (false)

// The small worlds of our own, and among them one that loads and draws: three cones (cones.wrl.gz holds the
// same world packed).
inline const std::string kOwnWorlds = std::string(TAZEL_SOURCE_DIR) + "/tests/browserhost/worlds";
inline const std::string kOwnCones = kOwnWorlds + "/cones.wrl";
