#include "skin/ZDMFC_ListCtrl.h"

namespace {
constexpr int kTextLength = 256;
constexpr int kRowHeight = 20;
constexpr COLORREF kTextColour = 0x0A0A0A, kBackColour = 0xFFF9E5, kSelectedBack = 0xC8D0D4;
constexpr DWORD kExtendedStyles = LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_INFOTIP;

struct SortRecord {
    BYTE direction;
    WORD column;
    ZDMFC_ListCtrl* list;
};

}  // namespace

BEGIN_MESSAGE_MAP(ZDMFC_ListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

ZDMFC_ListCtrl::ZDMFC_ListCtrl()
    : m_nSortDirection(0), m_clrText(kTextColour), m_clrBack(kBackColour), m_pSortTexts(nullptr) {}

ZDMFC_ListCtrl::~ZDMFC_ListCtrl() = default;

void ZDMFC_ListCtrl::SetUp() {
    m_scrollBar.InitScroolBar(this);
    SetBkColor(m_clrBack);
    SetTextColor(m_clrText);
    SetTextBkColor(m_clrBack);
    ::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, (WPARAM)-1, kExtendedStyles);
    HWND header = ListView_GetHeader(m_hWnd);
    if (header != nullptr && m_header.m_hWnd == nullptr) m_header.SubclassWindow(header);
}

void ZDMFC_ListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    SetUp();
}

int ZDMFC_ListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    SetUp();
    return 0;
}

void ZDMFC_ListCtrl::OnDestroy() {
    m_scrollBar.ReleaseScrollBar(this);
    CListCtrl::OnDestroy();
}

BOOL ZDMFC_ListCtrl::OnEraseBkgnd(CDC* pDC) {
    HWND header = ListView_GetHeader(m_hWnd);
    if (header == nullptr) return (BOOL)Default();
    CRect client, headerRect;
    GetClientRect(&client);
    ::GetWindowRect(header, &headerRect);
    client.top = headerRect.Height();
    pDC->FillSolidRect(&client, GetBkColor());
    return TRUE;
}

void ZDMFC_ListCtrl::OnMouseMove(UINT nFlags, CPoint point) { CListCtrl::OnMouseMove(nFlags, point); }

void ZDMFC_ListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

// --- rows --------------------------------------------------------------------------

void ZDMFC_ListCtrl::GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& text, COLORREF& back) {
    text = kTextColour;
    back = (lpDrawItemStruct->itemState & ODS_SELECTED) ? kSelectedBack : kBackColour;
}

void ZDMFC_ListCtrl::DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& cell, int column) {
    wchar_t text[kTextLength] = {};
    GetItemText((int)lpDrawItemStruct->itemID, column, text, kTextLength);
    CRect inner = cell;
    inner.left += 5;
    pDC->DrawText(text, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void ZDMFC_ListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    COLORREF text = kTextColour, back = kBackColour;
    GetItemColor(lpDrawItemStruct, text, back);
    dc->SetBkColor(back);
    dc->SetTextColor(text);
    CRect clip;
    dc->GetClipBox(&clip);
    const int row = (int)lpDrawItemStruct->itemID;
    const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    for (int i = 0; i < columns; ++i) {
        CRect cell;
        GetSubItemRect(row, i, LVIR_BOUNDS, cell);
        if (cell.left > clip.right) break;
        if (cell.right < clip.left) continue;
        dc->FillSolidRect(&cell, back);
        DrawCustomItem(dc, lpDrawItemStruct, cell, i);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS) dc->DrawFocusRect(&lpDrawItemStruct->rcItem);
}

// --- data items ---------------------------------------------------------------------

int ZDMFC_ListCtrl::GetInsertIndex(void*) { return GetItemCount(); }

void ZDMFC_ListCtrl::ConstructString(void*, WORD, wchar_t* buffer, WORD) {
    if (buffer != nullptr) buffer[0] = L'\0';
}

int ZDMFC_ListCtrl::FindRow(void* record) const {
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = (LPARAM)record;
    return (int)::SendMessageW(m_hWnd, LVM_FINDITEMW, (WPARAM)-1, (LPARAM)&find);
}

void ZDMFC_ListCtrl::SetRowTexts(int row, void* record, int firstColumn) {
    const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    for (int i = firstColumn; i < columns; ++i) {
        wchar_t text[kTextLength] = {};
        ConstructString(record, (WORD)i, text, kTextLength);
        SetItemText(row, i, text);
    }
}

void ZDMFC_ListCtrl::InsertDataItem(void* record) {
    if (record == nullptr || m_hWnd == nullptr) return;
    const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    if (columns == 0) return;
    wchar_t text[kTextLength] = {};
    ConstructString(record, 0, text, kTextLength);
    const int row = InsertItem(LVIF_TEXT | LVIF_PARAM, GetInsertIndex(record), text, 0, 0, 0, (LPARAM)record);
    if (row >= 0) SetRowTexts(row, record, 1);
}

void ZDMFC_ListCtrl::UpdateDataItem(void* record) {
    if (record == nullptr || m_hWnd == nullptr) return;
    const int row = FindRow(record);
    if (row < 0) return;
    SetRowTexts(row, record, 0);
    RedrawItems(row, row);
}

void ZDMFC_ListCtrl::DeleteDataItem(void* record) {
    if (record == nullptr || m_hWnd == nullptr) return;
    const int row = FindRow(record);
    if (row >= 0) DeleteItem(row);
}

// --- sorting ------------------------------------------------------------------------

int ZDMFC_ListCtrl::SortItemData(LPARAM first, LPARAM second, WORD, bool ascending) {
    if (m_pSortTexts == nullptr) return 0;
    auto text = [this](LPARAM data) {
        auto found = m_pSortTexts->find(data);
        return found == m_pSortTexts->end() ? std::wstring() : found->second;
    };
    const int order = ::lstrcmpW(text(first).c_str(), text(second).c_str());
    return ascending ? order : -order;
}

int CALLBACK ZDMFC_ListCtrl::SortFunction(LPARAM first, LPARAM second, LPARAM sort) {
    const auto* record = reinterpret_cast<const SortRecord*>(sort);
    return record->list->SortItemData(first, second, record->column, record->direction != 0);
}

void ZDMFC_ListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    SortRecord record = {m_nSortDirection, (WORD)click->iSubItem, this};
    m_nSortDirection = m_nSortDirection ? 0 : 1;
    // The rows are keyed by their item data, which the list view hands the comparison.
    std::map<LPARAM, std::wstring> texts;
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        wchar_t text[kTextLength] = {};
        GetItemText(row, record.column, text, kTextLength);
        texts[(LPARAM)GetItemData(row)] = text;
    }
    m_pSortTexts = &texts;
    SortItems(&ZDMFC_ListCtrl::SortFunction, (DWORD_PTR)&record);
    m_pSortTexts = nullptr;
    if (pResult) *pResult = 0;
}
