/*
 * Keeps icons and bitmaps in two doubly linked chains with access counts, with new nodes at the
 * head. The Add functions search by name without regard to case (icons also by index): a hit
 * raises the node's count, and a miss loads the image and links a new node. The Remove functions
 * lower the count and, at zero, unlink and delete the node. The destructor deletes whatever is
 * left. The counters record lookups, hits, icon misses and icon removals.
 */
#include "kit/containers/oveximagecache.h"

#include "kit/containers/kitbitmaps.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/resources.h"

#include <string_view>

namespace {

HINSTANCE ResourceModule(OvexSession& session)
{
    OvexResourceMgr* resources = session.pGetOvexResourceMgr();
    return resources != nullptr ? resources->hGetInstance() : nullptr;
}

// Puts `node` at the head of the sibling chain that starts at `first`.
template <typename Node> void LinkAtHead(Node*& first, Node* node)
{
    // The old head, if any, points back to the new node.
    node->pSetNextSibling(first);
    if (first != nullptr)
        first->pSetPreviousSibling(node);
    first = node;
}

template <typename Node> void Unlink(Node*& first, Node* node)
{
    auto* previous = node->pGetPreviousSibling();
    auto* next = node->pGetNextSibling();
    if (previous != nullptr)
        previous->pSetNextSibling(next);
    if (next != nullptr)
        next->pSetPreviousSibling(previous);
    // When the node was the head, the head moves on to its successor.
    if (first == node)
        first = static_cast<Node*>(next);
    // Clearing both links leaves the node standing alone before it is deleted.
    node->pSetPreviousSibling(nullptr);
    node->pSetNextSibling(nullptr);
}

template <typename Node> void DeleteChain(Node*& first)
{
    // Takes the head off until the chain is empty.
    while (first != nullptr) {
        Node* node = first;
        Unlink(first, node);
        delete node;
    }
}

int Decrement(int& count)
{
    // Never goes below 0. From 1 the result is 0; from 0 the result is -1 and the count stays 0.
    if (count <= 0)
        return -1;
    return --count;
}

bool Empty(const char* name) { return name == nullptr || *name == '\0'; }

} // namespace

// Icons ----------------------------------------------------------------------------------------------------

OvexIcon::OvexIcon(const char* name, int index, OvexSessionMgr* mgr) : OvexLinkList(nullptr, nullptr), OvexSession(mgr)
{
    const std::string_view text = kittext::View(name);
    if (text.empty())
        return;
    // Names with a dot are treated as files and the icon at index is extracted. Names containing
    // "OVEX" or "ovex" load from the kit module's resources. Any other name, including mixed case
    // such as "Ovex", loads from the application's resource module.
    if (text.find('.') != std::string_view::npos)
        hIcon = ExtractIcon(ResourceModule(*this), name, static_cast<UINT>(index));
    else if (text.find("OVEX") != std::string_view::npos || text.find("ovex") != std::string_view::npos)
        hIcon = LoadIcon(hGetOvexkitModule(), name);
    else
        hIcon = LoadIcon(ResourceModule(*this), name);
    // Only a loaded icon gets its name, index and a count of 1.
    if (hIcon != nullptr) {
        this->name = text;
        nIndex = index;
        nAccessCount = 1;
    }
}

OvexIcon::~OvexIcon()
{
    if (hIcon != nullptr)
        DestroyIcon(hIcon);
}

int OvexIcon::DecrementAccess() { return Decrement(nAccessCount); }

int OvexIcon::IncrementAccess() { return ++nAccessCount; }

// Bitmaps --------------------------------------------------------------------------------------------------

OvexBitMap::OvexBitMap(const char* name, OvexSessionMgr* mgr)
    : OvexLinkList(nullptr, nullptr), OvexSession(mgr), hBitmap(bLoadBitmap(name, nullptr, nullptr, mgr)),
      name(kittext::View(name))
{
    // Only a loaded bitmap starts with a count of 1.
    if (hBitmap != nullptr)
        nAccessCount = 1;
}

OvexBitMap::~OvexBitMap()
{
    if (hBitmap != nullptr)
        DestroyBitmap(hBitmap);
}

int OvexBitMap::DecrementAccess() { return Decrement(nAccessCount); }

int OvexBitMap::IncrementAccess() { return ++nAccessCount; }

// The cache ------------------------------------------------------------------------------------------------

OvexXImageCache::OvexXImageCache(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexXImageCache::~OvexXImageCache()
{
    DeleteChain(pFirstIcon);
    DeleteChain(pFirstBitMap);
}

HICON OvexXImageCache::DefaultIcon()
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    return resources != nullptr ? resources->hGetIcon(KitIcon::Data) : nullptr;
}

