// The music tab's song list: a virtual (owner-data) report list over a vector
// of SongEntry rows that the tab fills. It supplies the cell texts on demand,
// finds rows by a typed title prefix, paints every cell in the studio's dark
// colours (a text ending in "%" as a progress bar), hides its scroll bars and
// keeps its columns from being resized or clicked. With no rows it shows a
// notice (why the list is empty) under its header.
#pragma once

#include <afxcmn.h>

#include <vector>

#include "music/color_header.h"
#include "music/song_entry.h"

class CMyMp3ListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CMyMp3ListCtrl)
public:
    static constexpr COLORREF kCellBack = RGB(0x1D, 0x1D, 0x1D);
    static constexpr COLORREF kSelectedBack = 0xFFBF00;
    static constexpr COLORREF kCellText = RGB(0xBD, 0xBD, 0xBD);
    static constexpr COLORREF kNoticeText = RGB(0xA5, 0xA5, 0xA5);

    CMyMp3ListCtrl();
    ~CMyMp3ListCtrl() override;

    // The rows; the owner fills them and then sets the item count.
    std::vector<SongEntry> m_vecSongs;
    CColorHeader m_header;

    // The text of a column of a row (0 code, 1 name, 2 singer); empty out of range.
    CString CellText(int item, int column) const;
    // Type-ahead: the first row from start on (wrapping) whose name begins with
    // the text, any case; -1 when none does.
    int FindByNamePrefix(const CString& prefix, int start) const;
    // The text shown while the list has no rows ("" shows nothing).
    void SetNotice(const CString& text);
    const CString& Notice() const { return m_notice; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);

    afx_msg void OnFindItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();

    // Taken from the system when the control is made; the painting uses the
    // window, highlight text and button face colours.
    COLORREF m_clrText;
    COLORREF m_clrWindow;
    COLORREF m_clrHighlightText;
    COLORREF m_clrHighlight;
    COLORREF m_clrHotLight;
    COLORREF m_clrBtnFace;

private:
    CString m_notice;
    void DrawCell(CDC* pDC, int item, int subItem);
    void DrawProgressCell(CDC* pDC, CRect rect, const CString& text, bool selected);

    DECLARE_MESSAGE_MAP()
};
