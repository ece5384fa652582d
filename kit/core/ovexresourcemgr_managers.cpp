// The resource manager's calls into the managers that come with the rest of the session.

#include "kit/core/ovexresourcemgr.h"

void OvexResourceMgr::LoadManagerResources() {}

void OvexResourceMgr::RequestCompressedFolderFile(const char*) {}
