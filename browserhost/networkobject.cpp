/*
 * Gives a scripting caller, through late-bound IDispatch calls, a network object that fetches one
 * HTTP or HTTPS document at a time with libcurl. Invoke checks each call and sends it to Call for
 * methods and property reads or to Put for property writes. Open starts a GET and polls until the
 * final answer's headers come; BytesReady and Read then drain the bytes libcurl's callbacks put
 * into a Transfer's ByteQueue, and IsFinished says when the transfer has ended. Abort drops the
 * object's one transfer before each Open, on Close and at destruction. RegisterNetworkObject
 * publishes a class factory for the object as a local server under a ProgID.
 */
#include "browserhost/networkobject.h"

#include "browserhost/curlsetup.h"
#include "browserhost/urls.h"
#include "platform/ole/comobject.h"
#include "platform/ole/ole.h"
#include "platform/win32/codepage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace browserhost {

namespace {

// Each object copies this wait in its constructor, so SetNetworkOpenWait only changes the wait of
// objects made after it.
std::chrono::milliseconds openWait = kDefaultOpenWait;
// How long one wait for socket activity may last inside Open.
constexpr int kPollSliceMs = 50;

// The ids run from 1 in the order written. IsProperty takes USERNAME to FLAGSHOWALLNEWS as one
// range, and the flags index flagValues from FLAGFANCYFTP, so a new member must go before
// MEMBER_USERNAME.
enum Member : DISPID {
    MEMBER_OPEN = 1,
    MEMBER_READ,
    MEMBER_BYTESREADY,
    MEMBER_ISFINISHED,
    MEMBER_CLOSE,
    MEMBER_GETSTATUS,
    MEMBER_GETSERVERSTATUS,
    MEMBER_GETCONTENTLENGTH,
    MEMBER_GETCONTENTTYPE,
    MEMBER_GETCONTENTENCODING,
    MEMBER_GETEXPIRES,
    MEMBER_GETLASTMODIFIED,
    MEMBER_GETERRORMESSAGE,
    MEMBER_RESOLVE,
    MEMBER_USERNAME,
    MEMBER_PASSWORD,
    MEMBER_FLAGFANCYFTP,
    MEMBER_FLAGFANCYNEWS,
    MEMBER_FLAGSHOWALLNEWS,
};

struct MemberName {
    const char* name;
    DISPID id;
};

// Serves GetIDsOfNames, and Invoke uses it to check that a DISPID exists, so a member missing here
// can never be called even when Call handles it.
constexpr MemberName kMembers[] = {
    {"Open", MEMBER_OPEN},
    {"Read", MEMBER_READ},
    {"BytesReady", MEMBER_BYTESREADY},
    {"IsFinished", MEMBER_ISFINISHED},
    {"Close", MEMBER_CLOSE},
    {"GetStatus", MEMBER_GETSTATUS},
    {"GetServerStatus", MEMBER_GETSERVERSTATUS},
    {"GetContentLength", MEMBER_GETCONTENTLENGTH},
    {"GetContentType", MEMBER_GETCONTENTTYPE},
    {"GetContentEncoding", MEMBER_GETCONTENTENCODING},
    {"GetExpires", MEMBER_GETEXPIRES},
    {"GetLastModified", MEMBER_GETLASTMODIFIED},
    {"GetErrorMessage", MEMBER_GETERRORMESSAGE},
    {"Resolve", MEMBER_RESOLVE},
    {"Username", MEMBER_USERNAME},
    {"Password", MEMBER_PASSWORD},
    {"FlagFancyFTP", MEMBER_FLAGFANCYFTP},
    {"FlagFancyNews", MEMBER_FLAGFANCYNEWS},
    {"FlagShowAllNews", MEMBER_FLAGSHOWALLNEWS},
};

// Both names must end at the same index, so "open" matches "Open" and "OpenX" does not. A wide
// character above 0x7F fails the match instead of being case-folded.
bool SameNameNoCase(LPCOLESTR wide, const char* ascii)
{
    std::size_t i = 0;
    for (; wide[i] != 0 && ascii[i] != 0; ++i) {
        if (wide[i] > 0x7F
            || std::tolower(static_cast<unsigned char>(wide[i])) != std::tolower(static_cast<unsigned char>(ascii[i])))
            return false;
    }
    return wide[i] == 0 && ascii[i] == 0;
}

// The two text properties and the three flags: the only members Put accepts.
bool IsProperty(DISPID member) { return member >= MEMBER_USERNAME && member <= MEMBER_FLAGSHOWALLNEWS; }

// The bytes of a BSTR in the code page, up to its first NUL: callers may count the terminating zero in.
std::string Narrow(BSTR text)
{
    UINT length = SysStringLen(text);
    for (UINT i = 0; i < length; ++i) {
        if (text[i] == 0) {
            length = i;
            break;
        }
    }
    // The narrow buffer holds one byte per wide character, which is the size a single-byte code
    // page's conversion takes.
    std::string out(length, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out.data(), static_cast<int>(length), nullptr,
            nullptr);
    return out;
}

// A new BSTR holding each byte as its code page character.
BSTR Widen(std::string_view bytes)
{
    // With no source, SysAllocStringLen allocates a string of that length for MultiByteToWideChar
    // to fill. Empty input still gives a non-null BSTR, so a null answer means only that
    // allocation failed.
    BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(bytes.size()));
    if (text && !bytes.empty())
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text,
            static_cast<int>(bytes.size()));
    return text;
}

