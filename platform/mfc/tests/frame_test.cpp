// The frame's accelerator table, the toolbar from its resource, system-colour
// bitmaps, the tracking popup and the non-client, activation and menu map entries.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "afxext.h"
#include "frame_test_res.h"

namespace {

// A global, so it is constructed before the tests run and the application object exists when they
// call into MFC.
CWinApp theApp;

// Returns null when creation fails, so callers assert on the result. The window belongs to the
// caller's CWnd, which must outlive it.
HWND CreateTestWindow(CWnd& wnd, DWORD style = WS_OVERLAPPEDWINDOW) {
    LPCTSTR cls = AfxRegisterWndClass(0);
    wnd.CreateEx(0, cls, L"frame test", style, 0, 0, 300, 200, nullptr, nullptr);
    return wnd.m_hWnd;
}

TEST(FrameTest, FrameLoadsItsDefaultAcceleratorTableOnce) {
    CFrameWnd frame;
    EXPECT_EQ(nullptr, frame.GetDefaultAccelerator());
    EXPECT_FALSE(frame.LoadAccelTable(999));
    ASSERT_TRUE(frame.LoadAccelTable(IDR_TESTACCEL));
    HACCEL table = frame.GetDefaultAccelerator();
    ASSERT_NE(nullptr, table);
    // Room for four entries although two are expected, so a surplus entry would show in the count.
    ACCEL entries[4] = {};
    ASSERT_EQ(2, ::CopyAcceleratorTable(table, entries, 4));
    EXPECT_EQ(ID_CMD_OPEN, entries[0].cmd);
    EXPECT_EQ('O', entries[0].key);
    // Bit 0x80 is masked out so that the comparison covers the remaining flags alone.
    EXPECT_EQ(FVIRTKEY | FCONTROL, entries[0].fVirt & ~0x80);
    EXPECT_EQ(VK_F2, entries[1].key);
    EXPECT_FALSE(frame.LoadAccelTable(IDR_TESTACCEL));  // one table a frame
    EXPECT_EQ(table, frame.GetDefaultAccelerator());
    EXPECT_TRUE(frame.IsKindOf(RUNTIME_CLASS(CWnd)));
}

TEST(FrameTest, ToolBarTakesButtonsAndImagesFromItsResource) {
    CWnd parent;
    ASSERT_NE(nullptr, CreateTestWindow(parent));
    CToolBar bar;
    // The buttons go into the toolbar's window, so Create has to come before LoadToolBar.
    EXPECT_FALSE(bar.LoadToolBar(IDR_TESTBAR));  // no window yet
    ASSERT_TRUE(bar.Create(&parent, 0x50002800, AFX_IDW_TOOLBAR));
    EXPECT_EQ(AFX_IDW_TOOLBAR, (UINT)::GetDlgCtrlID(bar.m_hWnd));
    EXPECT_FALSE(bar.LoadToolBar(998));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TESTBAR));
    EXPECT_EQ(CSize(16, 15), bar.GetImageSize());
    // Five buttons and two separators; a separator takes up an index like a button does.
    ASSERT_EQ(7, bar.GetCount());

    // Image numbers skip the separators: the button at index 3 uses image 2, and the one at index
    // 6 uses image 4.
    struct Expected { UINT id; int index; int image; bool separator; };
    const Expected kButtons[] = {
        {ID_CMD_OPEN, 0, 0, false}, {ID_CMD_SAVE, 1, 1, false}, {0, 2, 0, true},
        {ID_CMD_CUT, 3, 2, false}, {ID_CMD_COPY, 4, 3, false}, {0, 5, 0, true},
        {ID_CMD_PASTE, 6, 4, false},
    };
    for (const Expected& e : kButtons) {
        // Starting values that match no expected row, so an output that GetButtonInfo fails to set
        // is noticed.
        UINT id = 99, style = 99;
        int image = 99;
        bar.GetButtonInfo(e.index, id, style, image);
        EXPECT_EQ(e.id, id) << e.index;
        EXPECT_EQ(e.separator, (LOWORD(style) & TBBS_SEPARATOR) != 0) << e.index;
        // Both separators have id 0, so looking one up by id could not tell them apart, and their
        // image is not checked.
        if (!e.separator) {
            EXPECT_EQ(e.image, image) << e.index;
            EXPECT_EQ(e.index, bar.CommandToIndex(e.id));
            EXPECT_EQ(e.id, bar.GetItemID(e.index));
        }
    }
    EXPECT_EQ(-1, bar.CommandToIndex(12345));
    UINT id = 1, style = 1;
    int image = 1;
    // Index 40 is past the 7 entries. The id starts at 1, so reading 0 proves that it was reset
    // and not just left alone.
    bar.GetButtonInfo(40, id, style, image);
    EXPECT_EQ(0u, id);
    parent.DestroyWindow();
}

