// Common controls: image list, list view, header, tree view, tab, trackbar,
// progress bar, up-down, tooltip and rich edit.
#pragma once

#include "afxwin.h"
#include <richedit.h>

// Declared ahead because CListCtrl::GetHeaderCtrl returns a pointer to it before the class is
// defined.
class CHeaderCtrl;

// Loads the rich edit control (RichEdit20W) for dialogs and CRichEditCtrl.
QELMFC_API BOOL AFXAPI AfxInitRichEdit2();
QELMFC_API BOOL AFXAPI AfxInitRichEdit();

// Wraps an HIMAGELIST. An image list is not a window, so the class derives from CObject and calls
// the ImageList functions, where the controls below send messages to m_hWnd.
class QELMFC_API CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() : m_hImageList(nullptr) {}
    ~CImageList() override;

    HIMAGELIST m_hImageList;
    operator HIMAGELIST() const { return GetSafeHandle(); }
    HIMAGELIST GetSafeHandle() const;
    // The controls below use this to turn the raw handles they get back into CImageList pointers.
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // ImageList_Create gives null on failure, and that goes straight to Attach, whose result is
    // what the caller sees. nInitial is the room reserved at first and nGrow the number of images
    // added when it runs out.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
        return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
    }
    // Loads a bitmap strip from the module that AfxFindResourceHandle names.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // The rcImage member tells where the image lies inside the list's shared bitmap.
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const { return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }
    BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
    // Returns the previous colour. CLR_NONE makes images draw transparently through their mask.
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    // The bitmap is cut into images of the list's width, so a 64 pixel strip adds four images to a
    // list of 16 pixel ones. Returns the index of the first new image, or -1. The pixels are
    // copied, and the caller still owns both bitmaps.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask) {
        return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
    }
    // Builds the mask from the bitmap: pixels of colour crMask become the transparent ones.
    int Add(CBitmap* pbmImage, COLORREF crMask) { return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask); }
    int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
    // Later images move down one place, so indexes held elsewhere shift: after removing image 2,
    // the former image 3 is image 2. An index of -1 removes all images.
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
        return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
    }
    // An index of -1 appends the icon, which is what Add(HICON) amounts to.
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    // Makes a new icon that the caller has to free with DestroyIcon.
    HICON ExtractIcon(int nImage) { return ImageList_ExtractIcon(nullptr, m_hImageList, nImage); }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
        return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
    }
    // pt is the place in the device context and sz the part to draw; a size of 0 x 0 draws the
    // whole image.
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
        return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
    }
    // Growing the list adds images with undefined content, which Replace has to fill before they
    // are drawn.
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
};

