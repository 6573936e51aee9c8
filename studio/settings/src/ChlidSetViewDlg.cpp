/*
 * Hosts six pages as child dialogs beside a column of radio buttons and shows one of them at a
 * time. A button's message carries its id, PageOfTab turns that into a page, and SwitchPage swaps
 * the windows and lays out the new one. m_pCurrentPage must name the visible page throughout,
 * while m_pageSideBar remembers for each page whether it uses the shared side bar and which entry
 * was selected. All pages are created at start, so switching only hides and shows windows.
 */
#include "settings/ChlidSetViewDlg.h"

#include "music/music_tab_res.h"
#include "startup_trace.h"

CChlidSetViewDlg* g_pSetViewDlg = nullptr;

namespace {

struct TabButton {
    UINT id;
    LPCWSTR name;
    LPCWSTR picture;
    CRect pos;  // x, y, width, height as the column lays them out
    // A pointer to the panel's field for this button, through which CreateTabButtons can fill all
    // six fields in one loop.
    ZDUI_RadioBox* CChlidSetViewDlg::*member;
};

// The rows start 52 pixels apart (15, 67, 119 and so on), which leaves 5 pixels between buttons 47
// high. The last two numbers of a position are a size, so CRect's Width() and Height() must not be
// used on it.
const TabButton kTabButtons[] = {
    {CChlidSetViewDlg::kTabStore, L"m_pRadioBoxCef", L"res//tab_setview_cef.png", CRect(0, 15, 51, 47),
     &CChlidSetViewDlg::m_pRadioBoxCef},
    {CChlidSetViewDlg::kTabBackgrounds, L"m_pRadioBoxVMpgs", L"res//tab_setview_mpgs.png", CRect(0, 67, 51, 47),
     &CChlidSetViewDlg::m_pRadioBoxVMpgs},
    {CChlidSetViewDlg::kTabStickers, L"m_pRadioBoxGif", L"res//tab_setview_gifs.png", CRect(0, 119, 51, 47),
     &CChlidSetViewDlg::m_pRadioBoxGif},
    {CChlidSetViewDlg::kTabBeautify, L"m_pRadioBoxFaceMask", L"res//tab_setview_facemarks.png", CRect(0, 171, 46, 40),
     &CChlidSetViewDlg::m_pRadioBoxFaceMask},
    {CChlidSetViewDlg::kTabMusic, L"m_pRadioBoxMp3", L"res//tab_setview_mp3.png", CRect(0, 223, 51, 47),
     &CChlidSetViewDlg::m_pRadioBoxMp3},
    {CChlidSetViewDlg::kTabObjects, L"m_pRadioBoxObjSel", L"res//tab_setview_effectives.png", CRect(0, 275, 51, 47),
     &CChlidSetViewDlg::m_pRadioBoxObjSel},
};

}  // namespace

BEGIN_MESSAGE_MAP(CChlidSetViewDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_ZDUI_NOTIFY, OnDuiMessage)
    ON_MESSAGE(WM_SIDEBAR_SELCHANGE, OnSideBarSelect)
END_MESSAGE_MAP()

CChlidSetViewDlg::CChlidSetViewDlg(CWnd* pParent)
    : CDialogEx(IDD, pParent),
      m_bTracking(false),
      m_pManager(new ZDUI_Manager),
      m_pCurrentPage(&m_cefTabDlg),
      m_pRadioBoxCef(nullptr),
      m_pRadioBoxMp3(nullptr),
      m_pRadioBoxVMpgs(nullptr),
      m_pRadioBoxGif(nullptr),
      m_pRadioBoxObjSel(nullptr),
      m_pRadioBoxFaceMask(nullptr),
      m_nSideBarWidth(100) {}

CChlidSetViewDlg::~CChlidSetViewDlg() {
    // The pages go before the panel's window: their own ends may still reach it.
    CWnd* const pages[] = {&m_faceMaskDlg, &m_mp3Dlg, &m_objSelDlg, &m_gifDlg, &m_verticalBkDlg, &m_cefTabDlg};
    // A page that was never created has no window, so each one is checked.
    for (CWnd* page : pages)
        if (page->m_hWnd != nullptr) page->DestroyWindow();
    if (m_sideBar.m_hWnd != nullptr) m_sideBar.DestroyWindow();
    if (m_hWnd != nullptr) DestroyWindow();
    // The manager is deleted only after the panel's window is gone, because OnSize uses it for as
    // long as messages can arrive.
    delete m_pManager;
    m_pManager = nullptr;
    if (g_pSetViewDlg == this) g_pSetViewDlg = nullptr;
}

BOOL CChlidSetViewDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // Set before CreatePages, so the pointer is already valid while the pages initialise.
    g_pSetViewDlg = this;
    m_pManager->SetOwnerWnd(this);
    // Created empty; LayoutPages gives it a size. Its window is also what OnSize checks before it
    // lays anything out.
    m_sideBar.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, 0xFFFF);
    CreateTabButtons();
    CreatePages();
    return TRUE;
}

void CChlidSetViewDlg::CreateTabButtons() {
    for (const TabButton& tab : kTabButtons) {
        ZDUI_RadioBox* box = new ZDUI_RadioBox;
        box->CreateControl(tab.id, tab.name, m_pManager, CRect(), L"", true);
        // Here the rectangle's right and bottom are handed over as width and height.
        box->SetPos(tab.pos.left, tab.pos.top, tab.pos.right, tab.pos.bottom, false);
        box->SetImage(tab.picture, BMPFMT_BMP, 0xFFFFFFFF);
        // One group for all six, so that checking one button releases the others.
        box->SetGroup(1);
        m_pManager->AddControl(box);
        this->*tab.member = box;
    }
    // The store button matches the constructor's m_pCurrentPage and the one page CreatePages
    // leaves visible; the three must be changed together.
    m_pRadioBoxCef->SetCheck(true, false);
}

