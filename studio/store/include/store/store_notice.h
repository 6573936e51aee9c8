// What the store tab shows when it has no browser to show the store in.
#pragma once

#include <afxwin.h>

// The tab's area in the studio's dark colours with the notice that the store
// cannot be opened and what to do about it: the title 120 pixels down, the
// hint below it.
void PaintStoreUnavailable(CDC& dc, const CRect& area);