// A thin layer over the list view window: items, columns and selection live in the control, and
// the inline methods pass straight through to m_hWnd, so the window has to exist before they are
// of use.
class QELMFC_API CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const { return (int)ListView_GetItemCount(m_hWnd); }
    // For an LVS_OWNERDATA list this sets the number of virtual items; for others it only reserves
    // room ahead of many insertions.
    BOOL SetItemCount(int nItems) { ListView_SetItemCount(m_hWnd, nItems); return TRUE; }
    // The default flag avoids repainting the whole list when the count changes, unless affected
    // items are in view.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) { ListView_SetItemCountEx(m_hWnd, iCount, dwFlags); return TRUE; }
    DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
    // The zero mask makes dwNewStyle replace the whole set, so styles left out are cleared. To add
    // one, combine it with GetExtendedStyle() first. Returns the previous styles.
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle); }
    COLORREF GetBkColor() const { return ListView_GetBkColor(m_hWnd); }
    BOOL SetBkColor(COLORREF cr) { return ListView_SetBkColor(m_hWnd, cr); }
    COLORREF GetTextColor() const { return ListView_GetTextColor(m_hWnd); }
    BOOL SetTextColor(COLORREF cr) { return ListView_SetTextColor(m_hWnd, cr); }
    COLORREF GetTextBkColor() const { return ListView_GetTextBkColor(m_hWnd); }
    // CLR_NONE leaves the text without a background of its own, so what lies behind shows through.
    BOOL SetTextBkColor(COLORREF cr) { return ListView_SetTextBkColor(m_hWnd, cr); }
    CImageList* GetImageList(int nImageList) const { return CImageList::FromHandle(ListView_GetImageList(m_hWnd, nImageList)); }
    // Returns the list that was set before. Without LVS_SHAREIMAGELISTS the list view destroys its
    // image lists along with itself, so a list that others use needs that style.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType) {
        return CImageList::FromHandle(ListView_SetImageList(m_hWnd, pImageList->GetSafeHandle(), nImageListType));
    }
    CHeaderCtrl* GetHeaderCtrl() const;
    // The caller sets mask, iItem and iSubItem first. With LVIF_TEXT, read the text through
    // pItem->pszText afterwards, as the control may point it away from the caller's buffer.
    BOOL GetItem(LVITEM* pItem) const { return ListView_GetItem(m_hWnd, pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, (LPARAM)pItem); }
    // Returns the new item's index, or -1. In a sorted list it can differ from the index asked
    // for, so use the result for later calls. iSubItem has to be 0; further columns are filled by
    // setting text.
    int InsertItem(const LVITEM* pItem) { return ListView_InsertItem(m_hWnd, pItem); }
    // The mask names only the text, so the zeros for state, image and lParam are placeholders and
    // not values to store.
    int InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0); }
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    // Items below move up one place, so deleting several by index goes from the highest index to
    // the lowest.
    BOOL DeleteItem(int nItem) { return ListView_DeleteItem(m_hWnd, nItem); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // Reports only the bits named in nMask, such as LVIS_SELECTED or LVIS_FOCUSED.
    UINT GetItemState(int nItem, UINT nMask) const { return ListView_GetItemState(m_hWnd, nItem, nMask); }
    // The rectangle carries data both ways: the macro puts nCode, for example LVIR_BOUNDS, into
    // its left member before the control overwrites it with the answer.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const { return ListView_GetItemRect(m_hWnd, nItem, lpRect, nCode); }
    // Here too the rectangle is input first: its top takes iSubItem and its left takes nArea
    // before the message is sent.
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
        return ListView_GetSubItemRect(m_hWnd, iItem, iSubItem, nArea, (LPRECT)&ref);
    }
    // The search begins after nItem and leaves that item out, so -1 starts at the top. Returns -1
    // when nothing matches.
    int GetNextItem(int nItem, int nFlags) const { return ListView_GetNextItem(m_hWnd, nItem, nFlags); }
    // A position is the item's index plus one, which keeps item 0 apart from "none": index 0
    // becomes 1, and the -1 of a failed search becomes null.
    POSITION GetFirstSelectedItemPosition() const { return (POSITION)(INT_PTR)(1 + GetNextItem(-1, LVNI_SELECTED)); }
    // Returns the item pos stands for and moves pos to the next selected one. With items 2 and 5
    // selected, pos starts at 3; the calls return 2 and 5 and leave pos at 6 and then null, which
    // ends the loop. Since positions are plain indexes, deleting items between calls makes them
    // point elsewhere. Call it with a non-null pos: null would return -1 and restart at the top.
    int GetNextSelectedItem(POSITION& pos) const {
        int n = (int)(INT_PTR)pos - 1;
        pos = (POSITION)(INT_PTR)(1 + GetNextItem(n, LVNI_SELECTED));
        return n;
    }
    int GetSelectedCount() const { return (int)ListView_GetSelectedCount(m_hWnd); }
    // The selection mark is the item from which a multiple selection extends, not necessarily a
    // selected item.
    int GetSelectionMark() const { return ListView_GetSelectionMark(m_hWnd); }
    int SetSelectionMark(int iIndex) { return ListView_SetSelectionMark(m_hWnd, iIndex); }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // The caller fills in pt in client coordinates; the control fills in the item and flags.
    // Returns -1 when no item is hit.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return ListView_HitTest(m_hWnd, pHitTestInfo); }
    // Reports the column in iSubItem as well, which matters in report view.
    int SubItemHitTest(LVHITTESTINFO* pInfo) { return ListView_SubItemHitTest(m_hWnd, pInfo); }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return ListView_EnsureVisible(m_hWnd, nItem, bPartialOK); }
    BOOL Scroll(CSize size) { return ListView_Scroll(m_hWnd, size.cx, size.cy); }
    // Only marks the items for repainting; they are drawn with the next WM_PAINT, or at once after
    // UpdateWindow.
    BOOL RedrawItems(int nFirst, int nLast) { return ListView_RedrawItems(m_hWnd, nFirst, nLast); }
    BOOL Update(int nItem) { return ListView_Update(m_hWnd, nItem); }
    // Meaningful in list and report view; the icon views give 0.
    int GetTopIndex() const { return ListView_GetTopIndex(m_hWnd); }
    // Counts items that fit completely, so a partly visible last row is not included. In the icon
    // views it is the total number of items.
    int GetCountPerPage() const { return ListView_GetCountPerPage(m_hWnd); }
    int InsertColumn(int nCol, const LVCOLUMN* pColumn) { return ListView_InsertColumn(m_hWnd, nCol, pColumn); }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return ListView_DeleteColumn(m_hWnd, nCol); }
    int GetColumnWidth(int nCol) const { return ListView_GetColumnWidth(m_hWnd, nCol); }
    // Besides pixels, cx takes LVSCW_AUTOSIZE to fit the items and LVSCW_AUTOSIZE_USEHEADER to fit
    // the heading too.
    BOOL SetColumnWidth(int nCol, int cx) { return ListView_SetColumnWidth(m_hWnd, nCol, cx); }
    // pColumn->mask selects what is fetched; for the heading the caller also supplies pszText and
    // cchTextMax.
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return ListView_GetColumn(m_hWnd, nCol, pColumn); }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) { return ListView_SetColumn(m_hWnd, nCol, pColumn); }
    // The callback gets the lParam values of two items, not their indexes, with dwData as third
    // argument. Items therefore need distinguishing item data before the sort.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return ListView_SortItems(m_hWnd, pfnCompare, dwData); }
    // Needs the LVS_EDITLABELS style and the focus on the list. The control destroys the edit
    // window when editing ends, so the pointer is for immediate use. The cast does not check the
    // object's class at run time.
    CEdit* EditLabel(int nItem) { return (CEdit*)CWnd::FromHandle(ListView_EditLabel(m_hWnd, nItem)); }
    CEdit* GetEditControl() const { return (CEdit*)CWnd::FromHandle(ListView_GetEditControl(m_hWnd)); }
    // LVS_OWNERDRAWFIXED list views.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Windows sends a control's WM_DRAWITEM to its parent; this override is where such a message
    // can come back to the control itself.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The column header, as a control of its own or as the one inside a report-view list. Items have a
