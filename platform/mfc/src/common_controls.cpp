// Common controls: creation, text and data access, owner-draw calls and tooltips.
#include "afx_internal.h"
#include "afxcmn.h"

using namespace qelmfc;

// Wraps the Windows common controls, mostly by packing arguments into the control's own structure
// and sending one message to m_hWnd. Window creation first makes sure the window class is
// registered, through InitCommonControlsOnce or, for rich edit, by loading its DLL. Owner-draw
// requests come back through OnChildNotify, which tries the message map before the DrawItem
// method. Tooltip calls all build the tool's identity in FillInToolInfo, so a tool is found again
// only by the same window and id. Image lists are not windows and keep their own handle lookup.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {

BOOL CreateControl(CWnd* pWnd, LPCTSTR className, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Must run before the window is created: until the common control classes are registered,
    // Windows does not know className and creation fails.
    InitCommonControlsOnce();
    return pWnd->CWnd::Create(className, nullptr, dwStyle, rect, pParentWnd, nID);
}

// WM_DRAWITEM reflected to a control whose DrawItem draws it.
template <class Control>
BOOL DrawItemChildNotify(Control* pCtrl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The CWnd:: qualifier matters. A plain virtual call would land in the control's own
    // OnChildNotify, which calls this helper again without end.
    if (message != WM_DRAWITEM) return pCtrl->CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // A reflected map entry takes precedence; DrawItem runs only when ReflectChildNotify reports
    // that nothing handled the message. Either way the result is then set to TRUE and the parent
    // is told the message is done.
    if (!pCtrl->ReflectChildNotify(message, wParam, lParam, pResult)) pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

}  // namespace

// --- CImageList ---------------------------------------------------------------------------

CImageList::~CImageList() {
    DeleteImageList();
}

HIMAGELIST CImageList::GetSafeHandle() const {
    return this == nullptr ? nullptr : m_hImageList;
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    if (hImageList == nullptr) return nullptr;
    // An object attached to the handle is preferred, so callers get the real CImageList back and
    // not a second wrapper.
    if (CImageList* p = HandleMap<HIMAGELIST, CImageList>().Lookup(hImageList)) return p;
    // Temporary wrappers are kept per handle for the life of the process: image
    // lists are few and long-lived, and the wrapper owns nothing.
    static CRITICAL_SECTION* cs = [] {
        auto* c = new CRITICAL_SECTION;
        ::InitializeCriticalSection(c);
        return c;
    }();
    static std::unordered_map<HIMAGELIST, CImageList*>* temps = new std::unordered_map<HIMAGELIST, CImageList*>();
    ScopedLock lock(cs);
    // The map's operator[] adds a null entry for a new handle, and the reference lets the next
    // line fill it in place. Later calls for the same handle return the same object. Callers must
    // not delete it: the destructor runs DeleteImageList, which would destroy the list behind the
    // handle.
    CImageList*& temp = (*temps)[hImageList];
    if (temp == nullptr) temp = new CImageList();
    temp->m_hImageList = hImageList;
    return temp;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    return AttachHandle(this, m_hImageList, hImageList);
}

HIMAGELIST CImageList::Detach() {
    return DetachHandle(this, m_hImageList);
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    // The object gives up the handle before the list is destroyed, so it is not left attached to a
    // dead handle.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    InitCommonControlsOnce();
    // Finds the module that holds the bitmap, since the resource need not be in the main program.
    // A failed load hands a null handle to Attach.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapID), RT_BITMAP);
    return Attach(ImageList_LoadImage(hInst, MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask, IMAGE_BITMAP,
                                      LR_CREATEDIBSECTION));
}

