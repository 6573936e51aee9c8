// A flat skinned combo box: one-pixel frame, coloured interior and a drop-down
// button from a four-cell picture (normal, highlighted, dropped, disabled). It
// subclasses its edit and list children with the classes below.
#pragma once

#include "afxwin.h"
#include "skin/ZDMFC_Edit.h"
#include "skin/ZDST_Image.h"

// The drop-down list of a ZDMFC_ComboBox: a framed list with a flat item painter.
class AFX_EXT_CLASS ZDMFC_ComboBoxList : public CListBox {
public:
    ZDMFC_ComboBoxList();
    ~ZDMFC_ComboBoxList() override;

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg void OnNcPaint();

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS ZDMFC_ComboBox : public CComboBox {
public:
    ZDMFC_ComboBox();
    ~ZDMFC_ComboBox() override;

    void SetDrawBorder(bool bDraw);
    // The button strip from a file, memory or a module resource; false when
    // nothing loads (the default strip is drawn then).
    bool SetButtonImage(LPCWSTR path, BitmapFormat format);
    bool SetButtonImage(BYTE* pData, DWORD length, BitmapFormat format);
    bool SetButtonImage(LPCWSTR resourceName, HINSTANCE hModule, BitmapFormat format);

    // The default button strip: bitmap 2004 of ZDControls.dll, loaded once.
    static ZDST_Image m_ImageDefButton;

protected:
    friend class ZDMFC_ComboBoxEdit;

    void PreSubclassWindow() override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void Initialization();
    // Places the edit field (the arguments are not used: the client area is read again).
    void RectifyControl(int cx, int cy);
    void SetHighlighted(int on);
    // Invalidates the button column without erasing.
    void RedrawFocusedFrame();

    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCbnCloseup();

    int m_nButtonWidth;
    COLORREF m_clrBkEnabled;
    COLORREF m_clrBkDisabled;
    COLORREF m_clrFrameEnabled;
    COLORREF m_clrFrameDisabled;
    ZDST_Image m_imageButton;
    int m_bHighlighted;
    bool m_bDrawFrame;
    ZDMFC_ComboBoxEdit m_edit;
    ZDMFC_ComboBoxList m_list;

    DECLARE_MESSAGE_MAP()

private:
    bool TakeButtonImage(BOOL loaded);
    DWORD ComboStyle() const { return GetStyle() & 0x3; }
};
