// The message queue: posting, retrieving in queue order, dispatching and translating.

#include "platform/win32/messages.h"

#include "platform/win32/backend.h"
#include "platform/win32/input.h"
#include "platform/win32/timers.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <set>

using namespace win32::detail;

namespace {

struct Queued {
    MSG msg;
    std::shared_ptr<KeyStates> keys;
    bool keyboard = false;
    // What the posted-object guard answered when the message was posted (0: no object of a layer above).
    std::uint64_t objectStamp = 0;
};

struct PostedObjectGuard {
    win32::PostedObjectStamp stamp = nullptr;
    win32::PostedObjectLives lives = nullptr;
};

PostedObjectGuard& TheGuard()
{
    static PostedObjectGuard guard;
    return guard;
}

// Whether the message names an object of a layer above that has died since it was posted.
bool ObjectDiedSincePosted(const Queued& queued)
{
    const PostedObjectGuard& guard = TheGuard();
    return queued.objectStamp != 0 && guard.lives != nullptr && !guard.lives(queued.msg.lParam, queued.objectStamp);
}

struct Queue {
    std::deque<Queued> posted;
    bool quitPending = false;
    int quitCode = 0;
    DWORD lastTime = 0;
    POINT lastPos;
    int sendDepth = 0;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = CursorPosition();
    return msg;
}

void Remember(const MSG& msg)
{
    TheQueue().lastTime = msg.time;
    TheQueue().lastPos = msg.pt;
}

} // namespace

namespace win32::detail {

void Enqueue(const MSG& msg, bool atFront)
{
    auto& posted = TheQueue().posted;
    if (atFront)
        posted.push_front({msg, nullptr});
    else
        posted.push_back({msg, nullptr});
}

void EnqueueInput(const MSG& msg, const KeyStates& keys, bool keyboard)
{
    TheQueue().posted.push_back({msg, std::make_shared<KeyStates>(keys), keyboard});
}

void PurgeMessagesOf(HWND hwnd)
{
    auto& posted = TheQueue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const Queued& q) { return q.msg.hwnd == hwnd; }), posted.end());
}

bool PassesWindowFilter(HWND target, HWND filter)
{
    if (!filter)
        return true;
    if (filter == HandleFromId<HWND>(static_cast<std::uintptr_t>(-1)))
        return target == nullptr;
    return target == filter || IsChild(filter, target);
}

} // namespace win32::detail

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(hwnd);
    if (!w)
        return 0;
    auto& queue = TheQueue();
    ++queue.sendDepth;
    const LRESULT result = Send(w, msg, wParam, lParam);
    --queue.sendDepth;
    return result;
}

BOOL InSendMessage() { return TheQueue().sendDepth > 0 ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !Find(hwnd))
        return FALSE;
    const PostedObjectGuard& guard = TheGuard();
    const std::uint64_t objectStamp = guard.stamp != nullptr ? guard.stamp(msg, wParam, lParam) : 0;
    TheQueue().posted.push_back({Stamp(hwnd, msg, wParam, lParam), nullptr, false, objectStamp});
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessage(nullptr, msg, wParam, lParam); }

void PostQuitMessage(int exitCode)
{
    TheQueue().quitPending = true;
    TheQueue().quitCode = exitCode;
}

