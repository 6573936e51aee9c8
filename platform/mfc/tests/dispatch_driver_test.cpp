// COleDispatchDriver against a recording IDispatch: argument order and types,
// results, property calls, failures thrown as OLE exceptions, and ownership.
#include <gtest/gtest.h>

#include <afxdisp.h>

#include <vector>

namespace {

// Records every Invoke and answers by DISPID: 1 returns the text "answer",
// 2 the number 42 as a text, 3 raises an automation exception, others are unknown.
class RecordingDispatch : public IDispatch {
public:
    // Starts at 1 for the test's own reference. Release only counts down and never deletes, so the
    // object can live on the stack and the tests can read the count at any point.
    ULONG refs = 1;
    DISPID lastId = 0;
    WORD lastFlags = 0;
    // The by-value entries are owned copies that Clear must free. An entry with VT_BYREF holds
    // just the caller's pointer, and VariantClear leaves its target alone.
    std::vector<VARIANT> lastArgs;  // as received (reversed order)
    std::vector<DISPID> lastNamed;

    ~RecordingDispatch() { Clear(); }
    void Clear() {
        for (VARIANT& v : lastArgs) VariantClear(&v);
        lastArgs.clear();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT*) override {
        // Drops the previous recording first, so the tests see the latest call and no strings leak
        // between calls.
        Clear();
        lastId = id;
        lastFlags = flags;
        for (UINT i = 0; i < params->cArgs; ++i) {
            VARIANT copy;
            VariantInit(&copy);
            // A by-reference argument is kept as the bare pointer, while others are copied in
            // depth so that a string outlives the caller's argument array.
            if (params->rgvarg[i].vt & VT_BYREF) copy = params->rgvarg[i];
            else VariantCopy(&copy, &params->rgvarg[i]);
            lastArgs.push_back(copy);
        }
        // With no named arguments the range is empty, so lastNamed becomes empty too. A property
        // put is expected to supply one.
        lastNamed.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
        switch (id) {
        case 1:
            // A caller that wants no result passes null here, and then no string may be allocated,
            // as nobody would free it.
            if (result) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(L"answer");
            }
            return S_OK;
        case 2:
            if (result) {
                result->vt = VT_BSTR;
                // Text instead of a number on purpose: a caller asking for VT_I4 gets 42 only if
                // the driver converts the result.
                result->bstrVal = SysAllocString(L"42");
            }
            return S_OK;
        case 3:
            // wCode stays 0 because the error is given in scode, and an EXCEPINFO carries one or
            // the other. The two strings pass to the caller, who must supply info for this id.
            info->wCode = 0;
            info->scode = E_FAIL;
            info->bstrDescription = SysAllocString(L"file not found");
            info->bstrSource = SysAllocString(L"Recorder");
            return DISP_E_EXCEPTION;
        case 4:
            // Checks the type before writing through the pointer, so a call with other arguments
            // leaves memory untouched. Index 0 is the last argument passed.
            if (params->cArgs > 0 && params->rgvarg[0].vt == (VT_BYREF | VT_I4)) *params->rgvarg[0].plVal = 7;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
};

}  // namespace

// Six arguments go in and come out reversed: the float passed last is at index 0 and the path
// passed first is at index 5.
TEST(OleDispatchDriver, PassesArgumentsLastFirstWithTheirTypes) {
    RecordingDispatch object;
    COleDispatchDriver driver(&object, FALSE);
    // The VTS_ macros are string literals that join into one array with a type byte per argument,
    // closed by the literal's zero.
    static const BYTE params[] = VTS_BSTR VTS_I4 VTS_I2 VTS_R8 VTS_BOOL VTS_R4;
    CString text;
    // The arguments must match params in order and size, as the compiler cannot check a variable
    // argument list. A float travels as a double and a short as an int, so the driver has to
    // narrow 0.5f and 3 to the types named in params.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_BSTR, &text, params, L"C:\\幻灯片.pptx", 1280L, 3, 2.5, TRUE, 0.5f);
    EXPECT_STREQ(L"answer", text);
    EXPECT_EQ(1, object.lastId);
    EXPECT_EQ(DISPATCH_METHOD, object.lastFlags);
    ASSERT_EQ(6u, object.lastArgs.size());
    EXPECT_EQ(VT_R4, object.lastArgs[0].vt);
    EXPECT_FLOAT_EQ(0.5f, object.lastArgs[0].fltVal);
    EXPECT_EQ(VT_BOOL, object.lastArgs[1].vt);
    // TRUE is 1 in C but VARIANT_TRUE is -1, so a plain copy of the value would fail here.
    EXPECT_EQ(VARIANT_TRUE, object.lastArgs[1].boolVal);
    EXPECT_EQ(VT_R8, object.lastArgs[2].vt);
    EXPECT_DOUBLE_EQ(2.5, object.lastArgs[2].dblVal);
    EXPECT_EQ(VT_I2, object.lastArgs[3].vt);
    EXPECT_EQ(3, object.lastArgs[3].iVal);
    EXPECT_EQ(VT_I4, object.lastArgs[4].vt);
    EXPECT_EQ(1280, object.lastArgs[4].lVal);
    EXPECT_EQ(VT_BSTR, object.lastArgs[5].vt);
    EXPECT_STREQ(L"C:\\幻灯片.pptx", object.lastArgs[5].bstrVal);
    EXPECT_TRUE(object.lastNamed.empty());
}

TEST(OleDispatchDriver, ConvertsResultsAndWritesByReference) {
    RecordingDispatch object;
    COleDispatchDriver driver(&object, FALSE);
    long number = 0;
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_I4, &number, nullptr);
    EXPECT_EQ(42, number);
    EXPECT_TRUE(object.lastArgs.empty());
    // No result wanted: the object gets no result variant.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    long out = 0;
    static const BYTE byRef[] = VTS_PI4;
    // The address of out is passed, and the object's 7 lands directly in the variable, without a
    // result variant.
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, byRef, &out);
    EXPECT_EQ(7, out);
    // A text that is no number cannot become one.
    EXPECT_THROW(driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &number, nullptr), COleException*);
}

