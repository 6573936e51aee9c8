/*
 * Draws an owner-drawn push button from a strip of four equal cells, one of which is picked by
 * item state and hover. A picture set before the window exists is only stored, and TakeOwnImage
 * applies it when the control is created or subclassed; set later, it takes effect at once through
 * ApplyButtonImage. Without a picture of its own the button uses a strip shared by the class and
 * keeps a fixed height with rounded corners. The helpers that take a cell count let derived
 * classes use strips with another number of cells.
 */
#include "skin/ZDMFC_Button.h"

#include <commctrl.h>

#include "button_cells.h"
#include "resource_ids.h"
#include "skin/ZDST_Helper.h"

namespace {
constexpr int kDefaultHeight = 23;
// RDW_UPDATENOW paints before the call returns, so a hover change shows without waiting for the
// message queue.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW;
}  // namespace

ZDST_Image ZDMFC_Button::m_ImageDefButton;

IMPLEMENT_DYNAMIC(ZDMFC_Button, CButton)

BEGIN_MESSAGE_MAP(ZDMFC_Button, CButton)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

ZDMFC_Button::ZDMFC_Button() : m_bRegion(false), m_clrMask(0xFF00FF), m_bHover(false) {
    // GetModuleHandleW finds the DLL only if it is already in the process and adds no reference.
    // If it is not there yet, the next button constructed tries again.
    if (!m_ImageDefButton.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library != nullptr) m_ImageDefButton.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_BUTTON), BMPFMT_BMP);
    }
}

ZDMFC_Button::~ZDMFC_Button() { m_imageButton.DestroyImage(); }

bool ZDMFC_Button::SetButtonImage(LPCWSTR path, BitmapFormat format, bool region) {
    return ReplaceButtonImage(path, format, region, 4);
}

bool ZDMFC_Button::SetButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region) {
    return ReplaceButtonImage(data, length, format, region, 4);
}

bool ZDMFC_Button::SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region) {
    return ReplaceButtonImage(resourceName, module, format, region, 4);
}

// The old picture is released before the new one is loaded, so after a failed load the button
// falls back to the default strip. Rejected arguments return earlier and leave the old picture
// alone.
bool ZDMFC_Button::ReplaceButtonImage(LPCWSTR path, BitmapFormat format, bool region, int cells) {
    if (path == nullptr) return false;
    m_bRegion = region;
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromFile(path, format);
    return ApplyButtonImage(cells);
}

bool ZDMFC_Button::ReplaceButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region, int cells) {
    if (data == nullptr || length == 0) return false;
    m_bRegion = region;
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromMemory(data, length, format);
    return ApplyButtonImage(cells);
}

bool ZDMFC_Button::ReplaceButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region,
                                      int cells) {
    m_bRegion = region;
    m_imageButton.DestroyImage();
    m_imageButton.LoadFromResource(module, resourceName, format);
    return ApplyButtonImage(cells);
}

// Only stores the colour. A region already set on the window keeps its shape until it is
// calculated again, so choose the mask before the picture.
void ZDMFC_Button::SetMaskColor(COLORREF colour) { m_clrMask = colour; }

// Without a window there is nothing to shape or resize yet, so this counts as success and
// TakeOwnImage does the work later. A button without a region drops whatever shape it had.
bool ZDMFC_Button::ApplyButtonImage(int cells) {
    if (m_hWnd == nullptr) return true;
    if (m_bRegion)
        CalcButtonRgnCells(cells);
    else
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    SizeToImageCells(cells);
    RedrawNow();
    return true;
}

void ZDMFC_Button::SizeToImage() { SizeToImageCells(4); }
bool ZDMFC_Button::CalcButtonRgn() { return CalcButtonRgnCells(4); }

// The window takes the size of one cell: a strip 320 wide with 4 cells gives a button 80 wide. The
// division drops a remainder, so the strip's width should be a multiple of the cell count.
void ZDMFC_Button::SizeToImageCells(int cells) {
    if (m_hWnd == nullptr || !m_imageButton.IsValid()) return;
    SetWindowPos(nullptr, 0, 0, m_imageButton.GetWidth() / cells, m_imageButton.GetHeight(),
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

bool ZDMFC_Button::CalcButtonRgnCells(int cells) {
    if (!m_imageButton.IsValid() || m_hWnd == nullptr) return false;
    CRgn region;
    // Only the first cell is used for the shape, so the other cells need the same outline or they
    // are clipped to it.
    m_imageButton.CreateBitmapRegion(region, 0, 0, m_imageButton.GetWidth() / cells, m_imageButton.GetHeight(),
                                     m_clrMask);
    // The window owns the region from here on.
    ::SetWindowRgn(m_hWnd, (HRGN)region.Detach(), TRUE);
    return true;
}

void ZDMFC_Button::RedrawNow() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void ZDMFC_Button::SetDefaultFont() {
    SendMessage(WM_SETFONT, (WPARAM)ZDST_Helper::GetDefaultFont().GetSafeHandle(), TRUE);
}

// BS_OWNERDRAW makes the system send the draw requests that end in DrawItem. Without a picture the
// size and shape stay as they are, and the caller decides what to do.
void ZDMFC_Button::TakeOwnImage(int cells) {
    ModifyStyle(0, BS_OWNERDRAW);
    if (!m_imageButton.IsValid()) return;
    if (m_bRegion) CalcButtonRgnCells(cells);
    SizeToImageCells(cells);
}

// Keeps the width and forces the default strip's height. One is added to the far edges because GDI
// regions leave out their right and bottom edge.
void ZDMFC_Button::UseDefaultShape() {
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), kDefaultHeight, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, rect.Width() + 1, kDefaultHeight + 1, 2, 2), TRUE);
}

