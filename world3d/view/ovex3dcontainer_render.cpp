// The 3D view's drawing: one frame of the scenes through the current camera, then the overlays (heads-up
// display, tip balloon, 2D children, status gauges, status line) drawn on the window after the blit, since
// the kit keeps its camera image in a plain DIB with no device context of its own. A 20 ms object timer
// steps the camera and renders only when something changed.

#include "kit/containers/kitbitmaps.h"
#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/objectbits.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexweak.h"
#include "kit/core/handlearray.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/windows.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dclipping.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dviewmetrics.h"
#include "world3d/view/ovexballoon.h"
#include "world3d/view/ovextexturemgr.h"
#include "world3d/view/view3dalive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned RENDER_TIMER_PERIOD_MS = 20;
constexpr int DEFAULT_FONT_INDEX = 4;
constexpr std::size_t STATUS_TEXT_CAPACITY = 1000;
constexpr int STATUS_BRUSH_INDEX = 11;
constexpr COLORREF HUD_BLACK = RGB(0, 0, 0);
constexpr int OPTIMISED_MAX_WIDTH = 800;
constexpr int OPTIMISED_MAX_HEIGHT = 400;

// The four help lines of each navigation mode (walk, fly, point, author).
constexpr const char* HELP_LINES[4][4] = {
    {"left drag: walk    double click: goto", "right drag: orbit", "alt: slide", "arrows: walk"},
    {"left drag: pitch, roll, yaw", "right drag: orbit", "arrows: pitch, turn", "a / z: thrust forward / backward"},
    {"left click: point   double click: goto", "right drag: orbit", "alt: slide", "arrows: walk"},
    {"left drag: move object", "right drag: spin object", "alt: slide", "arrows: walk"},
};

// The font manager's default font, made on first use, and its line height (kept as a signed byte).
struct HudFont {
    HFONT font = nullptr;
    int lineHeight = 0;
};

HudFont HudFontOf(OvexFontMgr* fonts)
{
    if (fonts == nullptr)
        return {};
    HudFont hud;
    hud.font = fonts->MakeOvexFont(nullptr, DEFAULT_FONT_INDEX, 0, 0, 0, 0, 0);
    hud.lineHeight = static_cast<signed char>(fonts->nGetLineHeight(DEFAULT_FONT_INDEX));
    return hud;
}

int ClientHeight(HWND window)
{
    RECT client{};
    return GetClientRect(window, &client) ? client.bottom - client.top : 0;
}

// Draws `text` black at (x, y), then green one pixel up and to the left; answers the y it ended at.
int DrawShadowedText(HDC dc, int x, int y, const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    SetTextColor(dc, HUD_BLACK);
    TextOut(dc, x, y, text, length);
    --x;
    --y;
    SetTextColor(dc, VIEW3D_HUD_GREEN);
    TextOut(dc, x, y, text, length);
    return y;
}

// The device context saved around an overlay: font, pen, text colour and background mode.
class SavedDcState {
public:
    SavedDcState(HDC dc, HFONT font) : dc(dc)
    {
        oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        oldColor = SetTextColor(dc, HUD_BLACK);
        oldMode = SetBkMode(dc, TRANSPARENT);
    }
    ~SavedDcState()
    {
        if (oldFont != nullptr)
            SelectObject(dc, oldFont);
        if (oldPen != nullptr)
            SelectObject(dc, oldPen);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC dc;
    HGDIOBJ oldFont = nullptr;
    HGDIOBJ oldPen = nullptr;
    COLORREF oldColor = 0;
    int oldMode = 0;
};

// The paint window's device context when the caller gave none, released at the end of the scope.
class BorrowedDc {
public:
    BorrowedDc(HWND window, HDC given) : window(window), dc(given)
    {
        if (dc == nullptr && window != nullptr) {
            dc = GetDC(window);
            owned = dc != nullptr;
        }
    }
    ~BorrowedDc()
    {
        if (owned)
            ReleaseDC(window, dc);
    }
    BorrowedDc(const BorrowedDc&) = delete;
    BorrowedDc& operator=(const BorrowedDc&) = delete;
    HDC Get() const { return dc; }

private:
    HWND window;
    HDC dc;
    bool owned = false;
};

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The cross hairs at (cx, cy): four black arms, then four white ones shifted a pixel up and left.
void DrawCrossHairs(HDC dc, int cx, int cy)
{
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, cx, cy - 4, cx, cy - 14);
    Line(dc, cx - 4, cy, cx - 14, cy);
    Line(dc, cx, cy + 4, cx, cy + 14);
    Line(dc, cx + 4, cy, cx + 14, cy);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, cx - 1, cy - 5, cx - 1, cy - 15);
    Line(dc, cx - 5, cy - 1, cx - 15, cy - 1);
    Line(dc, cx - 1, cy + 3, cx - 1, cy + 13);
    Line(dc, cx + 3, cy - 1, cx + 13, cy - 1);
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

