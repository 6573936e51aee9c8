// CPictureEx: a static control showing a picture from a file or a resource; a
// GIF of two or more frames is animated by a thread of its own, each frame
// decoded by the system's picture loader and composed off screen.
#pragma once

#include <atomic>
#include <vector>

#include <ocidl.h>
#include <olectl.h>

#include "afxwin.h"

#define WM_PICTUREEX_CLICKED 6661

struct GifFrame {
    IPicture* picture = nullptr;
    int width = 0, height = 0;
    int left = 0, top = 0;
    int delay = -1;  // hundredths of a second, -1 without a graphic control extension
    int disposal = 0;
};

class CPictureEx : public CStatic {
public:
    CPictureEx();
    ~CPictureEx() override;

    BOOL LoadFromMemory(HGLOBAL hMemory, DWORD size);
    BOOL LoadFile(LPCTSTR path);
    BOOL LoadResourcePicture(LPCTSTR name, LPCTSTR type);
    BOOL Play();
    void StopAnimation();
    void Clear();

    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_clrBk; }
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
    int GetFrameCount() const { return IsAnimated() ? (int)m_frames.size() : 0; }
    BOOL IsGif() const { return m_bGif; }
    BOOL IsAnimated() const { return m_bGif && m_frames.size() > 1; }
    BOOL IsRunning() const { return m_bRunning; }
    void SetDrawRect(const RECT& rect) { m_rcDraw = rect; }
    RECT GetDrawRect() const { return m_rcDraw; }

protected:
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    BOOL LoadGif(const BYTE* data, DWORD size);
    BOOL LoadStill(HGLOBAL hMemory, DWORD size);
    BOOL PrepareSurface(int width, int height);
    void FillSurface(const RECT& rect);

    static DWORD WINAPI ThreadProc(LPVOID param);
    void Animate();
    void ShowFrame(const GifFrame& frame);
    void Dispose(const GifFrame& frame);
    static void RenderPicture(IPicture* picture, HDC hdc, int x, int y, int cx, int cy);

    RECT m_rcDraw = {};
    int m_nWidth = 0, m_nHeight = 0;
    COLORREF m_clrBk = RGB(255, 255, 255);
    int m_nCurrentFrame = 0;
    BOOL m_bGif = FALSE;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStop{false};
    BOOL m_bReady = FALSE;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hBitmap = nullptr, m_hOldBitmap = nullptr;
    HDC m_hRestoreDC = nullptr;
    HBITMAP m_hRestoreBitmap = nullptr, m_hOldRestoreBitmap = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStopEvent = nullptr;
    IPicture* m_pStill = nullptr;
    std::vector<GifFrame> m_frames;
    // The thread composes frames and WM_PAINT copies them on one surface DC:
    // held while either uses it, never while waiting.
    CRITICAL_SECTION m_surfaceLock;

    DECLARE_MESSAGE_MAP()
};
