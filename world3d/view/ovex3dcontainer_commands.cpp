// The 3D view's commands, its pop-up menu with the check marks of its items, and the navigation bar of its
// frame. Settings a command changes are written back to the session's copies in the extension manager
// where the user expects them to last for the session.

#include "world3d/view/ovex3dcommands.h"

#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/cursor.h"
#include "platform/win32/menus.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/paths.h"
#include "platform/win32/profile.h"
#include "platform/win32/resources.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dviewpoint.h"
#include "world3d/view/view3dalive.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Parent view types under which the view offers no menu.
constexpr int NO_MENU_VIEW_TYPE_A = 9;
// Routes the view's WM_COMMAND messages. View3DCommand takes the id from the low word, OwnCommand
// finishes the commands the view handles alone, and SharedCommand acts on the rest before the
// message is reported unhandled, so the container gets it too. Settings commands flip bits in the
// view's options, class flags or HUD mode, then copy the whole word to the extension manager.
// Steps that may end the view are bracketed by View3DLife, and the view is touched afterwards only
// when View3DStillAlive agrees. HandleInitMenu marks the pop-up that OpenObjectMenu builds, and
// InitToolbar mirrors the same state on the navigation bar.
constexpr int NO_MENU_VIEW_TYPE_B = 18;
// The container class flag of a view inside the host plug-in.
constexpr int IN_HOST_PLUG_IN = 0x10;
// Render flag of a tool-bar button redrawn after its selection changed.
constexpr unsigned int RENDER_BUTTON = 8;
constexpr char VIEWPOINTS_MENU_TEXT[] = "&ViewPoints";
constexpr std::size_t ABOUT_URL_SIZE = 1024;
constexpr int HOME_PAGE_SIZE = 1024;

// ---- The session's copies of the settings words --------------------------------------------------------

Ovex3DExtensionMgr* Extensions(Ovex3DContainer& view) { return Ovex3DExtensionMgrOf(view.pGetSessionMgr()); }

// Each Store helper copies the view's whole word, not just the changed bit, into the session's
// copy. Without an extension manager the change lives only in the view.
void StoreOptions(Ovex3DContainer& view)
{
    if (Ovex3DExtensionMgr* ext = Extensions(view))
        ext->lSetOptions(view.lGetOptions());
}

void StoreClassFlags(Ovex3DContainer& view)
{
    if (Ovex3DExtensionMgr* ext = Extensions(view))
        ext->lSetClassFlags(view.lGetClassFlags());
}

void StoreHUDMode(Ovex3DContainer& view)
{
    if (Ovex3DExtensionMgr* ext = Extensions(view))
        ext->nSetHUDMode(view.nGetHUDMode());
}

// The bits move together: if any of them is set, all are cleared, else all are set. With bits 0b11
// and options holding only 0b01, both bits end up clear.
void ToggleOptions(Ovex3DContainer& view, long bits)
{
    if ((view.lGetOptions() & bits) != 0)
        view.lSetOptionsOff(bits);
    else
        view.lSetOptionsOn(bits);
}

void ToggleClassFlags(Ovex3DContainer& view, long bits)
{
    if ((view.lGetClassFlags() & bits) != 0)
        view.lSetClassFlagOff(bits);
    else
        view.lSetClassFlagOn(bits);
}

// ---- Painting ------------------------------------------------------------------------------------------

void RenderNow(Ovex3DContainer& view) { view.Render(0, nullptr, nullptr); }

// The heads-up display is drawn over the picture: while it shows anything (or just stopped showing), the
// window is painted again.
void RepaintHUD(Ovex3DContainer& view, int previousMode)
{
    if (view.nGetHUDMode() == 0 && previousMode == 0)
        return;
    const HWND paintWindow = view.hwndGetPaintWindow();
    if (paintWindow == nullptr)
        return;
    // TRUE erases the background so HUD items that were switched off leave no trace. UpdateWindow
    // then paints at once instead of waiting for the message queue.
    InvalidateRect(paintWindow, nullptr, TRUE);
    UpdateWindow(paintWindow);
}

void SetHUDMode(Ovex3DContainer& view, int mode)
{
    // The old mode is read before the change so RepaintHUD can tell whether anything was showing
    // before. The mode passed in is the complete word the caller computed.
    const int previous = view.nGetHUDMode();
    view.nSetHUDModeFlagOn(mode);
    StoreHUDMode(view);
    RepaintHUD(view, previous);
}

