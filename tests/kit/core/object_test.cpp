// An object's defaults, copies, strings, flags and what its death leaves behind.

#include "kit/bare_tree.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexmarkedobjects.h"
#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexweak.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/resources.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Only the all-zero rectangle counts as empty here, so a rectangle with zero area but nonzero
// corners, such as {5,5,5,5}, fails the check.
bool IsEmpty(const RECT* r) { return r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0; }

// Reads the title through a buffer of the object's own title size; the returned text is copied
// into the std::string before the local buffer goes out of scope.
std::string Title(OvexObject* object)
{
    char text[OBJECT_TITLE_SIZE];
    return object->GetTitle(text, sizeof text);
}

using Object = BareTree;

} // namespace

// A fresh child of the root with nothing set: each getter below is checked against its starting
// value.
TEST_F(Object, NewObjectDefaults)
{
    OvexObject* object = Add(root.get());
    EXPECT_EQ(object->GetReferenceCount(), 1);
    // IncrementReference returns the count from before the call, so it gives 1 and the count then
    // reads 2.
    EXPECT_EQ(object->IncrementReference(), 1);
    EXPECT_EQ(object->GetReferenceCount(), 2);
    // DecrementReference also returns the earlier count, 2, which brings the count back to 1.
    EXPECT_EQ(object->DecrementReference(), 2);
    EXPECT_EQ(object->nGetPositionMethod(), 2);
    EXPECT_EQ(object->nGetClassID(), CID_OBJECT);
    EXPECT_EQ(object->ulGetClassIDEx(), 0u);
    EXPECT_EQ(object->pGetSessionMgr(), &session);
    EXPECT_EQ(object->pGetOvexContainerMgr(), &containerMgr);
    // None of the four areas, actual or desired, image or title, has been laid out yet, so each is
    // all zeros.
    for (const RECT* r : {object->rcGetImageArea(), object->rcGetTitleArea(), object->rcGetDesiredImageArea(),
                          object->rcGetDesiredTitleArea()})
        EXPECT_TRUE(IsEmpty(r));
    EXPECT_EQ(object->nGetState(), 0);
    EXPECT_EQ(object->nGetStyle(), 0);
    EXPECT_EQ(object->nGetRequest(), 0);
    EXPECT_EQ(object->nGetRestrictedOp(), 0);
    EXPECT_EQ(object->cGetAttributeFlags(), 0);
    EXPECT_EQ(object->hwndGetObject(), nullptr);
    EXPECT_EQ(object->pGetStream(), nullptr);
    EXPECT_EQ(object->pGetResponderObject(), nullptr);
    EXPECT_EQ(object->nGetTitleStrIndex(), 0);
    EXPECT_EQ(Title(object), "");
    // The field specifier starts as the character '0', not a zero byte.
    EXPECT_EQ(object->cGetFieldSpecifier(), '0');
    EXPECT_EQ(object->nGetObjectMenuID(), 107);
}

// Making a container registers it with the container manager and deleting it unregisters it, so
// the count goes up by one and then back to where it started.
TEST_F(Object, NewContainerDefaults)
{
    const int before = containerMgr.nGetContainerCount();
    auto* box = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    EXPECT_EQ(containerMgr.nGetContainerCount(), before + 1);
    EXPECT_EQ(box->nGetVersion(), 6);
    EXPECT_EQ(box->nGetWindowType(), 5);
    EXPECT_EQ(box->nGetViewType(), 2);
    EXPECT_EQ(box->nGetShowIcons(), 2);
    EXPECT_EQ(box->nGetShowText(), 1);
    EXPECT_EQ(box->nGetFont(), 1);
    EXPECT_EQ(box->bGetFocusable(), 1);
    EXPECT_EQ(box->nGetBackgroundColor(), 15);
    EXPECT_EQ(box->bGetMultipleSelection(), 1);
    // The border style set here reads back through bGetShowObjectBorders, so the two share one
    // value: 3 in, 3 out.
    box->nSetBorderStyle(3);
    EXPECT_EQ(box->bGetShowObjectBorders(), 3);
    // The margin is kept as a char, so a negative margin such as -3 survives the round trip.
    box->nSetBottomMargin(static_cast<char>(-3));
    EXPECT_EQ(box->nGetBottomMargin(), static_cast<char>(-3));
    // With the row-mode style on, setting the vertical scroll position to 7 still reads back as 0.
    box->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    box->nSetVscrollPos(7);
    EXPECT_EQ(box->nGetVscrollPos(), 0);
    delete box;
    EXPECT_EQ(containerMgr.nGetContainerCount(), before);
}

