// The shared steps of a build.

#include "vrml/qvbuild.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/paint.h"
#include "platform/win32/stopsignals.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "vrml/qverror.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvstate.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dviewpoint.h"
#include "kit/core/ovexobjectregistry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Shapes drawn one by one at the start of a build, and the spacing of the redraws after them.
constexpr unsigned CADENCE_FIRST_SHAPES = 10;
constexpr unsigned CADENCE_EVERY = 10;
constexpr DWORD CADENCE_MIN_INTERVAL_MS = 100;
constexpr DWORD CADENCE_COST_FACTOR = 4;
// A redraw also waits until the shapes built have grown by at least a half since the last one: a redraw costs
// about as much as the shapes it draws, so all the redraws of a build together cost no more than about three
// draws of the finished world, however many shapes it has.
constexpr unsigned CADENCE_GROWTH_DIVISOR = 2;
// The least time between two message pumps of a build that let timers through, and how many times as long
// as the last such pump took the next one waits at least.
constexpr DWORD PUMP_TIMER_INTERVAL_MS = 50;
constexpr DWORD PUMP_TIMER_COST_FACTOR = 4;
// A pump that took long for another reason (a box the user answered) delays the timers no more than this.
constexpr DWORD PUMP_TIMER_MAX_INTERVAL_MS = 1000;

constexpr float ENTRY_NEAR = 0.05f;
constexpr float ENTRY_FAR = 20000.0f;
constexpr float ENTRY_VIEW_ANGLE = 0.785f;

// A view whose "Entry View" was framed on its world (it has no camera of its own), and where that left the
// camera: while the camera is still there, the user has not moved, and content that arrives later (inlines)
// frames the Entry View anew.
struct FramedEntry {
    OvexWeak<Ovex3DContainer> view;
    OvexWeak<Ovex3DViewPoint> viewpoint;
    _Ovex3dPoint position;
    _Ovex3dPoint look;
    _Ovex3dPoint up;
};

std::vector<FramedEntry>& FramedEntries()
{
    static std::vector<FramedEntry> entries;
    return entries;
}

// Forgets the view's entry, and those of views that have died (a new view may have taken their address).
void ForgetFramedEntry(const Ovex3DContainer* view)
{
    std::erase_if(FramedEntries(), [view](const FramedEntry& e) { return !e.view.IsLive() || e.view.Is(view); });
}

bool SamePoint(const _Ovex3dPoint& a, const _Ovex3dPoint& b)
{
    constexpr float SAME = 1e-4f;
    return std::fabs(a.x - b.x) <= SAME && std::fabs(a.y - b.y) <= SAME && std::fabs(a.z - b.z) <= SAME;
}

// Frames the viewpoint on the view's world, goes there and notes where the camera now is.
void FrameEntryView(Ovex3DContainer* view, Ovex3DViewPoint* viewpoint)
{
    view->ComputeDefaultViewPoint(viewpoint);
    viewpoint->fSetNearClipping(ENTRY_NEAR);
    viewpoint->fSetFarClipping(ENTRY_FAR);
    viewpoint->fSetViewWindowBase(ENTRY_VIEW_ANGLE);
    view->GoToViewPoint(viewpoint, 0);
    ForgetFramedEntry(view);
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    if (!camera)
        return;
    FramedEntry entry{view, viewpoint, {}, {}, {}};
    camera->GetPosition(&entry.position);
    camera->GetLookAt(&entry.look);
    camera->GetLookUp(&entry.up);
    FramedEntries().push_back(entry);
}

} // namespace

