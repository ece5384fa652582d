// Request and anchor records.

#include "vrml/qvurlrecord.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexobject.h"
#include "vrml/qvrequestqueue.h"

#include <map>
#include <unordered_map>

namespace {

// What the live records of one URL are: how many hold it, and which of them are the request queue's, by where
// they stand in its order.
struct Holding {
    long live = 0;
    std::map<unsigned long long, QvUrlRecord*> queued;
};

// The records holding each URL, by its lower-case spelling. Made once and never destroyed: records may still
// die while the program ends.
std::unordered_map<std::string, Holding>& Holders()
{
    static auto* holders = new std::unordered_map<std::string, Holding>();
    return *holders;
}

// How many records have joined the queue: the next one's place in its order.
unsigned long long joined = 0;

void Hold(const std::optional<std::string>& url, long step)
{
    if (!url)
        return;
    auto& holders = Holders();
    const auto [entry, added] = holders.try_emplace(kittext::LowerCase(*url));
    entry->second.live += step;
    if (entry->second.live <= 0)
        holders.erase(entry);
}

void SetText(std::optional<std::string>& member, const char* text)
{
    if (text)
        member = text;
    else
        member.reset();
}

const char* GetText(const std::optional<std::string>& member) { return member ? member->c_str() : nullptr; }

} // namespace

QvUrlRecord::QvUrlRecord(QvListNode* parent) : QvListNode(parent) { NoteJoined(); }

QvUrlRecord::~QvUrlRecord()
{
    Unindex();
    Hold(url, -1);
    // The queue's requests outlive it as records of their own.
    if (this == QvRequestQueue)
        for (QvListNode* child = pGetFirstChild(); child; child = child->pGetNextSibling())
            if (auto* request = dynamic_cast<QvUrlRecord*>(child)) {
                request->Unindex();
                request->queuedAt = 0;
            }
}

void QvUrlRecord::NoteJoined()
{
    queuedAt = QvRequestQueue && pGetParent() == QvRequestQueue ? ++joined : 0;
    Index();
}

void QvUrlRecord::Index()
{
    if (url && queuedAt)
        Holders()[kittext::LowerCase(*url)].queued.emplace(queuedAt, this);
}

void QvUrlRecord::Unindex()
{
    if (!url || !queuedAt)
        return;
    auto& holders = Holders();
    if (const auto entry = holders.find(kittext::LowerCase(*url)); entry != holders.end())
        entry->second.queued.erase(queuedAt);
}

void QvUrlRecord::pSetParent(QvListNode* newParent)
{
    if (newParent == pGetParent())
        return;
    Unindex();
    QvListNode::pSetParent(newParent);
    NoteJoined(); // as the queue's last request, or outside it
}

void QvUrlRecord::MoveAfter(QvListNode* previous)
{
    QvListNode::MoveAfter(previous);
    if (!queuedAt)
        return;
    // The queue's order changed in its middle: its requests are numbered again, in their new order. The queue
    // itself only ever appends and takes out; this is for the rare move.
    for (QvListNode* child = QvRequestQueue->pGetFirstChild(); child; child = child->pGetNextSibling())
        if (auto* request = dynamic_cast<QvUrlRecord*>(child)) {
            request->Unindex();
            request->NoteJoined();
        }
}

void QvUrlRecord::SetURL(const char* text)
{
    Unindex();
    Hold(url, -1);
    SetText(url, text);
    Hold(url, +1);
    Index();
}
void QvUrlRecord::SetAnchorDescription(const char* text) { SetText(anchorDescription, text); }
const char* QvUrlRecord::GetURL() const { return GetText(url); }
const char* QvUrlRecord::GetAnchorDescription() const { return GetText(anchorDescription); }
void QvUrlRecord::SetInner(OvexObject* object) { inner = object; }

void QvUrlRecord::SetTarget(OvexObject* object)
{
    target = object;
    targetWindow = object ? object->hwndGetPaintWindow() : nullptr;
}

OvexObject* QvUrlRecord::GetInner() const { return inner.Get(); }
OvexObject* QvUrlRecord::GetTarget() const { return target.Get(); }
void QvUrlRecord::SetAnchorUrl(const char* text) { SetText(anchorUrl, text); }
const char* QvUrlRecord::GetAnchorUrl() const { return GetText(anchorUrl); }

bool QvUrlRecordsHold(std::string_view url)
{
    const auto& holders = Holders();
    return !holders.empty() && holders.count(kittext::LowerCase(url)) != 0;
}

QvUrlRecord* QvFirstQueuedRecord(std::string_view url)
{
    const auto& holders = Holders();
    if (holders.empty())
        return nullptr;
    const std::string key = kittext::LowerCase(url);
    const auto entry = holders.find(key);
    if (entry == holders.end() || entry->second.queued.empty())
        return nullptr;
    return entry->second.queued.begin()->second;
}