// A 20 ms object timer of the pool on `window`; its slot goes to `id`. Slot 0 is a slot like any other: the
// answer, not the id, says whether there is a timer.
bool TakeRenderTimer(OvexResourceMgr* resources, HWND window, int& id)
{
    const int slot = resources != nullptr ? resources->CreateObjectTimer(window, RENDER_TIMER_PERIOD_MS) : -1;
    if (slot < 0)
        return false;
    id = slot;
    return true;
}

// The status bitmap of a gauge: "OVEX3DPARSEON" for the parse gauge, "OVEX3DRENDERON" for the build gauge.
HBITMAP GaugeBitmap(OvexSessionMgr* session, int gauge)
{
    Ovex3DExtensionMgr* extension = Ovex3DExtensionMgrOf(session);
    if (extension == nullptr)
        return nullptr;
    return gauge == VIEW3D_GAUGE_PARSE ? extension->hGetParseOnBitmap() : extension->hGetRenderOnBitmap();
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// One frame into the camera's back buffer: damage, head light, backdrop, clear, every visible scene.
void DrawFrame(Ovex3DContainer& view, Ovex3DCamera& camera, HWND paintWindow, const RECT* damaged)
{
    if (damaged != nullptr)
        camera.DamageViewport(damaged->left, damaged->top, damaged->right - damaged->left,
                              damaged->bottom - damaged->top);
    else
        camera.InvalidateViewport();
    camera.BeginUpdate(paintWindow);
    _Ovex3dPoint lookAt{};
    camera.GetLookAt(&lookAt);
    if (Ovex3DLight* headLight = view.pGetHeadLight())
        Ovex3DSetLightDirection(headLight->pGetLight(), lookAt.x, lookAt.y, lookAt.z);
    if (RkRaster* backdrop = Ovex3DGetCameraBackdrop(camera.pGetCamera())) {
        int x = 0, y = 0, width = 0, height = 0;
        camera.GetViewport(&x, &y, &width, &height);
        camera.SetBackdropViewportRect(0, 0, width, height);
        const POINT offset = View3DBackdropOffset(lookAt, rkGetRasterWidth(backdrop), rkGetRasterHeight(backdrop));
        camera.SetBackdropOffset(static_cast<int>(offset.x), static_cast<int>(offset.y));
    }
    camera.ClearViewport();
    // The current scene, then the other shown ones.
    Ovex3DScene* current = view.pGetCurrentSceneObject();
    std::vector<Ovex3DScene*> drawn{current};
    OvexContainer* scenes = view.pGetScenesContainer();
    if (scenes->nGetTotalObjects() > 1) {
        for (OvexObject* child = scenes->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            auto* scene = dynamic_cast<Ovex3DScene*>(child);
            if (scene != nullptr && scene != current && (child->nGetState() & OBJECT_STATE_3D_HIDDEN) == 0)
                drawn.push_back(scene);
        }
    }
    // One pair of planes for all of them, fitted to what they hold, so that their depths agree.
    std::vector<RkScene*> kitScenes;
    for (Ovex3DScene* scene : drawn)
        if (RkScene* kitScene = scene != nullptr ? scene->pGetScene() : nullptr)
            kitScenes.push_back(kitScene);
    if (RkCamera* kitCamera = camera.pGetCamera())
        rkFitCameraClipping(kitCamera, kitScenes.data(), static_cast<int>(kitScenes.size()), kClipDepthRatio);
    for (Ovex3DScene* scene : drawn)
        view.RenderScene(scene);
    camera.EndUpdate();
}

} // namespace

