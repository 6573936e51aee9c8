/*
 * Draws a song list that stores no text of its own. The rows lie in m_vecSongs, which the tab
 * fills before it sets the item count, and the list control asks for them by row number through
 * reflected notifications. Scroll bars stay hidden, so movement comes from the wheel and from
 * WM_VSCROLL messages, which the tab's paging buttons also send. While there are no rows, a notice
 * text is painted over the empty list.
 */
#include "music/mp3_list_ctrl.h"

#include <wchar.h>

IMPLEMENT_DYNAMIC(CMyMp3ListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CMyMp3ListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEM, OnFindItem)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_WM_CREATE()
    ON_WM_VSCROLL()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMyMp3ListCtrl::CMyMp3ListCtrl()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_clrWindow(::GetSysColor(COLOR_WINDOW)),
      m_clrHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_clrHighlight(::GetSysColor(COLOR_HIGHLIGHT)),
      m_clrHotLight(::GetSysColor(COLOR_HOTLIGHT)),
      m_clrBtnFace(::GetSysColor(COLOR_BTNFACE)) {}

CMyMp3ListCtrl::~CMyMp3ListCtrl() = default;

CString CMyMp3ListCtrl::CellText(int item, int column) const {
    // The item count and the vector are changed in separate steps, so a row number may be out of
    // range for a moment; it reads as empty text.
    if (item < 0 || item >= (int)m_vecSongs.size()) return CString();
    const SongEntry& song = m_vecSongs[(size_t)item];
    switch (column) {
    case 0: return song.Code;
    case 1: return song.Name;
    case 2: return song.Singer;
    default: return CString();
    }
}

// Compares without regard to case and wraps past the end: with 5 rows and start 3 it visits 3, 4,
// 0, 1, 2. An empty prefix matches the start row, since zero characters are compared.
int CMyMp3ListCtrl::FindByNamePrefix(const CString& prefix, int start) const {
    const int count = (int)m_vecSongs.size();
    if (count == 0) return -1;
    if (start < 0 || start >= count) start = 0;
    int i = start;
    // The test comes last because i equals start on entry; a leading test would end the search
    // before the first row.
    do {
        if (_wcsnicmp(m_vecSongs[(size_t)i].Name.GetString(), prefix.GetString(), (size_t)prefix.GetLength()) == 0)
            return i;
        i = (i + 1) % count;
    } while (i != start);
    return -1;
}

void CMyMp3ListCtrl::OnFindItem(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMLVFINDITEM* find = reinterpret_cast<NMLVFINDITEM*>(pNMHDR);
    *pResult = -1;
    // Only text searches are answered; for other kinds the result stays -1, which means no match.
    if ((find->lvfi.flags & LVFI_STRING) == 0 || find->lvfi.psz == nullptr) return;
    *pResult = FindByNamePrefix(find->lvfi.psz, find->iStart);
}

void CMyMp3ListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVDISPINFO* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    *pResult = 0;
    LVITEM& item = info->item;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    // The three columns 0 to 2 are the ones CellText knows.
    if (item.iItem < 0 || item.iItem >= (int)m_vecSongs.size() || item.iSubItem < 0 || item.iSubItem > 2) return;
    // Cut to the list's buffer, the terminator included.
    lstrcpynW(item.pszText, CellText(item.iItem, item.iSubItem).GetString(), item.cchTextMax);
}

void CMyMp3ListCtrl::OnSize(UINT nType, int cx, int cy) {
    CListCtrl::OnSize(nType, cx, cy);
    // The list works out its scroll bars anew when its size changes, so they are hidden again
    // after the base class has run.
    ShowScrollBar(SB_BOTH, FALSE);
}

BOOL CMyMp3ListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // Over the rows (the client area below the header) a notch moves one line more.
    CRect rows;
    GetClientRect(&rows);
    HWND header = ListView_GetHeader(m_hWnd);
    if (header != nullptr && ::IsWindowVisible(header)) {
        CRect headerRect;
        ::GetWindowRect(header, &headerRect);
        // The header's rectangle comes in screen coordinates and must be in client ones before it
        // is compared with rows.
        ScreenToClient(&headerRect);
        if (headerRect.bottom > rows.top) rows.top = headerRect.bottom;
    }
    CPoint client = pt;
    ScreenToClient(&client);
    if (rows.PtInRect(client)) {
        if (zDelta < 0)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        else if (zDelta > 0)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    }
    // The base class still does the normal wheel scrolling, so the line sent above comes on top of
    // it.
    return CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

void CMyMp3ListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // With its scroll bars hidden the list has no scroll range to go to the
    // first or last row by: it is brought into view instead.
    const int count = GetItemCount();
    if (nSBCode == SB_TOP && count > 0) {
        EnsureVisible(0, FALSE);
    } else if (nSBCode == SB_BOTTOM && count > 0) {
        EnsureVisible(count - 1, FALSE);
    } else {
        CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

void CMyMp3ListCtrl::SetNotice(const CString& text) {
    if (text == m_notice) return;
    m_notice = text;
    // The notice may be set before the window exists; OnPaint then picks it up later.
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CMyMp3ListCtrl::OnPaint() {
    // The list paints itself first and validates its update region. The notice therefore goes on
    // top through a client DC, as a paint DC would have nothing left to draw in.
    Default();
    if (m_notice.IsEmpty() || GetItemCount() > 0) return;
    // Under the header, in the list's font and caption grey.
    CRect area;
    GetClientRect(&area);
    HWND header = ListView_GetHeader(m_hWnd);
    if (header != nullptr && ::IsWindowVisible(header)) {
        CRect headerRect;
        ::GetWindowRect(header, &headerRect);
        area.top += headerRect.Height();
    }
    // The text starts 40 pixels below the header with 20 pixels free on each side: a header 24
    // high puts its top at 64.
    area.top += 40;
    area.DeflateRect(20, 0);
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kNoticeText);
    dc.DrawText(m_notice, &area, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    // The DC must let go of the list's font before it is destroyed.
    dc.SelectObject(oldFont);
}

int CMyMp3ListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The header is a child the list makes for itself, so it can be looked up only after the base
    // class has handled creation.
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    HWND header = ListView_GetHeader(m_hWnd);
    if (header != nullptr) m_header.SubclassWindow(header);
    return 0;
}

BOOL CMyMp3ListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr) {
        // Header notifications come to the list as the header's parent, in a wide or an ANSI form,
        // so both codes are listed.
        switch (header->code) {
        case HDN_BEGINTRACKW:
        case HDN_BEGINTRACKA:
        case HDN_DIVIDERDBLCLICKW:
        case HDN_DIVIDERDBLCLICKA:
        case HDN_ITEMCLICKW:
        case HDN_ITEMCLICKA:
            // The columns keep the widths the tab gives them; header clicks go no further.
            *pResult = 1;
            return TRUE;
        default:
            break;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}
