/*
 * Calls IDispatch methods and properties with C-style variable arguments and reports failures as
 * exceptions. InvokeHelper and SetProperty open the argument list for InvokeHelperV, which packs
 * it into CallArguments, calls the held interface and passes a result to StoreResult. Failures
 * leave as COleException, or as COleDispatchException when the server supplied exception details,
 * and COleException::Process turns either back into a status code. An interface must be held
 * before a call, and m_bAutoRelease decides whether the driver releases it when letting go.
 */
#include "afxdisp.h"

#include <cstdarg>
#include <vector>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Truncates to the buffer and always terminates it. An empty text is still copied, but the result
// is then FALSE.
BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError) {
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    lstrcpyn(lpszError, text, int(nMaxError));
    return !text.IsEmpty();
}

CString SystemMessage(SCODE sc) {
    // The system allocates this buffer, so it has to go back through LocalFree once the text is
    // copied.
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(sc), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    CString message = text != nullptr ? text : L"";
    if (text != nullptr) LocalFree(text);
    // Codes unknown to the system still get a readable text: 0x80040001 without a message becomes
    // "OLE error 0x80040001".
    if (message.IsEmpty()) message.Format(L"OLE error 0x%08lX", static_cast<unsigned long>(sc));
    return message.TrimRight();
}

// The arguments of one call as VARIANTs, last argument first as IDispatch
// wants them; BSTRs made from the caller's texts are freed with it.
class CallArguments {
public:
    CallArguments(const BYTE* pbParamInfo, va_list argList) {
        if (pbParamInfo == nullptr) return;
        // A va_list can only be read forwards, so the values are collected in caller order and
        // then reversed. With kinds VT_I4, VT_BSTR, 0 and the arguments 7, "a", the vector first
        // holds 7, "a" and ends as "a", 7.
        for (const BYTE* kind = pbParamInfo; *kind != 0; ++kind) variants_.push_back(Next(*kind, argList));
        std::vector<VARIANT> reversed(variants_.rbegin(), variants_.rend());
        variants_.swap(reversed);
    }
    ~CallArguments() {
        // Only strings allocated in Next are freed. The VARIANTs are not cleared, because
        // interfaces, by-reference targets and copied VARIANTs still belong to the caller.
        for (BSTR text : owned_) SysFreeString(text);
    }
    // A copy would free the same BSTRs a second time.
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    VARIANT* data() { return variants_.empty() ? nullptr : variants_.data(); }
    UINT count() const { return UINT(variants_.size()); }

private:
    VARIANT Next(BYTE kind, va_list& args) {
        VARIANT v;
        VariantInit(&v);
        // A kind is one byte and cannot hold VT_BYREF, so 0x40 marks a by-reference argument. Kind
        // 0x43 becomes VT_I4 | VT_BYREF, and the caller's pointer is stored as it is, so the
        // server writes straight into the caller's variable.
        if (kind & 0x40) {
            v.vt = VARTYPE((kind & ~0x40) | VT_BYREF);
            v.byref = va_arg(args, void*);
            return v;
        }
        v.vt = kind;
        switch (kind) {
        // Variable arguments are promoted: a short arrives as int and a float as double. They must
        // be read in the promoted type and narrowed afterwards.
        case VT_I2: v.iVal = short(va_arg(args, int)); break;
        case VT_I4: v.lVal = va_arg(args, long); break;
        case VT_R4: v.fltVal = float(va_arg(args, double)); break;
        case VT_R8: v.dblVal = va_arg(args, double); break;
        case VT_DATE: v.date = va_arg(args, DATE); break;
        // Currency values are passed by address and copied here.
        case VT_CY: v.cyVal = *va_arg(args, const CY*); break;
        case VT_BSTR: {
            LPCOLESTR text = va_arg(args, LPCOLESTR);
            // A null text is sent as an empty string rather than as a null BSTR.
            v.bstrVal = SysAllocString(text != nullptr ? text : L"");
            if (v.bstrVal == nullptr) AfxThrowOleException(E_OUTOFMEMORY);
            owned_.push_back(v.bstrVal);
            break;
        }
        // No AddRef is taken here, so the caller must keep its reference for the length of the
        // call.
        case VT_DISPATCH: v.pdispVal = va_arg(args, LPDISPATCH); break;
        case VT_UNKNOWN: v.punkVal = va_arg(args, LPUNKNOWN); break;
        case VT_ERROR: v.scode = va_arg(args, SCODE); break;
        // Automation's true is -1, so a BOOL of 1 or 5 has to be turned into VARIANT_TRUE.
        case VT_BOOL: v.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
        // A shallow copy: strings or interfaces inside still belong to the caller's VARIANT.
        case VT_VARIANT: v = *va_arg(args, const VARIANT*); break;
        case VT_UI1: v.bVal = BYTE(va_arg(args, int)); break;
        default: AfxThrowOleException(DISP_E_BADVARTYPE);
        }
        return v;
    }