// --- CListCtrl ----------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, WC_LISTVIEW, dwStyle, rect, pParentWnd, nID);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return (CHeaderCtrl*)CWnd::FromHandle(ListView_GetHeader(m_hWnd));
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM item = {};
    // nMask alone decides which of the fields below the control reads. A caller that passes an
    // image index without LVIF_IMAGE, for example, gets an item without that image.
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return ListView_InsertItem(m_hWnd, &item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    // This message takes the row in wParam and only the column and text from the structure, which
    // is why iItem and mask stay zero.
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMTEXT, nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The lambda adapts the buffer overload below to ReadGrowingText: it receives a buffer with
    // its capacity in characters and returns the number of characters copied.
    return ReadGrowingText([&](LPTSTR buf, int cap) { return GetItemText(nItem, nSubItem, buf, cap); });
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM item = {};
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, nItem, (LPARAM)&item);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    // Unlike the text and state messages, LVM_SETITEM wants wParam zero and reads the row from
    // iItem.
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, (LPARAM)&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // The structure starts zeroed, so a row that cannot be read yields 0. That looks the same as a
    // row whose stored data is 0.
    ListView_GetItem(m_hWnd, &item);
    return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item = {};
    item.state = nState;
    // Only bits set in nMask change. State 0 with mask LVIS_SELECTED clears the selection and
    // leaves the focus alone. An nItem of -1 applies the change to all rows.
    item.stateMask = nMask;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&item);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info = {};
    info.pt = pt;
    int n = ListView_HitTest(m_hWnd, &info);
    // The control fills in info.flags during the hit test, so they can be read only after it. The
    // returned index is -1 when no item is under the point, and the flags then tell where it lies.
    if (pFlags) *pFlags = info.flags;
    return n;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    // For nWidth and nSubItem, -1 means not given: the mask bit stays off and the control ignores
    // the field. A width of 0 is a real value and creates a hidden column.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return ListView_InsertColumn(m_hWnd, nCol, &col);
}

// Draws nothing by default. An owner-drawn list needs an override or a reflected map entry,
// because WM_DRAWITEM is reported as handled even when this empty body ran.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DrawItemChildNotify(this, message, wParam, lParam, pResult);
}

// --- CHeaderCtrl --------------------------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, WC_HEADER, dwStyle, rect, pParentWnd, nID);
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DrawItemChildNotify(this, message, wParam, lParam, pResult);
}

// --- CTreeCtrl ----------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, WC_TREEVIEW, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    // With only TVIF_TEXT in the mask, the image fields are not read; the overload below adds the
    // two image bits.
    tvis.item.mask = TVIF_TEXT;
    tvis.item.pszText = const_cast<LPTSTR>(lpszItem);
    return TreeView_InsertItem(m_hWnd, &tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.pszText = const_cast<LPTSTR>(lpszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    return TreeView_InsertItem(m_hWnd, &tvis);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    TreeView_GetItem(m_hWnd, &item);
    // If the query fails, cChildren keeps its initial zero and the answer is FALSE.
    return item.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    return ReadGrowingText([&](LPTSTR buf, int cap) {
        TVITEM item = {};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.cchTextMax = cap;
        item.pszText = buf;
        // Terminates the buffer before the query so that it never holds stray characters. A failed
        // query returns length 0, which gives an empty string.
        buf[0] = 0;
        if (!TreeView_GetItem(m_hWnd, &item)) return 0;
        return lstrlen(buf);
    });
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    return TreeView_SetItem(m_hWnd, &item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    TreeView_GetItem(m_hWnd, &item);
    return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    item.lParam = (LPARAM)dwData;
    return TreeView_SetItem(m_hWnd, &item);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.state = nState;
    // Limits the change to the bits in nStateMask: nState 0 with TVIS_BOLD in the mask removes
    // bold and touches nothing else.
    item.stateMask = nStateMask;
    return TreeView_SetItem(m_hWnd, &item);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO info = {};
    info.pt = pt;
    HTREEITEM h = TreeView_HitTest(m_hWnd, &info);
    if (pFlags) *pFlags = info.flags;
    return h;
}

// --- CTabCtrl -----------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, WC_TABCONTROL, dwStyle, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    TCITEM item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    // Returns the new tab's index, or -1 on failure, so callers must not test the result as a
    // plain true or false: the first tab has index 0.
    return TabCtrl_InsertItem(m_hWnd, nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    TCITEM item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    return TabCtrl_InsertItem(m_hWnd, nItem, &item);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DrawItemChildNotify(this, message, wParam, lParam, pResult);
}

// --- trackbar, progress, up-down -------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, TRACKBAR_CLASS, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, PROGRESS_CLASS, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControl(this, UPDOWN_CLASS, dwStyle, rect, pParentWnd, nID);
}

// --- CToolTipCtrl -------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    InitCommonControlsOnce();
    // The tooltip is a popup, not a child, so it takes no control id and the last argument is
    // null. Position and size are left to the control, which sets them when it shows a tip.
    BOOL ok = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
    // Puts the window in the topmost group without moving, resizing or activating it, so creating
    // a tooltip does not take the focus from the window in use.
    if (ok) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return ok;
}

