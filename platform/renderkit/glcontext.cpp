#include "platform/renderkit/glcontext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

struct Context {
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

Context& Gl()
{
    static Context context;
    return context;
}

EGLDisplay OpenDisplay()
{
    // The surfaceless platform needs no window system and no GPU; the default display is the fallback.
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return EGL_NO_DISPLAY;
    return display;
}

EGLContext CreateContext(EGLDisplay display)
{
    if (!eglBindAPI(EGL_OPENGL_API))
        return EGL_NO_CONTEXT;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        config = nullptr; // EGL_KHR_no_config_context: Mesa accepts a context without a config
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
}

} // namespace

bool HaveGL() { return Gl().context != EGL_NO_CONTEXT; }

bool EnsureGL()
{
    Context& gl = Gl();
    if (gl.context != EGL_NO_CONTEXT) {
        if (eglGetCurrentContext() != gl.context)
            eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl.context);
        return true;
    }
    if (gl.tried)
        return Fail(RkError::NoRenderContext, false);
    gl.tried = true;
    gl.display = OpenDisplay();
    if (gl.display == EGL_NO_DISPLAY)
        return Fail(RkError::NoRenderContext, false);
    EGLContext context = CreateContext(gl.display);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(gl.display, context);
        eglTerminate(gl.display);
        gl.display = EGL_NO_DISPLAY;
        return Fail(RkError::NoRenderContext, false);
    }
    gl.context = context;
    return true;
}

} // namespace rk

int rkRenderingAvailable() { return rk::EnsureGL() ? 1 : 0; }
