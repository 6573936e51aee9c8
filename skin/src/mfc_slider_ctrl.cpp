/*
 * Draws a slider on a static control and turns mouse drags into positions. It uses a back and a
 * thumb image set by the owner or, until both are valid, cells cut from a bitmap that all
 * instances share. Pos2Pixel and Pixel2Pos convert between a position and the pixel of the thumb's
 * centre, and both looks go through them. A press starts a drag, moves change m_nPos and repaint
 * at once, and the parent hears of moves and the release through posted messages.
 */
#include "skin/ZDMFC_SliderCtrl.h"

#include <algorithm>
#include <vector>

#include "image_reload.h"
#include "resource_ids.h"
#include "skin/ScopedDC.h"

namespace {
constexpr DWORD kKey = 0xFF00FF;  // transparent in images without alpha
// The top byte is set, which no RGB value has, so even white (0xFFFFFF) stays usable as a real
// background.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

// Default bitmap cells: 3-pixel ends and a one-pixel middle, 5 across the track;
// the empty track starts at 0, the filled one at 7, the 16 x 9 thumb at 14.
constexpr int kTrack = 5, kEnd = 3, kFilledAt = 7, kThumbAt = 14, kThumbLong = 16, kThumbShort = 9;

// The track and filled cells of bitmap 2005 turned on their side (the thumb is used
// as it stands): cell (x, y) of the bitmap becomes (y, x), so the 14 x 5 strip of
// end, middle and end cells becomes a 5 x 14 column read from the top down. Kept as
// a 32-bit image whose key-coloured pixels are fully transparent.
ZDST_Image g_imageDefVertical;

// Builds the turned copy once for all vertical sliders. The shared bitmap has to be loaded first;
// without it nothing is built and a later call can try again.
void LoadVerticalCells() {
    ZDST_Image& source = ZDMFC_SliderCtrl::m_ImageDefSlider;
    if (g_imageDefVertical.IsValid() || !source.IsValid()) return;
    const int width = kTrack, height = kThumbAt;
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + width * height * 4);
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = width;
    info->biHeight = height;  // bottom-up rows
    info->biPlanes = 1;
    info->biBitCount = 32;
    auto* pixels = reinterpret_cast<DWORD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD argb = 0;
            source.GetBitmapPixel(CPoint(y, x), argb);
            const DWORD rgb = argb & 0xFFFFFF;
            // Rows are stored from the bottom: bitmap cell (7, 2), in the first column of the
            // filled track, becomes column 2, row 7 of the turned image and lands at index (13 -
            // 7) * 5 + 2 = 32.
            pixels[(height - 1 - y) * width + x] = rgb == kKey ? 0 : (0xFF000000 | rgb);
        }
    g_imageDefVertical.LoadFromMemory(dib.data(), (DWORD)dib.size(), BMPFMT_BMP);
}

CRect WholeImage(const ZDST_Image& image) { return CRect(0, 0, image.GetWidth(), image.GetHeight()); }

// A track drawn as two end cells around one-pixel middle cells repeated, from
// `from` to `to` along the axis at `across`; `cell` is the start of the cells on
// the long side of the (possibly turned) default bitmap.
void DrawTrack(CDC& dc, ZDST_Image& image, bool vertical, int across, int from, int to, int cell) {
    auto put = [&](int at, int length, int src, int srcLength) {
        if (vertical)
            image.DrawImage(&dc, across, at, kTrack, length, 0, src, kTrack, srcLength, kKey);
        else
            image.DrawImage(&dc, at, across, length, kTrack, src, 0, srcLength, kTrack, kKey);
    };
    put(from, kEnd, cell, kEnd);
    for (int at = kEnd; at < to - kEnd; ++at) put(at, 1, cell + kEnd, 1);
    // The far end follows the one-pixel middle: for the filled track the ends start at 7 and 11
    // and the middle is 10. With `to` at 100 this end covers 97 to 99.
    put(to - kEnd, kEnd, cell + kEnd + 1, kEnd);
}
}  // namespace

ZDST_Image ZDMFC_SliderCtrl::m_ImageDefSlider;

IMPLEMENT_DYNAMIC(ZDMFC_SliderCtrl, CStatic)

BEGIN_MESSAGE_MAP(ZDMFC_SliderCtrl, CStatic)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

