#include "kit/core/ovexsessionmgr.h"

namespace {

OvexSessionMgr* currentSessionMgr = nullptr;

char* CopyEmpty(char* out, std::size_t capacity)
{
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    return out;
}

} // namespace

OvexSessionMgr* pGetCurrentSessionMgr() { return currentSessionMgr; }

OvexSessionMgr::OvexSessionMgr() { currentSessionMgr = this; }

OvexSessionMgr::~OvexSessionMgr()
{
    if (currentSessionMgr == this)
        currentSessionMgr = nullptr;
}

// Start-up and shut-down of a session are built with the kit's start-up code; until then a session is
// assembled by its owner through the setters.
void OvexSessionMgr::SetupSession(HINSTANCE, HWND, HWND, void*, const char*, const char*, int) {}

void OvexSessionMgr::FreeSession() {}

OvexContainer* OvexSessionMgr::CreateContainer(int, const char*, OvexContainer*, HWND, const char*, const char*,
                                               OvexStream*, int, int, int, int, OvexContainer*, const char*, int,
                                               int, int, void*)
{
    return nullptr;
}

void OvexSessionMgr::ArrangeApplicationWindows() {}

OvexContainer* OvexSessionMgr::pGetSessionContainer() { return sessionContainer; }
OvexContainer* OvexSessionMgr::pGetAppContainer() { return appContainer; }
OvexPreferenceMgr* OvexSessionMgr::pGetOvexPreferenceMgr() { return preferenceMgr; }
OvexMultiMediaMgr* OvexSessionMgr::pGetOvexMultiMediaMgr() { return multiMediaMgr; }
OvexOLEMgr* OvexSessionMgr::pGetOvexOLEMgr() { return oleMgr; }
OvexInstantiationMgr* OvexSessionMgr::pGetOvexInstantiationMgr() { return instantiationMgr; }
OvexExtensionMgr* OvexSessionMgr::pGetOvexExtensionMgr() { return extensionMgr; }
OvexContainerMgr* OvexSessionMgr::pGetOvexContainerMgr() { return containerMgr; }
OvexDragDropMgr* OvexSessionMgr::pGetOvexDragDropMgr() { return dragDropMgr; }
OvexFontMgr* OvexSessionMgr::pGetOvexFontMgr() { return fontMgr; }
OvexResourceMgr* OvexSessionMgr::pGetOvexResourceMgr() { return resourceMgr; }
OvexExceptionMgr* OvexSessionMgr::pGetOvexExceptionMgr() { return exceptionMgr; }
OvexRequestMgr* OvexSessionMgr::pGetOvexRequestMgr() { return requestMgr; }
OvexFileMgr* OvexSessionMgr::pGetOvexFileMgr() { return fileMgr; }

OvexContainer* OvexSessionMgr::pSetSessionContainer(OvexContainer* container)
{
    sessionContainer = container;
    return sessionContainer;
}

OvexContainer* OvexSessionMgr::pSetAppContainer(OvexContainer* container)
{
    appContainer = container;
    return appContainer;
}

OvexPreferenceMgr* OvexSessionMgr::pSetOvexPreferenceMgr(OvexPreferenceMgr* mgr)
{
    preferenceMgr = mgr;
    return preferenceMgr;
}

OvexMultiMediaMgr* OvexSessionMgr::pSetOvexMultiMediaMgr(OvexMultiMediaMgr* mgr)
{
    multiMediaMgr = mgr;
    return multiMediaMgr;
}

OvexOLEMgr* OvexSessionMgr::pSetOvexOLEMgr(OvexOLEMgr* mgr)
{
    oleMgr = mgr;
    return oleMgr;
}

OvexInstantiationMgr* OvexSessionMgr::pSetOvexInstantiationMgr(OvexInstantiationMgr* mgr)
{
    instantiationMgr = mgr;
    return instantiationMgr;
}

OvexExtensionMgr* OvexSessionMgr::pSetOvexExtensionMgr(OvexExtensionMgr* mgr)
{
    extensionMgr = mgr;
    return extensionMgr;
}

OvexContainerMgr* OvexSessionMgr::pSetOvexContainerMgr(OvexContainerMgr* mgr)
{
    containerMgr = mgr;
    return containerMgr;
}

OvexDragDropMgr* OvexSessionMgr::pSetOvexDragDropMgr(OvexDragDropMgr* mgr)
{
    dragDropMgr = mgr;
    return dragDropMgr;
}

OvexFontMgr* OvexSessionMgr::pSetOvexFontMgr(OvexFontMgr* mgr)
{
    fontMgr = mgr;
    return fontMgr;
}

OvexResourceMgr* OvexSessionMgr::pSetOvexResourceMgr(OvexResourceMgr* mgr)
{
    resourceMgr = mgr;
    return resourceMgr;
}

OvexExceptionMgr* OvexSessionMgr::pSetOvexExceptionMgr(OvexExceptionMgr* mgr)
{
    exceptionMgr = mgr;
    return exceptionMgr;
}

OvexRequestMgr* OvexSessionMgr::pSetOvexRequestMgr(OvexRequestMgr* mgr)
{
    requestMgr = mgr;
    return requestMgr;
}

OvexFileMgr* OvexSessionMgr::pSetOvexFileMgr(OvexFileMgr* mgr)
{
    fileMgr = mgr;
    return fileMgr;
}

// The paths are kept by the resource manager; until it exists there are none.
char* OvexSessionMgr::GetSystemPath(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }
char* OvexSessionMgr::GetDesktopPath(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }
char* OvexSessionMgr::GetAppPath(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }
char* OvexSessionMgr::GetHelpPath(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }
char* OvexSessionMgr::GetDataPath(char* out, std::size_t capacity) { return CopyEmpty(out, capacity); }

const char* OvexSessionMgr::szSetSystemPath(const char* path) { return path; }
const char* OvexSessionMgr::szSetDesktopPath(const char* path) { return path; }
const char* OvexSessionMgr::szSetAppPath(const char* path) { return path; }
const char* OvexSessionMgr::szSetHelpPath(const char* path) { return path; }
const char* OvexSessionMgr::szSetDataPath(const char* path) { return path; }

const char* OvexSessionMgr::szSetOvexkitPaths(const char* dir)
{
    szSetSystemPath(dir);
    szSetDesktopPath(dir);
    szSetAppPath(dir);
    szSetHelpPath(dir);
    szSetDataPath(dir);
    return dir;
}

void OvexSessionMgr::LoadOvexkitResources() {}