TEST_F(Object, StringsAreCacheEntriesCopiedWithinTheCallersCapacity)
{
    OvexObject* object = Add(root.get());
    // The clone is made while the title is "first"; it keeps that text after the source's title
    // changes.
    object->SetTitle("first");
    OvexObject* copy = object->Clone(root.get(), nullptr);
    object->SetTitle("second title");
    EXPECT_EQ(Title(object), "second title");
    EXPECT_EQ(Title(copy), "first");

    // Filling the buffer with 'x' makes a missing terminator show up; a 7-byte buffer takes 6
    // characters plus the terminator, so "second title" comes back as "second".
    char small[7];
    std::memset(small, 'x', sizeof small);
    object->GetTitle(small, sizeof small);
    EXPECT_STREQ(small, "second");

    // The URL and the params are one string: what SetURL stores, GetParams returns, and clearing
    // the params empties the URL.
    object->SetURL("http://host/world.wrl");
    char url[OBJECT_PATH_SIZE];
    EXPECT_STREQ(object->GetParams(url, sizeof url), "http://host/world.wrl");
    // Setting params to null frees the entry, leaving an index of 0 and an empty string.
    object->SetParams(nullptr);
    EXPECT_STREQ(object->GetURL(url, sizeof url), "");
    EXPECT_EQ(object->nGetParamStrIndex(), 0);

    // A 400-character file name is cut to fit: the stored path holds OBJECT_PATH_SIZE - 1
    // characters plus the terminator.
    const std::string longName(400, 'n');
    object->SetFile(longName.c_str());
    char path[OBJECT_PATH_SIZE];
    object->GetFile(path, sizeof path);
    EXPECT_EQ(std::strlen(path), static_cast<std::size_t>(OBJECT_PATH_SIZE - 1));
}

TEST_F(Object, CloneOwnsItsStringsAndHasNoWindow)
{
    OvexObject* source = Add(root.get());
    source->nSetClassID(CID_FILEDATA);
    source->ulSetClassIDEx(4);
    source->SetTitle("Title");
    source->SetFile("C:\\WORLDS\\A.WRL");
    source->SetSoundFile("ding.wav");
    source->SetStateFlagOn(OBJECT_STATE_FOCUSED | OBJECT_STATE_SELECTED);
    source->SetRestrictedOpFlagOn(OBJECT_RESTRICT_DRAG);
    source->nSetControlID(0x12345);
    const RECT area{1, 2, 30, 40};
    source->rcSetImageArea(&area);
    source->hwndSetObject(HandleFromId<HWND>(77));
    source->hSetThumbnail(CreateBitmap(2, 2, 1, 32, nullptr));
    source->pSetStream(new OvexStreamMemory(16));
    // The host window points back at the source itself, to check that the clone does not inherit
    // it.
    source->pHostWindow = source;

    // Passing the source as the second argument places the copy directly after it among the root's
    // children.
    OvexObject* copy = source->Clone(root.get(), source);
    EXPECT_EQ(copy->pGetPreviousSibling(), source);
    EXPECT_EQ(copy->nGetClassID(), CID_FILEDATA);
    EXPECT_EQ(copy->ulGetClassIDEx(), 4u);
    // Different string indexes show that the copy got its own entries for the title and the file
    // rather than sharing the source's.
    EXPECT_NE(copy->nGetTitleStrIndex(), source->nGetTitleStrIndex());
    EXPECT_NE(copy->nGetFileStrIndex(), source->nGetFileStrIndex());
    // Of the two state bits set on the source, the copy keeps SELECTED but not FOCUSED.
    EXPECT_EQ(copy->nGetState(), OBJECT_STATE_SELECTED);
    EXPECT_EQ(copy->nGetRestrictedOp(), OBJECT_RESTRICT_DRAG);
    EXPECT_EQ(copy->nGetControlID(), 0x12345u);
    EXPECT_EQ(copy->rcGetImageArea()->right, 30);
    // Neither the window, the thumbnail bitmap, the stream nor the host window is carried over;
    // each reads null on the copy.
    EXPECT_EQ(copy->hwndGetObject(), nullptr);
    EXPECT_EQ(copy->hGetThumbnail(), nullptr);
    EXPECT_EQ(copy->pGetStream(), nullptr);
    EXPECT_EQ(copy->pHostWindow, nullptr);

    // Changing the source's title and then deleting the source both leave the copy's title as it
    // was.
    source->SetTitle("Changed");
    EXPECT_EQ(Title(copy), "Title");
    delete source;
    EXPECT_EQ(Title(copy), "Title");
    char sound[OBJECT_PATH_SIZE];
    EXPECT_STREQ(copy->GetSoundFile(sound, sizeof sound), "ding.wav");
    // A template's copy is no template.
    copy->SetStyleFlagOn(OBJECT_STYLE_TEMPLATE);
    // The object made from the template does not carry the template style bit.
    OvexObject* made = copy->CreateFromTemplate(root.get(), nullptr);
    EXPECT_EQ(made->nGetStyle() & OBJECT_STYLE_TEMPLATE, 0);
}

