#pragma once
// The 3D view's clipping planes. A world is given the planes of its size when it is loaded (a box wider than
// kLargeWorldExtent on any axis the large ones), and its viewpoints their own; before each frame the kit fits
// them where something in view reaches past them (near in to it, far to infinity with float depth).

inline constexpr float kLargeWorldExtent = 10;
inline constexpr float kNearLarge = 1.0f;
inline constexpr float kFarLarge = 20000;
inline constexpr float kNearSmall = 0.05f;
inline constexpr float kFarSmall = 1000;
// Where the GL has no float depth, the most far may be of near when the planes are fitted: the depth precision
// of the large planes.
inline constexpr float kClipDepthRatio = kFarLarge / kNearLarge;