int QvPumpMessages(QvState* state)
{
    // The view is asked for by its serial after the pump: a view without a window of its own may die too.
    const OvexWeak<Ovex3DContainer> container(state->container);
    // The view's timers walk all its children, which a big world has tens of thousands of: a build that
    // let them through after every node would be quadratic. Their turns also wait a few times as long as the
    // last turn took, so that as the world grows they keep to a bounded share of the build. Between their
    // turns they stay due and wait (the host's deadline check is one of them).
    const DWORD now = GetTickCount();
    const DWORD wait = std::clamp<DWORD>(PUMP_TIMER_COST_FACTOR * state->lastTimerPumpCost, PUMP_TIMER_INTERVAL_MS,
                                         PUMP_TIMER_MAX_INTERVAL_MS);
    // Once the run's time is past they go at once: the host's deadline check ends the run.
    const bool timers = !state->timersPumped || now - state->lastTimerPump >= wait || win32::StopOrDeadlineCame();
    if (!QvDispatchWaitingMessages(state->window, timers) || !container.IsLive())
        state->container = nullptr;
    if (timers) {
        state->timersPumped = true;
        state->lastTimerPump = GetTickCount();
        state->lastTimerPumpCost = state->lastTimerPump - now;
    }
    return state->container ? 1 : 0;
}

namespace {

int traversalStepLimit = QV_MAX_TRAVERSAL_STEPS;

} // namespace

int QvTraversalStepLimit() { return traversalStepLimit; }

int QvSetTraversalStepLimit(int steps) { return std::exchange(traversalStepLimit, steps); }

bool QvStepsUsedUp(const QvState* state) { return state->progress > traversalStepLimit; }

bool QvBuildStep(QvState* state, bool dispatch)
{
    if (state->container) {
        // The first step past the limit is the one the cut falls on: it is told once, with the document built.
        if (++state->progress == traversalStepLimit + 1)
            QvPostBuildCut(QvBuildCut::StepLimit, state->baseUrl, {}, traversalStepLimit);
        state->container->lSetStatusCurrent(state->progress, VIEW3D_GAUGE_BUILD);
        state->container->RenderStatusGuage(0, nullptr, nullptr);
    }
    if (dispatch)
        QvPumpMessages(state);
    else if (state->container && state->window && !IsWindow(state->window))
        state->container = nullptr;
    return state->container && !QvStepsUsedUp(state);
}

void QvRedraw(QvState* state)
{
    if (!state->container)
        return;
    if (Ovex3DCamera* camera = state->container->pGetCurrentCamera())
        camera->CheckProximityContainers();
    if (state->window && !IsWindow(state->window)) {
        state->container = nullptr;
        return;
    }
    state->container->Render(0, nullptr, nullptr);
    if (state->window && !IsWindow(state->window))
        state->container = nullptr;
}

void QvShowBuiltWorld(QvState* state)
{
    if (!state->container)
        return;
    if (Ovex3DCamera* camera = state->container->pGetCurrentCamera())
        camera->CheckProximityContainers();
    const HWND paintWindow = state->container->hwndGetPaintWindow();
    if (!paintWindow || !IsWindow(paintWindow) || (state->window && !IsWindow(state->window))) {
        state->container = nullptr;
        return;
    }
    // The steps after a build only invalidate (the gauge's removal, the view's initialisation, the entry
    // view's framing): this one paint draws the finished world once.
    InvalidateRect(paintWindow, nullptr, FALSE);
    UpdateWindow(paintWindow);
    if (state->window && !IsWindow(state->window))
        state->container = nullptr;
}

void QvRedrawCadence(QvState* state)
{
    if (state->lodDepth != 0)
        return;
    const unsigned count = ++state->shapeCount;
    if (count >= CADENCE_FIRST_SHAPES) {
        // Every tenth shape alone would redraw a big world quadratically often: also wait for the clock, at
        // least a few times as long as the last redraw took, so that redraws of a growing scene keep to a
        // bounded share of the build.
        const DWORD wait = std::max<DWORD>(CADENCE_MIN_INTERVAL_MS, CADENCE_COST_FACTOR * state->lastRedrawCost);
        const bool grown = (count - state->shapesAtRedraw) * CADENCE_GROWTH_DIVISOR >= state->shapesAtRedraw;
        if (count % CADENCE_EVERY != 0 || !grown || GetTickCount() - state->lastRedrawTime < wait)
            return;
    }
    const DWORD start = GetTickCount();
    state->shapesAtRedraw = count;
    QvRedraw(state);
    state->lastRedrawTime = GetTickCount();
    state->lastRedrawCost = state->lastRedrawTime - start;
}

