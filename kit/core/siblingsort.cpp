/*
 * Orders a container's children by relinking them. CompareChildObjects chooses a comparison from
 * the parent container's sort type. Qsort copies the sibling chain into a vector, stable-sorts it,
 * and rewrites every previous and next link. When the chain starts at the first child or ends at
 * the last, it also rewrites the parent's first-child and last-child pointers.
 */
#include "kit/core/siblingsort.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexobject.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// Container view types that list files and folders: there folders come before files.
constexpr int FILE_VIEW_TYPES[] = {2, 3, 14};

// The values of the parent's nGetSortType that CompareChildObjects tells apart.
enum SortType { BY_TITLE = 1, BY_FILE = 2, BY_DATE = 3, BY_SIZE = 4, BY_EXTENSION = 5, BY_POSITION = 6, BY_GROUP = 7 };

int CompareText(const char* a, const char* b) { return ::strcasecmp(a, b); }

// Returns the text after the last dot that follows the last path separator, or an empty text:
// "a.tar.gz" gives "gz", and "x.y\\readme" gives "".
const char* ExtensionOf(const char* name)
{
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            dot = p;
        else if (*p == '\\' || *p == '/')
            dot = nullptr;
    }
    return dot ? dot + 1 : "";
}

bool IsFileOrFolder(OvexObject* o) { return o->nGetClassID() == CID_FILE || o->nGetClassID() == CID_FILECONTAINER; }

int ByTitle(OvexObject* a, OvexObject* b, OvexContainer* parent)
{
    // Between a folder and a file in a file view, the folder answers 1 and the file 0, so folders
    // come first. Two folders or two files go on to the title comparison.
    if (std::ranges::find(FILE_VIEW_TYPES, parent->nGetViewType()) != std::end(FILE_VIEW_TYPES) && IsFileOrFolder(a) &&
        IsFileOrFolder(b) && a->nGetClassID() != b->nGetClassID())
        return a->nGetClassID() == CID_FILECONTAINER ? 1 : 0;
    char ta[OBJECT_TITLE_SIZE];
    char tb[OBJECT_TITLE_SIZE];
    a->GetTitle(ta, sizeof ta);
    b->GetTitle(tb, sizeof tb);
    // Equal titles answer 1 both ways, so Qsort treats them as level and keeps their order.
    return CompareText(ta, tb) <= 0;
}

int ByFile(OvexObject* a, OvexObject* b, bool extensionFirst)
{
    char fa[OBJECT_PATH_SIZE];
    char fb[OBJECT_PATH_SIZE];
    a->GetFile(fa, sizeof fa);
    b->GetFile(fb, sizeof fb);
    if (extensionFirst) {
        int byExtension = CompareText(ExtensionOf(fa), ExtensionOf(fb));
        // Only different extensions decide here; equal ones fall through to the whole path.
        if (byExtension != 0)
            return byExtension < 0;
    }
    return CompareText(fa, fb) <= 0;
}

} // namespace

int CompareChildObjects(void* first, void* second)
{
    auto* a = static_cast<OvexObject*>(first);
    auto* b = static_cast<OvexObject*>(second);
    // The parent is read from the first object alone; both are taken to be siblings under it.
    OvexContainer* parent = a ? a->pGetParentContainer() : nullptr;
    // A missing object or parent answers 1, which puts the pair level.
    if (!a || !b || !parent)
        return 1;
    switch (parent->nGetSortType()) {
    case BY_TITLE: return ByTitle(a, b, parent);
    case BY_FILE: return ByFile(a, b, false);
    // With >=, newer dates come first and equal dates are level; size below works the same way.
    case BY_DATE: return a->uGetDate() >= b->uGetDate();
    case BY_SIZE: return a->lGetSize() >= b->lGetSize();
    case BY_EXTENSION: return ByFile(a, b, true);
    case BY_GROUP:
        if (a->nGetGroupID() != b->nGetGroupID())
            return a->nGetGroupID() < b->nGetGroupID();
        return a->nGetGroupOrder() <= b->nGetGroupOrder();
    case BY_POSITION: // starting positions give no order of their own: the list keeps its order
    default: return 1;
    }
}

void Qsort(OvexObject* first, SiblingCompare compare)
{
    // Lists of zero or one object are left untouched.
    if (!first || !compare || !first->pGetNextSibling())
        return;
    std::vector<OvexLinkList*> range;
    for (OvexLinkList* o = first; o; o = o->pGetNextSibling())
        range.push_back(o);
    // The range may start partway along the list, so the sorted run is hung back after the
    // original previous sibling.
    OvexLinkList* before = first->pGetPreviousSibling();
    OvexContainer* parent = first->pGetParentContainer();

    // "a before b" is strict only where the comparison does not also put b before a; a stable sort over that
    // ordering is well defined for any answer the comparison gives, even one that says 1 for every pair.
    auto strictlyBefore = [&](OvexLinkList* a, OvexLinkList* b) {
        // A pair that answers 1 both ways, such as equal titles, is not strictly ordered. The
        // stable sort therefore keeps such pairs as they were.
        return compare(static_cast<OvexObject*>(a), static_cast<OvexObject*>(b)) != 0 &&
               compare(static_cast<OvexObject*>(b), static_cast<OvexObject*>(a)) == 0;
    };
    std::stable_sort(range.begin(), range.end(), strictlyBefore);

    OvexLinkList* previous = before;
    for (OvexLinkList* o : range) {
        o->pSetPreviousSibling(previous);
        // With no previous sibling, the run's first object becomes the parent's first child.
        if (previous)
            previous->pSetNextSibling(o);
        else if (parent)
            parent->pSetFirstChild(o);
        previous = o;
    }
    // At least two objects were collected, so previous is the last one here and cannot be null.
    previous->pSetNextSibling(nullptr);
    if (parent)
        parent->pSetLastChild(previous);
}
