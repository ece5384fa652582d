/*
 * Fetches URLs for the kit through an OLE automation network object, created from a program ID and
 * driven through IDispatch. A command for a URL resolves it against the working directory, then
 * Open either downloads it or has the 3D reader drop its pending inline request. Fetch opens the
 * URL and answers login prompts, and a successful open starts a poll timer and a memory stream.
 * Each tick runs Poll, which copies ready bytes into the stream and updates the view's gauge. When
 * the download finishes, the stream moves to the parent container, which is told the request is
 * done.
 */
#include "plugin/ole/ovexolenetscapehandler.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "interfaces/networkapi.h"
#include "platform/ole/ole.h"
#include "platform/win32/codepage.h"
#include "world3d/view/ovex3dreader.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

using namespace browserhost;

constexpr LCID kLocale = LOCALE_USER_DEFAULT;
// The timer ID held while no poll timer runs. KillTimer resets to it, and MessageProc ignores
// timer messages while it is set.
constexpr unsigned kNoTimer = static_cast<unsigned>(-1);
// The start size of the memory stream that NsNetOpen makes for each download.
constexpr unsigned long kDownloadStartBytes = 4096;

// The member names of the DISPID cache, in its order.
constexpr const char* kCachedNames[NSNET_CACHED_COUNT] = {"Resolve", "Read", "BytesReady", "Close", "Open",
    "GetContentEncoding", "GetContentLength", "GetContentType", "GetErrorMessage", "GetExpires", "GetServerStatus",
    "GetStatus", "IsFinished"};

// Both messages are handled alike: the command ID is read from the low word of wParam.
bool IsCommand(UINT msg) { return msg == WM_COMMAND || msg == WM_OVEXCOMM; }

// The bytes of the first `length` characters of `text` in the code page; false when a character has no byte.
bool NarrowExact(const OLECHAR* text, UINT length, char* out)
{
    // An empty run needs no conversion.
    if (length == 0)
        return true;
    BOOL usedDefault = FALSE;
    // The output holds exactly `length` bytes. A character needing two bytes overflows it, and the
    // call answers 0; usedDefault catches characters the code page lacks and replaces.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out, static_cast<int>(length), nullptr,
        &usedDefault);
    return n == static_cast<int>(length) && !usedDefault;
}

// The result has exactly one byte per character of `text`; when the conversion fails, those bytes
// stay NUL.
std::string TextOf(BSTR text)
{
    const UINT length = SysStringLen(text);
    std::string out(length, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out.data(), static_cast<int>(length), nullptr,
            nullptr);
    return out;
}

VARIANT Short(short value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT Long(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
    return v;
}

// The BSTR belongs to the variant, and callers free it with VariantClear. A null text gives a
// VT_BSTR with a null string.
VARIANT Text(const char* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text ? OvexOLENetscapeHandler::GetBstr(text) : nullptr;
    return v;
}

// Reads an integer from the answer types the object may give. VT_BOOL's true (-1) becomes 1, and
// any other type counts as 0.
long IntOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_BOOL:
        return v.boolVal != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// The factory's creator for HANDLER_OLE_AUTOMATION. The title argument is not used, and a failed
// allocation answers null.
OvexObject* Create(int classId, const char*, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    return new (std::nothrow) OvexOLENetscapeHandler(static_cast<unsigned int>(classId), parent, after, mgr);
}

// The factory makes the handler under its type while this library is loaded.
struct HandlerRegistration {
    HandlerRegistration() { ovexkit::RegisterHandlerCreator(HANDLER_OLE_AUTOMATION, &Create); }
    ~HandlerRegistration() { ovexkit::RegisterHandlerCreator(HANDLER_OLE_AUTOMATION, nullptr); }
};
const HandlerRegistration registration;

} // namespace

OvexOLENetscapeHandler::OvexOLENetscapeHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
    OvexSessionMgr* mgr)
    : OvexMessageHandler(classId, parent, after, mgr)
{
}

// A clone is also marked to open automatically, which the class-ID constructor does not do.
OvexOLENetscapeHandler::OvexOLENetscapeHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
    OvexSessionMgr* mgr)
    : OvexMessageHandler(source, parent, after, mgr)
{
    SetStyleFlagOn(OBJECT_STYLE_AUTO_OPEN);
}

// Releases the dispatch object, the timer and any unfinished stream through this class's own
// Close.
OvexOLENetscapeHandler::~OvexOLENetscapeHandler() { OvexOLENetscapeHandler::Close(); }

