#pragma once
// The 3D view: a kit container whose window shows a retained-mode scene through one current camera and
// takes the mouse and keys to walk, fly or point through it. Its fields, its accessors and its virtual
// operations in their fixed order after OvexContainer's. The operations are defined by area:
//   ovex3dcontainer.cpp             constructors, accessors, status counters
//   ovex3dcontainer_loading.cpp     destruction, copying, first set-up and loading
//   ovex3dcontainer_scene.cpp       scene building: cameras, scenes, lights, shapes, transforms, picking
//   ovex3dcontainer_render.cpp      rendering, timer, heads-up display, status
//   ovex3dcontainer_navigation.cpp  mouse and keys
//   ovex3dcontainer_messages.cpp    message procedure: handlers, hover, routing to the handlers
//   ovex3dcontainer_commands.cpp    commands, menus, tool bars
//   ovex3dcontainer_viewpoints.cpp  viewpoints and proximity level of detail
//   ovex3dcontainer_chat.cpp        chat log-on

#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/timers.h"
#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dtypes.h"

#include <cstddef>

class Ovex3DObject;
class Ovex3DCamera;
class Ovex3DLight;
class Ovex3DScene;
class Ovex3DShape;
class Ovex3DViewPoint;
class OvexBalloon;
class OvexChatMessageHandler;
struct RkScene;
struct RkClump;

// Class-flag bits of a 3D view.
inline constexpr long VIEW3D_CLASS_RENDER_CHILDREN = 0x01;
inline constexpr long VIEW3D_CLASS_GRID = 0x02;
inline constexpr long VIEW3D_CLASS_PRESERVE_ASPECT = 0x04;
inline constexpr long VIEW3D_CLASS_BANK_WHEN_FLYING = 0x08;
inline constexpr long VIEW3D_CLASS_ANIMATE_VIEWPOINTS = 0x10;
inline constexpr long VIEW3D_DEFAULT_CLASS_FLAGS = VIEW3D_CLASS_PRESERVE_ASPECT;

// Heads-up display bits.
inline constexpr int VIEW3D_HUD_ITEM = 0x01;
inline constexpr int VIEW3D_HUD_NAVIGATION_HELP = 0x02;
inline constexpr int VIEW3D_HUD_VIEWPOINTS = 0x08;
inline constexpr int VIEW3D_HUD_CROSS_HAIRS = 0x20;
inline constexpr int VIEW3D_HUD_CHAT_STATUS = 0x40;
inline constexpr int VIEW3D_HUD_DOWNLOAD_STATUS = 0x80;
inline constexpr int VIEW3D_DEFAULT_HUD_MODE = 0xC0;
inline constexpr int VIEW3D_HUD_ALL_ON = 251;

// Navigation modes.
enum enumNavigationMode : int {
    NAVIGATION_WALK = 0,
    NAVIGATION_FLY = 1,
    NAVIGATION_POINT = 2,
    NAVIGATION_AUTHOR = 3,
};
inline constexpr int VIEW3D_DEFAULT_NAVIGATION_MODE = NAVIGATION_WALK;

// Mouse-move mode bits: which drag is under way (0x20 on a 3D object: dragging rotates it).
inline constexpr int MOUSEMOVE_MOVE = 0x01;
inline constexpr int MOUSEMOVE_PAN = 0x02;
inline constexpr int MOUSEMOVE_TILT = 0x04;
inline constexpr int MOUSEMOVE_BANK = 0x08;
inline constexpr int MOUSEMOVE_ORBIT = 0x10;
inline constexpr int MOUSEMOVE_ROTATE_OBJECT = 0x20;

// Proximity types.
enum enumProximityType : int {
    PROXIMITY_NONE = 0,
    PROXIMITY_LOD = 1,
    PROXIMITY_LOD_CROSSFADE = 3,
};

