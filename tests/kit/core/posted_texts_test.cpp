// Texts in posted messages: each copy is handed out once, foreign numbers are refused, and what nobody took
// is freed with its session.

#include "kit/core/messageids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/messages.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts with an empty message queue. TearDown frees whatever the fixture's session
// still has pending, so a test that stops at a failed ASSERT leaves no texts behind for the next
// test.
class PostedTexts : public ::testing::Test {
protected:
    void SetUp() override { win32::ResetMessageQueue(); }
    void TearDown() override
    {
        ovexkit::FreePostedTexts(session);
        win32::ResetMessageQueue();
    }

    // Any distinct pointer names a session for the store.
    int token = 0;
    OvexSessionMgr* session = reinterpret_cast<OvexSessionMgr*>(&token);
};

TEST_F(PostedTexts, EachPostedCopyIsTakenOnceAndInOrder)
{
    // The sender's buffer is reused before the queue is read: each message still carries its own text.
    std::string url = "http://example.org/first.wrl";
    ASSERT_TRUE(ovexkit::PostTextMessage(nullptr, WM_OVEXCOMM, CMD_OPENURL, url, session));
    // The string is overwritten after the first post. The received list can only read first then
    // second if each message carries its own copy rather than a view of the sender's buffer.
    url = "http://example.org/second.wrl";
    ASSERT_TRUE(ovexkit::PostTextMessage(nullptr, WM_OVEXCOMM, CMD_OPENURL, url, session));
    EXPECT_EQ(ovexkit::nGetPendingPostedTexts(session), 2);

    std::vector<std::string> received;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        std::unique_ptr<char[]> text = ovexkit::TakePostedText(msg.lParam);
        ASSERT_NE(text, nullptr);
        received.emplace_back(text.get());
        EXPECT_EQ(ovexkit::TakePostedText(msg.lParam), nullptr) << "a copy is given once";
    }
    EXPECT_EQ(received, (std::vector<std::string>{"http://example.org/first.wrl", "http://example.org/second.wrl"}));
    EXPECT_EQ(ovexkit::nGetPendingPostedTexts(session), 0);
}

TEST_F(PostedTexts, ForeignNumbersAreRefused)
{
    char own[] = "not posted";
    // The values are zero, a small number, a real char pointer the store never issued, and all
    // bits set. None came from PostTextMessage or NewPostedText, so each take must return null.
    for (LPARAM foreign : {LPARAM{0}, LPARAM{1}, reinterpret_cast<LPARAM>(own), LPARAM{-1}})
        EXPECT_EQ(ovexkit::TakePostedText(foreign), nullptr) << foreign;
}

TEST_F(PostedTexts, AFailedPostKeepsNothingPending)
{
    // This handle names no window made in this test, so the post fails. The count staying at 0
    // shows that no text is left pending for a message that was never queued.
    const HWND notAWindow = reinterpret_cast<HWND>(0x7ffff0);
    EXPECT_FALSE(ovexkit::PostTextMessage(notAWindow, WM_OVEXCOMM, CMD_OPENURL, "x.wrl", session));
    EXPECT_EQ(ovexkit::nGetPendingPostedTexts(session), 0);
}

TEST_F(PostedTexts, TheEndOfASessionFreesWhatIsStillPending)
{
    OvexSessionMgr* mgr = InitOvexKit();
    ASSERT_NE(mgr, nullptr);
    const LPARAM mine = ovexkit::NewPostedText(mgr, "left in the queue");
    // The second text belongs to the fixture's session, so FreeSession on mgr must leave it in the
    // store. It is taken below, which leaves TearDown nothing to free for it.
    const LPARAM others = ovexkit::NewPostedText(session, "another session's");
    mgr->FreeSession();
    EXPECT_EQ(ovexkit::nGetPendingPostedTexts(mgr), 0);
    EXPECT_EQ(ovexkit::TakePostedText(mine), nullptr);
    std::unique_ptr<char[]> kept = ovexkit::TakePostedText(others);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept.get(), "another session's");
    UninitOvexKit(mgr);
}

} // namespace
