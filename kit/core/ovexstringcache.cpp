/*
 * Adds a second stored copy of an already cached text, returning its index.
 */
#include "kit/core/ovexstringcache.h"

int OvexStringCache::AddAccessToCache(int index)
{
    if (index <= 0)
        return 0;
    return AddStringCopy(ConvertStringHandle(index));
}
