/*
 * Implements a check box and a picture check button that keep their own check state and draw it
 * from a six-cell strip. As owner-drawn buttons they get no check handling from the system, so
 * m_nChecked holds 0 or 1: clicks, the space bar and BM_SETCHECK change it, and BM_GETCHECK and
 * DrawItem read it. The check box draws a mark with a caption beside it over an optional
 * background. The check button inherits the state handling, but its picture is the whole button
 * and sets its size.
 */
#include "skin/ZDMFC_CheckBox.h"

#include "button_cells.h"
#include "resource_ids.h"
#include "skin/ZDST_Helper.h"

namespace {
// MarkCell combines item state, hover and check state into an index into these cells.
constexpr int kCells = 6;
}  // namespace

// A strip separate from the push button's static of the same name, which the base constructor
// loads for itself.
ZDST_Image ZDMFC_CheckBox::m_ImageDefButton;

IMPLEMENT_DYNAMIC(ZDMFC_CheckBox, ZDMFC_Button)

BEGIN_MESSAGE_MAP(ZDMFC_CheckBox, ZDMFC_Button)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYUP()
    ON_WM_KILLFOCUS()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDMFC_CheckBox::ZDMFC_CheckBox() : m_nChecked(0), m_clrBack(0xFFFFFFFF), m_clrText(0x000000) {
    if (!m_ImageDefButton.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library != nullptr)
            m_ImageDefButton.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_CHECK_BOX), BMPFMT_AUTO);
    }
}

ZDMFC_CheckBox::~ZDMFC_CheckBox() { m_imageBack.DestroyImage(); }

// Unlike the push button's setter, this one neither resizes nor repaints, and it returns whether a
// usable picture was loaded. After a failure the next paint uses the default mark.
bool ZDMFC_CheckBox::SetButtonImage(LPCWSTR path, BitmapFormat format) {
    if (path == nullptr) return false;
    m_imageButton.DestroyImage();
    return m_imageButton.LoadFromFile(path, format) && m_imageButton.IsValid();
}

bool ZDMFC_CheckBox::SetButtonImage(BYTE* data, DWORD length, BitmapFormat format) {
    if (data == nullptr || length == 0) return false;
    m_imageButton.DestroyImage();
    return m_imageButton.LoadFromMemory(data, length, format) && m_imageButton.IsValid();
}

bool ZDMFC_CheckBox::SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    m_imageButton.DestroyImage();
    return m_imageButton.LoadFromResource(module, resourceName, format) && m_imageButton.IsValid();
}

// A null path keeps the present background, while a failed load leaves none. The new picture shows
// at the next paint.
void ZDMFC_CheckBox::SetBackImage(LPCWSTR path, BitmapFormat format) {
    if (path == nullptr) return;
    m_imageBack.DestroyImage();
    m_imageBack.LoadFromFile(path, format);
}

void ZDMFC_CheckBox::SetBackImage(BYTE* data, DWORD length, BitmapFormat format) {
    if (data == nullptr || length == 0) return;
    m_imageBack.DestroyImage();
    m_imageBack.LoadFromMemory(data, length, format);
}

void ZDMFC_CheckBox::SetBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    m_imageBack.DestroyImage();
    m_imageBack.LoadFromResource(module, resourceName, format);
}

void ZDMFC_CheckBox::SetBackColor(COLORREF colour) { m_clrBack = colour; }
void ZDMFC_CheckBox::SetCheckBoxTextColor(COLORREF colour) { m_clrText = colour; }

// Calls CButton directly and so skips the push button's setup, which would shrink the control to
// one cell or give it the rounded default shape. The box needs its full width for the caption.
void ZDMFC_CheckBox::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
    SetDefaultFont();
}

int ZDMFC_CheckBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, BS_OWNERDRAW);
    SetDefaultFont();
    return 0;
}

// Passes over ZDMFC_Button::OnSize, which would force the default button height.
void ZDMFC_CheckBox::OnSize(UINT nType, int cx, int cy) { CButton::OnSize(nType, cx, cy); }

LRESULT ZDMFC_CheckBox::OnGetCheck(WPARAM, LPARAM) { return m_nChecked; }

LRESULT ZDMFC_CheckBox::OnSetCheck(WPARAM wParam, LPARAM) {
    // Any non-zero value counts as checked, so BST_INDETERMINATE (2) is stored as 1. Setting the
    // same state again causes no repaint.
    const int state = wParam != 0 ? 1 : 0;
    if (state != m_nChecked) {
        m_nChecked = state;
        RedrawNow();
    }
    return 0;
}

void ZDMFC_CheckBox::OnLButtonDown(UINT nFlags, CPoint point) {
    RedrawNow();
    CButton::OnLButtonDown(nFlags, point);
}

