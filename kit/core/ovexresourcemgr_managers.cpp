// The resource manager's calls into the managers that come with the rest of the session.

#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexrequestmgr.h"
#include "kit/core/ovexresourcemgr.h"

void OvexResourceMgr::LoadManagerResources()
{
    if (OvexMultiMediaMgr* media = pGetOvexMultiMediaMgr())
        media->SetDefaultSounds();
    if (OvexExtensionMgr* extensions = pGetOvexExtensionMgr())
        extensions->LoadResources();
}

void OvexResourceMgr::RequestCompressedFolderFile(const char* name)
{
    if (OvexRequestMgr* requests = pGetOvexRequestMgr())
        requests->RequestFile(name);
}
