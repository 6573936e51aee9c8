// Skinned standard scroll bars: the library keeps its own copy of a registered
// window's scroll-bar state and paints the window's bars from a skin bitmap
// (16 x 16 cells; row 0 the vertical bar, row 1 the horizontal one) whenever one
// of these calls redraws. The window is not subclassed: the system still paints
// its own bars at the next non-client paint.
#pragma once

#include "afxwin.h"

extern "C" {
// Registers the window with a bitmap that stays the caller's.
AFX_EXT_API BOOL SkinSB_InitH(HWND hwnd, HBITMAP skin);
// Registers the window with a bitmap loaded from a file (freed again by SkinSB_Uninit);
// a file that does not load still registers the window.
AFX_EXT_API BOOL SkinSB_Init(HWND hwnd, LPCWSTR bitmapFile);
// Forgets the window and hands the emulated state back to the system's bars.
AFX_EXT_API BOOL SkinSB_Uninit(HWND hwnd);
AFX_EXT_API BOOL SkinSB_IsValid(HWND hwnd);
AFX_EXT_API BOOL SkinSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si);
AFX_EXT_API int SkinSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw);
AFX_EXT_API int SkinSB_GetScrollPos(HWND hwnd, int bar);
AFX_EXT_API int SkinSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
AFX_EXT_API BOOL SkinSB_GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max);
AFX_EXT_API BOOL SkinSB_SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
// Works on any window: switches the style bits (SB_CTL shows or hides the window).
AFX_EXT_API BOOL SkinSB_ShowScrollBar(HWND hwnd, int bar, BOOL show);
AFX_EXT_API BOOL SkinSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows);
}