// fixed index and a separate display order.
class QELMFC_API CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const { return Header_GetItemCount(m_hWnd); }
    // pHeaderItem->mask has to name the wanted members before the call.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const { return Header_GetItem(m_hWnd, nPos, pHeaderItem); }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) { return Header_SetItem(m_hWnd, nPos, pHeaderItem); }
    // Returns the new item's index, or -1. A position at or past the end appends.
    int InsertItem(int nPos, HDITEM* phdi) { return Header_InsertItem(m_hWnd, nPos, phdi); }
    BOOL DeleteItem(int nPos) { return Header_DeleteItem(m_hWnd, nPos); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return Header_GetItemRect(m_hWnd, nIndex, lpRect); }
    // Moves nothing itself: from the rectangle in pHeaderLayout the control works out its own
    // place, which the caller applies with SetWindowPos, and shrinks the rectangle to what is left
    // below the header.
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return Header_Layout(m_hWnd, pHeaderLayout); }
    // Returns the item's index, or -1 when the point is on none; the flags tell a divider from a
    // heading.
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) { return (int)::SendMessage(m_hWnd, HDM_HITTEST, 0, (LPARAM)pHeaderHitTestInfo); }
    CImageList* GetImageList() const { return CImageList::FromHandle(Header_GetImageList(m_hWnd)); }
    CImageList* SetImageList(CImageList* pImageList) { return CImageList::FromHandle(Header_SetImageList(m_hWnd, pImageList->GetSafeHandle())); }
    // Turns a place on screen into an item index. After the third column is dragged to the front,
    // order 0 gives index 2.
    int OrderToIndex(int nOrder) const { return Header_OrderToIndex(m_hWnd, nOrder); }
    // HDS owner-drawn items (HDF_OWNERDRAW).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Items are addressed by HTREEITEM handles, not indexes, and a handle is valid until its item is
