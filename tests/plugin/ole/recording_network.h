#pragma once
// A stand-in for the host's network object that logs each member call by name and passes it to the real
// object; it can be told to answer a Read with more than was asked for. Registered under the real ProgID, so
// the client makes it in the real one's place.

#include "browserhost/networkobject.h"
#include "platform/ole/comobject.h"
#include "platform/ole/ole.h"

#include <map>
#include <string>
#include <vector>

namespace recordingnet {

inline constexpr CLSID CLSID_Recording = {0x0B1D7C44, 0x51A2, 0x4C3E, {0x8F, 0x10, 0x22, 0x6D, 0x9A, 0x3B, 0x71, 0xE5}};

struct Log {
    std::vector<std::string> calls;  // member names, "=" appended for a property put
    int created = 0;
    bool overlongReads = false;

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

inline Log& TheLog()
{
    static Log log;
    return log;
}

class Network final : public ComObject<IDispatch, IID_IDispatch> {
public:
    explicit Network(IDispatch* inner) : inner(inner) {}

    HRESULT GetTypeInfoCount(UINT* count) override { return inner->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return inner->GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        const HRESULT hr = inner->GetIDsOfNames(riid, names, count, lcid, ids);
        if (SUCCEEDED(hr) && count > 0) {
            std::string name;
            for (std::size_t i = 0; names[0][i]; ++i)
                name += static_cast<char>(names[0][i]);
            namesById[ids[0]] = name;
        }
        return hr;
    }
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argError) override
    {
        const std::string name = namesById.count(member) ? namesById[member] : "?";
        TheLog().calls.push_back(name + ((flags & DISPATCH_PROPERTYPUT) ? "=" : ""));
        const HRESULT hr = inner->Invoke(member, riid, lcid, flags, params, result, exception, argError);
        if (SUCCEEDED(hr) && name == "Read" && TheLog().overlongReads && result && result->vt == VT_I2)
            result->iVal = static_cast<SHORT>(result->iVal + 1);
        return hr;
    }

private:
    ~Network() { inner->Release(); }
    IDispatch* inner;
    std::map<DISPID, std::string> namesById;
};

class Factory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        void* inner = nullptr;
        const HRESULT hr = CoCreateInstance(browserhost::CLSID_NetworkObject, outer, CLSCTX_ALL, IID_IDispatch, &inner);
        if (FAILED(hr))
            return hr;
        auto* network = new Network(static_cast<IDispatch*>(inner));
        ++TheLog().created;
        const HRESULT asked = network->QueryInterface(riid, object);
        network->Release();
        return asked;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~Factory() = default;
};

// Registers the real object and this recorder in its place; the cookie of the recorder is returned.
inline DWORD Register()
{
    TheLog() = Log{};
    browserhost::RegisterNetworkObject();
    auto* factory = new Factory;
    DWORD cookie = 0;
    CoRegisterClassObject(CLSID_Recording, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
    win32::RegisterProgID(browserhost::kNetworkProgID, CLSID_Recording);
    return cookie;
}

inline void Revoke(DWORD cookie)
{
    CoRevokeClassObject(cookie);
    browserhost::RevokeNetworkObject();
}

} // namespace recordingnet
