// CMySideBar: rows, selection, painting, scrolling and the hover tooltip.
#include "controls/MySideBar.h"

#include "caption_cut.h"
#include "skin/ScopedDC.h"
#include "tip_relay.h"

namespace {

// Keeps a vertical list of named rows, draws it off-screen and reports clicks, deletions and
// renames to the parent by SendMessage. Each item stores its own rectangle, which LayOut and
// AddItem set, the wheel shifts, and painting and hit tests read. m_nCurSel and m_nMenuTarget are
// indexes into m_items, so code that removes rows has to adjust or reset them. Renaming uses one
// hidden edit that is moved over a row, and its text is stored when the edit loses focus.
const int kRowHeight = 30;
const int kRowIndent = 10;

// The caption of a row: its name up to the last "#".
CString CaptionOf(const CString& name) {
    // "a#b#7" gives "a#b", and a name without "#" is shown whole. The full name stays in the item
    // and is what notices carry.
    const int mark = name.ReverseFind(L'#');
    return mark >= 0 ? name.Left(mark) : name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMySideBar, CStatic)

BEGIN_MESSAGE_MAP(CMySideBar, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_SIDEBAR_DELETE, OnDeleteCommand)
    ON_COMMAND(ID_SIDEBAR_OPEN, OnOpenCommand)
    ON_WM_MOUSEMOVE()
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDBLCLK()
    ON_EN_KILLFOCUS(IDC_SIDEBAR_RENAME, OnRenameKillFocus)
END_MESSAGE_MAP()

CMySideBar::CMySideBar() = default;

CMySideBar::~CMySideBar() {
    DestroyWindow();  // the edit and the tooltip go with it, before their fonts
}

void CMySideBar::PreSubclassWindow() {
    // Without SS_NOTIFY a static control is transparent to the mouse, and clicks would go to the
    // parent instead.
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_font.DeleteObject();
    // CreatePointFont counts in tenths of a point, so 100 means 10 points. The DeleteObject calls
    // let this method run again on the same object.
    m_font.CreatePointFont(100, L"微软雅黑");
    m_editFont.DeleteObject();
    m_editFont.CreatePointFont(100, L"微软雅黑");
    CStatic::PreSubclassWindow();
}

int CMySideBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CStatic::OnCreate(lpcs) == -1) return -1;
    m_tooltip.Create(this);
    m_tooltip.SetToolOwner(this);
    m_tooltip.AddTool(this, L"Tool");
    m_tooltip.SetDelayTime(TTDT_AUTOPOP, 8000);
    m_tooltip.Activate(TRUE);
    // Created empty-sized and hidden; OpenRename gives it a place and shows it. The ID ties its
    // focus loss to OnRenameKillFocus through the message map.
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, IDC_SIDEBAR_RENAME);
    m_edit.ShowWindow(SW_HIDE);
    m_edit.SetFont(&m_editFont);
    return 0;
}