// deleted. The tree is walked with the Get...Item methods, which give null where there is no such
// item.
class QELMFC_API CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    UINT GetIndent() const { return TreeView_GetIndent(m_hWnd); }
    void SetIndent(UINT nIndent) { TreeView_SetIndent(m_hWnd, nIndent); }
    CImageList* GetImageList(int nImageList) const { return CImageList::FromHandle(TreeView_GetImageList(m_hWnd, nImageList)); }
    // Returns the previous list. Unlike a list view, a tree view does not destroy its image list,
    // so the owner has to keep it alive while the tree uses it and free it afterwards.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType) {
        return CImageList::FromHandle(TreeView_SetImageList(m_hWnd, pImageList->GetSafeHandle(), nImageListType));
    }
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct) { return TreeView_InsertItem(m_hWnd, lpInsertStruct); }
    // The defaults append at the top level. TVI_SORT as hInsertAfter places the item
    // alphabetically among its siblings instead.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // nImage is shown while the item is not selected and nSelectedImage while it is; give the same
    // index twice for an icon that does not change.
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // Takes the item's whole subtree with it, so handles to its children become invalid as well.
    BOOL DeleteItem(HTREEITEM hItem) { return TreeView_DeleteItem(m_hWnd, hItem); }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    // nCode is TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE. Adding TVE_COLLAPSERESET to TVE_COLLAPSE
    // also removes the children, which suits trees that are filled on expansion.
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return TreeView_Expand(m_hWnd, hItem, nCode); }
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const { return TreeView_GetNextItem(m_hWnd, hItem, nCode); }
    // Gives the first child; the others follow through GetNextSiblingItem until it returns null.
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return TreeView_GetChild(m_hWnd, hItem); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return TreeView_GetNextSibling(m_hWnd, hItem); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return TreeView_GetPrevSibling(m_hWnd, hItem); }
    // Null for an item at the top level.
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return TreeView_GetParent(m_hWnd, hItem); }
    // Gives the first top-level item; further ones are its siblings.
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
    // Null clears the selection. The parent gets the selection notifications as it does for a
    // click.
    BOOL SelectItem(HTREEITEM hItem) { return TreeView_SelectItem(m_hWnd, hItem); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    // The caller sets hItem and mask first, and for text a buffer with its size.
    BOOL GetItem(TVITEM* pItem) const { return TreeView_GetItem(m_hWnd, pItem); }
    BOOL SetItem(TVITEM* pItem) { return TreeView_SetItem(m_hWnd, pItem); }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // The state image number sits in bits 12 to 15: with TVIS_STATEIMAGEMASK a result of 0x2000
    // means state image 2.
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const { return TreeView_GetItemState(m_hWnd, hItem, nStateMask); }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // The macro writes hItem into the rectangle before the call. FALSE means the item is not
    // visible, for instance under a collapsed parent, and then the rectangle holds no usable
    // position.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const { return TreeView_GetItemRect(m_hWnd, hItem, lpRect, bTextOnly); }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Not a success flag: the result is nonzero when the tree scrolled without expanding anything,
    // and 0 when a parent had to be expanded.
    BOOL EnsureVisible(HTREEITEM hItem) { return TreeView_EnsureVisible(m_hWnd, hItem); }
    // Returns the previous colour; passing -1 goes back to the system colour.
    COLORREF SetBkColor(COLORREF clr) { return TreeView_SetBkColor(m_hWnd, clr); }
    COLORREF SetTextColor(COLORREF clr) { return TreeView_SetTextColor(m_hWnd, clr); }
    // Returns the previous height. Without TVS_NONEVENHEIGHT odd heights are rounded down, so 21
    // becomes 20; -1 restores the default.
    SHORT SetItemHeight(SHORT cyHeight) { return (SHORT)TreeView_SetItemHeight(m_hWnd, cyHeight); }
};

