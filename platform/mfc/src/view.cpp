/*
 * Gives CView its runtime class record, with CWnd as base.
 */
#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
