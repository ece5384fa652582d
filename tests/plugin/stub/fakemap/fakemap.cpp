// A function-table library that records each call of the plug-in stub. Built twice: with the table, and
// (FAKEMAP_NO_TABLE) without it.

#include "fakemap.h"

namespace {

// Every entry appends its name to this one record, so the order in `calls` is the order the stub
// forwarded; both builds keep it so a test can reach it through FakeMapLog even when the table is
// absent.
FakeMapRecord record;

#ifndef FAKEMAP_NO_TABLE
NPError Initialize(HINSTANCE stub)
{
    record.calls.push_back("initialize");
    // The stub's own module handle, which the test only checks is non-null.
    record.stubModule = stub;
    return NPERR_NO_ERROR;
}
NPError Shutdown()
{
    record.calls.push_back("shutdown");
    return NPERR_NO_ERROR;
}
NPError New(NPMIMEType, NPP, unsigned mode, int argc, char*[], char*[], NPSavedData*)
{
    record.calls.push_back("new");
    record.mode = mode;
    record.argc = argc;
    return NPERR_NO_ERROR;
}
NPError Destroy(NPP, NPSavedData**)
{
    record.calls.push_back("destroy");
    return NPERR_NO_ERROR;
}
NPError SetWindow(NPP, NPWindow*)
{
    record.calls.push_back("setwindow");
    return NPERR_NO_ERROR;
}
NPError NewStream(NPP, NPMIMEType, NPStream*, NPBool, std::uint16_t*)
{
    record.calls.push_back("newstream");
    return NPERR_NO_ERROR;
}
NPError StreamAsFile(NPP, NPStream*, const char*)
{
    record.calls.push_back("asfile");
    return NPERR_NO_ERROR;
}
std::int32_t WriteReady(NPP, NPStream*)
{
    record.calls.push_back("writeready");
    // An arbitrary, recognisable count that the test expects the stub to pass back unchanged.
    return 1234;
}
std::int32_t Write(NPP, NPStream*, std::int32_t, std::int32_t len, void*)
{
    record.calls.push_back("write");
    // Claims the whole length as consumed, so a write of 4 bytes answers 4.
    return len;
}
NPError DestroyStream(NPP, NPStream*, NPReason, NPNetscapeFuncs* host)
{
    record.calls.push_back("destroystream");
    // The test compares this pointer with the host table it gave the stub's NP_PluginInit.
    record.hostFuncs = host;
    return NPERR_NO_ERROR;
}
#endif

} // namespace

extern "C" {

__attribute__((visibility("default"))) FakeMapRecord* FakeMapLog() { return &record; }

#ifndef FAKEMAP_NO_TABLE
// Exported only in the build with the table; the order of the entries fills the table's fields in
// order.
__attribute__((visibility("default"))) tagQXMapFunctionTable QXMapTable = {&Initialize, &Shutdown, &New, &Destroy,
    &SetWindow, &NewStream, &StreamAsFile, &WriteReady, &Write, &DestroyStream};
#endif
}