// Covers the row of tabs only. Showing, hiding and placing the pages is up to the owner, usually
// on TCN_SELCHANGE and with AdjustRect.
class QELMFC_API CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const { return TabCtrl_GetItem(m_hWnd, nItem, pTabCtrlItem); }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return TabCtrl_SetItem(m_hWnd, nItem, pTabCtrlItem); }
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) { return TabCtrl_InsertItem(m_hWnd, nItem, pTabCtrlItem); }
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem) { return TabCtrl_DeleteItem(m_hWnd, nItem); }
    BOOL DeleteAllItems() { return TabCtrl_DeleteAllItems(m_hWnd); }
    // Returns -1 when no tab is selected.
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    // Returns the previous index. It sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so the
    // caller has to switch the page as well.
    int SetCurSel(int nItem) { return TabCtrl_SetCurSel(m_hWnd, nItem); }
    int GetCurFocus() const { return TabCtrl_GetCurFocus(m_hWnd); }
    // With TCS_BUTTONS this moves only the focus; otherwise it selects the tab and, unlike
    // SetCurSel, notifies the parent.
    void SetCurFocus(int nItem) { TabCtrl_SetCurFocus(m_hWnd, nItem); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const { return TabCtrl_GetItemRect(m_hWnd, nItem, lpRect); }
    // FALSE turns the control's window rectangle into the area left for a page; TRUE goes the
    // other way, from a wanted page area to the window size.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) { TabCtrl_AdjustRect(m_hWnd, bLarger, lpRect); }
    // The control packs the old width into the low word and the old height into the high word, so
    // 0x00140060 stands for 96 x 20.
    CSize SetItemSize(CSize size) { return CSize((DWORD)TabCtrl_SetItemSize(m_hWnd, size.cx, size.cy)); }
    void SetPadding(CSize size) { TabCtrl_SetPadding(m_hWnd, size.cx, size.cy); }
    int GetRowCount() const { return TabCtrl_GetRowCount(m_hWnd); }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const { return TabCtrl_HitTest(m_hWnd, pHitTestInfo); }
    CImageList* GetImageList() const { return CImageList::FromHandle(TabCtrl_GetImageList(m_hWnd)); }
    // A tab control does not destroy its image list, so the list has to outlive its use here and
    // be freed by its owner.
    CImageList* SetImageList(CImageList* pImageList) { return CImageList::FromHandle(TabCtrl_SetImageList(m_hWnd, pImageList->GetSafeHandle())); }
    // TCS_OWNERDRAWFIXED tabs.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A trackbar. It reports movement to its parent with WM_HSCROLL or WM_VSCROLL, not with a
// WM_COMMAND.
class QELMFC_API CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetLineSize() const { return (int)::SendMessage(m_hWnd, TBM_GETLINESIZE, 0, 0); }
    // The step for the arrow keys; returns the previous one.
    int SetLineSize(int nSize) { return (int)::SendMessage(m_hWnd, TBM_SETLINESIZE, 0, nSize); }
    int GetPageSize() const { return (int)::SendMessage(m_hWnd, TBM_GETPAGESIZE, 0, 0); }
    // The step for Page Up, Page Down and clicks in the channel; returns the previous one.
    int SetPageSize(int nSize) { return (int)::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, nSize); }
    int GetRangeMax() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0); }
    int GetRangeMin() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0); }
    void GetRange(int& nMin, int& nMax) const { nMin = GetRangeMin(); nMax = GetRangeMax(); }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { ::SendMessage(m_hWnd, TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { ::SendMessage(m_hWnd, TBM_SETRANGEMAX, bRedraw, nMax); }
    // The lower limit is set without a redraw so that the control repaints at most once, with both
    // limits in place.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) { SetRangeMin(nMin, FALSE); SetRangeMax(nMax, bRedraw); }
    // The selection is the highlighted stretch of the channel, not the thumb's position, and needs
    // the TBS_ENABLESELRANGE style.
    void GetSelection(int& nMin, int& nMax) const {
        nMin = (int)::SendMessage(m_hWnd, TBM_GETSELSTART, 0, 0);
        nMax = (int)::SendMessage(m_hWnd, TBM_GETSELEND, 0, 0);
    }
    // Only the second message redraws, so no half-changed selection is painted.
    void SetSelection(int nMin, int nMax) {
        ::SendMessage(m_hWnd, TBM_SETSELSTART, FALSE, nMin);
        ::SendMessage(m_hWnd, TBM_SETSELEND, TRUE, nMax);
    }
    void GetChannelRect(LPRECT lprc) const { ::SendMessage(m_hWnd, TBM_GETCHANNELRECT, 0, (LPARAM)lprc); }
    void GetThumbRect(LPRECT lprc) const { ::SendMessage(m_hWnd, TBM_GETTHUMBRECT, 0, (LPARAM)lprc); }
    int GetPos() const { return (int)::SendMessage(m_hWnd, TBM_GETPOS, 0, 0); }
    // Redraws at once. A position outside the range is brought to the nearest limit, and the
    // parent is not notified.
    void SetPos(int nPos) { ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, nPos); }
    UINT GetNumTics() const { return (UINT)::SendMessage(m_hWnd, TBM_GETNUMTICS, 0, 0); }
    BOOL SetTic(int nTic) { return (BOOL)::SendMessage(m_hWnd, TBM_SETTIC, 0, nTic); }
    // Works with the TBS_AUTOTICKS style: a range of 0 to 100 and a frequency of 10 gives a mark
    // at each ten.
    void SetTicFreq(int nFreq) { ::SendMessage(m_hWnd, TBM_SETTICFREQ, nFreq, 0); }
    // The marks at both ends stay.
    void ClearTics(BOOL bRedraw = FALSE) { ::SendMessage(m_hWnd, TBM_CLEARTICS, bRedraw, 0); }
    void ClearSel(BOOL bRedraw = FALSE) { ::SendMessage(m_hWnd, TBM_CLEARSEL, bRedraw, 0); }
    // Has an effect with the TBS_FIXEDLENGTH style.
    void SetThumbLength(int nLength) { ::SendMessage(m_hWnd, TBM_SETTHUMBLENGTH, nLength, 0); }
};

