// CPictureEx: loading a picture or splitting a GIF into stand-alone frame GIFs.
#include "controls/PictureEx.h"

#include <cstring>

#include "gif_blocks.h"

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// With freeOnRelease TRUE the stream owns hMemory and frees it when its last reference goes; with
// FALSE the caller still has to free it. The caller owns the returned picture and must release it.
IPicture* LoadPicture(HGLOBAL hMemory, DWORD size, BOOL freeOnRelease) {
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hMemory, freeOnRelease, &stream))) return nullptr;
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (void**)&picture))) picture = nullptr;
    stream->Release();
    return picture;
}

}  // namespace

CPictureEx::CPictureEx() {
    ::InitializeCriticalSection(&m_surfaceLock);
    // A manual-reset event, initially unsignalled: once set it stays set until StopAnimation
    // resets it.
    m_hStopEvent = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPictureEx::~CPictureEx() {
    // Clear stops the animation thread first, because that thread waits on the event and enters
    // the critical section that are released below.
    Clear();
    if (m_hStopEvent != nullptr) ::CloseHandle(m_hStopEvent);
    DestroyWindow();
    ::DeleteCriticalSection(&m_surfaceLock);
}

BOOL CPictureEx::LoadFile(LPCTSTR path) {
    HANDLE file = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    const DWORD size = ::GetFileSize(file, nullptr);
    // An empty file still gets one byte, since a movable block of size 0 would come back as a
    // discarded block with nothing to lock.
    HGLOBAL hMemory = size == INVALID_FILE_SIZE ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
    BOOL ok = FALSE;
    if (hMemory != nullptr) {
        void* p = ::GlobalLock(hMemory);
        DWORD read = 0;
        // A short read counts as a failure, so LoadFromMemory only sees complete files.
        ok = p != nullptr && ::ReadFile(file, p, size, &read, nullptr) && read == size;
        if (p != nullptr) ::GlobalUnlock(hMemory);
    }
    ::CloseHandle(file);
    if (ok) ok = LoadFromMemory(hMemory, size);
    // LoadFromMemory does not take over the block, so it is freed here whether loading worked or
    // not.
    if (hMemory != nullptr) ::GlobalFree(hMemory);
    return ok;
}

BOOL CPictureEx::LoadResourcePicture(LPCTSTR name, LPCTSTR type) {
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResource(module, name, type);
    if (found == nullptr) return FALSE;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* src = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (src == nullptr) return FALSE;
    // The resource is copied because CreateStreamOnHGlobal needs a handle from GlobalAlloc, and
    // LoadResource does not give one.
    HGLOBAL hMemory = ::GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
    if (hMemory == nullptr) return FALSE;
    void* dst = ::GlobalLock(hMemory);
    BOOL ok = FALSE;
    if (dst != nullptr) {
        std::memcpy(dst, src, size);
        ::GlobalUnlock(hMemory);
        ok = LoadFromMemory(hMemory, size);
    }
    ::GlobalFree(hMemory);
    return ok;
}

// Loads a GIF as frames or anything else as a still, then builds the drawing surface. The previous
// picture is dropped at the start, so a failed load leaves the control empty and does not bring
// back the old one.
BOOL CPictureEx::LoadFromMemory(HGLOBAL hMemory, DWORD size) {
    Clear();
    const BYTE* data = static_cast<const BYTE*>(::GlobalLock(hMemory));
    if (data == nullptr) return FALSE;
    BOOL ok;
    if (size >= 3 && std::memcmp(data, "GIF", 3) == 0) {
        ok = LoadGif(data, size);
        ::GlobalUnlock(hMemory);
        // LoadGif reports success with no stored frames when the stream has exactly one, and the
        // whole stream is then loaded as a still.
        if (ok && m_frames.empty()) ok = LoadStill(hMemory, size);  // one frame: drawn once
    } else {
        ::GlobalUnlock(hMemory);
        ok = LoadStill(hMemory, size);
    }
    if (ok) ok = PrepareSurface(m_nWidth, m_nHeight);
    // Rolls back whatever was set before the failure, such as the size, frames or a half-built
    // surface.
    if (!ok) Clear();
    return ok;
}

// The stream as one picture; a GIF keeps its logical screen size, anything
// else takes its HIMETRIC extent at the screen's resolution.
BOOL CPictureEx::LoadStill(HGLOBAL hMemory, DWORD size) {
    m_pStill = LoadPicture(hMemory, size, FALSE);
    if (m_pStill == nullptr) return FALSE;
    if (!m_bGif) {
        OLE_XSIZE_HIMETRIC cx = 0;
        OLE_YSIZE_HIMETRIC cy = 0;
        m_pStill->get_Width(&cx);
        m_pStill->get_Height(&cy);
        HDC screen = ::GetDC(nullptr);
        // HIMETRIC units are hundredths of a millimetre, 2540 to the inch: an extent of 5080 at 96
        // dpi gives 192 pixels.
        m_nWidth = ::MulDiv(cx, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
        m_nHeight = ::MulDiv(cy, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
        ::ReleaseDC(nullptr, screen);
    }
    return TRUE;
}

// Counts the frames; with two or more, each becomes its own GIF: the stream's
// header, screen descriptor and colour table, the frame's bytes, a trailer.
BOOL CPictureEx::LoadGif(const BYTE* data, DWORD size) {
    const int prefix = GifPrefixLength(data, (int)size);
    if (prefix == 0 || prefix > (int)size) return FALSE;
    m_bGif = TRUE;
    // The logical screen size is stored low byte first: bytes 0x40 0x01 give 64 + 256 = 320.
    m_nWidth = data[6] | (data[7] << 8);
    m_nHeight = data[8] | (data[9] << 8);
    const std::vector<GifFrameSpan> spans = GifFrameSpans(data, (int)size);
    if (spans.empty()) return FALSE;
    if (spans.size() == 1) return TRUE;
    for (const GifFrameSpan& span : spans) {
        // The extra byte is for the trailer. A prefix of 781 and a span from 1000 to 1500 give 781
        // + 500 + 1 = 1282.
        const DWORD length = (DWORD)(prefix + (span.end - span.begin) + 1);
        HGLOBAL hFrame = ::GlobalAlloc(GMEM_MOVEABLE, length);
        // A frame that cannot be built is left out and the rest go on; the load fails only when no
        // frame is left.
        if (hFrame == nullptr) continue;
        BYTE* p = static_cast<BYTE*>(::GlobalLock(hFrame));
        if (p == nullptr) {
            ::GlobalFree(hFrame);
            continue;
        }
        std::memcpy(p, data, prefix);
        std::memcpy(p + prefix, data + span.begin, span.end - span.begin);
        p[length - 1] = 0x3B;
        ::GlobalUnlock(hFrame);
        IPicture* picture = LoadPicture(hFrame, length, TRUE);  // the stream frees the memory
        if (picture == nullptr) continue;
        // The frame list now holds the picture's reference, which Clear releases.
        m_frames.push_back({picture, span.width, span.height, span.left, span.top, span.delay, span.disposal});
    }
    return !m_frames.empty();
}

// Creates the off-screen bitmap that frames are drawn into and OnPaint copies from. It needs an
// existing window, so loading before the control is created fails.
BOOL CPictureEx::PrepareSurface(int width, int height) {
    if (!::IsWindow(m_hWnd)) return FALSE;
    HDC hdc = ::GetDC(m_hWnd);
    if (hdc == nullptr) return FALSE;
    m_hMemDC = ::CreateCompatibleDC(hdc);
    // The bitmap is made from the window's DC. A new memory DC holds a monochrome bitmap, so
    // making it from that would lose the colours.
    m_hBitmap = m_hMemDC != nullptr ? ::CreateCompatibleBitmap(hdc, width, height) : nullptr;
    ::ReleaseDC(m_hWnd, hdc);
    if (m_hBitmap == nullptr) return FALSE;  // Clear frees the DC
    // The DC's first bitmap is kept because Clear must select it back before deleting ours.
    m_hOldBitmap = (HBITMAP)::SelectObject(m_hMemDC, m_hBitmap);
    m_clrBk = ::GetSysColor(COLOR_BTNFACE);
    RECT all = {0, 0, width, height};
    ::FillRect(m_hMemDC, &all, ::GetSysColorBrush(COLOR_MENU));
    m_bReady = TRUE;
    return TRUE;
}

void CPictureEx::FillSurface(const RECT& rect) {
    HBRUSH brush = ::CreateSolidBrush(m_clrBk);
    ::FillRect(m_hMemDC, &rect, brush);
    ::DeleteObject(brush);
}

// Has no effect before a successful load, and each load resets the colour, so call it afterwards.
// The fill also covers a picture already drawn: a still comes back with the next Play, a running
// animation with its next frames.
void CPictureEx::SetBkColor(COLORREF color) {
    if (!m_bReady) return;
    m_clrBk = color;
    ::EnterCriticalSection(&m_surfaceLock);
    FillSurface(RECT{0, 0, m_nWidth, m_nHeight});
    ::LeaveCriticalSection(&m_surfaceLock);
}

void CPictureEx::Clear() {
    // The thread reads the frames and draws on the surface, so it is stopped before either is
    // released.
    StopAnimation();
    if (m_pStill != nullptr) m_pStill->Release();
    m_pStill = nullptr;
    for (GifFrame& frame : m_frames) frame.picture->Release();
    m_frames.clear();
    if (m_hMemDC != nullptr) {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
        // first.
        if (m_hOldBitmap != nullptr) ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
    }
    if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
    // A restore copy is still here when the animation stopped between showing a frame with
    // disposal 3 and disposing of it.
    if (m_hRestoreDC != nullptr) {
        if (m_hOldRestoreBitmap != nullptr) ::SelectObject(m_hRestoreDC, m_hOldRestoreBitmap);
        ::DeleteDC(m_hRestoreDC);
    }
    if (m_hRestoreBitmap != nullptr) ::DeleteObject(m_hRestoreBitmap);
    m_hMemDC = m_hRestoreDC = nullptr;
    m_hBitmap = m_hOldBitmap = m_hRestoreBitmap = m_hOldRestoreBitmap = nullptr;
    m_rcDraw = RECT{};
    m_nWidth = m_nHeight = 0;
    m_nCurrentFrame = 0;
    m_bGif = m_bReady = FALSE;
    m_clrBk = RGB(255, 255, 255);
}

void CPictureEx::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    // SendMessage waits, so the parent's handler finishes before the base class sees the click.
    // The control ID travels in lParam.
    if (parent != nullptr) parent->SendMessage(WM_PICTUREEX_CLICKED, 0, GetDlgCtrlID());
    CStatic::OnLButtonDown(nFlags, point);
}
