// Framed dialogs (ZDMFC_Dialog) shown on the screen for the frame tests, and the
// pixel look-ups they compare: the screen, a bitmap, and the library's default skin.
#pragma once

#include "skin/ZDMFC_Dialog.h"

namespace framed {

inline void Pump(int rounds = 20) {
    MSG msg;
    for (int i = 0; i < rounds; ++i) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
}

// A modeless framed dialog, shown at (x, y) in 300 x 200 and made active; with
// withFrame false the dialog drops its frame before it is created.
struct Framed : ZDMFC_Dialog {
    explicit Framed(UINT id, int x = 100, int y = 100, bool withFrame = true) : ZDMFC_Dialog(id, nullptr) {
        if (!withFrame) {
            delete m_pWindow;
            m_pWindow = nullptr;
        }
        Create(id, nullptr);
        SetWindowPos(&CWnd::wndTop, x, y, 300, 200, SWP_SHOWWINDOW);
        Activate();
    }
    ~Framed() override { DestroyWindow(); }
    void Activate() {
        ::SetForegroundWindow(m_hWnd);
        ::SetActiveWindow(m_hWnd);
        Repaint();
    }
    void Repaint() {
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
    }
    // The hit code of a point in window coordinates.
    UINT Hit(int x, int y) {
        CRect w;
        GetWindowRect(&w);
        return (UINT)SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y));
    }
    // The screen pixel at a point in window coordinates.
    COLORREF At(int x, int y) {
        CRect w;
        GetWindowRect(&w);
        HDC screen = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(screen, w.left + x, w.top + y);
        ::ReleaseDC(nullptr, screen);
        return c;
    }
    int Width() {
        CRect w;
        GetWindowRect(&w);
        return w.Width();
    }
};

inline COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const COLORREF c = ::GetPixel(memory, x, y);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return c;
}

inline COLORREF SkinPixel(int x, int y) { return BitmapPixel(ZDMFC_Window::m_ImageDefSkin.GetBitmap(), x, y); }

}  // namespace framed
