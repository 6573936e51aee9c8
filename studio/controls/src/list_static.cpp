// CListStatic: the popup around the list, its numbering, hiding on deactivation
// and passing the clicked text on to the owner.
#include "controls/ListStatic.h"

IMPLEMENT_DYNAMIC(CListStatic, CStatic)

BEGIN_MESSAGE_MAP(CListStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_MYLISTBOX_CLICKED, OnListClicked)
END_MESSAGE_MAP()

namespace {
// Every popup of the run gets its own window name and list id.
int g_nextPopup = 600;
}  // namespace

CListStatic::~CListStatic() { DestroyWindow(); }

BOOL CListStatic::Create(CWnd* pOwner, const RECT& rect) {
    m_pOwner = pOwner;
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    CString name;
    name.Format(L"ListStatic%d", g_nextPopup);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, name, WS_POPUP | WS_VISIBLE | SS_NOTIFY, rect, pOwner, 0))
        return FALSE;
    const CRect rc(rect);
    m_list.Create(0, CRect(0, 0, rc.Width(), rc.Height()), this, g_nextPopup);
    m_list.SetColors(m_clrBk);
    ++g_nextPopup;
    return TRUE;
}

void CListStatic::Resize(const RECT& rect) {
    const CRect rc(rect);
    m_list.MoveWindow(0, 0, rc.Width(), rc.Height());
}

void CListStatic::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_clrBk);
}

void CListStatic::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CStatic::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE) ShowWindow(SW_HIDE);
}

LRESULT CListStatic::OnListClicked(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0) return 0;
    if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr)
        m_pOwner->SendMessage(WM_LISTSTATIC_SELECTED, wParam, lParam);
    ShowWindow(SW_HIDE);
    return 0;
}
