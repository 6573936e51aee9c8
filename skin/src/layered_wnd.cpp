// The layered companion window: UpdateLayeredWindow with the caller's bitmap, then a
// window region with the owner's children and the hole cut out.
#include "skin/ZDMFC_LayeredWnd.h"

namespace {

// What EnumChildProc needs: the owner whose direct children are cut and the region.
struct ChildCut {
    HWND owner;
    HRGN region;
};

}  // namespace

BEGIN_MESSAGE_MAP(ZDMFC_LayeredWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

ZDMFC_LayeredWnd::ZDMFC_LayeredWnd() : m_pOwner(nullptr) {}

ZDMFC_LayeredWnd::~ZDMFC_LayeredWnd() = default;

// Style 0 has neither WS_CHILD nor WS_VISIBLE, so the result is a top-level window owned by the
// given one, and it starts hidden.
void ZDMFC_LayeredWnd::CreateLayered(CWnd* owner, CRect& rect) {
    if (!owner || !owner->GetSafeHwnd()) return;
    m_pOwner = owner;
    CreateEx(WS_EX_LAYERED, L"STATIC", L"", 0, rect, owner, 0);
}

// The size comes from the bitmap selected into source, and the window is resized to it while
// keeping its position. The hole is given in pixels of that bitmap.
void ZDMFC_LayeredWnd::InitLayeredArea(CDC* source, BYTE alpha, CRect& hole, CPoint& corner, bool excludeChildren) {
    if (!source || !source->GetSafeHdc() || !m_hWnd) return;
    BITMAP info = {};
    HGDIOBJ bitmap = ::GetCurrentObject(source->GetSafeHdc(), OBJ_BITMAP);
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth == 0 || info.bmHeight == 0) return;
    const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;

    SIZE size = {width, height};
    POINT origin = {0, 0};
    // The bitmap's own alpha channel is used, which Windows expects with premultiplied colours;
    // the alpha argument fades the whole picture on top of that.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    HDC client = ::GetDC(m_hWnd);
    ::UpdateLayeredWindow(m_hWnd, client, nullptr, &size, source->GetSafeHdc(), &origin, 0, &blend, ULW_ALPHA);
    ::ReleaseDC(m_hWnd, client);

    HRGN region = ::CreateRectRgn(0, 0, width, height);
    if (excludeChildren && m_pOwner && m_pOwner->GetSafeHwnd()) {
        ChildCut cut = {m_pOwner->GetSafeHwnd(), region};
        ::EnumChildWindows(cut.owner, EnumChildProc, (LPARAM)&cut);
    }
    if (!hole.IsRectEmpty()) {
        // The rounded region stops one pixel short of the far edges it is given, so a hole with
        // right 110 and bottom 60 is passed as 111 and 61.
        HRGN rounded = ::CreateRoundRectRgn(hole.left, hole.top, hole.right + 1, hole.bottom + 1, corner.x, corner.y);
        ::CombineRgn(region, region, rounded, RGN_DIFF);
        ::DeleteObject(rounded);
    }
    // The window owns the region from here on.
    if (!::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
}

void ZDMFC_LayeredWnd::InitLayeredArea(ZDST_Image& image, BYTE alpha, CRect& hole, CPoint& corner,
                                       bool excludeChildren) {
    const int width = image.GetWidth(), height = image.GetHeight();
    if (width == 0 || height == 0) return;
    ZDST_Image canvas;
    if (!canvas.Create(width, height, nullptr)) return;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // The other overload reads its size from the DC's current bitmap, so the canvas has to be
    // selected before the call.
    HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), canvas.GetBitmap());
    image.DrawImage(&memory, 0, 0, width, height);
    InitLayeredArea(&memory, alpha, hole, corner, excludeChildren);
    ::SelectObject(memory.GetSafeHdc(), old);
    memory.DeleteDC();
}

BOOL CALLBACK ZDMFC_LayeredWnd::EnumChildProc(HWND hWnd, LPARAM lParam) {
    ChildCut* cut = (ChildCut*)lParam;
    RECT rect;
    // EnumChildWindows also visits grandchildren; they lie inside a direct child that has its own
    // turn, so they are passed over.
    if (::GetParent(hWnd) != cut->owner || !::GetWindowRect(hWnd, &rect) || ::IsRectEmpty(&rect)) return TRUE;
    ::MapWindowPoints(nullptr, cut->owner, (POINT*)&rect, 2);
    // The rectangle is now in the owner's client coordinates, while the region counts from this
    // window's corner. The cuts line up when the two origins coincide.
    HRGN child = ::CreateRectRgnIndirect(&rect);
    ::CombineRgn(cut->region, cut->region, child, RGN_DIFF);
    ::DeleteObject(child);
    return TRUE;
}

// Closing is handed to the owner, and the default handling that would destroy this window is not
// called.
void ZDMFC_LayeredWnd::OnClose() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->PostMessageW(WM_CLOSE);
}

void ZDMFC_LayeredWnd::OnSetFocus(CWnd*) {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetFocus();
}