// Attributes are taken from the source only when class IDs are asked for too; otherwise the
// handler keeps its own.
void OvexOLENetscapeHandler::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    if (withClassIds != 0)
        OvexMessageHandler::AbsorbAttributes(source, withClassIds);
}

OvexObject* OvexOLENetscapeHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexOLENetscapeHandler(this, parent, after, pGetSessionMgr());
}

LRESULT OvexOLENetscapeHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Meaningful only for command and timer messages, where the low word is the command or timer
    // ID.
    const unsigned id = LOWORD(wParam);
    if (IsCommand(msg) && (id == CMD_OLEOPENURL || id == CMD_OLERETRIEVEURL)) {
        // A URL without a scheme of its own is resolved against the page it came from; the working directory
        // keeps the URL as it was asked for, which names the inline request it answers.
        char given[OBJECT_TITLE_SIZE] = {};
        GetURL(given, sizeof given);
        char directory[OBJECT_TITLE_SIZE] = {};
        GetWorkingDirectory(directory, sizeof directory);
        char absolute[OBJECT_TITLE_SIZE] = {};
        // A relative path such as models/a.wrl goes to the object's Resolve with the working
        // directory as base; a URL that is already remote is copied whole.
        if (kittext::IsRemoteUrl(given))
            std::memcpy(absolute, given, sizeof absolute);
        else
            ResolveURL(directory, given, absolute, sizeof absolute);
        SetURL(absolute);
        SetWorkingDirectory(given);
        Open(id == CMD_OLEOPENURL ? OLE_OPEN_FETCH : 1, 0, 0, 0, nullptr);
        return 0;
    }
    // Ticks may come as WM_TIMER or as a command carrying the timer ID, and either one polls. The
    // kNoTimer check keeps a command whose ID equals the reset value from polling.
    if ((msg == WM_TIMER || IsCommand(msg)) && uTimerID != kNoTimer && id == uTimerID) {
        Poll();
        return 0;
    }
    return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
}

int OvexOLENetscapeHandler::Open(int mode, int, int, int, RECT*)
{
    // The automation object is made on first use. If Init fails, pDispatch stays null and every
    // later call to the object answers its default.
    if (!pDispatch)
        Init();
    // nModeFlag is 0 only while a fetch runs; Poll and AbandonDownload set it back to 1.
    nModeFlag = mode != OLE_OPEN_FETCH ? 1 : 0;
    // Any mode other than OLE_OPEN_FETCH gives up the inline request named by the working
    // directory, which MessageProc set to the URL as first asked for.
    if (mode != OLE_OPEN_FETCH) {
        char directory[OBJECT_TITLE_SIZE] = {};
        GetWorkingDirectory(directory, sizeof directory);
        Ovex3DReaderRidInlineNode(directory);
        return 0;
    }
    Fetch();
    return 0;
}

void OvexOLENetscapeHandler::Close()
{
    SetStateFlagOff(OBJECT_STATE_OPEN | OBJECT_STATE_BUSY);
    if (pDispatch) {
        pDispatch->Release();
        pDispatch = nullptr;
    }
    KillTimer();
    // A stream still held here is an unfinished download; a finished one was already handed to the
    // parent and cleared.
    delete pGetStream();
    pSetStream(nullptr);
}

void OvexOLENetscapeHandler::ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity)
{
    if (!out || capacity == 0)
        return;
    if (!pDispatch)
        Init();
    if (!pDispatch)
        return;
    // Example: a capacity of 256 takes up to 255 characters plus the NUL, while 256 characters
    // give an empty string.
    const std::string absolute = NsNetResolve(base, relative);
    // A cut URL would name another resource: nothing rather than part of it.
    if (absolute.size() < capacity)
        std::memcpy(out, absolute.c_str(), absolute.size() + 1);
    else
        out[0] = '\0';
}

