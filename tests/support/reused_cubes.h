#pragma once
// A small world that builds and draws a million cubes: ten Cubes, then six levels of ten USEs of the level
// below (678 bytes). `first` goes before the cubes (a Texture2 whose image is written as the build passes it
// tells that the build began).

#include <string>

inline std::string MillionReusedCubes(const std::string& first = {})
{
    std::string world = "#VRML V1.0 ascii\n" + first + "  DEF L0 Separator {";
    for (int i = 0; i < 10; ++i)
        world += " Cube {}";
    world += " }\n";
    for (int level = 1; level <= 6; ++level) {
        world += "  DEF L" + std::to_string(level) + " Separator {";
        for (int i = 0; i < 10; ++i)
            world += " USE L" + std::to_string(level - 1);
        world += " }\n";
    }
    return world;
}
