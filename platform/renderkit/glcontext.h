#pragma once
// The kit's one OpenGL context: OpenGL 2.1 compatibility profile, off-screen through EGL on Mesa's
// surfaceless platform. Made on first need and kept for the life of the process.

namespace rk {

// Makes the context current, creating it the first time; false (error NoRenderContext) when no EGL display
// or context can be had. A failure is remembered, so later calls fail at once.
bool EnsureGL();
// True when a context exists (without trying to make one).
bool HaveGL();

// Whether the context can draw with reversed float depth: clip control (depth from 0 to 1) and a 32-bit float
// depth buffer a frame buffer takes. Asked of the context once; false without one.
bool FloatDepthAvailable();
// Clip control's depth: 0 to 1 (reversed float depth) or GL's usual -1 to 1. Nothing without clip control.
void ClipDepthZeroToOne(bool zeroToOne);
// For tests of the fallback: the context is taken to lack float depth while `pretend` holds.
void PretendNoFloatDepth(bool pretend);

} // namespace rk