void OvexOLENetscapeHandler::Init()
{
    // The handler is marked open and busy before the object exists, and stays so even when
    // creation fails; Close clears both flags.
    SetStateFlagOn(OBJECT_STATE_OPEN | OBJECT_STATE_BUSY);
    Paint(1, nullptr, nullptr);
    BSTR progId = GetBstr(kNetworkProgID);
    CLSID clsid{};
    // A failed BSTR allocation counts as an unknown program ID.
    const HRESULT found = progId ? CLSIDFromProgID(progId, &clsid) : E_OUTOFMEMORY;
    SysFreeString(progId);
    if (FAILED(found))
        return;
    void* created = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown, &created))
        || !created)
        return;
    // Only the IDispatch reference is kept. The IUnknown from CoCreateInstance is released once
    // QueryInterface has added its own reference, so the object lives as long as pDispatch.
    pCreatedObject = static_cast<IUnknown*>(created);
    void* dispatch = nullptr;
    if (SUCCEEDED(pCreatedObject->QueryInterface(IID_IDispatch, &dispatch)) && dispatch) {
        pDispatch = static_cast<IDispatch*>(dispatch);
        // Each cached DISPID is looked up once. A name the object does not know is stored as 0,
        // which MemberID treats as not cached.
        for (int i = 0; i < NSNET_CACHED_COUNT; ++i)
            lDispIDs[i] = GetID(kCachedNames[i]);
    }
    pCreatedObject->Release();
    pCreatedObject = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The download

void OvexOLENetscapeHandler::Fetch()
{
    char url[OBJECT_TITLE_SIZE] = {};
    GetURL(url, sizeof url);
    // Without a URL, nothing is opened and a running download goes on.
    if (url[0] == '\0')
        return;
    // A new fetch replaces a running one: its bytes are never handed over.
    KillTimer();
    delete pGetStream();
    pSetStream(nullptr);
    // Each round reopens the URL and reads its status, and an open answering 0 or a zero status
    // ends the loop. A login prompt is answered with the object's stored name and password before
    // reopening, so the URL is opened at most OLE_MAX_LOGIN_RETRIES + 1 times. A status with only
    // other bits set also loops.
    for (int retries = 0;; ++retries) {
        if (NsNetOpen(url, 0, nullptr, 0, nullptr) != 0)
            break;
        const long status = NsNetGetStatus();
        if (status == 0)
            break;
        if (status & NETSTATUS_USERNAME_WANTED)
            NsNetSetUsername(NsNetGetUsername().c_str());
        if (status & NETSTATUS_PASSWORD_WANTED)
            NsNetSetPassword(NsNetGetPassword().c_str());
        if (status & NETSTATUS_STOPPED)
            break;
        if (status & NETSTATUS_SERVER_STATUS) {
            NsNetGetServerStatus();
            break;
        }
        if (status & NETSTATUS_INTERRUPTED)
            break;
        if (status & NETSTATUS_ERROR) {
            NsNetGetErrorMessage(0);
            break;
        }
        // The host keeps asking for a name and password it does not accept: give up after a few tries.
        if (retries >= OLE_MAX_LOGIN_RETRIES)
            break;
    }
    NsNetGetContentLength();
}

void OvexOLENetscapeHandler::Poll()
{
    // Finished is read before BytesReady: once it is true no more bytes come, so the count read
    // next covers the last of them.
    const bool finished = NsNetIsFinished();
    short ready = NsNetBytesReady();
    // A negative count from the object reads as nothing ready.
    if (ready < 0)
        ready = 0;
    OvexStream* stream = pGetStream();
    if (ready > 0 && stream) {
        char scratch[OLE_READ_CHUNK];
        for (int remaining = ready; remaining > 0;) {
            const short request = static_cast<short>(remaining > OLE_READ_CHUNK / 2 ? OLE_READ_CHUNK : remaining * 2);
            const short got = NsNetRead(scratch, request);
            // A read of 0 bytes ends this tick's reading; what remains is read on a later tick.
            if (got == 0)
                break;
            const auto bytes = static_cast<unsigned long>(got);
            // A read error, or a stream that cannot take the bytes, abandons the whole download,
            // so no world is built from a gap.
            if (got < 0 || stream->StreamOut(scratch, bytes) != bytes) {
                AbandonDownload();
                return;
            }
            remaining -= got;
        }
        if (OvexContainer* view = ParentView()) {
            view->lSetStatusCurrent(stream->Tell(), 0);
            view->lSetStatusMax(NsNetGetContentLength(), 0);
            view->RenderStatusGuage(0, nullptr, nullptr);
        }
    }
    // A finished download with no stream is not handed over.
    if (!finished || !stream)
        return;
    // A download that finished with the failed bit set is dropped, and its stream with it.
    if (NsNetGetStatus() & NETSTATUS_FAILED) {
        AbandonDownload();
        return;
    }
    NsNetClose();
    KillTimer();
    OvexContainer* parent = pGetParentContainer();
    if (!parent) {
        delete stream;
        pSetStream(nullptr);
        return;
    }
    // From here the parent owns the stream: its old one is deleted first, and the handler's
    // pointer is cleared so Close will not delete it. The stream is rewound so the reader starts
    // at the first byte.
    delete parent->pGetStream();
    stream->Seek(0, 0);
    parent->pSetStream(stream);
    pSetStream(nullptr);
    nModeFlag = 1;
    char url[OBJECT_TITLE_SIZE] = {};
    GetURL(url, sizeof url);
    if (OvexContainer* view = parent->pGetViewContainer())
        view->SetURL(url);
    // The container reads the world and may pump messages, which can delete this handler: nothing of it is
    // touched afterwards.
    parent->MessageProc(hwndGetPaintWindow(), WM_OVEXCOMM, CMD_REQUESTDONE, reinterpret_cast<LPARAM>(parent));
}