TEST_F(Object, AbsorbAttributesCopiesClassIdsOnlyWhenAsked)
{
    OvexObject* source = Add(root.get());
    source->nSetClassID(CID_URL);
    source->ulSetClassIDEx(16);
    source->SetTitle("src");
    OvexObject* target = Add(root.get());

    // With 0 as the second argument, the target takes the title but keeps its own class id
    // (CID_OBJECT) and extended id (0).
    target->AbsorbAttributes(source, 0);
    EXPECT_EQ(target->nGetClassID(), CID_OBJECT);
    EXPECT_EQ(target->ulGetClassIDEx(), 0u);
    EXPECT_EQ(Title(target), "src");

    // Through the class table too, the whole object is copied.
    static_cast<OvexClass*>(target)->AbsorbAttributes(source, 1);
    // With 1 the class ids come across too: CID_URL and 16.
    EXPECT_EQ(target->nGetClassID(), CID_URL);
    EXPECT_EQ(target->ulGetClassIDEx(), 16u);
}

TEST_F(Object, AmIOperableReportsTheRefusedBitsItKnows)
{
    // Each case gives the restricted bits set on the object, the bits asked about, and the bits
    // AmIOperable should report back as refused.
    struct Case {
        int restricted;
        int asked;
        int refused;
    };
    // 0x110 asked as 0x110 reports only 0x100, and 0x4 and 0x8000 report nothing, so only some
    // restricted bits are ever reported; the full mask 0xFFFF reports 0x77EB.
    for (const Case& c : {Case{0x110, 0x100 | 0x10, 0x100}, Case{0, 0xFFFF, 0}, Case{0xFFFF, 0xFFFF, 0x77EB},
                          Case{0x4000, 0x4000, 0x4000}, Case{0x4, 0x4, 0}, Case{0x8000, 0x8000, 0}}) {
        // A fresh object with no parent for each case, so restrictions from one case cannot leak
        // into the next.
        OvexObject object(CID_OBJECT, nullptr, nullptr, &session);
        object.nSetRestrictedOp(c.restricted);
        // On failure the restricted and asked values are printed in hex to name the case.
        EXPECT_EQ(object.AmIOperable(c.asked), c.refused) << std::hex << c.restricted << " " << c.asked;
    }
}

