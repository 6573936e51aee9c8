// ImageListCtrl: a vertically scrolled grid of picture thumbnails with one-line
// captions, drawn double-buffered, with single or multiple selection, a caption
// tooltip, a right-click delete menu and its own scroll thumb. It reports to its
// parent with SendMessage (wParam = an item, lParam = the control id):
//   11025 WM_IMAGELIST_DELETE     a copy of the item the user confirmed deleting
//   11026 WM_IMAGELIST_CLICK      the pressed item (index written) or 0
//   11027 WM_IMAGELIST_DBLCLICK   the double-clicked item (index written) or 0
//   11028 WM_IMAGELIST_DRAGSELECT the item under a drag (index not written)
//   11029 WM_IMAGELIST_RDBLCLICK  the right-double-clicked item (index written) or 0
// Item pointers point into the grid and stay valid until the grid next changes.
// Operations called on another thread than the window's run on the window's thread
// (sent there), so items only ever change on that thread.
#pragma once

#include <functional>
#include <vector>

#include "afxcmn.h"

#define ID_IMAGELIST_DELETE 11024
#define WM_IMAGELIST_DELETE 11025
#define WM_IMAGELIST_CLICK 11026
#define WM_IMAGELIST_DBLCLICK 11027
#define WM_IMAGELIST_DRAGSELECT 11028
#define WM_IMAGELIST_RDBLCLICK 11029

struct ImageListItem {
    HBITMAP thumbnail = nullptr;  // 200 x 200, 32 bits, owned by the grid; null until loaded
    RECT rect = {0, 0, 0, 0};     // the thumbnail in client coordinates
    bool selected = false;
    CString path;  // the media file the thumbnail stands for
    CString name;  // the caption
    int index = 0;  // written when the item is handed out
};

class ImageListCtrl : public CStatic {
public:
    ImageListCtrl();
    ~ImageListCtrl() override;

    // --- items ---
    // A picture that cannot be read is told (name + "加载失败！") and leaves an
    // empty item; while the StartupPictureReport is active it is only noted there
    // and leaves no item.
    void AddItem(CString path, CString name);
    // At the end it is AddItem; inside, only pictures (jpg, bmp, png), captioned
    // without the extension.
    void InsertItem(CString path, CString name, int index);
    bool ReplaceItem(int index, CString path, CString name);
    bool DeleteItem(int index);
    void DeleteAllItems();
    bool DeleteItemsByName(CString name);
    bool SetItemSelected(int index, bool selected);
    bool SelectItemByName(CString name, int selected);
    int GetSelectedItem();
    CString GetItemPath(int index);  // "-1" out of range
    int GetItemCount();

    // --- layout and look ---
    void RecalcLayout();
    int CalcLayoutForWidth(int width, int& cellHeight, int& cellWidth, int& rows, int& columns);
    void SetItemSize(SIZE size);
    void Refresh(bool relayout);
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetTextFont(int points, CString face);

    // --- modes ---
    void SetMultiSelect(bool multi) { m_multiSelect = multi; }
    void SetDblClickSelect(bool dblClick) { m_dblClickSelect = dblClick; }
    void EnableDragSelect() { m_dragSelect = true; }
    void EnableContextMenu(bool enable) { m_contextMenu = enable; }
    void EnableRightDblClick(bool enable) { m_rightDblClick = enable; }
    // The first `count` items stand for fixed things: the delete menu offers
    // them greyed and deletes none of them.
    void SetFixedItems(int count) { m_fixedItems = count; }

    // Base thumbnail size; the owner may change it before the next layout.
    int m_itemWidth = 65;
    int m_itemHeight = 90;

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnDeleteCommand();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnRunOnWindowThread(WPARAM wParam, LPARAM lParam);

    // Runs f on the window's thread (directly when already there) and returns its result.
    template <class F>
    auto OnWindowThread(F f) -> decltype(f());
    void RunOnWindowThread(const std::function<void()>& f);

    // Reads the picture into the item at index: thumbnail, path (see PathFor) and caption.
    bool LoadItem(CString path, CString name, int index);
    void DoAddItem(CString path, CString name);
    bool DoDeleteItem(int index);
    void DoRecalcLayout();
    void Draw(CDC* pDC);
    void DrawCaption(CDC* pDC, const ImageListItem& item);
    int HitTest(CPoint point) const;
    // Invalidates the item's rectangle grown by 4 pixels (the selection frame).
    void InvalidateItem(int index);
    // Clears or toggles selections for a double click at point; the hit item or -1.
    int SelectForDoubleClick(CPoint point);
    // Hands the item at index (or 0 for -1) to the parent with the index written.
    void NotifyItem(UINT message, int index);
    bool CanScrollDown() const;
    bool CanScrollUp() const;

    std::vector<ImageListItem> m_items;
    CFont m_font;
    CRect m_clientRect;
    COLORREF m_bkColor = RGB(0x1D, 0x1D, 0x1D);
    COLORREF m_selColor = RGB(255, 210, 0);
    COLORREF m_textColor = RGB(0x84, 0x84, 0x84);
    int m_cellWidth = 65, m_cellHeight = 90;
    int m_columns = 0, m_rows = 0;
    int m_firstRow = 0;
    int m_scrollBarWidth = 13;
    CRect m_thumbRect;
    bool m_multiSelect = false;
    bool m_dblClickSelect = false;
    bool m_dragSelect = false;
    bool m_contextMenu = true;
    int m_menuItem = -1;
    int m_fixedItems = 0;
    bool m_thumbDragging = false;
    CPoint m_lastPoint;
    bool m_scrollVisible = false;
    bool m_rightDblClick = false;
    CToolTipCtrl m_tooltip;
    ImageListItem* m_lastDblClicked = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The path an item keeps: the picture's path up to its last "." followed by the
// name from its last "." on (the whole name when it has none); a path without "."
// gives nothing. X\sea.bmp named sea.mp4 keeps X\sea.mp4.
CString ImageListItemPath(const CString& picturePath, const CString& name);
