// CMySliderCtrl: layout, painting and mouse tracking of the picture slider.
#include "controls/MySliderCtrl.h"

#include "skin/DrawHelpers.h"
#include "skin/ScopedDC.h"
#include "tip_relay.h"

// Replaces the look and the mouse handling of a horizontal slider with two pictures, a channel and
// a thumb. PreSubclassWindow loads them, OnSize derives the channel rectangle from their sizes,
// and SetPos places the thumb for a value. Mouse presses and drags pass through TrackTo, which
// turns an x position into a value, calls SetPos and tells the parent. Range and position are held
// in members and also handed to the native control.
BEGIN_MESSAGE_MAP(CMySliderCtrl, CSliderCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEHOVER()
    ON_WM_CREATE()
END_MESSAGE_MAP()

CMySliderCtrl::CMySliderCtrl() = default;

CMySliderCtrl::~CMySliderCtrl() {
    m_tooltip.DestroyWindow();
    m_imgThumb.DestroyImage();
    m_imgChannel.DestroyImage();
}

void CMySliderCtrl::PreSubclassWindow() {
    ModifyStyle(TBS_VERT, WS_VISIBLE | TBS_NOTICKS);
    // A missing picture leaves an empty image: the slider then paints its background only.
    m_imgChannel.LoadFromFile(L"res/Channel.png", BMPFMT_AUTO);
    m_imgThumb.LoadFromFile(L"res/Thumb2.png", BMPFMT_AUTO);
    // The sizes are stored here because OnSize, SetPos and OnPaint calculate with them.
    m_nThumbWidth = m_imgThumb.GetWidth();
    m_nThumbHeight = m_imgThumb.GetHeight();
    m_nChannelWidth = m_imgChannel.GetWidth();
    m_nChannelHeight = m_imgChannel.GetHeight();
    CSliderCtrl::PreSubclassWindow();
}

int CMySliderCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    if (CSliderCtrl::OnCreate(lpcs) == -1) return -1;
    m_tooltip.Create(this);
    m_tooltip.SetMaxTipWidth(123);
    // Registers the whole control as one tool; SetToolTipText later replaces the text of this same
    // tool.
    m_tooltip.AddTool(this, L"");
    m_tooltip.Activate(TRUE);
    return 0;
}

BOOL CMySliderCtrl::PreTranslateMessage(MSG* pMsg) {
    // The tooltip has to see the mouse messages before they are dispatched to the slider.
    controls::RelayMouseToTip(m_tooltip, pMsg);
    return CSliderCtrl::PreTranslateMessage(pMsg);
}

void CMySliderCtrl::OnSize(UINT nType, int cx, int cy) {
    CSliderCtrl::OnSize(nType, cx, cy);
    m_rcClient.SetRect(0, 0, cx, cy);
    // The channel is inset by half a thumb on both sides, so the thumb stays inside the control at
    // either end. A width of 220 and a thumb of 20 give 10 to 210.
    m_rcChannel.left = m_rcClient.left + m_nThumbWidth / 2;
    m_rcChannel.right = m_rcClient.right - m_nThumbWidth / 2;
    const double middle = m_rcClient.Height() / 2;
    m_rcChannel.top = (int)(middle - m_nChannelHeight * 0.5);
    m_rcChannel.bottom = (int)(middle + m_nChannelHeight * 0.5);
    m_rcThumb.SetRect(m_rcClient.left, m_rcClient.top, m_rcClient.left + m_nThumbWidth, m_rcClient.bottom);
    Invalidate(FALSE);
    // The thumb rectangle was just set to the left end; this moves it to the current value using
    // the new channel.
    SetPos(m_nPos);
}

void CMySliderCtrl::SetPos(int nPos) {
    // Limits the value to the range first, so callers may pass any number.
    if (nPos < m_nMin) nPos = m_nMin;
    if (nPos > m_nMax) nPos = m_nMax;
    m_nPos = nPos;
    // A range of one value would make the division below divide by zero. With the channel at 10 to
    // 210, range 0 to 100, thumb 20 and value 25, left becomes 10 + 50 - 10 = 50.
    if (m_nMax == m_nMin) m_nMax = m_nMin + 1;
    // The thumb's centre stands over the value's place in the channel rectangle.
    m_rcThumb.left = m_rcChannel.left + (m_rcChannel.Width() * (nPos - m_nMin)) / (m_nMax - m_nMin) - m_nThumbWidth / 2;
    m_rcThumb.right = m_rcThumb.left + m_nThumbWidth;
    Invalidate(FALSE);
    // Keeps the native control's own position equal to m_nPos.
    SendMessage(TBM_SETPOS, TRUE, nPos);
}

