// The OLE stand-in: BSTRs, variants, the code page conversions automation relies on, and component
// creation by ProgID with balanced reference counts.

#include "platform/ole/comobject.h"
#include "platform/ole/ole.h"
#include "platform/win32/codepage.h"
#include "platform/win32/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OleStrings, BstrsKeepTheirLengthAndNuls)
{
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    struct Case {
        const OLECHAR* text;
        UINT length;
    };
    for (const auto& c : std::vector<Case>{{withNul, 3}, {u"", 0}, {nullptr, 4}, {u"hello", 5}}) {
        BSTR s = SysAllocStringLen(c.text, c.length);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(SysStringLen(s), c.length);
        EXPECT_EQ(SysStringByteLen(s), c.length * 2);
        EXPECT_EQ(s[c.length], 0);
        if (c.text)
            EXPECT_EQ(std::u16string(s, c.length), std::u16string(c.text, c.length));
        else
            EXPECT_EQ(std::u16string(s, c.length), std::u16string(c.length, 0));
        SysFreeString(s);
    }
    // SysAllocString(nullptr) gives no string, while SysStringLen and SysFreeString both accept a
    // null BSTR as an empty one.
    EXPECT_EQ(SysAllocStringLen(u"x", 0x80000000u), nullptr);  // 2^32 bytes do not fit the prefix
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR plain = SysAllocString(u"abc");
    EXPECT_EQ(SysStringLen(plain), 3u);
    SysFreeString(plain);
}

// Each of the 256 bytes goes through CP_ACP and back; the five unassigned bytes keep their own
// value as a code point, so the round trip loses nothing and needs no default character.
TEST(OleStrings, EveryByteSurvivesTheCodePage)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    std::vector<WCHAR> wide(256);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes.data(), 256, wide.data(), 256), 256);
    EXPECT_EQ(wide[0], 0);  // NULs inside an explicit length are characters
    EXPECT_EQ(wide[0x80], 0x20AC);
    EXPECT_EQ(wide[0x9F], 0x0178);
    EXPECT_EQ(wide[0xE9], 0x00E9);
    for (int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(wide[unassigned], unassigned);
    std::string back(256, '\0');
    // Starts TRUE so the check below proves the conversion cleared it.
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), 256, back.data(), 256, nullptr, &usedDefault), 256);
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(usedDefault);
}

TEST(OleStrings, ConversionLengthsAndFailures)
{
    // A null buffer of size 0 asks only for the length needed; with a length of -1 that length
    // includes the terminator, here 3 + 1 = 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // the NUL counts
    WCHAR two[2];
    SetLastError(0);
    // The same four characters do not fit two slots, so the call writes nothing useful, returns 0
    // and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, two, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Code page 65001 is refused outright with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", 3, two, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // 0x4E2D has no byte in the code page, so it is replaced by the default character; with length
    // -1 the NUL is converted too, giving 4.
    const WCHAR foreign[] = {u'a', 0x4E2D, u'b', 0};
    char out[8] = {};
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, foreign, -1, out, sizeof out, nullptr, &usedDefault), 4);
    EXPECT_STREQ(out, "a?b");
    EXPECT_TRUE(usedDefault);
    // An explicit default "#" replaces the question mark; length 3 leaves out the NUL, so only
    // three bytes are compared.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, foreign, 3, out, sizeof out, "#", nullptr), 3);
    EXPECT_EQ(std::string(out, 3), "a#b");
}

// A component that counts its live instances, and its class object.
int g_alive = 0;

// An IDispatch with no members; the constructor and destructor keep g_alive so TearDown can tell
// whether every instance was released.
class Counter final : public ComObject<IDispatch, IID_IDispatch> {
public:
    Counter() { ++g_alive; }
    // The comma expression stores 0 in count and returns S_OK.
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Private, so a Counter cannot live on the stack or be deleted by a caller; the tests expect
    // it to end through Release.
    ~Counter() { --g_alive; }
};

class CounterFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    CounterFactory() { ++g_alive; }
    // QueryInterface adds the caller's reference and Release drops the one from creation, so on
    // success the caller holds the object alone and on failure it is destroyed.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* counter = new Counter;
        const HRESULT hr = counter->QueryInterface(riid, object);
        counter->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~CounterFactory() { --g_alive; }
};

constexpr CLSID kCounterClass = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

class OleComponents : public ::testing::Test {
protected:
    // Resetting both before and after each test keeps registrations and the initialize count from
    // leaking between tests; TearDown then checks no Counter or factory is left alive.
    void SetUp() override { win32::ResetOle(); }
    void TearDown() override
    {
        win32::ResetOle();
        EXPECT_EQ(g_alive, 0);
    }
};

TEST_F(OleComponents, ProgIdsNameRegisteredClasses)
{
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Test.Counter.1", &clsid), CO_E_CLASSSTRING);
    win32::RegisterProgID("Test.Counter.1", kCounterClass);
    // The lookup ignores ASCII case: the ProgID was registered as "Test.Counter.1".
    ASSERT_EQ(CLSIDFromProgID(u"TEST.counter.1", &clsid), S_OK);
    EXPECT_TRUE(clsid == kCounterClass);
    const OLECHAR notAscii[] = {u'T', 0x00E9, 0};
    // A ProgID with a character outside ASCII matches nothing.
    EXPECT_EQ(CLSIDFromProgID(notAscii, &clsid), CO_E_CLASSSTRING);
    win32::RevokeProgID("test.counter.1");
    EXPECT_EQ(CLSIDFromProgID(u"Test.Counter.1", &clsid), CO_E_CLASSSTRING);
}

TEST_F(OleComponents, CreationNeedsOleStartedAndBalancesReferences)
{
    auto* factory = new CounterFactory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kCounterClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    factory->Release();  // the registration holds it now

    // Preset to a non-null value to show that a failed creation writes null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kCounterClass, nullptr, CLSCTX_ALL, IID_IDispatch, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    // A second initialize returns S_FALSE but is still counted, so it needs its own
    // OleUninitialize.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(win32::OleInitializeCount(), 2);
    const CLSID unknown = {1, 1, 1, {}};
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CoCreateInstance(kCounterClass, nullptr, CLSCTX_ALL, IID_IDispatch, &object), S_OK);
    auto* dispatch = static_cast<IDispatch*>(object);
    EXPECT_EQ(g_alive, 2);  // the factory and one object

    // A variant holding the interface releases it once when cleared.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = dispatch;
    // Clearing releases the interface, which destroys the Counter and leaves only the factory
    // alive.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(g_alive, 1);

    // Revoking drops the registration's reference, the last one on the factory; a second revoke
    // finds no such cookie.
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(g_alive, 0);
    OleUninitialize();
    OleUninitialize();
    OleUninitialize();  // one too many changes nothing
    EXPECT_EQ(win32::OleInitializeCount(), 0);
}

TEST_F(OleComponents, VariantsFreeWhatTheyOwnOnce)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"owned");
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);  // already empty: nothing freed twice

    BSTR kept = SysAllocString(u"kept");
    v.vt = VT_BSTR | VT_BYREF;
    v.pbstrVal = &kept;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(SysStringLen(kept), 4u);  // a by-reference variant owns nothing
    SysFreeString(kept);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST_F(OleComponents, VersionAndStartHooks)
{
    // The major version sits in the high 16 bits and the minor in the low 16, here 23 and 639.
    EXPECT_EQ(OleBuildVersion(), (23u << 16) | 639u);
    win32::SetOleBuildVersion((22u << 16) | 0u);
    EXPECT_EQ(OleBuildVersion() >> 16, 22u);
    // A failing initialize must not be counted, so the count stays 0.
    win32::SetOleInitializeFails(true);
    EXPECT_TRUE(FAILED(OleInitialize(nullptr)));
    EXPECT_EQ(win32::OleInitializeCount(), 0);
}

}  // namespace