// Status gauges.
inline constexpr int VIEW3D_GAUGE_PARSE = 0;
inline constexpr int VIEW3D_GAUGE_BUILD = 1;
inline constexpr int VIEW3D_GAUGES = 2;
inline constexpr int VIEW3D_GAUGE_STEPS = 8;
// Held navigation keys: Up, Down, Left, Right, A, Z, Q, E.
inline constexpr int VIEW3D_KEYS = 8;

// The view's object menu.
inline constexpr int VIEW3D_MENU_ID = 32001;

class Ovex3DContainer : public OvexContainer {
public:
    // The OvexContainer constructor, then every field at its default; the four settings words come from the
    // session's 3D extension manager (0, 192, 4, 1424 without one).
    Ovex3DContainer(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: OvexContainer's copy and AbsorbAttributes(source, 0), then the 3D fields at their
    // defaults, so a copy is an empty view with the session's current settings.
    Ovex3DContainer(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    ~Ovex3DContainer() override;

    // Session table: takes HUD mode, proximity type, level range and proximity centre of another view.
    void AbsorbAttributes(OvexObject* source, int flag) override;

    // Replaced operations of the object and the container.
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int nGetObjectMenuID() override;
    void* OpenObjectMenu(const char* menuFile, int x, int y, int reserved) override;
    int StreamInline(OvexStream* stream, const char* url, const char* file) override;
    int StreamInFile(unsigned long fileType, OvexStream* stream) override;
    HWND CreateObjectWindow(HWND parentWindow, unsigned long style, void* createParam) override;
    void Show(int showCommand, int force) override;
    void AssignImage() override;
    void Render(unsigned int mode, HDC hdc, RECT* rect) override;
    void RenderImageBackground(unsigned int mode, HDC hdc, RECT* rect) override;
    void RenderImage(unsigned int mode, HDC hdc, RECT* rect) override;
    void RenderTip(const char* tip) override;
    int DragEnter(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    int DragOver(unsigned long keys, POINT* point, unsigned long* effect) override;
    int DragLeave() override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    void CheckProximity() override;
    int FillWithPersistantObjects(OvexStream* stream) override;
    void RenderStatus(unsigned int flags, HDC hdc, RECT* rect) override;
    void InitializeStatus() override;
    void RemoveStatus() override;
    void RenderStatusGuage(unsigned int flags, HDC hdc, RECT* rect) override;
    void InitializeStatusGuage() override;
    void RemoveStatusGuage() override;
    void ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight) override;
    OvexObject* InstantiateObject(int classId, OvexObject* after, const char* title, const char* file) override;
    void InitializeContainer() override;
    OvexObject* ChildObjectFromPoint(POINT* point, OBJECTFROMPOINTSTRUCT* result, unsigned char nested,
                                     unsigned int options) override;
    void SetStatusInfo(const char* text) override;
    char* GetStatusInfo(char* out, std::size_t capacity) override;
    long lSetStatusMax(long value, int gauge) override;
    long lGetStatusMax(int gauge) override;
    long lSetStatusCurrent(long value, int gauge) override;
    long lGetStatusCurrent(int gauge) override;
    int bSetDisplayStatusOn(int gauge) override;
    int bSetDisplayStatusOff(int gauge) override;
    int bGetDisplayStatus(int gauge) override;

    // The view's own operations, in their fixed order.
    virtual void LightsCamerasAction();
    virtual void SizeViewport();
    virtual void InitToolbar();
    virtual void InitChatbar();
    virtual void CreateTimers();
    virtual void DestroyTimers();
    virtual int HandleTimer(HWND hwnd, UINT timerId, TIMERPROC timerProc);
    virtual int HandleLButtonDown(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleRButtonDown(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleLButtonUp(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleRButtonUp(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleMouseMove(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleKeyDown(HWND hwnd, WPARAM key, LPARAM lParam);
    virtual int HandleKeyUp(HWND hwnd, WPARAM key, LPARAM lParam);
    virtual int HandleChar(HWND hwnd, WPARAM key, LPARAM lParam);
    virtual void RenderScene(Ovex3DScene* scene);
    using OvexContainer::RenderChildren;
    virtual void RenderChildren(unsigned int mode, HDC hdc, RECT* rect);
    virtual int AddToRenderList(OvexObject* object);
    virtual int RemoveFromRenderList(OvexObject* object);
    virtual Ovex3DCamera* CreateCamera(long width, long height, void* image);
    virtual Ovex3DCamera* pGetCurrentCamera();
    virtual Ovex3DCamera* pSetCurrentCamera(Ovex3DCamera* camera);
    virtual void LogonToServer();
    virtual Ovex3DObject* CheckCollision(const _Ovex3dPoint* point);
    virtual int Position3D(float x, float y, float z);
    virtual int PositionAndShrinkWrap(float x, float y, float z, float sizeX, float sizeY, float sizeZ);
    virtual int Translate(const _Ovex3dTranslation* translation, int combine, int local);
    virtual int Scale(const _Ovex3dScale* scale, int combine, int local);
    virtual int Rotate(const _Ovex3dRotation* rotation, int combine, int local);
    virtual int RotateRPY(float roll, float pitch, float yaw, int combine, int local);
    virtual int TransformByMatrix(const _Ovex3dMatrix* matrix, int combine);
    virtual int TransformByIdentity();
    virtual int SetVertices(int count, const _Ovex3dPoint* positions);
    virtual int GetNumVertices();
    virtual void ResetUVMatrix();
    virtual int UVScale(float su, float sv, float cu, float cv, int combine);
    virtual int UVRotate(float angle, float cu, float cv, int combine);
    virtual int UVTranslate(float tu, float tv, int combine);
    virtual Ovex3DViewPoint* CreateViewPoint();
    virtual int GoToViewPoint(Ovex3DViewPoint* viewpoint, int steps);
    virtual int ComputeDefaultViewPoint(Ovex3DViewPoint* viewpoint);
    virtual HMENU CreateViewPointMenu(HMENU menu);
    virtual void HandleInitMenu(HMENU menu);
    virtual Ovex3DScene* CreateScene();
    virtual RkScene* pGetCurrentScene();
    virtual Ovex3DScene* pSetCurrentScene(Ovex3DScene* scene);
    virtual Ovex3DScene* pGetCurrentSceneObject();
    // The view's own scene: null for a nested view, which draws in its parent's.
    Ovex3DScene* pGetOwnSceneObject() const { return pCurrentScene.Get(); }
    virtual Ovex3DLight* CreateLight(unsigned long type, float x, float y, float z, float brightness);
    virtual Ovex3DLight* CreateHeadLight();
    virtual void DeleteHeadLight();
    virtual void CreateDefaultLights();
    virtual void DeleteDefaultLights();
    virtual Ovex3DObject* CreateShapeFromFile(const char* file);
    virtual Ovex3DShape* InitShape(unsigned int kind);
    virtual int TextureMe(const char* file, const char* name, int a, int b);
    virtual int Texturize(const char* file, const char* name);
    virtual RkClump* CreateSprite(const char* file, const char* name, int a, int b);
    virtual int ChangeDrawMode(int mode);
    virtual int ChangeShadingMode(int mode);
    virtual int ChangeTransparency(float opacity);
    virtual int ChangeAxisAlignment(int alignment);
    virtual int GetBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ);
    virtual int GetBBoxSize(float* x, float* y, float* z);
    virtual int GetBBoxCenter(float* x, float* y, float* z);
    virtual OvexObject* InstantiateObjectEx(int classId, OvexObject* after, const char* title, const char* file,
                                            unsigned long classIdEx);
    virtual int HideObject();
    virtual int ShowObject();
    virtual void AddToProximityLOD(float x, float y, float z);
    virtual OvexObject* AddInlineObject(const char* url, const char* name, Ovex3DContainer* container, float x,
                                        float y, float z, float roll, float pitch, float yaw, float sizeX,
                                        float sizeY, float sizeZ, int showBox);
    virtual OvexObject* pGetObjectToReport();

    // Accessors, each reading or writing exactly its field. The "FlagOn" setters of navigation mode, HUD
    // mode and proximity type store the whole value.
    int nSetMouseMoveModeFlagOn(int bits) { return nMouseMoveMode |= bits; }
    int nSetMouseMoveModeFlagOff(int bits) { return nMouseMoveMode &= ~bits; }
    int nSetMouseMoveMode(int mode) { return nMouseMoveMode = mode; }
    int nGetMouseMoveMode() const { return nMouseMoveMode; }
    long lSetClassFlagOn(long bits) { return lClassFlags |= bits; }
    long lSetClassFlagOff(long bits) { return lClassFlags &= ~bits; }
    long lSetClassFlags(long flags) { return lClassFlags = flags; }
    long lGetClassFlags() const { return lClassFlags; }
    int bGetReadyToRender() const { return bReadyToRender; }
    int bSetReadyToRender(int ready) { return bReadyToRender = ready; }
    // While the reader serves something fetched into the view, the serve draws the view at its own pace when
    // it ends: the end of an inline or texture and the progress line then draw nothing of their own.
    // Serves may nest (a serve's pump can start another).
    void ServeBegins() { ++nServes; }
    void ServeEnds() { nServes = nServes > 0 ? nServes - 1 : 0; }
    bool IsServing() const { return nServes > 0; }
    // Puts `text` in the download status line in place of what it showed (empty: takes the line away). While a
    // serve runs only the text changes: the serve's draw of the whole view shows it.
    void ReplaceStatus(const char* text);
    int bGetWaitForMouseMoveThreshold() const { return bWaitForMouseMoveThreshold; }
    int bSetWaitForMouseMoveThreshold(int wait) { return bWaitForMouseMoveThreshold = wait; }
    int bGetPassedMouseMoveThreshold() const { return bPassedMouseMoveThreshold; }
    int bSetPassedMouseMoveThreshold(int passed) { return bPassedMouseMoveThreshold = passed; }
    long lGetAnchorX() const { return lAnchorX; }
    long lSetAnchorX(long x) { return lAnchorX = x; }
    long lGetAnchorY() const { return lAnchorY; }
    long lSetAnchorY(long y) { return lAnchorY = y; }
    long lGetPreviousX() const { return lPreviousX; }
    long lSetPreviousX(long x) { return lPreviousX = x; }
    long lGetPreviousY() const { return lPreviousY; }
    long lSetPreviousY(long y) { return lPreviousY = y; }
    float fGetMouseDeltaX() const { return fMouseDeltaX; }
    float fSetMouseDeltaX(float delta) { return fMouseDeltaX = delta; }
    float fGetMouseDeltaY() const { return fMouseDeltaY; }
    float fSetMouseDeltaY(float delta) { return fMouseDeltaY = delta; }
    long lGetViewportWidth() const { return lViewportWidth; }
    long lSetViewportWidth(long width) { return lViewportWidth = width; }
    long lGetViewportHeight() const { return lViewportHeight; }
    long lSetViewportHeight(long height) { return lViewportHeight = height; }
    int nGetStatusInfoStrIndex() const { return nStatusInfoStrIndex; }
    int nSetStatusInfoStrIndex(int index) { return nStatusInfoStrIndex = index; }
    long lSetOptionsOn(long bits) { return lOptions |= bits; }
    long lSetOptionsOff(long bits) { return lOptions &= ~bits; }
    long lSetOptions(long options) { return lOptions = options; }
    long lGetOptions() const { return lOptions; }
    int nSetAnimationModeFlagOn(int bits) { return nAnimationMode |= bits; }
    int nGetAnimationMode() const { return nAnimationMode; }
    int nSetNavigationModeFlagOn(int mode) { return nNavigationMode = mode; }
    int nGetNavigationMode() const { return nNavigationMode; }
    int nSetHUDModeFlagOn(int mode) { return nHUDMode = mode; }
    int nGetHUDMode() const { return nHUDMode; }
    int nSetProximityTypeFlagOn(int type) { return nProximityType = type; }
    int nGetProximityType() const { return nProximityType; }
    OvexChatMessageHandler* pGetChatHandler() const { return pChatHandler.Get(); }
    // Attaches the chat handler that LogonToServer starts (null: none). Nothing in the system calls it; a host
    // or a test does. The field reads null once the handler has died.
    void pSetChatHandler(OvexChatMessageHandler* handler) { pChatHandler = handler; }

    // For the reader and the objects.
    Ovex3DObject* pGetOwn3DObject() const { return pOwn3DObject.Get(); }
    OvexContainer* pGetLightsContainer() const { return pLightsContainer.Get(); }
    OvexContainer* pGetCamerasContainer() const { return pCamerasContainer.Get(); }
    OvexContainer* pGetScenesContainer() const { return pScenesContainer.Get(); }
    OvexContainer* pGetViewPointsContainer() const { return pViewPointsContainer.Get(); }
    Ovex3DLight* pGetHeadLight() const { return pHeadLight.Get(); }
    OvexBalloon* pGetTipBalloon() const { return pTipBalloon; }
    OvexBalloon* pSetTipBalloon(OvexBalloon* balloon) { return pTipBalloon = balloon; }
    float fGetStepUnit() const { return fStepUnit; }
    float fSetStepUnit(float unit) { return fStepUnit = unit; }
    float fGetLevelRange() const { return fLevelRange; }
    float fSetLevelRange(float range) { return fLevelRange = range; }

    // The remaining fields, for the view's own areas.
    long lGetGaugeStepsDrawn(int gauge) const { return IsGauge(gauge) ? lGaugeStepsDrawn[gauge] : 0; }
    void lSetGaugeStepsDrawn(long steps, int gauge)
    {
        if (IsGauge(gauge))
            lGaugeStepsDrawn[gauge] = steps;
    }
    int nGetGaugeStepCount() const { return nGaugeStepCount; }
    int nGetRenderTimerId() const { return nRenderTimerId; }
    int bGetHasRenderTimer() const { return bHasRenderTimer; }
    void nSetRenderTimerId(int id) { nRenderTimerId = id; }
    HMENU hGetViewPointMenu() const { return hViewPointMenu; }
    void hSetViewPointMenu(HMENU menu) { hViewPointMenu = menu; }
    _Ovex3dPoint ptGetBBoxCenter() const { return ptBBoxCenter; }
    void ptSetBBoxCenter(const _Ovex3dPoint& centre) { ptBBoxCenter = centre; }
    // Held flag of navigation key `index` (0..7: Up, Down, Left, Right, A, Z, Q, E); 0 out of range.
    int bGetKeyState(int index) const { return IsKey(index) ? nKeyState[index] : 0; }
    void bSetKeyState(int index, int held)
    {
        if (IsKey(index))
            nKeyState[index] = held;
    }
    int bGetNeedsRender() const { return bNeedsRender; }
    void bSetNeedsRender(int needs) { bNeedsRender = needs; }
    long lGetLastRenderEnd() const { return lLastRenderEnd; }
    void lSetLastRenderEnd(long ticks) { lLastRenderEnd = ticks; }
    long lGetLastRenderDuration() const { return lLastRenderDuration; }
    void lSetLastRenderDuration(long ms) { lLastRenderDuration = ms; }
    _Ovex3dPoint ptGetProximityCenter() const { return ptProximityCenter; }
    void ptSetProximityCenter(const _Ovex3dPoint& centre) { ptProximityCenter = centre; }

    static bool IsGauge(int gauge) { return gauge >= 0 && gauge < VIEW3D_GAUGES; }
    static bool IsKey(int index) { return index >= 0 && index < VIEW3D_KEYS; }

protected:
    // For views that make their own 3D object and viewpoints container themselves; the view owns both.
    void pSetOwn3DObject(Ovex3DObject* object) { pOwn3DObject = object; }
    void pSetViewPointsContainer(OvexContainer* container) { pViewPointsContainer = container; }

private:
    // Every 3D field at its default, the settings words from the session's extension manager.
    void SetDefaults();
    // The union of the boxes of what has geometry in the subtree; false when nothing has.
    bool MergeBBox(float box[6]);

    // Owned unless said. Each of these objects can be deleted by someone else (the session container's
    // teardown deletes its children, the hidden containers among them; the current camera and scene die
    // with their containers), so each is kept by weak reference and reads null once it has died. A hook per
    // view that heard every dying object would make a world of thousands of nested views quadratic.
    OvexWeak<Ovex3DObject> pOwn3DObject;
    OvexWeak<OvexContainer> pLightsContainer;
    OvexWeak<OvexContainer> pCamerasContainer;
    OvexWeak<OvexContainer> pScenesContainer;
    OvexWeak<OvexContainer> pViewPointsContainer;
    // A child of the cameras container; not owned here.
    OvexWeak<Ovex3DCamera> pCurrentCamera;
    // A child of the scenes container; not owned here.
    OvexWeak<Ovex3DScene> pCurrentScene;
    OvexWeak<Ovex3DLight> pHeadLight;
    OvexBalloon* pTipBalloon = nullptr;
    long lClassFlags = VIEW3D_DEFAULT_CLASS_FLAGS;
    long lOptions = VIEW3D_DEFAULT_OPTIONS;
    int nStatusInfoStrIndex = 0;
    long lStatusMax[VIEW3D_GAUGES] = {};
    long lStatusCurrent[VIEW3D_GAUGES] = {};
    long lGaugeStepsDrawn[VIEW3D_GAUGES] = {};
    int bDisplayStatus[VIEW3D_GAUGES] = {};
    int nNavigationMode = VIEW3D_DEFAULT_NAVIGATION_MODE;
    int nMouseMoveMode = 0;
    int nAnimationMode = 0;
    int nGaugeStepCount = VIEW3D_GAUGE_STEPS;
    int nHUDMode = VIEW3D_DEFAULT_HUD_MODE;
    int nProximityType = PROXIMITY_NONE;
    int bReadyToRender = 0;
    int nServes = 0;
    int bWaitForMouseMoveThreshold = 0;
    int bPassedMouseMoveThreshold = 0;
    float fStepUnit = 1.0f;
    long lAnchorX = 0;
    long lAnchorY = 0;
    long lPreviousX = 0;
    long lPreviousY = 0;
    float fMouseDeltaX = 0;
    float fMouseDeltaY = 0;
    long lViewportWidth = 0;
    long lViewportHeight = 0;
    int nRenderTimerId = 0;
    HMENU hViewPointMenu = nullptr;
    // Never set by the system itself.
    OvexWeak<OvexChatMessageHandler> pChatHandler;
    _Ovex3dPoint ptBBoxCenter{};
    int nKeyState[VIEW3D_KEYS] = {};
    int bNeedsRender = 0;
    long lLastRenderEnd = 0;
    long lLastRenderDuration = 0;
    float fLevelRange = 0;
    _Ovex3dPoint ptProximityCenter{};
    // Whether the render timer runs: its id alone cannot say, since slot 0 is a real slot of the pool.
    int bHasRenderTimer = 0;
};

// The object as a 3D view, or null: the object's real type decides, not its class id.
Ovex3DContainer* View3DFromObject(OvexObject* object);
