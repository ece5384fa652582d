// Linking objects into their parents' child lists, moving and re-parenting them.

#include "kit/bare_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds on the bare tree fixture with a checker that walks a container's child list.
class ObjectTree : public BareTree {
protected:
    // The children from first to last, after checking that the list is consistent both ways and that the
    // parent's counter matches it.
    static std::vector<OvexObject*> Children(OvexContainer* parent)
    {
        // The walk goes forward through next-sibling links while checking each back link and
        // parent pointer against what was visited.
        std::vector<OvexObject*> children;
        OvexObject* previous = nullptr;
        for (OvexObject* child = parent->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            EXPECT_EQ(child->pGetPreviousSibling(), previous);
            EXPECT_EQ(child->pGetParentContainer(), parent);
            children.push_back(child);
            previous = child;
            // Stops after 101 children so a list that loops back on itself ends the test instead
            // of hanging it.
            if (children.size() > 100)
                break;
        }
        // After the walk, the parent's last-child pointer must be the last child reached, or null
        // for an empty list.
        EXPECT_EQ(parent->pGetLastChild(), previous);
        EXPECT_EQ(parent->nGetTotalObjects(), static_cast<int>(children.size()));
        return children;
    }

    using List = std::vector<OvexObject*>;
};

} // namespace

TEST_F(ObjectTree, LinkingIntoAnEmptyParentAppendingAndInserting)
{
    EXPECT_EQ(root->nGetTotalObjects(), 0);
    OvexObject* a = Add(root.get());
    // One child is both first and last, with no sibling links either way.
    EXPECT_EQ(Children(root.get()), (List{a}));
    EXPECT_EQ(a->pGetPreviousSibling(), nullptr);
    EXPECT_EQ(a->pGetNextSibling(), nullptr);

    OvexObject* c = Add(root.get());
    EXPECT_EQ(Children(root.get()), (List{a, c}));

    // Passing a as the previous sibling inserts b right after it, between a and c.
    OvexObject* b = Add(root.get(), a);
    EXPECT_EQ(Children(root.get()), (List{a, b, c}));
    EXPECT_EQ(root->pGetFirstChild(), a);
    EXPECT_EQ(root->pGetLastChild(), c);

    // Inserting after the last child appends and makes the new object the last child.
    OvexObject* d = Add(root.get(), c);
    EXPECT_EQ(Children(root.get()), (List{a, b, c, d}));
}

TEST_F(ObjectTree, HeadInsertion)
{
    OvexObject* a = Add(root.get());
    OvexObject* b = Add(root.get());
    // The unique_ptr owns head, so it is not deleted by hand; it is linked with its parent set
    // before the call.
    auto head = std::make_unique<OvexObject>(CID_OBJECT, nullptr, nullptr, &session);
    head->pSetParentContainer(root.get());
    // A nonzero argument puts the object at the front of its parent's list.
    head->AddToLinkedList(1);
    EXPECT_EQ(Children(root.get()), (List{head.get(), a, b}));

    // Without the head flag the same object is appended.
    head->RemoveFromLinkedList();
    // The parent is set again before relinking, then 0 appends at the end.
    head->pSetParentContainer(root.get());
    head->AddToLinkedList(0);
    EXPECT_EQ(Children(root.get()), (List{a, b, head.get()}));
}

TEST_F(ObjectTree, RemovingChildren)
{
    OvexObject* only = Add(root.get());
    // Removing the only child leaves both end pointers null.
    delete only;
    EXPECT_EQ(Children(root.get()), List{});
    EXPECT_EQ(root->pGetFirstChild(), nullptr);
    EXPECT_EQ(root->pGetLastChild(), nullptr);

    OvexObject* a = Add(root.get());
    OvexObject* b = Add(root.get());
    OvexObject* c = Add(root.get());
    // Deleting the parent's current object clears the current pointer rather than moving it to a
    // sibling.
    root->pSetCurrentObject(b);
    delete b;
    EXPECT_EQ(Children(root.get()), (List{a, c}));
    EXPECT_EQ(root->pGetCurrentObject(), nullptr);
    delete a;
    EXPECT_EQ(Children(root.get()), (List{c}));
    delete c;
    EXPECT_EQ(Children(root.get()), List{});
}

