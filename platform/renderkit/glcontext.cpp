/*
 * Creates an offscreen OpenGL context through EGL, once per process, with no window or surface,
 * and makes it current again whenever it is asked for. EnsureGL makes the only attempt and
 * remembers a failure, so later calls fail at once without retrying; HaveGL just reports whether a
 * context exists. FloatDepthAvailable asks the context once whether reversed float depth can be
 * used and caches the answer. It needs GL 3 or later, clip control, and a frame buffer that
 * accepts a 32-bit float depth buffer. PretendNoFloatDepth can override that answer to false, and
 * ClipDepthZeroToOne changes clip control only when it was found and the setting differs.
 */
#include "platform/renderkit/glcontext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/renderkit/rkobjects.h"

#include <cstdio>
#include <cstring>

// After the Win32 types: the GL headers leave their calling-convention words alone when already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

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
    // Requests a 2.1 context. The version actually obtained is read back from GL_VERSION before
    // float depth is used.
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
}

// What the context offers for reversed float depth, asked once.
struct FloatDepth {
    bool asked = false;
    bool available = false;
    bool pretendNone = false;
    bool zeroToOne = false;
    PFNGLCLIPCONTROLPROC clipControl = nullptr;
};

FloatDepth& Depth()
{
    static FloatDepth depth;
    return depth;
}

bool HasExtension(const char* name)
{
    GLint count = 0;
    // Reads the extensions one at a time through glGetStringi rather than as one string.
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Whether a frame buffer takes a 32-bit float depth buffer (tried on one pixel).
bool FloatDepthBufferWorks()
{
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, 1, 1);
    GLint bound = 0;
    // Saves the caller's frame buffer binding and restores it afterwards, so the probe leaves the
    // same frame buffer bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    // A GL error raised by any call in the probe also counts as failure; the caller clears earlier
    // errors beforehand.
    return complete && glGetError() == GL_NO_ERROR;
}

} // namespace

bool FloatDepthAvailable()
{
    FloatDepth& depth = Depth();
    if (depth.pretendNone)
        return false;
    if (!depth.asked) {
        if (!EnsureGL())
            return false;
        // Marks the question as asked before the checks, so a context that fails them is not asked
        // again and stays unavailable.
        depth.asked = true;
        // Drains errors left by earlier calls, so the probe's error check sees only its own.
        while (glGetError() != GL_NO_ERROR) {
        }
        int major = 0, minor = 0;
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
            return false;
        const bool gl3 = major >= 3;
        const bool gl45 = major > 4 || (major == 4 && minor >= 5);
        // Version 4.5 includes clip control, while GL 3.x needs the extension: 3.3 with
        // GL_ARB_clip_control passes, 4.6 passes without it, and 2.1 fails.
        if (!gl3 || !(gl45 || HasExtension("GL_ARB_clip_control")))
            return false;
        depth.clipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(eglGetProcAddress("glClipControl"));
        depth.available = depth.clipControl != nullptr && FloatDepthBufferWorks();
    }
    return depth.available;
}

void ClipDepthZeroToOne(bool zeroToOne)
{
    FloatDepth& depth = Depth();
    // Skipped when clip control is missing or already set, so repeated calls do no GL work.
    // zeroToOne starts false, matching GL's default depth range of -1 to 1.
    if (!depth.clipControl || depth.zeroToOne == zeroToOne)
        return;
    depth.clipControl(GL_LOWER_LEFT, zeroToOne ? GL_ZERO_TO_ONE : GL_NEGATIVE_ONE_TO_ONE);
    depth.zeroToOne = zeroToOne;
}

void PretendNoFloatDepth(bool pretend) { Depth().pretendNone = pretend; }

bool HaveGL() { return Gl().context != EGL_NO_CONTEXT; }

bool EnsureGL()
{
    Context& gl = Gl();
    if (gl.context != EGL_NO_CONTEXT) {
        // Another context may have been made current since, so this one is made current again.
        if (eglGetCurrentContext() != gl.context)
            eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl.context);
        return true;
    }
    // A failed first attempt is never retried.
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
        // On failure the display is terminated and cleared, so nothing half-made is kept.
        eglTerminate(gl.display);
        gl.display = EGL_NO_DISPLAY;
        return Fail(RkError::NoRenderContext, false);
    }
    gl.context = context;
    return true;
}

} // namespace rk

int rkRenderingAvailable() { return rk::EnsureGL() ? 1 : 0; }