HICON OvexXImageCache::AddIconToCache(const char* name, int index)
{
    if (Empty(name))
        return nullptr;
    ++nIconLookups;
    // A hit needs both the same index and the same name, and it hands back the shared handle.
    for (OvexIcon* node = pFirstIcon; node != nullptr; node = node->pGetNext()) {
        if (node->nGetIndex() == index && kittext::EqualsNoCase(node->szGetName(), name)) {
            node->IncrementAccess();
            ++nIconHits;
            return node->hGetIcon();
        }
    }
    ++nIconMisses;
    auto* node = new OvexIcon(name, index, pGetSessionMgr());
    if (node->hGetIcon() == nullptr) {
        // A name that loads nothing would add a node on every request: it gets the default icon instead.
        delete node;
        return DefaultIcon();
    }
    LinkAtHead(pFirstIcon, node);
    return node->hGetIcon();
}

void OvexXImageCache::RemoveIcon(OvexIcon* node)
{
    if (node == nullptr)
        return;
    node->DecrementAccess();
    // A node is removed only when its count reaches 0.
    if (node->nGetAccessCount() > 0)
        return;
    Unlink(pFirstIcon, node);
    delete node;
    ++nIconsRemoved;
}

void OvexXImageCache::RemoveIconFromCache(const char* name, int index)
{
    if (Empty(name))
        return;
    for (OvexIcon* node = pFirstIcon; node != nullptr; node = node->pGetNext()) {
        // Only the first node that matches is released.
        if (node->nGetIndex() == index && kittext::EqualsNoCase(node->szGetName(), name))
            return RemoveIcon(node);
    }
}

void OvexXImageCache::RemoveIconFromCache(HICON icon)
{
    // The default icon is also the "OVEXDATA" node's icon: that node is released like any other. A failed load
    // handed out the same shared icon without a node, so releasing one of those may end the node early; a
    // shared icon is never destroyed with its node, and the next request loads it again.
    if (icon == nullptr)
        return;
    for (OvexIcon* node = pFirstIcon; node != nullptr; node = node->pGetNext()) {
        if (node->hGetIcon() == icon)
            return RemoveIcon(node);
    }
}

const char* OvexXImageCache::GetBitMapName(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    for (OvexBitMap* node = pFirstBitMap; node != nullptr; node = node->pGetNext()) {
        if (node->hGetBitmap() == bitmap)
            return node->szGetName().c_str();
    }
    return nullptr;
}

HBITMAP OvexXImageCache::AddBitMapToCache(const char* name)
{
    if (Empty(name))
        return nullptr;
    ++nBitMapLookups;
    for (OvexBitMap* node = pFirstBitMap; node != nullptr; node = node->pGetNext()) {
        if (kittext::EqualsNoCase(node->szGetName(), name)) {
            node->IncrementAccess();
            ++nBitMapHits;
            return node->hGetBitmap();
        }
    }
    // Bitmap misses are not counted, and a failed load yields null rather than a default.
    auto* node = new OvexBitMap(name, pGetSessionMgr());
    if (node->hGetBitmap() == nullptr) {
        delete node;
        return nullptr;
    }
    LinkAtHead(pFirstBitMap, node);
    return node->hGetBitmap();
}

// Finds only bitmaps already in the cache; an unknown handle is never added.
HBITMAP OvexXImageCache::AddBitMapToCache(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    ++nBitMapLookups;
    for (OvexBitMap* node = pFirstBitMap; node != nullptr; node = node->pGetNext()) {
        if (node->hGetBitmap() == bitmap) {
            node->IncrementAccess();
            ++nBitMapHits;
            return bitmap;
        }
    }
    return nullptr;
}

void OvexXImageCache::RemoveBitMap(OvexBitMap* node)
{
    if (node == nullptr)
        return;
    node->DecrementAccess();
    if (node->nGetAccessCount() > 0)
        return;
    Unlink(pFirstBitMap, node);
    delete node;
}

void OvexXImageCache::RemoveBitMapFromCache(const char* name)
{
    if (Empty(name))
        return;
    for (OvexBitMap* node = pFirstBitMap; node != nullptr; node = node->pGetNext()) {
        // Only the first bitmap with the name is released.
        if (kittext::EqualsNoCase(node->szGetName(), name))
            return RemoveBitMap(node);
    }
}

void OvexXImageCache::RemoveBitMapFromCache(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return;
    for (OvexBitMap* node = pFirstBitMap; node != nullptr; node = node->pGetNext()) {
        if (node->hGetBitmap() == bitmap)
            return RemoveBitMap(node);
    }
}
