// ImageListCtrl: creation, the item operations, picture loading and the calls
// that other threads hand to the window's thread.
#include "controls/ImageListCtrl.h"

#include "controls/startup_picture_report.h"

#include "image_list_internal.h"
#include "picture_draw.h"
#include "tip_relay.h"

// Manages a grid of picture thumbnails with captions whose operations may be called from other
// threads. These go through RunOnWindowThread, or through OnWindowThread when they return a value,
// so while the window exists the work is done on the window's own thread. Functions starting with
// Do, and LoadItem, carry out the work itself and expect to be on that thread already. Most
// changes end with DoRecalcLayout and Invalidate, so layout is settled before the repaint.
BEGIN_MESSAGE_MAP(ImageListCtrl, CStatic)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_IMAGELIST_DELETE, OnDeleteCommand)
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_IMAGELIST_RUN, OnRunOnWindowThread)
END_MESSAGE_MAP()

CString ImageListItemPath(const CString& picturePath, const CString& name) {
    // Takes the picture's path up to its last dot and adds the extension of the name: "pics\a.png"
    // with "clip.mp4" gives "pics\a.mp4". A name without a dot is added whole, and a path without
    // a dot contributes nothing.
    const int pathDot = picturePath.ReverseFind(L'.');
    const int nameDot = name.ReverseFind(L'.');
    const CString base = pathDot >= 0 ? picturePath.Left(pathDot) : CString();
    return base + (nameDot >= 0 ? name.Mid(nameDot) : name);
}

ImageListCtrl::ImageListCtrl() = default;

ImageListCtrl::~ImageListCtrl() {
    // The window goes first, so no paint can use a thumbnail that is being deleted.
    DestroyWindow();
    for (ImageListItem& item : m_items)
        if (item.thumbnail != nullptr) ::DeleteObject(item.thumbnail);
    m_tooltip.DestroyWindow();
}

void ImageListCtrl::PreSubclassWindow() {
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    // Any earlier font is deleted first, because a CFont that still holds a handle cannot take a
    // new one.
    m_font.DeleteObject();
    // The size is in tenths of a point, so 100 means 10 points.
    m_font.CreatePointFont(100, L"微软雅黑");
    CStatic::PreSubclassWindow();
}

int ImageListCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    if (CStatic::OnCreate(lpcs) == -1) return -1;
    m_tooltip.Create(this, 0);
    // Setting a maximum width also lets the tip wrap over several lines.
    m_tooltip.SetMaxTipWidth(150);
    m_tooltip.AddTool(this, L"");
    m_tooltip.SetDelayTime(TTDT_AUTOPOP, 3000);
    m_tooltip.Activate(TRUE);
    return 0;
}

