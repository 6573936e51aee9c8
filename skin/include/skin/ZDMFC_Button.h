// An owner-drawn push button painted from an own four-cell image (normal, hover,
// pressed, disabled) or from the library's default skin: left edge, stretched
// middle column and right edge, 23 pixels high with rounded corners.
#pragma once

#include "afxwin.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_Button : public CButton {
    DECLARE_DYNAMIC(ZDMFC_Button)
public:
    ZDMFC_Button();
    ~ZDMFC_Button() override;

    // Replace the own image; true also when nothing loads (the default skin is drawn then).
    bool SetButtonImage(LPCWSTR path, BitmapFormat format, bool region);
    bool SetButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region);
    bool SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region);
    void SetMaskColor(COLORREF colour);

    // Bitmap 2001 of the library: the default skin's bands for the four states.
    static ZDST_Image m_ImageDefButton;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void SizeToImage();
    bool CalcButtonRgn();

    // The image-strip helpers shared with the six-cell push-button classes.
    void SizeToImageCells(int cells);
    bool CalcButtonRgnCells(int cells);
    // Replace the own image, then region (or none), size to one cell and redraw;
    // the setters of the push-button classes with `cells` cells.
    bool ReplaceButtonImage(LPCWSTR path, BitmapFormat format, bool region, int cells);
    bool ReplaceButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region, int cells);
    bool ReplaceButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region, int cells);
    bool ApplyButtonImage(int cells);
    // The caption left-aligned from `left`, vertically centred, in the default font.
    void DrawSideCaption(CDC* pDC, CRect rect, int left, COLORREF colour);
    void RedrawNow();
    void SetDefaultFont();
    // Adds BS_OWNERDRAW and, with an own image, its region and size.
    void TakeOwnImage(int cells);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    ZDST_Image m_imageButton;
    bool m_bRegion;
    COLORREF m_clrMask;
    bool m_bHover;

    DECLARE_MESSAGE_MAP()

private:
    void UseDefaultShape();
};
