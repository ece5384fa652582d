// The instructions our own code runs to load and show one large face set, builds of `tazel` side by side:
// the flat grid of 400 x 400 points of bench_grid_draw (159,201 quads, two-sided) shown by
// `tazel --png --size 64x48` under callgrind. An instruction counts as our own when it lies in the program or
// in a library beside it (the plug-in, the map library, the kit's libraries); the C library, the GL driver
// and the rasteriser do not count. Instruction counts do not depend on how busy the machine is, so one run of
// each program tells. Told for each program: our own instructions, all instructions, and our own functions
// that ran the most, then each program's own count against the first's.
// usage: bench_grid_instructions TAZEL [TAZEL...]   (none given: the `tazel` beside this benchmark)

#include "timed_run.h"
#include "worldgen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 400;
constexpr int kFunctionsTold = 12;

struct Counts {
    std::uint64_t own = 0;
    std::uint64_t all = 0;
    std::map<std::string, std::uint64_t> ownFunctions; // instructions in each of our own functions
};

// A name of callgrind's output: "(id) name" defines the id, "(id)" alone uses it.
std::string Named(std::map<std::string, std::string>& names, const std::string& text)
{
    if (text.empty() || text[0] != '(')
        return text;
    const std::size_t close = text.find(')');
    const std::string id = text.substr(0, close + 1);
    if (close + 1 < text.size())
        names[id] = text.substr(std::min(text.size(), close + 2));
    return names[id];
}

// The instructions of callgrind's output, each counted in the object and function it ran in (its own cost,
// not that of the functions it called). `own` tells which objects are ours.
Counts Read(const fs::path& output, const fs::path& own)
{
    Counts counts;
    std::ifstream in(output);
    std::map<std::string, std::string> objects, functions;
    std::string object, function, line;
    bool ours = false;
    bool callCost = false; // the line after "calls=" holds what the call cost, counted in the callee already
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.rfind("ob=", 0) == 0) {
            object = Named(objects, line.substr(3));
            ours = fs::path(object).parent_path() == own;
        } else if (line.rfind("fn=", 0) == 0) {
            function = Named(functions, line.substr(3));
        } else if (line.rfind("cob=", 0) == 0) {
            Named(objects, line.substr(4));
        } else if (line.rfind("cfn=", 0) == 0 || line.rfind("cfi=", 0) == 0 || line.rfind("cfl=", 0) == 0) {
            if (line[1] == 'f' && line[2] == 'n')
                Named(functions, line.substr(4));
        } else if (line.rfind("calls=", 0) == 0) {
            callCost = true;
        } else if (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' || line[0] == '-' ||
                   line[0] == '*') {
            if (callCost) {
                callCost = false;
                continue;
            }
            std::istringstream fields(line);
            std::string position;
            std::uint64_t instructions = 0;
            fields >> position >> instructions;
            counts.all += instructions;
            if (ours) {
                counts.own += instructions;
                counts.ownFunctions[function] += instructions;
            }
        }
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> programs(argv + 1, argv + argc);
    if (programs.empty())
        programs.push_back(bench::TazelBeside());
    bench::Folder folder("grid-instructions");
    const fs::path world = folder.path / "grid400.wrl";
    std::ofstream(world, std::ios::binary) << worldgen::LitFlatGrid(kSide);
    std::printf("grid of %d x %d points, shown at 64 x 48 under callgrind\n", kSide, kSide);
    std::vector<Counts> counts;
    for (const std::string& program : programs) {
        const fs::path output = folder.path / ("callgrind." + std::to_string(counts.size()));
        const bench::TimedRun run = bench::RunTimed(
            {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + output.string(), program, "--png",
             (folder.path / "shown.png").string(), "--size", "64x48", "--timeout", "3000", world.string()},
            (folder.path / "errors.txt").string());
        if (!run.ran || run.exitCode != 0) {
            std::printf("%s did not show the world under callgrind (exit %d)\n", program.c_str(), run.exitCode);
            return 1;
        }
        counts.push_back(Read(output, fs::canonical(program).parent_path()));
        const Counts& c = counts.back();
        std::printf("\n%s\n  own %.1f M instructions of %.1f M\n", program.c_str(), c.own / 1e6, c.all / 1e6);
        std::vector<std::pair<std::uint64_t, std::string>> most;
        for (const auto& [name, instructions] : c.ownFunctions)
            most.emplace_back(instructions, name);
        std::sort(most.rbegin(), most.rend());
        for (std::size_t i = 0; i < most.size() && i < kFunctionsTold; ++i)
            std::printf("  %10.1f M  %s\n", most[i].first / 1e6, most[i].second.substr(0, 100).c_str());
        std::fflush(stdout);
    }
    std::printf("\nown instructions against the first program's:\n");
    for (std::size_t i = 0; i < counts.size(); ++i)
        std::printf("  %-60s %8.1f M  %+6.1f%%\n", programs[i].c_str(), counts[i].own / 1e6,
                    100.0 * (static_cast<double>(counts[i].own) / static_cast<double>(counts[0].own) - 1));
    return 0;
}
