#pragma once
// What the fake function-table library records of the stub's calls; tests find it with dlsym("FakeMapLog").

#include "plugin/map/qxmaptable.h"

#include <string>
#include <vector>

struct FakeMapRecord {
    std::vector<std::string> calls;
    HINSTANCE stubModule = nullptr;
    NPNetscapeFuncs* hostFuncs = nullptr;
    unsigned mode = 0;
    int argc = 0;
};

using FakeMapLogFunc = FakeMapRecord* (*)();
