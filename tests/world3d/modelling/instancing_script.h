#pragma once
// A model script whose size grows tenfold per level: prototype p0 is a sphere of 2,048 triangles, each further
// prototype holds ten copies of the one before, side by side, and the model's clump one copy of the last.
// Four levels (p0 to p3) hold 2,048,000 triangles, five 20,480,000, in about a kilobyte of text.

#include <string>

namespace modelling_test {

inline std::string InstancingScript(int levels)
{
    std::string script = "modelbegin\nprotobegin p0\nsphere 1 16\nprotoend\n";
    for (int level = 1; level < levels; ++level) {
        const std::string below = "p" + std::to_string(level - 1);
        script += "protobegin p" + std::to_string(level) + "\n";
        for (int copy = 0; copy < 10; ++copy)
            script += "protoinstance " + below + "\ntranslate 3 0 0\n";
        script += "protoend\n";
    }
    script += "clumpbegin\nprotoinstance p" + std::to_string(levels - 1) + "\nclumpend\nmodelend\n";
    return script;
}

} // namespace modelling_test
