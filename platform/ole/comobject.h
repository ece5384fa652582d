#pragma once
// The one implementation of IUnknown for the system's objects that offer a single interface.

#include "platform/ole/oletypes.h"

// An object offering `Interface` (whose id is `kIid`) and IUnknown: a reference count that starts at 1
// for the creator and ends the object's life when the last reference is released. The object's own
// destructor may be private; the virtual one here reaches it.
template <typename Interface, const IID& kIid>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == kIid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    ULONG references_ = 1;
};
