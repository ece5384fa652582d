#pragma once
// The traversal state of one build: the view being built, the counters of the gauges and the redraw
// cadence, the camera bookkeeping, the enclosing anchors, and the element stacks through which property
// nodes reach the shapes after them.

#include "platform/win32/wintypes.h"

#include <cstdint>
#include <string>

class Ovex3DContainer;
class QvNode;
class QvUrlRecord;

// One entry of an element stack: the property node in effect and the separator depth it was pushed at.
class QvElement {
public:
    // Kinds of element; plain property elements are QV_ELEMENT_PROPERTY.
    enum Type {
        QV_ELEMENT_PROPERTY = 0,
        QV_ELEMENT_ORTHOGRAPHIC = 1,
        QV_ELEMENT_PERSPECTIVE = 2,
        QV_ELEMENT_DIRECTIONAL = 3,
        QV_ELEMENT_POINT = 4,
        QV_ELEMENT_SPOT = 5,
        QV_ELEMENT_TRANSFORM_MARKER = 6,
        QV_ELEMENT_MATRIX = 7,
        QV_ELEMENT_ROTATION = 8,
        QV_ELEMENT_SCALE = 9,
        QV_ELEMENT_TRANSFORM = 10,
        QV_ELEMENT_TRANSLATION = 11,
        QV_ELEMENT_ROTOR = 12,
    };

    QvElement(QvNode* node, int type) : node(node), type(type) {}
    virtual ~QvElement() = default;
    QvElement(const QvElement&) = delete;
    QvElement& operator=(const QvElement&) = delete;

    int depth = -1;
    QvElement* next = nullptr;
    QvNode* node = nullptr;
    int type = QV_ELEMENT_PROPERTY;
};

// The stacks of QvState, by the node kind each holds.
enum QvStack : int {
    QV_STACK_CAMERA = 0,
    QV_STACK_COORDINATE3 = 1,
    QV_STACK_FONT_STYLE = 2,
    QV_STACK_LIGHT = 3,
    QV_STACK_MATERIAL_BINDING = 4,
    QV_STACK_MATERIAL = 5,
    QV_STACK_NORMAL_BINDING = 6,
    QV_STACK_NORMAL = 7,
    QV_STACK_SHAPE_HINTS = 8,
    QV_STACK_TEXTURE2 = 9,
    QV_STACK_TEXTURE2_TRANSFORM = 10,
    QV_STACK_TEXTURE_COORDINATE2 = 11,
    QV_STACK_TRANSFORMATION = 12,
    QV_STACK_BASE_COLOR = 13,
    QV_STACK_COLLISION_DETECTION = 14,
    QV_STACK_GRAVITY = 15,
    QV_STACK_AXIS_ALIGNMENT = 16,
    QV_STACK_COUNT = 17,
};

// A build stops after this many traversal steps (unless QvSetTraversalStepLimit says otherwise): a world that
// USEs subtrees twice per level would otherwise take exponential time. What was built until then stays, and
// the cut is told.
inline constexpr int QV_MAX_TRAVERSAL_STEPS = 1000000;

class QvState {
public:
    QvState();
    ~QvState();
    QvState(const QvState&) = delete;
    QvState& operator=(const QvState&) = delete;

    // Pushes the element on a stack at the current separator depth.
    void addElement(int stack, QvElement* element);
    void push() { ++depth; }
    // Leaves a separator level: every element pushed deeper is deleted.
    void pop();
    // Deletes the head element of one stack.
    void popElement(int stack);
    // The newest element of a stack, or null.
    QvElement* top(int stack) const { return stack >= 0 && stack < QV_STACK_COUNT ? stacks[stack] : nullptr; }
    // The node of the newest element of a stack, as the node type that stack holds; null when empty.
    template <class Node>
    const Node* topNode(int stack) const
    {
        const QvElement* element = top(stack);
        return element ? static_cast<const Node*>(element->node) : nullptr;
    }

    Ovex3DContainer* container = nullptr;
    unsigned shapeCount = 0;
    // What the build made that draws: shapes with faces, inlines' and sprites' placeholders (LOD levels too).
    unsigned drawnCount = 0;
    int cameraSeen = 0;
    int lodDepth = 0;
    QvUrlRecord* anchorRoot = nullptr;
    HWND window = nullptr;
    int nodeCount = 0;
    int progress = 0;
    int cameraChoice = -1;
    int insideCameras = 0;
    int inlineMode = 0;
    int cameraIndex = 0;
    int depth = 0;
    QvElement** stacks = nullptr;
    // Window-layer time of the last cadence redraw, for the pacing of big worlds.
    std::uint32_t lastRedrawTime = 0;
    std::uint32_t lastRedrawCost = 0; // milliseconds the last progressive redraw took
    unsigned shapesAtRedraw = 0;       // shapes built when it was made
    // Window-layer time the build last let timers through its message pumps.
    std::uint32_t lastTimerPump = 0;     // when the last pump that let timers through ended
    std::uint32_t lastTimerPumpCost = 0; // milliseconds it took
    bool timersPumped = false;
    // The URL of the content being built: relative names (anchors, inlines, textures) resolve against it.
    std::string baseUrl;
};