class QELMFC_API CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Both limits share one 32-bit parameter, 16 bits each with the lower one in the low word.
    // Limits above 32767 need SetRange32.
    void SetRange(short nLower, short nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const {
        // The message's return value can carry one limit; passing a PBRANGE gets both, in full 32
        // bits.
        PBRANGE r = {0, 0};
        ::SendMessage(m_hWnd, PBM_GETRANGE, FALSE, (LPARAM)&r);
        nLower = r.iLow;
        nUpper = r.iHigh;
    }
    int GetPos() const { return (int)::SendMessage(m_hWnd, PBM_GETPOS, 0, 0); }
    // Returns the previous position, as do OffsetPos and StepIt.
    int SetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_SETPOS, nPos, 0); }
    // Moves relative to the present position: from 40, an offset of 15 leads to 55 and returns 40.
    int OffsetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_DELTAPOS, nPos, 0); }
    int SetStep(int nStep) { return (int)::SendMessage(m_hWnd, PBM_SETSTEP, nStep, 0); }
    // Advances by the SetStep amount, 10 unless changed. Passing the upper limit starts the bar
    // over instead of stopping at the end.
    int StepIt() { return (int)::SendMessage(m_hWnd, PBM_STEPIT, 0, 0); }
    // Has no visible effect while the control is drawn with visual styles.
    COLORREF SetBarColor(COLORREF clrBar) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBARCOLOR, 0, clrBar); }
    COLORREF SetBkColor(COLORREF clrNew) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBKCOLOR, 0, clrNew); }
};

// The pair of arrows that changes a number, usually shown in a buddy window such as an edit box.
// With UDS_SETBUDDYINT the control writes the position into the buddy itself.
class QELMFC_API CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // pAccel points to nAccel entries, ordered by rising nSec: the longer an arrow is held, the
    // later the entry in force.
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) { return (BOOL)::SendMessage(m_hWnd, UDM_SETACCEL, nAccel, (LPARAM)pAccel); }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const { return (UINT)::SendMessage(m_hWnd, UDM_GETACCEL, nAccel, (LPARAM)pAccel); }
    // 10 or 16, the number base of the buddy's text; returns the previous base.
    int SetBase(int nBase) { return (int)::SendMessage(m_hWnd, UDM_SETBASE, nBase, 0); }
    UINT GetBase() const { return (UINT)::SendMessage(m_hWnd, UDM_GETBASE, 0, 0); }
    // Returns the previous buddy, not the one just set.
    CWnd* SetBuddy(CWnd* pWndBuddy) { return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, UDM_SETBUDDY, (WPARAM)pWndBuddy->GetSafeHwnd(), 0)); }
    CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)); }
    // Uses the 32-bit message, so positions beyond 16 bits survive; returns the previous position.
    int SetPos(int nPos) { return (int)::SendMessage(m_hWnd, UDM_SETPOS32, 0, nPos); }
    // The control brings its position up to date from the buddy's text first. The zero lParam
    // means that no error flag is asked for.
    int GetPos() const { return (int)::SendMessage(m_hWnd, UDM_GETPOS32, 0, 0); }
    // The upper limit goes into the low word, the reverse of CProgressCtrl::SetRange. An upper
    // limit below the lower one is allowed and turns the arrows round: with 10 to 0 the up arrow
    // counts down.
    void SetRange(short nLower, short nUpper) { ::SendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, UDM_SETRANGE32, nLower, nUpper); }
    // The control writes through both pointers, one in each message parameter.
    void GetRange32(int& nLower, int& nUpper) const { ::SendMessage(m_hWnd, UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper); }
};

