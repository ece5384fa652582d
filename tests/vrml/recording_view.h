/*
 * Turns each call the scene builder makes on a 3D view, its objects and its camera into one text
 * line in a shared log, so a test can read a world and compare the result line by line. Every
 * override formats its arguments and passes the line to Write, which appends it to Log() and then
 * runs the optional AfterCall hook, so a test can act in the middle of a build. View creates
 * Objects and nested Views, named from one shared counter, while its viewpoints are real
 * Ovex3DViewPoint objects whose titles ViewPointTitles reads back. Session resets the window,
 * message and handle state, the log, the hook and the counter, then wires its managers into one
 * session manager that every view and object points to.
 */
#pragma once
// A 3D view and 3D objects that log the calls the scene builder makes on them, for tests that read worlds
// into a view and compare the logs. The view hands out recording objects and nested recording views; its
// viewpoints live in a real container, so the titles left there can be checked too.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recording {

// The log of one test; every recording object writes to it.
inline std::vector<std::string>& Log()
{
    // A function-local static shared by every recording object; it lives for the whole program, so
    // Session's constructor clears it between tests.
    static std::vector<std::string> log;
    return log;
}

// %g keeps six significant digits and drops trailing zeros, so 1.0f logs as "1", 0.5f as "0.5" and
// 1e-7f as "1e-07".
inline std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Joins with single spaces and no leading space: {1, 0.5, 2} gives "1 0.5 2"; an empty list gives
// "".
inline std::string Nums(std::initializer_list<float> values)
{
    std::string text;
    for (float v : values)
        text += (text.empty() ? "" : " ") + Num(v);
    return text;
}

// Flags and colour of an appearance record, as "flags=0x... color=r g b".
inline std::string Describe(const _Ovex3dState* s)
{
    // A null state gives the fixed text instead of touching any field.
    if (!s)
        return "no state";
    char text[64];
    std::snprintf(text, sizeof text, "flags=0x%x", s->flags);
    std::string d = text;
    // Only parts whose flag bit is set are appended, always in the order colour, texture,
    // sampling, so the log changes only when those flags change.
    if (s->flags & OVEX3D_STATE_COLOR)
        d += " color=" + Nums({s->color[0], s->color[1], s->color[2]});
    if (s->flags & OVEX3D_STATE_TEXTURE)
        d += std::string(" texture=") + s->texture.fileName;
    if (s->flags & OVEX3D_STATE_GEOMETRY_SAMPLING)
        d += " sampling=" + std::to_string(s->geometrySampling);
    return d;
}

// Runs after a logged call: lets a test act from inside the build (close the window, ...).
inline std::function<void(const std::string&)>& AfterCall()
{
    // Empty by default; Write tests it before calling, and Session clears it on both construction
    // and destruction so a hook never carries into another test.
    static std::function<void(const std::string&)> after;
    return after;
}

inline void Write(const std::string& line)
{
    // The line is stored before the hook runs, so a hook already sees its own line in Log().
    Log().push_back(line);
    if (AfterCall())
        AfterCall()(line);
}

// Returned by reference so Session can reset it to 0; InstantiateObject pre-increments it, so the
// first name handed out ends in 1.
inline int& NextId()
{
    static int next = 0;
    return next;
}

class Object : public Ovex3DObject {
public:
    // The name prefixes every line this object writes.
    Object(OvexContainer* parent, OvexSessionMgr* mgr, std::string name)
        : Ovex3DObject(CID_3DOBJECT, parent, nullptr, mgr), name(std::move(name)) {}

    using Ovex3DObject::SetTitle;

