// ZDST_GifAnimation: frames composed on a canvas by a worker thread, copied by Draw.
#include "skin/ZDST_GifAnimation.h"

#include <process.h>

#include "gif_render.h"

namespace {

// Longest time Stop holds up its caller before it puts a thread that has not ended on the retired
// list.
const DWORD kStopWaitMs = 5000;
const int kNoControlDelay = 65535;

// How long a frame stays. A frame without a control extension (every GIF87a frame)
// keeps 65535 in its record but must not freeze the animation for 655 s.
DWORD FrameWaitMs(int delay) {
    // Delays count in units of 10 ms: 7 waits 70 ms, while 4 or less, zero included, waits 100 ms.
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

// State of one worker thread. Each Play that starts a thread makes its own Run, so a stop request
// meant for an old thread cannot reach a new one. The thread uses it to its end, so it may be
// freed only after that; next links it into m_pRetired.
struct ZDST_GifAnimation::Run {
    ZDST_GifAnimation* owner;
    HANDLE thread;
    HANDLE stopEvent;
    volatile LONG stop;
    volatile LONG playing;
    Run* next;
};

ZDST_GifAnimation::ZDST_GifAnimation()
    : m_ptPosition(0, 0),
      m_hWnd(nullptr),
      m_hCanvasDC(nullptr),
      m_hSavedDC(nullptr),
      m_hSavedBitmap(nullptr),
      m_hSavedOldBitmap(nullptr),
      m_bCanvasReady(FALSE),
      m_hCanvasBitmap(nullptr),
      m_hCanvasOldBitmap(nullptr),
      m_clrFill(0xFFFFFF),
      m_pRun(nullptr),
      m_pRetired(nullptr) {
    ::InitializeCriticalSection(&m_csCanvas);
}

ZDST_GifAnimation::~ZDST_GifAnimation() {
    UnLoad();
    ::DeleteCriticalSection(&m_csCanvas);
}

void ZDST_GifAnimation::SetAnimationInfo(HWND hWnd, CPoint& ptPosition, COLORREF clrFill) {
    if (m_hWnd != nullptr) return;
    m_hWnd = hWnd;
    m_ptPosition = ptPosition;
    m_clrFill = clrFill;
    // The canvas needs both window and image. This call and the loads each try it, so they may
    // come in either order.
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
    EndRetiredRuns(0);
    if (m_pRun != nullptr) {
        if (::WaitForSingleObject(m_pRun->thread, 0) == WAIT_TIMEOUT) return;  // one thread plays
        EndRun(m_pRun);  // it ran out of frames
        m_pRun = nullptr;
    }
    // A single frame needs no thread: it is drawn straight to the window once, at m_ptPosition,
    // without going through the canvas.
    if (m_image.GetFrameCount() == 1) {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC == nullptr) return;
        m_image.SetFrameIndex(0);
        RenderGifFrame(hDC, m_ptPosition.x, m_ptPosition.y, *m_image.GetCurrentFrame());
        ::ReleaseDC(m_hWnd, hDC);
        return;
    }
    // A thread that an earlier Stop gave up on may still live: this one has its
    // own stop request and starts at once.
    Run* run = new Run{this, nullptr, ::CreateEventW(nullptr, TRUE, FALSE, nullptr), 0, 1, nullptr};
    if (run->stopEvent != nullptr)
        run->thread = (HANDLE)_beginthreadex(nullptr, 0, &_ThreadAnimation, run, CREATE_SUSPENDED, nullptr);
    // Null when either the event or the thread could not be made; EndRun closes whichever exists.
    if (run->thread == nullptr) {
        EndRun(run);
        return;
    }
    // The thread was created suspended, so its handle and m_pRun are in place before it takes its
    // first step.
    m_pRun = run;
    ::ResumeThread(run->thread);
}

void ZDST_GifAnimation::Stop() {
    Run* run = m_pRun;
    m_pRun = nullptr;
    if (run != nullptr) {
        run->playing = 0;
        // The flag must be set before the event: the event cuts the frame delay short, and the
        // thread then looks at the flag to see whether to leave.
        run->stop = 1;
        ::SetEvent(run->stopEvent);
        if (::WaitForSingleObject(run->thread, kStopWaitMs) == WAIT_OBJECT_0) {
            EndRun(run);
        } else {
            // Still alive: it ends once it runs again, and UnLoad waits for it.
            run->next = m_pRetired;
            m_pRetired = run;
        }
    }
    EndRetiredRuns(0);
}

void ZDST_GifAnimation::EndRun(Run* run) {
    if (run->thread != nullptr) ::CloseHandle(run->thread);
    if (run->stopEvent != nullptr) ::CloseHandle(run->stopEvent);
    delete run;
}

// Closes the retired runs whose threads end within waitMs.
void ZDST_GifAnimation::EndRetiredRuns(DWORD waitMs) {
    // link points at the pointer that leads to the current run, the list head or a next field, so
    // removing a run needs no special case for the first.
    for (Run** link = &m_pRetired; *link != nullptr;) {
        Run* run = *link;
        if (::WaitForSingleObject(run->thread, waitMs) != WAIT_OBJECT_0) {
            link = &run->next;
            continue;
        }
        *link = run->next;
        EndRun(run);
    }
}

void ZDST_GifAnimation::Draw(CDC* pDC) {
    if (pDC == nullptr) return;
    CanvasLock lock(m_csCanvas);
    if (m_image.IsNull() || !m_bCanvasReady) return;
    ::BitBlt(pDC->GetSafeHdc(), m_ptPosition.x, m_ptPosition.y, m_image.GetWidth(), m_image.GetHeight(), m_hCanvasDC, 0,
             0, SRCCOPY);
}

void ZDST_GifAnimation::UnLoad() {
    // Stop and the endless wait must run before the lock is taken. A thread sees its stop request
    // under that same lock, so waiting for it while holding the lock might never end.
    Stop();
    // Frames and canvas are the threads' until they end; they have been told to stop.
    EndRetiredRuns(INFINITE);
    CanvasLock lock(m_csCanvas);
    m_image.DestroyImage();
    // A saved background is left over when a thread stopped between drawing a disposal 3 frame and
    // disposing of it.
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
    // The window stays set, so a later load can prepare a new canvas.
    m_bCanvasReady = FALSE;
}

// Also false once the thread has ended by itself, though m_pRun is kept until the next Play or
// Stop. A single-frame image does not count as playing.
BOOL ZDST_GifAnimation::IsPlaying() const { return m_pRun != nullptr && m_pRun->playing != 0; }

UINT WINAPI ZDST_GifAnimation::_ThreadAnimation(void* pRun) {
    Run* run = static_cast<Run*>(pRun);
    run->owner->ThreadAnimation(*run);
    run->playing = 0;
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
        // A null m_hSavedDC marks the background as used up, so the next disposal 3 frame saves a
        // fresh one.
        m_hSavedDC = nullptr;
        m_hSavedBitmap = nullptr;
        m_hSavedOldBitmap = nullptr;
    }
}