BOOL ImageListCtrl::PreTranslateMessage(MSG* pMsg) {
    controls::RelayMouseToTip(m_tooltip, pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

// --- calls from other threads -----------------------------------------------------------

void ImageListCtrl::RunOnWindowThread(const std::function<void()>& f) {
    HWND hWnd = m_hWnd;
    // Without a window there is no thread to hand over to, so the work runs in the caller. The
    // same happens on the window's own thread.
    if (hWnd == nullptr || ::GetWindowThreadProcessId(hWnd, nullptr) == ::GetCurrentThreadId()) {
        f();
        return;
    }
    // The window's thread runs it while this thread waits; that thread never waits
    // for this one, so the two cannot block each other.
    ::SendMessage(hWnd, WM_IMAGELIST_RUN, 0, (LPARAM)&f);
}

template <class F>
auto ImageListCtrl::OnWindowThread(F f) -> decltype(f()) {
    // The result is created empty and filled by the lambda, so F must return a type that has a
    // default value and can be assigned. The references stay valid because the call waits for the
    // work to finish.
    decltype(f()) result{};
    RunOnWindowThread([&] { result = f(); });
    return result;
}

// lParam points to a function object belonging to the sending thread. It stays alive because
// SendMessage does not return there until this handler has finished.
LRESULT ImageListCtrl::OnRunOnWindowThread(WPARAM, LPARAM lParam) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

// --- loading ----------------------------------------------------------------------------

bool ImageListCtrl::LoadItem(CString path, CString name, int index) {
    // The slot must already exist: callers that add an item insert an empty one first.
    if (index < 0 || index >= (int)m_items.size()) return false;
    // The picture is loaded and scaled into local objects, and the item is touched after that has
    // worked. A failure leaves the old thumbnail, path and name in place.
    CImage image;
    if (FAILED(image.Load(path))) {
        // While the studio starts, the main window tells every such name at once
        // when it is drawn.
        if (StartupPictureReport::Active()) {
            StartupPictureReport::Note(name);
            return false;
        }
        // Nothing touches the item after the box: while it is up, other calls may
        // change the grid.
        MessageBox(name + L"加载失败！", nullptr, MB_OK);
        return false;
    }
    HBITMAP thumbnail = controls::CreateZeroDib(kThumbnailSide, kThumbnailSide, true);
    if (thumbnail == nullptr) return false;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(hDC, thumbnail);
    controls::DrawPictureScaled(hDC, 0, 0, kThumbnailSide, kThumbnailSide, image);
    ::SelectObject(hDC, old);
    ::DeleteDC(hDC);

    ImageListItem& item = m_items[index];
    // The item owns its bitmap, so the old one is deleted before the handle is overwritten.
    if (item.thumbnail != nullptr) ::DeleteObject(item.thumbnail);
    item.thumbnail = thumbnail;
    item.path = ImageListItemPath(path, name);
    item.name = name;
    return true;
}

// --- operations -------------------------------------------------------------------------

void ImageListCtrl::AddItem(CString path, CString name) {
    RunOnWindowThread([&] { DoAddItem(path, name); });
}

void ImageListCtrl::DoAddItem(CString path, CString name) {
    m_items.push_back(ImageListItem());
    m_lastDblClicked = nullptr;
    // Outside start-up, an item whose picture fails to load stays in the list without a thumbnail.
    const int index = (int)m_items.size() - 1;
    // A picture that cannot be read at start-up is left out, not shown as an empty tile.
    if (!LoadItem(path, name, index) && StartupPictureReport::Active()) {
        m_items.pop_back();
        return;
    }
    if (m_hWnd == nullptr) return;
    // The cell the layout rule gives the new item (the owner lays out after a batch).
    const int columns = m_columns > 0 ? m_columns : 1;
    // With 4 columns, index 9 is row 2, column 1.
    const int row = index / columns, column = index % columns;
    const int left = column * (m_cellWidth + kCellGapX) + kCellMargin;
    // Rows scrolled off the top are subtracted, so the cell can lie outside the visible area.
    const int top = (row - m_firstRow) * (m_cellHeight + kCellGapY) + kCellMargin;
    CRect cell(left, top, left + m_cellWidth, top + m_cellHeight);
    InvalidateRect(&cell, FALSE);
}

void ImageListCtrl::InsertItem(CString path, CString name, int index) {
    RunOnWindowThread([&] {
        const int count = (int)m_items.size();
        // Inserting at the end is the same as adding, and it skips the extension check below.
        if (index == count) {
            DoAddItem(path, name);
            return;
        }
        if (index < 0 || index > count) return;
        const int dot = path.ReverseFind(L'.');
        CString ext = dot >= 0 ? path.Mid(dot + 1) : CString();
        ext.MakeLower();
        // The test is on the picture path, in lower case; with another extension nothing is
        // inserted.
        if (ext != L"jpg" && ext != L"bmp" && ext != L"png") return;
        const int nameDot = name.ReverseFind(L'.');
        m_items.insert(m_items.begin() + index, ImageListItem());
        // The path keeps the media file's extension (from the given name); the caption drops it.
        if (LoadItem(path, name, index) && index < (int)m_items.size() && nameDot >= 0)
            m_items[index].name = name.Left(nameDot);
        DoRecalcLayout();
        Invalidate(FALSE);
    });
}

bool ImageListCtrl::ReplaceItem(int index, CString path, CString name) {
    return OnWindowThread([&] {
        if (index < 0 || index >= (int)m_items.size()) return false;
        // If loading fails the item keeps its former picture, and the caller gets false.
        const bool loaded = LoadItem(path, name, index);
        DoRecalcLayout();
        Invalidate(FALSE);
        return loaded;
    });
}

bool ImageListCtrl::DeleteItem(int index) {
    return OnWindowThread([&] { return DoDeleteItem(index); });
}

bool ImageListCtrl::DoDeleteItem(int index) {
    if (index < 0 || index >= (int)m_items.size()) return false;
    // Erasing the item does not free its bitmap, so that happens first.
    if (m_items[index].thumbnail != nullptr) ::DeleteObject(m_items[index].thumbnail);
    m_items.erase(m_items.begin() + index);
    m_lastDblClicked = nullptr;
    DoRecalcLayout();
    Invalidate(FALSE);
    return true;
}

void ImageListCtrl::DeleteAllItems() {
    RunOnWindowThread([&] {
        for (ImageListItem& item : m_items)
            if (item.thumbnail != nullptr) ::DeleteObject(item.thumbnail);
        m_items.clear();
        m_lastDblClicked = nullptr;
        // The scroll position goes back to the top, as the old row no longer exists.
        m_firstRow = 0;
        DoRecalcLayout();
        Invalidate(FALSE);
    });
}

bool ImageListCtrl::DeleteItemsByName(CString name) {
    RunOnWindowThread([&] {
        // Runs backwards, so a deletion does not shift the items still to be checked.
        for (int i = (int)m_items.size() - 1; i >= 0; --i)
            if (m_items[i].name == name) DoDeleteItem(i);
    });
    // The result is true even if no item had the name.
    return true;
}

bool ImageListCtrl::SetItemSelected(int index, bool selected) {
    return OnWindowThread([&] {
        if (index < 0 || index >= (int)m_items.size()) return false;
        // Other items keep their selection, so several can be selected at once.
        m_items[index].selected = selected;
        DoRecalcLayout();
        Invalidate(FALSE);
        return true;
    });
}

bool ImageListCtrl::SelectItemByName(CString name, int selected) {
    return OnWindowThread([&] {
        for (int i = 0; i < (int)m_items.size(); ++i) {
            // The first item with the name is used and the search ends there.
            if (m_items[i].name != name) continue;
            m_items[i].selected = selected != 0;
            const int columns = m_columns > 0 ? m_columns : 1;
            const int fit = m_clientRect.Height() / (m_cellHeight + kCellGapY);
            // Scrolls so that the item's row is the last one that fits completely. Item 10 with 4
            // columns is in row 2; if 2 rows fit, the first visible row is 2 + 1 - 2 = 1. A
            // negative result becomes 0.
            const int first = i / columns + 1 - fit;
            m_firstRow = first > 0 ? first : 0;
            DoRecalcLayout();
            Invalidate(FALSE);
            return true;
        }
        return false;
    });
}

int ImageListCtrl::GetSelectedItem() {
    // With several items selected, the lowest index is returned; -1 means none.
    return OnWindowThread([&] {
        for (int i = 0; i < (int)m_items.size(); ++i)
            if (m_items[i].selected) return i;
        return -1;
    });
}

CString ImageListCtrl::GetItemPath(int index) {
    return OnWindowThread([&] {
        // A bad index gives the text "-1", not an empty string, so callers must compare with that.
        if (index < 0 || index >= (int)m_items.size()) return CString(L"-1");
        return m_items[index].path;
    });
}

int ImageListCtrl::GetItemCount() {
    return OnWindowThread([&] { return (int)m_items.size(); });
}

void ImageListCtrl::RecalcLayout() {
    RunOnWindowThread([&] { DoRecalcLayout(); });
}

void ImageListCtrl::SetItemSize(SIZE size) {
    RunOnWindowThread([&] {
        m_itemWidth = size.cx;
        m_itemHeight = size.cy;
        DoRecalcLayout();
        Invalidate(FALSE);
    });
}

void ImageListCtrl::Refresh(bool relayout) {
    RunOnWindowThread([&] {
        // Without relayout the cells keep their places and are simply drawn again.
        if (relayout) DoRecalcLayout();
        Invalidate(FALSE);
    });
}

void ImageListCtrl::SetBkColor(COLORREF color) {
    RunOnWindowThread([&] {
        m_bkColor = color;
        Invalidate(FALSE);
    });
}

void ImageListCtrl::SetTextColor(COLORREF color) {
    RunOnWindowThread([&] {
        m_textColor = color;
        Invalidate(FALSE);
    });
}

void ImageListCtrl::SetTextFont(int points, CString face) {
    RunOnWindowThread([&] {
        // The new font is made in a local object first, so a failure leaves the current one in
        // use.
        CFont font;
        if (!font.CreatePointFont(points * 10, face)) return;
        m_font.DeleteObject();
        // Detach hands over the handle, so the local object's destructor does not delete the font
        // now in use.
        m_font.Attach(font.Detach());
        Invalidate(FALSE);
    });
}
