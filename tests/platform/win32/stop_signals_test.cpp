// The signals that ask a program to stop come as messages of its queue, even to a wait that nothing else
// would end, and a program that takes one ends as killed by it once its own clean-up has run.

#include "platform/win32/windowstate.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"
#include "win32_fixture.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace win32test;

namespace {

constexpr UINT kStopMessage = WM_USER + 40;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

class StopSignals : public Win32Test {};

// Whether the stop message for `signal` is the next one the queue has for `top`.
bool StopMessageWaits(HWND top, int signal)
{
    MSG msg;
    return PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.hwnd == top && msg.message == kStopMessage &&
        msg.wParam == static_cast<WPARAM>(signal);
}

// The file the clean-up of a child's exit writes; its path is set before the child is made.
std::string& CleanUpMark()
{
    static std::string path;
    return path;
}

extern "C" void MarkCleanUp()
{
    const int fd = ::open(CleanUpMark().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Whether the wake-up pipe holds a byte: every wait would end at once.
bool WakeLeft()
{
    pollfd wake{win32::detail::StopSignalWake(), POLLIN, 0};
    return wake.fd >= 0 && ::poll(&wake, 1, 0) == 1;
}

// Runs `child` in a process of its own; its wait status.
int InChild(const std::function<void()>& child)
{
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0); // never the parent's exit handlers
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST_F(StopSignals, EachComesAsAMessageAndWakesAWaitWhateverThreadTheSignalReaches)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    constexpr UINT kSocketMessage = WM_USER + 41;
    for (const int signal : kStopSignals) {
        SCOPED_TRACE(signal);
        // This thread cannot take the signal, and the socket never speaks: only the wake-up can end the wait.
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, signal);
        sigset_t old;
        pthread_sigmask(SIG_BLOCK, &stops, &old);
        ASSERT_EQ(WSAAsyncSelect(static_cast<SOCKET>(fds[0]), top, kSocketMessage, FD_READ), 0);
        ASSERT_TRUE(win32::CatchStopSignals(top, kStopMessage));
        std::atomic<bool> woken{false};
        std::thread other([&, signal, stops] {
            pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
            std::raise(signal);
            // A wait the signal did not wake is ended by the socket, so that the test fails instead of hanging.
            if (!WaitFor([&] { return woken.load(); })) {
                EXPECT_EQ(write(fds[1], "x", 1), 1);
            }
        });
        MSG msg;
        EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
        woken = true;
        EXPECT_EQ(msg.hwnd, top);
        EXPECT_EQ(msg.message, kStopMessage);
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(signal));
        other.join();
        // The wake-up alone is nothing to wait for: with no socket and no timer the wait still ends at once.
        WSAAsyncSelect(static_cast<SOCKET>(fds[0]), top, 0, 0);
        EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
        win32::ReleaseStopSignals();
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    close(fds[0]);
    close(fds[1]);
}

TEST_F(StopSignals, ATakenSignalEndsTheProcessAsItWouldHaveOnceTheCleanUpAfterTheCatchHasRun)
{
    TempFolder folder;
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    struct Case {
        const char* name;
        int signal;
        std::function<void()> child;
        // What the parent sees: killed by this signal (0: the exit code below), and whether the clean-up ran.
        int killedBy;
        bool cleanedUp;
        int exitCode = 0;
    };
    auto takeAndEnd = [top](int signal, bool quick) {
        return [=] {
            win32::CatchStopSignals(top, kStopMessage);
            quick ? std::at_quick_exit(&MarkCleanUp) : std::atexit(&MarkCleanUp);
            std::raise(signal);
            if (!StopMessageWaits(top, signal))
                _exit(10);
            win32::EndAsKilledAtExit(signal);
            quick ? std::quick_exit(0) : std::exit(0);
        };
    };
    const Case cases[] = {
        {"taken, then the ordinary exit", SIGTERM, takeAndEnd(SIGTERM, false), SIGTERM, true},
        {"taken, then a quick exit", SIGINT, takeAndEnd(SIGINT, true), SIGINT, true},
        {"a second before the first was taken", SIGHUP,
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                std::raise(SIGHUP);
                std::raise(SIGHUP);
                _exit(10);
            },
            SIGHUP, false},
        {"ignored when the program started", SIGHUP,
            [top] {
                std::signal(SIGHUP, SIG_IGN);
                win32::CatchStopSignals(top, kStopMessage);
                std::raise(SIGHUP);
                MSG msg;
                _exit(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) ? 10 : 0);
            },
            0, false},
        {"noted, then the signals given back: the end is kept", SIGTERM,
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                std::atexit(&MarkCleanUp);
                std::raise(SIGTERM);
                win32::ReleaseStopSignals();
                std::exit(0);
            },
            SIGTERM, true},
        {"noted, then given back to the handler there was before", SIGINT,
            [top] {
                std::signal(SIGINT, [](int) { _exit(20); });
                win32::CatchStopSignals(top, kStopMessage);
                std::raise(SIGINT);
                win32::ReleaseStopSignals();
                _exit(10);
            },
            0, false, 20},
        // Once the run's work is kept (its picture saved and told), a signal changes nothing of its end. (A quick exit:
        // the leak checker of a sanitizer build has nothing to say of a child's heap.)
        {"noted once the work is kept: dropped, the exit keeps its code", SIGTERM,
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                std::at_quick_exit(&MarkCleanUp);
                win32::KeepWorkOnStop();
                std::raise(SIGTERM);
                MSG msg;
                if (win32::StopOrDeadlineCame() || PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                    _exit(10);
                win32::ReleaseStopSignals();
                std::quick_exit(0);
            },
            0, true},
        {"noted and not taken before the work is kept: dropped too", SIGINT,
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                std::at_quick_exit(&MarkCleanUp);
                std::raise(SIGINT);
                win32::KeepWorkOnStop();
                win32::ReleaseStopSignals();
                std::quick_exit(0);
            },
            0, true},
        {"in a process that ends with its run, once the work is kept, one while it ends goes with it", SIGTERM,
            [top] {
                win32::ProcessEndsWithTheRun();
                win32::CatchStopSignals(top, kStopMessage);
                std::at_quick_exit(&MarkCleanUp);
                win32::KeepWorkOnStop();
                win32::ReleaseStopSignals();
                std::raise(SIGTERM);
                std::quick_exit(0);
            },
            0, true},
        {"a second of the same kind once the work is kept still ends the process at once", SIGHUP,
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                win32::KeepWorkOnStop();
                std::raise(SIGHUP);
                std::raise(SIGHUP);
                _exit(10);
            },
            SIGHUP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanUpMark() = folder.path + "/cleaned";
        std::filesystem::remove(CleanUpMark());
        const int status = InChild(c.child);
        if (c.killedBy != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            EXPECT_EQ(WTERMSIG(status), c.killedBy);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        }
        EXPECT_EQ(std::filesystem::exists(CleanUpMark()), c.cleanedUp);
    }
}

