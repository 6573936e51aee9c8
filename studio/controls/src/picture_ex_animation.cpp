// CPictureEx: showing the picture, the animation thread and painting.
#include "controls/PictureEx.h"

namespace {

// A frame without a graphic control extension shows as long as a short one.
DWORD FrameMilliseconds(int delay) { return delay > 4 ? (DWORD)delay * 10 : 100; }

// Holds the surface lock for a scope, so every way out of it, including break, gives the lock
// back. Copying is disabled because two objects would leave the section twice for one entry.
class SurfaceLock {
public:
    explicit SurfaceLock(CRITICAL_SECTION* cs) : m_cs(cs) { ::EnterCriticalSection(m_cs); }
    ~SurfaceLock() { ::LeaveCriticalSection(m_cs); }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};

}  // namespace

void CPictureEx::RenderPicture(IPicture* picture, HDC hdc, int x, int y, int cx, int cy) {
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    // HIMETRIC y grows upwards, so the source starts at hmHeight and runs with a negative height;
    // otherwise the picture would be drawn upside down.
    picture->Render(hdc, x, y, cx, cy, 0, hmHeight, hmWidth, -hmHeight, nullptr);
}

// Starts the thread for an animation, or draws a still once onto the surface. It returns FALSE
// until a load has succeeded.
BOOL CPictureEx::Play() {
    if (!m_bReady) return FALSE;
    if (IsAnimated()) {
        if (m_hThread != nullptr) return TRUE;  // already playing
        m_bStop = false;
        m_bRunning = true;
        // The thread is created suspended, so m_hThread is stored before any of its code runs.
        m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
        if (m_hThread == nullptr) {
            m_bRunning = false;
            return FALSE;
        }
        ::ResumeThread(m_hThread);
        return TRUE;
    }
    if (m_pStill == nullptr) return FALSE;
    {
        SurfaceLock lock(&m_surfaceLock);
        RenderPicture(m_pStill, m_hMemDC, 0, 0, m_nWidth, m_nHeight);
    }
    Invalidate(FALSE);
    return TRUE;
}

// Only the owner closes the thread handle, so it is released exactly once.
void CPictureEx::StopAnimation() {
    m_bRunning = false;
    m_bStop = true;
    // The event cuts short the frame delay the thread is waiting in, so stopping does not have to
    // sit out a long frame.
    if (m_hStopEvent != nullptr) ::SetEvent(m_hStopEvent);
    if (m_hThread != nullptr) {
        ::WaitForSingleObject(m_hThread, 5000);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    // Reset only after the wait, so the thread can still see the signal and the next Play starts
    // with it clear.
    if (m_hStopEvent != nullptr) ::ResetEvent(m_hStopEvent);
    m_bStop = false;
}

DWORD WINAPI CPictureEx::ThreadProc(LPVOID param) {
    CPictureEx* self = static_cast<CPictureEx*>(param);
    self->m_bRunning = true;
    self->Animate();
    self->m_bRunning = false;
    return 0;
}

void CPictureEx::Animate() {
    {
        SurfaceLock lock(&m_surfaceLock);
        // A stopped thread leaves its last frame undisposed, and m_nCurrentFrame still points to
        // it. Disposing of it here lets the loop show that frame again on a proper background.
        Dispose(m_frames[m_nCurrentFrame]);
    }
    while (!m_bStop) {
        const GifFrame& frame = m_frames[m_nCurrentFrame];
        ShowFrame(frame);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);  // painting stays on the window's thread
        // The wait is also the frame delay: a delay of 7 waits 70 ms, and 4 or less waits 100 ms.
        // A timeout moves on to the next frame; a signal leaves the loop with the frame still
        // shown.
        if (::WaitForSingleObject(m_hStopEvent, FrameMilliseconds(frame.delay)) != WAIT_TIMEOUT || m_bStop) break;
        // This lock lasts to the end of the pass, so OnPaint cannot copy the surface between the
        // disposal and the clearing at the wrap.
        SurfaceLock lock(&m_surfaceLock);
        Dispose(frame);
        // With three frames, index 2 steps to 3, wraps to 0, and the surface is cleared for the
        // new round.
        if (++m_nCurrentFrame == (int)m_frames.size()) {
            m_nCurrentFrame = 0;
            FillSurface(RECT{0, 0, m_nWidth, m_nHeight});
        }
    }
}

// Saves what a restoring frame covers, then draws the frame.
void CPictureEx::ShowFrame(const GifFrame& frame) {
    SurfaceLock lock(&m_surfaceLock);
    // Disposal 3 means "restore what was there", so the covered area must be copied before the
    // frame is drawn over it.
    if (frame.disposal == 3) {
        m_hRestoreDC = ::CreateCompatibleDC(m_hMemDC);
        m_hRestoreBitmap = ::CreateCompatibleBitmap(m_hMemDC, frame.width, frame.height);
        if (m_hRestoreDC != nullptr && m_hRestoreBitmap != nullptr) {
            m_hOldRestoreBitmap = (HBITMAP)::SelectObject(m_hRestoreDC, m_hRestoreBitmap);
            ::BitBlt(m_hRestoreDC, 0, 0, frame.width, frame.height, m_hMemDC, frame.left, frame.top, SRCCOPY);
        }
    }
    RenderPicture(frame.picture, m_hMemDC, frame.left, frame.top, frame.width, frame.height);
}

// Called with the surface locked.
void CPictureEx::Dispose(const GifFrame& frame) {
    // 2 fills the frame's rectangle with the background colour. Values other than 2 and 3 leave
    // the frame in place for the next one to draw over.
    if (frame.disposal == 2) {
        FillSurface(RECT{frame.left, frame.top, frame.left + frame.width, frame.top + frame.height});
    } else if (frame.disposal == 3 && m_hRestoreDC != nullptr) {
        ::BitBlt(m_hMemDC, frame.left, frame.top, frame.width, frame.height, m_hRestoreDC, 0, 0, SRCCOPY);
        ::SelectObject(m_hRestoreDC, m_hOldRestoreBitmap);
        ::DeleteDC(m_hRestoreDC);
        ::DeleteObject(m_hRestoreBitmap);
        // Cleared so that Clear does not free them again.
        m_hRestoreDC = nullptr;
        m_hRestoreBitmap = m_hOldRestoreBitmap = nullptr;
    }
}

void CPictureEx::OnDestroy() {
    // The thread invalidates m_hWnd, so it is stopped while the window still exists.
    StopAnimation();
    CStatic::OnDestroy();
}

void CPictureEx::OnPaint() {
    CPaintDC dc(this);
    if (!m_bReady) return;
    SurfaceLock lock(&m_surfaceLock);
    // Only the size of m_rcDraw counts, as drawing starts at 0, 0. An empty rectangle means the
    // picture's own size.
    const int cx = m_rcDraw.right - m_rcDraw.left, cy = m_rcDraw.bottom - m_rcDraw.top;
    if (cx <= 0) {
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
    } else {
        ::SetStretchBltMode(dc.GetSafeHdc(), COLORONCOLOR);
        ::StretchBlt(dc.GetSafeHdc(), 0, 0, cx, cy, m_hMemDC, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    }
}
