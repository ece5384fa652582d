#pragma once
// URL fetching on the one thread of the window layer: libcurl's multi interface with its sockets watched
// through WSAAsyncSelect and its time-outs run by SetTimer, both on a hidden window of the fetcher. Local
// files are read by the fetcher itself, never waited for: a file in pieces between looks at the stop signals
// and the run's time-out, a pipe as its bytes come (watched as a socket is), anything else refused at once
// with its reason. Nothing is ever reported from inside a call to the fetcher: data and ends are handed over
// from the message loop.

#include "browserhost/curlsetup.h"
#include "platform/win32/wintypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace browserhost {

struct FetchRequest {
    std::string url;
    // Schemes the request itself may use (lower case, comma-separated, as libcurl takes them).
    std::string schemes = "http,https";
    // Whether a local file: URL may name a pipe (a world given on the command line as <(zcat w.wrz)), whose
    // bytes are then taken as they come. Any other pipe, and a device or folder, is refused at once.
    bool pipes = false;
};

// What a fetch hands over, always from the message loop. `data` may come many times (with the length the
// server announced, 0 when unknown) and answers false to abort the fetch; `end` comes exactly once, with the
// reason of a failure (empty when every byte of a 2xx answer arrived).
struct FetchSink {
    // The bytes that arrived; the sink may take them (move from `bytes`) rather than copy them.
    std::function<bool(std::string& bytes, std::uint64_t announced)> data;
    std::function<void(bool complete, const std::string& reason, std::uint64_t bytes)> end;
};

class Fetcher {
public:
    using Id = std::uint64_t;

    Fetcher();
    ~Fetcher();
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // Starts a fetch; a scheme the request may not use ends it (later, from the loop) with a reason.
    Id Start(FetchRequest request, FetchSink sink);
    // Stops a fetch without reporting anything more.
    void Cancel(Id id);
    // Fetches not yet ended (reported or not).
    std::size_t InFlight() const { return transfers.size(); }
    // The URLs of the fetches in flight.
    std::vector<std::string> InFlightUrls() const;

    struct Transfer;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static int SocketCallback(void* easy, std::intptr_t socket, int what, void* self, void* socketData);
    static int TimerCallback(void* multi, long timeoutMs, void* self);
    void OnSocket(std::intptr_t socket, long event);
    // Starts reading the local file of a file: URL; false when it was refused (the transfer is done then).
    bool StartLocal(Transfer& t, bool pipes);
    // Reads what the local files and pipes have for now, and hands it over.
    void ReadLocalFiles();
    void ReadLocal(Transfer& t);
    void PostLocalRead();
    // Takes up the reading put off while a stop or the run's end was heard.
    void ResumeLocal();
    // Stops watching and closes what the transfer reads from.
    void Release(Transfer& t);
    void OnTimeout();
    void AfterAction();
    void HandOver();
    void PostKick();

    HWND window = nullptr;
    void* multi = nullptr;
    Id nextId = 1;
    std::map<Id, std::unique_ptr<Transfer>> transfers;
    std::map<std::intptr_t, int> socketWants;
    bool kickPosted = false;
    bool localReadPosted = false;
    bool timeoutPosted = false;
    bool inTimeoutNow = false;
};

} // namespace browserhost
