// Request and anchor records.

#include "vrml/qvurlrecord.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexobject.h"

#include <unordered_map>

namespace {

// How many live records hold each URL, by its lower-case spelling. Made once and never destroyed: records
// may still die while the program ends.
std::unordered_map<std::string, long>& Holders()
{
    static auto* holders = new std::unordered_map<std::string, long>();
    return *holders;
}

void Hold(const std::optional<std::string>& url, long step)
{
    if (!url)
        return;
    auto& holders = Holders();
    const auto [entry, added] = holders.try_emplace(kittext::LowerCase(*url), 0);
    entry->second += step;
    if (entry->second <= 0)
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

QvUrlRecord::~QvUrlRecord() { Hold(url, -1); }

void QvUrlRecord::SetURL(const char* text)
{
    Hold(url, -1);
    SetText(url, text);
    Hold(url, +1);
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
