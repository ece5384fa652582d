#pragma once
// DDE client calls reaching servers registered in this process (the stand-in host registers its "NETSCAPE"
// service). With no server for a service, connecting fails as it does on Windows.

#include "platform/win32/wintypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
    ULONG_PTR data2);

inline constexpr UINT DMLERR_NO_ERROR = 0;
inline constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
inline constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
inline constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
inline constexpr UINT DMLERR_NOTPROCESSED = 0x4009;

inline constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
inline constexpr DWORD APPCLASS_STANDARD = 0x00000000;
inline constexpr int CP_WINANSI = 1004;

inline constexpr UINT XTYP_REQUEST = 0x20B0;
inline constexpr UINT XTYP_POKE = 0x4090;
inline constexpr UINT XTYP_EXECUTE = 0x4050;
inline constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;

// The text clipboard format, the one format DDE requests here carry.
inline constexpr UINT CF_TEXT = 1;

UINT DdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD commands, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ text);
DWORD DdeQueryString(DWORD instance, HSZ text, LPSTR buffer, DWORD capacity, int codePage);
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void* context);
BOOL DdeDisconnect(HCONV conversation);
// XTYP_REQUEST answers a data handle (free it with DdeFreeDataHandle); other transactions answer
// a non-null value when the server took them. Null on failure.
HDDEDATA DdeClientTransaction(LPBYTE data, DWORD size, HCONV conversation, HSZ item, UINT format, UINT type,
    DWORD timeout, DWORD* result);
DWORD DdeGetData(HDDEDATA data, LPBYTE buffer, DWORD capacity, DWORD offset);
LPBYTE DdeAccessData(HDDEDATA data, DWORD* size);
BOOL DdeUnaccessData(HDDEDATA data);
BOOL DdeFreeDataHandle(HDDEDATA data);
UINT DdeGetLastError(DWORD instance);

namespace win32 {

// A server of one service: which topics it accepts (empty: any) and its answer to a request, null when it
// has none. Pokes and executes hand the data as the request's text and need any non-null answer.
struct DdeServer {
    std::vector<std::string> topics;
    std::function<std::optional<std::string>(std::string_view topic, std::string_view item, UINT format)> request;
    std::function<bool(std::string_view topic, std::string_view item, std::string_view data)> poke;
};

// Registers (or replaces) the server of `service` (names match without regard to case).
void RegisterDdeServer(std::string_view service, DdeServer server);
void UnregisterDdeServer(std::string_view service);

} // namespace win32
