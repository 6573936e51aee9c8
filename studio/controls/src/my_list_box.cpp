// CMyListBox: item painting, hover selection, the clicked text and the scroll skin.
#include "controls/MyListBox.h"

#include "atlimage.h"
#include "controls/SkinScrollWnd.h"

// Draws a fixed-height, owner-drawn list whose selection follows the mouse. PreCreateWindow notes
// the parent and forces the styles that the drawing relies on; hovering selects an item, and
// releasing the left button sends that item's text to the parent. SetScrollSkin loads a bitmap
// that the list owns and lends to the scroll frame around it.
IMPLEMENT_DYNAMIC(CMyListBox, CListBox)

BEGIN_MESSAGE_MAP(CMyListBox, CListBox)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const int kItemHeight = 20;
const int kTextLeft = 5;
}  // namespace

CMyListBox::CMyListBox() { m_font.CreatePointFont(100, L"微软雅黑"); }

CMyListBox::~CMyListBox() {
    // The window goes first, while the font and the skin bitmap it uses still exist.
    DestroyWindow();
    m_font.DeleteObject();
    if (m_hSkin != nullptr) ::DeleteObject(m_hSkin);
}

BOOL CMyListBox::PreCreateWindow(CREATESTRUCT& cs) {
    m_hOwner = cs.hwndParent;
    // Without LBS_SORT items keep the order of insertion. LBS_HASSTRINGS is needed because an
    // owner-drawn list otherwise stores no text for GetText to return.
    cs.style &= ~(LBS_SORT | LBS_OWNERDRAWVARIABLE);
    cs.style |= WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED |
                LBS_NOTIFY;
    return CListBox::PreCreateWindow(cs);
}

void CMyListBox::SetColors(COLORREF background) {
    m_clrNormalBk = background;
    m_clrSelectedBk = RGB(255, 255, 255);
    m_clrNormalText = RGB(255, 255, 255);
    m_clrSelectedText = RGB(90, 90, 90);
}

void CMyListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = kItemHeight; }

void CMyListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An empty list can be asked to draw item -1 for its focus, which the cast to int exposes.
    if ((int)dis->itemID < 0 || (int)dis->itemID >= GetCount()) return;
    const CRect item(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    CDC* target = CDC::FromHandle(dis->hDC);
    CDC mem;
    // The item is composed in memory and copied in one step, so the background never shows before
    // its text.
    mem.CreateCompatibleDC(target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(target, item.Width(), item.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, item.Width(), item.Height(), selected ? m_clrSelectedBk : m_clrNormalBk);
    CString text;
    GetText(dis->itemID, text);
    if (selected) text = L" " + text;
    CFont* oldFont = mem.SelectObject(&m_font);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(selected ? m_clrSelectedText : m_clrNormalText);
    mem.TextOut(kTextLeft, 0, text);
    target->BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
    // A GDI object must not be deleted while selected into a DC, so the old ones go back before
    // the destructors run.
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
}

BOOL CMyListBox::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(rc, m_clrNormalBk);
    return TRUE;
}

void CMyListBox::OnMouseMove(UINT nFlags, CPoint point) {
    BOOL outside = TRUE;
    const UINT index = ItemFromPoint(point, outside);
    // Setting the selection again would repaint on each mouse move, hence the comparison.
    // SetCurSel sends no LBN_SELCHANGE to the parent.
    if (!outside && (int)index != GetCurSel()) SetCurSel((int)index);
    CListBox::OnMouseMove(nFlags, point);
}

void CMyListBox::OnLButtonUp(UINT nFlags, CPoint point) {
    // The message carries a pointer into m_strCurrent, which the next click overwrites; a receiver
    // that needs the text later must copy it.
    const int selected = GetCurSel();
    if (m_hOwner != nullptr && GetCount() > 0 && selected >= 0) {
        // Read whole: an item may be longer than any fixed buffer.
        GetText(selected, m_strCurrent);
        ::SendMessage(m_hOwner, WM_MYLISTBOX_CLICKED, (WPARAM)(LPCTSTR)m_strCurrent, GetDlgCtrlID());
    }
    CListBox::OnLButtonUp(nFlags, point);
}

void CMyListBox::SetScrollSkin(CString path) {
    CSkinScrollWnd* frame = CSkinScrollWnd::FromHosted(m_hWnd);
    // The old bitmap is deleted after the frame has been given its replacement, or null on
    // failure, so the frame is not left holding a deleted handle.
    HBITMAP previous = m_hSkin;
    m_hSkin = nullptr;
    CImage image;
    if (FAILED(image.Load(path))) {
        if (frame != nullptr) frame->SetBitmap(nullptr);
        if (previous != nullptr) ::DeleteObject(previous);
        MessageBox(L"载入图片失败！");
        return;
    }
    // Detach takes the bitmap from the CImage, whose destructor would otherwise delete it.
    m_hSkin = image.Detach();
    if (frame != nullptr)
        frame->SetBitmap(m_hSkin);
    else
        CSkinScrollWnd::Attach(this, m_hSkin);
    if (previous != nullptr) ::DeleteObject(previous);
}
