// A dialog in the library's drawn frame (ZDMFC_Window), its client area painted in
// fixed colours with a footer band.
#pragma once

#include "afxwin.h"
#include "skin/ZDMFC_Window.h"

// Handles a dialog's non-client messages (frame size, hit test, painting, mouse) itself and keeps
// a ZDMFC_Window by pointer for the frame, while erase and control-colour messages cover the
// client area.
class AFX_EXT_CLASS ZDMFC_Dialog : public CDialog {
    DECLARE_DYNAMIC(ZDMFC_Dialog)
public:
    ZDMFC_Dialog(UINT nIDTemplate, CWnd* pParent);
    ~ZDMFC_Dialog() override;

    BOOL OnInitDialog() override;
    bool SetSkinImage(LPCWSTR path, BitmapFormat format);
    bool SetSkinImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetSkinImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetCaptionTextColor(COLORREF active, COLORREF inactive);

protected:
    // Windows sends this during creation too, so it runs before OnInitDialog.
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    // Arrives only after TrackMouseEvent with TME_NONCLIENT; one leave uses up the request, so
    // tracking must be requested again.
    afx_msg void OnNcMouseLeave();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    ZDMFC_Window* m_pWindow;
    COLORREF m_clrBack, m_clrFooter, m_clrFooterLine;
    int m_nFooterHeight;
    // A brush returned from OnCtlColor must outlive the call, which a member does and a local
    // would not.
    CBrush m_brushBack;

    DECLARE_MESSAGE_MAP()
};
