// CColorPicker: the swatch, opening and closing its palette, taking the colour.
#include "controls/ColorPicker.h"

#include <algorithm>
#include <vector>

#include "afxdlgs.h"
#include "color_palette.h"

// Shows a colour as a button and lets the user change it through the popup palette or the standard
// colour dialog. A left press opens the palette and gives it the mouse; the palette answers with a
// posted WM_LBUTTONUP that carries the colour, or with WM_COLORPICKER_MORE to ask for the dialog.
// Both paths close the palette before SetColor stores the result, updates the buddy window's text
// and notifies the parent. m_bPaletteOpen tells a release that carries a colour from an ordinary
// one.
IMPLEMENT_DYNAMIC(CColorPicker, CButton)

BEGIN_MESSAGE_MAP(CColorPicker, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
// The swatch's pens, shared by every picker of the process.
struct PickerPens {
    CPen dark{PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW)};
    CPen white{PS_SOLID, 1, RGB(255, 255, 255)};
    CPen black{PS_SOLID, 1, RGB(0, 0, 0)};
};
// Built once during static initialisation, so the dark pen keeps the system colour of that moment.
PickerPens g_pens;

// The eyedropper's top-left 16 x 16 pixels, two bytes a row.
const BYTE kDropperAnd[32] = {0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF,
                              0x03, 0xFE, 0x07, 0xFC, 0x17, 0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF,
                              0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
const BYTE kDropperXor[32] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00,
                              0x40, 0x00, 0xE0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                              0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};

HCURSOR CreateEyedropper() {
    const int cx = ::GetSystemMetrics(SM_CXCURSOR), cy = ::GetSystemMetrics(SM_CYCURSOR);
    // The mask code below needs room for 16 x 16 pixels. For other sizes the null result makes
    // OnSetCursor use the hand.
    if (cx < 16 || cx > 99 || cy < 16 || cy > 99) return nullptr;
    // One bit per pixel, rounded up to 16 bits: a 32-pixel cursor gives 47 / 16 * 2 = 4 bytes a
    // row.
    const int stride = (cx + 15) / 16 * 2;  // rows are word aligned
    // AND bits of one with XOR bits of zero leave the screen unchanged, so whatever lies beyond
    // the 16 x 16 image is transparent.
    std::vector<BYTE> andMask(stride * cy, 0xFF), xorMask(stride * cy, 0x00);
    for (int row = 0; row < 16; ++row) {
        andMask[row * stride] = kDropperAnd[2 * row];
        andMask[row * stride + 1] = kDropperAnd[2 * row + 1];
        xorMask[row * stride] = kDropperXor[2 * row];
        xorMask[row * stride + 1] = kDropperXor[2 * row + 1];
    }
    // The hot spot (0, 15) is the bottom-left pixel of the 16 x 16 image.
    return ::CreateCursor(::GetModuleHandleW(nullptr), 0, 15, cx, cy, andMask.data(), xorMask.data());
}

// Registered at each opening; one still registered (a palette of another picker
// closing late, or any earlier registration) is as good.
bool RegisterPaletteClass() {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ColorPaletteProc;
    // Creating the window and unregistering the class use this same module handle, which is part
    // of how Windows finds the class.
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kColorPaletteClass;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
}  // namespace

CColorPicker::CColorPicker() : m_hEyedropper(CreateEyedropper()), m_clrColor(::GetSysColor(COLOR_BTNFACE)) {}

CColorPicker::~CColorPicker() {
    // The palette posts its messages to this window, so it goes first.
    if (m_hPalette != nullptr) ClosePalette();
    if (m_hEyedropper != nullptr) ::DestroyCursor(m_hEyedropper);
    DestroyWindow();
}

CString CColorPicker::GetColorText() const {
    CString text;
    // A COLORREF holds red in its lowest byte, so the channels are taken out one by one to print
    // them in the order red, green, blue.
    text.Format(L"#%02X%02X%02X", GetRValue(m_clrColor), GetGValue(m_clrColor), GetBValue(m_clrColor));
    return text;
}

void CColorPicker::SetColor(COLORREF clr, bool bNotify) {
    m_clrColor = clr;
    // GetColorText reads m_clrColor, so the new colour must be stored before this line.
    if (m_hBuddy != nullptr) ::SetWindowTextW(m_hBuddy, GetColorText());
    // A colour may be set before the window exists; it is kept, and there is nothing to repaint or
    // notify yet.
    if (m_hWnd == nullptr) return;
    Invalidate(TRUE);
    CWnd* parent = GetParent();
    // Looks to the parent like a click on a button. It is posted, so the parent handles it after
    // this call has returned.
    if (bNotify && parent != nullptr)
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}

void CColorPicker::ClosePalette() {
    // The members are cleared before the window is destroyed, so that a release posted by the
    // palette's deactivation finds m_bPaletteOpen false. Unregistering the class fails while
    // another palette window still uses it, which leaves the class in place for that one.
    HWND palette = m_hPalette;
    m_hPalette = nullptr;
    m_bPaletteOpen = false;
    if (palette != nullptr) ::DestroyWindow(palette);
    ::UnregisterClassW(kColorPaletteClass, ::GetModuleHandleW(nullptr));
}