// The arguments of a call in their natural order (DISPPARAMS holds them last first).
class Arguments {
public:
    // Keeps a reference to `params`, so it must not outlive the DISPPARAMS of the call being
    // served.
    Arguments(const DISPPARAMS& params, UINT* argError) : params(params), argError(argError) {}

    UINT Count() const { return params.cArgs; }

    // VARIANT_TRUE arrives as -1, so callers test for non-zero, as Put does. Integers passed by
    // reference count as mismatches.
    bool Int(UINT index, long& out) const
    {
        const VARIANT& v = At(index);
        switch (v.vt) {
        case VT_I2:
            out = v.iVal;
            return true;
        case VT_I4:
            out = v.lVal;
            return true;
        case VT_BOOL:
            out = v.boolVal;
            return true;
        default:
            return Mismatch(index);
        }
    }
    // The text may come by value or by reference; either is cut at its first NUL by Narrow.
    bool Text(UINT index, std::string& out) const
    {
        const VARIANT& v = At(index);
        if (v.vt == VT_BSTR) {
            out = Narrow(v.bstrVal);
            return true;
        }
        if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal) {
            out = Narrow(*v.pbstrVal);
            return true;
        }
        return Mismatch(index);
    }
    // Only a by-reference string is accepted, because Read writes its bytes into the caller's
    // BSTR.
    BSTR* TextOut(UINT index) const
    {
        const VARIANT& v = At(index);
        if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal)
            return v.pbstrVal;
        Mismatch(index);
        return nullptr;
    }

private:
    // Index 0 is the first argument as written: with five arguments it is rgvarg[4].
    const VARIANT& At(UINT index) const { return params.rgvarg[params.cArgs - 1 - index]; }
    // The bad argument is reported by its position in rgvarg, as IDispatch callers expect: index 1
    // of five is reported as 3.
    bool Mismatch(UINT index) const
    {
        if (argError)
            *argError = params.cArgs - 1 - index;
        return false;
    }

    const DISPPARAMS& params;
    UINT* argError;
};

// A null result means the caller wants no value. Values beyond SHORT are clamped, so 70000 answers
// 32767.
void AnswerI2(VARIANT* result, long value)
{
    if (!result)
        return;
    VariantInit(result);
    result->vt = VT_I2;
    result->iVal = static_cast<SHORT>(std::clamp<long>(value, SHRT_MIN, SHRT_MAX));
}