// Every step looks at its own stop request under the canvas lock: once stopped,
// a thread touches neither frames nor canvas again, whatever plays after it.
void ZDST_GifAnimation::ThreadAnimation(Run& run) {
    {
        // A restarted animation continues from a clean canvas.
        CanvasLock lock(m_csCanvas);
        if (run.stop) return;
        // A stop during the frame delay returns before the frame is disposed of, so the frame last
        // shown may still be on the canvas and is disposed of here.
        if (const tagGIFFrameInfo* pFrame = m_image.GetCurrentFrame()) DisposeFrame(*pFrame);
    }
    for (;;) {
        tagGIFFrameInfo frame;
        RECT rc;
        {
            CanvasLock lock(m_csCanvas);
            if (run.stop) return;
            const tagGIFFrameInfo* pFrame = m_image.GetCurrentFrame();
            if (pFrame == nullptr) return;
            // A copy, because the lock is dropped during the delay and a load may replace the
            // frames meanwhile. DisposeFrame needs nothing but its rectangle and disposal values.
            frame = *pFrame;
            // The background must be saved before RenderGifFrame covers it. A frame at 10, 20 is
            // stored at 0, 0 of a bitmap of its own size.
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
            // Frames are drawn relative to 0, 0 of the canvas; the position in the window is added
            // here and in Draw. The delay below runs without the lock, so Draw can copy the canvas
            // meanwhile.
            rc = {m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_image.GetWidth(),
                  m_ptPosition.y + m_image.GetHeight()};
        }
        ::InvalidateRect(m_hWnd, &rc, FALSE);
        ::WaitForSingleObject(run.stopEvent, FrameWaitMs(frame.nDelay));

        CanvasLock lock(m_csCanvas);
        if (run.stop) return;
        DisposeFrame(frame);
        const INT_PTR next = m_image.GetCurrentIndex() + 1;
        // With 3 frames, index 2 gives 3, so the animation starts again at 0 on a canvas filled
        // with the fill colour; it goes round until stopped.
        if (next >= m_image.GetFrameCount()) {
            m_image.SetFrameIndex(0);
            RECT all = {0, 0, m_image.GetWidth(), m_image.GetHeight()};
            FillCanvas(all);
        } else {
            m_image.SetFrameIndex(next);
        }
    }
}
