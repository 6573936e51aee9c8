// The "ColorPalette" popup: cells, preview strip, more-colours button, and the
// mouse that picks a cell or samples any pixel of the screen.
#include "color_palette.h"

#include <cstdio>
#include <cwchar>

#include "controls/ColorPicker.h"

// Runs a popup window that shows a grid of 19 by 12 colour cells and also works as a screen
// eyedropper. ColorPaletteProc attaches a state object to each window and hands it to the helpers
// that draw and follow the mouse. A press records the starting point, moves update the current
// colour, and a release or a loss of activation posts that colour to the owner in the wParam of
// WM_LBUTTONUP. The helpers leave closing the window to the owner, which also opens the colour
// dialog when the more-colours button asks for it.
const wchar_t kColorPaletteClass[] = L"ColorPalette";

namespace {
// Each palette window keeps its own state in its user data, from WM_NCCREATE to
// WM_NCDESTROY: a palette closing late must not touch another picker's.
ColorPaletteState* StateOf(HWND hWnd) {
    // Gives null before WM_NCCREATE has stored the state and again after WM_NCDESTROY has cleared
    // it.
    return reinterpret_cast<ColorPaletteState*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

const int kGreys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
// Starts at y 120, right below the 12 rows of 10 pixels each.
const RECT kStrip = {0, 120, 191, 150};
const RECT kPreview = {5, 125, 40, 143};
const COLORREF kLightGrey = RGB(192, 192, 192);

// An opaque ExtTextOut without text fills the rectangle with the background colour, so no brush
// has to be created. The device context keeps that background colour afterwards.
void Fill(HDC hdc, const RECT& rc, COLORREF clr) {
    ::SetBkColor(hdc, clr);
    ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
}

// Cells repeat every 10 pixels but are 9 wide and high, which leaves one pixel for the grid lines.
// Index 20 is column 1, row 1 and gives {10, 10, 19, 19}.
RECT CellRect(int index) {
    const int x = (index % 19) * 10, y = (index / 19) * 10;
    return {x, y, x + 9, y + 9};
}

// The cell plus the ring its focus rectangle takes.
void InvalidateCell(HWND hWnd, int index) {
    // An index of -1 means that no cell is under the mouse, so there is nothing to redraw.
    if (index < 0) return;
    RECT rc = CellRect(index);
    ::InflateRect(&rc, 1, 1);
    ::InvalidateRect(hWnd, &rc, TRUE);
}

void InvalidateStrip(HWND hWnd) {
    ::InvalidateRect(hWnd, &kStrip, TRUE);
}

COLORREF ScreenPixel(POINT pt) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF clr = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    // GetPixel returns CLR_INVALID when it cannot read the point; black stands in, so that value
    // never reaches the current colour.
    return clr == CLR_INVALID ? 0 : clr;
}

void EraseBackground(HWND hWnd, HDC hdc) {
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    Fill(hdc, rc, RGB(255, 255, 255));
    HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    // The lines run along the tenth pixel of each step (9, 19, 29 and so on), just where the
    // rectangles from CellRect leave a gap.
    for (int x = 9; x <= 179; x += 10) Line(hdc, x, 0, x, 120);
    for (int y = 9; y <= 119; y += 10) Line(hdc, 0, y, 190, y);
    Fill(hdc, kStrip, kLightGrey);
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, kPreview.left, kPreview.top, kPreview.right, kPreview.bottom);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, old);
}

// Draws what changes on top of the grid and strip that EraseBackground has laid down: the cells,
// the focus ring, the preview and its text.
void Paint(HWND hWnd, const ColorPaletteState& palette) {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hWnd, &ps);
    for (int index = 0; index < 19 * 12; ++index) Fill(hdc, CellRect(index), ColorPaletteCellColor(index));
    // DrawFocusRect inverts pixels, so a second call over an old ring would wipe it out.
    // InvalidateCell therefore asks for an erase that includes the ring's extra pixel on each
    // side.
    if (palette.cell >= 0) {
        RECT rc = CellRect(palette.cell);
        ::InflateRect(&rc, 1, 1);
        ::DrawFocusRect(hdc, &rc);
    }
    // One pixel smaller on each side, to keep the black border that EraseBackground draws.
    RECT preview = kPreview;
    ::InflateRect(&preview, -1, -1);
    Fill(hdc, preview, palette.current);
    wchar_t text[16];
    // RGB(255, 0, 51) becomes "#FF0033": seven characters, the count given to TextOutW below.
    swprintf(text, 16, L"#%02X%02X%02X", GetRValue(palette.current), GetGValue(palette.current),
             GetBValue(palette.current));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    HGDIOBJ oldFont = ::SelectObject(hdc, palette.font);
    ::TextOutW(hdc, 80, 127, text, 7);
    ::SelectObject(hdc, oldFont);
    ::EndPaint(hWnd, &ps);
}