TEST_F(Object, ReadOnlyOrHiddenObjectsAreNotDeletable)
{
    OvexObject object(CID_OBJECT, nullptr, nullptr, &session);
    // With no attribute or restriction set, the object can be deleted.
    EXPECT_EQ(object.AmIDeleteable(), 1);
    object.SetAttributeFlagOn(OBJECT_ATTRIBUTE_READONLY);
    EXPECT_EQ(object.AmIDeleteable(), 0);
    object.SetAttributeFlagOff(OBJECT_ATTRIBUTE_READONLY);
    object.SetAttributeFlagOn(OBJECT_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(object.AmIDeleteable(), 0);
    // ARCHIVE was never set, so clearing it along with HIDDEN changes nothing else; after this
    // only the delete restriction blocks deletion.
    object.SetAttributeFlagOff(OBJECT_ATTRIBUTE_HIDDEN | OBJECT_ATTRIBUTE_ARCHIVE);
    object.SetRestrictedOpFlagOn(OBJECT_RESTRICT_DELETE);
    EXPECT_EQ(object.AmIDeleteable(), 0);
}

TEST_F(Object, FlagWordsAndPaintRequests)
{
    OvexObject object(CID_OBJECT, nullptr, nullptr, &session);
    // Setting 0x5 and then clearing 0x4 leaves 0x1.
    object.SetStateFlagOn(0x5);
    object.SetStateFlagOff(0x4);
    EXPECT_EQ(object.nGetState(), 0x1);
    // The request word keeps the value passed, and ending the paint request clears the bits 0x21
    // of 0x321, leaving 0x300.
    object.RequestPaint(0x321, 0, nullptr, nullptr);
    EXPECT_EQ(object.nGetRequest(), 0x321);
    object.TerminatePaintRequest();
    EXPECT_EQ(object.nGetRequest(), 0x300);
    object.nSetOpenMethod(-3);
    EXPECT_EQ(object.nGetOpenMethod(), -3);
    // 200 comes back as 200, not as a negative char.
    object.cSetGeometryHint(200);
    EXPECT_EQ(object.cGetGeometryHint(), 200);
    object.uSetTitleAlignment(0x10);
    // The flag setter returns the new alignment, 0x10 | 0x1 = 0x11.
    EXPECT_EQ(object.uSetTitleAlignmentFlagOn(0x1), 0x11);
}

TEST_F(Object, ObjectAreaIsTheUnionOfImageAndTitleByValue)
{
    OvexObject a(CID_OBJECT, nullptr, nullptr, &session);
    OvexObject b(CID_OBJECT, nullptr, nullptr, &session);
    const RECT image{10, 10, 50, 50};
    const RECT title{0, 55, 60, 70};
    a.rcSetImageArea(&image);
    a.rcSetTitleArea(&title);
    b.rcSetImageArea(&image);
    // rcGetObjectArea returns a RECT by value, so the first result stays intact after the second
    // call.
    const RECT first = a.rcGetObjectArea();
    const RECT second = b.rcGetObjectArea();
    // Union of image {10,10,50,50} and title {0,55,60,70}: left min(10,0)=0, top min(10,55)=10,
    // right max(50,60)=60, bottom max(50,70)=70.
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 10);
    EXPECT_EQ(first.right, 60);
    EXPECT_EQ(first.bottom, 70);
    EXPECT_EQ(second.left, 10) << "an empty title area adds nothing";
    EXPECT_EQ(second.bottom, 50);
}

TEST_F(Object, DeletingTheFocusedObjectPassesTheFocusToASibling)
{
    OvexObject* a = Add(root.get());
    OvexObject* b = Add(root.get());
    OvexObject* c = Add(root.get());
    // Setting the focus both records b in the manager and sets b's focused state bit.
    containerMgr.SetFocusedObject(b, 0);
    EXPECT_EQ(containerMgr.GetFocusedObject(), b);
    EXPECT_NE(b->nGetState() & OBJECT_STATE_FOCUSED, 0);

    // When the focused object dies, its next sibling c inherits the focus and the flag.
    delete b;
    EXPECT_EQ(containerMgr.GetFocusedObject(), c) << "the next sibling first";
    EXPECT_NE(c->nGetState() & OBJECT_STATE_FOCUSED, 0);
    // c has no next sibling, so the focus falls back to the previous sibling, a.
    delete c;
    EXPECT_EQ(containerMgr.GetFocusedObject(), a) << "else the previous sibling";
    // With no sibling left, the focus goes to nobody.
    delete a;
    EXPECT_EQ(containerMgr.GetFocusedObject(), nullptr);

    // In a container that takes no focus the heir cannot have it: the focus goes to nobody.
    OvexObject* d = Add(root.get());
    OvexObject* e = Add(root.get());
    containerMgr.SetFocusedObject(d, 0);
    // The root is made unfocusable only after d got the focus, so this tests the handover on
    // deletion, not the first assignment.
    root->bSetFocusable(0);
    delete d;
    EXPECT_EQ(containerMgr.GetFocusedObject(), nullptr);
    EXPECT_EQ(e->nGetState() & OBJECT_STATE_FOCUSED, 0);
}