void ZDMFC_CheckBox::Toggle() { m_nChecked = m_nChecked ? 0 : 1; }

void ZDMFC_CheckBox::OnLButtonUp(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Releasing outside the control cancels the click, as with a system button. The state changes
    // before CButton runs, because that call sends BN_CLICKED and the parent's handler then reads
    // the new state.
    if (client.PtInRect(point)) Toggle();
    RedrawNow();
    CButton::OnLButtonUp(nFlags, point);
}

// The system clicks on the release of a space bar that pressed the button.
void ZDMFC_CheckBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The pushed state is still set here, as the base class has not handled the key yet. A space
    // bar pressed elsewhere and released over this control does not toggle it.
    if (nChar == VK_SPACE && (SendMessage(BM_GETSTATE) & BST_PUSHED)) {
        Toggle();
        RedrawNow();
    }
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
}

void ZDMFC_CheckBox::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    m_bHover = false;
    RedrawNow();
}

// Reflected from the parent's colour request. The hollow brush paints nothing behind the control,
// and as a stock object it needs no deletion.
HBRUSH ZDMFC_CheckBox::CtlColor(CDC* pDC, UINT) {
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void ZDMFC_CheckBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    // The layers go from back to front: colour, background picture, mark, caption. 0xFFFFFFFF is
    // no RGB value and means that no colour was set.
    if (m_clrBack != 0xFFFFFFFF) pDC->FillSolidRect(&item, m_clrBack);
    if (m_imageBack.IsValid())
        m_imageBack.DrawImage(pDC, item.left, item.top, item.Width(), item.Height(), 0, 0, m_imageBack.GetWidth(),
                              m_imageBack.GetHeight());
    ZDST_Image& image = m_imageButton.IsValid() ? m_imageButton : m_ImageDefButton;
    // The cell width also places the caption, which is drawn with or without a mark.
    const int cw = image.GetWidth() / kCells, h = image.GetHeight();
    if (image.IsValid()) {
        const int c = button_cells::MarkCell(lpDrawItemStruct->itemState, m_bHover, m_nChecked);
        // The mark is centred vertically: 13 high in an item 23 high, it starts at y = 5.
        image.DrawImage(pDC, item.left, (item.Height() - h) / 2, cw, h, c * cw, 0, cw, h, m_clrMask);
    }
    DrawSideCaption(pDC, item, cw + 4, m_clrText);
}

// --- ZDMFC_CheckButton ------------------------------------------------------------

IMPLEMENT_DYNAMIC(ZDMFC_CheckButton, ZDMFC_CheckBox)

BEGIN_MESSAGE_MAP(ZDMFC_CheckButton, ZDMFC_CheckBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

ZDMFC_CheckButton::ZDMFC_CheckButton() = default;
ZDMFC_CheckButton::~ZDMFC_CheckButton() = default;

// Returns to the push button's path, so the picture can shape the window and sets its size, here
// with six cells.
bool ZDMFC_CheckButton::SetButtonImage(LPCWSTR path, BitmapFormat format, bool region) {
    return ReplaceButtonImage(path, format, region, kCells);
}

bool ZDMFC_CheckButton::SetButtonImage(BYTE* data, DWORD length, BitmapFormat format, bool region) {
    return ReplaceButtonImage(data, length, format, region, kCells);
}

bool ZDMFC_CheckButton::SetButtonImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format, bool region) {
    return ReplaceButtonImage(resourceName, module, format, region, kCells);
}

// A strip 240 wide gives a button 40 wide. The base version would divide by 4 and show one and a
// half cells.
void ZDMFC_CheckButton::SizeToImage() { SizeToImageCells(kCells); }
bool ZDMFC_CheckButton::CalcButtonRgn() { return CalcButtonRgnCells(kCells); }

void ZDMFC_CheckButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // There is no default shape here: without a picture the control keeps the size it was given.
    TakeOwnImage(kCells);
    SetDefaultFont();
}

int ZDMFC_CheckButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    TakeOwnImage(kCells);
    SetDefaultFont();
    return 0;
}

void ZDMFC_CheckButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // There is no default strip for this class, so nothing at all is drawn until a picture is set.
    if (!m_imageButton.IsValid()) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int cw = m_imageButton.GetWidth() / kCells, h = m_imageButton.GetHeight();
    const int c = button_cells::MarkCell(lpDrawItemStruct->itemState, m_bHover, m_nChecked);
    // A shaped button leaves out the mask colour. Without a region the cell is copied as it is,
    // with pixels of that colour included.
    if (m_bRegion)
        m_imageButton.DrawImage(pDC, 0, 0, cw, h, c * cw, 0, cw, h, m_clrMask);
    else
        m_imageButton.DrawImage(pDC, 0, 0, cw, h, c * cw, 0, cw, h);
}
