// Paints a drawn frame in place of a window's system caption and border: title bar,
// borders and caption buttons from fixed cells of a skin image (an own one or the
// library's default), with hover and press of the caption buttons.
#pragma once

#include "afxwin.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_Window {
public:
    ZDMFC_Window();
    ~ZDMFC_Window();

    void InitWindow(CWnd* pWnd);
    void OnNcCalcSize(CWnd* pWnd, BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    LRESULT OnNcHitTest(CWnd* pWnd, CPoint point, int resizable);
    void OnNcPaint(CWnd* pWnd);
    void OnSetText(CWnd* pWnd);
    BOOL OnActivateApp(CWnd* pWnd, BOOL bActive, DWORD dwThreadID);
    BOOL OnEraseBkgnd(CWnd* pWnd, CDC* pDC);
    void OnSize(CWnd* pWnd);
    void OnNcMouseMove(CWnd* pWnd, UINT nHitTest, CPoint point);
    void OnNcMouseLeave(CWnd* pWnd);
    BOOL OnNcLButtonDown(CWnd* pWnd, UINT nHitTest, CPoint point);
    BOOL OnNcLButtonUp(CWnd* pWnd, UINT nHitTest, CPoint point);
    BOOL OnNcRButtonUp(CWnd* pWnd, UINT nHitTest, CPoint point);

    bool SetSkinImage(LPCWSTR path, BitmapFormat format);
    bool SetSkinImage(BYTE* data, DWORD length, BitmapFormat format);
    bool SetSkinImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetCaptionTextColor(COLORREF active, COLORREF inactive);

    // Bitmap 2000 of the library, loaded by the first frame and kept.
    static ZDST_Image m_ImageDefSkin;

private:
    void Paint(CWnd* pWnd, CDC* pDC);
    void ResolveAnchor(const CRect& window, CRect& out, int index);
    const CRect& Cell(int index, bool active) const;
    ZDST_Image& Skin();

    ZDST_Image m_imageSkin;
    CRect m_rcCells[40];
    CRect m_rcAnchors[4];  // icon, minimize, maximize, close
    int m_nFrameLeft, m_nFrameTop, m_nFrameRight, m_nFrameBottom;
    CRect m_rcCaption;
    CFont m_fontCaption;
    COLORREF m_clrActiveText, m_clrInactiveText;
    int m_nHoverPart, m_nPressedPart;  // 0 none, 1 minimize, 2 maximize, 3 close
    BOOL m_bTracking;
    BOOL m_bHasMinBox, m_bHasMaxBox;
};
