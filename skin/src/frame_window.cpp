// The drawn dialog frame: geometry, hit test, caption-button tracking and skins.
#include "skin/ZDMFC_Window.h"

#include <algorithm>

#include "resource_ids.h"

namespace {

// (left, top, right, bottom) of the 40 cells of the frame skin, see the header of
// tools/skin-art/mfc_bitmaps.py's frame_skin for the layout.
const RECT kCells[40] = {
    {0, 0, 3, 27},    {3, 0, 4, 27},    {4, 0, 7, 27},    {7, 0, 10, 27},   {10, 0, 11, 27},  {11, 0, 14, 27},
    {0, 27, 3, 28},   {0, 28, 3, 29},   {0, 29, 3, 30},   {7, 27, 10, 28},  {7, 28, 10, 29},  {7, 29, 10, 30},
    {4, 27, 7, 28},   {4, 28, 7, 29},   {4, 29, 7, 30},   {11, 27, 14, 28}, {11, 28, 14, 29}, {11, 29, 14, 30},
    {0, 30, 3, 33},   {3, 30, 4, 33},   {4, 30, 7, 33},   {7, 30, 10, 33},  {10, 30, 11, 33}, {11, 30, 14, 33},
    {42, 0, 70, 21},  {70, 0, 98, 21},  {98, 0, 126, 21}, {14, 0, 42, 21},
    {42, 21, 68, 42}, {70, 21, 96, 42}, {98, 21, 124, 42}, {14, 21, 40, 42},
    {42, 63, 70, 84}, {70, 63, 98, 84}, {98, 63, 126, 84}, {14, 63, 42, 84},
    {42, 42, 68, 63}, {70, 42, 96, 63}, {98, 42, 124, 63}, {14, 42, 40, 63},
};

// The part numbers also index m_rcAnchors: 1 minimise, 2 maximise, 3 close. Zero means no button,
// so the tracking code can test a part as a flag; anchor 0 is the window icon.
int PartOf(UINT hit) { return hit == HTMINBUTTON ? 1 : hit == HTMAXBUTTON ? 2 : hit == HTCLOSE ? 3 : 0; }

}  // namespace

ZDST_Image ZDMFC_Window::m_ImageDefSkin;

ZDMFC_Window::ZDMFC_Window()
    : m_rcCaption(26, 4, 526, 24),
      m_clrActiveText(0x333333),
      m_clrInactiveText(0x808080),
      m_nHoverPart(0),
      m_nPressedPart(0),
      m_bTracking(FALSE),
      m_bHasMinBox(FALSE),
      m_bHasMaxBox(FALSE) {
    for (int i = 0; i < 40; ++i) m_rcCells[i] = kCells[i];
    m_rcAnchors[0].SetRect(6, 4, 24, 22);
    m_rcAnchors[1].SetRect(-86, 1, -58, 22);
    m_rcAnchors[2].SetRect(-58, 1, -32, 22);
    m_rcAnchors[3].SetRect(-32, 1, -4, 22);
    m_nFrameLeft = m_nFrameTop = m_nFrameRight = m_nFrameBottom = ::GetSystemMetrics(SM_CXFRAME);
    // The default skin is shared by the windows and loaded by the first one that finds the DLL
    // already in the process, as GetModuleHandleW does not load it. Until then each new window
    // tries again.
    if (!m_ImageDefSkin.IsValid()) {
        HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
        if (library) m_ImageDefSkin.LoadFromResource(library, MAKEINTRESOURCEW(IDB_ZDMFC_FRAME_SKIN), BMPFMT_BMP);
    }
}

ZDMFC_Window::~ZDMFC_Window() {
    m_fontCaption.DeleteObject();
    m_imageSkin.DestroyImage();
}

void ZDMFC_Window::InitWindow(CWnd* pWnd) {
    if (!pWnd || !pWnd->GetSafeHwnd()) return;
    // No frame recalculation: the next size change or paint brings the drawn frame.
    pWnd->ModifyStyle(WS_CAPTION, 0, 0);
    m_fontCaption.DeleteObject();
    m_fontCaption.CreateFontW(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"\u5B8B\u4F53");
    const DWORD style = pWnd->GetStyle();
    m_bHasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
    m_bHasMinBox = (style & WS_MINIMIZEBOX) != 0;
    // With no maximise button the minimise button moves next to the close button, whose left edge
    // is at -32, and keeps its width of 28.
    if (m_bHasMinBox && !m_bHasMaxBox) m_rcAnchors[1].SetRect(-60, 1, -32, 22);
}

