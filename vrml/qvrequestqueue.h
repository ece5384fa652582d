#pragma once
// The reader's one queue of requests for what worlds name (inline worlds, textures, sprite and background
// images, sounds), and the producers' way to add to it.

#include <string_view>

class OvexObject;
class QvState;
class QvUrlRecord;

// The parentless record whose children are the pending requests, in insertion order; null when there is
// no queue (before the reader is initialised or after it is shut down): then nothing is requested.
extern QvUrlRecord* QvRequestQueue;

// Makes the queue when there is none.
void QvMakeRequestQueue();
// Deletes the queue with every pending request.
void QvDeleteRequestQueue();

// Appends a request for `url` (absolute) with the object that receives the result and the container that
// asked; `withAnchor` copies the URL and description of the innermost enclosing anchor of the state.
// Null when there is no queue.
QvUrlRecord* QvQueueRequest(const QvState* state, std::string_view url, OvexObject* inner, OvexObject* target, bool withAnchor);

// How many requests were queued since the scheduler last found the queue empty.
long QvRequestsAsked();
// Starts that count again.
void QvForgetRequestsAsked();

// Posts at most one pending request to the window of the container that asked: worlds before anything
// else. A request whose container or window is gone is deleted, never posted; one whose container has no
// window is marked sent.
void QvScheduleNextRequest();
// True while a request posted to its container's window waits for its answer: the queue goes on by itself.
bool QvRequestAwaited();
// Then the view that asked shows in its heads-up display's download status how many of the requests asked
// since the queue was last empty have been served ("Loading: 3 of 40"); the line goes once the queue is empty.
// The line is redrawn only when the served share crosses one of the view's gauge steps, or the count of
// requests changes while few are asked.
// Called before a served view is drawn: when no request waits any more, the line is taken out of the view
// without a draw of its own, so that the view's next draw shows it gone.
void QvTakeFinishedProgressOut();

// True when the request's target container lives, and its window when it had one.
bool QvRequestTargetLives(const QvUrlRecord* request);

// The anchor in effect: the last child of the state's anchor root, or null.
const QvUrlRecord* QvCurrentAnchor(const QvState* state);