bool QvDeleteViewPoint(Ovex3DContainer* view, const char* title)
{
    OvexContainer* viewpoints = view ? view->pGetViewPointsContainer() : nullptr;
    if (!viewpoints)
        return false;
    for (OvexLinkList* link = viewpoints->pGetFirstChild(); link; link = link->pGetNextSibling()) {
        auto* object = dynamic_cast<OvexObject*>(link);
        if (!object)
            continue;
        char current[1000] = {};
        object->GetTitle(current, sizeof(current));
        if (kittext::EqualsNoCase(current, title)) {
            delete object;
            return true;
        }
    }
    return false;
}

void QvMakeEntryView(QvState* state, int keep)
{
    Ovex3DContainer* view = state->container;
    if (!view)
        return;
    QvDeleteViewPoint(view, QV_ENTRY_VIEW);
    ForgetFramedEntry(view);
    if (Ovex3DViewPoint* viewpoint = view->CreateViewPoint()) {
        viewpoint->SetTitle(QV_ENTRY_VIEW);
        viewpoint->nSetProjection(2);
        viewpoint->ptSetLookAt({0, 0, -3});
        viewpoint->ptSetPosition({0, 0, 2});
        viewpoint->ptSetLookUp({0, 1, 0});
        viewpoint->ptSetOrientationAxis({0, 0, 1});
        viewpoint->fSetOrientationAngle(0);
        if (!keep) {
            FrameEntryView(view, viewpoint);
        } else {
            viewpoint->fSetNearClipping(ENTRY_NEAR);
            viewpoint->fSetFarClipping(ENTRY_FAR);
            viewpoint->fSetViewWindowBase(ENTRY_VIEW_ANGLE);
            view->GoToViewPoint(viewpoint, 0);
        }
    }
}

bool QvReframeEntryView(Ovex3DContainer* view)
{
    auto& entries = FramedEntries();
    const auto found = std::find_if(entries.begin(), entries.end(), [view](const FramedEntry& e) { return e.view.Is(view); });
    if (found == entries.end())
        return false;
    const FramedEntry entry = *found;
    OvexContainer* viewpoints = view->pGetViewPointsContainer();
    Ovex3DCamera* camera = viewpoints ? view->pGetCurrentCamera() : nullptr;
    Ovex3DViewPoint* viewpoint = entry.viewpoint.Get();
    const bool current = camera && viewpoint && viewpoints->ChildObjectFromTitle(QV_ENTRY_VIEW) == viewpoint;
    _Ovex3dPoint position, look, up;
    if (camera) {
        camera->GetPosition(&position);
        camera->GetLookAt(&look);
        camera->GetLookUp(&up);
    }
    // Once the user has moved (or the viewpoint went), the camera is theirs.
    if (!current || !SamePoint(position, entry.position) || !SamePoint(look, entry.look) || !SamePoint(up, entry.up)) {
        ForgetFramedEntry(view);
        return false;
    }
    FrameEntryView(view, viewpoint);
    return true;
}

void QvBuildWorld(QvState* state, QvGroup* root, int nodeCount)
{
    state->nodeCount = nodeCount;
    if (Ovex3DContainer* view = state->container) {
        state->progress = 0;
        view->lSetStatusCurrent(0, VIEW3D_GAUGE_BUILD);
        view->lSetStatusMax(state->nodeCount, VIEW3D_GAUGE_BUILD);
        view->bSetDisplayStatusOn(VIEW3D_GAUGE_BUILD);
        view->RenderStatusGuage(0, nullptr, nullptr);
    }
    if (root) {
        QvMakeEntryView(state, 1);
        QvRedraw(state);
        root->traverse(state);
    }
    if (!state->container)
        return;
    // The pump goes first: the gauge's removal only invalidates, and a paint between would draw the world
    // before its initialisation. The load's end draws it (QvShowBuiltWorld).
    const OvexWeak<Ovex3DContainer> view(state->container);
    if (QvPumpMessages(state))
        view.Get()->InitializeContainer();
    if (Ovex3DContainer* live = view.Get()) {
        live->RemoveStatusGuage();
        live->bSetDisplayStatusOff(VIEW3D_GAUGE_PARSE);
        live->bSetDisplayStatusOff(VIEW3D_GAUGE_BUILD);
    }
}