// Frame cells come as three active ones followed by their three inactive ones, so the inactive
// twin is 3 further on: Cell(7, false) is cell 10.
const CRect& ZDMFC_Window::Cell(int index, bool active) const { return m_rcCells[active ? index : index + 3]; }

ZDST_Image& ZDMFC_Window::Skin() { return m_imageSkin.IsValid() ? m_imageSkin : m_ImageDefSkin; }

void ZDMFC_Window::OnNcCalcSize(CWnd*, BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    if (!lpncsp) return;
    auto height = [this](int a, int b, int c) {
        return std::max({0, m_rcCells[a].Height(), m_rcCells[b].Height(), m_rcCells[c].Height()});
    };
    // rgrc[0] arrives as the window rectangle and leaves as the client rectangle. With the cells
    // from the table the frame takes 3 pixels left, right and bottom and 27 at the top, so a 300
    // by 200 window keeps 294 by 170.
    RECT& rect = lpncsp->rgrc[0];
    rect.left += std::max(0, m_rcCells[7].Width());
    rect.top += height(0, 1, 2);
    rect.right -= std::max(0, m_rcCells[13].Width());
    rect.bottom -= height(18, 19, 20);
}

void ZDMFC_Window::ResolveAnchor(const CRect& window, CRect& out, int index) {
    out = m_rcAnchors[index];
    // A negative left or top counts from the right or bottom edge. In a window from x = 100 to 600
    // the close anchor, -32 to -4, becomes 568 to 596. OnNcHitTest passes screen coordinates,
    // Paint a window moved to the origin.
    out.OffsetRect(out.left < 0 ? window.right : window.left, out.top < 0 ? window.bottom : window.top);
}

LRESULT ZDMFC_Window::OnNcHitTest(CWnd* pWnd, CPoint point, int resizable) {
    CRect window, anchor;
    pWnd->GetWindowRect(&window);
    ResolveAnchor(window, anchor, 0);
    // The order decides overlaps: icon and buttons come before the resize borders, and those
    // before the caption, so a button keeps working where it reaches into a border.
    if (anchor.PtInRect(point)) return HTSYSMENU;
    ResolveAnchor(window, anchor, 1);
    if (m_bHasMinBox && anchor.PtInRect(point)) return HTMINBUTTON;
    ResolveAnchor(window, anchor, 2);
    if (m_bHasMaxBox && anchor.PtInRect(point)) return HTMAXBUTTON;
    ResolveAnchor(window, anchor, 3);
    if (anchor.PtInRect(point)) return HTCLOSE;
    if (resizable && !pWnd->IsZoomed()) {
        const int corner = ::GetSystemMetrics(SM_CXSIZE);
        if (point.x >= window.right - corner && point.y >= window.bottom - corner) return HTBOTTOMRIGHT;
        auto row = [&](LRESULT top, LRESULT middle, LRESULT bottom) {
            return point.y < window.top + m_nFrameTop ? top : point.y < window.bottom - m_nFrameBottom ? middle : bottom;
        };
        if (point.x < window.left + m_nFrameLeft) return row(HTTOPLEFT, HTLEFT, HTBOTTOMLEFT);
        if (point.x >= window.right - m_nFrameRight) return row(HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT);
        if (point.y < window.top + m_nFrameTop) return HTTOP;
        if (point.y >= window.bottom - m_nFrameBottom) return HTBOTTOM;
    }
    if (point.y < window.top + m_rcCells[1].Height()) return HTCAPTION;
    return window.PtInRect(point) ? HTCLIENT : HTBORDER;
}

void ZDMFC_Window::OnNcPaint(CWnd* pWnd) {
    CDC* pDC = pWnd->GetWindowDC();
    if (!pDC) return;
    Paint(pWnd, pDC);
    pWnd->ReleaseDC(pDC);
}

// Paint reads the title from the window, so the new text must be set before this runs.
void ZDMFC_Window::OnSetText(CWnd* pWnd) { OnNcPaint(pWnd); }

BOOL ZDMFC_Window::OnActivateApp(CWnd* pWnd, BOOL, DWORD) {
    OnNcPaint(pWnd);
    return TRUE;
}

