#pragma once
// The message handler that downloads its URL through the host browser's network automation object: it opens
// the URL, polls the download on a 1000 ms object timer of its container, collects the bytes in a memory
// stream, shows progress in the view's status gauge and hands the stream to its container with
// CMD_REQUESTDONE.

#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexmessagehandler.h"
#include "platform/ole/oletypes.h"

#include <cstddef>
#include <string>

// Open's mode that fetches; every other mode only drops the pending inline request.
inline constexpr int OLE_OPEN_FETCH = 6;
// The poll's period, the most one read asks for, and the re-submissions of a user name and password.
inline constexpr unsigned OLE_POLL_PERIOD_MS = 1000;
inline constexpr int OLE_READ_CHUNK = 8000;
inline constexpr int OLE_MAX_LOGIN_RETRIES = 3;

// The cached DISPIDs, in their order.
enum OleNetMember : int {
    NSNET_RESOLVE,
    NSNET_READ,
    NSNET_BYTESREADY,
    NSNET_CLOSE,
    NSNET_OPEN,
    NSNET_GETCONTENTENCODING,
    NSNET_GETCONTENTLENGTH,
    NSNET_GETCONTENTTYPE,
    NSNET_GETERRORMESSAGE,
    NSNET_GETEXPIRES,
    NSNET_GETSERVERSTATUS,
    NSNET_GETSTATUS,
    NSNET_ISFINISHED,
    NSNET_CACHED_COUNT
};

class OvexOLENetscapeHandler : public OvexMessageHandler {
public:
    OvexOLENetscapeHandler(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The same initial values, and style bit 1.
    OvexOLENetscapeHandler(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    ~OvexOLENetscapeHandler() override;

    // With a non-zero flag as any handler; with 0 nothing.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Mode OLE_OPEN_FETCH fetches the handler's URL; any other drops the inline request its working directory
    // names. Starts the automation object first when there is none.
    int Open(int mode, int reserved0, int reserved1, int reserved2, RECT* rect) override;
    // Lets go of the automation object, the timer and the download.
    void Close() override;
    // The host's absolute URL of `relative` against `base`; "" when it does not fit `capacity`.
    void ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity) override;

    unsigned uGetTimerID() const { return uTimerID; }
    unsigned uSetTimerID(unsigned id) { return uTimerID = id; }
    IDispatch* pGetDispatch() const { return pDispatch; }
    int nGetModeFlag() const { return nModeFlag; }

    // Marks the handler open and busy and makes the automation object, caching its DISPIDs; the dispatch stays
    // null when any step fails.
    void Init();

    // The automation object's members. A failed call answers 0, false or "".
    short NsNetOpen(const char* url, short method, const char* postData, long postDataSize, const char* postHeaders);
    // Reads at most `count` bytes into `buffer` (which holds `count`); the count read, or -1 when the object
    // answered more than was asked for or something other than bytes.
    short NsNetRead(char* buffer, short count);
    short NsNetBytesReady();
    bool NsNetIsFinished();
    void NsNetClose();
    long NsNetGetStatus();
    short NsNetGetServerStatus();
    long NsNetGetContentLength();
    std::string NsNetGetContentType();
    std::string NsNetGetContentEncoding();
    std::string NsNetGetExpires();
    std::string NsNetGetLastModified();
    // The error text of `code`; nothing is asked for a negative code.
    std::string NsNetGetErrorMessage(long code);
    std::string NsNetResolve(const char* base, const char* relative);
    std::string NsNetGetUsername();
    std::string NsNetGetPassword();
    void NsNetSetUsername(const char* name);
    void NsNetSetPassword(const char* password);
    bool NsNetGetFlagFancyFTP();
    bool NsNetGetFlagFancyNews();
    bool NsNetGetFlagShowAllNews();
    void NsNetSetFlagFancyFTP(bool on);
    void NsNetSetFlagFancyNews(bool on);
    void NsNetSetFlagShowAllNews(bool on);

    // The DISPID of a member name; 0 when the object does not know it.
    DISPID GetID(const char* name);
    // Code page text as a new BSTR of the text's own length, or of `length` characters.
    static BSTR GetBstr(const char* text);
    static BSTR GetBstrLen(const char* text, unsigned short length);

private:
    void Fetch();
    void Poll();
    // Stops a running download: the timer killed, the stream deleted, the automation object's transfer closed.
    void AbandonDownload();
    void KillTimer();
    OvexContainer* ParentView();

    // A member's DISPID: from the cache when it has one, else looked up.
    DISPID MemberID(const char* name, int cached = -1);
    // Invokes a member; false when the call failed (its error text is fetched then).
    bool Invoke(const char* name, int cached, WORD flags, VARIANT* args, UINT count, VARIANT* result);
    bool InvokeMethod(const char* name, int cached, VARIANT* result = nullptr);
    long IntResult(const char* name, int cached);
    std::string TextResult(const char* name, int cached, VARIANT* args = nullptr, UINT count = 0);
    bool BoolProperty(const char* name);
    void PutText(const char* name, const char* value);
    void PutBool(const char* name, bool on);

    IUnknown* pCreatedObject = nullptr;
    IDispatch* pDispatch = nullptr;
    unsigned uTimerID = static_cast<unsigned>(-1);
    int nModeFlag = 1;
    long lDispIDs[NSNET_CACHED_COUNT] = {};
};