BOOL CMySideBar::PreTranslateMessage(MSG* pMsg) {
    // Enter closes the rename edit by hiding it; storing the text is left to OnRenameKillFocus.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) m_edit.ShowWindow(SW_HIDE);
    controls::RelayMouseToTip(m_tooltip, pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

// --- rows -------------------------------------------------------------------------------

int CMySideBar::RowAt(CPoint point) const {
    // Tests the stored rectangles, so the answer follows wheel scrolling. Rows begin at
    // kRowIndent: a point with x from 0 to 9 hits none and gives -1.
    for (int i = 0; i < (int)m_items.size(); ++i)
        if (::PtInRect(&m_items[i].rect, point)) return i;
    return -1;
}

CRect CMySideBar::RowArea() const {
    // The last two arguments are the right and bottom edges, not a size. The height comes from the
    // row count: 4 rows give 120.
    return CRect(m_rcClient.left, m_rcClient.top, m_rcClient.Width(), kRowHeight * (int)m_items.size());
}

void CMySideBar::LayOut() {
    // Places row i from 30 * i to 30 * i + 30, so row 2 covers 60 to 90, and any scroll offset is
    // dropped.
    for (int i = 0; i < (int)m_items.size(); ++i)
        ::SetRect(&m_items[i].rect, kRowIndent, kRowHeight * i, m_rcClient.Width(), kRowHeight * i + kRowHeight);
    Invalidate(FALSE);
}

void CMySideBar::InvalidateRow(int nIndex) {
    // The index must be valid. The strip is widened to the client edge because the selection
    // background also fills the indent left of the row.
    CRect row(m_items[nIndex].rect);
    row.left = m_rcClient.left;
    InvalidateRect(&row, FALSE);
}

SideBarItem CMySideBar::CopyForNotice(int nIndex) const {
    // Fills in just the name and the tip image; the row's rectangle and selected flag are not
    // passed on.
    SideBarItem copy;
    copy.name = m_items[nIndex].name;
    copy.tipImage = m_items[nIndex].tipImage;
    return copy;
}

void CMySideBar::AddItem(CString name, CString tipImage) {
    // Continues from the last row's current bottom, so a row added while the list is scrolled
    // still joins on: with the last bottom at 60 the new row covers 60 to 90.
    const int top = m_items.empty() ? 0 : m_items.back().rect.bottom;
    SideBarItem item;
    ::SetRect(&item.rect, kRowIndent, top, m_rcClient.Width(), top + kRowHeight);
    item.name = name;
    item.tipImage = tipImage;
    m_items.push_back(item);
    InvalidateRect(&item.rect, FALSE);
}

void CMySideBar::SetCurSel(int nIndex) {
    // -1 clears the selection. Other indexes outside the list are ignored and leave the selection
    // alone.
    if (nIndex == -1 && IsValidRow(m_nCurSel)) {
        m_items[m_nCurSel].selected = false;
        InvalidateRow(m_nCurSel);
        m_nCurSel = -1;
        return;
    }
    if (!IsValidRow(nIndex)) return;
    if (IsValidRow(m_nCurSel)) {
        // m_nCurSel and the selected flag of the item describe the same thing, so both change
        // together; painting reads the flag.
        m_items[m_nCurSel].selected = false;
        InvalidateRow(m_nCurSel);
    }
    m_nCurSel = nIndex;
    m_items[nIndex].selected = true;
    InvalidateRow(nIndex);
}

CString CMySideBar::GetCurItemText() const {
    // With no selection the caller gets this fixed text rather than an empty string.
    if (!IsValidRow(m_nCurSel)) return L"SideBar return wrong item!";
    return m_items[m_nCurSel].name;
}

void CMySideBar::SelectItemByName(CString name, bool bStartRename) {
    if (name.IsEmpty()) return;
    if (IsValidRow(m_nCurSel)) {
        m_items[m_nCurSel].selected = false;
        InvalidateRow(m_nCurSel);
    }
    // Compares the full name including any "#" part, and the first of several equal names wins.
    for (int i = 0; i < (int)m_items.size(); ++i) {
        if (m_items[i].name != name) continue;
        m_nCurSel = i;
        m_items[i].selected = true;
        InvalidateRow(i);
        if (bStartRename) OpenRename(i);
        return;
    }
}

void CMySideBar::SetCurItemText(CString name) {
    if (!IsValidRow(m_nCurSel)) return;
    m_items[m_nCurSel].name = name;
    Invalidate(FALSE);
}

void CMySideBar::SetCurItemTip(CString tipImage) {
    // The tip image is not part of the painted row, so no repaint is needed.
    if (IsValidRow(m_nCurSel)) m_items[m_nCurSel].tipImage = tipImage;
}

void CMySideBar::DeleteCurItem() {
    if (!IsValidRow(m_nCurSel)) return;
    m_items.erase(m_items.begin() + m_nCurSel);
    // Removing a row shifts the indexes after it, so a remembered menu row could point at a
    // different item.
    m_nMenuTarget = -1;
    m_nCurSel = -1;
    LayOut();
}

void CMySideBar::DeleteAllItems() {
    m_items.clear();
    m_nCurSel = -1;
    Invalidate(FALSE);
}

// --- look -------------------------------------------------------------------------------

void CMySideBar::SetTextFont(int nPoints, CString face) {
    // The new font is built in a local first, so a failure leaves the current one in use. The size
    // is in whole points: 12 becomes 120 tenths.
    CFont font;
    if (!font.CreatePointFont(nPoints * 10, face)) return;
    m_font.DeleteObject();
    m_font.Attach(font.Detach());
    Invalidate(FALSE);
}

void CMySideBar::SetTextColor(COLORREF color) {
    m_clrText = color;
    Invalidate(FALSE);
}

void CMySideBar::SetBkColor(COLORREF color) {
    m_clrBk = color;
    Invalidate(FALSE);
}

void CMySideBar::SetSelBkColor(COLORREF color) {
    m_clrSelBk = color;
    // Drops the cached brush; OnCtlColor makes one in the new colour the next time the edit asks.
    m_brEdit.DeleteObject();
    Invalidate(FALSE);
}

void CMySideBar::SetSelTextColor(COLORREF color) {
    m_clrSelText = color;
    Invalidate(FALSE);
}

void CMySideBar::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    m_rcClient.SetRect(0, 0, cx, cy);
    LayOut();  // also undoes wheel scrolling
}

BOOL CMySideBar::OnEraseBkgnd(CDC*) {
    // Claims the background as erased, because OnPaint covers the whole client area and erasing
    // first would flicker.
    return TRUE;
}

void CMySideBar::OnPaint() {
    CPaintDC dc(this);
    if (m_rcClient.IsRectEmpty()) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, m_rcClient.Width(), m_rcClient.Height())) return;
    CCompatibleDC mem(&dc, &bitmap);
    mem.FillSolidRect(&m_rcClient, m_clrBk);
    CFontDC font(&mem, &m_font);
    mem.SetBkColor(m_clrBk);
    mem.SetTextColor(m_clrText);
    for (const SideBarItem& item : m_items) {
        CRect row(item.rect);
        if (item.selected) {
            // Fills from the client edge, not from row.left, so the indent is highlighted too.
            mem.FillSolidRect(m_rcClient.left, row.top, row.right - m_rcClient.left, row.Height(), m_clrSelBk);
            mem.SetBkColor(m_clrSelBk);
            mem.SetTextColor(m_clrSelText);
        }
        CString caption = CaptionOf(item.name);
        // This is the divisor in the width test below, whose length > 0 part keeps an empty
        // caption from dividing by zero.
        const int length = caption.GetLength();
        const CSize extent = mem.GetTextExtent(caption);
        // Shortened only when too wide and the average character is at least a pixel.
        if (extent.cx >= m_rcClient.Width() && length > 0 && extent.cx / length >= 1)
            caption = caption.Left(controls::CaptionKeep(m_rcClient.Width() - kRowIndent, extent.cx, length)) + L"...";
        // DT_VCENTER takes effect only together with DT_SINGLELINE.
        mem.DrawText(caption, &row, DT_SINGLELINE | DT_VCENTER);
        // Puts the normal colours back, or the rows after a selected one would be drawn in the
        // selection colours.
        mem.SetBkColor(m_clrBk);
        mem.SetTextColor(m_clrText);
    }
    dc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &mem, 0, 0, SRCCOPY);
}

