#pragma once
// The OLE stand-in: strings and variants of automation, start and stop with the build-version check, and
// component creation by ProgID from class objects registered in this process.

#include "platform/ole/oletypes.h"

// ---- Strings ---------------------------------------------------------------------------------------------

// A new BSTR of `length` characters copied from `text` (zeroed when `text` is null), with a terminating NUL.
// Null when the byte length would not fit 32 bits or memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// A new BSTR of the NUL-terminated `text`; null for a null text.
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR text);
// Characters of a BSTR (NULs inside count); 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// ---- Variants --------------------------------------------------------------------------------------------

void VariantInit(VARIANTARG* v);
// Frees what the variant owns (a BSTR; a reference on an interface), once, and leaves it VT_EMPTY. What a
// by-reference variant points to belongs to someone else.
HRESULT VariantClear(VARIANTARG* v);

// ---- Start, stop and components ----------------------------------------------------------------------------

// The OLE build version: major in the high word, minor in the low word (23.639 here unless a test sets it).
DWORD OleBuildVersion();
// Counted: each successful OleInitialize wants one OleUninitialize.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// Creates an object through the class object registered for `clsid`; CO_E_NOTINITIALIZED before
// OleInitialize, REGDB_E_CLASSNOTREG for an unknown class.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

namespace win32 {

// The stand-in's one call in place of the system registry's ProgID keys: `progId` (compared without regard
// to case) names `clsid` from now on.
void RegisterProgID(const char* progId, REFCLSID clsid);
void RevokeProgID(const char* progId);

// Test hooks: the build version OleBuildVersion reports, an OleInitialize that fails, the start count, and
// a reset to the first state (no ProgIDs, no class objects, not started).
void SetOleBuildVersion(DWORD version);
void SetOleInitializeFails(bool fails);
int OleInitializeCount();
void ResetOle();

}  // namespace win32