TEST_F(Object, DeletingAnObjectClearsTheManagersPointersToIt)
{
    OvexObject* object = Add(root.get());
    // The manager points at the same object in four roles; each must read null once the object is
    // gone.
    containerMgr.SetCapture(object);
    containerMgr.SetChosenObject(object);
    containerMgr.SetMoveOverObject(object);
    containerMgr.SetOnLeftButtonDownObject(object);
    delete object;
    EXPECT_EQ(containerMgr.GetCapture(), nullptr);
    EXPECT_EQ(containerMgr.GetChosenObject(), nullptr);
    EXPECT_EQ(containerMgr.GetMoveOverObject(), nullptr);
    EXPECT_EQ(containerMgr.GetOnLeftButtonDownObject(), nullptr);
}

TEST_F(Object, DeletingAnObjectDeletesItsThumbnailBitmap)
{
    OvexObject* object = Add(root.get());
    HBITMAP thumbnail = CreateBitmap(4, 4, 1, 32, nullptr);
    // The bitmap is checked to exist first, so the later 0 from GetObjectType shows it was deleted
    // rather than never made.
    ASSERT_EQ(GetObjectType(thumbnail), OBJ_BITMAP);
    object->hSetThumbnail(thumbnail);
    delete object;
    EXPECT_EQ(GetObjectType(thumbnail), 0u);
}

TEST_F(Object, DeletingAnObjectHandsOnItsParentsMarks)
{
    OvexObject* a = Add(root.get());
    OvexObject* b = Add(root.get());
    OvexObject* c = Add(root.get());
    // b's group order is 5; its heirs are renumbered around it: a to 4, c to 6.
    b->nSetGroupOrder(5);
    // Every selection and viewport mark the root holds points at b before it dies.
    root->pSetHighestObjectSelected(b);
    root->pSetLowestObjectSelected(b);
    root->pSetFirstObjectSelected(b);
    root->pSetLastObjectSelected(b);
    root->pSetFirstObjectInViewPort(b);
    root->pSetHitObject(b);
    // A second container records b as the object it was opened from.
    auto* opened = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    opened->pSetObjectOpenedFrom(b);
    session.pSetSessionContainer(root.get());

    delete b;
    // The highest-selected mark moves to the previous sibling and the lowest to the next one,
    // while the first and last selected and the hit object are cleared.
    EXPECT_EQ(root->pGetHighestObjectSelected(), a);
    EXPECT_EQ(a->nGetGroupOrder(), 4);
    EXPECT_EQ(root->pGetLowestObjectSelected(), c);
    EXPECT_EQ(c->nGetGroupOrder(), 6);
    EXPECT_EQ(root->pGetFirstObjectSelected(), nullptr);
    EXPECT_EQ(root->pGetLastObjectSelected(), nullptr);
    EXPECT_EQ(root->pGetCachedFirstObjectInViewPort(), c);
    EXPECT_EQ(root->pGetHitObject(), nullptr);
    EXPECT_EQ(opened->pGetObjectOpenedFrom(), nullptr);
    // Destroying the root clears the session's pointer to it.
    root.reset();
    EXPECT_EQ(session.pGetSessionContainer(), nullptr) << "the session container clears itself";
}

TEST_F(Object, DeathHooksHearEveryDyingObject)
{
    std::vector<OvexObject*> heard;
    OvexObject* editor = Add(root.get());
    {
        // The hook is registered for the lifetime of this block and unregistered when the block
        // ends.
        OvexObjectDeathHook hook([&](OvexObject* dying) {
            heard.push_back(dying);
            // The hook receives the dying pointer itself, so code holding that pointer can drop it
            // before it dangles.
            if (dying == editor)
                editor = nullptr;
        });
        OvexObject* other = Add(root.get());
        delete other;
        delete editor;
        EXPECT_EQ(heard.size(), 2u);
        EXPECT_EQ(editor, nullptr);
    }
    // The hook's scope has ended, so this deletion is not recorded.
    delete Add(root.get());
    EXPECT_EQ(heard.size(), 2u) << "an unregistered hook hears nothing";

    // A hook may unregister itself while it runs.
    int token = 0;
    int calls = 0;
    // The lambda captures token by reference and reads it only when it runs, after Register has
    // returned and token holds its value.
    token = OvexObjectDeathHooks::Register([&](OvexObject*) {
        ++calls;
        OvexObjectDeathHooks::Unregister(token);
    });
    // The first deletion calls the hook, which unregisters itself; the second deletion finds no
    // hook, so calls stays at 1.
    delete Add(root.get());
    delete Add(root.get());
    EXPECT_EQ(calls, 1);
}

