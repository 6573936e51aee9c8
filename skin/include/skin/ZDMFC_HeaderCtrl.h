// A header drawn from a three-column image (left divider, background, right divider)
// with centred captions; the leading columns can be locked against resizing.
#pragma once

#include "afxcmn.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_HeaderCtrl : public CHeaderCtrl {
public:
    ZDMFC_HeaderCtrl();
    ~ZDMFC_HeaderCtrl() override;

    // Columns with an index below count cannot be resized by the user.
    void SetLockCount(UINT count);
    // The caption font's size in tenths of a point; the header's height follows it.
    void SetItemHeight(UINT tenthsOfPoint);
    // A null path or null/empty data leaves the image as it is; none repaints.
    void SetHeaderImage(LPCWSTR path, BitmapFormat format);
    void SetHeaderImage(BYTE* data, DWORD length, BitmapFormat format);
    void SetHeaderImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    UINT m_nLockCount;
    UINT m_nFontSize;
    COLORREF m_clrText;
    ZDST_Image m_imageHeader;
    CFont m_font;

    DECLARE_MESSAGE_MAP()

private:
    void ApplyFont();
};