// Leaves the handler as after any failed download: object closed, no timer, no stream, and not
// fetching.
void OvexOLENetscapeHandler::AbandonDownload()
{
    NsNetClose();
    KillTimer();
    delete pGetStream();
    pSetStream(nullptr);
    nModeFlag = 1;
}

// Without a session or resource manager the ID is still reset, so the handler stops reacting to
// that timer.
void OvexOLENetscapeHandler::KillTimer()
{
    if (uTimerID == kNoTimer)
        return;
    OvexSessionMgr* mgr = pGetSessionMgr();
    if (OvexResourceMgr* resources = mgr ? mgr->pGetOvexResourceMgr() : nullptr)
        resources->KillObjectTimer(uTimerID);
    uTimerID = kNoTimer;
}

OvexContainer* OvexOLENetscapeHandler::ParentView()
{
    OvexContainer* parent = pGetParentContainer();
    return parent ? parent->pGetViewContainer() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Calls on the automation object

DISPID OvexOLENetscapeHandler::GetID(const char* name)
{
    // 0 stands for no ID here: a missing dispatch, a failed allocation and an unknown name all
    // answer 0.
    if (!pDispatch || !name)
        return 0;
    BSTR wide = GetBstr(name);
    if (!wide)
        return 0;
    LPOLESTR names[] = {wide};
    DISPID id = 0;
    const HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
    SysFreeString(wide);
    return SUCCEEDED(hr) ? id : 0;
}

BSTR OvexOLENetscapeHandler::GetBstr(const char* text)
{
    // Makes a BSTR of the same character count as the text's bytes. A null text, or one longer
    // than INT_MAX bytes, gives null.
    const std::size_t length = text ? std::strlen(text) : 0;
    if (!text || length > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (out && length > 0)
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), out, static_cast<int>(length));
    return out;
}

BSTR OvexOLENetscapeHandler::GetBstrLen(const char* text, unsigned short length)
{
    // The text's own bytes up to `length`; the rest of a longer string is NULs.
    const std::size_t have = text ? strnlen(text, length) : 0;
    // NsNetRead passes an empty text to get a buffer of `length` characters for the object to
    // fill.
    BSTR out = SysAllocStringLen(nullptr, length);
    if (out && have > 0)
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(have), out, static_cast<int>(length));
    return out;
}

// The cached ID is used when present. An index outside the cache, such as the -1 of uncached
// members, or an entry left 0, falls back to a lookup by name on each call.
DISPID OvexOLENetscapeHandler::MemberID(const char* name, int cached)
{
    if (cached >= 0 && cached < NSNET_CACHED_COUNT && lDispIDs[cached] != 0)
        return static_cast<DISPID>(lDispIDs[cached]);
    return GetID(name);
}

bool OvexOLENetscapeHandler::Invoke(const char* name, int cached, WORD flags, VARIANT* args, UINT count,
    VARIANT* result)
{
    if (!pDispatch)
        return false;
    // A property put needs the single named argument DISPID_PROPERTYPUT.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = count > 0 ? args : nullptr;
    params.cArgs = count;
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    // When the caller wants no answer, a local variant takes it and is cleared below, so a
    // returned string is not kept alive.
    VARIANT ignored;
    VariantInit(&ignored);
    VARIANT* answer = result ? result : &ignored;
    VariantInit(answer);
    const HRESULT hr = pDispatch->Invoke(MemberID(name, cached), IID_NULL, kLocale, flags, &params, answer, nullptr,
        nullptr);
    VariantClear(&ignored);
    // On failure the caller's result is cleared, so callers may always pass it to VariantClear.
    if (FAILED(hr)) {
        if (result)
            VariantClear(result);
        NsNetGetErrorMessage(hr);
        return false;
    }
    return true;
}