HBRUSH CMySideBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Gives the rename edit the colours of a selected row, so it blends with the row beneath it.
    if (nCtlColor != CTLCOLOR_EDIT) return CStatic::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(m_clrSelBk);
    pDC->SetTextColor(m_clrSelText);
    // The brush is created on first use and kept as a member, since the edit goes on painting with
    // it after this returns.
    if (m_brEdit.GetSafeHandle() == nullptr) m_brEdit.CreateSolidBrush(m_clrSelBk);
    return (HBRUSH)m_brEdit.GetSafeHandle();
}

// --- mouse ------------------------------------------------------------------------------

void CMySideBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // Taking the focus first makes an open rename edit lose it, so OnRenameKillFocus stores the
    // text while m_nCurSel still names the old row.
    SetFocus();
    m_edit.ShowWindow(SW_HIDE);
    // A click below the rows keeps the selection and is reported with two zeros.
    if (!RowArea().PtInRect(point)) {
        Invalidate(TRUE);
        CStatic::OnLButtonDown(nFlags, point);
        GetParent()->SendMessage(WM_SIDEBAR_SELCHANGE, 0, 0);
        return;
    }
    const int previous = m_nCurSel;
    const int row = RowAt(point);
    // A click in the indent hits no row; the selection then stays and is reported as both new and
    // previous item.
    if (row >= 0) SetCurSel(row);
    // These pointers lead straight into m_items. The receiver must use them before it returns and
    // before it adds or removes rows, which can move the items.
    const WPARAM selected = IsValidRow(m_nCurSel) ? (WPARAM)&m_items[m_nCurSel] : 0;
    const LPARAM before = IsValidRow(previous) ? (LPARAM)&m_items[previous] : 0;
    GetParent()->SendMessage(WM_SIDEBAR_SELCHANGE, selected, before);
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL CMySideBar::OnMouseWheel(UINT, short zDelta, CPoint) {
    if (m_items.empty()) return TRUE;
    int shift = 0;
    if (zDelta < 0) {
        // Scrolls down one row per message until the last bottom is inside the client. With a
        // height of 100 and 5 rows, the bottom goes 150, 120, 90 and then stays.
        const RECT& last = m_items.back().rect;
        if (!m_rcClient.PtInRect(CPoint(last.left, last.bottom))) shift = -kRowHeight;
    } else {
        // Scrolling up ends once the first row's top is back inside, for example -60, -30, 0.
        const RECT& first = m_items.front().rect;
        if (!m_rcClient.PtInRect(CPoint(first.left, first.top))) shift = kRowHeight;
    }
    if (shift != 0) {
        for (SideBarItem& item : m_items) ::OffsetRect(&item.rect, 0, shift);
        Invalidate(FALSE);
    }
    return TRUE;
}

