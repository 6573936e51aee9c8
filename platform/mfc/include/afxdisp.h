// Automation clients: COleDispatchDriver calls an IDispatch object by DISPID
// with its arguments described by a VTS_ string, and the OLE exceptions it
// throws (as pointers, released with Delete) when a call fails.
#pragma once

#include "afxwin.h"

#include <oaidl.h>

// Parameter kinds beyond those of dispatch maps: one byte per parameter, the
// VARTYPE, with 0x40 marking a pointer (by reference).
#ifndef VTS_CY
#define VTS_CY "\x06"
#endif
#ifndef VTS_DATE
#define VTS_DATE "\x07"
#endif
#ifndef VTS_DISPATCH
#define VTS_DISPATCH "\x09"
#endif
#ifndef VTS_SCODE
#define VTS_SCODE "\x0A"
#endif
#ifndef VTS_UNKNOWN
#define VTS_UNKNOWN "\x0D"
#endif
#ifndef VTS_UI1
#define VTS_UI1 "\x11"
#endif
#ifndef VTS_PI2
#define VTS_PI2 "\x42"
#endif
#ifndef VTS_PI4
#define VTS_PI4 "\x43"
#endif
#ifndef VTS_PBSTR
#define VTS_PBSTR "\x48"
#endif
#ifndef VTS_PBOOL
#define VTS_PBOOL "\x4B"
#endif
#ifndef VTS_PVARIANT
#define VTS_PVARIANT "\x4C"
#endif

// A failed COM call: its SCODE.
class QELMFC_API COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    COleException() : m_sc(S_OK) {}
    static SCODE PASCAL Process(const CException* pAnyException);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    SCODE m_sc;
};

// An automation call the object answered with an exception (DISP_E_EXCEPTION):
// what its EXCEPINFO said.
class QELMFC_API COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    WORD m_wCode;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strDescription;
    CString m_strSource;
    SCODE m_scError;
};

[[noreturn]] QELMFC_API void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] QELMFC_API void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription,
                                                                 UINT nHelpID = 0);

class QELMFC_API COleDispatchDriver {
public:
    COleDispatchDriver();
    COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
    const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
    ~COleDispatchDriver();

    // Creates the object (CoCreateInstance, then run) and takes its IDispatch;
    // FALSE with the SCODE in *pError when any step fails.
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);

    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    // Releases the object when this driver owns it; the pointer is cleared either way.
    void ReleaseDispatch();

    // Calls dwDispID with the arguments after pbParamInfo (one per VTS_ byte:
    // short, long, double, LPCOLESTR, BOOL, const VARIANT*, LPDISPATCH, ... or
    // pointers to them for the by-reference kinds). The result, converted to
    // vtRet, goes to *pvRet: CString for VT_BSTR, LPDISPATCH (owned by the caller)
    // for VT_DISPATCH, VARIANT for VT_VARIANT, else the plain type. Throws
    // COleDispatchException when the object raised one, COleException otherwise.
    void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                const BYTE* pbParamInfo, ...);
    void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;

protected:
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
};
