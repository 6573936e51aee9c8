// CProListCtrl: a list view showing a progress bar over the second column of every
// visible row; the bars are created while the rows paint, kept in the rows' item
// data and realigned when the list scrolls.
#pragma once

#include "afxcmn.h"

class CProListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CProListCtrl)
public:
    CProListCtrl() = default;
    ~CProListCtrl() override;

    // The row's bar, or null before the row's second column was painted.
    CProgressCtrl* GetRowBar(int row) const { return reinterpret_cast<CProgressCtrl*>(GetItemData(row)); }

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();

    void PlaceBar(int row);
    void RealignBars();

    DECLARE_MESSAGE_MAP()
};