// Clamped to LONG's range; the -1 of an unknown length passes through unchanged.
void AnswerI4(VARIANT* result, long long value)
{
    if (!result)
        return;
    VariantInit(result);
    result->vt = VT_I4;
    result->lVal = static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void AnswerBool(VARIANT* result, bool value)
{
    if (!result)
        return;
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Allocation of the text answer is the only answer that can fail; on failure the result is left
// VT_EMPTY by VariantInit.
HRESULT AnswerText(VARIANT* result, std::string_view text)
{
    if (!result)
        return S_OK;
    VariantInit(result);
    BSTR value = Widen(text);
    if (!value)
        return E_OUTOFMEMORY;
    result->vt = VT_BSTR;
    result->bstrVal = value;
    return S_OK;
}

// Any 2xx code counts as success, so 204 counts as well as 200.
bool IsSuccess(long code) { return code >= 200 && code <= 299; }

using Headers = std::vector<std::pair<std::string, std::string>>;

// The value of the first header called `name` (without regard to case); empty when there is none.
std::string HeaderValue(const Headers& headers, std::string_view name)
{
    // The first match wins. OnHeader clears the list at each status line, so only the final
    // answer's headers are searched.
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size()
            && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }))
            return value;
    }
    return {};
}

// A failure's words as the object's error messages are written: a sentence ("Cannot connect to ... .").
std::string Sentence(std::string words)
{
    // "cannot connect" becomes "Cannot connect.", text already ending in a period gets no second
    // one, and empty words become ".".
    if (!words.empty())
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    if (words.empty() || words.back() != '.')
        words += '.';
    return words;
}

// Lets unique_ptr free an easy handle. It must already be out of the multi handle, which Abort
// sees to.
struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Bytes received and not yet read, in pieces of at most 64 KiB: appending never copies what is already held, so
// an answer that outruns its reader takes its own size in memory and no more (a string doubling its room would
// hold the old and the new room at once).
class ByteQueue {
public:
    std::size_t Size() const { return size; }

    // Fills the last piece up to 64 KiB before starting a new one. 100 KiB into an empty queue
    // makes pieces of 64 and 36 KiB; a further 40 KiB tops the second up to 64 and starts a third
    // of 12.
    void Append(const char* bytes, std::size_t count)
    {
        while (count > 0) {
            if (pieces.empty() || pieces.back().size() == kPiece) {
                pieces.emplace_back();
                pieces.back().reserve(kPiece);
            }
            std::string& last = pieces.back();
            const std::size_t n = std::min(count, kPiece - last.size());
            last.append(bytes, n);
            bytes += n;
            count -= n;
            size += n;
        }
    }

    // Takes up to `count` bytes from the front, in order.
    std::string Take(std::size_t count)
    {
        // Reserves at most what is held, so a large `count` from the caller allocates no more than
        // the bytes on hand. Fewer bytes come back when fewer are held.
        std::string bytes;
        bytes.reserve(std::min(count, size));
        while (count > 0 && !pieces.empty()) {
            const std::string& first = pieces.front();
            const std::size_t n = std::min(count, first.size() - frontPos);
            bytes.append(first, frontPos, n);
            frontPos += n;
            count -= n;
            size -= n;
            // A piece is dropped once fully taken; until then frontPos lets it be read in parts
            // without moving what remains.
            if (frontPos == first.size()) {
                pieces.pop_front();
                frontPos = 0;
            }
        }
        return bytes;
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;
    std::deque<std::string> pieces;
    std::size_t frontPos = 0;  // bytes of the first piece already taken
    std::size_t size = 0;
};

// The running transfer: its handle in the object's multi handle and what it has received.
struct Transfer {
    // `received` counts every body byte ever accepted, not what is still buffered, so the size
    // limit covers the whole document. `code` is set only for the final answer, when headersDone
    // turns true. A non-empty `reason` takes the place of libcurl's own failure words.
    std::unique_ptr<CURL, CurlEasyDeleter> easy;
    ByteQueue buffer;
    std::uint64_t received = 0;
    long code = 0;
    bool headersDone = false;
    bool ended = false;
    CURLcode result = CURLE_OK;
    std::string reason;
    Headers headers;

    std::size_t Buffered() const { return buffer.Size(); }
    std::string Header(std::string_view name) const { return HeaderValue(headers, name); }

    // Gives up to `count` bytes from the buffer, in order.
    std::string Take(std::size_t count) { return buffer.Take(count); }

    // The reason set by the callbacks or by Advance wins; otherwise libcurl's result is put into
    // words.
    std::string FailureText() const
    {
        if (!reason.empty())
            return reason;
        return Sentence(FailureWords(easy.get(), result));
    }

