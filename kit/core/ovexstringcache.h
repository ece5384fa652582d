#pragma once
// A session's view on the process-wide handle table: objects store their texts through it and keep the
// 16-bit indexes it returns.

#include "kit/core/handlearray.h"
#include "kit/core/ovexsession.h"

#include <cstddef>

// Its table holds the session operations only.
class OvexStringCache : public OvexSession {
public:
    explicit OvexStringCache(OvexSessionMgr* mgr) : OvexSession(mgr) {}

    // String resource `resourceId` of the session's module; 0 when there is none.
    int AddStringToCache(int resourceId) { return AddMRIString(resourceId); }
    // A heap copy of `text`; 0 for null or empty text.
    int AddStringToCache(const char* text) { return AddStringCopy(text); }
    int RemoveStringFromCache(int index) { return FreeStringHandle(index); }
    // Copies the text of `index` into `out` (capacity bytes, always terminated); returns its length.
    int GetString(int index, char* out, std::size_t capacity) { return CopyStringHandle(index, out, capacity); }
    void CompactCache() {}

private:
    // A second copy of the text of `index`; 0 for index 0 or below.
    int AddAccessToCache(int index);
};