// The registry of focused and selected objects keeps no dead object, however the object came to be marked on
// its way out: the entry would stand for whatever object takes its address next.
TEST_F(Object, ADeadObjectLeavesNoSelectionMarkBehind)
{
    struct Case {
        const char* how;
        bool focusedAndSelected; // passing the focus on clears its focus mark and so notes its selection anew
        bool hookSelects;
    };
    const Case cases[] = {
        {"the focus passes on from a selected object", true, false},
        {"a death hook selects it", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Stack storage lets the successor be built at exactly the address the dying object had.
        alignas(OvexObject) unsigned char storage[sizeof(OvexObject)];
        auto* dying = new (storage) OvexObject(CID_OBJECT, root.get(), nullptr, &session);
        OvexObject* sibling = Add(root.get());
        // Selected first and then focused, so passing the focus on as it dies marks its selection
        // again.
        if (c.focusedAndSelected) {
            dying->SetStateFlagOn(OBJECT_STATE_SELECTED);
            containerMgr.SetFocusedObject(dying, 0);
        }
        {
            // In the second case the hook marks the object selected in the middle of its
            // destruction.
            OvexObjectDeathHook hook([&](OvexObject* object) {
                if (c.hookSelects && object == dying)
                    object->SetStateFlagOn(OBJECT_STATE_SELECTED);
            });
            // The destructor is called directly because placement new made the object; the storage
            // is reused below, not freed.
            dying->~OvexObject();
        }
        // An object neither focused nor selected takes the address, in a container of its own.
        auto* other = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
        auto* successor = new (storage) OvexObject(CID_OBJECT, other, nullptr, &session);
        // The new container must not appear to hold a selected object, so no entry from the dead
        // object carries over to the one at its address.
        EXPECT_FALSE(OvexSelectedRegistry::MayHoldSelected(other));
        // Destroyed in place like the first one; the container and the sibling are plain heap
        // objects and are deleted.
        successor->~OvexObject();
        delete other;
        delete sibling;
    }
}

TEST_F(Object, LiveObjectsResolveAndDeadOnesDoNot)
{
    OvexObject* object = Add(root.get());
    // The same object looked up both as an integer word and as a pointer.
    const auto word = reinterpret_cast<std::uintptr_t>(object);
    EXPECT_EQ(OvexObjectRegistry::Resolve(word), object);
    EXPECT_EQ(OvexObjectRegistry::Resolve(root.get()), root.get());
    // An address 8 bytes inside a live object resolves to nothing; only an object's own address
    // counts, and 0 never resolves.
    EXPECT_EQ(OvexObjectRegistry::Resolve(word + 8), nullptr);
    EXPECT_EQ(OvexObjectRegistry::Resolve(std::uintptr_t{0}), nullptr);
    delete object;
    // After deletion the old address no longer resolves.
    EXPECT_EQ(OvexObjectRegistry::Resolve(word), nullptr);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(object));
}

// The allocator of an optimised build hands a freed object's address to the next new object at once; the
// test forces that by building both objects in the same storage.
TEST_F(Object, AWeakReferenceToADeadObjectStaysDeadWhenANewObjectTakesItsAddress)
{
    alignas(OvexContainer) unsigned char storage[sizeof(OvexContainer)];
    // The weak references are taken while the first container lives, one as the container type and
    // one as its base.
    auto* first = new (storage) OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    const OvexWeak<OvexContainer> old(first);
    const OvexWeak<OvexObject> oldAsObject(first);
    EXPECT_EQ(old.Get(), first);
    EXPECT_TRUE(oldAsObject.Is(first));
    // Once destroyed, the weak reference reads null at once.
    first->~OvexContainer();
    EXPECT_EQ(old.Get(), nullptr);

    auto* second = new (storage) OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    // The test needs both objects at one address; if that is not so, the rest of the test means
    // nothing.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_TRUE(OvexObjectRegistry::IsLive(second)); // the address alone is fooled
    // The old weak reference tells the two apart though their addresses are equal, and stays dead.
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_FALSE(old.IsLive());
    EXPECT_FALSE(oldAsObject.Is(second));
    // A weak reference taken after the new object was made does see it, until it is destroyed.
    const OvexWeak<OvexContainer> fresh(second);
    EXPECT_EQ(fresh.Get(), second);
    second->~OvexContainer();
    EXPECT_FALSE(fresh.IsLive());
    // Nothing made before any object, nor a null one, is ever live.
    EXPECT_EQ(OvexWeak<OvexObject>().Get(), nullptr);
    EXPECT_EQ(OvexWeak<OvexObject>(nullptr).Get(), nullptr);
}

