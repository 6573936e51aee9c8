// The skinned frame and painted shadow of a menu window, over a copy of the screen
// taken before the window covered it.
#include "skin/ZDMFC_Menu.h"

#include "menu_colours.h"
#include "skin/SkinMenuHook.h"

using namespace menu_colours;

namespace {

void FrameOnePixel(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// Multiplies each channel by factor/255, rounded: 200 with factor 225 gives 176. A factor of 255
// changes nothing.
COLORREF Scaled(COLORREF c, int factor) {
    return RGB(::MulDiv(GetRValue(c), factor, 255), ::MulDiv(GetGValue(c), factor, 255),
               ::MulDiv(GetBValue(c), factor, 255));
}

}  // namespace

// Copies the screen once per menu window and returns the hook data, or null if the window has
// none. It must first run before the menu is visible, or the menu itself would be in the picture.
void* ZDMFC_Menu::SetScreenBitmap(HWND window, HDC dc) {
    CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
    if (!data || data->m_Screen.GetSafeHandle()) return data;
    RECT rect;
    ::GetWindowRect(window, &rect);
    int cx = rect.right - rect.left + 10, cy = rect.bottom - rect.top + 10;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(dc ? dc : screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would be monochrome too.
    data->m_Screen.Attach(::CreateCompatibleBitmap(screen, cx, cy));
    // The copy starts at m_Point, while DrawShade reads it with window coordinates, so m_Point has
    // to be the window's top left corner.
    HGDIOBJ old = ::SelectObject(memory, data->m_Screen.GetSafeHandle());
    ::BitBlt(memory, 0, 0, cx, cy, screen, data->m_Point.x, data->m_Point.y, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return data;
}

BOOL ZDMFC_Menu::OnDrawBorder(HWND window, HDC dc, BOOL borderOnly) {
    if (!SetScreenBitmap(window, dc)) return FALSE;
    CRect rect;
    ::GetWindowRect(window, &rect);
    const int w = rect.Width(), h = rect.Height();
    CRect client;
    ::GetClientRect(window, &client);
    ::ClientToScreen(window, (POINT*)&client.left);
    ::ClientToScreen(window, (POINT*)&client.right);
    // From screen to window coordinates, which the frame drawing uses.
    client.OffsetRect(-rect.left, -rect.top);

    CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
    COLORREF menuColour = GetMenuColor(data->m_hMenu);
    COLORREF border = MixColors86(::GetSysColor(COLOR_WINDOW), menuColour);
    COLORREF inner = GetColorCount() <= 256 ? ::GetSysColor(COLOR_BTNFACE)
                                             : MixColors86(menuColour, ::GetSysColor(COLOR_WINDOW));
    // On a display with few colours both mixes can end up as the same one; plain system and menu
    // colours then keep the two lines apart.
    if (::GetNearestColor(dc, border) == ::GetNearestColor(dc, inner)) {
        border = ::GetSysColor(COLOR_WINDOW);
        inner = menuColour;
    }
    CDC* target = CDC::FromHandle(dc);
    // Without the system's drop shadow the frame stops 4 pixels short at the right and bottom:
    // with w = 100 it covers columns 0 to 95, and DrawShade fills 96 to 99. With it the frame uses
    // the full window.
    if (!IsDropShadowOn()) {
        if (!borderOnly) DrawFrame(target, CRect(1, 1, w - 5, h - 5), client, border);
        if (HighContrast()) {
            FrameOnePixel(dc, CRect(0, 0, w - 4, h - 4), ::GetSysColor(COLOR_BTNTEXT));
        } else {
            FrameOnePixel(dc, CRect(1, 1, w - 5, h - 5), border);
            // Drawn after the border, since it recolours that frame's left edge except for the end
            // pixels. With h = 100 the frame spans rows 1 to 94 and this line rows 2 to 93.
            target->FillSolidRect(1, 2, 1, h - 8, inner);
            FrameOnePixel(dc, CRect(0, 0, w - 4, h - 4), kWindowFrame);
            DrawShade(window, dc, CPoint(0, 0));
        }
    } else {
        if (!borderOnly) DrawFrame(target, CRect(1, 1, w - 1, h - 1), client, border);
        if (HighContrast()) {
            FrameOnePixel(dc, CRect(0, 0, w, h), ::GetSysColor(COLOR_BTNTEXT));
        } else {
            HRGN region = ::CreateRectRgn(0, 0, 0, 0);
            // ERROR means the window has no region of its own; the full rectangle is then framed
            // instead.
            if (::GetWindowRgn(window, region) == ERROR) ::SetRectRgn(region, 0, 0, w, h);
            HBRUSH brush = ::CreateSolidBrush(kWindowFrame);
            ::FrameRgn(dc, region, brush, 1, 1);
            ::DeleteObject(brush);
            ::DeleteObject(region);
        }
    }
    return TRUE;
}

// Pixels are read from the saved screen copy and not from dc, so repeated painting does not darken
// the shadow further.
void ZDMFC_Menu::DrawShade(HWND window, HDC dc, CPoint) {
    if (IsDropShadowOn()) return;
    CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
    if (!data || !data->m_Screen.GetSafeHandle()) return;
    CRect rect;
    ::GetWindowRect(window, &rect);
    const int w = rect.Width(), h = rect.Height();
    HDC saved = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(saved, data->m_Screen.GetSafeHandle());
    auto copy = [&](int x, int y) { ::SetPixel(dc, x, y, ::GetPixel(saved, x, y)); };
    auto shade = [&](int x, int y, int factor) { ::SetPixel(dc, x, y, Scaled(::GetPixel(saved, x, y), factor)); };
    if (GetColorCount() > 256) {
        for (int k = 0; k < 4; ++k) {
            // Right strip, column x = w - 1 - k; bottom strip, row y = h - 1 - k.
            int x = w - 1 - k, y = h - 1 - k;
            for (int i = 0; i < 4; ++i) {
                // The first 4 pixels show the plain background, so the shadow starts a little
                // below the top and right of the left edge.
                copy(x, i);
                copy(i, y);
            }
            for (int i = 4; i < 8; ++i) {
                // Fades into the straight part. For k = 0 the factors are 249, 243, 237, 231, then
                // 225; for k = 3 they are 231, 207, 183, 159, then 135. Smaller means darker, so
                // the shadow is strongest next to the frame.
                int factor = 249 - 6 * k - (6 + 6 * k) * (i - 4);
                shade(x, i, factor);
                shade(i, y, factor);
            }
            for (int i = 8; i <= h - 5; ++i) shade(x, i, 225 - 30 * k);
            // The corner fades out again: 231, 237, 243, 249 for k = 0 and 159, 183, 207, 231 for
            // k = 3. It belongs to the right strip; the bottom strip stops at w - 5 so that these
            // pixels are drawn once.
            for (int i = h - 4; i < h; ++i) shade(x, i, 255 - 24 * (k + 1) + 6 * (k + 1) * (i - (h - 4)));
            for (int i = 8; i <= w - 5; ++i) shade(i, y, 225 - 30 * k);
        }
    } else {
        // With 256 colours or fewer there is no fading: the outer two columns and rows get the
        // background back, and the inner two become a solid shadow that starts 4 pixels in.
        COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < h; ++i) copy(w - 1 - k, i);
            for (int i = 0; i < w; ++i) copy(i, h - 1 - k);
        }
        for (int x = w - 4; x <= w - 3; ++x) {
            for (int i = 0; i < 4; ++i) copy(x, i);
            for (int i = 4; i <= h - 3; ++i) ::SetPixel(dc, x, i, shadow);
        }
        for (int y = h - 4; y <= h - 3; ++y) {
            for (int i = 0; i < 4; ++i) copy(i, y);
            for (int i = 4; i <= w - 5; ++i) ::SetPixel(dc, i, y, shadow);
        }
    }
    ::SelectObject(saved, old);
    ::DeleteDC(saved);
}