TEST(OleDispatchDriver, PropertiesUseTheirFlags) {
    RecordingDispatch object;
    COleDispatchDriver driver(&object, FALSE);
    CString value;
    driver.GetProperty(1, VT_BSTR, &value);
    EXPECT_EQ(DISPATCH_PROPERTYGET, object.lastFlags);
    EXPECT_STREQ(L"answer", value);
    // The value's type comes before the value, which again goes through a variable argument list,
    // hence 5L for VT_I4.
    driver.SetProperty(1, VT_I4, 5L);
    EXPECT_EQ(DISPATCH_PROPERTYPUT, object.lastFlags);
    ASSERT_EQ(1u, object.lastNamed.size());
    // Automation requires the new value of a property put to be named with this id.
    EXPECT_EQ(DISPID_PROPERTYPUT, object.lastNamed[0]);
    EXPECT_EQ(5, object.lastArgs[0].lVal);
}

TEST(OleDispatchDriver, FailuresAreThrownAsMfcDoes) {
    RecordingDispatch object;
    COleDispatchDriver driver(&object, FALSE);
    try {
        driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_STREQ(L"file not found", e->m_strDescription);
        EXPECT_STREQ(L"Recorder", e->m_strSource);
        EXPECT_EQ(E_FAIL, e->m_scError);
        // Process yields the code the object put in scode, not the DISP_E_EXCEPTION that Invoke
        // returned.
        EXPECT_EQ(E_FAIL, COleException::Process(e));
        // MFC exceptions are thrown as pointers, so whoever catches one and does not rethrow it
        // has to delete it.
        e->Delete();
    }
    try {
        // Id 99 takes the default branch of Invoke, which fills in no EXCEPINFO, so the failure
        // code itself is what the exception carries.
        driver.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e->m_sc);
        wchar_t message[256] = {};
        EXPECT_TRUE(e->GetErrorMessage(message, 256));
        e->Delete();
    }
    // A driver with no object attached must throw E_POINTER instead of calling through null.
    COleDispatchDriver empty;
    try {
        empty.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(E_POINTER, e->m_sc);
        e->Delete();
    }
}

// The count runs 1, then 2 with the added reference, 3 with the copy, 2 after the copy releases,
// and 1 when owning leaves the block. The borrowing driver never changes it.
TEST(OleDispatchDriver, ReleasesOnlyWhatItOwns) {
    RecordingDispatch object;
    {
        COleDispatchDriver owning(&object, TRUE);
        object.AddRef();  // the reference the driver takes over
        COleDispatchDriver copy(owning);
        EXPECT_EQ(3u, object.refs);
        copy.ReleaseDispatch();
        EXPECT_EQ(nullptr, copy.m_lpDispatch);
        EXPECT_EQ(2u, object.refs);
        COleDispatchDriver borrowing;
        borrowing.AttachDispatch(&object, FALSE);
        // Detaching hands the pointer back without a Release, and the driver has nothing left to
        // release in its destructor.
        EXPECT_EQ(&object, borrowing.DetachDispatch());
    }
    EXPECT_EQ(1u, object.refs);
}

TEST(OleDispatchDriver, CreateDispatchByProgId) {
    // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialized on this thread.
    // The drivers live in an inner block so that they are gone before CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        COleException error;
        COleDispatchDriver missing;
        EXPECT_FALSE(missing.CreateDispatch(L"Qelmora.NoSuchServer", &error));
        EXPECT_NE(S_OK, error.m_sc);
        EXPECT_EQ(nullptr, missing.m_lpDispatch);

        COleDispatchDriver dictionary;
        ASSERT_TRUE(dictionary.CreateDispatch(L"Scripting.Dictionary", &error));
        EXPECT_NE(nullptr, dictionary.m_lpDispatch);
        dictionary.ReleaseDispatch();
        EXPECT_EQ(nullptr, dictionary.m_lpDispatch);
    }
    CoUninitialize();
}