    // libcurl calls this once per header line, including each status line and the empty line that
    // ends an answer's headers.
    static std::size_t OnHeader(char* bytes, std::size_t size, std::size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        std::string_view line(bytes, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        // A status line starts a new answer: the headers gathered so far belong to an interim
        // answer or a redirect and are thrown away.
        if (line.substr(0, 5) == "HTTP/") {
            // Each answer (after a redirect, or an interim one) starts its headers afresh.
            t->headers.clear();
            t->headersDone = false;
            return n;
        }
        // A line without a colon is skipped. Blanks are trimmed before the value; the name is kept
        // as it came.
        if (!line.empty()) {
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                    value.remove_prefix(1);
                t->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
            }
            return n;
        }
        // The end of an answer's headers: it is the final one unless libcurl goes on to another.
        long code = 0;
        curl_easy_getinfo(t->easy.get(), CURLINFO_RESPONSE_CODE, &code);
        const bool interim = code >= 100 && code <= 199;
        // libcurl follows every redirect that names its target (or fails on it).
        const bool followed = code >= 300 && code <= 399 && !t->Header("Location").empty();
        if (!interim && !followed) {
            t->code = code;
            t->headersDone = true;
        }
        return n;
    }

    // Bytes before the final headers or of a non-2xx answer are reported as taken but dropped, so
    // libcurl keeps the connection going without buffering an error page.
    static std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // Only a successful answer has a document; error pages are dropped.
        if (!t->headersDone || !IsSuccess(t->code))
            return n;
        // Returning 0 makes libcurl end the transfer with a write error; `reason` is set first so
        // FailureText names the size and not the write error.
        if (t->received + n > kMaxFetchBytes) {
            t->reason = Sentence(TooLargeWords());
            return 0;
        }
        t->buffer.Append(bytes, n);
        t->received += n;
        return n;
    }
};

class NetworkObject final : public ComObject<IDispatch, IID_IDispatch> {
public:
    // The multi handle lives as long as the object and holds at most the one running transfer.
    NetworkObject() : wait(openWait)
    {
        InitCurlOnce();
        multi = curl_multi_init();
    }


