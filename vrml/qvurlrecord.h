#pragma once
// QvUrlRecord: a request for something a world names (an inline world, a texture, a sprite or background
// image, a sound), or, under a build's anchor root, the URL and description of an enclosing anchor.

#include "kit/core/ovexweak.h"
#include "platform/win32/wintypes.h"
#include "vrml/qvlistnode.h"

#include <optional>
#include <string>
#include <string_view>

class OvexObject;

class QvUrlRecord : public QvListNode {
public:
    explicit QvUrlRecord(QvListNode* parent);
    ~QvUrlRecord() override;

    // Joining or leaving the request queue, or moving within it, keeps the queue's index of requests by URL.
    void pSetParent(QvListNode* newParent) override;
    void MoveAfter(QvListNode* previous) override;

    // Texts of any length are kept whole; a null text leaves the member unset.
    virtual void SetURL(const char* text);
    virtual void SetAnchorDescription(const char* text);
    // The text, or null when unset.
    virtual const char* GetURL() const;
    virtual const char* GetAnchorDescription() const;
    virtual void SetInner(OvexObject* object);
    // Also records the target's paint window, to tell later whether the target still lives.
    virtual void SetTarget(OvexObject* object);
    // Each object while it lives, else null: a request outlives whatever a pump deletes.
    virtual OvexObject* GetInner() const;
    virtual OvexObject* GetTarget() const;
    virtual void SetAnchorUrl(const char* text);
    virtual const char* GetAnchorUrl() const;

    OvexWeak<OvexObject> inner;
    OvexWeak<OvexObject> target;
    std::optional<std::string> url;
    std::optional<std::string> anchorUrl;
    std::optional<std::string> anchorDescription;
    HWND targetWindow = nullptr;
    float bboxOffset[3] = {};
    int sent = 0;
    int sprite = 0;
    int background = 0;
    // 1 for an inline world (a WWWInline's, or one the view inserted): what comes for it must be a world.
    int world = 0;
    // The URL of the world that names the request (the base its name was resolved against); empty when the
    // view itself asked.
    std::string namedBy;

private:
    // Its URL in the index of queued requests while it is a child of the request queue and has a URL.
    void Index();
    void Unindex();
    // Where the record stands in the queue's order: what the queue counted when it joined, 0 while outside.
    void NoteJoined();

    unsigned long long queuedAt = 0;
};

// Whether a record for `url` (any case) lives, in the request queue or taken from it: telling that no request
// for a URL is left needs no walk of a queue of thousands. The URL must have been set with `SetURL`.
bool QvUrlRecordsHold(std::string_view url);

// The first of the request queue's requests for `url` (any case), in queue order, found without a walk of the
// queue: serving the thousands of requests of a few URLs costs as many look-ups. Null when none is queued.
QvUrlRecord* QvFirstQueuedRecord(std::string_view url);