void CMySideBar::OnMouseMove(UINT nFlags, CPoint point) {
    const int row = RowAt(point);
    if (row >= 0) {
        m_tooltip.Activate(TRUE);
        const CString caption = CaptionOf(m_items[row].name);
        // The content is set when the caption differs from the one shown, so moving within a row
        // does not rebuild the tip on each message.
        if (m_tooltip.GetCaption() != caption) m_tooltip.SetTipContent(TipContent{m_items[row].tipImage, caption});
    } else {
        m_tooltip.Activate(FALSE);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CMySideBar::OnContextMenu(CWnd*, CPoint pos) {
    if (!m_bContextMenu) return;
    SetFocus();
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The position arrives in screen coordinates: the hit test needs it in client coordinates,
    // while TrackPopupMenu takes the original.
    CPoint point(pos);
    ScreenToClient(&point);
    const int row = RowAt(point);
    if (row >= 0) {
        // The chosen command comes back as a separate WM_COMMAND without a row, so the row is
        // remembered here.
        m_nMenuTarget = row;
        menu.AppendMenu(MF_STRING | MF_ENABLED, ID_SIDEBAR_DELETE, L"删除&(D)");
    } else {
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_SIDEBAR_DELETE, L"删除&(D)");
    }
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void CMySideBar::OnDeleteCommand() {
    if (!IsValidRow(m_nMenuTarget)) return;
    const CString question = L"确定要删除 " + m_items[m_nMenuTarget].name + L" ?(将删除本地文件)";
    if (MessageBox(question, L"删除", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!IsValidRow(m_nMenuTarget)) return;  // rows may have gone while the question was up
    // The index is copied because the member is reset before the work is done. The selection must
    // stay on its item: deleting row 1 with row 3 selected turns m_nCurSel into 2, and deleting
    // the selected row clears it.
    const int target = m_nMenuTarget;
    if (target < m_nCurSel)
        --m_nCurSel;
    else if (target == m_nCurSel)
        m_nCurSel = -1;
    // The side bar deletes no file: the receiver does what the question announced.
    SideBarItem deleted = CopyForNotice(target);
    m_items.erase(m_items.begin() + target);
    m_nMenuTarget = -1;
    LayOut();
    // Sent last, when rows and indexes are consistent again, so the receiver may call back into
    // the side bar. The item is a local copy and lives until SendMessage returns.
    GetParent()->SendMessage(WM_SIDEBAR_DELETED, (WPARAM)&deleted, (LPARAM)GetDlgCtrlID());
}

void CMySideBar::OnOpenCommand() {
    if (!IsValidRow(m_nMenuTarget)) return;
    // Copied first, so the notice does not depend on the row still existing while the receiver
    // works.
    SideBarItem target = CopyForNotice(m_nMenuTarget);
    m_nMenuTarget = -1;
    GetParent()->SendMessage(WM_SIDEBAR_OPEN, (WPARAM)&target, (LPARAM)GetDlgCtrlID());
}

// --- renaming ---------------------------------------------------------------------------

void CMySideBar::OpenRename(int nIndex) {
    // OnRenameKillFocus writes to m_nCurSel, not to this index, so the row opened here has to be
    // the selected one.
    const CRect row(m_items[nIndex].rect);
    // A height of 20 placed 5 below the top centres the edit in a 30 high row.
    m_edit.MoveWindow(row.left, row.top + 5, row.Width(), 20);
    // The edit shows the full name, including the "#" part that painting hides.
    m_edit.SetWindowText(m_items[nIndex].name);
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
}

void CMySideBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const bool inArea = RowArea().PtInRect(point) != FALSE;
    // With renaming on, a double click on a row opens the edit and one outside the row area just
    // takes the focus. The notice to the grandparent is thus sent only with renaming off.
    if (m_bRename) {
        const int row = RowAt(point);
        if (row >= 0) {
            OpenRename(row);
            return;
        }
        if (!inArea) {
            CStatic::OnLButtonDblClk(nFlags, point);
            SetFocus();
            return;
        }
    }
    // The focus moves before the edit is hidden, so text being edited is stored through
    // OnRenameKillFocus.
    SetFocus();
    m_edit.ShowWindow(SW_HIDE);
    if (inArea) {
        CStatic::OnLButtonDblClk(nFlags, point);
        return;
    }
    Invalidate(TRUE);
    CStatic::OnLButtonDblClk(nFlags, point);
    // This notice goes one level higher than the others, to the parent's parent, and is skipped if
    // there is none.
    CWnd* pParent = GetParent();
    CWnd* pGrandParent = pParent != nullptr ? pParent->GetParent() : nullptr;
    if (pGrandParent != nullptr) pGrandParent->SendMessage(WM_SIDEBAR_BLANK_DBLCLK, 0, 0);
}

void CMySideBar::OnRenameKillFocus() {
    if (!IsValidRow(m_nCurSel)) return;
    // No check of the text: an empty name is taken as it is.
    const SideBarItem before = m_items[m_nCurSel];
    // The live item is overwritten, so the copy made above is the receiver's source for the old
    // name. It sees the new item in wParam and the old one in lParam, both valid during the call.
    m_edit.GetWindowText(m_items[m_nCurSel].name);
    GetParent()->SendMessage(WM_SIDEBAR_RENAMED, (WPARAM)&m_items[m_nCurSel], (LPARAM)&before);
}