TEST_F(StopSignals, ANotedSignalIsSeenByEveryLookAtTheQueue)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    ASSERT_TRUE(win32::CatchStopSignals(top, kStopMessage));
    std::raise(SIGTERM);
    // An idle test that asks only how many messages wait.
    EXPECT_NE(GetQueueStatus(QS_POSTMESSAGE), 0u);
    EXPECT_TRUE(StopMessageWaits(top, SIGTERM));
    win32::ReleaseStopSignals();
}

TEST_F(StopSignals, ASignalThatComesWhileTheSignalsAreGivenBackReachesItsEarlierHandler)
{
    // The earlier handler of SIGINT raises SIGHUP as the noted SIGINT is given back to it; SIGHUP's counts.
    static std::atomic<int> hangUps{0};
    hangUps = 0;
    struct sigaction interrupt {}, hangUp {}, oldInterrupt {}, oldHangUp {};
    interrupt.sa_handler = [](int) { std::raise(SIGHUP); };
    hangUp.sa_handler = [](int) { hangUps.fetch_add(1); };
    sigemptyset(&interrupt.sa_mask);
    sigemptyset(&hangUp.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &interrupt, &oldInterrupt), 0);
    ASSERT_EQ(sigaction(SIGHUP, &hangUp, &oldHangUp), 0);
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    ASSERT_TRUE(win32::CatchStopSignals(top, kStopMessage));
    std::raise(SIGINT);
    win32::ReleaseStopSignals();
    EXPECT_EQ(hangUps.load(), 1);
    // Nothing is left noted for the next catch to post.
    ASSERT_TRUE(win32::CatchStopSignals(top, kStopMessage));
    EXPECT_FALSE(StopMessageWaits(top, SIGHUP));
    win32::ReleaseStopSignals();
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGHUP, &oldHangUp, nullptr);
}

// A byte left in the wake-up pipe would end every later wait at once, the message loop spinning at full speed.
TEST_F(StopSignals, NoByteIsLeftInTheWakeUpForAWaitToEndOn)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    struct Case {
        const char* name;
        std::function<int()> child; // 0 when all went as it should
        int killedBy;
    };
    const Case cases[] = {
        {"a child forked before its exec takes the signal",
            [top] {
                win32::CatchStopSignals(top, kStopMessage);
                const int grandchild = InChild([] { std::raise(SIGTERM); });
                if (!WIFSIGNALED(grandchild) || WTERMSIG(grandchild) != SIGTERM)
                    return 10;
                MSG msg;
                if (WakeLeft() || PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                    return 11;
                return 0;
            },
            0},
        {"the window to tell is gone: a wait reads the pipe and the signal is kept", [] {
                HWND gone = TopLevel();
                int fds[2];
                // A socket that never speaks, so that the wait has something to wait on besides the pipe.
                if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0 ||
                    WSAAsyncSelect(static_cast<SOCKET>(fds[0]), TopLevel(), WM_USER + 41, FD_READ) != 0)
                    return 12;
                win32::CatchStopSignals(gone, kStopMessage);
                DestroyWindow(gone);
                win32::PumpWaitingMessages();
                std::raise(SIGTERM);
                if (!WaitMessage() || WakeLeft())
                    return 11;
                win32::ReleaseStopSignals();
                std::exit(0);
            },
            SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = InChild([&c] { _exit(c.child()); });
        if (c.killedBy != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            EXPECT_EQ(WTERMSIG(status), c.killedBy);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}
