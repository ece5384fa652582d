#pragma once
// The steps every traversal of a build shares: the build step before each node, the message pump, the
// redraw cadence of shapes, the view's redraw, and the preset viewpoint "Entry View".

class Ovex3DContainer;
class QvGroup;
class QvState;

// The title of the viewpoint a build starts at.
inline constexpr const char* QV_ENTRY_VIEW = "Entry View";

// Before a node is built: counts the step on the build gauge and, with `dispatch`, dispatches the waiting
// messages and checks the window. False when the node must build nothing: the view is gone, or the build
// used up its steps.
bool QvBuildStep(QvState* state, bool dispatch);

// The traversal steps after which a build stops: QV_MAX_TRAVERSAL_STEPS unless set otherwise.
int QvTraversalStepLimit();
// Sets that limit (tests set a small one) and returns the previous one.
int QvSetTraversalStepLimit(int steps);
// Whether the build used up its steps: nothing more is built.
bool QvStepsUsedUp(const QvState* state);

// Dispatches the waiting messages and checks the window; 0 when the view is gone (the state then loses its
// container), else 1.
int QvPumpMessages(QvState* state);

// After a shape or placeholder is made: the first nine shapes are drawn at once, then every tenth when at
// least 100 ms (and four times as long as the last one took) passed since the last cadence redraw and the shapes
// grew by half since. Nothing inside a level of detail.
void QvRedrawCadence(QvState* state);

// Tells the camera's proximity views that the scene changed and draws the view; the view's window is
// checked afterwards.
void QvRedraw(QvState* state);

// After a load's build and entry view: tells the camera's proximity views that the scene changed and draws
// the view once, through its paint (what the steps after the build invalidated is drawn with it).
void QvShowBuiltWorld(QvState* state);

// Replaces the "Entry View" viewpoint: with `keep` at its preset, else framed on the world built so far. It
// draws nothing; the caller draws.
void QvMakeEntryView(QvState* state, int keep);

// Frames the "Entry View" anew on the whole world when the view's world has no camera of its own and the
// user has not moved since it was last framed (content arrived since: inlines); true when it did.
bool QvReframeEntryView(Ovex3DContainer* view);

// Deletes the first viewpoint of the view titled `title` (any case); true when one was deleted.
bool QvDeleteViewPoint(Ovex3DContainer* view, const char* title);

// Builds a parsed world (`nodeCount` nodes) into the state's view: the build gauge, the preset
// "Entry View", every node, then the view's initialisation.
void QvBuildWorld(QvState* state, QvGroup* root, int nodeCount);
