#include "browserhost/fetcher.h"

#include "browserhost/curlsetup.h"
#include "browserhost/report.h"
#include "browserhost/urls.h"
#include "kit/core/ovexlocalfile.h"
#include "platform/win32/stopsignals.h"
#include "platform/win32/windows.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace browserhost {

namespace {

constexpr char kWindowClass[] = "TazelFetcher";
constexpr UINT kSocketMessage = WM_USER + 1;
constexpr UINT kKickMessage = WM_USER + 2;
constexpr UINT kTimeoutNowMessage = WM_USER + 3;
// A pipe being read has something (wParam: its descriptor).
constexpr UINT kPipeMessage = WM_USER + 4;
// Local files are to be read on.
constexpr UINT kLocalReadMessage = WM_USER + 5;
// A pipe is read this much at a time: what came is handed over between pieces.
constexpr std::size_t kPipePiece = 1 << 20;
// A file is read this much at a time, with a look at the stop signals and the run's time-out between pieces.
constexpr std::size_t kFilePiece = 8 << 20;
constexpr UINT_PTR kCurlTimer = 1;
// Local reading put off while a stop or the run's end is heard: a message posted at once would come before the
// time-out's timer, which the loop gives only when nothing is posted.
constexpr UINT_PTR kLocalResumeTimer = 2;
constexpr UINT kLocalResumeMs = 50;

bool SchemeAllowed(const std::string& scheme, const std::string& schemes)
{
    std::stringstream list(schemes);
    for (std::string item; std::getline(list, item, ',');)
        if (item == scheme)
            return true;
    return false;
}

} // namespace

struct Fetcher::Transfer {
    Id id = 0;
    std::string url;
    std::string scheme;
    CURL* easy = nullptr;
    FetchSink sink;
    std::string waiting;
    std::uint64_t announced = 0;
    std::uint64_t received = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    std::string reason;
    // The local file or pipe the fetcher reads itself, -1 for none.
    int localFd = -1;
    bool localPipe = false;
    // Its reading is put off until the resume timer.
    bool localPaused = false;

    static std::size_t Write(char* bytes, std::size_t size, std::size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if ((t->scheme == "http" || t->scheme == "https") && (status < 200 || status > 299)) {
            t->reason = "HTTP status " + std::to_string(status);
            return 0;
        }
        if (t->received + n > kMaxFetchBytes) {
            t->reason = TooLargeWords();
            return 0;
        }
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            t->announced = static_cast<std::uint64_t>(length);
        t->waiting.append(bytes, n);
        t->received += n;
        return n;
    }

    // The reason the fetch did not deliver the whole document, empty when it did.
    std::string FailureReason() const
    {
        if (!reason.empty())
            return reason;
        if (result != CURLE_OK)
            return FailureWords(easy, result);
        if (scheme == "http" || scheme == "https") {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status < 200 || status > 299)
                return "HTTP status " + std::to_string(status);
        }
        if (announced && received != announced)
            return "cut short at " + std::to_string(received) + " of " + std::to_string(announced) + " bytes";
        return {};
    }
};

Fetcher::Fetcher()
{
    InitCurlOnce();
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &Fetcher::WindowProc;
        wc.lpszClassName = kWindowClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    window = CreateWindow(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    CURLM* m = curl_multi_init();
    multi = m;
    curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, &Fetcher::SocketCallback);
    curl_multi_setopt(m, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, &Fetcher::TimerCallback);
    curl_multi_setopt(m, CURLMOPT_TIMERDATA, this);
}

