/*
 * Tests the global handle table, which maps small integer indexes either to copied strings or to
 * object pointers. The fixture calls InitializeHandleArray before each test and DeleteHandleArray
 * after it, so every test starts numbering at 1. Strings go in through OvexStringCache or
 * AddStringCopy. They come out through ConvertStringHandle, CopyStringHandle or GetString. Objects
 * use AddObjectHandle, ObjectFromHandle and ReleaseObjectHandle. The tests check that freed slots
 * are reused, that empty input gives index 0, that a slot's kind decides which accessor answers,
 * and that strings may take indexes past the 16-bit bound that objects keep within.
 */
#include "kit/core/handlearray.h"
#include "kit/core/ovexstringcache.h"
#include "platform/win32/strings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class HandleTable : public ::testing::Test {
protected:
    // Each test rebuilds the table, so expected indexes such as 1 hold whatever order the tests
    // run in.
    void SetUp() override { InitializeHandleArray(); }
    void TearDown() override { DeleteHandleArray(); }
};

} // namespace

TEST_F(HandleTable, IndexesStartAtOneAndAreReused)
{
    OvexStringCache cache(nullptr);
    int first = cache.AddStringToCache("alpha");
    EXPECT_EQ(first, 1);
    EXPECT_STREQ(ConvertStringHandle(first), "alpha");
    cache.RemoveStringFromCache(first);
    EXPECT_EQ(ConvertStringHandle(first), nullptr);
    // The freed slot 1 is handed out again before any new one, so the second text gets the same
    // index as the first.
    EXPECT_EQ(cache.AddStringToCache("beta"), 1);
    cache.RemoveStringFromCache(1);
}

TEST_F(HandleTable, EmptyTextsAndBadIndexes)
{
    OvexStringCache cache(nullptr);
    // Empty and null text are both refused with 0, the same value that every lookup treats as no
    // handle.
    EXPECT_EQ(cache.AddStringToCache(""), 0);
    EXPECT_EQ(cache.AddStringToCache(static_cast<const char*>(nullptr)), 0);
    // Zero, negatives, an index past the first capacity and indexes beyond 16 bits all read back
    // as null rather than failing.
    for (int index : {0, -1, 200, 65535, 1 << 20})
        EXPECT_EQ(ConvertStringHandle(index), nullptr) << index;
    EXPECT_EQ(FreeStringHandle(0), 0);
    FreeStringHandle(-4); // harmless
    ReleaseObjectHandle(70000);
}

TEST_F(HandleTable, TagsKeepStringsAndObjectsApart)
{
    int object = 0x1234;
    int objectIndex = AddObjectHandle(&object);
    int stringIndex = AddStringCopy("text");
    ASSERT_NE(objectIndex, 0);
    ASSERT_NE(stringIndex, 0);
    EXPECT_EQ(ObjectFromHandle(objectIndex), &object);
    EXPECT_EQ(ObjectFromHandle(stringIndex), nullptr) << "a string is never handed out as an object";
    EXPECT_EQ(ConvertStringHandle(objectIndex), nullptr) << "an object is never read as text";
    // Freeing an index as a string must leave an object slot alone; the next line checks that the
    // pointer still resolves.
    FreeStringHandle(objectIndex); // must not free the object or empty its slot
    EXPECT_EQ(ObjectFromHandle(objectIndex), &object);
    ReleaseObjectHandle(stringIndex); // must not drop the string
    EXPECT_STREQ(ConvertStringHandle(stringIndex), "text");
    ReleaseObjectHandle(objectIndex);
    FreeStringHandle(stringIndex);
    // Once each slot is released by the accessor of its own kind, the object index resolves to
    // nothing.
    EXPECT_EQ(ObjectFromHandle(objectIndex), nullptr);
}

