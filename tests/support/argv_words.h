#pragma once
// The words of a command line (or of an environment) as exec and posix_spawn take them.

#include <string>
#include <vector>

// Pointers into `words`, which must outlive them, then the null that ends the list.
inline std::vector<char*> ArgvOf(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}
