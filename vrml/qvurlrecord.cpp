// Request and anchor records.

#include "vrml/qvurlrecord.h"

#include "kit/core/ovexobject.h"

namespace {

void SetText(std::optional<std::string>& member, const char* text)
{
    if (text)
        member = text;
    else
        member.reset();
}

const char* GetText(const std::optional<std::string>& member) { return member ? member->c_str() : nullptr; }

} // namespace

void QvUrlRecord::SetURL(const char* text) { SetText(url, text); }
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
