// Modules by Windows name over the dynamic loader, and the version block.
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Modules, WindowsLibraryNamesLoadOurSharedObjects)
{
    // A Windows library name is mapped to a shared object: OVXRGB.DLL resolves to a file ending in
    // libovxrgb.so, reported as a drive-letter path.
    HMODULE rgb = LoadLibrary("OVXRGB.DLL");
    ASSERT_NE(rgb, nullptr);
    char path[MAX_PATH];
    const DWORD n = GetModuleFileName(rgb, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(path, 2), "C:");
    EXPECT_NE(std::string(path).find("\\libovxrgb.so"), std::string::npos);
    // Names match without regard to case, and loading a loaded module returns the same handle with
    // one more reference.
    EXPECT_EQ(GetModuleHandle("ovxrgb.dll"), rgb);
    EXPECT_EQ(LoadLibrary("ovxrgb.dll"), rgb);  // the same module, one more reference
    EXPECT_NE(GetProcAddress(rgb, "ConvertRGBToRAS"), nullptr) << "a real export of the SGI image library";
    EXPECT_EQ(GetProcAddress(rgb, "NoSuchExport"), nullptr);
    // Two loads need two frees, and both succeed.
    EXPECT_TRUE(FreeLibrary(rgb));
    EXPECT_TRUE(FreeLibrary(rgb));

    HMODULE test = LoadLibrary("OVXTESTMOD.DLL");
    ASSERT_NE(test, nullptr);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(test, "TestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(test, "NoSuchExport"), nullptr);
    // A failed lookup sets ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // As in Win32, a value that fits in the low word is taken as an ordinal rather than a name;
    // ordinal 1 finds nothing.
    EXPECT_EQ(GetProcAddress(test, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(1))), nullptr);
    EXPECT_TRUE(FreeLibrary(test));
    // Loaded once, so the second free fails and the freed handle no longer finds exports.
    EXPECT_FALSE(FreeLibrary(test));
    EXPECT_EQ(GetProcAddress(test, "TestModuleAnswer"), nullptr);
}

TEST(Modules, MissingLibrariesAndTheProgramItself)
{
    EXPECT_EQ(LoadLibrary("NOSUCHLIB.DLL"), nullptr);
    // A missing library sets ERROR_MOD_NOT_FOUND; an empty name also fails.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibrary(""), nullptr);
    HMODULE self = GetModuleHandle(nullptr);
    ASSERT_NE(self, nullptr);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    EXPECT_NE(std::string(path).find("test_win32"), std::string::npos);
    char small[6];
    // A 6-byte buffer takes five characters and the terminator; the count returned is the five
    // copied.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(small[5], '\0');
    // ModuleOfAddress finds the module holding an address; LoadLibrary's own code lies in
    // libwin32.so.
    HMODULE own = win32::ModuleOfAddress(reinterpret_cast<const void*>(&LoadLibrary));
    ASSERT_NE(own, nullptr);
    GetModuleFileName(own, path, sizeof path);
    EXPECT_NE(std::string(path).find("libwin32.so"), std::string::npos);
    // The first candidate for a Windows path drops the drive letter, turns each '\\' into '/' and
    // gives the library file name, here libovxkit.so.
    EXPECT_EQ(win32::LibraryCandidates("C:\\opt\\OVEXKIT.DLL").front(), "/opt/libovxkit.so");
}

TEST(Version, BlockAnswersTheFixedInformationAndTexts)
{
    // The handle starts nonzero so the test can see the call set it to 0.
    DWORD handle = 1;
    EXPECT_EQ(GetFileVersionInfoSize("nosuch.dll", &handle), 0u);
    const DWORD size = GetFileVersionInfoSize("OVXRGB.DLL", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::string block(size, '\0');
    // A buffer one byte short of the reported size is refused.
    EXPECT_FALSE(GetFileVersionInfo("OVXRGB.DLL", 0, size - 1, block.data()));
    ASSERT_TRUE(GetFileVersionInfo("OVXRGB.DLL", 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // The fixed part carries the VS_FIXEDFILEINFO signature and the version the library exports.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, win32::kVersionMS);
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\MIMEType", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "x-world/x-vrml");
    // The length of a text value counts its terminator.
    EXPECT_EQ(length, std::strlen("x-world/x-vrml") + 1);
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\Missing", &value, &length));
    const char junk[64] = {};
    // A buffer that is not a version block yields nothing.
    EXPECT_FALSE(VerQueryValue(junk, "\\", &value, &length));
}

} // namespace
