// Destruction and copying of a 3D view, its first set-up of camera, scene and lights, and the loading entry
// points that hand a world to the VRML reader.
//
// The reader pumps messages while it loads, and a dispatched message can delete the view: after every call
// into the reader the view looks itself up among the live objects and touches nothing more when it is gone.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexstream.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/menus.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/paths.h"
#include "platform/win32/window.h"
#include "world3d/modelling/shapereader.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dboxfigures.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dclipping.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dreader.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovexballoon.h"
#include "world3d/view/ovexprivatefolder.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The position method that docks the navigation bar, and the view's camera defaults.
constexpr int kNavigationBarPositionMethod = 11;
constexpr float kBackColor = 0.2f;
constexpr _Ovex3dPoint kCameraPosition{0, 0, 2};
constexpr _Ovex3dPoint kCameraLookAt{0, 0, -40};
constexpr _Ovex3dPoint kCameraLookUp{0, 1, 0};
constexpr int kCameraProjection = 2;
constexpr float kViewWindow = 0.785f;
// The font manager's default font.
constexpr int kDefaultFontIndex = 4;
// A parent of this show-path-tree value passes its key-down messages on to its first 3D child.
constexpr int kForwardKeysToView = 99;
constexpr int kForwardKeysBrowserType = 2;

// The world's size unit is a third of the box's summed extents over this.
constexpr float kStepUnitDivisor = 40;

constexpr char kGridFile[] = "grid.rwx";
constexpr _Ovex3dPoint kGridCameraPosition{0, 10, 0};
constexpr _Ovex3dPoint kGridCameraLookAt{0, 3, -200};

// Stream file type of a model script.
constexpr unsigned long kFileTypeModelScript = 6;

// An attribute text of the object; URLs may be longer than paths.
std::string TextOf(char* (OvexObject::*get)(char*, std::size_t), OvexObject* object,
                   std::size_t capacity = OBJECT_PATH_SIZE)
{
    std::vector<char> buffer(capacity, '\0');
    (object->*get)(buffer.data(), buffer.size());
    return buffer.data();
}

// A local path in either form: "C:\..." or "/...".
bool IsLocalPath(std::string_view file)
{
    return (file.size() > 2 && file[1] == ':' && file[2] == '\\') || (!file.empty() && file[0] == '/');
}

// Model scripts that arrive as streams are read from files of their own in a folder only this process can
// write to; the folder goes with the process.
OvexPrivateFolder& ScriptFolder()
{
    static OvexPrivateFolder folder(kScriptFolderPrefix);
    return folder;
}

std::string FreshScriptPath()
{
    static std::atomic<unsigned> counter{0};
    char name[32];
    std::snprintf(name, sizeof name, "stream%u.rwx", ++counter);
    return ScriptFolder().FilePath(name);
}

// Copies the rest of `stream` into the native file `path`; false when it could not be written whole.
bool WriteStreamToFile(OvexStream* stream, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::vector<char> chunk(STREAM_COPY_CHUNK);
    while (unsigned long got = stream->StreamIn(chunk.data(), static_cast<unsigned long>(chunk.size()))) {
        out.write(chunk.data(), static_cast<std::streamsize>(got));
        if (!out)
            return false;
    }
    return static_cast<bool>(out.flush());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Destruction and copying

Ovex3DContainer::~Ovex3DContainer()
{
    DestroyTimers();
    // An own object that is also a child goes with the children; its field then reads null.
    DeleteChildren();
    const auto deleteOwned = [](auto& field) {
        auto* object = field.Get();
        field = nullptr;
        delete object;
    };
    deleteOwned(pOwn3DObject);
    deleteOwned(pLightsContainer);
    deleteOwned(pHeadLight);
    deleteOwned(pScenesContainer);
    deleteOwned(pCamerasContainer);
    if (OvexContainer* viewpoints = pGetViewPointsContainer())
        viewpoints->DeleteChildren();
    deleteOwned(pViewPointsContainer);
    pCurrentScene = nullptr;
    pCurrentCamera = nullptr;
    if (hViewPointMenu != nullptr)
        DestroyMenu(hViewPointMenu);
    hViewPointMenu = nullptr;
    delete std::exchange(pTipBalloon, nullptr);
    if (nStatusInfoStrIndex != 0)
        FreeStringHandle(nStatusInfoStrIndex);
    nStatusInfoStrIndex = 0;
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr()) {
        // A registered level-of-detail view leaves the cache whatever its proximity type is by now. Only the
        // entry goes: dropping the cache's reference would delete this view a second time.
        while (containerMgr->DeleteObjectFromCache(this) != 0) {
        }
        containerMgr->SetFocusedObject(nullptr, 0);
    }
}

