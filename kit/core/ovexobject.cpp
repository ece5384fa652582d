// Construction, copying and destruction of an object, its plain accessors, flag words and reference count.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexmarkedobjects.h"
#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/gdiobjects.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A null rectangle leaves the field as it was, so every rcSet with null is a no-op.
void StoreRect(RECT& field, const RECT* rect)
{
    if (rect != nullptr)
        field = *rect;
}

} // namespace

// Each object enters the object registry as it is built and leaves it first thing in the
// destructor.
OvexObject::OvexObject(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexLinkList(parent, after), OvexSession(mgr), OvexClass(static_cast<int>(classId))
{
    OvexObjectRegistry::Add(this);
}

// The class part is copied by OvexClass(source), so the attributes below are absorbed with 0,
// which leaves class ids alone. Inside this constructor, OvexObject::AbsorbAttributes runs even
// when a derived class overrides it.
OvexObject::OvexObject(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexLinkList(source, parent, after), OvexSession(mgr), OvexClass(source)
{
    OvexObjectRegistry::Add(this);
    if (source != nullptr)
        AbsorbAttributes(source, 0);
    // The copy never starts focused. The change goes through StoreState, so a copy made from a
    // focused source has its mark noted in the selected registry and then cleared again.
    SetStateFlagOff(OBJECT_STATE_FOCUSED);
    // The source's window stays the source's: deleting a copy must never destroy it. Whoever hands a window
    // over to a copy does so explicitly.
    hwndObject = nullptr;
}

// The order matters. Strings and images go first, then the parent's, the container manager's and
// the death hooks' pointers to this object, then the window and the stream.
OvexObject::~OvexObject()
{
    OvexObjectRegistry::Remove(this);
    nState |= OBJECT_STATE_BUSY;
    ReleaseStrings();
    // The thumbnail is this object's own bitmap; the icon is the image cache's and is given back there.
    ReleaseImages();
    ForgetInParent();
    ForgetInContainerMgr();
    OvexObjectDeathHooks::NotifyDying(this);
    DestroyOwnWindow();
    // The object owns its stream and deletes whatever stream it holds at this point.
    delete pStream;
    pStream = nullptr;
    // Last, and whatever its marks: passing the focus on clears this object's focus mark, and a death hook or
    // the window's end may mark it again, each of which notes it anew in the selected registry.
    OvexSelectedRegistry::Forget(this);
}

void OvexObject::ReleaseStrings()
{
    // Each handle is freed and zeroed, so a second call frees nothing twice.
    for (int* index : {&nTitleStrIndex, &nFileStrIndex, &nObjectLinkStrIndex, &nSoundFileStrIndex, &nParamStrIndex,
                       &nWorkingDirectoryStrIndex, &nImageFileStrIndex}) {
        if (*index != 0)
            FreeStringHandle(*index);
        *index = 0;
    }
}

// The icon belongs to the kit's image cache and the thumbnail is a bitmap of this object; both are given
// back by the image cache and the GDI layer once those are part of the kit.
void OvexObject::ReleaseImages()
{
    // The icon goes back to the image cache only when a resource manager is found. Either way, the
    // handle is cleared.
    if (hImage != nullptr) {
        if (OvexResourceMgr* resources = pGetOvexResourceMgr(); resources != nullptr)
            resources->pGetImageCache()->RemoveIconFromCache(hImage);
        hImage = nullptr;
    }
    if (hThumbnail != nullptr) {
        DeleteObject(hThumbnail);
        hThumbnail = nullptr;
    }
}

void OvexObject::ForgetInParent()
{
    OvexContainer* parent = pGetParentContainer();
    OvexContainer* session = pGetSessionContainer();
    // Tree entries are left alone while the session container is being torn down, or when there is
    // no session.
    const bool liveSession = session != nullptr && (session->nGetState() & OBJECT_STATE_SESSION_TEARDOWN) == 0;

    // Tree entries below the parent's tree object that stand for this object lose it.
    if (liveSession && parent != nullptr && parent->nGetWindowType() == WINDOW_TYPE_NONE) {
        if (OvexObject* tree = parent->pGetTreeObject()) {
            const int level = tree->nGetTreeLevel();
            // Entries that belong to a tree object follow it as siblings with a deeper level, and
            // the walk ends at the first entry that is not deeper. For example, with the tree at
            // level 1 and siblings at 2, 3, 2, 1, the first three are checked.
            for (OvexObject* entry = tree->pGetNextSibling(); entry != nullptr && entry->nGetTreeLevel() > level;
                 entry = entry->pGetNextSibling()) {
                if (entry->pGetTreeObject() == this)
                    entry->pSetTreeObject(nullptr);
            }
        }
    }
    // Without a parent, nothing else points at this object through a container.
    if (parent == nullptr)
        return;

    if (parent->pGetHitObject() == this)
        parent->pSetHitObject(nullptr);

    // The neighbours are read first, before any pointer of the parent is changed.
    OvexObject* next = pGetNextSibling();
    OvexObject* previous = pGetPreviousSibling();
    if (parent->pGetFirstObjectSelected() == this)
        parent->pSetFirstObjectSelected(nullptr);
    if (parent->pGetLastObjectSelected() == this)
        parent->pSetLastObjectSelected(nullptr);
    if (parent->pGetHighestObjectSelected() == this) {
        // The highest selection passes to the previous sibling, or to the next one if there is
        // none, and the heir's group order is set next to this object's. With this object at order
        // 5, a previous sibling gets 4 and a next one gets 6.
        OvexObject* heir = previous != nullptr ? previous : next;
        if (heir != nullptr)
            heir->nSetGroupOrder(nGroupOrder + (heir == previous ? -1 : 1));
        parent->pSetHighestObjectSelected(heir);
    }
    if (parent->pGetLowestObjectSelected() == this) {
        // The lowest selection prefers the next sibling. With this object at order 5, the next
        // sibling gets 6, or the previous one gets 4.
        OvexObject* heir = next != nullptr ? next : previous;
        if (heir != nullptr)
            heir->nSetGroupOrder(nGroupOrder + (heir == next ? 1 : -1));
        parent->pSetLowestObjectSelected(heir);
    }
    // The cached first object in the viewport moves to a neighbour, the next one first.
    if (parent->pGetCachedFirstObjectInViewPort() == this)
        parent->pSetFirstObjectInViewPort(next != nullptr ? next : previous);

    // Containers opened from this object forget it: the session container and its children, and the
    // parent's connected container.
    if (session != nullptr) {
        if (session->pGetObjectOpenedFrom() == this)
            session->pSetObjectOpenedFrom(nullptr);
        // Only the session container's direct children are checked.
        for (OvexObject* child = session->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* container = ContainerFromObject(child);
            if (container != nullptr && container->pGetObjectOpenedFrom() == this)
                container->pSetObjectOpenedFrom(nullptr);
        }
    }
    if (OvexContainer* connected = parent->pGetConnectedContainer()) {
        if (connected->pGetObjectOpenedFrom() == this)
            connected->pSetObjectOpenedFrom(nullptr);
    }
}

// The container manager's cache entry of a cached object is dropped by the cache itself once it is built;
// here the focus passes on and the manager's pointers to this object are cleared, the capture included.
void OvexObject::ForgetInContainerMgr()
{
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->ForgetObject(this);
}

void OvexObject::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    // Null and self are skipped: there is nothing to copy.
    if (source == nullptr || source == this)
        return;
    // One buffer serves all seven strings, and each is stored before the next Get overwrites it.
    char text[OBJECT_TITLE_SIZE];
    SetTitle(source->GetTitle(text, sizeof text));
    SetFile(source->GetFile(text, sizeof text));
    SetObjectLink(source->GetObjectLink(text, sizeof text));
    SetSoundFile(source->GetSoundFile(text, sizeof text));
    SetParams(source->GetParams(text, sizeof text));
    SetWorkingDirectory(source->GetWorkingDirectory(text, sizeof text));
    SetImageFile(source->GetImageFile(text, sizeof text));

    nSetTitleMRIIndex(source->nGetTitleMRIIndex());
    // The window handle is copied here, but the copy constructor clears it again right after this
    // call.
    hwndSetObject(source->hwndGetObject());
    nSetIconIndex(source->nGetIconIndex());
    nSetUseDefaultPaths(source->nGetUseDefaultPaths());
    // nSetState goes through StoreState, so a copied focus or selection mark reaches the selected
    // registry.
    nSetState(source->nGetState());
    nSetStyle(source->nGetStyle());
    nSetRequest(source->nGetRequest());
    nSetRestrictedOp(source->nGetRestrictedOp());
    nSetMode(source->nGetMode());
    nSetControlID(source->nGetControlID());
    nSetResponderControlID(source->nGetResponderControlID());
    nSetGroupID(source->nGetGroupID());
    nSetResourceID(source->nGetResourceID());
    lReserved = source->lReserved;
    nSetGroupOrder(source->nGetGroupOrder());
    uSetTitleAlignment(source->uGetTitleAlignment());
    nSetOpenMethod(source->nGetOpenMethod());
    uSetDate(source->uGetDate());
    uSetTime(source->uGetTime());
    lSetSize(source->lGetSize());
    cSetAttributeFlags(source->cGetAttributeFlags());
    nSetTreeLevel(source->nGetTreeLevel());
    nSetPositionMethod(source->nGetPositionMethod());
    cSetGeometryHint(source->cGetGeometryHint());
    pSetResponderObject(source->pGetResponderObject());
    SetResponderMethodParams(source->nGetResponderMessage(), source->lGetResponderParam1(),
                             source->lGetResponderParam2());

    rcSetImageArea(source->rcGetImageArea());
    rcSetDesiredTitleArea(source->rcGetDesiredTitleArea());
    rcSetDesiredImageArea(source->rcGetDesiredImageArea());
    rcSetTitleArea(source->rcGetTitleArea());
    rcSetImageArea(source->rcGetImageArea());

    // The thumbnail and the stream are deleted by their holder at destruction, so the copy must
    // not share the source's. The tree object and host window are cleared here too.
    hThumbnail = nullptr;
    pStream = nullptr;
    pTreeObject.Reset();
    pHostWindow = nullptr;
    AssignImage();
    // Class ids are copied only when asked for with a nonzero `withClassIds`.
    if (withClassIds != 0)
        OvexClass::AbsorbAttributes(source, withClassIds);
}

OvexObject* OvexObject::Clone(OvexContainer* parent, OvexObject* after)
{
    return new OvexObject(this, parent, after, pGetSessionMgr());
}

void OvexObject::Reparent(OvexContainer* container, OvexObject* after)
{
    // A move into this object itself or anything below it is refused, since that would close a
    // loop in the tree; a null container is refused too.
    if (container == nullptr || IsSelfOrDescendant(container))
        return;
    // The object is unlinked under its old parent before the parent and previous sibling are set,
    // and then linked after `after` in the new one.
    RemoveFromLinkedList();
    pSetParentContainer(container);
    pSetPreviousSibling(after);
    AddToLinkedList(0);
}

HWND OvexObject::hwndGetPaintWindow()
{
    // Walks from this object up through its containers and returns the first window found, or null
    // when none of them has one.
    for (OvexObject* object = this; object != nullptr; object = object->pGetParentContainer()) {
        if (HWND hwnd = object->hwndGetObject())
            return hwnd;
    }
    return nullptr;
}

// Returns the count before the change: with a count of 0, this returns 0 and leaves 1.
// DecrementReference does the same in reverse.
int OvexObject::IncrementReference() { return nReferenceCount++; }

int OvexObject::DecrementReference() { return nReferenceCount--; }

// Returns those of `bits` that are set in the restricted-operation word and lie within the
// operable mask, or 0 when none is.
int OvexObject::AmIOperable(int bits) { return bits & nRestrictedOp & OBJECT_RESTRICT_OPERABLE_MASK; }

// Deletion is refused by the delete restriction, or by a read-only or hidden attribute.
int OvexObject::AmIDeleteable()
{
    if ((nRestrictedOp & OBJECT_RESTRICT_DELETE) != 0)
        return 0;
    if ((cAttributeFlags & (OBJECT_ATTRIBUTE_READONLY | OBJECT_ATTRIBUTE_HIDDEN)) != 0)
        return 0;
    return 1;
}

// Does nothing: the object area is always worked out from the image and title areas.
void OvexObject::rcSetObjectArea(const RECT*) {}

RECT OvexObject::rcGetObjectArea()
{
    // Gives the union of the two areas. For example, image (0,0,32,32) and title (-8,34,40,48)
    // give (-8,0,40,48); when both areas are empty, the result is an all-zero rectangle.
    const RECT image = *rcGetImageArea();
    const RECT title = *rcGetTitleArea();
    // An empty rectangle adds nothing to the union.
    auto empty = [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; };
    if (empty(title))
        return empty(image) ? RECT{} : image;
    if (empty(image))
        return title;
    return RECT{std::min(image.left, title.left), std::min(image.top, title.top), std::max(image.right, title.right),
                std::max(image.bottom, title.bottom)};
}

// Children of a row-mode container take their rectangles from their row; that computation comes with the
// container's row layout.
unsigned short OvexObject::uSetTitleAlignmentFlagOn(unsigned short flags)
{
    // Adds the bits to the ones already set and returns the new word; uSetTitleAlignment replaces
    // the word instead.
    uTitleAlignment = static_cast<unsigned short>(uTitleAlignment | flags);
    return uTitleAlignment;
}

unsigned short OvexObject::uSetTitleAlignment(unsigned short flags)
{
    uTitleAlignment = flags;
    return uTitleAlignment;
}

unsigned short OvexObject::uGetTitleAlignment() { return uTitleAlignment; }

// Sets message and both parameters in one call, as AbsorbAttributes uses it.
void OvexObject::SetResponderMethodParams(unsigned int msg, long param1, long param2)
{
    nResponderMessage = msg;
    lResponderParam1 = param1;
    lResponderParam2 = param2;
}

void OvexObject::nSetTitleStrIndex(int index) { nTitleStrIndex = index; }
int OvexObject::nGetTitleStrIndex() { return nTitleStrIndex; }
void OvexObject::nSetTitleMRIIndex(int index) { nTitleMRIIndex = index; }
int OvexObject::nGetTitleMRIIndex() { return nTitleMRIIndex; }
void OvexObject::nSetFileStrIndex(int index) { nFileStrIndex = index; }
int OvexObject::nGetSoundFileStrIndex() { return nSoundFileStrIndex; }
void OvexObject::nSetSoundFileStrIndex(int index) { nSoundFileStrIndex = index; }
int OvexObject::nGetFileStrIndex() { return nFileStrIndex; }
void OvexObject::nSetParamStrIndex(int index) { nParamStrIndex = index; }
int OvexObject::nGetParamStrIndex() { return nParamStrIndex; }
void OvexObject::nSetWorkingDirectoryStrIndex(int index) { nWorkingDirectoryStrIndex = index; }
int OvexObject::nGetWorkingDirectoryStrIndex() { return nWorkingDirectoryStrIndex; }
void OvexObject::nSetImageFileStrIndex(int index) { nImageFileStrIndex = index; }
int OvexObject::nGetImageFileStrIndex() { return nImageFileStrIndex; }
void OvexObject::nSetObjectLinkStrIndex(int index) { nObjectLinkStrIndex = index; }
int OvexObject::nGetObjectLinkStrIndex() { return nObjectLinkStrIndex; }
void OvexObject::nSetIconIndex(int index) { nIconIndex = index; }
int OvexObject::nGetIconIndex() { return nIconIndex; }
void OvexObject::hwndSetObject(HWND hwnd) { hwndObject = hwnd; }
HWND OvexObject::hwndGetObject() { return hwndObject; }
void OvexObject::nSetControlID(unsigned int id) { nControlID = id; }
unsigned int OvexObject::nGetControlID() { return nControlID; }
void OvexObject::nSetGroupID(int id) { nGroupID = id; }
int OvexObject::nGetGroupID() { return nGroupID; }
void OvexObject::nSetGroupOrder(int order) { nGroupOrder = order; }
int OvexObject::nGetGroupOrder() { return nGroupOrder; }
void OvexObject::nSetResourceID(unsigned int id) { nResourceID = id; }
unsigned int OvexObject::nGetResourceID() { return nResourceID; }
void OvexObject::hSetImage(HICON image) { hImage = image; }
HICON OvexObject::hGetImage() { return hImage; }
void OvexObject::hSetThumbnail(HBITMAP thumbnail) { hThumbnail = thumbnail; }
HBITMAP OvexObject::hGetThumbnail() { return hThumbnail; }
void OvexObject::rcSetDesiredTitleArea(const RECT* rect) { StoreRect(rcDesiredTitleArea, rect); }
RECT* OvexObject::rcGetDesiredTitleArea() { return &rcDesiredTitleArea; }
void OvexObject::rcSetDesiredImageArea(const RECT* rect) { StoreRect(rcDesiredImageArea, rect); }
RECT* OvexObject::rcGetDesiredImageArea() { return &rcDesiredImageArea; }
void OvexObject::rcSetImageArea(const RECT* rect) { StoreRect(rcImageArea, rect); }
void OvexObject::rcSetTitleArea(const RECT* rect) { StoreRect(rcTitleArea, rect); }
void OvexObject::nSetUseDefaultPaths(int paths) { nUseDefaultPaths = paths; }
int OvexObject::nGetUseDefaultPaths() { return nUseDefaultPaths; }
void OvexObject::nSetState(int state) { StoreState(state); }
int OvexObject::nGetState() { return nState; }
void OvexObject::nSetRequest(int request) { nRequest = request; }
int OvexObject::nGetRequest() { return nRequest; }
void OvexObject::nSetStyle(int style) { nStyle = style; }
int OvexObject::nGetStyle() { return nStyle; }
void OvexObject::nSetRestrictedOp(int restrictedOp) { nRestrictedOp = restrictedOp; }
int OvexObject::nGetRestrictedOp() { return nRestrictedOp; }
void OvexObject::nSetMode(int mode) { nMode = mode; }
int OvexObject::nGetMode() { return nMode; }
// The open method, position method and tree level are kept in a signed char, so a value outside
// its range does not come back as it was set.
void OvexObject::nSetOpenMethod(int method) { cOpenMethod = static_cast<signed char>(method); }
int OvexObject::nGetOpenMethod() { return cOpenMethod; }
void OvexObject::nSetPositionMethod(int method) { cPositionMethod = static_cast<signed char>(method); }
int OvexObject::nGetPositionMethod() { return cPositionMethod; }
void OvexObject::cSetGeometryHint(unsigned char hint) { cGeometryHint = hint; }
unsigned char OvexObject::cGetGeometryHint() { return cGeometryHint; }
void OvexObject::nSetTreeLevel(int level) { cTreeLevel = static_cast<signed char>(level); }
int OvexObject::nGetTreeLevel() { return cTreeLevel; }
void OvexObject::uSetDate(unsigned int date) { uDate = date; }
unsigned int OvexObject::uGetDate() { return uDate; }
void OvexObject::uSetTime(unsigned int time) { uTime = time; }
unsigned int OvexObject::uGetTime() { return uTime; }
void OvexObject::lSetSize(long size) { lSize = size; }
long OvexObject::lGetSize() { return lSize; }
void OvexObject::cSetAttributeFlags(char flags) { cAttributeFlags = flags; }
char OvexObject::cGetAttributeFlags() { return cAttributeFlags; }
// Tree and responder objects are held through a wrapper, and Get returns the bare pointer.
void OvexObject::pSetTreeObject(OvexObject* object) { pTreeObject = object; }
OvexObject* OvexObject::pGetTreeObject() { return pTreeObject.Get(); }
void OvexObject::pSetResponderObject(OvexObject* object) { pResponderObject = object; }
OvexObject* OvexObject::pGetResponderObject() { return pResponderObject.Get(); }
void OvexObject::nSetResponderControlID(unsigned int id) { nResponderControlID = id; }
unsigned int OvexObject::nGetResponderControlID() { return nResponderControlID; }
void OvexObject::nSetResponderMessage(unsigned int msg) { nResponderMessage = msg; }
unsigned int OvexObject::nGetResponderMessage() { return nResponderMessage; }
void OvexObject::lSetResponderParam1(long param) { lResponderParam1 = param; }
long OvexObject::lGetResponderParam1() { return lResponderParam1; }
void OvexObject::lSetResponderParam2(long param) { lResponderParam2 = param; }
long OvexObject::lGetResponderParam2() { return lResponderParam2; }
// Drive number, drive type, opened-to container, field specifier and menu id have fixed answers on
// a plain object, and their setters ignore the value.
void OvexObject::nSetDriveNumber(int) {}
int OvexObject::nGetDriveNumber() { return 0; }
void OvexObject::nSetDriveType(int) {}
int OvexObject::nGetDriveType() { return 0; }
void OvexObject::pSetContainerOpenedTo(OvexContainer*) {}
OvexContainer* OvexObject::pGetContainerOpenedTo() { return nullptr; }
unsigned char OvexObject::cGetFieldSpecifier() { return OBJECT_FIELD_SPECIFIER_NONE; }
void OvexObject::cSetFieldSpecifier(unsigned char) {}
int OvexObject::nGetObjectMenuID() { return OBJECT_MENU_ID; }
// State changes go through StoreState, unlike the style, request, restriction and attribute flags.
void OvexObject::SetStateFlagOn(int bits) { StoreState(nState | bits); }
void OvexObject::SetStateFlagOff(int bits) { StoreState(nState & ~bits); }

// The selected registry is told only when the focused or selected bit changes. For example, going
// from SELECTED to SELECTED|OPEN makes no call, while going from SELECTED to 0 removes the object.
void OvexObject::StoreState(int state)
{
    constexpr int marks = OBJECT_STATE_FOCUSED | OBJECT_STATE_SELECTED;
    const bool changed = ((nState ^ state) & marks) != 0;
    nState = state;
    if (changed)
        OvexSelectedRegistry::NoteState(this, nState);
}
void OvexObject::SetStyleFlagOn(int bits) { nStyle |= bits; }
void OvexObject::SetStyleFlagOff(int bits) { nStyle &= ~bits; }
void OvexObject::SetRequestFlagOn(int bits) { nRequest |= bits; }
void OvexObject::SetRequestFlagOff(int bits) { nRequest &= ~bits; }
void OvexObject::SetRestrictedOpFlagOn(int bits) { nRestrictedOp |= bits; }
void OvexObject::SetRestrictedOpFlagOff(int bits) { nRestrictedOp &= ~bits; }
void OvexObject::SetAttributeFlagOn(int bits) { cAttributeFlags = static_cast<char>(cAttributeFlags | bits); }
void OvexObject::SetAttributeFlagOff(int bits) { cAttributeFlags = static_cast<char>(cAttributeFlags & ~bits); }
// The stream handed over is deleted with the object. Setting another stream does not delete the
// one held before.
void OvexObject::pSetStream(OvexStream* stream) { pStream = stream; }
OvexStream* OvexObject::pGetStream() { return pStream; }
int OvexObject::GetReferenceCount() { return nReferenceCount; }
