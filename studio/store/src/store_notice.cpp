/*
 * Paints the notice shown in place of the store page when the browser engine did not start. It
 * fills the area first, then draws a one-line title and, below it, a wrapped hint, both centred.
 */
#include "store/store_notice.h"

namespace {

const wchar_t kTitleText[] = L"无法打开素材商城";
const wchar_t kHintText[] = L"浏览器组件未能启动。\r\n请确认已安装 Chrome、Edge 或 Chromium，然后重新启动工作室。";
const COLORREF kBack = RGB(0x1D, 0x1D, 0x1D);
const COLORREF kTitle = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kHint = RGB(0xA5, 0xA5, 0xA5);

}  // namespace

void PaintStoreUnavailable(CDC& dc, const CRect& area) {
    dc.FillSolidRect(&area, kBack);
    CFont title, hint;
    // The size is in tenths of a point: 160 is 16 points.
    title.CreatePointFont(160, L"微软雅黑");
    hint.CreatePointFont(110, L"微软雅黑");
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&title);
    dc.SetTextColor(kTitle);
    CRect at(area.left + 20, area.top + 120, area.right - 20, area.top + 150);
    dc.DrawText(kTitleText, -1, &at, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(&hint);
    dc.SetTextColor(kHint);
    at = CRect(area.left + 40, area.top + 165, area.right - 40, area.top + 225);
    dc.DrawText(kHintText, -1, &at, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // The fonts are destroyed on return and must not be selected in the caller's DC by then.
    dc.SelectObject(old);
}
