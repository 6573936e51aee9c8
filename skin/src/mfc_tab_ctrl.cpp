/*
 * Paints a tab control from pictures: OnPaint lays down a background, then DrawTab builds each tab
 * from slices of one tab image and the text goes on top. That image is the instance's own or,
 * failing that, a default shared by the whole class, and its height also sets the height of the
 * control. The setters store a value or load an image, then repaint at once if the window exists.
 */
#include "skin/ZDMFC_TabCtrl.h"

#include "image_reload.h"
#include "resource_ids.h"
#include "skin/ScopedDC.h"
#include "skin/ZDST_Helper.h"

namespace {
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW;
constexpr COLORREF kKey = 0xFF00FF;
constexpr int kEdge = 5;       // width of a tab's left and right edges in the image
constexpr int kLookWidth = 11;  // one tab look: edge, middle column, edge
constexpr int kTextLength = 100;
}  // namespace

ZDST_Image ZDMFC_TabCtrl::m_ImageDefTab;

BEGIN_MESSAGE_MAP(ZDMFC_TabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

ZDMFC_TabCtrl::ZDMFC_TabCtrl() : m_clrBack(0xF5E5CF), m_clrBaseLine(0xE1A24C), m_nItemPadding(1) {
    // The first instance to load the shared image serves the later ones; if the module is not
    // loaded yet, the next instance tries again. The destructor leaves this image alone because
    // other controls may still draw with it.
    if (!m_ImageDefTab.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library != nullptr) m_ImageDefTab.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_TAB), BMPFMT_BMP);
    }
}

ZDMFC_TabCtrl::~ZDMFC_TabCtrl() {
    m_imageTab.DestroyImage();
    m_imageBack.DestroyImage();
}

bool ZDMFC_TabCtrl::SetTabImage(LPCWSTR path, BitmapFormat format) { return Reload(m_imageTab, path, format); }
bool ZDMFC_TabCtrl::SetTabImage(BYTE* data, DWORD length, BitmapFormat format) {
    return Reload(m_imageTab, data, length, format);
}
bool ZDMFC_TabCtrl::SetTabImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    return Reload(m_imageTab, resourceName, module, format);
}
bool ZDMFC_TabCtrl::SetTabBgImage(LPCWSTR path, BitmapFormat format) { return Reload(m_imageBack, path, format); }
bool ZDMFC_TabCtrl::SetTabBgImage(BYTE* data, DWORD length, BitmapFormat format) {
    return Reload(m_imageBack, data, length, format);
}
bool ZDMFC_TabCtrl::SetTabBgImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    return Reload(m_imageBack, resourceName, module, format);
}

bool ZDMFC_TabCtrl::Reload(ZDST_Image& image, LPCWSTR path, BitmapFormat format) {
    if (!ReloadImage(image, path, format)) return false;
    RedrawNow();
    return true;
}

bool ZDMFC_TabCtrl::Reload(ZDST_Image& image, BYTE* data, DWORD length, BitmapFormat format) {
    if (!ReloadImage(image, data, length, format)) return false;
    RedrawNow();
    return true;
}

bool ZDMFC_TabCtrl::Reload(ZDST_Image& image, LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(image, resourceName, module, format);
    RedrawNow();
    return true;
}

void ZDMFC_TabCtrl::SetTabCtrlColor(COLORREF background, COLORREF baseLine) {
    m_clrBack = background;
    m_clrBaseLine = baseLine;
    RedrawNow();
}

void ZDMFC_TabCtrl::SetItemPadding(int padding) {
    m_nItemPadding = padding;
    RedrawNow();
}

void ZDMFC_TabCtrl::RedrawNow() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

ZDST_Image& ZDMFC_TabCtrl::TabImage() { return m_imageTab.IsValid() ? m_imageTab : m_ImageDefTab; }

