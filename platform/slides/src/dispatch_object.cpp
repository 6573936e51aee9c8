/*
 * Gives the automation objects their shared COM plumbing. Invoke replaces missing parameters with
 * an empty set and hands over to the derived class's Call, which fetches its arguments through
 * Argument and reports failures through FailWithException. Construction and destruction move the
 * server's object count, so the last Release of an object can also end the server.
 */
#include "dispatch_object.h"

namespace slides {

// The count starts at one: that reference belongs to whoever called new.
DispatchObject::DispatchObject() : refs_(1) { ServerObjectCreated(); }

DispatchObject::~DispatchObject() { ServerObjectReleased(); }

STDMETHODIMP DispatchObject::QueryInterface(REFIID riid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) DispatchObject::AddRef() { return InterlockedIncrement(&refs_); }

STDMETHODIMP_(ULONG) DispatchObject::Release() {
    // Kept in a local because refs_ is gone once the object deletes itself.
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP DispatchObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP DispatchObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* excep, UINT* argErr) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return Call(id, flags, params != nullptr ? params : &none, result, excep, argErr);
}

HRESULT DispatchObject::Argument(DISPPARAMS* params, UINT i, VARTYPE type, VARIANT* out, UINT* argErr) {
    if (i >= params->cArgs) return DISP_E_PARAMNOTFOUND;
    // With four arguments, call-order argument 0 sits in slot 3 and argument 3 in slot 0; the
    // check above keeps this unsigned subtraction from wrapping.
    const UINT slot = params->cArgs - 1 - i;
    // VariantChangeType needs an initialised destination. On success the caller owns the converted
    // value and must clear a string.
    VariantInit(out);
    VARIANT* in = &params->rgvarg[slot];
    HRESULT hr = VariantChangeType(out, in, 0, type);
    if (FAILED(hr)) {
        if (argErr != nullptr) *argErr = slot;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT FailWithException(EXCEPINFO* excep, const std::wstring& description) {
    if (excep != nullptr) {
        ZeroMemory(excep, sizeof(*excep));
        excep->bstrSource = SysAllocString(L"SlideAutomation");
        excep->bstrDescription = SysAllocString(description.c_str());
        excep->scode = E_FAIL;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace slides