// One tooltip window serves many tools. A tool is known by its window together with its id, so the
// calls that change, query or remove it need the same pair AddTool was given.
class QELMFC_API CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    // A popup tooltip owned by pParentWnd.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // While inactive the tooltip stays hidden, but its tools remain registered.
    void Activate(BOOL bActivate) { ::SendMessage(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
    // A tool for a window (nIDTool 0: the whole window) or a rectangle of it; the
    // text defaults to LPSTR_TEXTCALLBACK (asked for with TTN_NEEDTEXT).
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // Identifies the tool by the structure's hwnd and uId and replaces its other settings, so
    // cbSize and those two have to be filled in. Starting from GetToolInfo keeps the rest as it
    // was.
    void SetToolInfo(TOOLINFO* pToolInfo) { ::SendMessage(m_hWnd, TTM_SETTOOLINFO, 0, (LPARAM)pToolInfo); }
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return (int)::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0); }
    // Passes a mouse message of a tool's window to the tooltip.
    void RelayEvent(LPMSG lpMsg) { ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
    // Sets all three delays in proportion: 500 ms before showing also means 5000 ms on display and
    // 100 ms when moving on to the next tool.
    void SetDelayTime(UINT nDelay) { ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }
    // Despite its name, dwDuration selects which delay is set, such as TTDT_INITIAL or
    // TTDT_AUTOPOP; iTime is the time in milliseconds.
    void SetDelayTime(DWORD dwDuration, int iTime) { ::SendMessage(m_hWnd, TTM_SETDELAYTIME, dwDuration, iTime); }
    int GetDelayTime(DWORD dwDuration) const { return (int)::SendMessage(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0); }
    // Setting a width also lets the text wrap and obey line breaks; -1 goes back to a single line
    // of unlimited width. Returns the previous width.
    int SetMaxTipWidth(int iWidth) { return (int)::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth); }
    int GetMaxTipWidth() const { return (int)::SendMessage(m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0); }
    void SetTipBkColor(COLORREF clr) { ::SendMessage(m_hWnd, TTM_SETTIPBKCOLOR, clr, 0); }
    void SetTipTextColor(COLORREF clr) { ::SendMessage(m_hWnd, TTM_SETTIPTEXTCOLOR, clr, 0); }
    COLORREF GetTipBkColor() const { return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPBKCOLOR, 0, 0); }
    COLORREF GetTipTextColor() const { return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPTEXTCOLOR, 0, 0); }
    // The four members are distances from the text to the window's edges, not coordinates.
    void SetMargin(LPRECT lprc) { ::SendMessage(m_hWnd, TTM_SETMARGIN, 0, (LPARAM)lprc); }
    BOOL SetTitle(UINT uIcon, LPCTSTR lpstrTitle) { return (BOOL)::SendMessage(m_hWnd, TTM_SETTITLE, uIcon, (LPARAM)lpstrTitle); }
    // Hides the tip now showing, while Popup shows it at the position of the last mouse message.
    void Pop() { ::SendMessage(m_hWnd, TTM_POP, 0, 0); }
    void Popup() { ::SendMessage(m_hWnd, TTM_POPUP, 0, 0); }
    void Update() { ::SendMessage(m_hWnd, TTM_UPDATE, 0, 0); }
    // TRUE turns a text rectangle into the window rectangle needed for it; FALSE gives the text
    // area of a window rectangle.
    BOOL AdjustRect(LPRECT lprc, BOOL bLarger = TRUE) { return (BOOL)::SendMessage(m_hWnd, TTM_ADJUSTRECT, bLarger, (LPARAM)lprc); }

