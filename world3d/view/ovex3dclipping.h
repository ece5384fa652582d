#pragma once
// The 3D view's clipping planes. A world is given the planes of its size when it is loaded (a box wider than
// kLargeWorldExtent on any axis the large ones), and its viewpoints their own; before each frame the planes
// are widened where they would cut the world that the camera looks at (a world far wider than the far plane,
// or small beside the near one), never further apart than the large planes are.

inline constexpr float kLargeWorldExtent = 10;
inline constexpr float kNearLarge = 1.0f;
inline constexpr float kFarLarge = 20000;
inline constexpr float kNearSmall = 0.05f;
inline constexpr float kFarSmall = 1000;
// The most far may be of near when the planes are widened: the depth precision of the large planes.
inline constexpr float kClipDepthRatio = kFarLarge / kNearLarge;
