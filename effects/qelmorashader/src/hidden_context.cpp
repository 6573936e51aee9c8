// The adapter's hidden OpenGL context.
#include "hidden_context.h"

#include <windows.h>

namespace QelmoraExampleSpace {

bool CreateHiddenGlContext() {
    // The system's own EDIT class needs no registration or window procedure here, and the style
    // leaves out WS_VISIBLE, so the window is never shown.
    HWND window = ::CreateWindowExW(0, L"EDIT", L"", 0x800, 0, 0, 1, 1, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return false;
    HDC dc = ::GetDC(window);
    if (dc == nullptr) return false;
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ::ChoosePixelFormat(dc, &pfd);
    // ChoosePixelFormat only returns the closest match to the request. It has to be set before
    // wglCreateContext, which fails on a device context without a pixel format.
    if (format == 0 || !::SetPixelFormat(dc, format, &pfd)) return false;
    HGLRC context = ::wglCreateContext(dc);
    if (context == nullptr) return false;
    // Window, device context and context live until the process ends.
    return ::wglMakeCurrent(dc, context) != FALSE;
}

}  // namespace QelmoraExampleSpace
