#pragma once
// The layout helpers the container's layout, painting and message procedure share: the resource manager's
// layout metrics and the line height of a font.

class OvexSession;

namespace containerlayout {

// The resource manager's layout metrics (the defaults without one).
struct Metrics {
    int largeIconWidth = 40;
    int largeIconHeight = 40;
    int smallIconWidth = 20;
    int smallIconHeight = 20;
    int iconTitleWidth = 130;
    int iconTitleHeight = 50;
    int tabWidth = 95;
};

Metrics MetricsOf(OvexSession* session);

// The font manager's line height of `fontIndex`, the font made first when needed; 0 without a font manager.
int LineHeightOf(OvexSession* session, int fontIndex);

// A cell width or height below 1 counts as 1 wherever it divides.
int AtLeastOne(int value);

} // namespace containerlayout
