/*
 * Opens borderless windows for the engine to paint into, reads their pixels back and saves them as
 * PNG files. The window procedure leaves the client area alone, so what the engine drew stays
 * there for the capture. Messages are handled only while something pumps them; the constructor and
 * destructor do so themselves, and a test pumps in between. Captured rows go straight to the PNG
 * writer, which expects the same byte order and no padding.
 */
#include "test_window.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vistamat_test {
namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) {
        // The engine paints; just validate.
        PAINTSTRUCT ps;
        // Without this pair the window would stay invalid and WM_PAINT would keep coming, so the
        // loop in Pump would not end.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    // Nonzero tells Windows the background is erased, so nothing is filled over the engine's
    // picture.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, w, l);
}

const wchar_t* RegisterClassOnce() {
    // The static's initialiser runs once, on the first window, since a class name can be
    // registered only once per module.
    static const wchar_t* name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VistamatTestWindow";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        return L"VistamatTestWindow";
    }();
    return name;
}

}  // namespace

TestWindow::TestWindow(const wchar_t* title, int x, int y, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_POPUP, FALSE);
    window_ = CreateWindowExW(0, RegisterClassOnce(), title, WS_POPUP | WS_VISIBLE, x, y, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
}

TestWindow::~TestWindow() {
    // DestroyWindow works only on the thread that created the window, so the object must end on
    // that thread.
    if (window_) DestroyWindow(window_);
    Pump();
}

int TestWindow::ClientWidth() const {
    RECT r;
    GetClientRect(window_, &r);
    // A client rectangle starts at 0, 0, so its right edge is the width.
    return r.right;
}

int TestWindow::ClientHeight() const {
    RECT r;
    GetClientRect(window_, &r);
    return r.bottom;
}

void TestWindow::Pump() {
    MSG msg;
    // The null window filter takes messages for all windows of the calling thread; the loop
    // returns once the queue is empty and does not wait for more.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::vector<uint8_t> TestWindow::Capture() const {
    const int w = ClientWidth(), h = ClientHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    HDC windowDc = GetDC(window_);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run top to bottom; at 32 bits a row needs no padding, so
    // the block can be copied out whole.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    // GDI may batch its calls; the flush makes sure the blit has reached the bitmap's memory
    // before it is read directly.
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size());
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window_, windowDc);
    return pixels;
}

bool SavePng(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a nonzero value; the body is then skipped,
    // the clean-up below still runs and the result stays false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Camera pictures are noisy: on a full frame deflate's default level
        // takes about ten times as long as its fastest, for a file only a
        // seventh smaller.
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = &bgra[static_cast<size_t>(y) * width * 4];
            for (int x = 0; x < width; ++x) {
                // PNG wants R, G, B, so the outer two channels swap and the fourth byte is
                // dropped.
                row[3 * x] = src[4 * x + 2];
                row[3 * x + 1] = src[4 * x + 1];
                row[3 * x + 2] = src[4 * x];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

std::string ScreenshotFolder() {
    const char* build = std::getenv("STUDIO_TEST_BINARY_DIR");
    if (!build || !*build) return "";
    // The build folder is build/<target>; screenshots go to build/screenshots.
    std::string folder = std::string("Z:") + build + "/../screenshots";
    for (char& c : folder)
        if (c == '/') c = '\\';
    // Creates the last level only. The result is not checked, as the call also fails when the
    // folder already exists.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

}  // namespace vistamat_test
