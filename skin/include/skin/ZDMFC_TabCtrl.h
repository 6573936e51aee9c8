// A tab strip painted from a skin image: the window is always as high as the tab
// image, and each tab is a left edge, a stretched middle column and a right edge
// over a tiled background image or a flat background with a base line.
#pragma once

#include "afxcmn.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_TabCtrl : public CTabCtrl {
public:
    ZDMFC_TabCtrl();
    ~ZDMFC_TabCtrl() override;

    // False only for missing arguments; an image that does not load leaves the default look.
    bool SetTabImage(LPCWSTR path, BitmapFormat format);
    bool SetTabImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetTabImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    bool SetTabBgImage(LPCWSTR path, BitmapFormat format);
    bool SetTabBgImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetTabBgImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetTabCtrlColor(COLORREF background, COLORREF baseLine);
    // Pixels taken off the right of every tab: neither drawn nor clickable.
    void SetItemPadding(int padding);

    // Bitmap 2007 of the library: the normal and the selected tab look.
    static ZDST_Image m_ImageDefTab;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    COLORREF m_clrBack;
    COLORREF m_clrBaseLine;
    ZDST_Image m_imageTab;
    ZDST_Image m_imageBack;
    int m_nItemPadding;

    DECLARE_MESSAGE_MAP()

private:
    ZDST_Image& TabImage();
    void FitHeight(int width);
    bool Reload(ZDST_Image& image, LPCWSTR path, BitmapFormat format);
    bool Reload(ZDST_Image& image, BYTE* data, DWORD length, BitmapFormat format);
    bool Reload(ZDST_Image& image, LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void RedrawNow();
    void DrawTab(CDC& dc, const CRect& rect, bool selected);
};
