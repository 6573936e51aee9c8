// Standard controls: creation and the owner-draw calls their parents reflect.
#include "afx_internal.h"

// Creates the standard Windows controls and handles the owner-draw messages that their parent
// window sends back to them. Each Create passes the system class name to CWnd::Create. A returned
// message enters through OnChildNotify; drawing and measuring try the control's message map first
// and then the DrawItem or MeasureItem method, while other messages go to CWnd. The default
// methods are empty, so a derived class supplies the real work.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // DrawItem is the fallback for when no map entry handled the message. The result becomes TRUE
    // in both cases, replacing whatever a handler stored.
    if (!ReflectChildNotify(message, wParam, lParam, pResult)) DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// An owner-drawn button stays blank unless this is overridden or a map entry draws it, since the
// message counts as handled anyway.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    if (!ReflectChildNotify(message, wParam, lParam, pResult)) DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

namespace {

// Owner-draw messages of list and combo boxes go to the control's virtuals unless
// its map has a reflected entry for them.
template <class Control>
BOOL ItemChildNotify(Control* pCtrl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    switch (message) {
    case WM_DRAWITEM:
        // The handler's result goes into the local r, not to the caller, and is then replaced by
        // TRUE.
        if (!pCtrl->ReflectChildNotify(message, wParam, lParam, &r)) pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
        r = TRUE;
        break;
    case WM_MEASUREITEM:
        if (!pCtrl->ReflectChildNotify(message, wParam, lParam, &r)) pCtrl->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        r = TRUE;
        break;
    case WM_COMPAREITEM:
        // Here the value itself is the answer: negative, zero or positive for the order of two
        // items. It must reach the parent unchanged. Comparing and deleting go straight to the
        // methods without a map lookup.
        r = pCtrl->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        break;
    case WM_DELETEITEM:
        pCtrl->DeleteItem((LPDELETEITEMSTRUCT)lParam);
        r = TRUE;
        break;
    default:
        // Calls the base class directly; a virtual call would come back to this function and
        // recurse.
        return pCtrl->CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = r;
    return TRUE;
}

}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("LISTBOX"), nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    int n = GetTextLen(nIndex);
    // A bad index gives LB_ERR, which is negative and must not be used as a buffer length; the
    // caller's string is emptied so no old text remains.
    if (n == LB_ERR) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBufferSetLength(n));
    // The length reported beforehand may be larger than the text copied, so the string is measured
    // again up to its terminator.
    rString.ReleaseBuffer();
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Treats all items as equal, so a sorted owner-drawn list without strings needs an override to get
// a meaningful order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ItemChildNotify(this, message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("COMBOBOX"), nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    // Same rule as for the list box: an invalid index empties the string and copies nothing.
    if (n == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(n));
    rString.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Shares the list box's routing, so the four item methods above are reached under the same
    // rules.
    return ItemChildNotify(this, message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("EDIT"), nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // A scroll bar has no caption, hence the null text; SBS_HORZ or SBS_VERT in dwStyle sets its
    // direction.
    return CWnd::Create(_T("SCROLLBAR"), nullptr, dwStyle, rect, pParentWnd, nID);
}
