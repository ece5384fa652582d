// What the OLE road's libraries export to the others: the names `nm -DC` lists as defined in each.

#include "support/spawned_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The demangled names of the symbols `library` defines, one a line as nm prints them.
std::string DefinedSymbols(const std::string& library)
{
    TempFolder folder;
    const std::string listed = folder.path + "/symbols.txt";
    SpawnedProgram::Run({"nm", "-DC", "--defined-only", library}, SpawnOptions().Output(listed));
    std::ifstream in(listed);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Exports, TheStandInAndTheOleLibraryExportWhatTheRoadCalls)
{
    const std::string bin = TAZEL_BIN_DIR;
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"libwin32.so",
            {" CoCreateInstance(", " CLSIDFromProgID(", " CoRegisterClassObject(", " SysAllocStringLen(",
                " VariantClear(", " OleInitialize(", " MultiByteToWideChar("}},
        {"libovxole.so",
            // Members returning texts carry an ABI tag between their name and their arguments.
            {" OvexOLEMgr::OvexOLEMgr(", " OvexOLENetscapeHandler::OvexOLENetscapeHandler(",
                " OvexOLENetscapeHandler::NsNetOpen(", " OvexOLENetscapeHandler::NsNetRead(",
                " OvexOLENetscapeHandler::NsNetClose(", " OvexOLENetscapeHandler::NsNetResolve",
                " OvexOLENetscapeHandler::NsNetGetContentType", " OvexOLENetscapeHandler::NsNetGetContentLength("}},
    };
    for (const auto& [library, names] : cases) {
        SCOPED_TRACE(library);
        const std::string symbols = DefinedSymbols(bin + "/" + library);
        ASSERT_FALSE(symbols.empty()) << "nm listed nothing for " << bin << "/" << library;
        for (const std::string& name : names)
            EXPECT_NE(symbols.find(name), std::string::npos) << name;
    }
}

} // namespace