protected:
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// Wraps the rich edit window with EM_ and WM_ messages. Character positions count from 0 and
// ranges leave out their end, which is how CHARRANGE values pass between the selection, line and
// formatting methods.
class QELMFC_API CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    // Loads the rich edit library (version 2 or later) once.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CanUndo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0); }
    // A format of 0 asks whether the clipboard holds anything the control can paste.
    BOOL CanPaste(UINT nFormat = 0) const { return (BOOL)::SendMessage(m_hWnd, EM_CANPASTE, nFormat, 0); }
    int GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }
    BOOL GetModify() const { return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0); }
    void SetModify(BOOL bModified = TRUE) { ::SendMessage(m_hWnd, EM_SETMODIFY, bModified, 0); }
    void GetRect(LPRECT lpRect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
    void SetRect(LPCRECT lpRect) { ::SendMessage(m_hWnd, EM_SETRECT, 0, (LPARAM)lpRect); }
    // Here the control writes the point through wParam and takes the character index in lParam; a
    // plain edit control instead takes the index in wParam and returns the coordinates packed.
    CPoint GetCharPos(long lChar) const { POINTL p = {0, 0}; ::SendMessage(m_hWnd, EM_POSFROMCHAR, (WPARAM)&p, lChar); return CPoint(p.x, p.y); }
    // wOp, such as ECOOP_SET or ECOOP_OR, decides whether dwFlags replaces the present options or
    // is combined with them.
    void SetOptions(WORD wOp, DWORD dwFlags) { ::SendMessage(m_hWnd, EM_SETOPTIONS, wOp, dwFlags); }
    // The message reads the buffer's capacity in characters from its first word, so the buffer
    // must hold at least a WORD. The copied text has no terminating null; the returned count tells
    // where it ends.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
        *(LPWORD)lpszBuffer = (WORD)nMaxLength;
        return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
    }
    BOOL CanRedo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANREDO, 0, 0); }
    BOOL Redo() { return (BOOL)::SendMessage(m_hWnd, EM_REDO, 0, 0); }
    BOOL Undo() { return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0); }
    void EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
    long GetTextLength() const { return (long)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0); }
    // dwFlags takes GTL_ values that choose, among others, between characters and bytes. Code page
    // 1200 is UTF-16, which fits Unicode text.
    long GetTextLengthEx(DWORD dwFlags, UINT nCodePage = 1200) const {
        GETTEXTLENGTHEX g = {dwFlags, nCodePage};
        return (long)::SendMessage(m_hWnd, EM_GETTEXTLENGTHEX, (WPARAM)&g, 0);
    }
    // cpMin equal to cpMax means there is a caret and no selected text.
    void GetSel(CHARRANGE& cr) const { ::SendMessage(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr); }
    void GetSel(long& nStartChar, long& nEndChar) const {
        CHARRANGE cr = {0, 0};
        GetSel(cr);
        nStartChar = cr.cpMin;
        nEndChar = cr.cpMax;
    }
    // The range 0 to -1 selects the whole text.
    void SetSel(long nStartChar, long nEndChar) { CHARRANGE cr = {nStartChar, nEndChar}; SetSel(cr); }
    void SetSel(CHARRANGE& cr) { ::SendMessage(m_hWnd, EM_EXSETSEL, 0, (LPARAM)&cr); }
    CString GetSelText() const;
    // Without a selection the text is inserted at the caret, and an empty text deletes the
    // selection. The default leaves the change out of undo, so pass TRUE for edits the user may
    // want to take back.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) { ::SendMessage(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText); }
    // 0 does not mean unlimited: it sets a limit of 64,000 characters.
    void LimitText(long nChars = 0) { ::SendMessage(m_hWnd, EM_EXLIMITTEXT, 0, nChars); }
    // An index of -1 asks for the line where the selection starts.
    long LineFromChar(long nIndex) const { return (long)::SendMessage(m_hWnd, EM_EXLINEFROMCHAR, 0, nIndex); }
    // Gives the index of the line's first character; -1 stands for the line with the caret.
    int LineIndex(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEINDEX, nLine, 0); }
    int LineLength(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINELENGTH, nLine, 0); }
    // The message takes the horizontal amount first, hence the swapped arguments. Both are
    // relative to the present view.
    void LineScroll(int nLines, int nChars = 0) { ::SendMessage(m_hWnd, EM_LINESCROLL, nChars, nLines); }
    int GetFirstVisibleLine() const { return (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly, 0); }
    // With bSysColor TRUE the system's window colour is used and cr is ignored. Returns the
    // previous colour.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr) { return (COLORREF)::SendMessage(m_hWnd, EM_SETBKGNDCOLOR, bSysColor, cr); }
    // cbSize is filled in here, so the caller sets dwMask and the members it names. It is the size
    // of CHARFORMAT, so the extra members of a CHARFORMAT2 passed in are not seen by the control.
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { cf.cbSize = sizeof(cf); return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf); }
    // With no text selected, the format applies to what is typed next at the caret.
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { cf.cbSize = sizeof(cf); return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf); }
    // SCF_WORD counts only together with SCF_SELECTION: with an empty selection the word at the
    // caret is formatted.
    BOOL SetWordCharFormat(CHARFORMAT& cf) { cf.cbSize = sizeof(cf); return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf); }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { cf.cbSize = sizeof(cf); return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf); }
    // After the call dwMask names the attributes that are the same throughout the selection. Test
    // it before reading a member: in partly bold text CFM_BOLD is missing.
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { cf.cbSize = sizeof(cf); return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf); }
    // Applies to each paragraph the selection touches, even partly; dwMask names the members to
    // use.
    BOOL SetParaFormat(PARAFORMAT& pf) { pf.cbSize = sizeof(pf); return (BOOL)::SendMessage(m_hWnd, EM_SETPARAFORMAT, 0, (LPARAM)&pf); }
    DWORD GetEventMask() const { return (DWORD)::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0); }
    // The control starts with no events enabled, so EN_CHANGE and others reach the parent only
    // after their ENM_ flags are set. The mask is replaced as a whole; combine with GetEventMask()
    // to add one.
    DWORD SetEventMask(DWORD dwEventMask) { return (DWORD)::SendMessage(m_hWnd, EM_SETEVENTMASK, 0, dwEventMask); }
    void HideSelection(BOOL bHide, BOOL bPerm) { ::SendMessage(m_hWnd, EM_HIDESELECTION, bHide, bPerm); }
    // The control calls es.pfnCallback repeatedly for data until it delivers no more. The whole
    // text is replaced unless nFormat contains SFF_SELECTION. Check es.dwError afterwards, as the
    // returned character count does not tell of a failure.
    long StreamIn(int nFormat, EDITSTREAM& es) { return (long)::SendMessage(m_hWnd, EM_STREAMIN, nFormat, (LPARAM)&es); }
    // Here the callback receives the data piece by piece; SFF_SELECTION limits the output to the
    // selection.
    long StreamOut(int nFormat, EDITSTREAM& es) { return (long)::SendMessage(m_hWnd, EM_STREAMOUT, nFormat, (LPARAM)&es); }
    // Deletes the selection without touching the clipboard, unlike Cut.
    void Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
};
