#include "skin/ZDMFC_HeaderCtrl.h"

#include "image_reload.h"
#include "skin/ZDST_Helper.h"

namespace {
constexpr int kCaptionLength = 64;  // 63 characters and the terminator
const wchar_t kFontFace[] = L"\u5B8B\u4F53";  // "SimSun"
}  // namespace

BEGIN_MESSAGE_MAP(ZDMFC_HeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

ZDMFC_HeaderCtrl::ZDMFC_HeaderCtrl() : m_nLockCount(0), m_nFontSize(130), m_clrText(0x0A0A0A) {}

ZDMFC_HeaderCtrl::~ZDMFC_HeaderCtrl() { m_imageHeader.DestroyImage(); }

void ZDMFC_HeaderCtrl::SetLockCount(UINT count) { m_nLockCount = count; }

void ZDMFC_HeaderCtrl::SetItemHeight(UINT tenthsOfPoint) {
    m_nFontSize = tenthsOfPoint;
    if (m_hWnd) ApplyFont();
}

void ZDMFC_HeaderCtrl::ApplyFont() {
    m_font.DeleteObject();
    m_font.CreatePointFont((int)m_nFontSize, kFontFace);
    SetFont(&m_font, TRUE);
}

void ZDMFC_HeaderCtrl::SetHeaderImage(LPCWSTR path, BitmapFormat format) { ReloadImage(m_imageHeader, path, format); }
void ZDMFC_HeaderCtrl::SetHeaderImage(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageHeader, data, length, format);
}
void ZDMFC_HeaderCtrl::SetHeaderImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageHeader, resourceName, module, format);
}

void ZDMFC_HeaderCtrl::PreSubclassWindow() {
    CHeaderCtrl::PreSubclassWindow();
    ApplyFont();
}

BOOL ZDMFC_HeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
        const UINT code = header->hdr.code;
        if ((code == HDN_BEGINTRACKA || code == HDN_BEGINTRACKW) && header->iItem >= 0 &&
            (UINT)header->iItem < m_nLockCount) {
            if (pResult) *pResult = 1;  // tracking refused
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL ZDMFC_HeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void ZDMFC_HeaderCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    CFont* oldFont = dc.SelectObject(&ZDST_Helper::GetDefaultFont());

    const bool image = m_imageHeader.IsValid() != FALSE;
    const int imageHeight = m_imageHeader.GetHeight();
    // Without an image the buffer would show through black.
    if (image)
        m_imageHeader.DrawImage(&dc, client, CRect(1, 0, 2, imageHeight));
    else
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        wchar_t caption[kCaptionLength] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT;
        item.pszText = caption;
        item.cchTextMax = kCaptionLength;
        GetItem(i, &item);
        CRect r;
        GetItemRect(i, &r);
        const int h = r.Height();
        if (image) {
            m_imageHeader.DrawImage(&dc, r.left, r.top, 1, h, 0, 0, 1, h);
            m_imageHeader.DrawImage(&dc, CRect(r.left + 1, r.top, r.right - 1, r.top + h), CRect(1, 0, 2, imageHeight));
            m_imageHeader.DrawImage(&dc, r.right - 1, r.top, 1, h, 2, 0, 1, h);
        }
        r.DeflateRect(3, 1);
        dc.DrawText(caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
}
