#pragma once
// The kit's one OpenGL context: OpenGL 2.1 compatibility profile, off-screen through EGL on Mesa's
// surfaceless platform. Made on first need and kept for the life of the process.

namespace rk {

// Makes the context current, creating it the first time; false (error NoRenderContext) when no EGL display
// or context can be had. A failure is remembered, so later calls fail at once.
bool EnsureGL();
// True when a context exists (without trying to make one).
bool HaveGL();

} // namespace rk