void CMySliderCtrl::SetRange(int nMin, int nMax) {
    // SetPos and TrackTo calculate with these copies, so they must match the native range. The
    // thumb is placed against the new range at the next SetPos.
    m_nMin = nMin;
    m_nMax = nMax;
    CSliderCtrl::SetRange(nMin, nMax, TRUE);
}

void CMySliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = m_nMin;
    nMax = m_nMax;
}

void CMySliderCtrl::SetToolTipText(LPCTSTR lpszText) {
    m_tooltip.UpdateTipText(lpszText, this);
}

BOOL CMySliderCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMySliderCtrl::OnPaint() {
    CPaintDC dc(this);
    CBufferDCEx buffer(dc.m_hDC, m_rcClient);
    // A COLORREF holds red in its lowest byte, while this value needs alpha on top and blue
    // lowest: RGB(10, 20, 30) becomes 0xFF0A141E.
    const CColor opaque(0xFF000000 | (DWORD)GetRValue(m_clrBk) << 16 | (DWORD)GetGValue(m_clrBk) << 8 |
                        GetBValue(m_clrBk));
    DrawHelpers()->DrawAlphaRect(&buffer, m_rcClient, opaque);
    m_imgChannel.DrawImage(&buffer, m_rcChannel, CRect(0, 0, m_nChannelWidth, m_nChannelHeight));
    // Drawn after the channel so that the thumb lies on top of it.
    m_imgThumb.DrawImage(&buffer, m_rcThumb, CRect(0, 0, m_nThumbWidth, m_nThumbHeight));
}

void CMySliderCtrl::TrackTo(int x) {
    // The inverse of the placement in SetPos, rounded towards the minimum: with the channel at 10
    // to 210 and range 0 to 100, x = 60 and x = 61 both give 25. A channel without width yields
    // the minimum instead of dividing by zero.
    const int span = m_rcChannel.right - m_rcChannel.left;
    const int value = span == 0 ? m_nMin : m_nMin + (m_nMax - m_nMin) * (x - m_rcChannel.left) / span;
    m_nPos = value;
    SetPos(value);
    Invalidate(FALSE);
    // Sent for each tracked position, not just at the end of a drag. lParam holds the control ID,
    // not a window handle.
    GetParent()->SendMessage(WM_HSCROLL, SB_ENDSCROLL, (LPARAM)GetDlgCtrlID());
}

namespace {

// Both ends are included, so a drag can reach the exact minimum and maximum.
int ClampToChannel(int x, const CRect& channel) {
    if (x < channel.left) return channel.left;
    if (x > channel.right) return channel.right;
    return x;
}

}  // namespace

void CMySliderCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // With the capture, mouse moves keep arriving after the pointer leaves the control, which the
    // drag in OnMouseMove relies on.
    SetCapture();
    if (m_rcClient.PtInRect(point)) TrackTo(ClampToChannel(point.x, m_rcChannel));
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    CSliderCtrl::OnLButtonDown(nFlags, point);
}

void CMySliderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (nFlags & MK_LBUTTON) {
        // A drag keeps reporting when it leaves the control, at the channel's ends.
        point.x = ClampToChannel(point.x, m_rcChannel);
        TrackTo(point.x);
    }
    if (m_rcClient.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    CSliderCtrl::OnMouseMove(nFlags, point);
}

void CMySliderCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    // Ends the capture taken in OnLButtonDown. No value is sent here, since TrackTo has already
    // reported each position.
    ReleaseCapture();
    CSliderCtrl::OnLButtonUp(nFlags, point);
}

void CMySliderCtrl::OnMouseHover(UINT nFlags, CPoint point) {
    CSliderCtrl::OnMouseHover(nFlags, point);
}