ZDMFC_SliderCtrl::ZDMFC_SliderCtrl()
    : m_clrBack(kNoColour), m_nMax(100), m_nMin(0), m_nPos(0), m_nGrabOffset(0), m_bVertical(FALSE),
      m_bDragging(FALSE) {
    // The bitmap is static, so later sliders skip this once it is loaded. GetModuleHandleW does
    // not load the library; if it is not in the process yet, the image stays invalid and the next
    // constructor tries again.
    if (!m_ImageDefSlider.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library != nullptr) m_ImageDefSlider.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_SLIDER), BMPFMT_AUTO);
        LoadVerticalCells();
    }
}

ZDMFC_SliderCtrl::~ZDMFC_SliderCtrl() {
    m_imageBack.DestroyImage();
    m_imageBack2.DestroyImage();
    m_imageThumb.DestroyImage();
}

// --- images -----------------------------------------------------------------

// The back image always loads with format detection.
void ZDMFC_SliderCtrl::SetBackImage(LPCWSTR path, BitmapFormat) {
    ReloadImage(m_imageBack, path, BMPFMT_AUTO);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat) {
    ReloadImage(m_imageBack, resourceName, module, BMPFMT_AUTO);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetBackImage(BYTE* data, DWORD length, BitmapFormat) {
    ReloadImage(m_imageBack, data, length, BMPFMT_AUTO);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetThumbImage(LPCWSTR path, BitmapFormat format) {
    ReloadImage(m_imageThumb, path, format);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetThumbImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageThumb, resourceName, module, format);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetThumbImage(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageThumb, data, length, format);
    FitToImages();
}
void ZDMFC_SliderCtrl::SetBack2Image(LPCWSTR path, BitmapFormat format) { ReloadImage(m_imageBack2, path, format); }
void ZDMFC_SliderCtrl::SetBack2Image(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageBack2, resourceName, module, format);
}
void ZDMFC_SliderCtrl::SetBack2Image(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageBack2, data, length, format);
}

// Width comes from the back image and height from the thumb: a 200 x 6 back with a 12 x 14 thumb
// asks for 200 x 14. An image that is not loaded counts as 0.
void ZDMFC_SliderCtrl::FitToImages() {
    if (m_hWnd == nullptr) return;
    SetWindowPos(nullptr, 0, 0, m_imageBack.IsValid() ? m_imageBack.GetWidth() : 0,
                 m_imageThumb.IsValid() ? m_imageThumb.GetHeight() : 0, SWP_NOMOVE | SWP_NOZORDER);
}

// --- range and position ---------------------------------------------------------

void ZDMFC_SliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    m_nMin = minimum;
    m_nMax = maximum;
    if (redraw && m_hWnd) Invalidate(FALSE);
}
void ZDMFC_SliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SetRange(minimum, m_nMax, redraw); }
void ZDMFC_SliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SetRange(m_nMin, maximum, redraw); }

void ZDMFC_SliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = m_nMin;
    maximum = m_nMax;
}

// Sets the position from code. The parent is not told; only mouse input posts notifications.
void ZDMFC_SliderCtrl::SetPos(int pos) {
    m_nPos = LimitToRange(pos);
    RedrawNow();
}

void ZDMFC_SliderCtrl::SetBackColor(COLORREF colour) { m_clrBack = colour; }
void ZDMFC_SliderCtrl::SetVertical(int vertical) { m_bVertical = vertical ? TRUE : FALSE; }

void ZDMFC_SliderCtrl::RedrawNow() {
    if (m_hWnd == nullptr) return;
    Invalidate(FALSE);
    // Paints before returning. A plain WM_PAINT would wait until the queue has no other messages,
    // and the thumb would lag behind the pointer during a drag.
    UpdateWindow();
}

// --- mapping -------------------------------------------------------------------

bool ZDMFC_SliderCtrl::ImageMode() const { return m_imageBack.IsValid() && m_imageThumb.IsValid(); }

int ZDMFC_SliderCtrl::ThumbExtent() const {
    if (ImageMode()) return m_bVertical ? m_imageThumb.GetHeight() : m_imageThumb.GetWidth();
    return m_bVertical ? kThumbShort : kThumbLong;
}

int ZDMFC_SliderCtrl::AxisExtent() {
    CRect client;
    GetClientRect(&client);
    return m_bVertical ? client.Height() : client.Width();
}

// To the maximum first, then the minimum, so that a reversed range ends at its minimum.
int ZDMFC_SliderCtrl::LimitToRange(int pos) const { return std::max(std::min(pos, m_nMax), m_nMin); }