void Ovex3DContainer::AbsorbAttributes(OvexObject* source, int flag)
{
    OvexContainer::AbsorbAttributes(source, flag);
    Ovex3DContainer* from = View3DFromObject(source);
    if (from == nullptr || from == this || from->nGetClassID() != CID_3DCONTAINER)
        return;
    nHUDMode = from->nHUDMode;
    nProximityType = from->nProximityType;
    fLevelRange = from->fLevelRange;
    ptProximityCenter = from->ptProximityCenter;
}

OvexObject* Ovex3DContainer::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) Ovex3DContainer(this, parent, after, pGetSessionMgr());
}

HWND Ovex3DContainer::CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam)
{
    return OvexContainer::CreateObjectWindow(parentWindow, style, createParam);
}

// A 3D view never lays out its children.
void Ovex3DContainer::ArrangeChildren(int, int, int, int) {}

// ---------------------------------------------------------------------------------------------------------
// First set-up

void Ovex3DContainer::LightsCamerasAction()
{
    const OvexWeak<Ovex3DContainer> self(this);
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    for (OvexWeak<OvexContainer>* hidden : {&pLightsContainer, &pCamerasContainer, &pViewPointsContainer, &pScenesContainer}) {
        OvexContainer* old = hidden->Get();
        *hidden = nullptr;
        delete old;
        OvexObject* made = factory != nullptr ? factory->NewObject(CID_CONTAINER, "", pGetSessionContainer(), nullptr)
                                              : nullptr;
        OvexContainer* container = ContainerFromObject(made);
        if (container == nullptr) {
            delete made;
            continue;
        }
        container->nSetWindowType(WINDOW_TYPE_NONE);
        container->bSetNeverWriteToDisk(1);
        *hidden = container;
    }

    pSetCurrentScene(CreateScene());
    Ovex3DCamera* camera = CreateCamera(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr);
    pSetCurrentCamera(camera);
    if (camera != nullptr) {
        camera->pSetRenderContainer(this);
        const std::string image = TextOf(&OvexObject::GetImageFile, this);
        if (!image.empty()) {
            camera->SetBackdrop(image.c_str(), nullptr, 0, 0);
            camera->SetBackdropOffset(0, 0);
        }
        camera->SetBackColor(kBackColor, kBackColor, kBackColor);
        camera->SetPosition(kCameraPosition.x, kCameraPosition.y, kCameraPosition.z);
        camera->SetLookAt(kCameraLookAt.x, kCameraLookAt.y, kCameraLookAt.z);
        camera->SetLookUp(kCameraLookUp.x, kCameraLookUp.y, kCameraLookUp.z);
        camera->SetProjection(kCameraProjection);
        camera->SetViewWindow(kViewWindow, kViewWindow);
    }

    if (lOptions & VIEW3D_OPTION_HEAD_LIGHT)
        CreateHeadLight();
    else
        CreateDefaultLights();
    CreateTimers();

    if ((lOptions & VIEW3D_OPTION_NAVIGATION_BAR) && !(nGetContainerClassFlags() & CONTAINER_CLASS_EMBEDDED)) {
        OvexContainer* frame = pGetFrameContainer();
        OvexObject* bar = frame != nullptr ? frame->ChildObjectFromControlID(IDC_NAVIGATION_BAR) : nullptr;
        if (bar != nullptr) {
            bar->nSetPositionMethod(kNavigationBarPositionMethod);
            if (OvexContainer* barParent = ContainerFromObject(bar->pGetParentContainer()))
                barParent->ArrangeChildren(1, 0, 0, 0);
            MessageProc(hwndGetObject(), WM_COMMAND, CMD_3D_NAVIGATION_BAR, 0);
            if (!self.IsLive())
                return;
        }
    }
    InitToolbar();
    if (OvexFontMgr* fonts = pGetOvexFontMgr())
        fonts->MakeOvexFont(nullptr, kDefaultFontIndex, 0, 0, 0, 0, 0);
    bSetReadyToRender(1);
    const OvexExtensionMgr* extensions = pGetOvexExtensionMgr();
    if (extensions != nullptr && extensions->nGetBrowserType() == kForwardKeysBrowserType) {
        if (OvexContainer* parent = ContainerFromObject(pGetParentContainer()))
            parent->bSetShowPathTree(kForwardKeysToView);
    }
    SizeViewport();
}