// Builds the pair of window and id by which the tooltip control recognises a tool. Adding,
// deleting, updating and querying all go through here, so they must be given the same pWnd and
// nIDTool. The structure is wiped first, so text, rectangle and instance have to be set after this
// call.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    memset(&ti, 0, sizeof(ti));
    // The common size of every comctl32 version.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    HWND hWnd = pWnd->GetSafeHwnd();
    if (nIDTool == 0) {
        // The whole window is the tool, identified by its handle.
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    } else {
        ti.hwnd = hWnd;
        // TTF_SUBCLASS is not set in either branch, so the control does not watch the mouse
        // itself; mouse messages have to be relayed to it with TTM_RELAYEVENT.
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (pWnd == nullptr) return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // A rectangle is needed only for tools with an id. Without one given, such a tool covers the
    // window's client area as it is now, and a later resize needs SetToolRect. For a whole-window
    // tool the control ignores the rectangle.
    if (lpRectTool != nullptr) ti.rect = *lpRectTool;
    else if (nIDTool != 0) ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    // Used when lpszText is a string resource id and not a pointer: the control then loads the
    // text from this module.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return (BOOL)::SendMessage(m_hWnd, TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    UpdateTipText(text, pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // TTM_GETTEXT has no length: 1024 characters is the documented limit of tip texts.
    ti.lpszText = str.GetBuffer(1024);
    ::SendMessage(m_hWnd, TTM_GETTEXT, 1024, (LPARAM)&ti);
    // Without a length, ReleaseBuffer measures up to the terminator the control wrote and trims
    // the string to that.
    str.ReleaseBuffer();
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    // Overwrites the caller's whole structure, so anything set in it beforehand is lost.
    FillInToolInfo(*pToolInfo, pWnd, nIDTool);
    return (BOOL)::SendMessage(m_hWnd, TTM_GETTOOLINFO, 0, (LPARAM)pToolInfo);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // lpRect is read without a check and must not be null. The coordinates are relative to the
    // client area of the tool's window.
    ti.rect = *lpRect;
    ::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

// --- CRichEditCtrl -------------------------------------------------------------------------

BOOL AFXAPI AfxInitRichEdit2() {
    // Loading the DLL registers the rich edit window class. The static runs this once, and the
    // library is never freed, so the class stays available. A failed load is remembered too and
    // not tried again.
    static HMODULE h = ::LoadLibrary(_T("riched20.dll"));
    return h != nullptr;
}

BOOL AFXAPI AfxInitRichEdit() {
    return AfxInitRichEdit2();
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxInitRichEdit2()) return FALSE;
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr = {0, 0};
    ::SendMessage(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr);
    CString text;
    int n = cr.cpMax - cr.cpMin;
    // With only a caret, cpMin equals cpMax and the result is an empty string.
    if (n <= 0) return text;
    // EM_GETSELTEXT may write more than the range (line ends): leave room.
    LPTSTR p = text.GetBuffer(n * 2 + 1);
    // Returns the number of characters copied without the terminator, which is the length
    // ReleaseBuffer needs. For a selection from 10 to 15, n is 5 and the buffer has room for 11
    // characters.
    LRESULT len = ::SendMessage(m_hWnd, EM_GETSELTEXT, 0, (LPARAM)p);
    text.ReleaseBuffer((int)len);
    return text;
}
