// Building the grouping nodes: children in order, with the stack changes of each kind of group, the
// "Cameras" switch and the levels of detail.

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "vrml/qvbuild.h"
#include "vrml/qvlists.h"
#include "vrml/qvnodes.h"
#include "vrml/qvshapestate.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcontainer.h"

namespace {

// The second argument of QvBuildStep: true dispatches waiting messages during the step, false only
// advances the gauge.
constexpr bool DISPATCH = true;
constexpr bool GAUGE_ONLY = false;

// Traverses the children in order; stops once the view is gone or the build used up its steps.
void TraverseChildren(const QvGroup* group, QvState* state, int from = 0, int to = -1)
{
    // `from` and `to` are inclusive, and `to` below 0 means through the last child. With 5
    // children, from=2, to=2 gives end=3 and visits child 2 only; to=9 gives end=5. A negative
    // `from` starts at 0. Null children are skipped, and the check runs before each child because
    // a child's build can close the view.
    const int count = group->getNumChildren();
    const int end = to < 0 ? count : std::min(to + 1, count);
    for (int i = std::max(from, 0); i < end; ++i) {
        if (!state->container || QvStepsUsedUp(state))
            return;
        if (QvNode* child = group->getChild(i))
            child->traverse(state);
    }
}

// whichChild values: none and all.
constexpr int SWITCH_NONE = -1;
constexpr int SWITCH_ALL = -3;

// Null when the made object is not a container.
Ovex3DContainer* NewNestedView(Ovex3DContainer* in)
{
    return dynamic_cast<Ovex3DContainer*>(in->InstantiateObject(CID_3DCONTAINER, nullptr, nullptr, nullptr));
}

} // namespace

// There is no push or pop, so properties set among the children stay in effect for later siblings.
void QvGroup::traverse(QvState* state)
{
    if (QvBuildStep(state, GAUGE_ONLY))
        TraverseChildren(this, state);
}

void QvUnknownNode::traverse(QvState* state) { QvBuildStep(state, GAUGE_ONLY); }

// The pop runs even when the children stopped early, which keeps the push and pop balanced.
void QvSeparator::traverse(QvState* state)
{
    if (!QvBuildStep(state, GAUGE_ONLY))
        return;
    state->push();
    TraverseChildren(this, state);
    state->pop();
}

void QvHUD::traverse(QvState* state)
{
    if (QvBuildStep(state, GAUGE_ONLY))
        TraverseChildren(this, state);
}

void QvBlinker::traverse(QvState* state) { QvBuildStep(state, DISPATCH); }

// Traversal goes on only when the build step succeeds.
void QvTransformSeparator::traverse(QvState* state)
{
    if (!QvBuildStep(state, DISPATCH))
        return;
    auto* marker = new QvElement(this, QvElement::QV_ELEMENT_TRANSFORM_MARKER);
    state->addElement(QV_STACK_TRANSFORMATION, marker);
    TraverseChildren(this, state);
    // The transformations pushed inside end here; every other stack keeps what the children pushed.
    bool markerThere = false;
    // The marker may be gone if a child popped below it; then nothing is popped. Otherwise, for a
    // marker with a Translation and a Rotation above it, three pops are made.
    for (const QvElement* e = state->top(QV_STACK_TRANSFORMATION); e && !markerThere; e = e->next)
        markerThere = e == marker;
    if (!markerThere)
        return;
    while (state->top(QV_STACK_TRANSFORMATION) != marker)
        state->popElement(QV_STACK_TRANSFORMATION);
    state->popElement(QV_STACK_TRANSFORMATION);
}

void QvSwitch::traverse(QvState* state)
{
    if (!QvBuildStep(state, DISPATCH))
        return;
    const int which = whichChild.value;
    // A switch named Cameras, matched without case, traverses every child whatever whichChild is.
    // The choice goes to the state: all maps to 0, and any other value passes as it is. The camera
    // fields are reset afterwards.
    if (kittext::EqualsNoCase(getName().view(), "Cameras")) {
        state->cameraChoice = which == SWITCH_ALL ? 0 : which;
        state->insideCameras = 1;
        state->cameraIndex = 0;
        TraverseChildren(this, state);
        state->insideCameras = 0;
        state->cameraIndex = 0;
        state->cameraChoice = -1;
        return;
    }
    // Any value other than all or an index below the child count builds nothing.
    if (which == SWITCH_ALL)
        TraverseChildren(this, state);
    else if (which != SWITCH_NONE && which >= 0 && which < getNumChildren())
        TraverseChildren(this, state, which, which);
}

void QvLOD::traverse(QvState* state)
{
    // A LOD with no children or a non-finite field builds nothing.
    if (!QvBuildStep(state, GAUGE_ONLY) || getNumChildren() == 0 || !QvNodeIsFinite(*this))
        return;
    Ovex3DContainer* view = state->container;
    Ovex3DContainer* levels = NewNestedView(view);
    if (!levels)
        return;
    // One nested view holds the levels, with proximity centred on the node's center. Each child is
    // built into its own nested level view by pointing state->container at it, and the outer view
    // is restored afterwards.
    levels->AddToProximityLOD(center.value[0], center.value[1], center.value[2]);
    // Counts nested LODs, so that only the outermost one runs the redraw cadence.
    ++state->lodDepth;
    const std::vector<float> ranges = QvLodRanges(range.values, range.num, getNumChildren());
    for (int i = 0; i < getNumChildren(); ++i) {
        Ovex3DContainer* level = NewNestedView(levels);
        // When a level view cannot be made, the build returns without CheckProximity.
        if (!level) {
            state->container = view;
            --state->lodDepth;
            return;
        }
        level->fSetLevelRange(ranges[static_cast<std::size_t>(i)]);
        state->container = level;
        if (QvNode* child = getChild(i))
            child->traverse(state);
        if (!state->container) {
            // The view closed while a level was built: it stays gone.
            --state->lodDepth;
            return;
        }
        state->container = view;
        // When the steps run out, later children get no level, but CheckProximity still runs.
        if (QvStepsUsedUp(state))
            break;
    }
    levels->CheckProximity();
    state->container = view;
    --state->lodDepth;
    if (state->lodDepth == 0)
        QvRedrawCadence(state);
}
