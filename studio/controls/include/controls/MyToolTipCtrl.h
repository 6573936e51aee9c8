// CMyToolTipCtrl: a tooltip that draws itself: an optional picture preview (at most
// 300 x 50) above a white caption on 0x202020. The owner window's whole area is its
// one tool ("Tool"); SetTipContent changes picture and caption, and the tip sizes
// itself to both when it shows.
#pragma once

#include "afxcmn.h"

struct TipContent {
    CString imagePath;
    CString caption;
};

class CMyToolTipCtrl : public CToolTipCtrl {
    DECLARE_DYNAMIC(CMyToolTipCtrl)
public:
    CMyToolTipCtrl();
    ~CMyToolTipCtrl() override;

    // Stores the owner (not owned) and adds its whole-window tool "Tool".
    void SetToolOwner(CWnd* pOwner);
    // Loads the picture for the preview (none when it cannot be read) and keeps the caption.
    void SetTipContent(TipContent content);
    CString GetTipImagePath() const { return m_strImagePath; }
    CString GetCaption() const { return m_strCaption; }
    CSize GetPreviewSize() const { return CSize(m_nPreviewWidth, m_nPreviewHeight); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnShow(NMHDR* pNMHDR, LRESULT* pResult);

    void ReleasePreview();

    HBITMAP m_hPreview = nullptr;
    COLORREF m_clrBk = RGB(32, 32, 32);
    COLORREF m_clrCaption = RGB(255, 255, 255);
    CRect m_rcClient;
    int m_nPreviewWidth = 0, m_nPreviewHeight = 0;
    int m_nCaptionWidth = 0, m_nCaptionHeight = 0;
    CFont m_font;
    CString m_strImagePath;
    CString m_strCaption;
    CWnd* m_pToolOwner = nullptr;

    DECLARE_MESSAGE_MAP()
};