POINT View3DBackdropOffset(const _Ovex3dPoint& lookAt, int rasterWidth, int rasterHeight)
{
    const double pi = std::numbers::pi;
    const double x = rasterWidth * (pi - std::atan2(static_cast<double>(lookAt.x), static_cast<double>(lookAt.z))) / pi;
    const double y = -static_cast<double>(rasterHeight / 2) * static_cast<double>(lookAt.y);
    return {static_cast<LONG>(std::trunc(x)), static_cast<LONG>(std::trunc(y))};
}

int View3DGaugeCells(long current, long maximum, int steps)
{
    if (maximum <= 0 || steps <= 0)
        return 0;
    if (current >= maximum)
        return steps;
    if (current <= 0)
        return 0;
    // 128 bits: a long times the step count need not fit in 64.
    return static_cast<int>(static_cast<__int128>(current) * steps / maximum);
}

int View3DGaugeSteps(long width)
{
    constexpr int GAUGE_MIN_STEPS = 8;
    constexpr long GAUGE_PIXELS_PER_STEP = 20;
    return std::max(static_cast<int>(std::clamp<long>(width / GAUGE_PIXELS_PER_STEP, 0, INT_MAX)), GAUGE_MIN_STEPS);
}

// ---------------------------------------------------------------------------------------------------------
// Timer

void Ovex3DContainer::CreateTimers()
{
    if (bHasRenderTimer == 0)
        bHasRenderTimer = TakeRenderTimer(pGetOvexResourceMgr(), hwndGetPaintWindow(), nRenderTimerId) ? 1 : 0;
}

void Ovex3DContainer::DestroyTimers()
{
    if (bHasRenderTimer == 0)
        return;
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        resources->KillObjectTimer(static_cast<unsigned>(nRenderTimerId));
    bHasRenderTimer = 0;
    nRenderTimerId = 0;
}

void Ovex3DContainer::Show(int show, int all)
{
    if (show != 0 && hwndGetObject() != nullptr && bHasRenderTimer == 0)
        bHasRenderTimer = TakeRenderTimer(pGetOvexResourceMgr(), hwndGetObject(), nRenderTimerId) ? 1 : 0;
    OvexContainer::Show(show, all);
}

int Ovex3DContainer::HandleTimer(HWND, UINT, TIMERPROC)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    const HWND paintWindow = hwndGetPaintWindow();
    if (bGetReadyToRender() == 0 || !IsWindowVisible(paintWindow) || camera == nullptr)
        return 1;
    // The camera reports its move to the frame container, whose handler may run anything, this view's end
    // included: only a view still alive with its window goes on.
    const View3DLife ownLife(this);
    const int moved = camera->StepMotion();
    if (!View3DStillAlive(ownLife))
        return 1;
    bNeedsRender = moved;
    if (OvexTextureMgr* textures = Ovex3DGetSessionTextureMgr(pGetSessionMgr())) {
        for (int slot = 0; slot < OVEX_TEXTURE_SLOTS; ++slot) {
            RkTexture* texture = textures->pGetSlotTexture(slot);
            if (texture != nullptr && Ovex3DGetTextureNumFrames(texture) > 1) {
                Ovex3DTextureNextFrame(texture);
                bNeedsRender = 1;
            }
        }
    }
    if (bNeedsRender != 0) {
        const DWORD start = GetTickCount();
        Render(0, nullptr, nullptr);
        lLastRenderEnd = static_cast<long>(GetTickCount());
        lLastRenderDuration = static_cast<long>(GetTickCount() - start);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Frame

void Ovex3DContainer::Render(unsigned int flags, HDC dc, RECT* damaged)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    const HWND paintWindow = hwndGetPaintWindow();
    if (camera == nullptr || pGetScenesContainer() == nullptr || paintWindow == nullptr || !IsWindow(paintWindow)
        || bGetReadyToRender() == 0)
        return;
    BorrowedDc target(paintWindow, dc);
    if (target.Get() == nullptr)
        return;
    if (hwndGetObject() != nullptr) {
        DrawFrame(*this, *camera, paintWindow, damaged);
        camera->ShowImage(target.Get());
        // The kit's image is a plain DIB with no device context: the overlays go onto the window after it.
        RenderImageBackground(flags, target.Get(), damaged);
        if (OvexBalloon* tip = pGetTipBalloon())
            tip->Render(target.Get());
        if ((lGetClassFlags() & VIEW3D_CLASS_RENDER_CHILDREN) != 0)
            RenderChildren(flags, target.Get(), damaged);
    }
    uSetContainerPaintMode(0);
}