// ---- Texts and URLs ------------------------------------------------------------------------------------

std::string DataPath(Ovex3DContainer& view)
{
    OvexSessionMgr* session = view.pGetSessionMgr();
    // Zero-filled, so a missing session yields an empty path.
    char path[RESOURCE_PATH_SIZE] = {};
    if (session != nullptr)
        session->GetDataPath(path, sizeof path);
    return path;
}

int BrowserType(Ovex3DContainer& view)
{
    const OvexExtensionMgr* ext = view.pGetOvexExtensionMgr();
    // 0 without an extension manager; View3DAboutURL keeps the plain path only for type 1.
    return ext != nullptr ? ext->nGetBrowserType() : 0;
}

// The home page [Tazel] "HomePage" of tazel.ini names; empty when it names none.
std::string IniHomePage(Ovex3DContainer& view)
{
    const OvexResourceMgr* resources = view.pGetOvexResourceMgr();
    const char* iniFile = resources != nullptr ? resources->szGetIniFile() : nullptr;
    // No ini file named, or an empty name, means no home page.
    if (iniFile == nullptr || iniFile[0] == '\0')
        return {};
    char page[HOME_PAGE_SIZE] = {};
    // The empty default makes a missing key read as "none named". A longer value is cut to the
    // buffer's size.
    GetPrivateProfileString(EXT3D_INI_SECTION, VIEW3D_INI_HOME_PAGE, "", page, sizeof page, iniFile);
    return page;
}

// The home page: [Tazel] "HomePage" of tazel.ini, else the about page.
std::string HomePage(Ovex3DContainer& view)
{
    const std::string page = IniHomePage(view);
    if (!page.empty())
        return page;
    return View3DAboutURL(view.pGetOvexResourceMgr(), DataPath(view).c_str(), BrowserType(view));
}

// The home page as a person reads it in a text: the about page as the path of the data directory's file on
// this machine (the kit's "C:\..." form, or its URL, names it for the kit, not for a person).
std::string HomePageToRead(Ovex3DContainer& view)
{
    const std::string page = IniHomePage(view);
    // The about page is built here from the raw data path, not through kittext::View or a URL
    // conversion as View3DAboutURL does.
    return page.empty() ? win32::NativePath(DataPath(view) + VIEW3D_ABOUT_PAGE) : page;
}

// The URL goes as a recorded copy: the posting side's buffers are gone by the time it is read.
void PostOpenURL(Ovex3DContainer& view, const std::string& url)
{
    const HWND paintWindow = view.hwndGetPaintWindow();
    // Without a paint window the URL is dropped.
    if (paintWindow != nullptr)
        ovexkit::PostTextMessage(paintWindow, WM_OVEXCOMM, CMD_OPENURL, url, view.pGetSessionMgr());
}

