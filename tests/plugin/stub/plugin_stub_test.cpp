/*
 * Tests how the plug-in stub finds, uses and reports failures of the table library it forwards to.
 * Each case gets a fresh temporary folder holding a copy of the stub plus "sys" and "cwd" folders;
 * a fake table library is copied in under the name libovxmap.so, the registry's "System Directory"
 * value is written, and the stub is loaded and its exported entry points looked up. LoadedFake
 * then asks the dynamic loader, without loading anything, which copy is already in the process,
 * and reads that copy's record of calls. Fresh must come before Place and Configure, and LoadStub
 * before init is called.
 */
#include "plugin/stub/fakemap/fakemap.h"
#include "support/temp_folder.h"

#include "interfaces/npapi.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The build's binary folder, where the stub and both fake builds are found.
const std::string kBin = TAZEL_BIN_DIR;

std::string CurrentDirectory()
{
    char cwd[PATH_MAX] = {};
    // An empty string when getcwd fails, for example on a path longer than PATH_MAX.
    return ::getcwd(cwd, sizeof cwd) ? cwd : "";
}

// A fresh copy of the stub in a folder of its own (so its own folder is a test's choice), with the fake
// function tables placed where each case wants them.
class PluginStubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetMessageBoxes();
        // Cases change into the "cwd" folder, so TearDown needs this to return.
        savedDirectory = CurrentDirectory();
        Fresh();
    }

    // A new folder (and configuration folder) with a new copy of the stub, for one case.
    void Fresh()
    {
        // The stub is shut down and closed before its folder is deleted, and the old folder goes
        // before a new one is made.
        CloseStub();
        folderOwner.reset();
        folderOwner = std::make_unique<TempFolder>(true);
        fs::create_directories(folder().path + "/stub");
        fs::create_directories(folder().path + "/sys");
        fs::create_directories(folder().path + "/cwd");
        // A copy under a new path each case makes dlopen load a separate image instead of reusing
        // an earlier one.
        fs::copy_file(kBin + "/npovx.so", folder().path + "/stub/npovx.so");
    }
    void CloseStub()
    {
        if (stub) {
            // Called before dlclose so the stub releases the table library it loaded.
            if (shutdown)
                shutdown();
            dlclose(stub);
        }
        stub = nullptr;
        shutdown = nullptr;
    }

    void TearDown() override
    {
        CloseStub();
        folderOwner.reset();
        if (::chdir(savedDirectory.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << savedDirectory;
        win32::ResetMessageBoxes();
    }

    void Place(const char* fake, const std::string& where)
    {
        // The fakes are built under their own names; the stub looks for libovxmap.so, so each is
        // copied in under that name, replacing any earlier one.
        fs::copy_file(kBin + "/lib" + fake + ".so", where + "/libovxmap.so", fs::copy_options::overwrite_existing);
    }

    void Configure(const std::string& folderValue)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\OvexInc\\Tazel\\Main", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The length counts the terminating NUL, as REG_SZ data expects.
        RegSetValueEx(key, "System Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folderValue.c_str()),
            static_cast<DWORD>(folderValue.size() + 1));
        RegCloseKey(key);
    }

    void LoadStub()
    {
        // RTLD_LOCAL keeps this copy's symbols from resolving lookups made by later loads.
        stub = dlopen((folder().path + "/stub/npovx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(stub, nullptr) << dlerror();
        entry = reinterpret_cast<NP_GetEntryPointsFunc>(dlsym(stub, "NP_GetEntryPoints"));
        init = reinterpret_cast<NP_PluginInitFunc>(dlsym(stub, "NP_PluginInit"));
        shutdown = reinterpret_cast<NP_PluginShutdownFunc>(dlsym(stub, "NP_PluginShutdown"));
        mime = reinterpret_cast<NP_GetMIMEDescriptionFunc>(dlsym(stub, "NP_GetMIMEDescription"));
        ASSERT_TRUE(entry && init && shutdown && mime);
        // The forwarders are filled in before any init, so a case can call them while the stub has
        // no table.
        ASSERT_EQ(entry(&funcs), NPERR_NO_ERROR);
    }

    // The fake's record when the library at `path` is loaded, else null.
    static FakeMapRecord* LoadedFake(const std::string& path)
    {
        // RTLD_NOLOAD returns a handle only if the library is already loaded and never loads it;
        // dlclose drops just this extra reference.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return nullptr;
        auto log = reinterpret_cast<FakeMapLogFunc>(dlsym(handle, "FakeMapLog"));
        dlclose(handle);
        return log ? log() : nullptr;
    }

    TempFolder& folder() { return *folderOwner; }
    std::unique_ptr<TempFolder> folderOwner;
    std::string savedDirectory;
    void* stub = nullptr;
    NPPluginFuncs funcs;
    NP_GetEntryPointsFunc entry = nullptr;
    NP_PluginInitFunc init = nullptr;
    NP_PluginShutdownFunc shutdown = nullptr;
    NP_GetMIMEDescriptionFunc mime = nullptr;
    // Only the address of this table is compared, never its contents.
    NPNetscapeFuncs host;
};

TEST_F(PluginStubTest, ForwardsEveryCallToTheConfiguredTableAndIgnoresAPlantedLibrary)
{
    // The same fake is in both the configured folder and the current directory, so only the path
    // it came from shows which one the stub chose.
    Place("ovxfakemap", folder().path + "/sys");
    Place("ovxfakemap", folder().path + "/cwd");
    Configure(folder().path + "/sys");
    ASSERT_EQ(::chdir((folder().path + "/cwd").c_str()), 0);
    LoadStub();
    EXPECT_STREQ(mime(), "x-world/x-vrml:wrl:VRML Worlds (*.wrl,*.flr)");

    NPP_t instance;
    NPStream stream;
    // Before a successful start the forwarders answer "invalid plug-in" instead of using a missing table.
    EXPECT_EQ(funcs.newp(nullptr, &instance, NP_FULL, 0, nullptr, nullptr, nullptr), NPERR_INVALID_PLUGIN_ERROR);
    EXPECT_EQ(funcs.destroystream(&instance, &stream, NPRES_DONE), NPERR_INVALID_PLUGIN_ERROR);
    // Write returns a byte count, so its failure is -1 rather than an NPError.
    EXPECT_EQ(funcs.write(&instance, &stream, 0, 1, nullptr), -1);

    ASSERT_EQ(init(&host), NPERR_NO_ERROR);
    // Starting the stub must leave the current directory as it found it.
    EXPECT_EQ(CurrentDirectory(), folder().path + "/cwd");
    FakeMapRecord* log = LoadedFake(folder().path + "/sys/libovxmap.so");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(LoadedFake(folder().path + "/cwd/libovxmap.so"), nullptr) << "the planted library was loaded";
    EXPECT_NE(log->stubModule, nullptr);

    char data[4] = {};
    std::uint16_t type = 0;
    EXPECT_EQ(funcs.newp(nullptr, &instance, NP_EMBED, 3, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(funcs.setwindow(&instance, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(funcs.newstream(&instance, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
    EXPECT_EQ(funcs.writeready(&instance, &stream), 1234);
    EXPECT_EQ(funcs.write(&instance, &stream, 0, 4, data), 4);
    funcs.asfile(&instance, &stream, "f");
    EXPECT_EQ(funcs.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
    EXPECT_EQ(funcs.destroy(&instance, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(log->mode, NP_EMBED);
    EXPECT_EQ(log->argc, 3);
    EXPECT_EQ(log->hostFuncs, &host);
    // "initialize" comes from init itself; the rest follow in exactly the order they were called
    // above.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"initialize", "new", "setwindow", "newstream", "writeready",
                              "write", "asfile", "destroystream", "destroy"}));
    EXPECT_TRUE(win32::TakeMessageBoxes().empty());

    EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
    // After shutdown the table library is unloaded and the forwarders return to "invalid plug-in".
    EXPECT_EQ(LoadedFake(folder().path + "/sys/libovxmap.so"), nullptr) << "the table library stayed loaded";
    EXPECT_EQ(funcs.setwindow(&instance, nullptr), NPERR_INVALID_PLUGIN_ERROR);
}

TEST_F(PluginStubTest, FindsTheTableBesideItselfWhenTheConfiguredFolderLacksIt)
{
    // With `configure` false no registry value is written; a null `value` stands for a
    // 400-character string.
    struct Case {
        const char* name;
        bool configure;
        const char* value;
    } cases[] = {
        {"no value", false, ""},
        {"an empty folder", true, "sys"},
        {"a relative folder", true, "relative/dir"},
        {"a value too long to be read", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Place("ovxfakemap", folder().path + "/stub");
        if (c.configure) {
            std::string value = c.value ? c.value : std::string(400, 'x');
            // "sys" is turned into the absolute path of the existing but empty sys folder.
            if (value == "sys")
                value = folder().path + "/sys";
            Configure(value);
        }
        LoadStub();
        ASSERT_EQ(init(&host), NPERR_NO_ERROR);
        // In every case the stub falls back to the copy placed in its own folder, without showing
        // a message box.
        EXPECT_NE(LoadedFake(folder().path + "/stub/libovxmap.so"), nullptr);
        EXPECT_TRUE(win32::TakeMessageBoxes().empty());
    }
}

TEST_F(PluginStubTest, ReportsAMissingLibraryOrTableAndIsUnusable)
{
    struct Case {
        const char* fake;
        const char* message;
    } cases[] = {
        {nullptr, "Failed to find the Tazel System directory which contains Tazel's DLLs"},
        {"ovxfakemap_notable", "Failed to load the Tazel/Netscape Entry points."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        Configure(folder().path + "/sys");
        if (c.fake)
            Place(c.fake, folder().path + "/sys");
        // A library planted in the current directory is not a way out.
        Place("ovxfakemap", folder().path + "/cwd");
        ASSERT_EQ(::chdir((folder().path + "/cwd").c_str()), 0);
        LoadStub();
        EXPECT_EQ(init(&host), NPERR_INVALID_PLUGIN_ERROR);
        const auto boxes = win32::TakeMessageBoxes();
        // Each failure is reported with exactly one message box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Tazel Plugin Error");
        EXPECT_EQ(boxes[0].type, MB_OK);
        // In the no-table case the library was loaded, and it must have been unloaded again after
        // the failure.
        EXPECT_EQ(LoadedFake(folder().path + "/sys/libovxmap.so"), nullptr) << "the library was not freed";
        EXPECT_EQ(LoadedFake(folder().path + "/cwd/libovxmap.so"), nullptr);
        EXPECT_EQ(CurrentDirectory(), folder().path + "/cwd");
        NPP_t instance;
        // A failed start leaves the forwarders refusing calls, yet shutdown still succeeds.
        EXPECT_EQ(funcs.setwindow(&instance, nullptr), NPERR_INVALID_PLUGIN_ERROR);
        EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
    }
}

} // namespace
