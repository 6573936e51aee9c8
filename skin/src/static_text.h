// Painting and hover tracking shared by the hyperlink and the coloured static.
#pragma once

#include "afxwin.h"

constexpr COLORREF kNoColour = 0xFFFFFFFF;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW;

// The window text, single line and vertically centred with an end ellipsis, aligned
// by SS_RIGHT / SS_CENTER, in the library default font over an optional background.
void DrawStaticText(CWnd& wnd, CDC& dc, const CRect& client, COLORREF back, COLORREF text);

// Asks for WM_MOUSELEAVE when the pointer leaves the window.
void TrackMouseLeave(HWND hWnd);