BOOL PeekMessage(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!out)
        return FALSE;
    if (hwnd && hwnd != HandleFromId<HWND>(static_cast<std::uintptr_t>(-1)) && !Find(hwnd))
        return FALSE;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    PollSockets();
    win32::CurrentBackend().PollEvents();
    PostNotedStopSignal();
    auto& queue = TheQueue();
    auto& posted = queue.posted;
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->keyboard) {
            // The keyboard's target is decided now; the key state is the one of the key's own time.
            if (!ResolveKeyboardTarget(it->msg)) {
                if (it->keys)
                    ApplyKeyStates(*it->keys);
                it = posted.erase(it);
                continue;
            }
            it->keyboard = false;
        }
        if (ObjectDiedSincePosted(*it)) {
            it = posted.erase(it);
            continue;
        }
        if (!InRange(it->msg.message, filterMin, filterMax) || !PassesWindowFilter(it->msg.hwnd, hwnd)) {
            ++it;
            continue;
        }
        *out = it->msg;
        if (remove) {
            if (it->keys)
                ApplyKeyStates(*it->keys);
            posted.erase(it);
        }
        Remember(*out);
        return TRUE;
    }
    if (queue.quitPending) {
        *out = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove)
            queue.quitPending = false;
        Remember(*out);
        return TRUE;
    }
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        if (HWND target = WindowNeedingPaint(hwnd)) {
            *out = Stamp(target, WM_PAINT, 0, 0);
            Remember(*out);
            return TRUE;
        }
    }
    if (InRange(WM_TIMER, filterMin, filterMax)) {
        MSG timer;
        if (TakeDueTimer(hwnd, remove, timer)) {
            *out = timer;
            Remember(*out);
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

// Waits until something may have arrived; false when nothing ever can.
bool WaitForSomething()
{
    auto& clock = win32::CurrentClock();
    int timeout = -1;
    if (clock.AdvancesByItself()) {
        const std::int64_t due = win32::NextTimerDueMs();
        if (due >= 0) {
            const auto now = static_cast<std::int64_t>(clock.NowMs());
            timeout = static_cast<int>(std::clamp<std::int64_t>(due - now, 0, 60000));
        }
    }
    auto fds = SocketWaitSet();
    // A stop signal wakes the wait; PeekMessage then posts it. The pipe is emptied before the noted signal is
    // looked at, whatever woke it (a signal already posted, or kept while its window is gone): a byte left in it
    // would end every later wait at once. A signal that comes after the emptying leaves a byte of its own.
    const int wake = StopSignalWake();
    if (wake >= 0)
        fds.push_back(pollfd{wake, POLLIN, 0});
    const bool waited = win32::CurrentBackend().WaitForEvents(fds, timeout);
    if (wake >= 0 && (fds.back().revents & POLLIN) != 0)
        DrainStopSignalWake();
    return waited;
}

} // namespace

BOOL GetMessage(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!out)
        return -1;
    for (;;) {
        if (hwnd && !Find(hwnd))
            return -1;
        if (PeekMessage(out, hwnd, filterMin, filterMax, PM_REMOVE))
            return out->message == WM_QUIT ? 0 : 1;
        if (!WaitForSomething())
            return -1;
    }
}

BOOL WaitMessage()
{
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    return WaitForSomething() ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // The timer procedure is called only when it is the one the timer was set with: a posted WM_TIMER
        // could carry any number.
        if (!TimerProcMatches(msg->hwnd, msg->wParam, msg->lParam))
            return 0;
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    auto w = Find(msg->hwnd);
    if (!w)
        return 0;
    const LRESULT result = Send(w, msg->message, msg->wParam, msg->lParam);
    OnSocketMessageDispatched(*msg);
    return result;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const int ch = CharFromKey(static_cast<int>(msg->wParam));
    if (ch <= 0)
        return FALSE;
    MSG character = *msg;
    character.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    character.wParam = static_cast<WPARAM>(ch);
    Enqueue(character, true);
    return TRUE;
}

DWORD GetMessageTime() { return TheQueue().lastTime; }

DWORD GetMessagePos()
{
    const POINT p = TheQueue().lastPos;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DWORD GetQueueStatus(UINT flags)
{
    // An idle test that looks only here must see a stop signal as a posted message.
    PostNotedStopSignal();
    DWORD status = 0;
    for (const Queued& queued : TheQueue().posted) {
        const MSG& m = queued.msg;
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
            status |= QS_KEY;
        else if (m.message == WM_MOUSEMOVE)
            status |= QS_MOUSEMOVE;
        else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            status |= QS_MOUSEBUTTON;
        else
            status |= QS_POSTMESSAGE;
    }
    if (WindowNeedingPaint(nullptr))
        status |= QS_PAINT;
    const std::int64_t due = win32::NextTimerDueMs();
    if (due >= 0 && due <= static_cast<std::int64_t>(win32::CurrentClock().NowMs()))
        status |= QS_TIMER;
    return status & flags;
}

namespace {

// The largest queue SetMessageQueue grants (tests lower it) and the last size it granted.
int queueLimit = INT_MAX;
int grantedQueueSize = 0;

} // namespace

BOOL SetMessageQueue(int size)
{
    if (size <= 0 || size > queueLimit)
        return FALSE;
    grantedQueueSize = size;
    return TRUE;
}

namespace win32 {

void SetPostedObjectGuard(PostedObjectStamp stamp, PostedObjectLives lives) { TheGuard() = {stamp, lives}; }

void SetMessageQueueLimit(int largest) { queueLimit = largest; }
int GrantedMessageQueueSize() { return grantedQueueSize; }

int PumpWaitingMessages()
{
    int count = 0;
    std::set<HWND> painted;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_PAINT && !painted.insert(msg.hwnd).second)
            break; // the window left its update region as it was: it is not painted again in this pump
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

void ResetMessageQueue()
{
    auto& queue = TheQueue();
    queue.posted.clear();
    queue.quitPending = false;
    queue.quitCode = 0;
}

} // namespace win32
