/*
 * Test helpers that build VARIANT arguments, look a member up by name through IDispatch, invoke it
 * and read the answer back as a number or as text. Call is the core: the others wrap it, and each
 * argument's contents are freed by the call itself.
 */
#pragma once
// Calls on an automation object by member name for tests: arguments in their natural order, the result as an
// owned variant.

#include "platform/ole/ole.h"

#include <string>
#include <string_view>
#include <vector>

namespace dispatchcall {

// A variant that frees what it holds.
struct Variant {
    VARIANT v;
    Variant() { VariantInit(&v); }
    ~Variant() { VariantClear(&v); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
};

inline BSTR Bstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Widens each byte to one char16_t of the same value, so only single-byte characters come through
// whole; a UTF-8 "é" becomes two code units.
inline std::u16string Wide(std::string_view text)
{
    std::u16string out;
    for (unsigned char c : text)
        out += static_cast<char16_t>(c);
    return out;
}

// The BSTR is owned by the returned VARIANT; passed to Call, it is freed there.
inline VARIANT Text(std::string_view text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = Bstr(Wide(text));
    return v;
}

inline VARIANT I2(short value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

inline VARIANT I4(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
    return v;
}

inline DISPID IdOf(IDispatch* object, const std::string& name)
{
    std::u16string wide = Wide(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// Calls `name` with `args` (natural order; the call frees them) and answers the HRESULT.
inline HRESULT Call(IDispatch* object, const std::string& name, std::vector<VARIANT> args, Variant* result = nullptr,
    WORD flags = DISPATCH_METHOD)
{
    // IDispatch::Invoke expects arguments last-first, so the natural order is reversed here.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    // A property put must name its value as DISPID_PROPERTYPUT, the one named argument.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    // Gives Invoke somewhere to write a result the caller does not want; the Variant frees it.
    Variant ignored;
    const HRESULT hr = object->Invoke(IdOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
        result ? &result->v : &ignored.v, nullptr, nullptr);
    // The copies share the arguments' contents, so clearing them frees each BSTR once.
    for (VARIANT& v : reversed)
        VariantClear(&v);
    return hr;
}

inline long CallInt(IDispatch* object, const std::string& name, std::vector<VARIANT> args = {})
{
    Variant result;
    // -99999 marks a failed call and -99998 a result of a type not read here, so a test sees which
    // went wrong.
    if (FAILED(Call(object, name, std::move(args), &result)))
        return -99999;
    switch (result.v.vt) {
    case VT_I2:
        return result.v.iVal;
    case VT_I4:
        return result.v.lVal;
    case VT_BOOL:
        return result.v.boolVal ? 1 : 0;
    default:
        return -99998;
    }
}

inline std::string CallText(IDispatch* object, const std::string& name, std::vector<VARIANT> args = {})
{
    Variant result;
    if (FAILED(Call(object, name, std::move(args), &result)) || result.v.vt != VT_BSTR)
        return "(failed)";
    std::string out;
    // Keeps the low byte of each code unit, the reverse of Wide.
    for (UINT i = 0; i < SysStringLen(result.v.bstrVal); ++i)
        out += static_cast<char>(result.v.bstrVal[i]);
    return out;
}

} // namespace dispatchcall
