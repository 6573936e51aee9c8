// CColorPicker: a swatch button whose press opens the "ColorPalette" popup (12 greys,
// the 216 web colours, an eyedropper over the whole screen, a button for the full
// colour dialog); the colour taken is reported to the parent as BN_CLICKED.
#pragma once

#include "afxwin.h"

// Posted by the palette: open the full colour dialog.
#define WM_COLORPICKER_MORE 1026

class CColorPicker : public CButton {
    DECLARE_DYNAMIC(CColorPicker)
public:
    CColorPicker();
    ~CColorPicker() override;

    COLORREF GetColor() const { return m_clrColor; }
    // "#RRGGBB".
    CString GetColorText() const;
    void SetColor(COLORREF clr, bool bNotify);
    void SetBuddy(HWND hBuddy) { m_hBuddy = hBuddy; }
    void ClosePalette();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    void OpenPalette(CPoint point);

    HCURSOR m_hEyedropper = nullptr;
    COLORREF m_clrColor;
    HWND m_hBuddy = nullptr;
    HWND m_hPalette = nullptr;
    bool m_bPaletteOpen = false;

    DECLARE_MESSAGE_MAP()
};