BOOL ZDMFC_Window::OnEraseBkgnd(CWnd*, CDC*) { return TRUE; }

void ZDMFC_Window::OnSize(CWnd* pWnd) {
    if (pWnd->IsIconic()) return;
    CRect window;
    pWnd->GetWindowRect(&window);
    HRGN region = ::CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1, 6, 6);
    // The region leaves out its right and bottom edges, hence the + 1 above. Once SetWindowRgn
    // succeeds the system owns the region, so it is deleted here only on failure.
    if (!::SetWindowRgn(pWnd->m_hWnd, region, TRUE)) ::DeleteObject(region);
}

void ZDMFC_Window::OnNcMouseMove(CWnd* pWnd, UINT nHitTest, CPoint) {
    int part = PartOf(nHitTest);
    // A pressed button holds the tracking. Press close (3) and slide onto maximise (2): no part is
    // hot, but 3 stays pressed while the left button is down, and sliding back shows it pressed
    // again. If the button was released elsewhere, the press is forgotten here.
    if (m_nPressedPart && part != m_nPressedPart) {
        part = 0;
        if (!(::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) m_nPressedPart = 0;
    }
    if (part != m_nHoverPart) {
        m_nHoverPart = part;
        OnNcPaint(pWnd);
    }
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE | TME_NONCLIENT, pWnd->m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
}

void ZDMFC_Window::OnNcMouseLeave(CWnd* pWnd) {
    OnNcMouseMove(pWnd, (UINT)OnNcHitTest(pWnd, CPoint(-1, -1), TRUE), CPoint(-1, -1));
    // Cleared after the call: while it is still set, OnNcMouseMove does not ask for tracking again
    // for a pointer that has left. The next real move then does.
    m_bTracking = FALSE;
}

BOOL ZDMFC_Window::OnNcLButtonDown(CWnd* pWnd, UINT nHitTest, CPoint) {
    const int part = PartOf(nHitTest);
    if (!part) return FALSE;
    m_nPressedPart = m_nHoverPart = part;
    OnNcPaint(pWnd);
    return TRUE;
}

BOOL ZDMFC_Window::OnNcLButtonUp(CWnd* pWnd, UINT nHitTest, CPoint point) {
    if (!m_nPressedPart) return FALSE;
    // Sliding off the pressed button set the hover part to 0, so a release there sends no command.
    // The command is posted, so this handler finishes before the window reacts.
    if (m_nPressedPart == m_nHoverPart) {
        const UINT command = m_nPressedPart == 1   ? SC_MINIMIZE
                             : m_nPressedPart == 2 ? (pWnd->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE)
                                                   : SC_CLOSE;
        pWnd->PostMessageW(WM_SYSCOMMAND, command, 0);
    }
    m_nHoverPart = m_nPressedPart = 0;
    OnNcMouseMove(pWnd, nHitTest, point);
    return FALSE;
}

BOOL ZDMFC_Window::OnNcRButtonUp(CWnd* pWnd, UINT nHitTest, CPoint point) {
    // 0x313: the undocumented message that shows the window menu at a screen point.
    if (nHitTest == HTCAPTION || nHitTest == HTSYSMENU) pWnd->SendMessageW(0x313, 0, MAKELPARAM(point.x, point.y));
    return TRUE;
}

bool ZDMFC_Window::SetSkinImage(LPCWSTR path, BitmapFormat format) {
    if (!path) return false;
    // The old image goes first, so if the load brings no valid image, Skin() falls back to the
    // default. The result true means that a load was tried.
    m_imageSkin.DestroyImage();
    m_imageSkin.LoadFromFile(path, format);
    return true;
}

bool ZDMFC_Window::SetSkinImage(BYTE* data, DWORD length, BitmapFormat format) {
    if (!data || !length) return false;
    m_imageSkin.DestroyImage();
    m_imageSkin.LoadFromMemory(data, length, format);
    return true;
}

bool ZDMFC_Window::SetSkinImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    m_imageSkin.DestroyImage();
    m_imageSkin.LoadFromResource(module, resourceName, format);
    return true;
}

void ZDMFC_Window::SetCaptionTextColor(COLORREF active, COLORREF inactive) {
    m_clrActiveText = active;
    m_clrInactiveText = inactive;
}