    // Logs, then forwards to the base class so the title is really stored and can be read back.
    void SetTitle(const char* title) override
    {
        Write(name + ".SetTitle(" + std::string(kittext::View(title)) + ")");
        Ovex3DObject::SetTitle(title);
    }
    void SetParams(const char* params) override { Write(name + ".SetParams(" + std::string(kittext::View(params)) + ")"); }
    void Show(int command, int force) override { Write(name + ".Show(" + std::to_string(command) + "," + std::to_string(force) + ")"); }
    RkClump* SetShapeCube(float w, float h, float d, _Ovex3dState* s) override
    {
        // The first material index is added only when both the state and its index array are
        // present.
        std::string indices = s && s->materialIndices ? " index0=" + std::to_string(s->materialIndices[0]) : "";
        return Shape("SetShapeCube(" + Nums({w, h, d}) + ") " + Describe(s) + indices);
    }
    RkClump* SetShapeCone(int parts, float r, float h, _Ovex3dState* s) override
    {
        return Shape("SetShapeCone(" + std::to_string(parts) + " " + Nums({r, h}) + ") " + Describe(s));
    }
    RkClump* SetShapeCylinder(int parts, float r, float h, _Ovex3dState* s) override
    {
        return Shape("SetShapeCylinder(" + std::to_string(parts) + " " + Nums({r, h}) + ") " + Describe(s));
    }
    RkClump* SetShapeSphere(float r, _Ovex3dState* s) override
    {
        // With no state the map value is logged as 0.
        return Shape("SetShapeSphere(" + Num(r) + ") " + Describe(s) + " map=" + std::to_string(s ? s->texture.textureMap : 0));
    }
    RkClump* SetShapeIndexedPrimitive(const _Ovex3dShapeIndexedPrimitive* p, _Ovex3dState* s) override
    {
        return Shape("SetShapeIndexedPrimitive(" + Primitive(p) + ") " + Describe(s));
    }
    RkClump* SetShapeIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* p, _Ovex3dState* s) override
    {
        return Shape("SetShapeIndexedLineSet(" + Primitive(p) + ") " + Describe(s));
    }
    RkClump* SetShapePointSet(const _Ovex3dShapeIndexedPrimitive* p, _Ovex3dState* s) override
    {
        // Only the first vertex is shown, and only when there is at least one; it reads three
        // floats from the vertex array.
        std::string first = p && p->vertexCount > 0 ? " first=" + Nums({p->vertices[0], p->vertices[1], p->vertices[2]}) : "";
        return Shape("SetShapePointSet(" + Primitive(p) + first + ") " + Describe(s));
    }
    RkClump* SetShapeText(_Ovex3dShapeText* t) override
    {
        // A null text logs as empty; newlines become '|' so a multi-line string stays on one log
        // line, e.g. "a\nb" gives "a|b".
        std::string text = t->text ? t->text : "";
        for (char& c : text)
            if (c == '\n')
                c = '|';
        return Shape("SetShapeText(" + text + " n=" + std::to_string(t->stringCount) + " size=" + Num(t->size) +
                     " family=" + std::to_string(t->family) + " just=" + std::to_string(t->justification) +
                     " faces=" + std::to_string(t->facesViewer) + ") " + Describe(&t->state));
    }
    // The transform calls only log and return nullptr; only Translate records its local flag.
    RkClump* Translate(const _Ovex3dTranslation* t, int combine, int local) override
    {
        Write(name + ".Translate(" + Nums({t->x, t->y, t->z}) + " c" + std::to_string(combine) + " l" + std::to_string(local) + ")");
        return nullptr;
    }
    RkClump* Scale(const _Ovex3dScale* s, int combine, int) override
    {
        Write(name + ".Scale(" + Nums({s->x, s->y, s->z}) + " c" + std::to_string(combine) + ")");
        return nullptr;
    }
    RkClump* Rotate(const _Ovex3dRotation* r, int combine, int) override
    {
        Write(name + ".Rotate(" + Nums({r->x, r->y, r->z, r->angle}) + " c" + std::to_string(combine) + ")");
        return nullptr;
    }
    RkClump* TransformByMatrix(const _Ovex3dMatrix* m, int combine) override
    {
        // Only the first and last of the sixteen entries are logged.
        Write(name + ".TransformByMatrix(" + Nums({m->m[0], m->m[15]}) + " c" + std::to_string(combine) + ")");
        return nullptr;
    }
    void ResetUVMatrix() override { Write(name + ".ResetUVMatrix()"); }
    // The UV calls log and report success with 1.
    int UVScale(float su, float sv, float cu, float cv, int combine) override
    {
        Write(name + ".UVScale(" + Nums({su, sv, cu, cv}) + " c" + std::to_string(combine) + ")");
        return 1;
    }
    int UVRotate(float a, float cu, float cv, int combine) override
    {
        Write(name + ".UVRotate(" + Nums({a, cu, cv}) + " c" + std::to_string(combine) + ")");
        return 1;
    }
    int UVTranslate(float tu, float tv, int combine) override
    {
        Write(name + ".UVTranslate(" + Nums({tu, tv}) + " c" + std::to_string(combine) + ")");
        return 1;
    }

    // What the inline queue hands over.
    RkTexture* TextureMe(const char* file, const char* cacheName, int, int) override
    {
        Write(name + ".TextureMe(" + std::string(kittext::View(file)) + "," + std::string(kittext::View(cacheName)) + ")");
        return nullptr;
    }
    RkClump* CreateSprite(const char* file, const char* cacheName, int, int) override
    {
        Write(name + ".CreateSprite(" + std::string(kittext::View(file)) + "," + std::string(kittext::View(cacheName)) + ")");
        return nullptr;
    }
    void SetSoundFile(const char* file) override { Write(name + ".SetSoundFile(" + std::string(kittext::View(file)) + ")"); }
    void DestroyShape() override { Write(name + ".DestroyShape()"); }

    std::string name;

