// OLE start and stop, and component creation from class objects registered in this process. ProgIDs map
// to class ids through the stand-in's own table, filled by whoever provides the component (the host
// registers its network object at start-up).
#include "platform/ole/ole.h"


#include <cctype>
#include <map>
#include <string>

namespace {

// Major in the high word, minor in the low; OleBuildVersion reports it until SetOleBuildVersion
// replaces it.
constexpr DWORD kBuildVersion = (23u << 16) | 639u;

struct ClassObject {
    CLSID clsid;
    IUnknown* factory = nullptr;
};

// One process-wide state shared by every function here, reached only through State() and made on
// first use.
struct OleState {
    DWORD buildVersion = kBuildVersion;
    bool initializeFails = false;
    // Raised by each successful OleInitialize and lowered by OleUninitialize, never below zero.
    int initialized = 0;
    // Cookies count up from 1 and are not handed out twice until ResetOle.
    DWORD nextCookie = 1;
    std::map<DWORD, ClassObject> classObjects;
    std::map<std::string, CLSID> progIds;  // lower-case ProgID
};

OleState& State()
{
    static OleState state;
    return state;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A ProgID is plain ASCII; anything else names no class.
bool AsciiProgId(LPCOLESTR text, std::string& out)
{
    for (std::size_t i = 0; text[i] != 0; ++i) {
        // Control and non-ASCII characters refuse the name, as does a 256th character, so at most
        // 255 are kept.
        if (text[i] < 0x20 || text[i] > 0x7E || i >= 255)
            return false;
        out += static_cast<char>(text[i]);
    }
    return !out.empty();
}

}  // namespace

DWORD OleBuildVersion() { return State().buildVersion; }

HRESULT OleInitialize(void*)
{
    auto& state = State();
    if (state.initializeFails)
        return E_OUTOFMEMORY;
    // The first start gives S_OK and nested ones S_FALSE; both are counted.
    return state.initialized++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    auto& state = State();
    if (state.initialized > 0)
        --state.initialized;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie)
{
    if (!factory || !cookie)
        return E_INVALIDARG;
    auto& state = State();
    // The table keeps its own reference, dropped by CoRevokeClassObject or ResetOle.
    factory->AddRef();
    *cookie = state.nextCookie++;
    state.classObjects[*cookie] = ClassObject{clsid, factory};
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    auto& objects = State().classObjects;
    const auto it = objects.find(cookie);
    if (it == objects.end())
        return CO_E_OBJNOTREG;
    IUnknown* factory = it->second.factory;
    objects.erase(it);
    // Released only after the entry is gone, so a factory this destroys is no longer in the table.
    factory->Release();
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    std::string name;
    const auto& ids = State().progIds;
    // Names that are not plain ASCII skip the lookup; lowering matches the lower-case keys
    // RegisterProgID stores.
    const auto it = AsciiProgId(progId, name) ? ids.find(Lower(name)) : ids.end();
    if (it == ids.end()) {
        *clsid = CLSID{};
        return CO_E_CLASSSTRING;
    }
    *clsid = it->second;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto& state = State();
    if (state.initialized == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // The table is ordered by cookie, so when one class is registered twice the earlier
    // registration serves.
    for (const auto& [cookie, entry] : state.classObjects) {
        if (!(entry.clsid == clsid))
            continue;
        void* factory = nullptr;
        // The reference QueryInterface adds is dropped once CreateInstance has run, whatever it
        // returned.
        if (FAILED(entry.factory->QueryInterface(IID_IClassFactory, &factory)) || !factory)
            return E_NOINTERFACE;
        auto* classFactory = static_cast<IClassFactory*>(factory);
        const HRESULT hr = classFactory->CreateInstance(nullptr, riid, object);
        classFactory->Release();
        return hr;
    }
    return REGDB_E_CLASSNOTREG;
}

namespace win32 {

void RegisterProgID(const char* progId, REFCLSID clsid)
{
    if (progId && *progId)
        State().progIds[Lower(progId)] = clsid;
}

void RevokeProgID(const char* progId)
{
    if (progId)
        State().progIds.erase(Lower(progId));
}

void SetOleBuildVersion(DWORD version) { State().buildVersion = version; }
void SetOleInitializeFails(bool fails) { State().initializeFails = fails; }
int OleInitializeCount() { return State().initialized; }

void ResetOle()
{
    auto& state = State();
    // Each registered factory loses the reference CoRegisterClassObject added before the table is
    // wiped.
    for (auto& [cookie, entry] : state.classObjects)
        entry.factory->Release();
    state = OleState{};
}

}  // namespace win32
