// Sorting a container's children in place by the kit's orders.

#include "kit/bare_tree.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/siblingsort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// These are one child's fields for Fill. The defaults give a plain object in group 0 with group
// order 0.
struct Item {
    std::string title;
    std::string file;
    unsigned date = 0;
    long size = 0;
    int classId = CID_OBJECT;
    int group = 0;
    int order = 0;
};

class SiblingSort : public BareTree {
protected:
    // Children are added to root in vector order, and each later test relies on that being the
    // unsorted starting order.
    void Fill(const std::vector<Item>& items)
    {
        for (const Item& item : items) {
            auto* o = new OvexObject(item.classId, root.get(), nullptr, &session);
            o->SetTitle(item.title.c_str());
            o->SetFile(item.file.c_str());
            o->uSetDate(item.date);
            o->lSetSize(item.size);
            o->nSetGroupID(item.group);
            o->nSetGroupOrder(item.order);
        }
    }

    // Sorts and returns the titles in list order, checking the links both ways.
    std::vector<std::string> SortedTitles(int sortType, int viewType = 0)
    {
        // Qsort relinks the children in place from the given child onward. The walk then checks
        // every previous-sibling link and the last-child pointer against the forward order.
        root->nSetSortType(sortType);
        root->nSetViewType(viewType);
        Qsort(root->pGetFirstChild(), CompareChildObjects);
        std::vector<std::string> titles;
        OvexObject* previous = nullptr;
        for (OvexObject* o = root->pGetFirstChild(); o; o = o->pGetNextSibling()) {
            EXPECT_EQ(o->pGetPreviousSibling(), previous);
            char title[64];
            titles.emplace_back(o->GetTitle(title, sizeof title));
            previous = o;
        }
        EXPECT_EQ(root->pGetLastChild(), previous);
        return titles;
    }
};

using Titles = std::vector<std::string>;

} // namespace

TEST_F(SiblingSort, OrdersBySortType)
{
    const std::vector<Item> items = {
        {"delta", "C:\\D\\b.txt", 5, 10, CID_OBJECT, 2, 1},
        {"Alpha", "C:\\D\\c.bmp", 9, 30, CID_OBJECT, 1, 2},
        {"charlie", "C:\\D\\a.txt", 1, 20, CID_OBJECT, 1, 1},
        {"bravo", "C:\\D\\d.bmp", 7, 5, CID_OBJECT, 2, 0},
    };
    struct Case {
        int sortType;
        Titles expected;
    };
    // From the fields above: type 1 sorts by title without regard to case, 2 by file name, 3
    // newest date first, and 4 largest size first. Type 5 sorts by extension, then title. Type 7
    // sorts by group, then order within the group. Type 6 and an unknown 99 keep the fill order.
    const Case cases[] = {
        {1, {"Alpha", "bravo", "charlie", "delta"}},
        {2, {"charlie", "delta", "Alpha", "bravo"}},
        {3, {"Alpha", "bravo", "delta", "charlie"}},
        {4, {"Alpha", "charlie", "delta", "bravo"}},
        {5, {"Alpha", "bravo", "charlie", "delta"}},
        {7, {"charlie", "Alpha", "bravo", "delta"}},
        {6, {"delta", "Alpha", "charlie", "bravo"}},
        {99, {"delta", "Alpha", "charlie", "bravo"}},
    };
    for (const Case& c : cases) {
        // Each case refills the list, so every sort starts from the same unsorted order.
        root->DeleteChildren();
        Fill(items);
        EXPECT_EQ(SortedTitles(c.sortType), c.expected) << "sort type " << c.sortType;
    }
}

TEST_F(SiblingSort, FoldersComeFirstInFileViews)
{
    const std::vector<Item> items = {
        {"b-file", "", 0, 0, CID_FILE},
        {"c-folder", "", 0, 0, CID_FILECONTAINER},
        {"a-file", "", 0, 0, CID_FILE},
        {"d-folder", "", 0, 0, CID_FILECONTAINER},
    };
    Fill(items);
    // View type 2 puts file containers ahead of files and sorts each part by title. View 0 ignores
    // the class.
    EXPECT_EQ(SortedTitles(1, 2), (Titles{"c-folder", "d-folder", "a-file", "b-file"}));
    root->DeleteChildren();
    Fill(items);
    EXPECT_EQ(SortedTitles(1, 0), (Titles{"a-file", "b-file", "c-folder", "d-folder"})) << "other views: titles only";
}

TEST_F(SiblingSort, SmallListsAndNull)
{
    // A null start is accepted and does nothing, and a single child stays where it is.
    Qsort(nullptr, CompareChildObjects);
    Fill({{"only", ""}});
    EXPECT_EQ(SortedTitles(1), (Titles{"only"}));
}

TEST_F(SiblingSort, SortsFromAMiddleChildOnwards)
{
    Fill({{"z", ""}, {"c", ""}, {"b", ""}, {"a", ""}});
    root->nSetSortType(1);
    // Starting at the second child sorts only "c", "b", "a" and relinks them after "z", which
    // keeps its place. Sort type 0 in SortedTitles then leaves that order as it is.
    Qsort(root->pGetFirstChild()->pGetNextSibling(), CompareChildObjects);
    EXPECT_EQ(SortedTitles(0), (Titles{"z", "a", "b", "c"}));
}
