#pragma once
// One thing in a 3D world: a kit object that owns a shape, may carry a balloon and reacts to the mouse in
// its 3D view. Almost every shape and transform operation is forwarded to the shape; the clumps it builds
// carry the object as their user word, so a pick leads back to it through the live-object registry.

#include "kit/core/ovexobject.h"
#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dtypes.h"

#include <cstddef>

class Ovex3DContainer;
class Ovex3DShape;
class OvexBalloon;
struct RkClump;
struct RkTexture;

// The 3D object's menu, "3D &Object", and its cursor for objects with a URL.
inline constexpr int OBJECT3D_MENU_ID = 32000;
inline constexpr char OBJECT3D_CURSOR_NAME[] = "SPIDERHANDCURSOR";

// Detail levels of SetDetailLevel.
enum enumDetailLevel : int {
    DETAIL_LOW = 0,
    DETAIL_MEDIUM = 1,
    DETAIL_HIGH = 2,
};

// The record of CMD_OBJECT_CLICKED: the object to report and the message that clicked it.
struct Ovex3DClickRecord {
    OvexObject* pObject = nullptr;
    UINT uMessage = 0;
};

// How far the cursor must move from the anchor, on either axis, before a right-button press is a drag.
inline constexpr long OBJECT3D_DRAG_THRESHOLD = 8;

