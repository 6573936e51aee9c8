#include "skin/ZDMFC_RadioBox.h"

#include "button_cells.h"
#include "resource_ids.h"
#include "skin/ZDST_Helper.h"

namespace {
constexpr int kCells = 6;
}  // namespace

ZDST_Image ZDMFC_RadioBox::m_ImageDefButton;

IMPLEMENT_DYNAMIC(ZDMFC_RadioBox, ZDMFC_Button)

BEGIN_MESSAGE_MAP(ZDMFC_RadioBox, ZDMFC_Button)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYUP()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDMFC_RadioBox::ZDMFC_RadioBox() : m_nChecked(0), m_clrBack(0xFFFFFFFF), m_clrText(0x000000) {
    if (!m_ImageDefButton.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library != nullptr)
            m_ImageDefButton.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_RADIO_BOX), BMPFMT_AUTO);
    }
}

ZDMFC_RadioBox::~ZDMFC_RadioBox() = default;

bool ZDMFC_RadioBox::SetButtonImage(LPCWSTR path, BitmapFormat format) {
    if (path == nullptr) return false;
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromFile(path, format);
    return true;
}

bool ZDMFC_RadioBox::SetButtonImage(BYTE* data, DWORD length, BitmapFormat format) {
    if (data == nullptr || length == 0) return false;
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromMemory(data, length, format);
    return true;
}

bool ZDMFC_RadioBox::SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromResource(module, resourceName, format);
    return true;
}

void ZDMFC_RadioBox::SetBackColor(COLORREF colour) { m_clrBack = colour; }
void ZDMFC_RadioBox::SetRadioBoxTextColor(COLORREF colour) { m_clrText = colour; }

void ZDMFC_RadioBox::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    SendMessage(BM_SETSTYLE, (GetStyle() & ~0xFu) | BS_AUTORADIOBUTTON, TRUE);
    ModifyStyle(0, BS_OWNERDRAW);
    SetDefaultFont();
}

int ZDMFC_RadioBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, BS_OWNERDRAW);
    SetDefaultFont();
    return 0;
}

void ZDMFC_RadioBox::OnSize(UINT nType, int cx, int cy) { CButton::OnSize(nType, cx, cy); }

void ZDMFC_RadioBox::OnLButtonDown(UINT nFlags, CPoint point) {
    RedrawNow();
    CButton::OnLButtonDown(nFlags, point);
}

void ZDMFC_RadioBox::Select() {
    if (m_nChecked) return;
    m_nChecked = 1;
    UncheckRadioButtonsInGroup();
}

void ZDMFC_RadioBox::OnLButtonUp(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) Select();
    RedrawNow();
    CButton::OnLButtonUp(nFlags, point);
}

// The system clicks on the release of a space bar that pressed the button.
void ZDMFC_RadioBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE && (SendMessage(BM_GETSTATE) & BST_PUSHED)) {
        Select();
        RedrawNow();
    }
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
}

void ZDMFC_RadioBox::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    m_bHover = false;
    RedrawNow();
}

LRESULT ZDMFC_RadioBox::OnGetCheck(WPARAM, LPARAM) { return m_nChecked; }

LRESULT ZDMFC_RadioBox::OnSetCheck(WPARAM wParam, LPARAM) {
    const int state = wParam != 0 ? 1 : 0;
    if (state != m_nChecked) {
        m_nChecked = state;
        UncheckRadioButtonsInGroup();
        RedrawNow();
    }
    return 0;
}

HBRUSH ZDMFC_RadioBox::CtlColor(CDC* pDC, UINT) {
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void ZDMFC_RadioBox::UncheckRadioButtonsInGroup() {
    CWnd* parent = GetParent();
    if (parent == nullptr || !IsWindowEnabled()) return;
    const HWND self = m_hWnd, dialog = parent->m_hWnd;
    // The walk skips hidden controls, so a hidden box never comes round again: it
    // ends where it began, or after as many steps as the parent has children.
    int steps = 0;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) ++steps;
    const HWND first = ::GetNextDlgGroupItem(dialog, self, FALSE);
    HWND next = first;
    for (; next != nullptr && next != self && steps > 0; --steps) {
        CWnd* wnd = CWnd::FromHandlePermanent(next);
        auto* radio = wnd && wnd->IsKindOf(RUNTIME_CLASS(ZDMFC_RadioBox)) ? static_cast<ZDMFC_RadioBox*>(wnd) : nullptr;
        if (radio != nullptr && radio->m_nChecked) {
            radio->m_nChecked = 0;
            radio->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        next = ::GetNextDlgGroupItem(dialog, next, FALSE);
        if (next == first) break;
    }
}

void ZDMFC_RadioBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    if (m_clrBack != 0xFFFFFFFF) pDC->FillSolidRect(&item, m_clrBack);
    ZDST_Image& image = m_imageButton.IsValid() ? m_imageButton : m_ImageDefButton;
    const int cw = image.GetWidth() / kCells, h = image.GetHeight();
    if (image.IsValid()) {
        const int c = button_cells::MarkCell(lpDrawItemStruct->itemState, m_bHover, m_nChecked);
        image.DrawImage(pDC, item.left, (item.Height() - h) / 2, cw, h, c * cw, 0, cw, h);
    }
    DrawSideCaption(pDC, item, cw + 4, m_clrText);
}

// --- ZDMFC_RadioButton ------------------------------------------------------------

IMPLEMENT_DYNAMIC(ZDMFC_RadioButton, ZDMFC_RadioBox)

BEGIN_MESSAGE_MAP(ZDMFC_RadioButton, ZDMFC_RadioBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

ZDMFC_RadioButton::ZDMFC_RadioButton() = default;
ZDMFC_RadioButton::~ZDMFC_RadioButton() = default;

bool ZDMFC_RadioButton::SetButtonImage(LPCWSTR path, BitmapFormat format, bool region) {
    return ReplaceButtonImage(path, format, region, kCells);
}

bool ZDMFC_RadioButton::SetButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region) {
    return ReplaceButtonImage(data, length, format, region, kCells);
}

bool ZDMFC_RadioButton::SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region) {
    return ReplaceButtonImage(resourceName, module, format, region, kCells);
}

void ZDMFC_RadioButton::SizeToImage() { SizeToImageCells(kCells); }
bool ZDMFC_RadioButton::CalcButtonRgn() { return CalcButtonRgnCells(kCells); }

void ZDMFC_RadioButton::PreSubclassWindow() {
    ZDMFC_RadioBox::PreSubclassWindow();
    TakeOwnImage(kCells);
    SetDefaultFont();
}

int ZDMFC_RadioButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    TakeOwnImage(kCells);
    SetDefaultFont();
    return 0;
}

void ZDMFC_RadioButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    if (m_imageButton.IsValid()) {
        const int cw = m_imageButton.GetWidth() / kCells, h = m_imageButton.GetHeight();
        const int c = button_cells::MarkCell(lpDrawItemStruct->itemState, m_bHover, m_nChecked);
        m_imageButton.DrawImage(pDC, 0, 0, cw, h, c * cw, 0, cw, h, m_clrMask);
    }
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    CRect text = item;
    CFont* old = pDC->SelectObject(&ZDST_Helper::GetCaptionFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_clrText);
    pDC->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(old);
}
