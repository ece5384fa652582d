#pragma once
// A world's picture saved at 320x240, with what the run said: by the program's code in the test's process, or by
// a run of the program itself.

#include "in_process_run.h"
#include "program_run.h"
#include "support/png_region.h"

#include <filesystem>
#include <string>
#include <vector>

struct Shown {
    ProgramRun run;
    pngregion::Image picture;
};

// `world` shown from the folder `start`, its picture saved in `folder`: by the program's own code in this process,
// or by a run of the program (`byTheProgram`).
inline Shown Show(const std::string& world, const std::string& folder, const std::string& start,
    bool byTheProgram = false)
{
    const std::string png = folder + "/shown.png";
    std::filesystem::remove(png);
    const std::vector<std::string> args = {"--png", png, "--size", "320x240", world};
    Shown shown{byTheProgram ? Tazel(args, folder, {}, start) : RunInProcess(args, start), {}};
    shown.picture = pngregion::Load(png);
    return shown;
}