TEST_F(ObjectTree, MoveAfterKeepsParentAndOwnChildren)
{
    OvexObject* a = Add(root.get());
    auto* box = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    OvexObject* c = Add(root.get());
    OvexObject* inner = Add(box);

    // Moving the container after c leaves it under the same parent and keeps its own child with
    // it.
    box->MoveAfter(c);
    EXPECT_EQ(Children(root.get()), (List{a, c, box}));
    EXPECT_EQ(Children(box), (List{inner}));

    // With no sibling given, the order stays a, c, box here.
    box->MoveAfter(nullptr);
    EXPECT_EQ(Children(root.get()), (List{a, c, box}));

    c->MoveAfter(box);
    EXPECT_EQ(Children(root.get()), (List{a, box, c}));
}

TEST_F(ObjectTree, ReparentMovesBetweenContainers)
{
    OvexObject* a = Add(root.get());
    auto* box = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    OvexObject* x = Add(box);

    // Reparenting to no container leaves a where it was.
    a->Reparent(nullptr, nullptr);
    EXPECT_EQ(Children(root.get()), (List{a, box}));

    // Moving into box with no previous sibling appends a after x and takes it out of the root's
    // list and count.
    a->Reparent(box, nullptr);
    EXPECT_EQ(Children(root.get()), (List{box}));
    EXPECT_EQ(Children(box), (List{x, a}));

    OvexObject* y = Add(root.get());
    // Moving y into box after x puts it between x and a.
    y->Reparent(box, x);
    EXPECT_EQ(Children(box), (List{x, y, a}));
    EXPECT_EQ(Children(root.get()), (List{box}));
}

TEST_F(ObjectTree, RefusesLinksThatWouldBreakTheTree)
{
    auto* left = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    auto* right = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    OvexObject* l1 = Add(left);
    OvexObject* l2 = Add(left);
    OvexObject* r1 = Add(right);

    // A previous sibling from another parent cannot place the object: it goes to the end of its own parent.
    OvexObject* stranger = Add(right, l1);
    EXPECT_EQ(Children(right), (List{r1, stranger}));
    EXPECT_EQ(Children(left), (List{l1, l2}));

    // Moving after itself or after a child of another parent changes nothing.
    l1->MoveAfter(l1);
    l1->MoveAfter(r1);
    EXPECT_EQ(Children(left), (List{l1, l2}));
    EXPECT_EQ(Children(right), (List{r1, stranger}));

    // A container never goes into itself or its own subtree.
    auto* nested = new OvexContainer(CID_CONTAINER, left, nullptr, &session);
    // Neither moving left into itself nor into nested, its own child, changes the tree.
    left->Reparent(left, nullptr);
    left->Reparent(nested, nullptr);
    EXPECT_EQ(Children(root.get()), (List{left, right}));
    EXPECT_EQ(Children(left), (List{l1, l2, nested}));
    EXPECT_EQ(Children(nested), List{});

    // Linking an already linked object again changes nothing.
    l2->AddToLinkedList(0);
    l2->AddToLinkedList(1);
    EXPECT_EQ(Children(left), (List{l1, l2, nested}));
}

TEST_F(ObjectTree, DeletingAContainerDeletesItsSubtree)
{
    const int containersBefore = containerMgr.nGetContainerCount();
    auto* box = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    auto* inner = new OvexContainer(CID_CONTAINER, box, nullptr, &session);
    // The children are not kept, since deleting box deletes them with it.
    Add(inner);
    Add(box);
    EXPECT_EQ(containerMgr.nGetContainerCount(), containersBefore + 2);
    delete box;
    // Both containers are unregistered, and the root is left with no children.
    EXPECT_EQ(containerMgr.nGetContainerCount(), containersBefore);
    EXPECT_EQ(Children(root.get()), List{});
}