    std::vector<VARIANT> variants_;
    std::vector<BSTR> owned_;
};

[[noreturn]] void ThrowDispatchException(EXCEPINFO& info) {
    // A server may postpone filling in the strings until this callback, so it has to run before
    // they are read.
    if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
    auto* e = new COleDispatchException(info.bstrDescription != nullptr ? info.bstrDescription : L"",
                                        info.dwHelpContext, info.wCode);
    e->m_strSource = info.bstrSource != nullptr ? info.bstrSource : L"";
    e->m_strHelpFile = info.bstrHelpFile != nullptr ? info.bstrHelpFile : L"";
    // The server's scode wins. With scode 0 and wCode 1001 the error is DISP_E_EXCEPTION; with
    // both 0 it is E_UNEXPECTED.
    e->m_scError = info.scode != 0 ? info.scode : (info.wCode != 0 ? DISP_E_EXCEPTION : E_UNEXPECTED);
    // The caller of Invoke owns these strings. They are freed after the exception has its copies,
    // and SysFreeString accepts null.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

// Moves the call's result into the caller's variable of the type vtRet names.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
    // Converts in place only when the types differ: a VT_I2 holding 5 becomes a VT_I4 holding 5 if
    // vtRet asks for that. A caller asking for VT_VARIANT gets whatever type the server returned.
    if (result.vt != vtRet && vtRet != VT_VARIANT) {
        const HRESULT changed = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(changed)) {
            // A failed conversion leaves the original value in result, which must be released
            // before throwing.
            VariantClear(&result);
            AfxThrowOleException(changed);
        }
    }
    switch (vtRet) {
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<long*>(pvRet) = result.lVal; break;
    case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
    case VT_DATE: *static_cast<DATE*>(pvRet) = result.date; break;
    case VT_CY: *static_cast<CY*>(pvRet) = result.cyVal; break;
    // The length comes from the BSTR, so embedded nulls survive. CString makes its own copy, and
    // the BSTR is then released.
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = result.bstrVal != nullptr ? CString(result.bstrVal, int(SysStringLen(result.bstrVal))) : CString();
        VariantClear(&result);
        break;
    // The reference moves to the caller, who must release it; result is deliberately not cleared
    // here or in the next case.
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break;
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE; break;
    // A plain structure copy hands over ownership, so the caller must clear the VARIANT later. Its
    // former contents are overwritten without being cleared.
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    default:
        VariantClear(&result);
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

}  // namespace

SCODE PASCAL COleException::Process(const CException* pAnyException) {
    if (pAnyException == nullptr) return S_OK;
    // The two OLE exception classes are siblings under CException and keep their code in different
    // fields, so each needs its own test. Other exceptions become E_UNEXPECTED, and null means
    // success.
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleDispatchException)))
        return static_cast<const COleDispatchException*>(pAnyException)->m_scError;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext != nullptr) *pnHelpContext = 0;
    return CopyMessage(SystemMessage(m_sc), lpszError, nMaxError);
}