// ---------------------------------------------------------------------------------------------------------
// Loading

int Ovex3DContainer::FillWithPersistantObjects(OvexStream* stream)
{
    const OvexWeak<Ovex3DContainer> self(this);
    if (!bGetReadyToRender()) {
        LightsCamerasAction();
        if (!self.IsLive())
            return 0;
    }

    const std::string file = TextOf(&OvexObject::GetFile, this);
    const std::string extension = IsLocalPath(file) ? file_objects::UpperExtension(file) : std::string();
    const bool isVrml = extension == ".WRL" || extension == ".WRZ" || extension == ".CGI";
    const bool isShape = extension == ".RWX";
    if (!file.empty() && !isVrml && !isShape)
        return OvexContainer::FillWithPersistantObjects(stream);
    if (isShape) {
        CreateShapeFromFile(file.c_str());
        return 1;
    }
    if (isVrml) {
        Ovex3DReaderReadFile(this, file.c_str());
        return self.IsLive() ? 1 : 0;
    }

    if (OvexStream* data = stream != nullptr ? stream : pGetStream()) {
        Ovex3DReaderInitVRML(Ovex3DDataDirectory(pGetSessionMgr()).c_str());
        Ovex3DReaderReadFromMemory(this, data);
        return self.IsLive() ? 1 : 0;
    }

    // The world is fetched and arrives through the communications handler.
    const std::string url = TextOf(&OvexObject::GetURL, this, OBJECT_TITLE_SIZE);
    if (kittext::ContainsAnyNoCase(url, {".WRL", ".WRZ"}))
        ovexkit::PostTextMessage(hwndGetPaintWindow(), WM_OVEXCOMM, CMD_OPENURL, url, pGetSessionMgr());
    return 1;
}

