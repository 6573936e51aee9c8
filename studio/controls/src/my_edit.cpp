// CMyEdit: text changes and presses passed on to the parent.
#include "controls/MyEdit.h"

// Tells the parent, with the control's id in WPARAM, of text changes and left presses; a press is
// reported before the edit control itself handles it, so the caret has not moved yet.
IMPLEMENT_DYNAMIC(CMyEdit, CEdit)

BEGIN_MESSAGE_MAP(CMyEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, OnEnChange)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMyEdit::~CMyEdit() {
    DestroyWindow();
}

void CMyEdit::OnEnChange() {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_MYEDIT_CHANGED, GetDlgCtrlID(), 0);
}

void CMyEdit::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_MYEDIT_PRESSED, GetDlgCtrlID(), 0);
    CEdit::OnLButtonDown(nFlags, point);
}
