// Owner-drawn radio buttons: ZDMFC_RadioBox draws a six-cell mark with its caption
// beside it; ZDMFC_RadioButton is drawn from an own six-cell image with its caption
// centred over it. Checking one unchecks the checked ones of its dialog group.
#pragma once

#include "skin/ZDMFC_Button.h"

class AFX_EXT_CLASS ZDMFC_RadioBox : public ZDMFC_Button {
    DECLARE_DYNAMIC(ZDMFC_RadioBox)
public:
    ZDMFC_RadioBox();
    ~ZDMFC_RadioBox() override;

    // False only for missing arguments.
    bool SetButtonImage(LPCWSTR path, BitmapFormat format);
    bool SetButtonImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    // 0xFFFFFFFF for none.
    void SetBackColor(COLORREF colour);
    void SetRadioBoxTextColor(COLORREF colour);

    // Bitmap 2003 of the library: six 13 x 13 radio cells.
    static ZDST_Image m_ImageDefButton;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void UncheckRadioButtonsInGroup();
    // Checks the button as a click released inside does, before the system notifies the parent.
    void Select();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    int m_nChecked;
    COLORREF m_clrBack;
    COLORREF m_clrText;

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS ZDMFC_RadioButton : public ZDMFC_RadioBox {
    DECLARE_DYNAMIC(ZDMFC_RadioButton)
public:
    ZDMFC_RadioButton();
    ~ZDMFC_RadioButton() override;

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
