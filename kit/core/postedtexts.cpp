// The store of texts in posted messages.

#include "kit/core/postedtexts.h"

#include "platform/win32/messages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// One recorded copy: the session lets FreePostedTexts find it, and the unique_ptr owns the text,
// so erasing the entry frees it.
struct Pending {
    OvexSessionMgr* session = nullptr;
    std::unique_ptr<char[]> text;
};

// A function-local static, so the map is built on first use whatever the order of static
// initialisation.
std::map<LPARAM, Pending>& Store()
{
    static std::map<LPARAM, Pending> store;
    return store;
}

} // namespace

namespace ovexkit {

LPARAM NewPostedText(OvexSessionMgr* session, std::string_view text)
{
    std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
    if (copy == nullptr)
        return 0;
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    // The key is the copy's own address, which cannot clash with any other live copy; 0 is
    // returned only when allocation fails, and an empty text still gets a one-byte copy.
    const auto key = reinterpret_cast<LPARAM>(copy.get());
    Store()[key] = Pending{session, std::move(copy)};
    return key;
}

BOOL PostTextMessage(HWND hwnd, UINT msg, WPARAM wParam, std::string_view text, OvexSessionMgr* session)
{
    const LPARAM copy = NewPostedText(session, text);
    if (copy == 0)
        return FALSE;
    if (PostMessage(hwnd, msg, wParam, copy))
        return TRUE;
    // Taking the record back and dropping the returned pointer frees the copy that never left.
    TakePostedText(copy);
    return FALSE;
}

std::unique_ptr<char[]> TakePostedText(LPARAM lParam)
{
    const auto found = Store().find(lParam);
    if (found == Store().end())
        return nullptr;
    std::unique_ptr<char[]> text = std::move(found->second.text);
    // Erasing the entry is what makes a second take of the same lParam answer null.
    Store().erase(found);
    return text;
}

void FreePostedTexts(OvexSessionMgr* session)
{
    std::erase_if(Store(), [session](const auto& entry) { return entry.second.session == session; });
}

int nGetPendingPostedTexts(OvexSessionMgr* session)
{
    return static_cast<int>(std::count_if(Store().begin(), Store().end(),
                                          [session](const auto& entry) { return entry.second.session == session; }));
}

} // namespace ovexkit