class Ovex3DObject : public OvexObject {
public:
    Ovex3DObject(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the OvexObject copy; none of the 3D fields of the source.
    Ovex3DObject(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Deletes the shape, the extra object and the balloon.
    ~Ovex3DObject() override;

    // Takes nothing.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int nGetObjectMenuID() override;
    HCURSOR hGetObjectCursor() override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    void* OpenObjectMenu(const char* menuFile, int x, int y, int reserved) override;
    void Render(unsigned int code, HDC hdc, RECT* rect) override;
    void MouseEnter(HWND hwnd, long x, long y, unsigned short keys) override;
    void MouseLeave(HWND hwnd, long x, long y, unsigned short keys) override;
    int DragEnter(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;
    int DragOver(unsigned long keys, POINT* point, unsigned long* effect) override;
    int DragLeave() override;
    int Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect) override;

    // The object's own operations, in their fixed order.
    using OvexObject::RenderTip;
    virtual void RenderTip(const char* text, int flags);
    virtual void SetDetailLevel(int level);
    virtual void SetDrawMode(int mode);
    virtual void SetAxisAlignment(int alignment);
    virtual Ovex3DContainer* pGetRenderContainer();
    virtual int HandleLButtonDown(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleRButtonDown(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleLButtonUp(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleRButtonUp(HWND hwnd, int x, int y, unsigned int keys);
    virtual int HandleMouseMove(HWND hwnd, int x, int y, unsigned int keys);
    virtual Ovex3DShape* InitShape(unsigned int ignored);
    virtual void DestroyShape();
    virtual RkClump* SetShapeCone(int parts, float radius, float height, _Ovex3dState* state);
    virtual RkClump* SetShapeText(_Ovex3dShapeText* text);
    virtual RkClump* SetShapeCube(float width, float height, float depth, _Ovex3dState* state);
    virtual RkClump* SetShapeCylinder(int parts, float radius, float height, _Ovex3dState* state);
    virtual RkClump* SetShapeSphere(float radius, _Ovex3dState* state);
    virtual RkClump* SetShapeIndexedPrimitive(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual RkClump* SetShapeIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual RkClump* SetShapePointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state);
    virtual int GetShapeBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ);
    virtual int GetBBox(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ);
    virtual int GetBBoxSize(float* x, float* y, float* z);
    virtual int GetBBoxCenter(float* x, float* y, float* z);
    virtual RkClump* Position3D(float x, float y, float z);
    virtual int PositionAndShrinkWrap(float x, float y, float z, float sizeX, float sizeY, float sizeZ);
    virtual RkClump* Translate(const _Ovex3dTranslation* translation, int combine, int local);
    virtual RkClump* Scale(const _Ovex3dScale* scale, int combine, int local);
    virtual RkClump* Rotate(const _Ovex3dRotation* rotation, int combine, int local);
    virtual RkClump* RotateRPY(float roll, float pitch, float yaw, int combine, int local);
    virtual RkClump* TransformByMatrix(const _Ovex3dMatrix* matrix, int combine);
    virtual RkClump* TransformByIdentity();
    virtual RkClump* SetVertices(int count, const _Ovex3dPoint* positions);
    virtual int GetNumVertices();
    virtual void ResetUVMatrix();
    virtual int UVScale(float su, float sv, float cu, float cv, int combine);
    virtual int UVRotate(float angle, float cu, float cv, int combine);
    virtual int UVTranslate(float tu, float tv, int combine);
    virtual void HandleInitMenu(HMENU menu);
    virtual RkTexture* TextureMe(const char* file, const char* cacheName, int a, int b);
    virtual int Texturize(const char* file, const char* name);
    virtual RkClump* TexturizeObject(int map);
    virtual RkClump* CreateSprite(const char* file, const char* name, int a, int b);
    virtual int ChangeDrawMode(int mode);
    virtual int ChangeShadingMode(int mode);
    virtual int ChangeTransparency(float opacity);
    virtual int ChangeAxisAlignment(int alignment);
    virtual Ovex3DObject* CheckCollision(const _Ovex3dPoint* point);
    virtual int bGetCollision();
    virtual int bSetCollision(int collision);
    virtual int HideObject();
    virtual int ShowObject();
    virtual OvexObject* pGetObjectToReport();

    // Accessors.
    Ovex3DShape* pGetShape() const { return pShape; }
    OvexBalloon* pSetBalloon(OvexBalloon* balloon);
    OvexBalloon* pGetBalloon() const;
    int nSetDetailLevel(int level);
    int nGetDetailLevel() const;
    long lSetClassFlagOn(long bits);
    long lSetClassFlagOff(long bits);
    long lGetClassFlags() const;
    int nGetDrawMode() const { return nDrawMode; }
    int nSetMouseMoveMode(int mode);
    int nGetMouseMoveMode() const;
    int nSetMouseMoveModeFlagOn(int bits);
    int nSetMouseMoveModeFlagOff(int bits);
    int nSetAnimationMode(int mode);
    int nGetAnimationMode() const;
    int nSetAnimationModeFlagOn(int bits);
    int nSetAnimationModeFlagOff(int bits);
    int nSetAccelerationMode(int mode);
    int nGetAccelerationMode() const;
    int nSetAccelerationModeFlagOn(int bits);
    int nSetAccelerationModeFlagOff(int bits);
    // Kept for animated textures; does nothing.
    void* AddAnimationTextures(void* p);

protected:
    // Tags `clump` with this object and, when `state` carries a collision value, takes it. Returns `clump`.
    RkClump* ShapeTail(RkClump* clump, const _Ovex3dState* state);
    // Attaches the shape's node: to the current scene, or under the parent view's own shape.
    void AttachShape();

private:
    // Owned.
    Ovex3DShape* pShape = nullptr;
    // Owned; deleted through its table. Nothing of the object's own sets it.
    OvexSession* pExtra = nullptr;
    long lClassFlags = 0;
    // Owned.
    OvexBalloon* pBalloon = nullptr;
    int nDetailLevel = DETAIL_HIGH;
    int nDrawMode = 0;
    int nMouseMoveMode = 0;
    int nAnimationMode = 0;
    int nAccelerationMode = 0;
    int nReserved1 = 0;
    int nReserved2 = 0;
    int nReserved3 = 0;
    int nReservedArray[10] = {};
    int nReserved4 = 0;
    int bCollision = 0;
};

// The object as a 3D object, or null: the object's real type decides, not its class id.
Ovex3DObject* Object3DFromObject(OvexObject* object);
