// ZDST_GifAnimation: frames composed on a canvas by a worker thread, copied by Draw.
#include "skin/ZDST_GifAnimation.h"

#include <process.h>

#include "gif_render.h"

namespace {

const DWORD kStopWaitMs = 5000;
const int kNoControlDelay = 65535;

// How long a frame stays. A frame without a control extension (every GIF87a frame)
// keeps 65535 in its record but must not freeze the animation for 655 s.
DWORD FrameWaitMs(int delay) {
    if (delay <= 4 || delay == kNoControlDelay) return 100;
    return (DWORD)delay * 10;
}

class CanvasLock {
public:
    explicit CanvasLock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CanvasLock() { ::LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION& m_cs;
};

}  // namespace

ZDST_GifAnimation::ZDST_GifAnimation()
    : m_ptPosition(0, 0),
      m_bPlaying(FALSE),
      m_bStopRequested(FALSE),
      m_hWnd(nullptr),
      m_hCanvasDC(nullptr),
      m_hSavedDC(nullptr),
      m_hSavedBitmap(nullptr),
      m_hSavedOldBitmap(nullptr),
      m_bCanvasReady(FALSE),
      m_hCanvasBitmap(nullptr),
      m_hCanvasOldBitmap(nullptr),
      m_clrFill(0xFFFFFF),
      m_hThread(nullptr),
      m_hStopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    ::InitializeCriticalSection(&m_csCanvas);
}

ZDST_GifAnimation::~ZDST_GifAnimation() {
    UnLoad();
    if (m_hStopEvent != nullptr) ::CloseHandle(m_hStopEvent);
    ::DeleteCriticalSection(&m_csCanvas);
}

void ZDST_GifAnimation::SetAnimationInfo(HWND hWnd, CPoint& ptPosition, COLORREF clrFill) {
    if (m_hWnd != nullptr) return;
    m_hWnd = hWnd;
    m_ptPosition = ptPosition;
    m_clrFill = clrFill;
    if (!m_bCanvasReady) PrepareDC();
}

// The loads hold the canvas lock so a running thread never sees frames half replaced.
bool ZDST_GifAnimation::LoadFromFile(LPCWSTR lpszPath) {
    CanvasLock lock(m_csCanvas);
    const bool ok = m_image.LoadFromFile(lpszPath);
    if (ok && !m_bCanvasReady) PrepareDC();
    return ok;
}

bool ZDST_GifAnimation::LoadFromMemroy(BYTE* pData, long nLength) {
    CanvasLock lock(m_csCanvas);
    const bool ok = m_image.LoadFromMemroy(pData, nLength);
    if (ok && !m_bCanvasReady) PrepareDC();
    return ok;
}

bool ZDST_GifAnimation::LoadFromResource(LPCWSTR lpszName, LPCWSTR lpszType) {
    CanvasLock lock(m_csCanvas);
    const bool ok = m_image.LoadFromResource(lpszName, lpszType);
    if (ok && !m_bCanvasReady) PrepareDC();
    return ok;
}

BOOL ZDST_GifAnimation::PrepareDC() {
    if (m_hWnd == nullptr || m_image.IsNull()) return FALSE;
    HDC hWndDC = ::GetDC(m_hWnd);
    if (hWndDC == nullptr) return FALSE;
    HDC hDC = ::CreateCompatibleDC(hWndDC);
    HBITMAP hBitmap = hDC != nullptr ? ::CreateCompatibleBitmap(hWndDC, m_image.GetWidth(), m_image.GetHeight()) : nullptr;
    ::ReleaseDC(m_hWnd, hWndDC);
    if (hBitmap == nullptr) {
        if (hDC != nullptr) ::DeleteDC(hDC);
        return FALSE;
    }
    m_hCanvasDC = hDC;
    m_hCanvasBitmap = hBitmap;
    m_hCanvasOldBitmap = ::SelectObject(hDC, hBitmap);
    RECT all = {0, 0, m_image.GetWidth(), m_image.GetHeight()};
    FillCanvas(all);
    m_bCanvasReady = TRUE;
    return TRUE;
}

