// Painting the drawn dialog frame: title strip with caption buttons, icon and text,
// the two side borders and the bottom strip, each composed off-screen and copied
// with one blit so the frame does not flicker.
#include "skin/ZDMFC_Window.h"

#include <algorithm>

namespace {

// A memory DC and bitmap compatible with the window DC for one strip.
class Strip {
public:
    Strip(CDC* target, int width, int height) {
        m_dc.CreateCompatibleDC(target);
        // The bitmap is made from the target, because a new memory DC would give a monochrome one.
        // At least 1 by 1 is asked for, since the side strips have no height in a very low window;
        // CopyTo still uses the real size.
        m_bitmap.CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1));
        m_old = m_dc.SelectObject(&m_bitmap);
        // A new bitmap is black: without any skin the frame would hide its caption text.
        m_dc.FillSolidRect(0, 0, width, height, ::GetSysColor(COLOR_BTNFACE));
        m_width = width;
        m_height = height;
    }
    // The bitmap must leave the DC before the members are destroyed, as GDI does not delete a
    // bitmap that is still selected.
    ~Strip() { m_dc.SelectObject(m_old); }
    CDC* dc() { return &m_dc; }
    void CopyTo(CDC* target, int x, int y) { target->BitBlt(x, y, m_width, m_height, &m_dc, 0, 0, SRCCOPY); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old;
    int m_width, m_height;
};

// Start cell, stretched middle cell and end cell along x (horizontal) or y.
void DrawThreeCells(ZDST_Image& skin, CDC* pDC, const CRect& area, const CRect& first, const CRect& middle,
                    const CRect& last, bool horizontal) {
    // The end cells keep their size and the middle one fills the rest. For a width of 200 and
    // cells 3, 1 and 3 wide, the middle is stretched from 3 to 197.
    if (horizontal) {
        skin.DrawImage(pDC, CRect(area.left, area.top, area.left + first.Width(), area.top + first.Height()), first);
        skin.DrawImage(pDC, CRect(area.left + first.Width(), area.top, area.right - last.Width(), area.top + middle.Height()),
                       middle);
        skin.DrawImage(pDC, CRect(area.right - last.Width(), area.top, area.right, area.top + last.Height()), last);
    } else {
        skin.DrawImage(pDC, CRect(area.left, area.top, area.left + first.Width(), area.top + first.Height()), first);
        skin.DrawImage(pDC, CRect(area.left, area.top + first.Height(), area.left + middle.Width(), area.bottom - last.Height()),
                       middle);
        skin.DrawImage(pDC, CRect(area.left, area.bottom - last.Height(), area.left + last.Width(), area.bottom), last);
    }
}

}  // namespace

void ZDMFC_Window::Paint(CWnd* pWnd, CDC* pDC) {
    CRect window;
    pWnd->GetWindowRect(&window);
    // A window DC starts at the window's own corner, so the rectangle moves to the origin before
    // anchors are resolved.
    window.OffsetRect(-window.left, -window.top);
    const int W = window.Width(), H = window.Height();
    const bool active = ::GetActiveWindow() == pWnd->m_hWnd;
    const bool zoomed = pWnd->IsZoomed() != FALSE;
    ZDST_Image& skin = Skin();
    const int T = Cell(1, active).Height(), B = Cell(19, active).Height();

    {
        Strip title(pDC, W, T);
        DrawThreeCells(skin, title.dc(), CRect(0, 0, W, T), Cell(0, active), Cell(1, active), Cell(2, active), true);
        // Caption buttons, right to left; the text stops at the leftmost one.
        int textRight = (int)m_rcCaption.right;
        // First cell of each button: close, maximise or restore, minimise. Added to it are 1 for
        // hot, 2 for pressed and 3 for an inactive window, so close is 32, 33, 34 or 35. Hot and
        // pressed are shown only in the active window.
        const int groups[3] = {32, zoomed ? 36 : 28, 24};
        const bool shown[3] = {true, m_bHasMaxBox != FALSE, m_bHasMinBox != FALSE};
        for (int i = 0; i < 3; ++i) {
            if (!shown[i]) continue;
            const int part = 3 - i;
            int cell = groups[i];
            if (!active) cell += 3;
            else if (m_nHoverPart == part) cell += m_nPressedPart == part ? 2 : 1;
            CRect source = m_rcCells[cell];
            // Without a minimise box the close button uses the picture one row further down: 63 to
            // 84 becomes 84 to 105.
            if (i == 0 && !m_bHasMinBox) source.OffsetRect(0, source.Height());
            CRect anchor;
            ResolveAnchor(window, anchor, part);
            skin.DrawImage(title.dc(), CRect(anchor.TopLeft(), source.Size()), source);
            textRight = std::min(textRight, (int)anchor.left);
        }
        CRect icon;
        ResolveAnchor(window, icon, 0);
        HICON hIcon = (HICON)pWnd->SendMessageW(WM_GETICON, ICON_SMALL, 0);
        if (hIcon) ::DrawIconEx(title.dc()->m_hDC, icon.left, icon.top, hIcon, icon.Width(), icon.Height(), 0, nullptr, DI_NORMAL);
        wchar_t text[260] = {};
        ::GetWindowTextW(pWnd->m_hWnd, text, 260);
        CRect caption = m_rcCaption;
        // With three buttons in a window 300 wide the minimise anchor starts at 300 - 86 = 214, so
        // the text runs from 26 to 214. In a very narrow window the rectangle becomes empty
        // instead of turning inside out.
        caption.right = std::max((int)caption.left, textRight);
        CFont* oldFont = title.dc()->SelectObject(&m_fontCaption);
        title.dc()->SetBkMode(TRANSPARENT);
        title.dc()->SetTextColor(active ? m_clrActiveText : m_clrInactiveText);
        title.dc()->DrawText(text, -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        title.dc()->SelectObject(oldFont);
        title.CopyTo(pDC, 0, 0);
    }
    // Title and bottom strip together take 30 pixels with the table's cells; a lower window would
    // give a negative height.
    const int sideHeight = std::max(0, H - T - B);
    {
        const int w = Cell(7, active).Width();
        Strip left(pDC, w, sideHeight);
        DrawThreeCells(skin, left.dc(), CRect(0, 0, w, sideHeight), Cell(6, active), Cell(7, active), Cell(8, active), false);
        left.CopyTo(pDC, 0, T);
    }
    {
        const int w = Cell(13, active).Width();
        Strip right(pDC, w, sideHeight);
        DrawThreeCells(skin, right.dc(), CRect(0, 0, w, sideHeight), Cell(12, active), Cell(13, active), Cell(14, active),
                       false);
        right.CopyTo(pDC, W - w, T);
    }
    {
        Strip bottom(pDC, W, B);
        DrawThreeCells(skin, bottom.dc(), CRect(0, 0, W, B), Cell(18, active), Cell(19, active), Cell(20, active), true);
        bottom.CopyTo(pDC, 0, H - B);
    }
}
