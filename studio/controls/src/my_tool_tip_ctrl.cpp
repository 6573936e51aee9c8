// CMyToolTipCtrl: preview loading, sizing on show and painting.
#include "controls/MyToolTipCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "atlimage.h"
#include "picture_draw.h"
#include "skin/ScopedDC.h"

namespace {
// These two limits are applied to each side on its own in SetTipContent.
const int kPreviewMaxWidth = 300;
const int kPreviewMaxHeight = 50;
}  // namespace

IMPLEMENT_DYNAMIC(CMyToolTipCtrl, CToolTipCtrl)

BEGIN_MESSAGE_MAP(CMyToolTipCtrl, CToolTipCtrl)
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT(TTN_SHOW, OnShow)
END_MESSAGE_MAP()

CMyToolTipCtrl::CMyToolTipCtrl() {
    m_font.CreatePointFont(100, L"微软雅黑");
}

CMyToolTipCtrl::~CMyToolTipCtrl() {
    // The window is destroyed while the preview bitmap and the font it paints with still exist.
    DestroyWindow();
    ReleasePreview();
}

void CMyToolTipCtrl::ReleasePreview() {
    if (m_hPreview != nullptr) ::DeleteObject(m_hPreview);
    // Clearing the handle lets this run again, from SetTipContent or the destructor, without
    // deleting the bitmap twice.
    m_hPreview = nullptr;
}

void CMyToolTipCtrl::SetToolOwner(CWnd* pOwner) {
    m_pToolOwner = pOwner;
    // The tool text "Tool" is not what appears on screen: OnPaint draws m_strCaption instead.
    AddTool(pOwner, L"Tool");
}

void CMyToolTipCtrl::SetTipContent(TipContent content) {
    if (m_pToolOwner != nullptr) {
        DelTool(m_pToolOwner);
        AddTool(m_pToolOwner, L"Tool");
    }
    CImage image;
    // The old preview goes before the load, so a file that cannot be read leaves a tip with its
    // caption only.
    ReleasePreview();
    if (FAILED(image.Load(content.imagePath))) {
        m_nPreviewWidth = m_nPreviewHeight = 0;
    } else {
        const int w = image.GetWidth(), h = image.GetHeight();
        // Width and height are capped separately, so the proportions can change: 600 x 40 becomes
        // 300 x 40.
        m_nPreviewWidth = std::min(w, kPreviewMaxWidth);
        m_nPreviewHeight = std::min(h, kPreviewMaxHeight);
        if (w <= kPreviewMaxWidth && h <= kPreviewMaxHeight) {
            // Detach hands the bitmap to m_hPreview. Otherwise the destructor of the local CImage
            // would delete it.
            m_hPreview = image.Detach();
        } else {
            // The preview goes into the top-left corner of a bitmap of the full size.
            m_hPreview = controls::CreateZeroDib(w, h, true);
            if (m_hPreview != nullptr) {
                HDC hDC = ::CreateCompatibleDC(nullptr);
                HGDIOBJ old = ::SelectObject(hDC, m_hPreview);
                // Only this corner, m_nPreviewWidth by m_nPreviewHeight, holds the scaled picture,
                // and OnPaint reads no more than that.
                controls::DrawPictureScaled(hDC, 0, 0, m_nPreviewWidth, m_nPreviewHeight, image);
                ::SelectObject(hDC, old);
                ::DeleteDC(hDC);
            }
        }
    }
    m_strImagePath = content.imagePath;
    m_strCaption = content.caption;
}

// Grows the tip window before it appears so that preview and caption fit; it never shrinks it. A
// window of 80 x 20 with a 300 x 50 preview and a 120 x 16 caption becomes 300 x 66.
void CMyToolTipCtrl::OnShow(NMHDR*, LRESULT* pResult) {
    CRect window;
    GetWindowRect(&window);
    {
        CClientDC dc(this);
        const CSize extent = dc.GetTextExtent(m_strCaption);
        m_nCaptionWidth = extent.cx;
        m_nCaptionHeight = extent.cy;
    }
    int width = window.Width(), height = window.Height();
    if (width < m_nPreviewWidth) width = m_nPreviewWidth;
    if (height < m_nPreviewHeight) height = m_nPreviewHeight + m_nCaptionHeight;
    if (width < m_nCaptionWidth) width = m_nCaptionWidth;
    if (height < m_nCaptionHeight) height = m_nCaptionHeight;
    SetWindowPos(nullptr, window.left, window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&m_rcClient);
    *pResult = 0;
}

// Everything is composed in a memory bitmap and copied in one BitBlt, so the window never shows a
// half-drawn tip.
void CMyToolTipCtrl::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&m_rcClient);
    if (m_rcClient.IsRectEmpty()) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, m_rcClient.Width(), m_rcClient.Height())) return;
    CCompatibleDC mem(&dc, &bitmap);
    // The fill starts below the preview. After a failed load the preview height is 0, so it covers
    // the whole client area.
    mem.FillSolidRect(m_rcClient.left, m_nPreviewHeight, m_rcClient.Width(), m_rcClient.bottom - m_nPreviewHeight,
                      m_clrBk);
    if (m_hPreview != nullptr) {
        CCompatibleDC preview(&dc, m_hPreview);
        mem.SetStretchBltMode(COLORONCOLOR);
        mem.StretchBlt(0, 0, m_rcClient.Width(), m_rcClient.Height() - m_nCaptionHeight, &preview, 0, 0,
                       m_nPreviewWidth, m_nPreviewHeight, SRCCOPY);
    }
    CFontDC font(&mem, &m_font, m_clrCaption);
    // Centres the caption under the preview: widths of 300 and 120 give 150 - 60 = 90. Without a
    // preview the text starts at the left edge.
    const int x = m_nPreviewWidth != 0 ? std::abs(m_nPreviewWidth / 2 - m_nCaptionWidth / 2) : 0;
    mem.TextOut(x, m_nPreviewHeight, m_strCaption);
    dc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &mem, 0, 0, SRCCOPY);
}
