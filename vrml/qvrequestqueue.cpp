// The request queue and its producers' entry.

#include "vrml/qvrequestqueue.h"

#include "vrml/qvstate.h"
#include "vrml/qvurlrecord.h"

#include <string>

QvUrlRecord* QvRequestQueue = nullptr;

namespace {
// Counts each request QvQueueRequest adds; only QvForgetRequestsAsked resets it, so deleting
// requests or the queue leaves it as it is.
long asked = 0;
} // namespace

long QvRequestsAsked() { return asked; }

void QvForgetRequestsAsked() { asked = 0; }

void QvMakeRequestQueue()
{
    if (!QvRequestQueue)
        QvRequestQueue = new QvUrlRecord(nullptr);
}

void QvDeleteRequestQueue()
{
    if (!QvRequestQueue)
        return;
    // The loop ends only when deleting a child takes it off the root's children, so that the next
    // call returns the following one.
    while (QvListNode* request = QvRequestQueue->pGetFirstChild())
        delete request;
    delete QvRequestQueue;
    // Reset to null so that QvQueueRequest refuses requests and QvMakeRequestQueue can make a
    // fresh queue.
    QvRequestQueue = nullptr;
}

const QvUrlRecord* QvCurrentAnchor(const QvState* state)
{
    return state && state->anchorRoot ? static_cast<const QvUrlRecord*>(state->anchorRoot->pGetLastChild()) : nullptr;
}

QvUrlRecord* QvQueueRequest(const QvState* state, std::string_view url, OvexObject* inner, OvexObject* target, bool withAnchor)
{
    if (!QvRequestQueue)
        return nullptr;
    auto* request = new QvUrlRecord(QvRequestQueue);
    ++asked;
    // The view is copied into a std::string first, because a string_view need not end in a null
    // character.
    request->SetURL(std::string(url).c_str());
    request->SetInner(inner);
    request->SetTarget(target);
    if (state)
        request->namedBy = state->baseUrl;
    if (withAnchor) {
        // The anchor is copied only when the state has an anchor root with a child; a null state
        // gives none.
        if (const QvUrlRecord* anchor = QvCurrentAnchor(state)) {
            request->SetAnchorUrl(anchor->GetAnchorUrl());
            request->SetAnchorDescription(anchor->GetAnchorDescription());
        }
    }
    return request;
}