// Gives the pixel of the thumb's centre, not its edge. The centre travels over the client length
// less one thumb: at 216 pixels with a 16-pixel thumb and a range of 0 to 100, position 25 gives
// 200 * 25 / 100 + 8 = 58.
int ZDMFC_SliderCtrl::Pos2Pixel(int pos) {
    const int thumb = ThumbExtent();
    // An empty range keeps the thumb at the start instead of dividing by it.
    if (m_nMax == m_nMin) return thumb / 2;
    const long long travel = AxisExtent() - thumb;
    return (int)(travel * ((long long)pos - m_nMin) / ((long long)m_nMax - m_nMin)) + thumb / 2;
}

// The inverse of Pos2Pixel: with the same numbers pixel 58 gives 50 / 200 of the range, position
// 25. The cast cuts the fraction off, so pixel 59 gives 25 as well. Without room for the thumb to
// travel the result is the minimum.
int ZDMFC_SliderCtrl::Pixel2Pos(int pixel) {
    const int thumb = ThumbExtent();
    const int travel = AxisExtent() - thumb;
    if (m_nMax == m_nMin || travel <= 0) return m_nMin;
    const double share = (double)(pixel - thumb / 2) / travel;
    return (int)(share * ((double)m_nMax - m_nMin) + m_nMin);
}

// --- window --------------------------------------------------------------------

void ZDMFC_SliderCtrl::FitDefaultSize(int cx, int cy) {
    if (ImageMode()) return;
    if (m_bVertical)
        SetWindowPos(nullptr, 0, 0, kThumbLong, cy, SWP_NOMOVE | SWP_NOZORDER);
    else
        SetWindowPos(nullptr, 0, 0, cx, kThumbShort, SWP_NOMOVE | SWP_NOZORDER);
}

void ZDMFC_SliderCtrl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control answers hit tests as transparent, and mouse messages go
    // to the window beneath it.
    ModifyStyle(0, SS_NOTIFY);
    CRect client;
    GetClientRect(&client);
    FitDefaultSize(client.Width(), client.Height());
}

int ZDMFC_SliderCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, SS_NOTIFY);
    return 0;
}

void ZDMFC_SliderCtrl::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    // In the default look one correction settles this, as the nested WM_SIZE carries the right
    // thickness. In image mode the test may hold, but FitDefaultSize returns at once.
    const bool wrongSize = m_bVertical ? cx != kThumbLong : cy != kThumbShort;
    if (wrongSize) FitDefaultSize(cx, cy);  // the size set here comes back through WM_SIZE
}

void ZDMFC_SliderCtrl::OnDestroy() { CStatic::OnDestroy(); }

BOOL ZDMFC_SliderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

UINT ZDMFC_SliderCtrl::OnGetDlgCode() {
    // While Tab is down the static control's own answer is used, so the dialog can still move the
    // focus; otherwise all keys are claimed.
    if (::GetKeyState(VK_TAB) < 0) return (UINT)Default();
    return DLGC_WANTALLKEYS;
}

void ZDMFC_SliderCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CStatic::OnKeyDown(nChar, nRepCnt, nFlags); }

// --- painting ------------------------------------------------------------------

void ZDMFC_SliderCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CBufferDC dc(paint.m_hDC, client);
    if (m_clrBack != kNoColour) dc.FillSolidRect(&client, m_clrBack);
    if (ImageMode())
        DrawImageMode(dc, client);
    else
        DrawDefaultMode(dc, client);
}

// Layers go from back to front: the empty track, the filled image from the start up to the thumb's
// centre p, then the thumb centred on p, over the end of the fill.
void ZDMFC_SliderCtrl::DrawImageMode(CDC& dc, const CRect& client) {
    const int p = Pos2Pixel(m_nPos);
    const int bw = m_imageBack.GetWidth(), bh = m_imageBack.GetHeight();
    const int tw = m_imageThumb.GetWidth(), th = m_imageThumb.GetHeight();
    if (!m_bVertical) {
        m_imageBack.DrawImage(&dc, client.left, (client.Height() - bh) / 2);
        if (m_imageBack2.IsValid()) {
            const int top = (client.Height() - m_imageBack2.GetHeight()) / 2;
            m_imageBack2.DrawImage(&dc, CRect(client.left, top, client.left + p, top + m_imageBack2.GetHeight()),
                                   WholeImage(m_imageBack2), kKey);
        }
        m_imageThumb.DrawImage(&dc, p - tw / 2, (client.Height() - th) / 2, kKey);
    } else {
        m_imageBack.DrawImage(&dc, (client.Width() - bw) / 2, client.top, kKey);
        if (m_imageBack2.IsValid()) {
            const int left = (client.Width() - m_imageBack2.GetWidth()) / 2;
            m_imageBack2.DrawImage(&dc, CRect(left, 0, left + m_imageBack2.GetWidth(), client.top + p),
                                   WholeImage(m_imageBack2), kKey);
        }
        m_imageThumb.DrawImage(&dc, (client.Width() - tw) / 2, p - th / 2, kKey);
    }
}