private:
    // Summarises the primitive's counts and modes without listing its arrays; null gives "none".
    static std::string Primitive(const _Ovex3dShapeIndexedPrimitive* p)
    {
        if (!p)
            return "none";
        return "kind=" + std::to_string(p->kind) + " v=" + std::to_string(p->vertexCount) + " ci=" + std::to_string(p->coordIndexCount) +
               " tc=" + std::to_string(p->texCoordCount) + " n=" + std::to_string(p->normalCount) + " mode=" + std::to_string(p->textureIndexMode);
    }
    // Every shape setter ends here: one log line under this object's name and a nullptr result, so
    // no clump is ever built.
    RkClump* Shape(const std::string& call)
    {
        Write(name + "." + call);
        return nullptr;
    }
};

class Camera : public Ovex3DCamera {
public:
    // Only the background colour and proximity checks are logged; everything else runs in the base
    // camera.
    explicit Camera(OvexSessionMgr* mgr) : Ovex3DCamera(CID_3DOBJECT, nullptr, nullptr, mgr) {}
    void SetBackColor(float r, float g, float b) override { Write("camera.SetBackColor(" + Nums({r, g, b}) + ")"); }
    void CheckProximityContainers() override { Write("camera.CheckProximityContainers()"); }
};

class Light : public Ovex3DLight {
public:
    // Adds no logging; the View keeps these alive in its lights list.
    explicit Light(OvexSessionMgr* mgr) : Ovex3DLight(CID_3DOBJECT, nullptr, nullptr, mgr) {}
};

class View : public Ovex3DContainer {
public:
    // Each view gets its own recording object named "<name>.own". Only views built with
    // withViewPoints get a real viewpoints container, which NewView's top view does and nested
    // views do not.
    View(OvexContainer* parent, OvexSessionMgr* mgr, std::string name, bool withViewPoints)
        : Ovex3DContainer(CID_3DCONTAINER, parent, nullptr, mgr), name(std::move(name)), mgr(mgr)
    {
        pSetOwn3DObject(new Object(nullptr, mgr, this->name + ".own"));
        if (withViewPoints)
            pSetViewPointsContainer(new OvexContainer(CID_CONTAINER, nullptr, nullptr, mgr));
    }

    using Ovex3DContainer::SetTitle;

