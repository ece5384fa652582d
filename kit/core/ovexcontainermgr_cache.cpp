// The container cache: a hidden tree of one container per cache kind, whose entries refer to the cached
// objects and count how often each was added.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexinstantiationmgr.h"

namespace {

int CountChildren(OvexContainer* container)
{
    int count = 0;
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        ++count;
    return count;
}

} // namespace

OvexObject* OvexContainerMgr::NewKitObject(int classId, OvexContainer* parent)
{
    if (OvexInstantiationMgr* factory = pGetOvexInstantiationMgr())
        return factory->NewObject(classId, "", parent, nullptr);
    if ((classId & CID_CONTAINER_FLAG) != 0)
        return new OvexContainer(static_cast<unsigned>(classId), parent, nullptr, pGetSessionMgr());
    return new OvexObject(static_cast<unsigned>(classId), parent, nullptr, pGetSessionMgr());
}

OvexContainer* OvexContainerMgr::pGetCacheContainer(int kind)
{
    if (pCacheRoot == nullptr)
        return nullptr;
    for (OvexObject* child = pCacheRoot->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (child->nGetControlID() == static_cast<unsigned>(kind))
            return ContainerFromObject(child);
    }
    return nullptr;
}

OvexContainer* OvexContainerMgr::MakeCacheKind(int kind)
{
    if (pCacheRoot == nullptr)
        pCacheRoot = ContainerFromObject(NewKitObject(CID_CONTAINER, nullptr));
    if (pCacheRoot == nullptr)
        return nullptr;
    if (OvexContainer* existing = pGetCacheContainer(kind))
        return existing;
    OvexContainer* container = ContainerFromObject(NewKitObject(CID_CONTAINER, pCacheRoot));
    if (container != nullptr)
        container->nSetControlID(static_cast<unsigned>(kind));
    return container;
}

OvexObject* OvexContainerMgr::FindCacheEntry(OvexObject* object, int kind)
{
    if (pCacheRoot == nullptr || object == nullptr)
        return nullptr;
    for (OvexObject* kindChild = pCacheRoot->pGetFirstChild(); kindChild != nullptr;
         kindChild = kindChild->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(kindChild);
        if (container == nullptr || (kind != 0 && container->nGetControlID() != static_cast<unsigned>(kind)))
            continue;
        for (OvexObject* entry = container->pGetFirstChild(); entry != nullptr; entry = entry->pGetNextSibling()) {
            if (entry->pGetResponderObject() == object)
                return entry;
        }
    }
    return nullptr;
}

int OvexContainerMgr::AddObjectToCache(OvexObject* object, int kind)
{
    if (object == nullptr)
        return 0;
    OvexContainer* container = MakeCacheKind(kind);
    if (container == nullptr)
        return 0;

    // An over-full kind loses its oldest entry before the object is looked up.
    if (kind == CACHE_CONTAINERS && CountChildren(container) > nMaxCachedContainers)
        delete container->pGetFirstChild();
    if (OvexObject* entry = FindCacheEntry(object, kind)) {
        entry->IncrementReference();
        return entry->GetReferenceCount();
    }

    OvexObject* entry = NewKitObject(CID_FILE, container);
    if (entry == nullptr)
        return 0;
    object->SetStateFlagOn(OBJECT_STATE_CACHED);
    entry->pSetResponderObject(object);
    char text[OBJECT_TITLE_SIZE];
    entry->SetTitle(object->GetTitle(text, sizeof text));
    entry->SetFile(object->GetFile(text, sizeof text));
    entry->SetURL(object->GetURL(text, sizeof text));
    return entry->GetReferenceCount();
}

int OvexContainerMgr::RemoveObjectFromCache(OvexObject* object, int kind)
{
    OvexObject* entry = FindCacheEntry(object, kind);
    if (entry == nullptr)
        return 0;
    entry->DecrementReference();
    if (entry->GetReferenceCount() > 0)
        return entry->GetReferenceCount();
    // The entry lets go of the object before it dies, so that the object's death finds no entry to drop.
    entry->pSetResponderObject(nullptr);
    delete entry;
    delete object;
    return 0;
}

int OvexContainerMgr::DeleteObjectFromCache(OvexObject* object)
{
    OvexObject* entry = FindCacheEntry(object, 0);
    if (entry == nullptr)
        return 0;
    entry->pSetResponderObject(nullptr);
    delete entry;
    return 1;
}

void OvexContainerMgr::ForgetCached(OvexObject* dying)
{
    if (dying == nullptr)
        return;
    if (dying == pCacheRoot) {
        pCacheRoot = nullptr;
        return;
    }
    if ((dying->nGetState() & OBJECT_STATE_CACHED) == 0 || pCacheRoot == nullptr)
        return;
    // An entry's link to its object reads as null once the object has died, as the dying one already does
    // here: every entry is made with a live object and goes when it is removed, so an entry whose object reads
    // as null names the dying object.
    for (OvexObject* kind = pCacheRoot->pGetFirstChild(); kind != nullptr; kind = kind->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(kind);
        OvexObject* next = nullptr;
        for (OvexObject* entry = container != nullptr ? container->pGetFirstChild() : nullptr; entry != nullptr;
             entry = next) {
            next = entry->pGetNextSibling();
            if (entry->pGetResponderObject() == nullptr)
                delete entry;
        }
    }
}
