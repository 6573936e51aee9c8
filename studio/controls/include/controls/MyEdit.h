// CMyEdit: a plain edit that tells its parent of every text change (10454, the
// skin framework's owner notification) and of every press (2012), both (id, 0).
#pragma once

#include "afxwin.h"

#define WM_MYEDIT_CHANGED 10454
#define WM_MYEDIT_PRESSED 2012

class CMyEdit : public CEdit {
    DECLARE_DYNAMIC(CMyEdit)
public:
    CMyEdit() = default;
    ~CMyEdit() override;

protected:
    afx_msg void OnEnChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
