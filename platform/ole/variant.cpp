/*
 * VariantInit marks a variant empty and zeroes its value. VariantClear first releases whatever the
 * vt tag says the variant owns, then resets it the same way, so clearing twice releases nothing
 * twice.
 */
#include "platform/ole/ole.h"

void VariantInit(VARIANTARG* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->reserved = 0;
}

HRESULT VariantClear(VARIANTARG* v)
{
    if (!v)
        return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    case VT_DISPATCH:
        if (v->pdispVal)
            v->pdispVal->Release();
        break;
    default:
        break;  // plain values and by-reference variants own nothing
    }
    VariantInit(v);
    return S_OK;
}