void CChlidSetViewDlg::CreatePages() {
    // Each page's own initialisation runs here (the objects page's keyboard
    // hook, the stored background and beauty strengths take effect now).
    m_cefTabDlg.Create(CChlidSetView_TabDlg_Cef::IDD, this);
    TraceStartupStep("store page created");
    m_mp3Dlg.Create(IDD_MUSIC_TAB_PAGE, this);
    TraceStartupStep("music page created");
    m_verticalBkDlg.Create(CChlidSetView_TabDlg_VerticalBK::IDD, this);
    TraceStartupStep("backgrounds page created");
    m_gifDlg.Create(ChildSetView_TabDlg_Gif::IDD, this);
    TraceStartupStep("stickers page created");
    m_objSelDlg.Create(CChildSetView_TabDlg_ObjSel::IDD, this);
    TraceStartupStep("objects page created");
    m_faceMaskDlg.Create(CFaceMaskDlg::IDD, this);
    TraceStartupStep("beautify page created");
    // A sticker click lands in the objects page's overlays and layer list.
    m_gifDlg.AttachObjectsTab(&m_objSelDlg.m_overlays, &m_objSelDlg.m_layerList);
    CWnd* const pages[] = {&m_cefTabDlg, &m_mp3Dlg, &m_verticalBkDlg, &m_gifDlg, &m_objSelDlg, &m_faceMaskDlg};
    for (CWnd* page : pages) {
        page->ShowWindow(page == &m_cefTabDlg ? SW_SHOW : SW_HIDE);
        // Each page starts without a side bar, so LayoutPages shrinks the bar to nothing and gives
        // the page its width.
        m_pageSideBar[page] = kNoSideBar;
    }
}

BOOL CChlidSetViewDlg::PreTranslateMessage(MSG* pMsg) {
    // The dialog's default handling would take these keys as Cancel and OK and close the panel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

CWnd* CChlidSetViewDlg::PageOfTab(UINT id) {
    switch (id) {
        case kTabStore: return &m_cefTabDlg;
        case kTabMusic: return &m_mp3Dlg;
        case kTabBackgrounds: return &m_verticalBkDlg;
        case kTabStickers: return &m_gifDlg;
        case kTabObjects: return &m_objSelDlg;
        case kTabBeautify: return &m_faceMaskDlg;
        default: return nullptr;
    }
}

LRESULT CChlidSetViewDlg::OnDuiMessage(WPARAM wParam, LPARAM) {
    // Ids that belong to no tab give null and are ignored here, so they do not reach the error
    // message in SwitchPage.
    if (CWnd* page = PageOfTab(static_cast<UINT>(wParam))) SwitchPage(page);
    return 0;
}

bool CChlidSetViewDlg::PageUsesSideBar(CWnd* page) {
    // A page missing from the map is entered as one without a side bar.
    auto entry = m_pageSideBar.try_emplace(page, kNoSideBar).first;
    return entry->second != kNoSideBar;
}

void CChlidSetViewDlg::SwitchPage(CWnd* page) {
    if (m_pCurrentPage == nullptr || page == nullptr) {
        MessageBoxW(L"切换Tab出错！", nullptr, MB_OK);
        return;
    }
    // Pressing the current tab again changes nothing; going on would hide the page and show it
    // again.
    if (page == m_pCurrentPage) return;
    m_pCurrentPage->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOWNORMAL);
    // The side bar is shared, so the old page's selection has to be saved before the new page's is
    // set. In the other order the old page would remember the new page's entry.
    if (PageUsesSideBar(m_pCurrentPage)) m_pageSideBar[m_pCurrentPage] = m_sideBar.GetCurSel();
    if (PageUsesSideBar(page)) m_sideBar.SetCurSel(m_pageSideBar[page]);
    // LayoutPages works on m_pCurrentPage, so this has to come before it.
    m_pCurrentPage = page;
    LayoutPages();
}

int CChlidSetViewDlg::ColumnRight() const {
    // The fallback of 51 is the width of the music button, which starts at x 0, and serves while
    // no button exists.
    return m_pRadioBoxMp3 != nullptr ? m_pRadioBoxMp3->GetPos().right : 51;
}

void CChlidSetViewDlg::LayoutPages() {
    // A size message can come after the side bar is created but before the store page is.
    if (m_pCurrentPage == nullptr || m_pCurrentPage->m_hWnd == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height(), r = ColumnRight();
    if (!PageUsesSideBar(m_pCurrentPage)) {
        m_sideBar.MoveWindow(0, 0, 0, 0);
        // In a client area 660 wide with the column ending at 51, the page runs from x 56 to 656.
        // With a side bar of 100 it runs from 156 to 656, so the right edge stays put. The 60 is a
        // fixed number: a wider column needs it raised too.
        m_pCurrentPage->MoveWindow(r + 5, 15, w - 60, h - 20);
    } else {
        m_sideBar.MoveWindow(r - 3, 1, m_nSideBarWidth, h - 3);
        m_pCurrentPage->MoveWindow(r + m_nSideBarWidth + 5, 15, w - m_nSideBarWidth - 60, h - 20);
    }
    m_sideBar.Invalidate(TRUE);
    Invalidate(FALSE);
}

void CChlidSetViewDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    m_pManager->SetWndSize(cx, cy);
    // Only the visible page is resized; a hidden one gets its size when SwitchPage brings it up.
    if (m_sideBar.m_hWnd != nullptr) LayoutPages();
}
