#include "skin/ZDMFC_ProgressCtrl.h"

#include "image_reload.h"

namespace {
constexpr DWORD kKey = 0xFF00FF;  // transparent in images without alpha
constexpr int kCorner = 9;

}  // namespace

IMPLEMENT_DYNAMIC(ZDMFC_ProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(ZDMFC_ProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_CREATE()
END_MESSAGE_MAP()

ZDMFC_ProgressCtrl::ZDMFC_ProgressCtrl() = default;

ZDMFC_ProgressCtrl::~ZDMFC_ProgressCtrl() {
    m_imageProgress.DestroyImage();
    m_imageBack.DestroyImage();
}

void ZDMFC_ProgressCtrl::SetProgressBackImage(LPCWSTR path, BitmapFormat format) {
    ReloadImage(m_imageBack, path, format);
}
void ZDMFC_ProgressCtrl::SetProgressBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageBack, resourceName, module, format);
}
void ZDMFC_ProgressCtrl::SetProgressBackImage(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageBack, data, length, format);
}
void ZDMFC_ProgressCtrl::SetProgressImage(LPCWSTR path, BitmapFormat format) {
    ReloadImage(m_imageProgress, path, format);
}
void ZDMFC_ProgressCtrl::SetProgressImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageProgress, resourceName, module, format);
}
void ZDMFC_ProgressCtrl::SetProgressImage(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageProgress, data, length, format);
}

void ZDMFC_ProgressCtrl::SetRoundRegion() {
    CRect rect;
    GetWindowRect(&rect);
    SetWindowRgn(nullptr, FALSE);
    HRGN region = ::CreateRoundRectRgn(0, 0, rect.Width(), rect.Height(), kCorner, kCorner);
    SetWindowRgn(region, TRUE);  // the window owns the region from here on
}

void ZDMFC_ProgressCtrl::PreSubclassWindow() {
    CProgressCtrl::PreSubclassWindow();
    SetRoundRegion();
}

int ZDMFC_ProgressCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CProgressCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    SetRoundRegion();
    return 0;
}

void ZDMFC_ProgressCtrl::OnSize(UINT nType, int cx, int cy) {
    CProgressCtrl::OnSize(nType, cx, cy);
    SetRoundRegion();
}

BOOL ZDMFC_ProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void ZDMFC_ProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_imageBack.IsValid())
        m_imageBack.DrawImage(&dc, client, CRect(0, 0, m_imageBack.GetWidth(), m_imageBack.GetHeight()), kKey);

    int lower = 0, upper = 0;
    GetRange(lower, upper);
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const long long extent = vertical ? client.Height() : client.Width();
    // An empty range shows nothing filled rather than dividing by it.
    const int filled = upper == lower ? 0 : (int)(extent * ((long long)GetPos() - lower) / ((long long)upper - lower));
    const CRect fill = vertical ? CRect(client.left, client.bottom - filled, client.right, client.bottom)
                                : CRect(client.left, client.top, client.left + filled, client.bottom);
    if (m_imageProgress.IsValid() && filled > 0)
        m_imageProgress.DrawImage(&dc, fill, CRect(0, 0, m_imageProgress.GetWidth(), m_imageProgress.GetHeight()),
                                  kKey);
}
