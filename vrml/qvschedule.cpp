// The scheduler of the request queue: one request posted at a time, inline worlds first.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexweak.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/window.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvurlrecord.h"
#include "world3d/view/ovex3dcontainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The download status line while requests are served.
constexpr char kLoadingPrefix[] = "Loading: ";

// The spellings that make a request a world to the scheduler (case as written: "Wrl" is none).
bool NamesWorld(std::string_view url)
{
    for (std::string_view type : {".WRL", ".wrl", ".WRZ", ".wrz", ".CGI", ".cgi", ".RWX", ".rwx", ".IV", ".iv"})
        if (url.find(type) != std::string_view::npos)
            return true;
    return false;
}

QvUrlRecord* Next(QvUrlRecord* request) { return static_cast<QvUrlRecord*>(request->pGetNextSibling()); }

// Posts the request's URL to the paint window of the target's frame, else of the target; the URL goes as a
// copy in the kit's store, since the record may be gone before the message is read.
void Post(QvUrlRecord* request)
{
    OvexObject* target = request->GetTarget();
    HWND window = target->hwndGetPaintWindow();
    if (auto* container = dynamic_cast<OvexContainer*>(target))
        if (OvexContainer* frame = container->pGetFrameContainer(); frame && OvexObjectRegistry::IsLive(frame))
            if (HWND frameWindow = frame->hwndGetPaintWindow(); frameWindow && IsWindow(frameWindow))
                window = frameWindow;
    request->sent = 1;
    ovexkit::PostTextMessage(window, WM_OVEXCOMM, CMD_GETINLINEURL, request->GetURL(), target->pGetSessionMgr());
}

} // namespace

bool QvRequestTargetLives(const QvUrlRecord* request)
{
    return request->GetTarget() && (!request->targetWindow || IsWindow(request->targetWindow));
}

namespace {

// A request can be posted when its target and the target's window live. One whose target is gone is
// deleted; one whose target has no window is marked sent, since there is nowhere to post it (a delivery
// for its URL still serves it).
enum class Fate { Post, Drop, Skip };

Fate FateOf(const QvUrlRecord* request)
{
    if (!request->GetURL() || !QvRequestTargetLives(request))
        return Fate::Drop;
    return request->targetWindow ? Fate::Post : Fate::Skip;
}

// Carries out the request's fate (posted, deleted, or marked as sent without posting) and tells which it was.
Fate Settle(QvUrlRecord* request)
{
    const Fate fate = FateOf(request);
    switch (fate) {
    case Fate::Post:
        Post(request);
        break;
    case Fate::Drop:
        delete request;
        break;
    case Fate::Skip:
        request->sent = 1;
        break;
    }
    return fate;
}

} // namespace

namespace {

// The view whose download status shows the requests' progress, and what it shows.
struct ShownProgress {
    OvexWeak<Ovex3DContainer> view;
    long served = -1;
    long asked = -1;
};

ShownProgress& Shown()
{
    static ShownProgress shown;
    return shown;
}

constexpr std::size_t kStatusCapacity = 256;
constexpr long kGaugeSteps = 32;
constexpr long kEveryChangeUpTo = 64;

// Whether the view's download status is the requests' progress line.
bool ShowsProgress(Ovex3DContainer& view)
{
    char text[kStatusCapacity] = "";
    view.GetStatusInfo(text, sizeof text);
    return std::strncmp(text, kLoadingPrefix, std::strlen(kLoadingPrefix)) == 0;
}

void ClearProgress(ShownProgress& shown)
{
    if (Ovex3DContainer* view = shown.view.Get(); view != nullptr && ShowsProgress(*view))
        view->ReplaceStatus("");
    shown = ShownProgress{};
}

void ShowProgress()
{
    ShownProgress& shown = Shown();
    const long pending = QvRequestQueue ? QvRequestQueue->ChildCount() : 0;
    const long asked = std::max(QvRequestsAsked(), pending);
    if (pending == 0) {
        QvForgetRequestsAsked();
        ClearProgress(shown);
        return;
    }
    // The view the first request is for: the outermost 3D container that holds its target (an inline's
    // placeholder is a 3D container inside the view).
    auto* first = static_cast<QvUrlRecord*>(QvRequestQueue->pGetFirstChild());
    Ovex3DContainer* view = nullptr;
    for (OvexObject* holder = QvRequestTargetLives(first) ? first->GetTarget() : nullptr; holder;
         holder = holder->pGetParentContainer())
        if (auto* container = dynamic_cast<Ovex3DContainer*>(holder))
            view = container;
    if (view == nullptr || (view->nGetHUDMode() & VIEW3D_HUD_DOWNLOAD_STATUS) == 0 || !IsWindow(view->hwndGetPaintWindow()))
        return;
    if (!shown.view.Is(view))
        ClearProgress(shown);
    const long served = asked - pending;
    // Thousands of requests redraw the line a few dozen times, not once each.
    const bool due = asked <= kEveryChangeUpTo
                         ? asked != shown.asked || served != shown.served
                         : shown.asked <= 0 || served * kGaugeSteps / asked != shown.served * kGaugeSteps / shown.asked;
    if (!due)
        return;
    char text[kStatusCapacity];
    std::snprintf(text, sizeof text, "%s%ld of %ld", kLoadingPrefix, served, asked);
    shown.view = view;
    const OvexWeak<Ovex3DContainer> alive(view);
    view->ReplaceStatus(text);
    if (!alive.IsLive())
        return;
    shown.served = served;
    shown.asked = asked;
}

void PostNext()
{
    // A world that can be posted goes first; worlds that cannot are settled on the way.
    for (auto* request = static_cast<QvUrlRecord*>(QvRequestQueue->pGetFirstChild()); request;) {
        QvUrlRecord* following = Next(request);
        if (!request->sent && request->GetURL() && NamesWorld(request->GetURL()) && Settle(request) == Fate::Post)
            return;
        request = following;
    }
    // Else the first request not yet sent; one that cannot be posted is settled and nothing is posted.
    for (auto* request = static_cast<QvUrlRecord*>(QvRequestQueue->pGetFirstChild()); request; request = Next(request)) {
        if (request->sent)
            continue;
        Settle(request);
        return;
    }
}

} // namespace

void QvTakeFinishedProgressOut()
{
    if (QvRequestQueue && QvRequestQueue->pGetFirstChild())
        return;
    if (Ovex3DContainer* view = Shown().view.Get(); view != nullptr && ShowsProgress(*view))
        view->SetStatusInfo("");
}

bool QvRequestAwaited()
{
    if (!QvRequestQueue)
        return false;
    // The request posted last stands near the front: the queue is served in order.
    for (auto* request = static_cast<QvUrlRecord*>(QvRequestQueue->pGetFirstChild()); request; request = Next(request))
        if (request->sent && request->targetWindow && QvRequestTargetLives(request))
            return true;
    return false;
}

void QvScheduleNextRequest()
{
    if (!QvRequestQueue)
        return;
    PostNext();
    ShowProgress();
}
