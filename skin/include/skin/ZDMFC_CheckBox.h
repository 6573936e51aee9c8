// Owner-drawn check boxes: ZDMFC_CheckBox draws a six-cell mark (unchecked normal,
// hover, disabled, then checked) with its caption beside it; ZDMFC_CheckButton is
// drawn entirely from an own six-cell image. Both keep their own checked flag.
#pragma once

#include "skin/ZDMFC_Button.h"

class AFX_EXT_CLASS ZDMFC_CheckBox : public ZDMFC_Button {
    DECLARE_DYNAMIC(ZDMFC_CheckBox)
public:
    ZDMFC_CheckBox();
    ~ZDMFC_CheckBox() override;

    // Whether a bitmap is loaded now.
    bool SetButtonImage(LPCWSTR path, BitmapFormat format);
    bool SetButtonImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetBackImage(LPCWSTR path, BitmapFormat format);
    void SetBackImage(BYTE* data, DWORD length, BitmapFormat format);
    void SetBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    // 0xFFFFFFFF for none.
    void SetBackColor(COLORREF colour);
    void SetCheckBoxTextColor(COLORREF colour);

    // Bitmap 2002 of the library: six 13 x 13 check cells.
    static ZDST_Image m_ImageDefButton;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Toggles the flag as a click released inside does, before the system notifies the parent.
    void Toggle();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    int m_nChecked;
    ZDST_Image m_imageBack;
    COLORREF m_clrBack;
    COLORREF m_clrText;

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS ZDMFC_CheckButton : public ZDMFC_CheckBox {
    DECLARE_DYNAMIC(ZDMFC_CheckButton)
public:
    ZDMFC_CheckButton();
    ~ZDMFC_CheckButton() override;

    bool SetButtonImage(LPCWSTR path, BitmapFormat format, bool region);
    bool SetButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region);
    bool SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region);

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void SizeToImage();
    bool CalcButtonRgn();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    DECLARE_MESSAGE_MAP()
};
