#pragma once
// A kit session with a recording VRML reader, for the 3D view's own tests: views made by the session's
// factory, each in a "3DOvexContainer" window of its own, not yet set up.

#include "kitsession.h"
#include "recordingreader.h"

#include "kit/core/classids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dshape.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class View3DTest : public KitSession {
protected:
    // A view of class 37 from the session's factory in `parent` (the session container when null), with a
    // window of the kit's 3D class.
    Ovex3DContainer* MakeView(OvexContainer* parent = nullptr)
    {
        OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(
            CID_3DCONTAINER, "", parent != nullptr ? parent : mgr->pGetSessionContainer(), nullptr);
        Ovex3DContainer* view = View3DFromObject(made);
        EXPECT_NE(view, nullptr);
        if (view != nullptr)
            Attach(view);
        return view;
    }
    // A view of a test's own class.
    template <typename View>
    View* MakeViewOf()
    {
        auto* view = new View(CID_3DCONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        Attach(view);
        return view;
    }
    // A view set up for a world: hidden containers, scene, camera and lights.
    Ovex3DContainer* MakeReadyView()
    {
        Ovex3DContainer* view = MakeView();
        view->LightsCamerasAction();
        return view;
    }

    static void Attach(Ovex3DContainer* view)
    {
        HWND hwnd = CreateWindowEx(0, "3DOvexContainer", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        view->hwndSetObject(hwnd);
        view->AttachObjectToWindow(0);
    }

    // A model script of one box `w` x `h` x `d`, written to the test's folder; its path in the kit's form.
    std::string WriteBox(std::string_view name, float w, float h, float d)
    {
        const std::filesystem::path file = std::filesystem::path(config.path) / name;
        std::ofstream(file) << "modelbegin\nclumpbegin\nblock " << w << ' ' << h << ' ' << d
                            << "\nclumpend\nmodelend\n";
        return win32::WindowsPath(file.string());
    }

    // A 3D object child of `view` whose shape is a box `w` x `h` x `d` centred at the origin.
    static Ovex3DObject* AddBox(Ovex3DContainer* view, float w, float h, float d)
    {
        Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            _Ovex3dState state;
            object->SetShapeCube(w, h, d, &state);
        }
        return object;
    }

    static RkCamera* KitCamera(Ovex3DContainer* view)
    {
        Ovex3DCamera* camera = view->pGetCurrentCamera();
        return camera != nullptr ? camera->pGetCamera() : nullptr;
    }

    RecordingReader reader;
};