    // Nested views copy their parent's window here when they are created.
    HWND hwndGetObject() override { return window; }
    OvexObject* InstantiateObject(int classId, OvexObject*, const char*, const char*) override
    {
        // A test sets refuseInstances to make every instantiation log "refused" and return
        // nullptr.
        if (refuseInstances)
            return Write(name + ".InstantiateObject(" + std::to_string(classId) + ") refused"), nullptr;
        // A 3D container request gives a nested recording View without viewpoints and without a
        // camera, sharing the parent's window.
        if (classId == CID_3DCONTAINER) {
            auto* view = new View(this, mgr, "view" + std::to_string(++NextId()), false);
            view->window = window;
            Write(name + ".InstantiateObject(37) -> " + view->name);
            return view;
        }
        // Any other class id gives a recording Object. Views and objects share one counter, so
        // names stay unique across both: a view then an object are view1 and obj2.
        auto* object = new Object(this, mgr, "obj" + std::to_string(++NextId()));
        Write(name + ".InstantiateObject(" + std::to_string(classId) + ") -> " + object->name);
        return object;
    }
    OvexObject* InstantiateObjectEx(int classId, OvexObject* after, const char* title, const char* file, unsigned long ex) override
    {
        // Logs its own line, then delegates, so one call produces two log lines.
        Write(name + ".InstantiateObjectEx(" + std::to_string(classId) + "," + std::to_string(ex) + ")");
        return InstantiateObject(classId, after, title, file);
    }
    Ovex3DViewPoint* CreateViewPoint() override
    {
        Write(name + ".CreateViewPoint()");
        // Without a viewpoints container the request is logged and answered with nullptr.
        if (!pGetViewPointsContainer())
            return nullptr;
        return new Ovex3DViewPoint(CID_3DOBJECT, pGetViewPointsContainer(), nullptr, mgr);
    }
    // Logs the viewpoint's title, projection, position, look-at, clipping and view angle, then the
    // step count after the comma; it always reports success.
    int GoToViewPoint(Ovex3DViewPoint* viewpoint, int steps) override
    {
        char title[256] = {};
        viewpoint->GetTitle(title, sizeof title);
        const _Ovex3dPoint p = viewpoint->ptGetPosition();
        const _Ovex3dPoint a = viewpoint->ptGetLookAt();
        Write(name + ".GoToViewPoint(" + title + " proj=" + std::to_string(viewpoint->nGetProjection()) + " pos=" + Nums({p.x, p.y, p.z}) +
              " at=" + Nums({a.x, a.y, a.z}) + " near=" + Num(viewpoint->fGetNearClipping()) + " far=" + Num(viewpoint->fGetFarClipping()) +
              " angle=" + Num(viewpoint->fGetViewWindowBase()) + "," + std::to_string(steps) + ")");
        return 1;
    }
    int ComputeDefaultViewPoint(Ovex3DViewPoint*) override { return Write(name + ".ComputeDefaultViewPoint()"), 1; }
    void Render(unsigned int, HDC, RECT*) override { Write(name + ".Render()"); }
    void DeleteDefaultLights() override { Write(name + ".DeleteDefaultLights()"); }
    void DeleteHeadLight() override { Write(name + ".DeleteHeadLight()"); }
    // The view owns each light through its unique_ptr, so the returned pointer stays valid even
    // when the vector grows.
    Ovex3DLight* CreateLight(unsigned long type, float x, float y, float z, float brightness) override
    {
        Write(name + ".CreateLight(" + std::to_string(type) + " " + Nums({x, y, z, brightness}) + ")");
        lights.push_back(std::make_unique<Light>(mgr));
        return lights.back().get();
    }
    // Logged and answered with nullptr, so callers see no current scene.
    RkScene* pGetCurrentScene() override { return Write(name + ".pGetCurrentScene()"), nullptr; }
    // Not logged; only NewView sets a camera, so nested views return nullptr here.
    Ovex3DCamera* pGetCurrentCamera() override { return camera.get(); }
    void AddToProximityLOD(float x, float y, float z) override { Write(name + ".AddToProximityLOD(" + Nums({x, y, z}) + ")"); }
    void CheckProximity() override { Write(name + ".CheckProximity()"); }
    void SetTitle(const char* title) override
    {
        Write(name + ".SetTitle(" + std::string(kittext::View(title)) + ")");
        Ovex3DContainer::SetTitle(title);
    }
    void LogonToServer() override { Write(name + ".LogonToServer()"); }
    void InitializeContainer() override { Write(name + ".InitializeContainer()"); }
    // The inline queue's commands and what it hands over.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Inline begin and end commands log lParam as text, and WM_SIZE logs a bare line; each
        // returns 0 without reaching the base, while every other message goes to the base class.
        if (msg == WM_COMMAND && (wParam == CMD_INLINEBEGIN || wParam == CMD_INLINEEND))
            return Write(name + (wParam == CMD_INLINEBEGIN ? ".InlineBegin(" : ".InlineEnd(") +
                         std::string(kittext::View(reinterpret_cast<const char*>(lParam))) + ")"), 0;
        if (msg == WM_SIZE)
            return Write(name + ".Size()"), 0;
        return Ovex3DContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    // Unlike Object's version, the view's texture request reports 1.
    int TextureMe(const char* file, const char* cacheName, int, int) override
    {
        return Write(name + ".TextureMe(" + std::string(kittext::View(file)) + "," + std::string(kittext::View(cacheName)) + ")"), 1;
    }
    RkClump* CreateSprite(const char* file, const char* cacheName, int, int) override
    {
        Write(name + ".CreateSprite(" + std::string(kittext::View(file)) + "," + std::string(kittext::View(cacheName)) + ")");
        return nullptr;
    }
    void SetSoundFile(const char* file) override { Write(name + ".SetSoundFile(" + std::string(kittext::View(file)) + ")"); }
    void SetImageFile(const char* file) override { Write(name + ".SetImageFile(" + std::string(kittext::View(file)) + ")"); }