// The top and left edges stop one pixel short, so the top-right and bottom-left corners take the
// bottomRight colour.
void Frame(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight) {
    Fill(hdc, {rc.left, rc.top, rc.right - 1, rc.top + 1}, topLeft);
    Fill(hdc, {rc.left, rc.top, rc.left + 1, rc.bottom - 1}, topLeft);
    Fill(hdc, {rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
    Fill(hdc, {rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
}

// The more-colours button: three small overlapping squares on a light-grey face.
void DrawMoreButton(const DRAWITEMSTRUCT* item) {
    HDC hdc = item->hDC;
    const RECT& rc = item->rcItem;
    Fill(hdc, rc, kLightGrey);
    // The button must be both selected and focused to look pressed. That swaps the frame colours
    // and moves the squares by one pixel.
    const bool pressed = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) == (ODS_SELECTED | ODS_FOCUS);
    if (pressed)
        Frame(hdc, rc, RGB(0, 0, 0), RGB(255, 255, 255));
    else
        Frame(hdc, rc, RGB(255, 255, 255), RGB(0, 0, 0));
    const COLORREF fills[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    for (int i = 0; i < 3; ++i) {
        // Each square is 5 pixels wide and starts 2 further on, so neighbours overlap. With
        // rc.left at 0 they start at x 3, 5 and 7, or at 4, 6 and 8 when pressed.
        const int x = rc.left + 3 + 2 * i + (pressed ? 1 : 0), y = rc.top + 3 + 2 * i + (pressed ? 1 : 0);
        HBRUSH brush = ::CreateSolidBrush(fills[i]);
        // The old brush goes back in before the new one is deleted, because a brush still selected
        // into a device context must not be deleted.
        HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
        ::Rectangle(hdc, x, y, x + 5, y + 5);
        ::SelectObject(hdc, oldBrush);
        ::DeleteObject(brush);
    }
    ::SelectObject(hdc, oldPen);
}

bool OverWindow(HWND hWnd, POINT screen) {
    RECT rc;
    return hWnd != nullptr && ::GetWindowRect(hWnd, &rc) && ::PtInRect(&rc, screen);
}

// Turns a mouse position into a current colour: the pixel itself outside the window, the pixel
// over a newly entered cell, or the starting colour over the strip.
void MouseMove(HWND hWnd, ColorPaletteState& palette, LPARAM lParam) {
    // With the mouse captured, positions left of or above the window are negative. The casts to
    // short keep the sign.
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ::ClientToScreen(hWnd, &pt);
    // The picker posts its press in screen coordinates, so the point is converted before it is
    // compared. A move that is still on the pressed pixel does not count as a drag.
    if (MAKELPARAM(pt.x, pt.y) == palette.press) return;
    palette.moved = true;
    const COLORREF pixel = ScreenPixel(pt);
    // Sent to the owner as the hit-test part of WM_SETCURSOR: 1 asks for the hand, 0 for the
    // eyedropper.
    int flag = 1;
    if (!OverWindow(hWnd, pt)) {
        // The eyedropper: keep the mouse so every pixel on the way and the release
        // outside still come here.
        palette.current = pixel;
        InvalidateStrip(hWnd);
        if (::GetCapture() != hWnd) ::SetCapture(hWnd);
        ::PostMessageW(palette.owner, WM_SETCURSOR, 0, 0);
        return;
    }
    ::ReleaseCapture();
    POINT client = pt;
    ::ScreenToClient(hWnd, &client);
    int cell = -1;
    if (client.y < 120) {
        // A point whose x or y is a multiple of 10 selects no cell. Point (25, 13) gives 2 + 19 *
        // 1 = 21.
        if (client.x % 10 != 0 && client.y % 10 != 0 && client.x >= 0 && client.x < 190)
            cell = client.x / 10 + 19 * (client.y / 10);
    } else {
        // Moving down to the strip drops the sampled colour and returns to the one the palette was
        // opened with.
        palette.current = palette.start;
        if (OverWindow(palette.more, pt)) flag = 0;
    }
    // Repaints just when the cell changes. Both the old and the new cell are invalidated, so the
    // ring leaves one and appears on the other; with no new cell the current colour stays as it
    // was.
    if (cell != palette.cell) {
        InvalidateCell(hWnd, palette.cell);
        if (cell >= 0) {
            palette.current = pixel;
            InvalidateCell(hWnd, cell);
        }
        InvalidateStrip(hWnd);
        palette.cell = cell;
    }
    ::PostMessageW(palette.owner, WM_SETCURSOR, 0, flag);
}

// A release (or the palette losing activation) takes the colour after a drag or
// a click in place.
void Release(const ColorPaletteState& palette, LPARAM point) {
    // The colour travels in wParam, where a normal WM_LBUTTONUP has its key flags; the picker's
    // OnLButtonUp reads it from there.
    if (palette.moved || point == palette.press)
        ::PostMessageW(palette.owner, WM_LBUTTONUP, palette.current, point);
}
}  // namespace

COLORREF ColorPaletteCellColor(int index) {
    const int column = index % 19, row = index / 19;
    // Negative indexes need their own test, because division rounds toward zero and -1 would pass
    // as row 0.
    if (index < 0 || row >= 12) return RGB(0, 0, 0);
    if (column == 0) return RGB(kGreys[row], kGreys[row], kGreys[row]);
    // Within a band, cells run down each column: blue steps fastest, then green, then red.
    const int band = row / 6, j = column - 1;
    // Index 143 is column 10, row 7, so band is 1 and j is 9: red 51 * (3 + 1) = 204, green 51 * 3
    // = 153, blue 51 * 1 = 51. The 18 columns by 12 rows hold the 216 combinations of six levels
    // per channel.
    return RGB(51 * (band * 3 + j / 6), 51 * (j % 6), 51 * (row % 6));
}

const ColorPaletteState* ColorPaletteOf(HWND palette) {
    wchar_t name[32] = L"";
    // The class name is checked first, because the user data of some other kind of window would
    // not be a ColorPaletteState.
    if (palette == nullptr || !::GetClassNameW(palette, name, 32) || wcscmp(name, kColorPaletteClass) != 0) return nullptr;
    // The state still belongs to the window and is deleted in WM_NCDESTROY, so a caller must not
    // keep the pointer beyond that.
    return StateOf(palette);
}

LRESULT CALLBACK ColorPaletteProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ColorPaletteState));
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        delete StateOf(hWnd);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    ColorPaletteState* state = StateOf(hWnd);
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
    // state yet.
    if (state == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    ColorPaletteState& palette = *state;
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lParam;
        // The window given as parent at creation receives the colour, cursor and more-colours
        // messages posted from here.
        palette.owner = cs->hwndParent;
        palette.current = ::GetSysColor(COLOR_BTNFACE);
        palette.font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, L"宋体");
        palette.more = ::CreateWindowW(L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 167, 126, 16, 16, hWnd,
                                       (HMENU)(INT_PTR)kMoreColorsId, cs->hInstance, nullptr);
        return 0;
    }
    case WM_DESTROY:
        // The font goes here while the state object lives on until WM_NCDESTROY; the null stops
        // later use of a deleted handle.
        if (palette.font != nullptr) ::DeleteObject(palette.font);
        palette.font = nullptr;
        return 0;
    case WM_COLORPALETTE_START:
        // Keeps the opening colour twice: current changes with the mouse, start is what MouseMove
        // goes back to over the strip.
        palette.current = palette.start = (COLORREF)wParam;
        InvalidateStrip(hWnd);
        return 0;
    case WM_ERASEBKGND:
        EraseBackground(hWnd, (HDC)wParam);
        return TRUE;
    case WM_PAINT:
        Paint(hWnd, palette);
        return 0;
    case WM_DRAWITEM:
        // An owner-drawn button sends its draw request to its parent, with the control ID in
        // wParam.
        if (wParam == kMoreColorsId) {
            DrawMoreButton((const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        palette.press = lParam;
        palette.moved = false;
        ::InvalidateRect(hWnd, &kPreview, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hWnd, palette, lParam);
        return 0;
    case WM_LBUTTONUP:
        Release(palette, lParam);
        return 0;
    case WM_ACTIVATE:
        // Losing activation counts as a release at the cursor's screen position, so the owner is
        // told even if the button-up went to another window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            POINT pt;
            ::GetCursorPos(&pt);
            Release(palette, MAKELPARAM(pt.x, pt.y));
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kMoreColorsId) ::PostMessageW(palette.owner, WM_COLORPICKER_MORE, 0, 0);
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