    // No type information is offered, so callers must find members by name through GetIDsOfNames.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    // Only names[0] is looked up. For {"Open", "url"}, ids becomes {MEMBER_OPEN, DISPID_UNKNOWN}
    // and the answer is DISP_E_UNKNOWNNAME, with ids[0] still filled.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!(riid == IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (count == 0)
            return S_OK;
        if (!names || !ids)
            return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            // Only the member name is known; names of arguments are not.
            if (i == 0 && names[0]) {
                for (const MemberName& m : kMembers)
                    if (SameNameNoCase(names[0], m.name))
                        ids[0] = m.id;
            }
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
        UINT* argError) override
    {
        if (!(riid == IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        // A call without DISPPARAMS is served as one with no arguments.
        const DISPPARAMS none{};
        const DISPPARAMS& p = params ? *params : none;
        if ((p.cArgs > 0 && !p.rgvarg) || (p.cNamedArgs > 0 && !p.rgdispidNamedArgs) || p.cNamedArgs > p.cArgs)
            return E_INVALIDARG;
        const bool found = std::any_of(std::begin(kMembers), std::end(kMembers),
            [member](const MemberName& m) { return m.id == member; });
        if (!found)
            return DISP_E_MEMBERNOTFOUND;
        const Arguments args(p, argError);
        // A property write needs exactly one argument, named DISPID_PROPERTYPUT, and only to the
        // five property members.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (!IsProperty(member))
                return DISP_E_MEMBERNOTFOUND;
            if (p.cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            if (p.cNamedArgs != 1 || p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            return Put(member, args);
        }
        // Method calls and property reads are served alike, so reading Username is a zero-argument
        // call and reading Open still needs its five arguments.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
            return DISP_E_MEMBERNOTFOUND;
        if (p.cNamedArgs > 0)
            return DISP_E_NONAMEDARGS;
        return Call(static_cast<Member>(member), args, result);
    }

private:
    // Private, so only the last Release destroys the object. Abort comes first so the easy handle
    // leaves the multi handle before the multi handle is cleaned up.
    ~NetworkObject()
    {
        Abort();
        curl_multi_cleanup(multi);
    }

    // The counts are exact: no member takes optional arguments, and Call refuses any other count.
    static constexpr UINT ArgumentCount(Member member)
    {
        switch (member) {
        case MEMBER_OPEN:
            return 5;
        case MEMBER_READ:
        case MEMBER_RESOLVE:
            return 2;
        case MEMBER_GETERRORMESSAGE:
            return 1;
        default:
            return 0;
        }
    }

    HRESULT Call(Member member, const Arguments& args, VARIANT* result)
    {
        if (args.Count() != ArgumentCount(member))
            return DISP_E_BADPARAMCOUNT;
        switch (member) {
        case MEMBER_OPEN:
            return Open(args, result);
        case MEMBER_READ:
            return Read(args, result);
        case MEMBER_BYTESREADY:
            // Advance runs first so that bytes arriving since the last call are counted. The
            // answer is capped at kMaxBytesReady and then fits a SHORT.
            Advance();
            AnswerI2(result, transfer ? static_cast<long>(std::min<std::size_t>(transfer->Buffered(), kMaxBytesReady))
                                      : 0);
            return S_OK;
        case MEMBER_ISFINISHED:
            AnswerBool(result, IsFinished());
            return S_OK;
        case MEMBER_CLOSE:
            Abort();
            return S_OK;
        case MEMBER_GETSTATUS:
            AnswerI4(result, status);
            return S_OK;
        case MEMBER_GETSERVERSTATUS:
            AnswerI2(result, serverStatus);
            return S_OK;
        case MEMBER_GETCONTENTLENGTH:
            AnswerI4(result, contentLength);
            return S_OK;
        case MEMBER_GETCONTENTTYPE:
            return AnswerText(result, Header("Content-Type"));
        case MEMBER_GETCONTENTENCODING:
            return AnswerText(result, Header("Content-Encoding"));
        case MEMBER_GETEXPIRES:
            return AnswerText(result, Header("Expires"));
        case MEMBER_GETLASTMODIFIED:
            return AnswerText(result, Header("Last-Modified"));
        case MEMBER_GETERRORMESSAGE: {
            // The integer argument is checked for its type but not used: the answer is always the
            // last error text.
            long code = 0;
            if (!args.Int(0, code))
                return DISP_E_TYPEMISMATCH;
            return AnswerText(result, errorText);
        }
        case MEMBER_RESOLVE: {
            std::string base, relative;
            if (!args.Text(0, base) || !args.Text(1, relative))
                return DISP_E_TYPEMISMATCH;
            // A URL that cannot be resolved answers an empty string, not an error.
            return AnswerText(result, ResolveUrl(base, relative).value_or(std::string()));
        }
        case MEMBER_USERNAME:
            return AnswerText(result, username);
        case MEMBER_PASSWORD:
            return AnswerText(result, password);
        case MEMBER_FLAGFANCYFTP:
        case MEMBER_FLAGFANCYNEWS:
        case MEMBER_FLAGSHOWALLNEWS:
            AnswerBool(result, flagValues[member - MEMBER_FLAGFANCYFTP]);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    // Text properties take strings; each flag takes any integer or BOOL and keeps only whether it
    // is non-zero.
    HRESULT Put(DISPID member, const Arguments& args)
    {
        if (member == MEMBER_USERNAME || member == MEMBER_PASSWORD) {
            std::string value;
            if (!args.Text(0, value))
                return DISP_E_TYPEMISMATCH;
            (member == MEMBER_USERNAME ? username : password) = std::move(value);
            return S_OK;
        }
        long value = 0;
        if (!args.Int(0, value))
            return DISP_E_TYPEMISMATCH;
        flagValues[member - MEMBER_FLAGFANCYFTP] = value != 0;
        return S_OK;
    }

    // Open(URL, method, post data, post data size, post headers): starts a GET of the URL and waits for the
    // answer's headers. Non-zero only for a successful answer.
    HRESULT Open(const Arguments& args, VARIANT* result)
    {
        std::string url, postData, postHeaders;
        long method = 0, postSize = 0;
        if (!args.Text(0, url) || !args.Int(1, method) || !args.Text(2, postData) || !args.Int(3, postSize)
            || !args.Text(4, postHeaders))
            return DISP_E_TYPEMISMATCH;
        // All state from a previous Open is cleared first, so each failure path below leaves only
        // its own status and text.
        Abort();
        status = 0;
        serverStatus = 0;
        contentLength = -1;
        errorText.clear();
        headers.clear();
        // The result is 0 from here on; only the success path below sets it to 1.
        AnswerI2(result, 0);
        const std::string scheme = UrlScheme(url);
        if (scheme != "http" && scheme != "https")
            return Fail(scheme.empty() ? "\"" + url + "\" is not an absolute URL."
                                       : "The scheme \"" + scheme + "\" is not fetched.");
        // Only method 0 with no post data is fetched; the post headers are read for their type
        // only.
        if (method != 0 || postSize != 0 || !postData.empty())
            return Fail("Only GET is supported.");
        // When KnownStalled answers a text, Open ends at once with that text as the error, without
        // starting a transfer.
        if (auto stalled = KnownStalled(url))
            return Fail(std::move(*stalled));
        if (!Start(url))
            return Fail("The transfer could not be started.");
        using Clock = std::chrono::steady_clock;
        // Each wait is a slice of at most kPollSliceMs, or less near the deadline, and
        // curl_multi_poll returns sooner on activity. Advance then runs the callbacks, and the
        // loop stops at the final headers or at the transfer's end.
        const auto deadline = Clock::now() + wait;
        while (!transfer->headersDone && !transfer->ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                Abort();
                return Fail("No answer came in time.");
            }
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left, kPollSliceMs)), nullptr);
            Advance();
        }
        // A copy, so the Get* members can still answer after the transfer is dropped.
        headers = transfer->headers;
        const long code = transfer->code;
        // Ended without final headers: the transfer failed before any answer could count.
        if (!transfer->headersDone) {
            // Ended before a final answer: a connection failure, a refused redirect, too many redirects.
            const std::string why = transfer->FailureText();
            Abort();
            return Fail(why);
        }
        serverStatus = code;
        curl_off_t length = -1;
        // contentLength stays -1 when libcurl does not know the length.
        if (curl_easy_getinfo(transfer->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            contentLength = length;
        // On success the transfer is kept for Read. If it has already ended in failure, the error
        // bits are set while Open still answers 1.
        if (IsSuccess(code)) {
            if (transfer->ended && transfer->result != CURLE_OK)
                MarkFailed();
            AnswerI2(result, 1);
            return S_OK;
        }
        // A failed answer's transfer is dropped. A 401 sets both wanted bits, leaving no error
        // text, so the caller can set Username and Password and call Open again.
        Abort();
        if (code == 401) {
            status = NETSTATUS_USERNAME_WANTED | NETSTATUS_PASSWORD_WANTED;
            return S_OK;
        }
        status = NETSTATUS_SERVER_STATUS;
        errorText = "The server answered " + std::to_string(code) + ".";
        return S_OK;
    }

    HRESULT Fail(std::string why)
    {
        status = NETSTATUS_ERROR;
        errorText = std::move(why);
        return S_OK;
    }

    // On any failure the new Transfer is freed and `transfer` stays empty, as the Abort in Open
    // left it.
    bool Start(const std::string& url)
    {
        auto t = std::make_unique<Transfer>();
        t->easy.reset(curl_easy_init());
        if (!t->easy)
            return false;
        CURL* easy = t->easy.get();
        ConfigureWebTransfer(easy, url, "http,https");
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        // The callbacks get the Transfer's heap address, which stays valid after the unique_ptr is
        // moved into `transfer`.
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        if (!username.empty() || !password.empty()) {
            // Sent with the first request; libcurl keeps them from hosts a redirect leads to.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_USERNAME, username.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            return false;
        transfer = std::move(t);
        return true;
    }

    // Moves the running transfer on as far as it can go without waiting.
    void Advance()
    {
        // Does nothing without a transfer or once it has ended, so calls after the end cost
        // nothing.
        if (!transfer || transfer->ended)
            return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // Every waiting message is drained, but only the DONE message of this object's own easy
        // handle counts.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != transfer->easy.get())
                continue;
            transfer->ended = true;
            transfer->result = msg->data.result;
            // A stall reason is kept only when OnBody gave none, so the size limit's words win.
            if (auto stalled = StallOf(transfer->easy.get(), transfer->result, transfer->received);
                stalled && transfer->reason.empty())
                transfer->reason = std::move(*stalled);
            // A failure after the final headers is marked here; a failure before them is left to
            // Open's wait loop.
            if (transfer->headersDone && transfer->result != CURLE_OK)
                MarkFailed();
        }
    }

    // Adds the error bit to whatever status bits are already set.
    void MarkFailed()
    {
        status |= NETSTATUS_ERROR;
        errorText = transfer->FailureText();
    }

    // Having no transfer counts as finished: after Close, or after an Open that failed. Otherwise
    // the transfer must have ended and either failed or left no more than one BytesReady answer's
    // worth of bytes.
    bool IsFinished() const
    {
        if (!transfer)
            return true;
        return transfer->ended
            && (transfer->result != CURLE_OK || transfer->Buffered() <= static_cast<std::size_t>(kMaxBytesReady));
    }

    // Read(buffer by reference, count): at most `count` buffered bytes, each as its code page character.
    HRESULT Read(const Arguments& args, VARIANT* result)
    {
        // Read does not advance the transfer; it takes only bytes already buffered. With no
        // transfer or a count of 0 or less, the caller's string becomes empty and the answer is 0.
        BSTR* out = args.TextOut(0);
        long count = 0;
        if (!out || !args.Int(1, count))
            return DISP_E_TYPEMISMATCH;
        const std::string bytes =
            transfer && count > 0 ? transfer->Take(static_cast<std::size_t>(count)) : std::string();
        BSTR text = Widen(bytes);
        if (!text)
            return E_OUTOFMEMORY;
        // The caller's old string is freed only once the new one exists, so an allocation failure
        // leaves it untouched.
        SysFreeString(*out);
        *out = text;
        AnswerI2(result, static_cast<long>(bytes.size()));
        return S_OK;
    }

    // Status, headers and error text stay, so the Get* members still answer after Close.
    void Abort()
    {
        if (!transfer)
            return;
        curl_multi_remove_handle(multi, transfer->easy.get());
        transfer.reset();
    }

    std::string Header(std::string_view name) const { return HeaderValue(headers, name); }

    std::chrono::milliseconds wait;
    CURLM* multi = nullptr;
    std::unique_ptr<Transfer> transfer;
    long status = 0;
    long serverStatus = 0;
    long long contentLength = -1;
    std::string errorText;
    Headers headers;
    std::string username;
    std::string password;
    // Indexed by member minus MEMBER_FLAGFANCYFTP: 0 for FTP, 1 for news, 2 for all news.
    bool flagValues[3] = {};
};

class NetworkClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Allocation failure is answered as E_OUTOFMEMORY instead of throwing. The Release after
        // QueryInterface leaves the object alive only through the reference handed out, if any.
        auto* network = new (std::nothrow) NetworkObject;
        if (!network)
            return E_OUTOFMEMORY;
        const HRESULT hr = network->QueryInterface(riid, object);
        network->Release();
        return hr;
    }
    // Locking is not counted; the registration alone keeps the factory available.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~NetworkClassFactory() = default;
};

// Zero means no class object is registered.
DWORD registeredCookie = 0;

} // namespace

bool RegisterNetworkObject()
{
    // Any earlier registration is revoked first, so a second call leaves one registration. After a
    // failure the cookie stays 0 and no ProgID is registered.
    RevokeNetworkObject();
    auto* factory = new NetworkClassFactory;
    DWORD cookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(CLSID_NetworkObject, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    // CoRegisterClassObject holds its own reference, so the creation reference is given back
    // whether registration worked or not.
    factory->Release();
    if (FAILED(hr))
        return false;
    registeredCookie = cookie;
    win32::RegisterProgID(kNetworkProgID, CLSID_NetworkObject);
    return true;
}

void RevokeNetworkObject()
{
    // Revokes the class object only when one is registered; the ProgID is revoked in every case.
    if (registeredCookie != 0)
        CoRevokeClassObject(registeredCookie);
    registeredCookie = 0;
    win32::RevokeProgID(kNetworkProgID);
}

// Objects already made keep the wait they copied.
void SetNetworkOpenWait(std::chrono::milliseconds wait) { openWait = wait; }

} // namespace browserhost
