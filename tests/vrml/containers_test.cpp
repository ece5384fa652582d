// The reader's own containers: strings, names, the dictionary and the pointer lists.

#include "vrml/qvdict.h"
#include "vrml/qvlists.h"
#include "vrml/qvstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A 30-character text must lie inside the QvString object's own bytes, between &s and &s + 1,
// while 31 characters must lie outside them; after makeEmpty the length is 0 and the text is "",
// not a null pointer.
TEST(VrmlString, InlineUpToThirtyCharacters)
{
    QvString s(std::string(30, 'a').c_str());
    const char* inlineText = s.getString();
    EXPECT_TRUE(inlineText >= reinterpret_cast<const char*>(&s) && inlineText < reinterpret_cast<const char*>(&s + 1));
    s = std::string(31, 'b').c_str();
    EXPECT_FALSE(s.getString() >= reinterpret_cast<const char*>(&s) && s.getString() < reinterpret_cast<const char*>(&s + 1));
    EXPECT_EQ(s.view(), std::string(31, 'b'));
    s.makeEmpty();
    EXPECT_EQ(s.getLength(), 0);
    EXPECT_STREQ(s.getString(), "");
}

// Length 10 fits within the 30 characters kept in the object and 100 does not, so both storage
// forms get the self-referencing assignment and append below.
TEST(VrmlString, AssignAndAppendFromItself)
{
    for (int length : {10, 100}) {
        SCOPED_TRACE(length);
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>('a' + i % 26);
        QvString s(text.c_str());
        // The source points two characters into s's own text, so the assignment must still read
        // the old text after it takes over s: for length 10 the expected result is "cdefghij".
        s = s.getString() + 2;
        EXPECT_EQ(s.view(), text.substr(2));
        // Appending the string's own view must copy the text it had before growing, giving the
        // text twice.
        s.append(s.view());
        EXPECT_EQ(s.view(), text.substr(2) + text.substr(2));
    }
    QvString grow;
    std::string expected;
    // One thousand appends of three characters build a 3000-character text through repeated
    // growth; the copy and the move must each then hold all of it.
    for (int i = 0; i < 1000; ++i) {
        grow += "xyz";
        expected += "xyz";
    }
    EXPECT_EQ(grow.view(), expected);
    QvString copy(grow);
    QvString moved(std::move(grow));
    EXPECT_EQ(copy.view(), expected);
    EXPECT_EQ(moved.view(), expected);
}

TEST(VrmlString, Hash)
{
    EXPECT_EQ(QvString::hash(""), 0u);
    // Worked example for "ab": 97 ^ (98 << 5) = 97 ^ 3136 = 3105, since bit 6 is set in both.
    EXPECT_EQ(QvString::hash("a"), 97u);
    EXPECT_EQ(QvString::hash("ab"), 97u ^ (98u << 5));
    // Bytes count as signed, widened with their sign.
    EXPECT_EQ(QvString::hash("\xFF"), 0xFFFFFFFFu);
    // The shift wraps past 24 back to 6: a, b, c, d, e at 0, 5, 10, 15, 20, then f at 1.
    EXPECT_EQ(QvString::hash("abcdef"),
              97u ^ (98u << 5) ^ (99u << 10) ^ (100u << 15) ^ (101u << 20) ^ (102u << 1));
}