TEST(FrameTest, SysColorBitmapMapsTheStandardGrays) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_TESTBAR), RT_BITMAP);
    EXPECT_EQ(nullptr, AfxLoadSysColorBitmap(hInst, nullptr));
    HBITMAP hbm = AfxLoadSysColorBitmap(hInst, ::FindResource(hInst, MAKEINTRESOURCE(IDR_TESTBAR), RT_BITMAP));
    ASSERT_NE(nullptr, hbm);
    BITMAP bm = {};
    ::GetObject(hbm, sizeof(bm), &bm);
    // Five images of 16 pixels side by side.
    EXPECT_EQ(80, bm.bmWidth);
    EXPECT_EQ(15, bm.bmHeight);

    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, hbm);
    // Frames are light gray in the resource, the squares red, green, blue, black and white.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 5, 5));
    // Images start at multiples of 16, so x = 21 is 5 pixels into the second, 53 into the fourth
    // and 69 into the fifth. Red and green are not among the mapped colours and stay as they are,
    // while black and white become the button text and highlight colours.
    EXPECT_EQ(RGB(0, 255, 0), ::GetPixel(dc, 21, 5));
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), ::GetPixel(dc, 53, 5));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetPixel(dc, 69, 5));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(hbm);
}

// Reads the tracking pair while the popup is up, then closes it.
class CTrackingOwner : public CWnd {
public:
    HMENU m_hSeenMenu = nullptr;
    HWND m_hSeenWindow = nullptr;
    afx_msg void OnTimer(UINT_PTR) {
        // Stops the timer first so that it fires once. EndMenu then closes the popup, which lets
        // the blocked TrackPopupMenu call return.
        KillTimer(1);
        m_hSeenMenu = AfxGetTrackingMenu();
        m_hSeenWindow = AfxGetTrackingWindow();
        ::EndMenu();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTrackingOwner, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(FrameTest, TrackPopupMenuRecordsItsMenuAndWindowWhileUp) {
    CTrackingOwner owner;
    ASSERT_NE(nullptr, CreateTestWindow(owner, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ::SetForegroundWindow(owner.m_hWnd);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, L"one");
    // Has to be set before TrackPopupMenu, which does not return while the popup is up. The menu's
    // own message loop delivers the timer message.
    owner.SetTimer(1, 200, nullptr);
    menu.TrackPopupMenu(TPM_LEFTALIGN, 50, 50, &owner);
    EXPECT_EQ(menu.m_hMenu, owner.m_hSeenMenu);
    EXPECT_EQ(owner.m_hWnd, owner.m_hSeenWindow);
    // The tracking pair is valid only during the call, so both values must be null again once it
    // returns.
    EXPECT_EQ(nullptr, AfxGetTrackingMenu());
    EXPECT_EQ(nullptr, AfxGetTrackingWindow());
    owner.DestroyWindow();
}

// Records what the new map entries hand their handlers.
class CEntryWnd : public CWnd {
public:
    std::vector<CString> m_calls;
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint pt) { Record(L"ncmove", nHitTest, pt); }
    afx_msg void OnNcMouseLeave() { m_calls.push_back(L"ncleave"); }
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint pt) { Record(L"ncldown", nHitTest, pt); }
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint pt) { Record(L"ncrup", nHitTest, pt); }
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID) {
        CString s;
        s.Format(L"activateapp %d %lu", bActive, dwThreadID);
        m_calls.push_back(s);
    }
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
        CString s;
        // Compares the menu handles, not the CMenu pointers, because the map may wrap the handle
        // in a different CMenu object than the test's.
        s.Format(L"initpopup %d %u %d", pPopupMenu->m_hMenu == m_hExpectedMenu, nIndex, bSysMenu);
        m_calls.push_back(s);
    }
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
        CString s;
        s.Format(L"menuchar %c %u %d", (wchar_t)nChar, nFlags, pMenu->m_hMenu == m_hExpectedMenu);
        m_calls.push_back(s);
        // Puts item 2 in the low word and the action in the high word. The test checks that this
        // value comes back from SendMessage whole.
        return MAKELRESULT(2, MNC_EXECUTE);
    }
    // Has to be set before a menu message is sent, or the comparisons print 0.
    HMENU m_hExpectedMenu = nullptr;