void ZDMFC_SliderCtrl::DrawDefaultMode(CDC& dc, const CRect& client) {
    // Only the track needs the turned copy. The thumb comes from the unturned bitmap in both
    // directions, which is why both images must be valid.
    ZDST_Image& cells = m_bVertical ? g_imageDefVertical : m_ImageDefSlider;
    if (!cells.IsValid() || !m_ImageDefSlider.IsValid()) return;
    const int p = Pos2Pixel(m_nPos);
    if (!m_bVertical) {
        const int y = (client.Height() - kTrack) / 2;
        DrawTrack(dc, cells, false, y, client.left, client.right, 0);
        DrawTrack(dc, cells, false, y, client.left, p, kFilledAt);
        const int top = (client.Height() - kThumbShort) / 2;
        m_ImageDefSlider.DrawImage(&dc, p - kThumbLong / 2, top, kThumbLong, kThumbShort, kThumbAt, 0, kThumbLong,
                                   kThumbShort, kKey);
    } else {
        const int x = (client.Width() - kTrack) / 2;
        DrawTrack(dc, cells, true, x, client.top, client.bottom, 0);
        DrawTrack(dc, cells, true, x, client.top, p, kFilledAt);
        const int left = (client.Width() - kThumbLong) / 2;
        m_ImageDefSlider.DrawImage(&dc, left, p - kThumbShort / 2, kThumbLong, kThumbShort, kThumbAt, 0, kThumbLong,
                                   kThumbShort, kKey);
    }
}

// --- mouse ---------------------------------------------------------------------

void ZDMFC_SliderCtrl::Notify(UINT message) {
    // Posted rather than sent, so the mouse handler does not wait for the parent; the message
    // carries the position as it was at this moment.
    if (CWnd* parent = GetParent()) parent->PostMessage(message, (WPARAM)GetDlgCtrlID(), (LPARAM)m_nPos);
}

void ZDMFC_SliderCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    SetCapture();
    // Must be set before the OnMouseMove call below, which returns at once when no drag is on.
    m_bDragging = TRUE;
    // With the centre at 58 and a 16-pixel thumb, a press at 62 gives offset 4 and the thumb stays
    // put; a press at 120 is more than 8 pixels away, so the offset becomes 0 and the centre goes
    // to 120.
    const int offset = Along(point) - Pos2Pixel(m_nPos);
    // A press on the thumb keeps the grab point under the pointer; one on the track
    // makes the thumb centre jump to it.
    m_nGrabOffset = abs(offset) <= ThumbExtent() / 2 ? offset : 0;
    OnMouseMove(nFlags, point);
    RedrawNow();
    CStatic::OnLButtonDown(nFlags, point);
}

void ZDMFC_SliderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bDragging) return;
    const int half = ThumbExtent() / 2;
    // Keeps the whole thumb inside the window: at 216 pixels the centre stays between 8 and 208,
    // which map to the minimum and the maximum.
    const int p = std::max(half, std::min(Along(point) - m_nGrabOffset, AxisExtent() - half));
    // The test is on pixels, not positions. With a range of 0 to 10 the steps are 20 pixels apart,
    // so position 2 sits at 48; dragging to 50 still gives 2, yet the parent gets a moving
    // message.
    if (p != Pos2Pixel(m_nPos)) {
        m_nPos = LimitToRange(Pixel2Pos(p));
        RedrawNow();
        Notify(ZDMFC_SLIDER_MOVING);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void ZDMFC_SliderCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    ReleaseCapture();
    m_bDragging = FALSE;
    RedrawNow();
    Notify(ZDMFC_SLIDER_RELEASED);
    CStatic::OnLButtonUp(nFlags, point);
}