void ZDMFC_TabCtrl::FitHeight(int width) {
    // Without any tab image (the library module not found) the height is left alone
    // rather than collapsing the control to nothing.
    if (!TabImage().IsValid()) return;
    // DrawTab draws the image at its own height, so the control takes exactly that height. The
    // resize can re-enter OnSize; no further WM_SIZE follows once the size stops changing.
    SetWindowPos(nullptr, 0, 0, width, TabImage().GetHeight(), SWP_NOMOVE);
}

void ZDMFC_TabCtrl::PreSubclassWindow() {
    CTabCtrl::PreSubclassWindow();
    CRect rect;
    GetWindowRect(&rect);
    FitHeight(rect.Width());
}

BOOL ZDMFC_TabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void ZDMFC_TabCtrl::OnSize(UINT nType, int cx, int cy) {
    CTabCtrl::OnSize(nType, cx, cy);
    FitHeight(cx);
}

void ZDMFC_TabCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        CRect gap;
        GetItemRect(i, &gap);
        gap.OffsetRect(0, -2);
        // A press in the strip of m_nItemPadding pixels at a tab's right, which DrawTab leaves
        // free, is swallowed and selects nothing. For a tab ending at x = 100 with a padding of 1,
        // only x = 99 is ignored.
        gap.left = gap.right - m_nItemPadding;
        if (gap.PtInRect(point)) return;
    }
    CTabCtrl::OnLButtonDown(nFlags, point);
}

// Columns 0 to 10 of the image hold the normal look, 11 to 21 the selected one. A selected tab
// from x = 10 to 70 takes its left edge from column 11 on, stretches the single column 16 over x =
// 15 to 65, and takes its right edge from column 17 on. A tab no wider than its two edges gets no
// middle.
void ZDMFC_TabCtrl::DrawTab(CDC& dc, const CRect& rect, bool selected) {
    ZDST_Image& image = TabImage();
    const int h = image.GetHeight();
    const int look = selected ? kLookWidth : 0;
    const DWORD key = image.IsAlphaImage() ? 0xFFFFFFFF : kKey;
    image.DrawImage(&dc, rect.left, rect.top, kEdge, h, look, 0, kEdge, h, key);
    if (rect.right - kEdge > rect.left + kEdge)
        image.DrawImage(&dc, rect.left + kEdge, rect.top, rect.Width() - 2 * kEdge, h, look + kEdge, 0, 1, h, key);
    image.DrawImage(&dc, rect.right - kEdge, rect.top, kEdge, h, look + kEdge + 1, 0, kEdge, h, key);
}

void ZDMFC_TabCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Declared after paint, so it is destroyed first, while the paint device context is still
    // open.
    CBufferDC dc(paint.m_hDC, client);
    const int h = TabImage().GetHeight();
    if (m_imageBack.IsValid() && m_imageBack.GetWidth() > 0) {
        for (int x = 0; x < client.Width(); x += m_imageBack.GetWidth()) m_imageBack.DrawImage(&dc, x, 0);
    } else {
        dc.FillSolidRect(&client, m_clrBack);
        dc.FillSolidRect(2, h - 1, client.Width() - 2, 1, m_clrBaseLine);
    }
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&ZDST_Helper::GetDefaultFont());
    const int count = GetItemCount();
    const int selected = GetCurSel();
    for (int i = 0; i < count; ++i) {
        // Room for 99 characters and the terminator; zeroed, so an item that cannot be read shows
        // no text.
        wchar_t text[kTextLength] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = kTextLength;
        GetItem(i, &item);
        CRect rect;
        GetItemRect(i, &rect);
        // The tab picture sits 2 pixels above the item's rectangle, and the text goes back down by
        // the same amount. OnLButtonDown repeats this shift and must stay in step with it.
        rect.OffsetRect(0, -2);
        rect.right -= m_nItemPadding;
        if (TabImage().IsValid()) DrawTab(dc, rect, i == selected);
        rect.OffsetRect(0, 2);
        dc.DrawText(text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    dc.SelectObject(oldFont);
}