private:
    void Record(LPCWSTR name, UINT nHitTest, CPoint pt) {
        CString s;
        s.Format(L"%s %u %d,%d", name, nHitTest, pt.x, pt.y);
        m_calls.push_back(s);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEntryWnd, CWnd)
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCMOUSELEAVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCRBUTTONUP()
    ON_WM_ACTIVATEAPP()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUCHAR()
END_MESSAGE_MAP()

TEST(FrameTest, NonClientActivationAndMenuEntriesUnpackTheirParameters) {
    CEntryWnd wnd;
    ASSERT_NE(nullptr, CreateTestWindow(wnd));
    CMenu popup;
    popup.CreatePopupMenu();
    wnd.m_hExpectedMenu = popup.m_hMenu;
    // Creating the window may already have triggered some of these handlers, and the list is
    // compared entry by entry from its start.
    wnd.m_calls.clear();

    // HTCLOSE is 20, and the negative x must keep its sign, which gives "ncmove 20 -5,40".
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(-5, 40));
    wnd.SendMessage(WM_NCMOUSELEAVE, 0, 0);
    wnd.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 20));
    wnd.SendMessage(WM_NCRBUTTONUP, HTMINBUTTON, MAKELPARAM(30, 4));
    wnd.SendMessage(WM_ACTIVATEAPP, TRUE, 77);
    // The low word is the popup's position 3 and the high word the system menu flag, recorded as
    // "initpopup 1 3 1".
    wnd.SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, MAKELPARAM(3, TRUE));
    // The character is in the low word and the flags in the high word of wParam; MF_POPUP is 0x10,
    // hence the 16 in the text.
    LRESULT r = wnd.SendMessage(WM_MENUCHAR, MAKEWPARAM(L'f', MF_POPUP), (LPARAM)popup.m_hMenu);
    EXPECT_EQ(MAKELRESULT(2, MNC_EXECUTE), r);

    const wchar_t* kExpected[] = {
        L"ncmove 20 -5,40", L"ncleave", L"ncldown 2 10,20", L"ncrup 8 30,4",
        L"activateapp 1 77", L"initpopup 1 3 1", L"menuchar f 16 1",
    };
    // Stops the test on a different count, since the loop below indexes kExpected by the number of
    // recorded calls.
    ASSERT_EQ(std::size(kExpected), wnd.m_calls.size());
    for (size_t i = 0; i < wnd.m_calls.size(); ++i) EXPECT_STREQ(kExpected[i], wnd.m_calls[i]);
    wnd.DestroyWindow();
}

}  // namespace
