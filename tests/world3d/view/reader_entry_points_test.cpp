// The VRML reader's entry points as the 3D library keeps them: a copy of the registered record, calls that
// answer 0 or null when an entry point is missing, and the reader's shut-down at the end of a 3D session.

#include "recordingreader.h"

#include "world3d/interface/ovex3d.h"

#include <gtest/gtest.h>

namespace {

TEST(ReaderEntryPoints, AreCopiedWhenRegisteredAndClearedByNull)
{
    int calls = 0;
    {
        static int* counter = nullptr;
        counter = &calls;
        Ovex3dReaderEntryPoints e;
        e.InitVRML = [](const char*) { return ++*counter; };
        Ovex3DSetReaderEntryPoints(&e);
        e.InitVRML = nullptr; // the library kept its own copy
    }
    EXPECT_EQ(Ovex3DReaderInitVRML("C:\\DATA\\"), 1);
    EXPECT_NE(Ovex3DGetReaderEntryPoints().InitVRML, nullptr);

    Ovex3DSetReaderEntryPoints(nullptr);
    EXPECT_EQ(Ovex3DGetReaderEntryPoints().InitVRML, nullptr);
    EXPECT_EQ(Ovex3DReaderInitVRML("C:\\DATA\\"), 0);
    EXPECT_EQ(calls, 1);
}

TEST(ReaderEntryPoints, MissingEntryPointsAnswerZeroOrNull)
{
    Ovex3DSetReaderEntryPoints(nullptr);
    EXPECT_EQ(Ovex3DReaderInitVRML("x"), 0);
    EXPECT_EQ(Ovex3DReaderUnInitVRML(), 0);
    EXPECT_EQ(Ovex3DReaderReadFile(nullptr, "a.wrl"), 0);
    EXPECT_EQ(Ovex3DReaderReadFromMemory(nullptr, nullptr), 0);
    EXPECT_EQ(Ovex3DReaderReadInlineNode("u", nullptr, nullptr, "f"), 0);
    EXPECT_EQ(Ovex3DReaderInsertInline("u", "n", nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(Ovex3DReaderRidInlineNode("u"), 0);
}

TEST(ReaderEntryPoints, CallsReachTheRegisteredReaderWithTheirArguments)
{
    RecordingReader reader;
    Ovex3DReaderInsertInline("http://h/a.wrl", "A", nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1);
    Ovex3DReaderRidInlineNode("http://h/a.wrl");
    ASSERT_EQ(reader.Names(), (std::vector<std::string>{"InsertInline", "nRidVRMLInlineNode"}));
    const ReaderCall& insert = reader.calls[0];
    EXPECT_EQ(insert.text, "http://h/a.wrl");
    EXPECT_EQ(insert.name2, "A");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(insert.floats[i], static_cast<float>(i + 1));
    EXPECT_EQ(insert.showBox, 1);
}

TEST(ReaderEntryPoints, UninitialisingThe3DSessionShutsTheReaderDown)
{
    RecordingReader reader;
    Ovex3dDevice device; // never opened: only the reader's shut-down has work to do
    EXPECT_EQ(Ovex3DUninit(&device), 1);
    EXPECT_EQ(reader.Names(), std::vector<std::string>{"UnInitVRML"});
}

} // namespace
