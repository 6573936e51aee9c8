// A bare IDispatch implementation: reference counting tied to the server's
// lifetime, no type information, no names (callers use dispatch ids).
#pragma once

#include "slide_server.h"

namespace slides {

class DispatchObject : public IDispatch {
public:
    DispatchObject();
    virtual ~DispatchObject();

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override;

protected:
    // The object's own members; DISP_E_MEMBERNOTFOUND for ids it does not know.
    virtual HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                         UINT* argErr) = 0;

    // Argument i in call order (DISPPARAMS holds them reversed), converted to type.
    static HRESULT Argument(DISPPARAMS* params, UINT i, VARTYPE type, VARIANT* out, UINT* argErr);

private:
    LONG refs_;
};

}  // namespace slides
