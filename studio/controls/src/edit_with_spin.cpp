// CEditWithSpin: the number field and its spin pair side by side, and the steps.
#include "controls/EditWithSpin.h"

#include <cmath>
#include <cwchar>

// Combines a text field and a pair of spin buttons into one control for entering a number.
// OnCreate makes the two children and OnSize places them. The step messages end in Step, which
// reads the text, adds or subtracts m_fStep and writes the result back. A change message from the
// field is passed to the parent as WM_NUMBER_CHANGED with this control's ID.
IMPLEMENT_DYNAMIC(CEditWithSpin, CStatic)

BEGIN_MESSAGE_MAP(CEditWithSpin, CStatic)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SPIN_STEP_UP, OnStepUp)
    ON_MESSAGE(WM_SPIN_STEP_DOWN, OnStepDown)
    ON_MESSAGE(WM_EDIT_TEXT_CHANGED, OnEditChanged)
END_MESSAGE_MAP()

int CEditWithSpin::OnCreate(LPCREATESTRUCT lpcs) {
    if (CStatic::OnCreate(lpcs) == -1) return -1;
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_EDITWITHSPIN_EDIT)) return -1;
    if (!m_spin.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, IDC_EDITWITHSPIN_SPIN)) return -1;
    return 0;
}

void CEditWithSpin::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    // The spin is created after the field, so its handle shows that both children exist and can be
    // moved.
    if (m_spin.m_hWnd == nullptr) return;
    // A 2-pixel gap between the field and the buttons shows the background.
    m_edit.MoveWindow(0, 0, cx - 18, cy);
    m_spin.MoveWindow(cx - 16, 0, 16, cy);
}

void CEditWithSpin::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_clrBk);
}

CString CEditWithSpin::GetText() const {
    CString text;
    m_edit.GetText(text);
    return text;
}

void CEditWithSpin::SetText(const CString& text, bool bNotify) {
    m_edit.SetText(text, bNotify);
}

void CEditWithSpin::SetBkColor(COLORREF color) {
    m_clrBk = color;
    Invalidate(TRUE);
}

void CEditWithSpin::Step(float sign) {
    const CString text = GetText();
    CString stepped;
    // A fractional step works in float and writes one decimal: "1.5" with step 0.5 becomes "2.0".
    // A whole step reads and writes integers, so "3.7" with step 1 is read as 3 and becomes "4".
    // Text that does not start with a number counts as 0.
    if (std::floor(m_fStep) != m_fStep) {
        const float value = (float)std::wcstod(text.GetString(), nullptr) + sign * m_fStep;
        stepped.Format(L"%0.1f", value);
    } else {
        const int value = (int)std::wcstol(text.GetString(), nullptr, 10);
        stepped.Format(L"%d", (int)(value + sign * m_fStep));
    }
    m_edit.SetText(stepped, true);
}

LRESULT CEditWithSpin::OnStepUp(WPARAM, LPARAM) {
    Step(1.0f);
    return 1;
}

LRESULT CEditWithSpin::OnStepDown(WPARAM, LPARAM) {
    Step(-1.0f);
    return 1;
}

LRESULT CEditWithSpin::OnEditChanged(WPARAM, LPARAM) {
    CWnd* parent = GetParent();
    // Sent rather than posted, so the parent has dealt with the new number before this returns.
    if (parent != nullptr) parent->SendMessage(WM_NUMBER_CHANGED, GetDlgCtrlID(), 0);
    return 1;
}