// Equal texts share one stored copy, so getString returns the same pointer for both; comparison is
// case-sensitive, and a default name equals the name of "".
TEST(VrmlName, InterningAndFreeingTheTable)
{
    {
        QvName a("Separator");
        QvName b(std::string("Sepa") + "rator");
        QvName lower("separator");
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.getString(), b.getString());
        EXPECT_FALSE(a == lower);
        EXPECT_TRUE(QvName() == QvName(""));
        EXPECT_TRUE(QvName().isEmpty());
        // Texts longer than a text block get a copy of their own.
        std::string big(5000, 'n');
        EXPECT_EQ(QvName(big).view(), big);
        EXPECT_TRUE(QvName(big) == QvName(big));
        std::vector<QvName> many;
        // Twenty thousand distinct names make the table grow; every seventh one is looked up again
        // to show that interning still finds the same entry after growth.
        for (int i = 0; i < 20000; ++i)
            many.emplace_back("name" + std::to_string(i));
        for (int i = 0; i < 20000; i += 7)
            ASSERT_TRUE(QvName("name" + std::to_string(i)) == many[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(QvName("Separator") == a);
    }
    // The table is freed only after the block's names are destroyed, and a name made afterwards
    // must rebuild it and work.
    QvName::freeTable();
    QvName again("Separator");
    EXPECT_EQ(again.view(), "Separator");
    QvName::freeTable();
}

TEST(VrmlName, ReleaseWaitsForTheOutermostRead)
{
    // Reads nest: after two beginRead calls and one endRead, one read is still open, so both
    // freeTable calls must leave existing names intact.
    QvName::beginRead();
    QvName::beginRead();
    QvName outer("Outer");
    QvName::freeTable();
    QvName::endRead();
    QvName::freeTable();
    // Still one read active: the name must be intact.
    EXPECT_EQ(outer.view(), "Outer");
    EXPECT_TRUE(QvName("Outer") == outer);
    // This closes the outermost read; it balances the second beginRead so that later tests start
    // with no read open.
    QvName::endRead();
}

TEST(VrmlDict, EnterFindRemove)
{
    QvDict d(7);
    int a = 1, b = 2, c = 3;
    EXPECT_TRUE(d.enter(10, &a));
    EXPECT_TRUE(d.enter(17, &b));
    // A key that is already present returns false, yet its value is replaced: find(10) now yields
    // &c, not &a.
    EXPECT_FALSE(d.enter(10, &c));
    void* v = nullptr;
    ASSERT_TRUE(d.find(10, v));
    EXPECT_EQ(v, &c);
    ASSERT_TRUE(d.find(17, v));
    EXPECT_EQ(v, &b);
    EXPECT_FALSE(d.find(3, v));
    // A failed find sets the output to nullptr rather than leaving the value from the previous
    // find.
    EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(d.remove(10));
    EXPECT_FALSE(d.find(10, v));
    EXPECT_TRUE(d.find(17, v));
    // Keys as wide as a pointer stay distinct.
    std::uintptr_t high = ~std::uintptr_t{0} - 5;
    EXPECT_TRUE(d.enter(high, &a));
    ASSERT_TRUE(d.find(high, v));
    EXPECT_EQ(v, &a);
    // Many keys spread over more buckets; every one is still found.
    std::vector<int> values(5000);
    // Keys 1000, 1008, 1016, … fill the seven-bucket table with 5000 entries; the earlier key 17
    // must survive all of them.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(d.enter(1000 + i * 8, &values[i]));
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(d.find(1000 + i * 8, v));
        ASSERT_EQ(v, &values[i]);
    }
    EXPECT_TRUE(d.find(17, v));
}

TEST(VrmlPtrList, GrowsByDoublingAndRemoves)
{
    QvPtrList list;
    int items[9];
    std::vector<int> capacities;
    for (int& item : items) {
        list.append(&item);
        capacities.push_back(list.getCapacity());
    }
    // Capacity starts at 4 on the first append and doubles only when a full list takes one more
    // item: the fifth append gives 8 and the ninth gives 16.
    EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(list.find(&items[5]), 5);
    EXPECT_EQ(list.find(nullptr), -1);
    list.remove(0);
    // An index past the end is ignored; the length stays 8 after the earlier remove(0) moved every
    // item down one place.
    list.remove(99);
    EXPECT_EQ(list.getLength(), 8);
    EXPECT_EQ(list[0], &items[1]);
    EXPECT_EQ(list.getCapacity(), 16);
    // truncate shortens the length to 2; the capacity is not checked here.
    list.truncate(2);
    EXPECT_EQ(list.getLength(), 2);
}