Fetcher::~Fetcher()
{
    auto* m = static_cast<CURLM*>(multi);
    for (auto& [id, t] : transfers) {
        Release(*t);
        if (t->easy) {
            curl_multi_remove_handle(m, t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
    transfers.clear();
    curl_multi_cleanup(m);
    for (auto& [socket, wants] : socketWants)
        WSAAsyncSelect(static_cast<SOCKET>(socket), window, 0, 0);
    if (IsWindow(window)) {
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

Fetcher::Id Fetcher::Start(FetchRequest request, FetchSink sink)
{
    auto t = std::make_unique<Transfer>();
    t->id = nextId++;
    t->url = request.url;
    t->scheme = UrlScheme(request.url);
    t->sink = std::move(sink);
    const Id id = t->id;
    // A refused scheme, or a server that stalled before, ends the fetch without a transfer.
    if (!SchemeAllowed(t->scheme, request.schemes))
        t->reason = t->scheme.empty() ? "not an absolute URL" : "refused scheme \"" + t->scheme + "\"";
    else if (auto stalled = KnownStalled(t->url))
        t->reason = std::move(*stalled);
    if (!t->reason.empty()) {
        t->done = true;
        transfers.emplace(id, std::move(t));
        PostKick();
        return id;
    }
    if (t->scheme == "file") {
        Transfer* raw = t.get();
        transfers.emplace(id, std::move(t));
        if (!StartLocal(*raw, request.pipes))
            PostKick();
        return id;
    }
    CURL* easy = curl_easy_init();
    t->easy = easy;
    ConfigureWebTransfer(easy, t->url, request.schemes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    Transfer* raw = t.get();
    transfers.emplace(id, std::move(t));
    if (curl_multi_add_handle(static_cast<CURLM*>(multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        raw->easy = nullptr;
        raw->done = true;
        raw->reason = "cannot start the fetch";
        PostKick();
    }
    return id;
}

void Fetcher::Cancel(Id id)
{
    auto it = transfers.find(id);
    if (it == transfers.end())
        return;
    auto t = std::move(it->second);
    transfers.erase(it);
    Release(*t);
    if (t->easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), t->easy);
        curl_easy_cleanup(t->easy);
    }
}

std::vector<std::string> Fetcher::InFlightUrls() const
{
    std::vector<std::string> urls;
    for (const auto& [id, t] : transfers)
        urls.push_back(t->url);
    return urls;
}

LRESULT CALLBACK Fetcher::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Fetcher*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case kSocketMessage:
        self->OnSocket(static_cast<std::intptr_t>(wParam), WSAGETSELECTEVENT(lParam) | (WSAGETSELECTERROR(lParam) ? 0x10000 : 0));
        return 0;
    case WM_TIMER:
        if (wParam == kCurlTimer) {
            KillTimer(hwnd, kCurlTimer);
            self->OnTimeout();
        } else if (wParam == kLocalResumeTimer) {
            KillTimer(hwnd, kLocalResumeTimer);
            self->ResumeLocal();
        }
        return 0;
    case kTimeoutNowMessage:
        self->timeoutPosted = false;
        self->inTimeoutNow = true;
        self->OnTimeout();
        self->inTimeoutNow = false;
        return 0;
    case kKickMessage:
        self->kickPosted = false;
        self->HandOver();
        return 0;
    case kPipeMessage:
        // Whatever the notice says (data, the writer's end, or that the descriptor is no socket), the pipe is
        // read for what it has.
        for (auto& [id, t] : self->transfers)
            if (t->localPipe && t->localFd == static_cast<int>(wParam)) {
                self->ReadLocal(*t);
                break;
            }
        self->HandOver();
        return 0;
    case kLocalReadMessage:
        self->localReadPosted = false;
        self->ReadLocalFiles();
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

int Fetcher::SocketCallback(void*, std::intptr_t socket, int what, void* selfPtr, void*)
{
    auto* self = static_cast<Fetcher*>(selfPtr);
    if (what == CURL_POLL_REMOVE) {
        WSAAsyncSelect(static_cast<SOCKET>(socket), self->window, 0, 0);
        self->socketWants.erase(socket);
        return 0;
    }
    long events = FD_CLOSE;
    if (what & CURL_POLL_IN)
        events |= FD_READ;
    if (what & CURL_POLL_OUT)
        events |= FD_WRITE | FD_CONNECT;
    self->socketWants[socket] = what;
    WSAAsyncSelect(static_cast<SOCKET>(socket), self->window, kSocketMessage, events);
    return 0;
}

int Fetcher::TimerCallback(void*, long timeoutMs, void* selfPtr)
{
    auto* self = static_cast<Fetcher*>(selfPtr);
    if (timeoutMs < 0) {
        KillTimer(self->window, kCurlTimer);
    } else if (timeoutMs == 0) {
        // Due at once (a transfer just added): a timer waits at least its shortest period, which would hold up
        // every request of a world asking for thousands one after another. libcurl must not be called from
        // here, so the call comes with a posted message; asked again while that call runs, the timer waits:
        // posted messages one after another would keep the windows from ever being painted.
        KillTimer(self->window, kCurlTimer);
        if (!self->timeoutPosted && !self->inTimeoutNow && IsWindow(self->window))
            self->timeoutPosted = PostMessage(self->window, kTimeoutNowMessage, 0, 0) != FALSE;
        if (!self->timeoutPosted)
            SetTimer(self->window, kCurlTimer, 0, nullptr);
    } else {
        SetTimer(self->window, kCurlTimer, static_cast<UINT>(timeoutMs), nullptr);
    }
    return 0;
}

void Fetcher::OnSocket(std::intptr_t socket, long event)
{
    int mask = 0;
    if (event & (FD_READ | FD_CLOSE | FD_ACCEPT))
        mask |= CURL_CSELECT_IN;
    if (event & (FD_WRITE | FD_CONNECT))
        mask |= CURL_CSELECT_OUT;
    if (event & 0x10000)
        mask |= CURL_CSELECT_ERR;
    int running = 0;
    curl_multi_socket_action(static_cast<CURLM*>(multi), static_cast<curl_socket_t>(socket), mask, &running);
    // The socket layer reports a readable or writable socket once per notice; watching it afresh makes the
    // next poll report what is still there, so libcurl hears of data it left unread.
    if (auto it = socketWants.find(socket); it != socketWants.end())
        SocketCallback(nullptr, socket, it->second, this, nullptr);
    AfterAction();
}

void Fetcher::OnTimeout()
{
    int running = 0;
    curl_multi_socket_action(static_cast<CURLM*>(multi), CURL_SOCKET_TIMEOUT, 0, &running);
    AfterAction();
}

void Fetcher::AfterAction()
{
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi), &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) {
            t->done = true;
            t->result = msg->data.result;
            if (auto stalled = StallOf(t->easy, t->result, t->received); stalled && t->reason.empty())
                t->reason = std::move(*stalled);
        }
    }
    HandOver();
}

void Fetcher::HandOver()
{
    std::vector<Id> ids;
    for (const auto& [id, t] : transfers)
        ids.push_back(id);
    for (const Id id : ids) {
        auto it = transfers.find(id);
        if (it == transfers.end())
            continue;
        Transfer* t = it->second.get();
        if (!t->waiting.empty()) {
            std::string bytes;
            bytes.swap(t->waiting);
            const bool wanted = !t->sink.data || t->sink.data(bytes, t->announced);
            if (!wanted) {
                Cancel(id);
                continue;
            }
            it = transfers.find(id);
            if (it == transfers.end())
                continue;
        }
        if (!t->done)
            continue;
        const std::string reason = t->FailureReason();
        const std::uint64_t received = t->received;
        auto sink = std::move(t->sink);
        Cancel(id);
        if (sink.end)
            sink.end(reason.empty(), reason, received);
    }
}

bool Fetcher::StartLocal(Transfer& t, bool pipes)
{
    const auto refuse = [&t](std::string why) {
        t.reason = std::move(why);
        t.done = true;
        return false;
    };
    const auto path = PathOfFileUrl(t.url);
    if (!path)
        return refuse(OvexWhyNoFileOfUrl(t.url));
    OvexLocalFile file = OvexOpenLocalFile(*path, pipes);
    if (file.fd < 0)
        return refuse(std::move(file.why));
    t.localFd = file.fd;
    if (file.kind == OvexLocalFileKind::Pipe) {
        t.localPipe = true;
        if (WSAAsyncSelect(static_cast<SOCKET>(t.localFd), window, kPipeMessage, FD_READ | FD_CLOSE) != 0) {
            Release(t);
            return refuse("its pipe cannot be watched");
        }
        return true;
    }
    if (file.size > kMaxFetchBytes) {
        Release(t);
        return refuse(TooLargeWords());
    }
    // What the file holds as it is opened is what is read: a file that shrinks meanwhile is told cut short.
    t.announced = file.size;
    PostLocalRead();
    return true;
}

void Fetcher::ReadLocalFiles()
{
    for (auto& [id, t] : transfers)
        if (t->localFd >= 0 && !t->localPipe && !t->done && !t->localPaused)
            ReadLocal(*t);
    HandOver();
}

void Fetcher::ReadLocal(Transfer& t)
{
    if (t.localFd < 0 || t.done)
        return;
    const auto fail = [&t](std::string why) {
        if (t.reason.empty())
            t.reason = std::move(why);
        t.done = true;
    };
    bool paused = false;
    // A piece is read each time, so that reading goes on (slowly) in a run its time-out did not end.
    for (bool first = true; !t.done; first = false) {
        // A stop or the run's end is heard in the message loop: the reading goes on after it, if the run does.
        if (!first && win32::StopOrDeadlineCame()) {
            paused = true;
            break;
        }
        std::size_t want = kPipePiece;
        if (!t.localPipe) {
            if (t.received >= t.announced) {
                t.done = true;
                break;
            }
            want = static_cast<std::size_t>(std::min<std::uint64_t>(kFilePiece, t.announced - t.received));
            // The whole file is gathered in one block of its size, handed over without a copy.
            if (t.waiting.empty())
                t.waiting.reserve(static_cast<std::size_t>(t.announced - t.received));
        }
        const std::size_t had = t.waiting.size();
        t.waiting.resize(had + want);
        const ssize_t got = ::read(t.localFd, t.waiting.data() + had, want);
        const int error = errno;
        t.waiting.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) {
            if (error == EINTR)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                break; // a pipe with nothing more for now
            fail(OvexWhyNotOpened(PathOfFileUrl(t.url).value_or(t.url), error));
            break;
        }
        if (got == 0) {
            // The end: of a pipe, when its writers closed it; of a file, early when it shrank (told as cut short).
            t.done = true;
            break;
        }
        t.received += static_cast<std::uint64_t>(got);
        if (t.received > kMaxFetchBytes) {
            t.waiting.clear();
            fail(TooLargeWords());
            break;
        }
        // What a pipe gave is handed over before it is read on, when it is watched afresh.
        if (t.localPipe && t.waiting.size() >= kPipePiece)
            break;
    }
    if (t.done) {
        Release(t);
        return;
    }
    if (paused) {
        t.localPaused = true;
        SetTimer(window, kLocalResumeTimer, kLocalResumeMs, nullptr);
        return;
    }
    // A pipe is watched afresh: the next look at the queue tells whether more has come (or what is there still).
    // A file is read whole unless a stop or the run's end put it off.
    if (t.localPipe)
        WSAAsyncSelect(static_cast<SOCKET>(t.localFd), window, kPipeMessage, FD_READ | FD_CLOSE);
}

void Fetcher::ResumeLocal()
{
    for (auto& [id, t] : transfers) {
        if (!t->localPaused || t->localFd < 0)
            continue;
        t->localPaused = false;
        if (t->localPipe)
            WSAAsyncSelect(static_cast<SOCKET>(t->localFd), window, kPipeMessage, FD_READ | FD_CLOSE);
        else
            PostLocalRead();
    }
}

void Fetcher::PostLocalRead()
{
    if (!localReadPosted && IsWindow(window))
        localReadPosted = PostMessage(window, kLocalReadMessage, 0, 0) != FALSE;
}

void Fetcher::Release(Transfer& t)
{
    if (t.localFd < 0)
        return;
    if (t.localPipe)
        WSAAsyncSelect(static_cast<SOCKET>(t.localFd), window, 0, 0);
    ::close(t.localFd);
    t.localFd = -1;
}

void Fetcher::PostKick()
{
    if (!kickPosted && IsWindow(window))
        kickPosted = PostMessage(window, kKickMessage, 0, 0) != FALSE;
}

} // namespace browserhost
