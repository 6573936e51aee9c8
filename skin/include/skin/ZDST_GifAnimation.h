// An animated GIF played into a window: a worker thread composes the frames on an
// off-screen canvas with their delays and disposal methods and invalidates the
// window, whose paint handler copies the canvas with Draw.
#pragma once

#include "afxwin.h"
#include "skin/ZDST_GIFImage.h"

class AFX_EXT_CLASS ZDST_GifAnimation {
public:
    ZDST_GifAnimation();
    ~ZDST_GifAnimation();

    // Only the first call binds the animation to a window.
    void SetAnimationInfo(HWND hWnd, CPoint& ptPosition, COLORREF clrFill);
    bool LoadFromFile(LPCWSTR lpszPath);
    bool LoadFromMemroy(BYTE* pData, long nLength);
    bool LoadFromResource(LPCWSTR lpszName, LPCWSTR lpszType);

    void Play();
    void Stop();
    void Draw(CDC* pDC);
    void UnLoad();
    BOOL IsPlaying() const;

private:
    ZDST_GifAnimation(const ZDST_GifAnimation&) = delete;
    ZDST_GifAnimation& operator=(const ZDST_GifAnimation&) = delete;

    // One Play: its thread and its own stop request, so that a thread a Stop gave
    // up waiting for never takes the stop of a later Play, nor its playing state.
    struct Run;

    static UINT WINAPI _ThreadAnimation(void* pRun);
    void ThreadAnimation(Run& run);
    static void EndRun(Run* run);
    void EndRetiredRuns(DWORD waitMs);
    BOOL PrepareDC();
    void DisposeFrame(const tagGIFFrameInfo& frame);
    void FillCanvas(const RECT& rc);

    CPoint m_ptPosition;
    HWND m_hWnd;
    ZDST_GIFImage m_image;
    HDC m_hCanvasDC;
    HDC m_hSavedDC;
    HBITMAP m_hSavedBitmap;
    HGDIOBJ m_hSavedOldBitmap;
    BOOL m_bCanvasReady;
    HBITMAP m_hCanvasBitmap;
    HGDIOBJ m_hCanvasOldBitmap;
    COLORREF m_clrFill;
    Run* m_pRun;      // the playing one, or null
    Run* m_pRetired;  // told to stop, still ending: frames and canvas are theirs too
    // The threads render into the canvas while the UI thread copies it.
    CRITICAL_SECTION m_csCanvas;
};