void Ovex3DContainer::InitializeContainer()
{
    if (pGetFirstChild() != nullptr) {
        // One walk over the objects gives both the size and the centre.
        float lo[3] = {}, hi[3] = {};
        GetBBox(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
        float x = 0, y = 0, z = 0;
        ovex3dbox::StoreSize(lo, hi, &x, &y, &z);
        if (x != 0 || y != 0 || z != 0) {
            fStepUnit = (x + y + z) / 3 / kStepUnitDivisor;
            _Ovex3dPoint centre;
            ovex3dbox::StoreCenter(lo, hi, &centre.x, &centre.y, &centre.z);
            ptBBoxCenter = centre;
        }
        if (Ovex3DCamera* camera = pGetCurrentCamera()) {
            const bool large = x > kLargeWorldExtent || y > kLargeWorldExtent || z > kLargeWorldExtent;
            camera->SetNearClipping(large ? kNearLarge : kNearSmall);
            camera->SetFarClipping(large ? kFarLarge : kFarSmall);
        }
    }

    if (lClassFlags & VIEW3D_CLASS_GRID) {
        // The view keeps its own file name; a view that already has a shape of its own keeps it too, and the
        // grid joins as a further 3D object.
        const std::string grid = Ovex3DDataDirectory(pGetSessionMgr()) + kGridFile;
        if (pGetOwn3DObject() == nullptr)
            CreateShapeFromFile(grid.c_str());
        else
            InstantiateObject(CID_3DOBJECT, nullptr, "", grid.c_str());
        if (Ovex3DCamera* camera = pGetCurrentCamera()) {
            camera->SetPosition(kGridCameraPosition.x, kGridCameraPosition.y, kGridCameraPosition.z);
            camera->SetLookAt(kGridCameraLookAt.x, kGridCameraLookAt.y, kGridCameraLookAt.z);
            camera->SetLookUp(kCameraLookUp.x, kCameraLookUp.y, kCameraLookUp.z);
        }
    }

    OvexContainer::InitializeContainer();
}

int Ovex3DContainer::StreamInFile(unsigned long fileType, OvexStream* stream)
{
    if (fileType == FILETYPE_VRML || fileType == FILETYPE_INVENTOR || fileType == FILETYPE_GZIP) {
        Ovex3DReaderInitVRML(Ovex3DDataDirectory(pGetSessionMgr()).c_str());
        return Ovex3DReaderReadFromMemory(this, stream);
    }
    if (fileType != kFileTypeModelScript)
        return OvexContainer::StreamInFile(fileType, stream);

    // A script from the network: its own fresh file, read with the names inside it confined, then removed.
    if (stream == nullptr)
        return 0;
    const std::string path = FreshScriptPath();
    const bool written = !path.empty() && WriteStreamToFile(stream, path);
    RkClump* clump = written ? mdlReadShapeFile(win32::WindowsPath(path), ShapeTrust::Network) : nullptr;
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    if (clump == nullptr)
        return 0;
    Ovex3DObject* object = Object3DFromObject(InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
    Ovex3DShape* shape = object != nullptr ? object->pGetShape() : nullptr;
    if (shape == nullptr || shape->pGetNode() == nullptr) {
        Ovex3DDestroyShape(clump);
        return 0;
    }
    // The script's clump becomes the object's shape, hanging under its node as a built shape does.
    Ovex3DShapeSetDataPointer(clump, static_cast<OvexObject*>(object));
    shape->pSetClump(clump);
    Ovex3DShapeAddChild(shape->pGetNode(), clump);
    Render(0, nullptr, nullptr);
    return 1;
}

int Ovex3DContainer::StreamInline(OvexStream* stream, const char* url, const char* file)
{
    const OvexWeak<Ovex3DContainer> self(this);
    if (url == nullptr)
        return OvexContainer::StreamInline(stream, url, file);
    if (stream == nullptr) {
        // Nothing comes for the URL (a local file that is missing, a request the host refused): its requests
        // are dropped, so that later ones are still asked for.
        Ovex3DReaderRidInlineNode(url);
        return 0;
    }
    // Whatever its name says (".rwx", ".cgi", ".iv", no type at all), what was delivered goes to the reader:
    // it asked for the URL, reads a world by its content and ends the requests of anything it cannot use.
    // Kept from it, the requests would wait for ever and nothing after them would be asked for.
    Ovex3DReaderReadInlineNode(url, stream, this, file);
    // The reader draws the view at its own pace, and at once when no answer is awaited any more. A paint asked
    // for here would draw the whole view once per inline served: thousands of inlines served one at a time
    // would cost as many draws, each as costly as all the inlines already shown.
    return self.IsLive() ? 1 : 0;
}

OvexObject* Ovex3DContainer::AddInlineObject(const char* url, const char* name, Ovex3DContainer* container, float x,
                                             float y, float z, float roll, float pitch, float yaw, float sizeX,
                                             float sizeY, float sizeZ, int showBox)
{
    return Ovex3DReaderInsertInline(url, name, container, x, y, z, roll, pitch, yaw, sizeX, sizeY, sizeZ, showBox);
}