void ShowAuthoringNotice(Ovex3DContainer& view)
{
    Ovex3DExtensionMgr* ext = Extensions(view);
    if (ext == nullptr || ext->bGetAuthoringNoticeShown() != 0)
        return;
    // Marked shown before the box appears, so the notice comes at most once per extension manager,
    // however often authoring mode is picked.
    ext->bSetAuthoringNoticeShown(1);
    const std::string text = std::string(VIEW3D_AUTHORING_TEXT) + " See " + HomePageToRead(view) + " for news.";
    MessageBox(view.hwndGetPaintWindow(), text.c_str(), VIEW3D_AUTHORING_CAPTION,
               MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

// ---- Bars ----------------------------------------------------------------------------------------------

// The first container with control id `id` under `root`, depth first: a bar, never a button of the same id.
OvexContainer* FindBar(OvexContainer* root, unsigned int id)
{
    if (root == nullptr)
        return nullptr;
    for (OvexObject* child = root->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        if (container == nullptr)
            continue;
        // The container itself is tested before its subtree. A match found in an earlier sibling's
        // subtree wins over any later sibling.
        if (container->nGetControlID() == id)
            return container;
        if (OvexContainer* found = FindBar(container, id))
            return found;
    }
    return nullptr;
}

// The caller must pass a bar that exists; every caller checks for null first.
bool BarHidden(OvexObject* bar) { return (bar->nGetState() & OBJECT_STATE_HIDDEN) != 0; }

// 61090 and 61095: shows a hidden bar and sets its option, or hides a shown one and clears it.
void ToggleBar(Ovex3DContainer& view, OvexContainer* holder, unsigned int id, long option)
{
    OvexContainer* bar = FindBar(holder, id);
    if (bar == nullptr)
        return;
    // The option bit follows the bar's new visibility rather than the old bit, so the bit and the
    // bar agree again even if they had drifted apart.
    if (BarHidden(bar)) {
        bar->SetStateFlagOff(OBJECT_STATE_HIDDEN);
        bar->Show(1, 1);
        view.lSetOptionsOn(option);
    } else {
        bar->Show(0, 1);
        view.lSetOptionsOff(option);
    }
    StoreOptions(view);
    // The parent lays out its children again after the bar appeared or went away.
    if (OvexContainer* parent = bar->pGetParentContainer())
        parent->ArrangeChildren(0, 0, 0, 0);
}

// ---- Commands ------------------------------------------------------------------------------------------

// Whether `object` lies strictly inside `view`'s subtree.
bool InsideView(const Ovex3DContainer& view, OvexObject* object)
{
    // The walk starts at the parent, so the view itself counts as outside; reaching the root
    // without meeting the view gives false.
    for (OvexObject* up = object != nullptr ? object->pGetParentContainer() : nullptr; up != nullptr;
         up = up->pGetParentContainer()) {
        if (up == &view)
            return true;
    }
    return false;
}

// 60001: the chosen object goes when it is one of the view's own; the view, its frame or anything outside
// it stays.
void DeleteChosen(Ovex3DContainer& view)
{
    OvexContainerMgr* containers = view.pGetOvexContainerMgr();
    OvexObject* chosen = containers != nullptr ? containers->GetChosenObject() : nullptr;
    // The registry check keeps a chosen pointer to an object that is gone from being deleted
    // again.
    if (chosen == nullptr || !OvexObjectRegistry::IsLive(chosen) || !InsideView(view, chosen))
        return;
    // The life record is taken before the delete, and the view is drawn only if it still exists
    // afterwards.
    const View3DLife ownLife(&view);
    delete chosen;
    if (View3DStillAlive(ownLife))
        RenderNow(view);
}

void GoToViewPointCommand(Ovex3DContainer& view, int index)
{
    OvexContainer* viewpoints = view.pGetViewPointsContainer();
    if (viewpoints == nullptr)
        return;
    OvexObject* child = viewpoints->pGetFirstChild();
    // Walks `index` siblings on: index 2 reaches the third child. An index past the end, or a
    // child that is no viewpoint, does nothing.
    for (int n = 0; child != nullptr && n < index; ++n)
        child = child->pGetNextSibling();
    auto* viewpoint = dynamic_cast<Ovex3DViewPoint*>(child);
    if (viewpoint == nullptr)
        return;
    Ovex3DCamera* camera = view.pGetCurrentCamera();
    if (camera != nullptr)
        camera->ResetMotion();
    if ((view.lGetClassFlags() & VIEW3D_CLASS_ANIMATE_VIEWPOINTS) != 0) {
        // The animated path returns at once; it neither checks proximity containers nor draws
        // here.
        view.GoToViewPoint(viewpoint, 15);
        return;
    }
    view.GoToViewPoint(viewpoint, 0);
    // The camera jumped: the level-of-detail views catch up before the picture is drawn.
    const View3DLife ownLife(&view);
    if (camera != nullptr)
        camera->CheckProximityContainers();
    if (View3DStillAlive(ownLife))
        RenderNow(view);
}

// 61200-61202: looks at the box from above, from the side (+x) or from the front (+z), from far enough
// back to see all of it.
void AxisView(Ovex3DContainer& view, int command)
{
    Ovex3DCamera* camera = view.pGetCurrentCamera();
    if (camera == nullptr)
        return;
    float m[3] = {}, M[3] = {};
    view.GetBBox(&m[0], &m[1], &m[2], &M[0], &M[1], &M[2]);
    // Example box m=(0,0,0), M=(10,4,6): c=(5,2,3), dx=10, dy=4, dz=6. Top puts the eye at
    // (5,18,3) looking at (5,-50,3). Side puts it at (20,2,3) looking at (-30,2,3). Front puts it
    // at (5,2,20) looking at (5,2,-50).
    const _Ovex3dPoint c{(m[0] + M[0]) / 2, (m[1] + M[1]) / 2, (m[2] + M[2]) / 2};
    const float dx = M[0] - m[0], dy = M[1] - m[1], dz = M[2] - m[2];
    // Each fallback equals the direction from position to target whenever the two differ, so
    // View3DDirection gets the same axis either way.
    _Ovex3dPoint position{}, target{}, up{}, fallback{};
    switch (command) {
    case CMD_3D_VIEW_TOP:
        position = {c.x, M[1] + dx + dy, c.z};
        target = {c.x, m[1] - 5 * dx, c.z};
        up = {0, 0, -1};
        fallback = {0, -1, 0};
        break;
    case CMD_3D_VIEW_SIDE:
        position = {M[0] + dz + dy, c.y, c.z};
        target = {m[0] - 5 * dz, c.y, c.z};
        up = {0, 1, 0};
        fallback = {-1, 0, 0};
        break;
    // The default case serves CMD_3D_VIEW_FRONT and any other command id.
    default:
        position = {c.x, c.y, M[2] + dx + dy};
        target = {c.x, c.y, m[2] - 5 * dx};
        up = {0, 1, 0};
        fallback = {0, 0, -1};
        break;
    }
    // Pan, tilt and bank totals and motion are cleared before the new look-at, position and up
    // vectors are set.
    camera->fSetPanTotal(0);
    camera->fSetTiltTotal(0);
    camera->fSetBankAngle(0);
    camera->ResetMotion();
    const _Ovex3dPoint direction = View3DDirection(position, target, fallback);
    camera->SetLookAt(direction.x, direction.y, direction.z);
    camera->SetPosition(position.x, position.y, position.z);
    camera->SetLookUp(up.x, up.y, up.z);
    RenderNow(view);
}

// Commands the view takes completely; false for those that go on to the container.
bool OwnCommand(Ovex3DContainer& view, HWND hwnd, UINT msg, int id, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only the URL forwards overwrite this zero.
    result = 0;
    // Read before any change, so the XOR toggles and RepaintHUD work from the mode as it was.
    const int hud = view.nGetHUDMode();
    switch (id) {
    case CMD_DELETE:
        DeleteChosen(view);
        return true;
    case CMD_GETINLINEURL:
    case CMD_OPENURL:
        if (OvexContainer* frame = view.pGetFrameContainer()) {
            result = frame->MessageProc(hwnd, msg, wParam, lParam);
            return true;
        }
        // Without a frame the command falls through to SharedCommand and the container.
        return false;
    case CMD_INLINEBEGIN:
        return true;
    case CMD_INLINEEND:
        if ((view.nGetState() & OBJECT_STATE_3D_HIDDEN) != 0)
            view.ShowObject();
        // A world's textures end one by one while the view is served: drawn at each, a world of a few dozen
        // textures would be drawn a few dozen times. The serve draws it once, at its pace.
        if (!view.IsServing())
            RenderNow(view);
        return true;
    case CMD_3D_WALK:
    case CMD_3D_FLY:
    case CMD_3D_POINT:
    case CMD_3D_AUTHOR: {
        // The four ids must be consecutive: WALK gives mode 0, FLY 1, POINT 2, AUTHOR 3.
        // InitToolbar and HandleInitMenu map back the same way with CMD_3D_WALK + mode.
        view.nSetNavigationModeFlagOn(id - CMD_3D_WALK);
        if (Ovex3DExtensionMgr* ext = Extensions(view))
            ext->nSetNavigationMode(view.nGetNavigationMode());
        view.InitToolbar();
        RepaintHUD(view, hud);
        if (id == CMD_3D_AUTHOR)
            ShowAuthoringNotice(view);
        return true;
    }
    case CMD_3D_FIRST_PERSON:
        view.lSetOptionsOff(VIEW3D_OPTION_THIRD_PERSON);
        return true;
    case CMD_3D_THIRD_PERSON:
        view.lSetOptionsOn(VIEW3D_OPTION_THIRD_PERSON);
        return true;
    // Only a redraw happens here; no setting is changed.
    case CMD_3D_DETAIL_HIGH:
    case CMD_3D_DETAIL_MEDIUM:
    case CMD_3D_DETAIL_LOW:
        RenderNow(view);
        return true;
    case CMD_3D_DRAW_SOLID:
    case CMD_3D_DRAW_WIREFRAME:
    case CMD_3D_DRAW_POINTS:
        // Relies on consecutive ids: SOLID gives 3, WIREFRAME 2, POINTS 1.
        view.ChangeDrawMode(3 - (id - CMD_3D_DRAW_SOLID));
        RenderNow(view);
        return true;
    case CMD_3D_HUD_DOWNLOAD:
        // XOR flips one item: with hud 0b0101 and an item 0b0100, the new mode is 0b0001.
        SetHUDMode(view, hud ^ VIEW3D_HUD_DOWNLOAD_STATUS);
        return true;
    case CMD_3D_HUD_CHAT:
        SetHUDMode(view, hud ^ VIEW3D_HUD_CHAT_STATUS);
        return true;
    case CMD_3D_HUD_BIT1:
        SetHUDMode(view, hud ^ VIEW3D_HUD_ITEM);
        return true;
    case CMD_3D_HUD_NAVHELP:
        SetHUDMode(view, hud ^ VIEW3D_HUD_NAVIGATION_HELP);
        return true;
    case CMD_3D_HUD_VIEWPOINTS:
        SetHUDMode(view, hud ^ VIEW3D_HUD_VIEWPOINTS);
        return true;
    case CMD_3D_HUD_CROSSHAIRS:
        SetHUDMode(view, hud ^ VIEW3D_HUD_CROSS_HAIRS);
        return true;
    case CMD_3D_HUD_ALL_ON:
        // ALL_ON and ALL_OFF set the whole word instead of flipping a bit.
        SetHUDMode(view, VIEW3D_HUD_ALL_ON);
        return true;
    case CMD_3D_HUD_ALL_OFF:
        SetHUDMode(view, 0);
        return true;
    case CMD_3D_HOST_COMMAND: {
        const OvexResourceMgr* resources = view.pGetOvexResourceMgr();
        if (const HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr)
            PostMessage(application, WM_COMMAND, CMD_HOST_3D_COMMAND, 0);
        return true;
    }
    case CMD_3D_SHADE_FLAT:
    case CMD_3D_SHADE_SMOOTH:
        // Flat gives 1, smooth gives 2.
        view.ChangeShadingMode(id == CMD_3D_SHADE_FLAT ? 1 : 2);
        RenderNow(view);
        return true;
    case CMD_3D_ABOUT:
        PostOpenURL(view, View3DAboutURL(view.pGetOvexResourceMgr(), DataPath(view).c_str(), BrowserType(view)));
        return true;
    case CMD_3D_PRESERVE_ASPECT:
    case CMD_3D_OPTIMIZE_WINDOW: {
        if (id == CMD_3D_PRESERVE_ASPECT) {
            ToggleClassFlags(view, VIEW3D_CLASS_PRESERVE_ASPECT);
            StoreClassFlags(view);
        } else {
            ToggleOptions(view, VIEW3D_OPTION_OPTIMIZE_WINDOW);
            StoreOptions(view);
        }
        const View3DLife ownLife(&view);
        // WM_SIZE is sent to the view's own message procedure so the changed setting takes effect
        // at once. PRESERVE_ASPECT passes the window recorded in the life record, OPTIMIZE_WINDOW
        // passes the incoming one.
        view.MessageProc(id == CMD_3D_PRESERVE_ASPECT ? ownLife.window : hwnd, WM_SIZE, 0, 0);
        if (View3DStillAlive(ownLife))
            RenderNow(view);
        return true;
    }
    case CMD_3D_COLLISION:
        ToggleOptions(view, VIEW3D_OPTION_COLLISION);
        return true;
    case CMD_3D_GRAVITY:
        ToggleOptions(view, VIEW3D_OPTION_GRAVITY);
        StoreOptions(view);
        return true;
    case CMD_3D_MOMENTUM:
        ToggleOptions(view, VIEW3D_OPTION_MOMENTUM);
        StoreOptions(view);
        return true;
    case CMD_3D_HOME_PAGE:
        PostOpenURL(view, HomePage(view));
        return true;
    case CMD_3D_OPTIMIZE_PERFORMANCE:
    case CMD_3D_OPTIMIZE_APPEARANCE: {
        const bool performance = id == CMD_3D_OPTIMIZE_PERFORMANCE;
        // The two settings exclude each other: one is set and the other cleared in the same step.
        view.lSetOptionsOn(performance ? VIEW3D_OPTION_PERFORMANCE : VIEW3D_OPTION_APPEARANCE);
        view.lSetOptionsOff(performance ? VIEW3D_OPTION_APPEARANCE : VIEW3D_OPTION_PERFORMANCE);
        StoreOptions(view);
        return true;
    }
    case CMD_3D_BACK_FACES:
        ToggleOptions(view, VIEW3D_OPTION_BACK_FACES);
        StoreOptions(view);
        return true;
    case CMD_3D_BANK:
        ToggleClassFlags(view, VIEW3D_CLASS_BANK_WHEN_FLYING);
        StoreClassFlags(view);
        return true;
    case CMD_3D_ANIMATE_VIEWPOINTS:
        ToggleClassFlags(view, VIEW3D_CLASS_ANIMATE_VIEWPOINTS);
        StoreClassFlags(view);
        return true;
    case CMD_3D_HEADLIGHT:
        // The bit and the light set change together: switching off brings back the default lights,
        // switching on replaces them with the head light.
        if ((view.lGetOptions() & VIEW3D_OPTION_HEAD_LIGHT) != 0) {
            view.lSetOptionsOff(VIEW3D_OPTION_HEAD_LIGHT);
            view.DeleteHeadLight();
            view.CreateDefaultLights();
        } else {
            view.lSetOptionsOn(VIEW3D_OPTION_HEAD_LIGHT);
            view.DeleteDefaultLights();
            view.CreateHeadLight();
        }
        RenderNow(view);
        return true;
    default:
        // Unknown ids go on to SharedCommand and then to the container.
        return false;
    }
}

// Commands the view acts on before the container gets them too.
void SharedCommand(Ovex3DContainer& view, HWND hwnd, UINT msg, int id)
{
    switch (id) {
    case CMD_3D_NAVIGATION_BAR:
        // The navigation bar is looked for under the frame; the chat bar under the frame's parent,
        // by IDC_FRAME_PARENT_BAR.
        ToggleBar(view, view.pGetFrameContainer(), IDC_NAVIGATION_BAR, VIEW3D_OPTION_NAVIGATION_BAR);
        break;
    case CMD_3D_CHAT_BAR: {
        OvexContainer* frame = view.pGetFrameContainer();
        ToggleBar(view, frame != nullptr ? frame->pGetParentContainer() : nullptr, IDC_FRAME_PARENT_BAR,
                  VIEW3D_OPTION_CHAT_BAR);
        break;
    }
    case CMD_3D_CHAT_TOGGLE:
        if ((view.nGetContainerClassFlags() & IN_HOST_PLUG_IN) != 0) {
            // Inside the host plug-in the toggle becomes a CMD_3D_CHAT_BAR command through the
            // view's own procedure. Otherwise the application is asked synchronously.
            view.MessageProc(hwnd, msg, CMD_3D_CHAT_BAR, 0);
        } else if (const OvexResourceMgr* resources = view.pGetOvexResourceMgr()) {
            if (const HWND application = resources->hwndGetApplication())
                SendMessage(application, WM_COMMAND, CMD_HOST_CHAT_TOGGLE, 0);
        }
        break;
    case CMD_3D_VIEW_TOP:
    case CMD_3D_VIEW_SIDE:
    case CMD_3D_VIEW_FRONT:
        AxisView(view, id);
        break;
    default:
        // Every id at or above the base picks a viewpoint by offset: base + 2 goes to the third.
        if (id >= CMD_VIEWPOINT_BASE)
            GoToViewPointCommand(view, id - CMD_VIEWPOINT_BASE);
        break;
    }
}

// ---- Menu ----------------------------------------------------------------------------------------------

void Check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

} // namespace

std::string View3DAboutURL(OvexResourceMgr* resources, const char* dataPath, int browserType)
{
    const std::string page = std::string(kittext::View(dataPath)) + VIEW3D_ABOUT_PAGE;
    // Type 1 or no resource manager keeps the plain path.
    if (browserType == 1 || resources == nullptr)
        return page;
    // Zero-filled, so if the conversion writes nothing the result is empty.
    char url[ABOUT_URL_SIZE] = {};
    resources->ConvertLocalFiletoURL(page.c_str(), url, sizeof url);
    return url;
}

bool View3DCommand(Ovex3DContainer& view, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The upper word of wParam (the notification code) is dropped, so menu, accelerator and
    // control commands with the same id act alike.
    const int id = LOWORD(static_cast<std::uintptr_t>(wParam));
    if (OwnCommand(view, hwnd, msg, id, wParam, lParam, result))
        return true;
    SharedCommand(view, hwnd, msg, id);
    return false;
}

int Ovex3DContainer::nGetObjectMenuID() { return VIEW3D_MENU_ID; }

void* Ovex3DContainer::OpenObjectMenu(const char*, int x, int y, int)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr && (parent->nGetViewType() == NO_MENU_VIEW_TYPE_A || parent->nGetViewType() == NO_MENU_VIEW_TYPE_B))
        return nullptr;
    // Any menu restriction on the view suppresses the menu.
    if (AmIOperable(OBJECT_RESTRICT_MENU) == OBJECT_RESTRICT_MENU)
        return nullptr;
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->SetChosenObject(this);
    const int menuId = nGetObjectMenuID();
    HMENU menu = LoadMenu(Ovex3DModuleInstance(), MAKEINTRESOURCE(static_cast<WORD>(menuId)));
    HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    if (popup == nullptr) {
        // The loaded menu is released on this failure path too.
        if (menu != nullptr)
            DestroyMenu(menu);
        return nullptr;
    }
    const OvexResourceMgr* resources = pGetOvexResourceMgr();
    const HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    const bool ownMenu = menuId == IDM_3DOBJECT_MENU || menuId == IDM_3DCONTAINER_MENU
        || menuId == IDM_3DCONTAINER_AUTHOR_MENU;
    // Commands of the view's own three menus go to the paint window. Commands of any other menu go
    // to the application window, or to the paint window when there is none.
    const HWND owner = application != nullptr && !ownMenu ? application : hwndGetPaintWindow();
    if (HMENU viewpoints = CreateViewPointMenu(nullptr)) {
        // The viewpoint submenu and a separator go in as the first two entries, only when one was
        // created.
        InsertMenu(popup, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(viewpoints), VIEWPOINTS_MENU_TEXT);
        InsertMenu(popup, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The view is checked to still exist after tracking, before it is touched again.
    const View3DLife ownLife(this);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    // The viewpoint pop-up goes with the menu it was inserted into.
    if (View3DStillAlive(ownLife))
        hSetViewPointMenu(nullptr);
    DestroyMenu(menu);
    // The function always returns null, whatever was picked.
    return nullptr;
}

void Ovex3DContainer::InitToolbar()
{
    OvexContainer* frame = pGetFrameContainer();
    OvexContainer* navigationBar = FindBar(frame, IDC_NAVIGATION_BAR);
    OvexContainer* chatBar = FindBar(frame, IDC_CHAT_BAR);
    // Without a navigation bar nothing is synced, not even the chat button.
    if (navigationBar == nullptr)
        return;
    // The option follows the bar's real visibility.
    if (BarHidden(navigationBar))
        lSetOptionsOff(VIEW3D_OPTION_NAVIGATION_BAR);
    else
        lSetOptionsOn(VIEW3D_OPTION_NAVIGATION_BAR);
    // The bar is made to answer to this view, is never written to disk and floats at the bottom;
    // all three are reapplied on each call.
    navigationBar->pSetResponderObject(this);
    navigationBar->bSetNeverWriteToDisk(1);
    navigationBar->nSetPositionMethod(POSITION_METHOD_BOTTOM_FLOAT);

    // The current mode's button is selected in its radio group, which unchecks the others. A bar whose mode
    // buttons are no radio buttons gets the same picture by setting the bits of the four mode buttons.
    OvexObject* selected =
        navigationBar->ChildObjectFromControlID(static_cast<unsigned int>(CMD_3D_WALK + nNavigationMode));
    if (OvexRadioButton* radio = RadioButtonFromObject(selected)) {
        radio->SelectInGroup();
    } else {
        for (int mode = NAVIGATION_WALK; mode <= NAVIGATION_AUTHOR; ++mode) {
            OvexObject* button = navigationBar->ChildObjectFromControlID(static_cast<unsigned int>(CMD_3D_WALK + mode));
            if (button == nullptr)
                continue;
            if (mode == nNavigationMode)
                button->SetStateFlagOn(OBJECT_STATE_CHECKED);
            else
                button->SetStateFlagOff(OBJECT_STATE_CHECKED);
        }
    }
    // Only the selected button is redrawn, and only once the view is ready to render.
    if (selected != nullptr && bGetReadyToRender() != 0)
        selected->Render(RENDER_BUTTON, nullptr, nullptr);

    if (chatBar != nullptr) {
        // The chat button carries the chat bar's own control id. Its check mark follows whether
        // the bar is hidden.
        if (OvexObject* chatButton = navigationBar->ChildObjectFromControlID(IDC_CHAT_BAR)) {
            if (BarHidden(chatBar))
                chatButton->SetStateFlagOff(OBJECT_STATE_CHECKED);
            else
                chatButton->SetStateFlagOn(OBJECT_STATE_CHECKED);
        }
    }
}

void Ovex3DContainer::InitChatbar() {}

void Ovex3DContainer::HandleInitMenu(HMENU menu)
{
    if (menu == nullptr)
        return;
    static constexpr UINT unchecked[] = {61000, 61001, 61002, 61003, 61007, 61008, 61052, 61050, 61051, 61053,
                                         61054, 61056, 61090, 61091, 61100, 61075, 61082, 61083, 61084, 61086,
                                         61076, 61098, 61097, 61077, 61078, 61030, 61031, 61032, 61062, 61063};
    // Every listed item is unchecked first, so only the marks set below reflect the current state.
    for (UINT id : unchecked)
        Check(menu, id, false);
    // All three start greyed. Only collision is enabled again, when
    // VIEW3D_OPTION_COLLISION_ENABLED is set; gravity and momentum stay greyed.
    for (UINT id : {CMD_3D_COLLISION, CMD_3D_GRAVITY, CMD_3D_MOMENTUM})
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);

    const long options = lOptions;
    const long flags = lClassFlags;
    // Exactly one of first and third person is checked.
    Check(menu, (options & VIEW3D_OPTION_THIRD_PERSON) != 0 ? CMD_3D_THIRD_PERSON : CMD_3D_FIRST_PERSON, true);
    Check(menu, CMD_3D_HEADLIGHT, (options & VIEW3D_OPTION_HEAD_LIGHT) != 0);
    Check(menu, CMD_3D_PRESERVE_ASPECT, (flags & VIEW3D_CLASS_PRESERVE_ASPECT) != 0);
    Check(menu, CMD_3D_OPTIMIZE_WINDOW, (options & VIEW3D_OPTION_OPTIMIZE_WINDOW) != 0);
    Check(menu, CMD_3D_BACK_FACES, (options & VIEW3D_OPTION_BACK_FACES) != 0);
    Check(menu, CMD_3D_OPTIMIZE_PERFORMANCE, (options & VIEW3D_OPTION_PERFORMANCE) != 0);
    Check(menu, CMD_3D_OPTIMIZE_APPEARANCE, (options & VIEW3D_OPTION_APPEARANCE) != 0);
    Check(menu, CMD_3D_COLLISION, (options & VIEW3D_OPTION_COLLISION) != 0);
    if ((options & VIEW3D_OPTION_COLLISION_ENABLED) != 0)
        EnableMenuItem(menu, CMD_3D_COLLISION, MF_BYCOMMAND | MF_ENABLED);
    Check(menu, CMD_3D_GRAVITY, (options & VIEW3D_OPTION_GRAVITY) != 0);
    Check(menu, CMD_3D_MOMENTUM, (options & VIEW3D_OPTION_MOMENTUM) != 0);
    Check(menu, CMD_3D_ANIMATE_VIEWPOINTS, (flags & VIEW3D_CLASS_ANIMATE_VIEWPOINTS) != 0);
    Check(menu, CMD_3D_BANK, (flags & VIEW3D_CLASS_BANK_WHEN_FLYING) != 0);
    // A mode outside the range checks no mode item.
    if (nNavigationMode >= NAVIGATION_WALK && nNavigationMode <= NAVIGATION_AUTHOR)
        Check(menu, static_cast<UINT>(CMD_3D_WALK + nNavigationMode), true);
    Check(menu, CMD_3D_NAVIGATION_BAR, (options & VIEW3D_OPTION_NAVIGATION_BAR) != 0);
    Check(menu, CMD_3D_CHAT_BAR, (options & VIEW3D_OPTION_CHAT_BAR) != 0);
    const struct {
        UINT id;
        int bit;
    } hudItems[] = {{CMD_3D_HUD_BIT1, VIEW3D_HUD_ITEM},          {CMD_3D_HUD_DOWNLOAD, VIEW3D_HUD_DOWNLOAD_STATUS},
                    {CMD_3D_HUD_CHAT, VIEW3D_HUD_CHAT_STATUS},   {CMD_3D_HUD_NAVHELP, VIEW3D_HUD_NAVIGATION_HELP},
                    {CMD_3D_HUD_VIEWPOINTS, VIEW3D_HUD_VIEWPOINTS}, {CMD_3D_HUD_CROSSHAIRS, VIEW3D_HUD_CROSS_HAIRS}};
    for (const auto& item : hudItems)
        Check(menu, item.id, (nHUDMode & item.bit) != 0);
}
