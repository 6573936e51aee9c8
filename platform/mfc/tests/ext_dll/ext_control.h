// An extension DLL built on the layer: its classes are exported with AFX_EXT_CLASS.
#pragma once

#include "afxwin.h"
#include "ext_res.h"

// An edit created inside the DLL as a child of a window of the program; it counts
// the EN_CHANGE notifications its parent reflects back to it.
class AFX_EXT_CLASS CExtEdit : public CEdit {
    DECLARE_DYNAMIC(CExtEdit)
public:
    int m_nChanges = 0;
    BOOL CreateIn(CWnd* pParent, UINT nID);
    afx_msg void OnChangeReflect();
    DECLARE_MESSAGE_MAP()
};

// A dialog whose template lives in the DLL.
class AFX_EXT_CLASS CExtPanel : public CDialog {
    DECLARE_DYNAMIC(CExtPanel)
public:
    CExtPanel() : CDialog(IDD_EXT_PANEL) {}
};

// What the DLL's side of the handle map says about a window handle.
AFX_EXT_API CWnd* ExtLookupPermanent(HWND hWnd);
AFX_EXT_API CWinApp* ExtGetApp();
AFX_EXT_API CString ExtLoadGreeting();
