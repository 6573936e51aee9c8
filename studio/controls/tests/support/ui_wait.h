// Waiting on a UI thread without blocking it, mouse messages in client
// coordinates and screen pixels.
#pragma once

#include <functional>
#include <memory>

#include "afxwin.h"
#include "canvas.h"

// Dispatches what arrives for ms milliseconds.
void Pump(DWORD ms);
// Dispatches messages until done() holds; false when it still does not after the time.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);

// Sends a mouse message at the client point (x, y) with the key state.
LRESULT Mouse(CWnd* pWnd, UINT message, int x, int y, WPARAM keys = 0);
// A press and a release at the same point.
void Click(CWnd* pWnd, int x, int y);

COLORREF ScreenPixel(int x, int y);
// The window's client area as the screen shows it now, for many pixel reads.
std::unique_ptr<Canvas> CaptureClient(CWnd* pWnd);
// The client point of the window on the screen.
COLORREF ClientPixel(CWnd* pWnd, int x, int y);