void ZDST_GifAnimation::FillCanvas(const RECT& rc) {
    if (m_hCanvasDC == nullptr) return;
    HBRUSH hBrush = ::CreateSolidBrush(m_clrFill);
    ::FillRect(m_hCanvasDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

void ZDST_GifAnimation::Play() {
    if (m_hWnd == nullptr || m_image.IsNull()) return;
    if (m_hThread != nullptr) {
        if (::WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) return;
        // Ended on its own (no frames left), or after a Stop that gave up waiting
        // for it: that stop request is spent and must not end the new thread.
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        ::ResetEvent(m_hStopEvent);
        m_bStopRequested = FALSE;
    }
    if (m_image.GetFrameCount() == 1) {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC == nullptr) return;
        m_image.SetFrameIndex(0);
        RenderGifFrame(hDC, m_ptPosition.x, m_ptPosition.y, *m_image.GetCurrentFrame());
        ::ReleaseDC(m_hWnd, hDC);
        return;
    }
    m_hThread = (HANDLE)_beginthreadex(nullptr, 0, &_ThreadAnimation, this, CREATE_SUSPENDED, nullptr);
    if (m_hThread != nullptr) ::ResumeThread(m_hThread);
}

void ZDST_GifAnimation::Stop() {
    m_bPlaying = FALSE;
    m_bStopRequested = TRUE;
    ::SetEvent(m_hStopEvent);
    if (m_hThread != nullptr) {
        if (::WaitForSingleObject(m_hThread, kStopWaitMs) != WAIT_OBJECT_0)
            return;  // still alive: the stop stays requested and UnLoad waits for it
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    ::ResetEvent(m_hStopEvent);
    m_bStopRequested = FALSE;
}

void ZDST_GifAnimation::Draw(CDC* pDC) {
    if (pDC == nullptr) return;
    CanvasLock lock(m_csCanvas);
    if (m_image.IsNull() || !m_bCanvasReady) return;
    ::BitBlt(pDC->GetSafeHdc(), m_ptPosition.x, m_ptPosition.y, m_image.GetWidth(), m_image.GetHeight(), m_hCanvasDC, 0,
             0, SRCCOPY);
}

void ZDST_GifAnimation::UnLoad() {
    Stop();
    if (m_hThread != nullptr) {
        // Frames and canvas are the thread's until it ends; it has been told to stop.
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        ::ResetEvent(m_hStopEvent);
        m_bStopRequested = FALSE;
    }
    CanvasLock lock(m_csCanvas);
    m_image.DestroyImage();
    if (m_hSavedDC != nullptr) {
        ::SelectObject(m_hSavedDC, m_hSavedOldBitmap);
        ::DeleteDC(m_hSavedDC);
        m_hSavedDC = nullptr;
    }
    if (m_hSavedBitmap != nullptr) ::DeleteObject(m_hSavedBitmap);
    m_hSavedBitmap = nullptr;
    m_hSavedOldBitmap = nullptr;
    if (m_hCanvasDC != nullptr) {
        ::SelectObject(m_hCanvasDC, m_hCanvasOldBitmap);
        ::DeleteDC(m_hCanvasDC);
        m_hCanvasDC = nullptr;
    }
    if (m_hCanvasBitmap != nullptr) ::DeleteObject(m_hCanvasBitmap);
    m_hCanvasBitmap = nullptr;
    m_hCanvasOldBitmap = nullptr;
    m_bCanvasReady = FALSE;
}

BOOL ZDST_GifAnimation::IsPlaying() const { return m_bPlaying; }

UINT WINAPI ZDST_GifAnimation::_ThreadAnimation(void* pAnimation) {
    ZDST_GifAnimation* pThis = static_cast<ZDST_GifAnimation*>(pAnimation);
    pThis->m_bPlaying = TRUE;
    pThis->ThreadAnimation();
    pThis->m_bPlaying = FALSE;
    return 0;
}

// Disposal 2 clears the frame to the fill colour, 3 puts back what lay under it.
void ZDST_GifAnimation::DisposeFrame(const tagGIFFrameInfo& frame) {
    RECT rc = {frame.wLeft, frame.wTop, frame.wLeft + frame.wWidth, frame.wTop + frame.wHeight};
    if (frame.nDisposal == 2) {
        FillCanvas(rc);
    } else if (frame.nDisposal == 3 && m_hSavedDC != nullptr) {
        if (m_hCanvasDC != nullptr)
            ::BitBlt(m_hCanvasDC, rc.left, rc.top, frame.wWidth, frame.wHeight, m_hSavedDC, 0, 0, SRCCOPY);
        ::SelectObject(m_hSavedDC, m_hSavedOldBitmap);
        ::DeleteDC(m_hSavedDC);
        ::DeleteObject(m_hSavedBitmap);
        m_hSavedDC = nullptr;
        m_hSavedBitmap = nullptr;
        m_hSavedOldBitmap = nullptr;
    }
}

void ZDST_GifAnimation::ThreadAnimation() {
    {
        // A restarted animation continues from a clean canvas.
        CanvasLock lock(m_csCanvas);
        if (const tagGIFFrameInfo* pFrame = m_image.GetCurrentFrame()) DisposeFrame(*pFrame);
    }
    while (!m_bStopRequested) {
        tagGIFFrameInfo frame;
        {
            CanvasLock lock(m_csCanvas);
            const tagGIFFrameInfo* pFrame = m_image.GetCurrentFrame();
            if (pFrame == nullptr) break;
            frame = *pFrame;
            if (frame.nDisposal == 3 && m_hCanvasDC != nullptr && m_hSavedDC == nullptr) {
                m_hSavedDC = ::CreateCompatibleDC(m_hCanvasDC);
                m_hSavedBitmap = m_hSavedDC != nullptr ? ::CreateCompatibleBitmap(m_hCanvasDC, frame.wWidth, frame.wHeight)
                                                       : nullptr;
                if (m_hSavedBitmap != nullptr) {
                    m_hSavedOldBitmap = ::SelectObject(m_hSavedDC, m_hSavedBitmap);
                    ::BitBlt(m_hSavedDC, 0, 0, frame.wWidth, frame.wHeight, m_hCanvasDC, frame.wLeft, frame.wTop, SRCCOPY);
                } else if (m_hSavedDC != nullptr) {
                    ::DeleteDC(m_hSavedDC);
                    m_hSavedDC = nullptr;
                }
            }
            if (m_hCanvasDC != nullptr) RenderGifFrame(m_hCanvasDC, 0, 0, frame);
        }
        RECT rc = {m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_image.GetWidth(),
                   m_ptPosition.y + m_image.GetHeight()};
        ::InvalidateRect(m_hWnd, &rc, FALSE);
        if (m_bStopRequested) break;
        ::WaitForSingleObject(m_hStopEvent, FrameWaitMs(frame.nDelay));
        if (m_bStopRequested) break;

        CanvasLock lock(m_csCanvas);
        DisposeFrame(frame);
        const INT_PTR next = m_image.GetCurrentIndex() + 1;
        if (next >= m_image.GetFrameCount()) {
            m_image.SetFrameIndex(0);
            RECT all = {0, 0, m_image.GetWidth(), m_image.GetHeight()};
            FillCanvas(all);
        } else {
            m_image.SetFrameIndex(next);
        }
    }
}
