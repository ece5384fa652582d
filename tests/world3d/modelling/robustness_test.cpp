// Damaged shape files end in a clean failure or a clump, never in a crash or a leak: every reader is fed
// deterministic mutations of a good file.

#include "modelling_support.h"

#include "world3d/modelling/shapereader.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

using modelling_test::FixtureDir;
using modelling_test::KitTest;
using modelling_test::PutFloat;
using modelling_test::PutHalf;
using modelling_test::PutWord;
using modelling_test::ScratchDir;

// Applies 1 to 6 edits, each at a random position: overwrite one byte, erase up to 16 bytes,
// insert a copy of up to 24 bytes taken from elsewhere in the same text, or cut the text off
// there. The loop stops once the text is empty, because `random() % bytes.size()` would then
// divide by zero.
std::string Mutated(std::string bytes, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(random() & 0xFF); break;
        // std::string::erase and substr clamp a count that runs past the end, so edits near the
        // end stay in range.
        case 1: bytes.erase(at, 1 + random() % 16); break;
        case 2: bytes.insert(at, bytes.substr(random() % bytes.size(), 1 + random() % 24)); break;
        default: bytes.resize(at); break;
        }
    }
    return bytes;
}

class DamagedFiles : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        const std::string path = dir.WindowsPath() + ";" + win32::WindowsPath(FixtureDir());
        mdlSetShapePath(path.c_str(), MDL_SHAPEPATH_REPLACE);
        matrixDepth = rkMatrixStackDepth(rkGetModellingStack());
        materialDepth = rkMaterialStackDepth();
    }

    void ReadMutations(const std::string& good, int rounds)
    {
        // The generator restarts from the same seed on every call, so each test repeats the same
        // sequence of edits from run to run, applied to its own input.
        std::mt19937 random(12345);
        for (int i = 0; i < rounds; ++i) {
            // Every round overwrites the one file name, so a read only ever sees the latest copy.
            dir.Write("damaged.rwx", Mutated(good, random));
            if (RkClump* clump = mdlReadShape("damaged.rwx"))
                rkDestroyClump(clump);
            // ASSERT ends the rounds at the first imbalance, and the round number in the message
            // is enough to replay it.
            ASSERT_EQ(rkMatrixStackDepth(rkGetModellingStack()), matrixDepth) << i;
            ASSERT_EQ(rkMaterialStackDepth(), materialDepth) << i;
        }
    }

    ScratchDir dir;
    int matrixDepth = 0;
    int materialDepth = 0;
};

TEST_F(DamagedFiles, Scripts)
{
    std::ifstream file(FixtureDir() + "/house.rwx");
    std::stringstream text;
    text << file.rdbuf();
    ReadMutations(text.str(), 150);
}

TEST_F(DamagedFiles, NumericShapes)
{
    // Four lines of three numbers followed by two lines that each start with a count of the
    // indices that follow.
    ReadMutations("4 2\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 1 2 3 0.2 0.8 0 1 0 0\n4 1 2 3 4\n", 150);
}

TEST_F(DamagedFiles, BinaryShapes)
{
    std::string good;
    PutWord(good, 0x4B564D42);
    // The 11 written here agrees with the 11 * 3 floats written by the loop below.
    PutWord(good, 11);
    PutWord(good, 1);
    PutWord(good, 0x31304E56);
    for (int i = 0; i < 11 * 3; ++i)
        PutFloat(good, static_cast<float>(i % 3));
    PutHalf(good, 3);
    for (std::uint16_t n : {1, 2, 3})
        PutHalf(good, n);
    for (int i = 0; i < 6; ++i)
        PutFloat(good, 0.5f);
    ReadMutations(good, 150);
}

} // namespace