void Ovex3DContainer::RenderScene(Ovex3DScene* scene)
{
    if (scene != nullptr)
        scene->DrawScene();
}

void Ovex3DContainer::RenderChildren(unsigned int flags, HDC dc, RECT* rect)
{
    OvexContainer::RenderChildren(flags, dc, rect, 0);
}

void Ovex3DContainer::RenderImage(unsigned int, HDC, RECT*) {}
void Ovex3DContainer::RenderTip(const char*) {}
int Ovex3DContainer::AddToRenderList(OvexObject*) { return 0; }
int Ovex3DContainer::RemoveFromRenderList(OvexObject*) { return 0; }
void Ovex3DContainer::AssignImage() {}
void Ovex3DContainer::InitializeStatus() {}

// ---------------------------------------------------------------------------------------------------------
// Heads-up display

void Ovex3DContainer::RenderImageBackground(unsigned int flags, HDC dc, RECT* damaged)
{
    const int hud = nGetHUDMode();
    if (hud == 0 || dc == nullptr)
        return;
    const auto [font, lineHeight] = HudFontOf(pGetOvexFontMgr());
    const HWND paintWindow = hwndGetPaintWindow();
    const int clientHeight = ClientHeight(paintWindow);
    SavedDcState saved(dc, font);

    if ((hud & VIEW3D_HUD_NAVIGATION_HELP) != 0) {
        const int mode = nGetNavigationMode();
        if (mode >= 0 && mode < 4) {
            const char* const* lines = HELP_LINES[mode];
            int y = clientHeight - (5 * lineHeight + 15);
            y = DrawShadowedText(dc, VIEW3D_HUD_TEXT_LEFT, y, lines[0]);
            y = DrawShadowedText(dc, VIEW3D_HUD_TEXT_LEFT, y + lineHeight, lines[1]);
            y = DrawShadowedText(dc, VIEW3D_HUD_TEXT_LEFT, y + lineHeight + 10, lines[2]);
            DrawShadowedText(dc, VIEW3D_HUD_TEXT_LEFT, y + lineHeight, lines[3]);
        }
    }
    if ((hud & VIEW3D_HUD_CROSS_HAIRS) != 0 && (nGetMouseMoveMode() & MOUSEMOVE_MOVE) != 0) {
        POINT centre{static_cast<LONG>(lGetAnchorX()), static_cast<LONG>(lGetAnchorY())};
        ScreenToClient(paintWindow, &centre);
        DrawCrossHairs(dc, static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    InitializeStatusGuage();
    RenderStatusGuage(flags, dc, damaged);
    if ((hud & (VIEW3D_HUD_DOWNLOAD_STATUS | VIEW3D_HUD_CHAT_STATUS)) != 0) {
        char text[STATUS_TEXT_CAPACITY] = "";
        GetStatusInfo(text, sizeof text);
        if (text[0] != '\0')
            DrawShadowedText(dc, VIEW3D_HUD_TEXT_LEFT, clientHeight - lineHeight, text);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Viewport

void Ovex3DContainer::SizeViewport()
{
    RECT client{};
    GetClientRect(hwndGetPaintWindow(), &client);
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    int horizontal = 0;
    int vertical = 0;
    if ((lGetOptions() & VIEW3D_OPTION_OPTIMIZE_WINDOW) != 0) {
        horizontal = clientWidth > OPTIMISED_MAX_WIDTH ? (clientWidth - OPTIMISED_MAX_WIDTH) / 2 : 0;
        vertical = clientHeight > OPTIMISED_MAX_HEIGHT ? (clientHeight - OPTIMISED_MAX_HEIGHT) / 2 : 0;
    }
    nSetLeftMargin(horizontal);
    nSetRightMargin(static_cast<char>(std::min(horizontal, 127)));
    nSetTopMargin(vertical);
    nSetBottomMargin(static_cast<char>(std::min(vertical, 127)));
    // The margins are computed here: the right and bottom ones are bytes in the container and would not
    // hold a large window's margin.
    const int width = clientWidth - 2 * horizontal;
    const int height = clientHeight - 2 * vertical;
    lSetViewportWidth(width);
    lSetViewportHeight(height);

    Ovex3DCamera* camera = pGetCurrentCamera();
    if (camera == nullptr)
        return;
    camera->SetViewport(horizontal, vertical, width, height);
    if (nGetImageFileStrIndex() != 0)
        camera->SetBackdropViewportRect(horizontal, vertical, width, height);
    camera->FitViewWindow(width, height, (lGetClassFlags() & VIEW3D_CLASS_PRESERVE_ASPECT) != 0);
}

// ---------------------------------------------------------------------------------------------------------
// Status line

// The status text lives in the kit's handle table (the string cache's store); the old entry goes first.
void Ovex3DContainer::SetStatusInfo(const char* text)
{
    if (nGetStatusInfoStrIndex() != 0)
        FreeStringHandle(nGetStatusInfoStrIndex());
    nSetStatusInfoStrIndex(text != nullptr && text[0] != '\0' ? AddStringCopy(text) : 0);
}

char* Ovex3DContainer::GetStatusInfo(char* out, std::size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return out;
    out[0] = '\0';
    if (nGetStatusInfoStrIndex() != 0)
        CopyStringHandle(nGetStatusInfoStrIndex(), out, capacity);
    return out;
}

void Ovex3DContainer::RenderStatus(unsigned int, HDC dc, RECT*)
{
    char text[STATUS_TEXT_CAPACITY] = "";
    GetStatusInfo(text, sizeof text);
    if (text[0] == '\0')
        return;
    const HWND paintWindow = hwndGetPaintWindow();
    if (dc == nullptr && paintWindow == nullptr)
        return;
    BorrowedDc target(paintWindow, dc);
    if (target.Get() == nullptr)
        return;
    const auto [font, lineHeight] = HudFontOf(pGetOvexFontMgr());
    SavedDcState saved(target.Get(), font);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HGDIOBJ oldBrush = nullptr;
    if (HBRUSH brush = resources != nullptr ? resources->hbrGetBrush(STATUS_BRUSH_INDEX) : nullptr)
        oldBrush = SelectObject(target.Get(), brush);
    SetTextColor(target.Get(), VIEW3D_HUD_GREEN);
    TextOut(target.Get(), VIEW3D_HUD_TEXT_LEFT, ClientHeight(paintWindow) - lineHeight, text, static_cast<int>(std::strlen(text)));
    if (oldBrush != nullptr)
        SelectObject(target.Get(), oldBrush);
}

void Ovex3DContainer::RemoveStatus()
{
    char text[STATUS_TEXT_CAPACITY] = "";
    GetStatusInfo(text, sizeof text);
    const HWND paintWindow = hwndGetPaintWindow();
    if (text[0] == '\0' || paintWindow == nullptr)
        return;
    const auto [font, lineHeight] = HudFontOf(pGetOvexFontMgr());
    SIZE extent{};
    {
        BorrowedDc measure(paintWindow, nullptr);
        if (measure.Get() != nullptr) {
            SavedDcState saved(measure.Get(), font);
            GetTextExtentPoint32(measure.Get(), text, static_cast<int>(std::strlen(text)), &extent);
        }
    }
    SetStatusInfo("");
    const int clientHeight = ClientHeight(paintWindow);
    RECT area{VIEW3D_HUD_TEXT_LEFT, clientHeight - lineHeight - extent.cy, VIEW3D_HUD_TEXT_LEFT + extent.cx, clientHeight};
    InvalidateRect(paintWindow, &area, TRUE);
    Render(0, nullptr, &area);
}

void Ovex3DContainer::ReplaceStatus(const char* text)
{
    if (IsServing()) {
        SetStatusInfo(text);
        return;
    }
    const OvexWeak<Ovex3DContainer> alive(this);
    RemoveStatus();
    if (!alive.IsLive())
        return;
    SetStatusInfo(text);
    RenderStatus(0, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Status gauges

void Ovex3DContainer::InitializeStatusGuage()
{
    if (bGetDisplayStatus(0) == 0 && bGetDisplayStatus(1) == 0)
        return;
    nGaugeStepCount = View3DGaugeSteps(lGetViewportWidth());
    lGaugeStepsDrawn[0] = 0;
    lGaugeStepsDrawn[1] = 0;
}

void Ovex3DContainer::RenderStatusGuage(unsigned int, HDC dc, RECT*)
{
    if (bGetDisplayStatus(VIEW3D_GAUGE_PARSE) == 0 && bGetDisplayStatus(VIEW3D_GAUGE_BUILD) == 0)
        return;
    // Called for every node of a load: the window is touched only when a cell is due.
    bool due = false;
    for (int gauge = 0; gauge < VIEW3D_GAUGES && !due; ++gauge)
        due = bGetDisplayStatus(gauge) != 0 &&
              View3DGaugeCells(lGetStatusCurrent(gauge), lGetStatusMax(gauge), nGaugeStepCount) > lGaugeStepsDrawn[gauge];
    if (!due)
        return;
    BorrowedDc target(hwndGetPaintWindow(), dc);
    if (target.Get() == nullptr)
        return;
    const HBITMAP bitmaps[VIEW3D_GAUGES] = {GaugeBitmap(pGetSessionMgr(), VIEW3D_GAUGE_PARSE),
                                            GaugeBitmap(pGetSessionMgr(), VIEW3D_GAUGE_BUILD)};
    // Both rows are laid out by the build gauge's cell width.
    const int rowCell = static_cast<int>(BitmapSize(bitmaps[VIEW3D_GAUGE_BUILD]).cx);
    for (int gauge = 0; gauge < VIEW3D_GAUGES; ++gauge) {
        if (bGetDisplayStatus(gauge) == 0 || bitmaps[gauge] == nullptr)
            continue;
        const int cells = View3DGaugeCells(lGetStatusCurrent(gauge), lGetStatusMax(gauge), nGaugeStepCount);
        const SIZE cell = BitmapSize(bitmaps[gauge]);
        const int rowX = VIEW3D_GAUGE_ORIGIN + (rowCell + 1) * nGaugeStepCount * gauge;
        // Only the cells not yet on screen.
        for (long step = lGaugeStepsDrawn[gauge]; step < cells; ++step)
            DrawRealBitmap(target.Get(), rowX + static_cast<int>(step * (cell.cx + 1)), VIEW3D_GAUGE_ORIGIN, bitmaps[gauge], static_cast<int>(cell.cx), static_cast<int>(cell.cy));
        lGaugeStepsDrawn[gauge] = std::max(lGaugeStepsDrawn[gauge], static_cast<long>(cells));
    }
}

void Ovex3DContainer::RemoveStatusGuage()
{
    if (bGetDisplayStatus(0) == 0 && bGetDisplayStatus(1) == 0)
        return;
    // Only invalidated: the load's end draws the finished world in the same paint.
    InvalidateRect(hwndGetPaintWindow(), nullptr, TRUE);
}