BOOL CColorPicker::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    if (!m_bPaletteOpen) {
        pDC->Draw3dRect(rc, RGB(255, 255, 255), ::GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        pDC->Draw3dRect(inner, face, face);
        inner.DeflateRect(1, 1);
        pDC->Draw3dRect(inner, face, face);
    }
    CRect swatch = rc;
    swatch.DeflateRect(3, 3);
    pDC->FillSolidRect(swatch, m_clrColor);
    // The outline is one continuous path: dark up the left side and along the top, then white down
    // the right side and back along the bottom. Each LineTo starts where the last one ended, so
    // the order matters.
    CPen* old = pDC->SelectObject(&g_pens.dark);
    pDC->MoveTo(swatch.left - 1, swatch.bottom);
    pDC->LineTo(swatch.left - 1, swatch.top - 1);
    pDC->LineTo(swatch.right, swatch.top - 1);
    pDC->SelectObject(&g_pens.white);
    pDC->LineTo(swatch.right, swatch.bottom);
    pDC->LineTo(swatch.left - 1, swatch.bottom);
    // The drop-down mark in the bottom-right corner.
    pDC->FillSolidRect(CRect(swatch.right - 5, swatch.bottom - 3, swatch.right + 1, swatch.bottom + 1),
                       ::GetSysColor(COLOR_BTNFACE));
    pDC->SelectObject(&g_pens.black);
    // LineTo leaves out its end point, hence the extra 1 below: the rows come out 5, 3 and 1
    // pixels wide, each starting one pixel further right, and form a triangle pointing down.
    const int widths[3] = {4, 2, 0};
    for (int i = 0; i < 3; ++i) {
        const int x = swatch.right - 5 + 1 + i, y = swatch.bottom - 3 + i;
        pDC->MoveTo(x, y);
        pDC->LineTo(x + widths[i] + 1, y);
    }
    // The pens are shared, so none may stay selected in this device context.
    pDC->SelectObject(old);
    return TRUE;
}

void CColorPicker::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CPen* old = dc.SelectObject(&g_pens.dark);
    // Without a brush, Rectangle draws the frame alone and leaves the inside to FillSolidRect.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(rc);
    dc.SelectObject(old);
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(rc, m_clrColor);
}

BOOL CColorPicker::OnSetCursor(CWnd*, UINT nHitTest, UINT) {
    // The palette posts WM_SETCURSOR with its own flag as the hit test: 1 over its cells gives the
    // hand, 0 the eyedropper.
    if (m_bPaletteOpen && m_hEyedropper != nullptr && nHitTest != 1)
        ::SetCursor(m_hEyedropper);
    else
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}

void CColorPicker::OnMouseMove(UINT nFlags, CPoint point) {
    CButton::OnMouseMove(nFlags, point);
}

void CColorPicker::OnLButtonDown(UINT nFlags, CPoint point) {
    // The standard button captures the mouse on a press, so it must run before OpenPalette hands
    // the capture to the palette.
    CButton::OnLButtonDown(nFlags, point);
    if (!m_bPaletteOpen) OpenPalette(point);
}

void CColorPicker::OpenPalette(CPoint point) {
    if (!RegisterPaletteClass()) return;
    CRect rc;
    GetWindowRect(&rc);
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    // Keeps the palette within the width of the primary screen.
    const int x = std::min(std::max<int>(rc.left, 0), screenW - kColorPaletteWidth);
    int y = rc.bottom - 1;
    // Opens upwards when there is too little room below. With a screen height of 1080 and
    // rc.bottom at 1000, y is 999 and 81 pixels remain, so y becomes 849.
    if (screenH - y < kColorPaletteHeight) y = rc.bottom - 151;
    m_hPalette = ::CreateWindowExW(WS_EX_TOPMOST, kColorPaletteClass, L"Palatte", WS_POPUP | WS_VISIBLE | WS_BORDER, x,
                                   y, kColorPaletteWidth, kColorPaletteHeight, m_hWnd, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    // The open flag is still false here, so the next press tries again.
    if (m_hPalette == nullptr) return;
    ::PostMessageW(m_hPalette, WM_COLORPALETTE_START, m_clrColor, 0);
    ::ShowWindow(m_hPalette, SW_SHOW);
    ::SetCapture(m_hPalette);
    m_bPaletteOpen = true;
    // The palette compares later mouse positions with this press in screen coordinates. The
    // starting colour is posted before the press, so it is also handled first.
    ClientToScreen(&point);
    ::PostMessageW(m_hPalette, WM_LBUTTONDOWN, m_clrColor, MAKELPARAM(point.x, point.y));
    CWnd* parent = GetParent();
    if (parent != nullptr) {
        GetWindowRect(&rc);
        parent->ScreenToClient(&rc);
        parent->InvalidateRect(&rc, TRUE);
    }
}

// While the palette is open a release here carries the colour it chose; the
// palette's own deactivation may post one more after it closed, which is ignored.
void CColorPicker::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bPaletteOpen) {
        CButton::OnLButtonUp(nFlags, point);
        return;
    }
    const COLORREF chosen = (COLORREF)nFlags;  // the palette sends the colour in wParam
    ClosePalette();
    // Choosing the colour already shown repaints the button without notifying the parent.
    if (chosen == m_clrColor)
        Invalidate(TRUE);
    else
        SetColor(chosen, true);
}

LRESULT CColorPicker::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COLORPICKER_MORE) return CButton::DefWindowProc(message, wParam, lParam);
    // The palette is topmost and holds the mouse, so it is closed before the modal dialog appears.
    // The dialog starts from the stored colour, and cancelling leaves that colour unchanged.
    ClosePalette();
    CColorDialog dlg(m_clrColor, CC_FULLOPEN, this);
    if (dlg.DoModal() == IDOK) SetColor(dlg.GetColor(), true);
    return 1;
}