bool OvexOLENetscapeHandler::InvokeMethod(const char* name, int cached, VARIANT* result)
{
    return Invoke(name, cached, DISPATCH_METHOD, nullptr, 0, result);
}

// 0 stands both for a failed call and for an answer of 0.
long OvexOLENetscapeHandler::IntResult(const char* name, int cached)
{
    VARIANT result;
    if (!InvokeMethod(name, cached, &result))
        return 0;
    const long value = IntOf(result);
    VariantClear(&result);
    return value;
}

std::string OvexOLENetscapeHandler::TextResult(const char* name, int cached, VARIANT* args, UINT count)
{
    VARIANT result;
    if (!Invoke(name, cached, DISPATCH_METHOD, args, count, &result))
        return {};
    // An answer of any type other than a string reads as empty.
    std::string text = result.vt == VT_BSTR ? TextOf(result.bstrVal) : std::string();
    VariantClear(&result);
    return text;
}

bool OvexOLENetscapeHandler::BoolProperty(const char* name)
{
    VARIANT result;
    if (!Invoke(name, -1, DISPATCH_PROPERTYGET, nullptr, 0, &result))
        return false;
    const bool on = IntOf(result) != 0;
    VariantClear(&result);
    return on;
}

void OvexOLENetscapeHandler::PutText(const char* name, const char* value)
{
    // A null value is sent as an empty string; the argument's BSTR is freed after the call.
    VARIANT arg = Text(value ? value : "");
    Invoke(name, -1, DISPATCH_PROPERTYPUT, &arg, 1, nullptr);
    VariantClear(&arg);
}

void OvexOLENetscapeHandler::PutBool(const char* name, bool on)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BOOL;
    arg.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    // A VT_BOOL holds no resource, so this argument needs no clearing.
    Invoke(name, -1, DISPATCH_PROPERTYPUT, &arg, 1, nullptr);
}

short OvexOLENetscapeHandler::NsNetOpen(const char* url, short method, const char* postData, long postDataSize,
    const char* postHeaders)
{
    // Arguments last first.
    VARIANT args[5] = {Text(postHeaders), Long(postDataSize), Text(postData), Short(method), Text(url)};
    VARIANT result;
    const bool called = Invoke("Open", NSNET_OPEN, DISPATCH_METHOD, args, 5, &result);
    for (VARIANT& arg : args)
        VariantClear(&arg);
    // A failed call closes the object and reads as not opened.
    if (!called) {
        NsNetClose();
        return 0;
    }
    const short opened = static_cast<short>(IntOf(result));
    VariantClear(&result);
    OvexContainer* parent = pGetParentContainer();
    // A zero answer, or no parent container to own the timer, returns without a timer or stream.
    if (opened == 0 || !parent)
        return opened;
    // Any earlier timer and stream go before the new ones. The timer is made for the parent
    // container, and MessageProc polls when a tick carries this ID.
    KillTimer();
    OvexSessionMgr* mgr = pGetSessionMgr();
    if (OvexResourceMgr* resources = mgr ? mgr->pGetOvexResourceMgr() : nullptr)
        uTimerID = static_cast<unsigned>(resources->CreateObjectTimer(parent, OLE_POLL_PERIOD_MS));
    delete pGetStream();
    // The allocation may fail and leave no stream; Poll then collects nothing.
    pSetStream(new (std::nothrow) OvexStreamHugeMemory(STREAM_HUGEMEMORY, kDownloadStartBytes));
    NsNetGetContentEncoding();
    if (OvexContainer* view = parent->pGetViewContainer()) {
        // The view's status line is turned off, and its gauge restarts at 0 of the announced
        // length.
        view->bSetDisplayStatusOn(0);
        view->InitializeStatusGuage();
        view->lSetStatusCurrent(0, 0);
        view->lSetStatusMax(NsNetGetContentLength(), 0);
        view->RenderStatusGuage(0, nullptr, nullptr);
    }
    return opened;
}