    // Titles of the viewpoints, in order.
    std::vector<std::string> ViewPointTitles()
    {
        // Walks the viewpoints container's children in link order; with no container the list is
        // empty.
        std::vector<std::string> titles;
        if (OvexContainer* viewpoints = pGetViewPointsContainer())
            for (OvexLinkList* link = viewpoints->pGetFirstChild(); link; link = link->pGetNextSibling()) {
                char title[256] = {};
                // Each child is read as an OvexObject; titles are cut to 255 characters by the
                // buffer.
                static_cast<OvexObject*>(link)->GetTitle(title, sizeof title);
                titles.emplace_back(title);
            }
        return titles;
    }

    std::string name;
    OvexSessionMgr* mgr;
    HWND window = nullptr;
    bool refuseInstances = false;
    std::unique_ptr<Camera> camera;
    std::vector<std::unique_ptr<Light>> lights;
};

// A session with the managers the objects need, and one recording view.
class Session {
public:
    // Global window, queue and handle state is reset before the managers are made; the resource
    // manager is given this session before being attached to it.
    Session()
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        InitializeHandleArray();
        Log().clear();
        AfterCall() = nullptr;
        NextId() = 0;
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        session.pSetOvexResourceMgr(resources.get());
        session.pSetOvexContainerMgr(&containerMgr);
        session.pSetOvexInstantiationMgr(&factory);
    }
    // The hook is cleared first so no test callback runs during teardown, and the managers are
    // detached before the resource manager is destroyed.
    ~Session()
    {
        AfterCall() = nullptr;
        session.pSetOvexInstantiationMgr(nullptr);
        session.pSetOvexContainerMgr(nullptr);
        session.pSetOvexResourceMgr(nullptr);
        resources.reset();
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }
    // Not copyable because the managers and every view keep the address of this object's session
    // member.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::unique_ptr<View> NewView()
    {
        // The top view has a viewpoints container and a camera and keeps a pointer to this
        // Session's session manager; the caller owns it.
        auto view = std::make_unique<View>(nullptr, &session, "view", true);
        view->camera = std::make_unique<Camera>(&session);
        return view;
    }

    // Declared before the container and instantiation managers, which are initialised with its
    // address.
    OvexSessionMgr session;
    std::unique_ptr<OvexResourceMgr> resources;
    OvexContainerMgr containerMgr{&session};
    OvexInstantiationMgr factory{&session};
};

} // namespace recording
