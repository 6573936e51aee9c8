// CQelCustomDlg: a small skinned dialog showing two pictures side by side under a
// dark title strip, with a close button that hides it and dragging by the strip.
#pragma once

#include <memory>

#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_Dialog.h"

#include <objidl.h>
#include <gdiplus.h>

class CQelCustomDlg : public ZDUI_Dialog {
    DECLARE_DYNAMIC(CQelCustomDlg)
public:
    explicit CQelCustomDlg(CWnd* pParent = nullptr);
    ~CQelCustomDlg() override;

    BOOL OnInitDialog() override;
    void DoPaint(CDC* pDC, const CRect& clip) override;

    ZDUI_Button* GetCloseButton() const { return m_btnClose; }

protected:
    afx_msg void OnPaint() { ZDUI_Dialog::OnPaint(); }
    afx_msg LRESULT OnClose(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    std::unique_ptr<Gdiplus::Image> m_pImage1, m_pImage2;
    ZDUI_Button* m_btnClose = nullptr;

    DECLARE_MESSAGE_MAP()
};