short OvexOLENetscapeHandler::NsNetRead(char* buffer, short count)
{
    if (!buffer || count <= 0)
        return 0;
    // An empty text of `count` characters is passed by reference for the object to fill or
    // replace; whichever BSTR it ends as is freed at the end.
    BSTR text = GetBstrLen("", static_cast<unsigned short>(count));
    if (!text)
        return 0;
    VARIANT args[2];
    // Arguments go last first: args[0] is the count, and args[1] is the text.
    args[0] = Short(count);
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR | VT_BYREF;
    args[1].pbstrVal = &text;
    VARIANT result;
    short got = 0;
    if (Invoke("Read", NSNET_READ, DISPATCH_METHOD, args, 2, &result)) {
        // Example: with a count of 512, an answer of 600, or of 400 with a 300-character string,
        // gives -1, which Poll treats as a read error.
        const long answered = IntOf(result);
        VariantClear(&result);
        // The object may not hand over more than was asked for, nor claim characters it did not give.
        if (answered < 0 || answered > count || SysStringLen(text) < static_cast<UINT>(answered)
            || !NarrowExact(text, static_cast<UINT>(answered), buffer))
            got = -1;
        else
            got = static_cast<short>(answered);
    }
    SysFreeString(text);
    return got;
}

short OvexOLENetscapeHandler::NsNetBytesReady()
{
    // The count is cut to a short; Poll treats a negative result as 0.
    return static_cast<short>(IntResult("BytesReady", NSNET_BYTESREADY));
}

bool OvexOLENetscapeHandler::NsNetIsFinished() { return IntResult("IsFinished", NSNET_ISFINISHED) != 0; }

void OvexOLENetscapeHandler::NsNetClose() { InvokeMethod("Close", NSNET_CLOSE); }

long OvexOLENetscapeHandler::NsNetGetStatus() { return IntResult("GetStatus", NSNET_GETSTATUS); }

short OvexOLENetscapeHandler::NsNetGetServerStatus()
{
    return static_cast<short>(IntResult("GetServerStatus", NSNET_GETSERVERSTATUS));
}

long OvexOLENetscapeHandler::NsNetGetContentLength() { return IntResult("GetContentLength", NSNET_GETCONTENTLENGTH); }

std::string OvexOLENetscapeHandler::NsNetGetContentType() { return TextResult("GetContentType", -1); }

std::string OvexOLENetscapeHandler::NsNetGetContentEncoding() { return TextResult("GetContentEncoding", -1); }

std::string OvexOLENetscapeHandler::NsNetGetExpires() { return TextResult("GetExpires", -1); }

std::string OvexOLENetscapeHandler::NsNetGetLastModified() { return TextResult("GetLastModified", -1); }

std::string OvexOLENetscapeHandler::NsNetGetErrorMessage(long code)
{
    // A negative code answers empty without calling the object. Every failed HRESULT that Invoke
    // passes is negative, so a failing GetErrorMessage call never calls itself again.
    if (code < 0)
        return {};
    VARIANT arg = Long(code);
    return TextResult("GetErrorMessage", NSNET_GETERRORMESSAGE, &arg, 1);
}

std::string OvexOLENetscapeHandler::NsNetResolve(const char* base, const char* relative)
{
    // Arguments go last first: Resolve receives the base, then the relative URL.
    VARIANT args[2] = {Text(relative ? relative : ""), Text(base ? base : "")};
    std::string absolute = TextResult("Resolve", NSNET_RESOLVE, args, 2);
    for (VARIANT& arg : args)
        VariantClear(&arg);
    return absolute;
}

// Username and Password are read through a method call but written as properties.
std::string OvexOLENetscapeHandler::NsNetGetUsername() { return TextResult("Username", -1); }

std::string OvexOLENetscapeHandler::NsNetGetPassword() { return TextResult("Password", -1); }

void OvexOLENetscapeHandler::NsNetSetUsername(const char* name) { PutText("Username", name); }

void OvexOLENetscapeHandler::NsNetSetPassword(const char* password) { PutText("Password", password); }

// The flag accessors use no cached IDs, so each call looks the name up again.
bool OvexOLENetscapeHandler::NsNetGetFlagFancyFTP() { return BoolProperty("FlagFancyFTP"); }

bool OvexOLENetscapeHandler::NsNetGetFlagFancyNews() { return BoolProperty("FlagFancyNews"); }

bool OvexOLENetscapeHandler::NsNetGetFlagShowAllNews() { return BoolProperty("FlagShowAllNews"); }

void OvexOLENetscapeHandler::NsNetSetFlagFancyFTP(bool on) { PutBool("FlagFancyFTP", on); }

void OvexOLENetscapeHandler::NsNetSetFlagFancyNews(bool on) { PutBool("FlagFancyNews", on); }

void OvexOLENetscapeHandler::NsNetSetFlagShowAllNews(bool on) { PutBool("FlagShowAllNews", on); }
