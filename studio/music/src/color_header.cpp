/*
 * Paints the whole header itself: gradient, column separators and captions go into a memory
 * bitmap, which is then copied to the window. Texts and column rectangles are fetched from the
 * control on every paint, so nothing is cached between paints. GDI+ draws only the gradient and
 * must have been started by then; plain GDI draws the rest.
 */
#include "music/color_header.h"

#include <objidl.h>
#include <gdiplus.h>

IMPLEMENT_DYNAMIC(CColorHeader, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CColorHeader, CHeaderCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorHeader::OnPaint() {
    // Constructed before the empty check because it validates the update region; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;

    // Painted off screen and copied in one block, so the header never flickers.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    mem.SetBkMode(TRANSPARENT);
    {
        // The inner block ends the GDI+ object before GDI draws on the same DC.
        Gdiplus::Graphics graphics(mem.GetSafeHdc());
        Gdiplus::LinearGradientBrush brush(Gdiplus::Point(10, 20), Gdiplus::Point(10, 41),
                                           Gdiplus::Color(255, 0x1D, 0x1D, 0x1D), Gdiplus::Color(255, 0xC0, 0xC0, 0xC0));
        // The gradient spans only y = 20 to 41; flipping mirrors it outside, so rows 0 to 20 run
        // from light to dark.
        brush.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        graphics.FillRectangle(&brush, client.left, client.top, client.Width(), client.Height());
    }

    CPen pen(PS_SOLID, 1, RGB(0x1D, 0x1D, 0x1D));
    CFont font;
    font.CreatePointFont(100, L"微软雅黑");
    CPen* oldPen = mem.SelectObject(&pen);
    CFont* oldFont = mem.SelectObject(&font);
    mem.SetTextColor(RGB(0xFF, 0xFF, 0xFF));

    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        CRect item;
        GetItemRect(i, &item);
        // Without DT_VCENTER the text hangs from the top edge, so this moves the caption down 4
        // pixels.
        item.top += 4;
        item.bottom += 2;
        mem.MoveTo(item.right, client.top);
        mem.LineTo(item.right, item.bottom);

        wchar_t text[256] = {};
        HDITEM info = {};
        info.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
        info.pszText = text;
        info.cchTextMax = 255;
        GetItem(i, &info);
        UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (i == 0)
            item.left += 8;
        else
            format |= DT_CENTER;
        mem.DrawText(text, -1, &item, format);
    }

    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The old objects go back first, since GDI can't delete a font, pen or bitmap that is still
    // selected.
    mem.SelectObject(oldFont);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBitmap);
}