void ZDMFC_Button::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    TakeOwnImage(4);
    if (!m_imageButton.IsValid()) UseDefaultShape();
    SetDefaultFont();
}

// A control created from code gets here through WM_CREATE. A dialog control that is subclassed
// already exists and gets no such message, so PreSubclassWindow has to do the same setup.
int ZDMFC_Button::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    TakeOwnImage(4);
    SetDefaultFont();
    return 0;
}

void ZDMFC_Button::OnMouseMove(UINT nFlags, CPoint point) {
    // Leave tracking ends after one WM_MOUSELEAVE, so it is armed again each time the pointer
    // enters. The flag keeps further moves from repainting.
    if (!m_bHover) {
        m_bHover = true;
        RedrawNow();
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::_TrackMouseEvent(&tme);
    }
    CButton::OnMouseMove(nFlags, point);
}

// Reports the background as erased without painting it, which avoids a flash before DrawItem.
// Pixels that DrawItem leaves out keep their previous content.
BOOL ZDMFC_Button::OnEraseBkgnd(CDC*) { return TRUE; }

// Without its own picture the button is pushed back to the default height at every resize. The
// SetWindowPos call can send a nested WM_SIZE, but that one already has the final size, so the
// recursion ends there.
void ZDMFC_Button::OnSize(UINT nType, int cx, int cy) {
    CButton::OnSize(nType, cx, cy);
    if (m_imageButton.IsValid()) return;
    SetWindowPos(nullptr, 0, 0, cx, kDefaultHeight, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, cx + 1, kDefaultHeight + 1, 2, 2), TRUE);
}

LRESULT ZDMFC_Button::OnMouseLeave(WPARAM, LPARAM) {
    m_bHover = false;
    RedrawNow();
    return 0;
}

void ZDMFC_Button::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    const int s = button_cells::PushCell(lpDrawItemStruct->itemState, m_bHover);
    if (m_imageButton.IsValid()) {
        const int cw = m_imageButton.GetWidth() / 4, h = m_imageButton.GetHeight();
        // With a strip 320 wide, cw is 80 and cell 2 is copied from x = 160.
        m_imageButton.DrawImage(pDC, 0, 0, cw, h, s * cw, 0, cw, h, m_clrMask);
    } else if (m_ImageDefButton.IsValid()) {
        const int w = item.Width(), h = item.Height(), h0 = kDefaultHeight;
        // The default strip holds four left caps of 2 pixels from x = 0, four middle columns of 1
        // pixel from x = 8 and four right caps of 2 pixels from x = 12. Cell 3 therefore reads
        // from 6, 11 and 18.
        m_ImageDefButton.DrawImage(pDC, 0, 0, 2, h0, 2 * s, 0, 2, h0, m_clrMask);
        // The caps take 4 pixels, so a narrower button has no middle. The column is repeated in a
        // memory bitmap and copied over in one step.
        if (w > 4) {
            CDC mem;
            mem.CreateCompatibleDC(pDC);
            CBitmap middle;
            middle.CreateCompatibleBitmap(pDC, w - 4, h);
            CBitmap* old = mem.SelectObject(&middle);
            for (int x = 0; x < w - 4; ++x) m_ImageDefButton.DrawImage(&mem, x, 0, 1, h0, 8 + s, 0, 1, h0);
            pDC->BitBlt(2, 0, w - 4, h, &mem, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // before both objects are destroyed.
            mem.SelectObject(old);
        }
        m_ImageDefButton.DrawImage(pDC, w - 2, 0, 2, h0, 12 + 2 * s, 0, 2, h0, m_clrMask);
    }
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    CRect text = item;
    // The text is centred in what is left of the rectangle, so 2 pixels more at the top move it
    // down by 1 while the button is pressed.
    text.top += (lpDrawItemStruct->itemState & ODS_SELECTED) ? 3 : 1;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CFont* old = pDC->SelectObject(&ZDST_Helper::GetDefaultFont());
    pDC->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SelectObject(old);
}

// Draws the caption from left to the right edge of rect, for controls with a mark beside their
// text. A caption that does not fit ends in an ellipsis.
void ZDMFC_Button::DrawSideCaption(CDC* pDC, CRect rect, int left, COLORREF colour) {
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    rect.left = left;
    CFont* old = pDC->SelectObject(&ZDST_Helper::GetDefaultFont());
    pDC->SetTextColor(colour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(caption, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    pDC->SelectObject(old);
}