// m_scError starts at 0; both places that throw this class set it before the throw.
COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription), m_scError(0) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext != nullptr) *pnHelpContext = m_dwHelpContext;
    // The description given with the exception is preferred; the system text for m_scError stands
    // in when it is empty.
    return CopyMessage(m_strDescription.IsEmpty() ? SystemMessage(m_scError) : m_strDescription, lpszError,
                       nMaxError);
}

void AFXAPI AfxThrowOleException(SCODE sc) {
    auto* e = new COleException;
    e->m_sc = sc;
    throw e;
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
    auto* e = new COleDispatchException(lpszDescription, nHelpID, wCode);
    e->m_scError = DISP_E_EXCEPTION;
    throw e;
}

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

// No AddRef: with bAutoRelease set the driver takes over the caller's reference, otherwise it only
// borrows the pointer.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
    // The copy holds its own reference and always releases it, even if the source merely borrowed
    // the interface.
    if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
    if (this != &dispatchSrc) {
        LPDISPATCH other = dispatchSrc.m_lpDispatch;
        // AddRef has to precede the release: both drivers may hold the same interface, and this
        // one's reference may be the last.
        if (other != nullptr) other->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
    // The old interface goes before the new object is created, so a failure below leaves the
    // driver empty.
    ReleaseDispatch();
    LPUNKNOWN unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        // Brings the object into the running state before it is asked for IDispatch.
        hr = OleRun(unknown);
        if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_lpDispatch));
        // Drops the temporary reference on success and failure alike; m_lpDispatch has its own
        // from QueryInterface.
        unknown->Release();
    }
    if (FAILED(hr)) {
        m_lpDispatch = nullptr;
        if (pError != nullptr) pError->m_sc = hr;
        return FALSE;
    }
    m_bAutoRelease = TRUE;
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
    // An unknown ProgID returns before anything is released, so the driver keeps its current
    // interface, unlike a failure in the CLSID overload.
    if (FAILED(hr)) {
        if (pError != nullptr) pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
    // The old interface is released before the new one is stored, and no reference is added to the
    // new one.
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    // The reference passes to the caller, and the driver's destructor then finds nothing to
    // release.
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
    // A borrowed pointer is forgotten without a Release. Clearing the field makes repeated calls
    // harmless.
    if (m_lpDispatch != nullptr && m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

void AFX_CDECL COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                                const BYTE* pbParamInfo, ...) {
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        // InvokeHelperV reports errors by throwing, so va_end has to be reached on this path as
        // well.
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
    if (m_lpDispatch == nullptr) AfxThrowOleException(E_POINTER);
    CallArguments arguments(pbParamInfo, argList);
    DISPPARAMS params = {arguments.data(), nullptr, arguments.count(), 0};
    // A property put must name the new value with DISPID_PROPERTYPUT. Reversal puts the caller's
    // last argument at index 0, where the single name applies: setting item 3 to 7 passes 3, 7 and
    // sends 7, 3 with the 7 named.
    DISPID named = DISPID_PROPERTYPUT;
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info = {};
    UINT argumentError = 0;
    const HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params,
                                            vtRet == VT_EMPTY ? nullptr : &result, &info, &argumentError);
    if (FAILED(hr)) {
        VariantClear(&result);
        // The server fills in EXCEPINFO only for this code; other failures carry just the HRESULT.
        if (hr == DISP_E_EXCEPTION) ThrowDispatchException(info);
        AfxThrowOleException(hr);
    }
    // A result that was requested but has no destination is cleared, so strings and interfaces in
    // it do not leak.
    if (vtRet != VT_EMPTY && pvRet != nullptr) StoreResult(result, vtRet, pvRet);
    else VariantClear(&result);
}

void AFX_CDECL COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
    const BYTE kinds[2] = {BYTE(vtProp), 0};
    // Interface-valued properties are set by reference, all others by value.
    const WORD flags = (vtProp == VT_DISPATCH || vtProp == VT_UNKNOWN) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list args;
    va_start(args, vtProp);
    try {
        InvokeHelperV(dwDispID, flags, VT_EMPTY, nullptr, kinds, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
    // A null parameter list means a call without arguments. The cast is needed because
    // InvokeHelper is not const.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}