// A message posted with an object's address (a properties request, a finished request) is taken later; if
// the object died meanwhile and a new one took its address, the receiver must not act on the new one.
TEST_F(Object, APostedMessageNamingAnObjectThatDiedIsDroppedEvenWhenItsAddressIsTakenAgain)
{
    // The queue is emptied first so that only this test's three messages are drained below.
    win32::ResetMessageQueue();
    alignas(OvexContainer) unsigned char storage[sizeof(OvexContainer)];
    auto* first = new (storage) OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    OvexObject* kept = Add(root.get());
    // Turns an object pointer into the LPARAM the messages carry.
    const auto address = [](const void* object) { return reinterpret_cast<LPARAM>(object); };
    ASSERT_TRUE(PostMessage(nullptr, WM_COMMAND, CMD_PROPERTIES, address(first)));
    ASSERT_TRUE(PostMessage(nullptr, WM_COMMAND, CMD_PROPERTIES, address(kept)));
    // A plain number that names no object is delivered unchanged.
    ASSERT_TRUE(PostMessage(nullptr, WM_COMMAND, CMD_PROPERTIES, 7)); // a number, not an object
    first->~OvexContainer();
    auto* second = new (storage) OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    ASSERT_TRUE(OvexObjectRegistry::IsLive(second));

    std::vector<LPARAM> taken;
    // Draining with PM_REMOVE takes every message still queued; the one naming the dead container
    // has already been dropped.
    for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);)
        taken.push_back(msg.lParam);
    // The message for the first container is gone even though its address now belongs to a live
    // object; the others arrive in posting order.
    EXPECT_EQ(taken, (std::vector<LPARAM>{address(kept), 7}));

    // Posted after the new object was made, its address names the new object and is delivered.
    ASSERT_TRUE(PostMessage(nullptr, WM_COMMAND, CMD_PROPERTIES, address(second)));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.lParam, address(second));
    // Destroyed in place, since the storage is on the stack; kept is a heap object and is deleted.
    second->~OvexContainer();
    delete kept;
}

TEST_F(Object, ObjectCursorIsTheResourceManagersObjectCursor)
{
    OvexObject* object = Add(root.get());
    // With no resource manager in the session, there is no cursor to return.
    EXPECT_EQ(object->hGetObjectCursor(), nullptr); // no resource manager
    OvexResourceMgr resources(nullptr, &session);
    session.pSetOvexResourceMgr(&resources);
    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    resources.SetObjectCursor(cross);
    EXPECT_EQ(object->hGetObjectCursor(), cross);
    // Unset before the local resource manager goes out of scope, so the session keeps no pointer
    // to it.
    session.pSetOvexResourceMgr(nullptr);
}

TEST_F(Object, SessionPartsForwardToTheSessionManager)
{
    OvexObject object(CID_OBJECT, nullptr, nullptr, &session);
    // The setter returns the container it stored, and the value lands in the session manager,
    // where both the session and the object read it.
    EXPECT_EQ(object.pSetSessionContainer(root.get()), root.get());
    EXPECT_EQ(session.pGetSessionContainer(), root.get());
    EXPECT_EQ(object.pGetSessionContainer(), root.get());
    EXPECT_EQ(pGetCurrentSessionMgr(), &session);

    // With no session manager, the getter returns null and the setter returns null.
    OvexObject lonely(CID_OBJECT, nullptr, nullptr, nullptr);
    EXPECT_EQ(lonely.pGetOvexResourceMgr(), nullptr);
    EXPECT_EQ(lonely.pSetAppContainer(root.get()), nullptr);
    // Cleared so the session holds no pointer to the root after the test.
    session.pSetSessionContainer(nullptr);
}