TEST_F(HandleTable, StringsGrowPast16BitsAndObjectsKeepIndexesWithinThem)
{
    std::vector<int> strings;
    for (int i = 1; i <= 199; ++i)
        strings.push_back(AddStringCopy("x"));
    EXPECT_EQ(strings.back(), 199);
    // Index 199 fits the 200-slot table (indexes 0 to 199). Index 200 does not, so adding it
    // doubles the capacity to 400.
    EXPECT_EQ(HandleArray->nGetCapacity(), 200);
    strings.push_back(AddStringCopy("y"));
    EXPECT_EQ(strings.back(), 200);
    EXPECT_EQ(HandleArray->nGetCapacity(), 400);

    // Past what 16 bits can name, every text keeps an index of its own.
    for (int i = 0; i < 70000; ++i)
        strings.push_back(AddStringCopy(std::to_string(i).c_str()));
    EXPECT_GT(strings.back(), HANDLE_OBJECT_INDEX_MAX);
    EXPECT_STREQ(ConvertStringHandle(strings.back()), "69999");
    EXPECT_STREQ(ConvertStringHandle(strings[strings.size() - 70000]), "0");
    EXPECT_EQ(std::count(strings.begin(), strings.end(), 0), 0);

    // Objects still find the slots strings passed over, each within 16 bits, until those are gone.
    int object = 0;
    std::vector<int> objects;
    // Objects are added until AddObjectHandle returns 0. The count must equal
    // HANDLE_OBJECT_RESERVE and the last index must equal HANDLE_OBJECT_INDEX_MAX.
    for (int index = AddObjectHandle(&object); index != 0; index = AddObjectHandle(&object))
        objects.push_back(index);
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(HANDLE_OBJECT_RESERVE));
    EXPECT_EQ(objects.back(), HANDLE_OBJECT_INDEX_MAX);
    EXPECT_EQ(ObjectFromHandle(objects.front()), &object);
    strings.push_back(AddStringCopy("z"));
    EXPECT_GT(strings.back(), HANDLE_OBJECT_INDEX_MAX) << "strings go on past the objects' bound";

    for (int index : strings)
        FreeStringHandle(index);
    for (int index : objects)
        ReleaseObjectHandle(index);
    // With everything released, the lowest index, 1, is free again for an object.
    EXPECT_EQ(AddObjectHandle(&object), 1);
    ReleaseObjectHandle(1);
}

TEST_F(HandleTable, CopiesRespectCapacity)
{
    int index = AddStringCopy("abcdef");
    char out[4] = {'x', 'x', 'x', 'x'};
    // A 4-byte buffer holds three characters and a terminator, and the return is the count copied,
    // not the full length of 6.
    EXPECT_EQ(CopyStringHandle(index, out, sizeof out), 3);
    EXPECT_STREQ(out, "abc");
    // Index 0 still writes an empty string, so the buffer keeps no stale text.
    EXPECT_EQ(CopyStringHandle(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // A capacity of 0 copies nothing and returns 0.
    EXPECT_EQ(CopyStringHandle(index, out, 0), 0);
    OvexStringCache cache(nullptr);
    char big[145];
    // GetString reads the same global table, so a cache made here sees the handle that
    // AddStringCopy made.
    EXPECT_EQ(cache.GetString(index, big, sizeof big), 6);
    EXPECT_STREQ(big, "abcdef");
    FreeStringHandle(index);
}

TEST_F(HandleTable, StringResources)
{
    // The resource is registered under a null module, and SetMRIModule(nullptr) makes that module
    // the one looked up, so id 42 resolves.
    RegisterStringResource(nullptr, 42, "forty-two");
    SetMRIModule(nullptr);
    OvexStringCache cache(nullptr);
    int index = cache.AddStringToCache(42);
    EXPECT_STREQ(ConvertStringHandle(index), "forty-two");
    // Id 0 and an unregistered id both give index 0.
    EXPECT_EQ(cache.AddStringToCache(0), 0);
    EXPECT_EQ(cache.AddStringToCache(43), 0) << "a missing resource stores nothing";
    EXPECT_STREQ(Load_String(42, nullptr), "forty-two");
    FreeStringHandle(index);
    // The registration is cleared so that id 42 is not left behind for later tests.
    ClearStringResources(nullptr);
}
